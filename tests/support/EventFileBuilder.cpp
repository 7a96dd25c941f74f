/*
 * Assembles an event file in memory as one header record followed by one record per rider, and
 * saves it. The RiderRef setters write straight into the records the builder holds, while bytes()
 * works on copies, where it fills in the record count and the regulation stamps. Those stamps are
 * worked out at that moment, so slots set after the riders still count. The event code is
 * different: inClass() reads it when called, so event() has to come first. putRiderFieldBytes()
 * works on a file already written.
 */
#include "EventFileBuilder.h"

#include "common/BibRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

// Appends at index entryCount(). Once kEntries entries are taken, a further one is ignored without
// an error.
RiderRef &RiderRef::entry(int entryCode, int bib)
{
    const int i = record_.entryCount();
    if (i < common::kEntries) {
        record_.EntryCodes[i] = qint16(entryCode);
        record_.EntryBibs[i] = qint16(bib);
    }
    return *this;
}

RiderRef &RiderRef::inClass(int classCode, int bib)
{
    // With event(3), class 1 gives 3 * 100 + 1 = 301. autoStamp() takes the code apart again,
    // which works for class codes below 100.
    return entry(builder_.header().EventCode * 100 + classCode, bib);
}

RiderRef &RiderRef::licence(const QString &licenceNo)
{
    record_.LicenceNo = licenceNo;
    return *this;
}

RiderRef &RiderRef::club(const QString &club)
{
    record_.Club = club;
    return *this;
}

RiderRef &RiderRef::machine(const QString &machine)
{
    record_.Machine1 = machine;
    return *this;
}

RiderRef &RiderRef::lap(int lap, const QByteArray &marks)
{
    // Laps count from 1 and the array from 0; a lap outside 1..kLaps is ignored. Cutting and then
    // padding gives the exact width: "0013" becomes those four marks and blanks up to
    // kLapMarksWidth.
    if (lap >= 1 && lap <= common::kLaps)
        record_.LapMarks[lap - 1] =
            marks.left(common::kLapMarksWidth).leftJustified(common::kLapMarksWidth, ' ');
    return *this;
}

RiderRef &RiderRef::lapOrder(int lap, int handOrder)
{
    if (lap >= 1 && lap <= common::kLaps)
        record_.LapFixedOrder[lap - 1] = qint16(handOrder);
    return *this;
}

RiderRef &RiderRef::lapPenalties(int lap, int timePenalty, int addedPenalty)
{
    if (lap >= 1 && lap <= common::kLaps) {
        record_.LapTimePenalty[lap - 1] = qint16(timePenalty);
        record_.LapAddedPenalty[lap - 1] = qint16(addedPenalty);
    }
    return *this;
}

RiderRef &RiderRef::overall(int p1, int p2)
{
    record_.OverallPenalty = {qint16(p1), qint16(p2)};
    return *this;
}

RiderRef &RiderRef::disqualified(bool on)
{
    record_.Disqualified = on ? 1 : 0;
    return *this;
}

RiderRef &RiderRef::stamp(qint32 regulationStamp)
{
    record_.RegulationStamp = regulationStamp;
    // Tells bytes() to keep the given value, even 0, instead of asking autoStamp().
    builder_.explicitStamp_[std::size_t(index_)] = true;
    return *this;
}

EventFileBuilder::EventFileBuilder()
{
    // layout and LayoutVersion belong together: SixClass goes with 1 here, FourClass with 0 in
    // fourClass().
    header_.layout = common::HeaderLayout::SixClass;
    header_.LayoutVersion = 1;
    header_.EventCode = 1;
    // The path stored inside the header. write() does not change it, so it can differ from where
    // the file really lies.
    header_.FilePath = QStringLiteral("C:\\Data\\test.vek");
    // The display defaults of a freshly set-up meeting.
    header_.ShowAllSections = 0;
    header_.ShowAllLaps = 0;
    header_.SectionsShown = 20;
    header_.LapsShown = 4;
    header_.ColumnScale = 5;
    header_.RowScale = 5;
    header_.FontLinked = -1;
    header_.FixedFontSize = 10;
    // Black text on the light grey header cells that the setup stores from a new score card.
    header_.GridForeColor = 0;
    header_.GridForeColorFixed = 0;
    header_.GridBackColorFixed = 0xC0C0C0;
    header_.RankingOption = 5;
}

