/*
 * Finds the entries of chosen classes in a binary class index and reads their riders. The index is
 * made of two-byte slots addressed by event, class and stored bib, each holding a rider record
 * number. countEntries keeps the positions of filled slots, and SelectedRiders later goes from a
 * position to the record. storedBib reverses the same arithmetic with the base and offsets that
 * countEntries saved, so counting must come first. The last functions keep a pair of page boxes in
 * order.
 */
#include "entry/print/EntrySelection.h"

#include "platform/QtFileError.h"

#include "platform/Grid.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace entry::print {

namespace {

// A class takes 2200 bytes, or 1100 slots, which leaves room for the highest scanned bib, 1099. An
// event takes 25 such blocks, 55000 bytes.
constexpr std::int32_t kClassBlock = 2200;
constexpr std::int32_t kEventBlockUnits = 25;

// One pass over stored bibs first..last: the position of every slot that holds a record.
void scanBibs(const QByteArray &index, std::int32_t classStart, int first, int last,
              std::vector<std::int32_t> &positions)
{
    for (int b = first; b <= last; ++b) {
        const std::int32_t pos = classStart + 2 * (b - 1);
        const qsizetype at = qsizetype(pos) - 1;
        // A slot beyond the end of a short index counts as empty.
        if (at < 0 || at + 1 >= index.size())
            continue;
        const auto lo = std::uint8_t(index.at(at));
        const auto hi = std::uint8_t(index.at(at + 1));
        // The low byte comes first: bytes 5 and 1 give 261. Values from 32768 up turn negative in
        // 16 bits and fail the test below.
        const auto record = std::int16_t(std::uint16_t(lo | (hi << 8)));
        if (record > 0)
            positions.push_back(pos);
    }
}

// The event's block of the class index (all that a scan of one event reads); an empty array for
// a missing index.
bool readEventBlock(const QString &path, std::int32_t base, QByteArray &block, QString *error)
{
    QFile f(path);
    if (!f.exists()) {
        block.clear();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.fileName() + QStringLiteral(": ") + platform::fileErrorReason(f);
        return false;
    }
    // Positions are 1-based: the block starts at file offset base - 1. Keep the offsets as they
    // are by reading from the start of the file up to the end of the event's block.
    const qint64 end = qint64(base) - 1 + qint64(kEventBlockUnits) * kClassBlock;
    block = f.read(std::min(end, f.size()));
    // The expected length already allows for a short file, so any difference means that the read
    // failed.
    if (block.size() != std::min(end, f.size())) {
        if (error)
            *error = f.fileName() + QStringLiteral(": ") + platform::fileErrorReason(f);
        return false;
    }
    return true;
}

} // namespace

void PrnSelection::clear()
{
    PrnEntryCount.fill(0);
    PrnEntryPos.clear();
    PrnClassOffset.fill(0);
}

int PrnSelection::storedBib(int n, int k) const
{
    return storedBibAt(PrnEntryPos.at(std::size_t(n)).at(std::size_t(k)), PrnEventBase,
                       PrnClassOffset.at(std::size_t(n)));
}

QList<common::MasterEntry> offeredEvents(const QString &programFolder)
{
    QList<common::MasterEntry> kept;
    for (const common::MasterEntry &e : common::readEventMaster(programFolder)) {
        if (e.shown && e.code > 0)
            kept << e;
    }
    return kept;
}

QList<OfferedClass> offeredClasses(const QString &programFolder, int eventCode)
{
    QList<OfferedClass> kept;
    for (const common::MasterEntry &c : common::readClassMaster(programFolder, eventCode)) {
        // countEntries splits this code with / 100 and % 100, so class codes must stay below 100:
        // event 3, class 7 gives 307.
        if (c.shown && c.code > 0)
            kept << OfferedClass{c.name, eventCode * 100 + c.code};
    }
    return kept;
}

int eventRowOfCode(const QList<common::MasterEntry> &events, int eventCode)
{
    for (int i = 0; i < events.size(); ++i) {
        if (events.at(i).code == eventCode)
            return i;
    }
    // An unknown code gives row 0, the same as a match in the first row.
    return 0;
}

std::int32_t eventBase(int eventCode)
{
    // Event 1 starts at position 25 and event 2 at 55025.
    return kEventBlockUnits * (kClassBlock * (std::int32_t(eventCode) - 1) + 1);
}

std::int32_t slotPosition(int eventCode, int classCode, int storedBib)
{
    // Event 2, class 3, bib 5 gives 55025 + 4400 + 8 = 59433.
    return eventBase(eventCode) + kClassBlock * (std::int32_t(classCode) - 1) +
           2 * (std::int32_t(storedBib) - 1);
}

int storedBibAt(std::int32_t position, std::int32_t base, std::int32_t classOffset)
{
    // The reverse of slotPosition: 59433 with base 55025 and class offset 4400 leaves 10, half of
    // which is bib 5.
    return int((position + 2 - base - classOffset) / 2);
}

QString bibText(int storedBib)
{
    // Stored bibs above 1000 stand for numbers written with a leading zero: 1005 becomes "05" and
    // 1012 becomes "012".
    if (storedBib > 1000)
        return QLatin1Char('0') + QString::number(storedBib - 1000);
    return QString::number(storedBib);
}

