/*
 * Builds the CSV files of a class, its entries or its ranked riders, by joining what the grids
 * show with the riders' records in the event file. The grids decide which riders appear and in
 * what order, and supply names and bibs; a record number from the class list leads to the rest.
 * Both builders fill the caller's file only after every record was read, so a failure leaves it
 * unchanged.
 */
#include "scoring/results/WebCsvOutput.h"

#include "common/EventFile.h"
#include "common/TextFields.h"
#include "platform/Grid.h"
#include "scoring/ranking/LapScore.h"

namespace scoring::results {

using namespace common::webcsv;

QStringList webCsvClassItems(const std::array<QString, kClassSlots> &captions,
                             const std::array<bool, kClassSlots> &enabled)
{
    QStringList items;
    for (int s = 0; s < kClassSlots; ++s) {
        if (enabled[std::size_t(s)])
            items << captions[std::size_t(s)];
    }
    return items;
}

// Compares with the captions of all slots, enabled or not, and the lowest slot wins when captions
// repeat. The -1 for no match has to be caught by the caller, since the builders below use the
// slot directly as an array index.
int slotOfClassItem(const QString &item, const std::array<QString, kClassSlots> &captions)
{
    for (int s = 0; s < kClassSlots; ++s) {
        if (captions[std::size_t(s)] == item)
            return s;
    }
    return -1;
}

namespace {

bool readRider(common::RecordReader &records, int recordNo, common::RiderRecord &rider,
               QString *error)
{
    if (records.readRider(recordNo, rider))
        return true;
    if (error)
        *error = records.errorString();
    return false;
}

// The reader is opened by its constructor, so failure shows only here and must be checked before
// the first read.
bool openRecords(common::RecordReader &records, QString *error)
{
    if (records.isOpen())
        return true;
    if (error)
        *error = records.errorString();
    return false;
}

} // namespace

bool entryCsvFile(const ResultSource &src, int slot, const Day &reference, CsvFile &file,
                  QString *error)
{
    common::RecordReader records(src.eventPath);
    if (!openRecords(records, error))
        return false;
    const platform::Grid &classList = src.grids.flxTryShow[std::size_t(slot)];
    common::DelimitedText out(QLatin1Char(','));
    // Row 0 is not read as an entry. One unreadable record ends the whole output instead of
    // leaving a gap.
    for (int row = 1; row < classList.rows(); ++row) {
        common::RiderRecord rider;
        if (!readRider(records, leadingNumber(classList.textMatrix(row, trycol::RecordNo)), rider,
                       error))
            return false;
        out.addLine(entryLine(entryFields(rider, classList.textMatrix(row, trycol::Name),
                                          classList.textMatrix(row, trycol::Bib), reference)));
    }
    file.bytes = out.bytes();
    file.lines = out.lineCount();
    return true;
}

bool resultCsvFile(const ResultSource &src, int slot, CsvFile &file, QString *error)
{
    common::RecordReader records(src.eventPath);
    if (!openRecords(records, error))
        return false;
    // The lap count is forced into 1 to kMaxLaps because it picks the grid: each slot owns
    // kMaxLaps grids in a row, one per lap. Slot 2 with 3 laps reads grid 2 * kMaxLaps + 2, the
    // ranking after its last lap.
    const int laps = std::clamp<int>(src.state.SlotLapCount[std::size_t(slot)], 1, kMaxLaps);
    const platform::Grid &ranking = src.grids.flxRiderShow[std::size_t(slot * kMaxLaps + laps - 1)];
    const platform::Grid &classList = src.grids.flxTryShow[std::size_t(slot)];
    common::DelimitedText out(QLatin1Char(','));
    for (int row = 1; row < ranking.rows(); ++row) {
        const QString rank = ranking.textMatrix(row, ridercol::Rank);
        // Rows whose rank is not a number are left out of the file.
        if (!isNumericRank(rank))
            continue;
        // A ranking row holds no record number here; it names a row of the class list, and that
        // row gives the record.
        const int classRow = leadingNumber(ranking.textMatrix(row, ridercol::TryShowRow));
        common::RiderRecord rider;
        if (!readRider(records, leadingNumber(classList.textMatrix(classRow, trycol::RecordNo)),
                       rider, error))
            return false;
        out.addLine(resultLine(rank, ranking.textMatrix(row, ridercol::Bib), rider,
                               ranking.textMatrix(row, ridercol::Name)));
    }
    file.bytes = out.bytes();
    file.lines = out.lineCount();
    return true;
}

bool meetingDay(const QString &eventPath, Day &day, QString *error)
{
    common::EventHeader header;
    if (!common::readHeader(eventPath, header, error))
        return false;
    day = Day{header.MeetingYear, header.MeetingFromMonth, header.MeetingFromDay};
    return true;
}

} // namespace scoring::results