EventFileBuilder &EventFileBuilder::event(int eventCode)
{
    header_.EventCode = qint16(eventCode);
    return *this;
}

EventFileBuilder &EventFileBuilder::slot(int slot, int classCode, int laps, int sections)
{
    // A slot outside the array is ignored. The bound is the array's size whatever the layout,
    // while slotOfClass() searches only the slotCount() slots of the current one.
    if (slot >= 0 && slot < common::kClassSlots) {
        header_.SlotClassCodes[slot] = qint16(classCode);
        header_.SlotLapCounts[slot] = quint8(laps);
        header_.SlotSectionCounts[slot] = quint8(sections);
    }
    return *this;
}

EventFileBuilder &EventFileBuilder::penaltyLimits(int p1, int p2)
{
    header_.PenaltyOverLimits = {qint16(p1), qint16(p2)};
    return *this;
}

EventFileBuilder &EventFileBuilder::rankingOption(int option)
{
    header_.RankingOption = quint8(option);
    return *this;
}

EventFileBuilder &EventFileBuilder::lowBibsFirst(bool on)
{
    header_.LowBibsFirst = on ? 1 : 0;
    return *this;
}

EventFileBuilder &EventFileBuilder::venue(const QString &venue)
{
    header_.Venue = venue;
    return *this;
}

EventFileBuilder &EventFileBuilder::date(int year, int month, int day, int toMonth, int toDay)
{
    header_.MeetingYear = qint16(year);
    header_.MeetingFromMonth = quint8(month);
    header_.MeetingFromDay = quint8(day);
    header_.MeetingToMonth = quint8(toMonth);
    header_.MeetingToDay = quint8(toDay);
    return *this;
}

EventFileBuilder &EventFileBuilder::filePath(const QString &path)
{
    header_.FilePath = path;
    return *this;
}

EventFileBuilder &EventFileBuilder::fourClass()
{
    header_.layout = common::HeaderLayout::FourClass;
    header_.LayoutVersion = 0;
    return *this;
}

EventFileBuilder &EventFileBuilder::notSetUp()
{
    fourClass();
    // From now on bytes() writes only a few header fields. Slots set on the builder no longer
    // reach the file, but autoStamp() still reads them.
    setUp_ = false;
    return *this;
}

RiderRef EventFileBuilder::rider(const QString &name)
{
    // riders_ and explicitStamp_ grow together and share one index. A deque keeps references to
    // its elements valid when it grows at the end, so an earlier RiderRef still works after more
    // riders are added; a vector would break that.
    riders_.emplace_back();
    riders_.back().RiderName = name;
    riders_.back().Spare10 = QString(10, QLatin1Char(' '));
    explicitStamp_.push_back(false);
    return RiderRef(*this, riders_.back(), int(riders_.size()) - 1);
}

RiderRef EventFileBuilder::riderAt(int index)
{
    // at() throws std::out_of_range for an index without a rider.
    return RiderRef(*this, riders_.at(std::size_t(index)), index);
}

// Gives a rider with a registered lap the stamp of the first entry that belongs to this event and
// whose class has a slot. For event 3 with class 1 in slot 0, entry 205 is passed over (205 / 100
// = 2), and 301 leads to class 1 and the stamp of slot 0. Without a lap or a matching entry, the
// record's own stamp stays.
qint32 EventFileBuilder::autoStamp(const common::RiderRecord &r) const
{
    bool scored = false;
    for (int lap = 1; lap <= common::kLaps; ++lap)
        scored = scored || r.lapRegistered(lap);
    if (!scored)
        return r.RegulationStamp;
    for (int i = 0; i < r.entryCount(); ++i) {
        if (r.EntryCodes[i] / 100 != header_.EventCode)
            continue;
        const int slot = slotOfClass(r.EntryCodes[i] % 100);
        if (slot >= 0)
            return common::regulationStamp(common::ClassRegulationKey(header_, slot));
    }
    return r.RegulationStamp;
}