int countEntries(PrnSelection &sel, const QString &classIndexPath,
                 const QList<OfferedClass> &chosen, bool leadingZeroFirst, QString *error)
{
    // Everything is reset before the first return, so a failed read leaves no entries or classes
    // of an earlier choice.
    sel.PrnEntryCount.fill(0);
    sel.PrnClassOffset.fill(0);
    sel.PrnShowClass = 0;
    sel.PrnShowPage = 1;
    sel.PrnClassLast = -1;
    sel.PrnEventBase = 0;
    sel.PrnEntryPos.clear();
    sel.classNames.clear();
    if (chosen.isEmpty())
        return 0;
    // The first class decides which event's block is loaded, so all chosen classes should belong
    // to one event.
    const int event = chosen.first().entryCode / 100;
    sel.PrnEventBase = eventBase(event);
    QByteArray index;
    if (!readEventBlock(classIndexPath, sel.PrnEventBase, index, error))
        return -1;
    const int count = std::min<int>(int(chosen.size()), kMaxChosen);
    sel.PrnEntryPos.resize(std::size_t(count));
    int total = 0;
    for (int n = 0; n < count; ++n) {
        const int code = chosen.at(n).entryCode;
        const int cls = code % 100;
        const std::int32_t start = slotPosition(code / 100, cls, 1);
        sel.PrnClassOffset[std::size_t(n)] = start - sel.PrnEventBase;
        std::vector<std::int32_t> &positions = sel.PrnEntryPos[std::size_t(n)];
        // The scan order becomes the order of rows, and so decides which page an entry is on.
        if (leadingZeroFirst) {
            scanBibs(index, start, 1001, 1099, positions);
            scanBibs(index, start, 1, 999, positions);
        } else {
            scanBibs(index, start, 1, 999, positions);
            scanBibs(index, start, 1001, 1099, positions);
        }
        sel.PrnEntryCount[std::size_t(n)] = std::int16_t(positions.size());
        sel.classNames << chosen.at(n).name;
        total += int(positions.size());
    }
    sel.PrnClassLast = std::int16_t(count - 1);
    return total;
}

SelectedRiders::SelectedRiders(const QString &riderFile, const QString &classIndexFile)
    : index_(classIndexFile), records_(riderFile)
{
    if (!index_.open(QIODevice::ReadOnly))
        error_ = classIndexFile + QStringLiteral(": ") + platform::fileErrorReason(index_);
    else if (!records_.isOpen())
        error_ = riderFile + QStringLiteral(": ") + records_.errorString();
    else if (common::EventHeader header; !common::readHeader(riderFile, header, &error_))
        error_ = riderFile + QStringLiteral(": ") + error_;
    else {
        // Set only when index, records and header could all be read; riderAt refuses to work
        // otherwise and keeps the first error.
        last_ = header.LastRecordNo;
        open_ = true;
    }
}

bool SelectedRiders::riderAt(std::int32_t position, common::RiderRecord &rider)
{
    if (!open_)
        return false;
    char b[2] = {0, 0};
    if (!index_.seek(qint64(position) - 1) || index_.read(b, 2) != 2) {
        error_ = index_.fileName() + QStringLiteral(": ") +
                 QStringLiteral("位置 %1 を読めません。").arg(position);
        return false;
    }
    const auto record = std::int16_t(std::uint16_t(std::uint8_t(b[0]) | (std::uint8_t(b[1]) << 8)));
    // The slot is read again from disk, so the number is checked again. Anything outside 2 to the
    // header's last record is refused.
    if (record < 2 || record > last_) {
        error_ = index_.fileName() + QStringLiteral(": ") +
                 QStringLiteral(
                     "索引ファイルが壊れています。ファイルを開き直すと索引が作り直されます。");
        return false;
    }
    if (!records_.readRider(record, rider)) {
        error_ = QStringLiteral("選手データ %1 を読めません。").arg(record);
        return false;
    }
    return true;
}

int pageCount(int entries)
{
    if (entries <= 0)
        return 0;
    // With 30 rows to a page, 30 entries need one page and 31 need two.
    return entries / kRowsPerPage + (entries % kRowsPerPage > 0 ? 1 : 0);
}

int wholeNumber(const QString &text)
{
    // Halves go to the even number, so "2.5" gives 2, and the clamp keeps the result within 16
    // bits.
    const double v = std::nearbyint(platform::Grid::leadingNumber(text));
    return int(std::clamp(v, double(std::numeric_limits<std::int16_t>::min()),
                          double(std::numeric_limits<std::int16_t>::max())));
}

PageRange fromPageLeft(const PageRange &boxes, int pages)
{
    PageRange r = boxes;
    const int value = std::max(1, wholeNumber(boxes.from));
    r.from = QString::number(value > pages ? pages : value);
    // The box just left wins: with 5 pages, from "4" and to "2" become 4 and 4.
    if (wholeNumber(boxes.to) < value && value <= pages)
        r.to = QString::number(value);
    return r;
}

PageRange toPageLeft(const PageRange &boxes, int pages)
{
    PageRange r = boxes;
    const int value = std::max(1, wholeNumber(boxes.to));
    r.to = QString::number(value > pages ? pages : value);
    // Here the end box wins: from "4" and to "2" become 2 and 2.
    if (wholeNumber(boxes.from) > value && value <= pages)
        r.from = QString::number(value);
    return r;
}

} // namespace entry::print
