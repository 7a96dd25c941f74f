/*
 * Reads rider records from an event file and builds a grid row for a rider whose entries match the
 * chosen event and class. The class and event lists are made beforehand from master entries;
 * readRiders takes the ClassList so that rowOf can give a row its class name and sort key. Rows
 * come back in record order, and sorting is left to the caller.
 */
#include "labels/RiderList.h"

#include "common/EventFile.h"
#include "labels/LabelSheet.h"

#include <QFileInfo>

namespace labels {

namespace {

// Puts unlisted classes behind the combo positions: class 7, when not listed, gets the key 107.
constexpr int kUnlistedClassBase = 100;

// An entry code holds the event in its hundreds and the class in the last two digits: 312 is event
// 3, class 12.
int entryEvent(int code)
{
    return code / 100;
}

int entryClass(int code)
{
    return code % 100;
}

// Index of the first entry that matches the filter, -1 when none.
int matchingEntry(const common::RiderRecord &r, const RiderFilter &f)
{
    for (int k = 0; k < common::kEntries; ++k) {
        const int code = r.EntryCodes[std::size_t(k)];
        // An entry without an event ends the list; entries after it are not looked at.
        if (entryEvent(code) == 0)
            break;
        if (entryEvent(code) != f.eventCode)
            continue;
        if (f.allClasses || entryClass(code) == f.classCode)
            return k;
    }
    return -1;
}

RiderRow rowOf(const common::RiderRecord &r, int k, const ClassList &classes)
{
    const int cls = entryClass(r.EntryCodes[std::size_t(k)]);
    RiderRow row;
    row.classSortKey = classes.sortKey(cls);
    row.className = classes.nameOf(cls);
    row.licence = r.LicenceNo;
    row.storedBib = r.EntryBibs[std::size_t(k)];
    row.bibText = labelBibText(row.storedBib);
    row.name = trimTrailingBlanks(r.RiderName);
    row.postal = trimTrailingBlanks(r.PostalCode);
    row.address = addressText(r.Address1, r.Address2);
    return row;
}

} // namespace

int ClassList::sortKey(int classCode) const
{
    const qsizetype pos = codes.indexOf(classCode);
    return pos >= 0 ? int(pos) : kUnlistedClassBase + classCode;
}

QString ClassList::nameOf(int classCode) const
{
    const qsizetype pos = codes.indexOf(classCode);
    if (pos >= 0)
        return names[pos];
    if (classCode >= 0 && classCode < masterNames.size() && !masterNames[classCode].isEmpty())
        return masterNames[classCode];
    return QStringLiteral("クラス%1").arg(classCode);
}

ClassList classListOf(const QList<common::MasterEntry> &master)
{
    ClassList list;
    for (const common::MasterEntry &e : master) {
        // The first non-empty name for a code stays; a later entry with the same code does not
        // replace it.
        if (e.code >= 0 && e.code < list.masterNames.size() && list.masterNames[e.code].isEmpty())
            list.masterNames[e.code] = e.name;
        if (!e.shown || e.code <= 0)
            continue;
        // The size before the append is the position this class is about to take.
        if (e.code < int(list.ClassPos.size()))
            list.ClassPos[std::size_t(e.code)] = std::uint8_t(list.codes.size());
        list.codes.append(e.code);
        list.names.append(e.name);
    }
    return list;
}

EventList eventListOf(const QList<common::MasterEntry> &master)
{
    EventList list;
    for (const common::MasterEntry &e : master) {
        if (!e.shown)
            continue;
        list.codes.append(e.code);
        list.names.append(e.name);
    }
    return list;
}

QString labelBibText(int b)
{
    if (b <= 0)
        return QString();
    if (b <= 1000) // the last three characters: 1000 gives "000"
        return (QStringLiteral("   ") + QString::number(b)).right(3);
    if (b <= 1009)
        return QStringLiteral(" 0%1").arg(b - 1000);
    // Padded to two digits: 1010 gives "010" and 1042 gives "042".
    return QStringLiteral("0%1").arg(b - 1000, 2, 10, QLatin1Char('0'));
}

QString addressText(const QString &address1, const QString &address2)
{
    if (address2.isEmpty())
        return address1;
    return address1 + kAddressSeparator + address2;
}

bool isRiderFile(const QString &path)
{
    const QString upper = path.toUpper();
    return upper.endsWith(QStringLiteral(".VEK")) || upper.endsWith(QStringLiteral(".VE_"));
}

RiderRead readRiders(const QString &path, const RiderFilter &filter, const ClassList &classes,
                     const std::function<void(qint64, qint64)> &progress)
{
    RiderRead result;
    common::RecordReader reader(path, common::kPassBlockRecords);
    if (!reader.isOpen()) {
        result.error = reader.errorString();
        return result;
    }
    common::RecordBytes header{};
    if (!reader.read(1, header)) {
        result.error = reader.errorString();
        return result;
    }
    // fromRawData wraps the header bytes without copying them, so header has to stay alive while
    // they are parsed.
    result.lastRecordNo =
        common::EventHeader::fromBytes(QByteArray::fromRawData(header.data(), common::kRecordSize))
            .LastRecordNo;
    const qint64 size = QFileInfo(path).size();
    // Rounded up, so a cut last record counts too: two and a half records give 3.
    const qint64 inFile = (size + common::kRecordSize - 1) / common::kRecordSize;
    qint64 last = result.lastRecordNo;
    if (last > inFile) {
        result.shortFile = true;
        last = inFile;
    }
    common::RiderRecord rider;
    // Record 1 is the header, so riders start at 2.
    for (qint64 i = 2; i <= last; ++i) {
        if (!reader.readRider(i, rider)) {
            result.error = reader.errorString();
            break;
        }
        ++result.recordsRead;
        // Without a chosen class the records are still read and counted but give no rows, even
        // with allClasses set.
        if (filter.classChosen) {
            if (const int k = matchingEntry(rider, filter); k >= 0)
                result.rows.push_back(rowOf(rider, k, classes));
        }
        if (progress)
            progress(i, last);
    }
    return result;
}

} // namespace labels