// When two slots hold the same class code, the lower slot wins.
int EventFileBuilder::slotOfClass(int classCode) const
{
    const int slotCount = header_.slotCount();
    for (int s = 0; s < slotCount; ++s) {
        if (header_.SlotClassCodes[s] == classCode)
            return s;
    }
    return -1;
}

QByteArray EventFileBuilder::bytes() const
{
    common::EventHeader h = header_;
    if (!setUp_) {
        // Only what the entry program writes: the 230-byte view, the rest zero.
        common::EventHeader view;
        view.LastRecordNo = h.LastRecordNo;
        view.FilePath = h.FilePath;
        view.Venue = h.Venue;
        view.UntitledFlag = h.UntitledFlag;
        view.MeetingYear = h.MeetingYear;
        view.MeetingFromMonth = h.MeetingFromMonth;
        view.MeetingFromDay = h.MeetingFromDay;
        view.MeetingToMonth = h.MeetingToMonth;
        view.MeetingToDay = h.MeetingToDay;
        h = view;
    }
    // The header counts as record 1, so three riders give 4.
    h.LastRecordNo = 1 + qint32(riders_.size());
    const common::RecordBytes head = h.toBytes();
    // Without riders the file ends after the header view instead of filling a whole record.
    if (!setUp_ && riders_.empty())
        return QByteArray(head.data(), common::kHeaderViewSize);
    QByteArray out(head.data(), common::kRecordSize);
    for (std::size_t i = 0; i < riders_.size(); ++i) {
        // A copy, so the computed stamp is not stored in the builder and a later bytes() works it
        // out afresh from the header.
        common::RiderRecord r = riders_[i];
        if (!explicitStamp_[i])
            r.RegulationStamp = autoStamp(r);
        const common::RecordBytes rec = r.toBytes(common::TextPad::Nul);
        out.append(rec.data(), common::kRecordSize);
    }
    return out;
}

QString EventFileBuilder::write(const QString &path) const
{
    // QFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes());
    return path;
}

bool putRiderFieldBytes(const QString &path, int k, const char *field, const QByteArray &bytes)
{
    for (const common::FieldSpec &f : common::riderFields()) {
        if (qstrcmp(f.name, field) != 0)
            continue;
        // Record 1 is the header, so riders start at k = 2.
        if (bytes.size() > f.width || k < 2)
            return false;
        QFile file(path);
        // ReadWrite keeps the other records, where WriteOnly alone would truncate the file. Record
        // k starts at (k - 1) * kRecordSize, so the first rider lies one record in.
        if (!file.open(QIODevice::ReadWrite) ||
            !file.seek(qint64(k - 1) * common::kRecordSize + f.offset))
            return false;
        // Padding to the full width also overwrites what is left of a longer old text.
        return file.write(bytes.leftJustified(f.width, '\0')) == f.width;
    }
    return false;
}

// Takes the largest mark that still fits, section by section: 13 gives 5, 5, 3 and seven zeros,
// and 4 gives 3, 1 and eight zeros. Zero or less gives ten zeros; above 50 all ten are 5 and the
// rest is dropped.
QByteArray marksWorth(int points)
{
    QByteArray out;
    for (int s = 0; s < 10; ++s) {
        int m = 0;
        // Must stay in falling order, since the first value that fits is taken.
        for (const int v : {5, 3, 2, 1})
            if (v <= points) {
                m = v;
                break;
            }
        out += char('0' + m);
        points -= m;
    }
    return out;
}

} // namespace testsupport
