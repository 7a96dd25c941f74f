/*
 * Builds one rider's printed block by following references: the ranking row names the class-list
 * row, which names the record in the event file. readRankSheetRider gathers the cells and the
 * record and hands them to makeRankSheetRider, which touches no grid or file. The laps are walked
 * in ascending order because the retired and special states carry forward while the totals build
 * up.
 */
#include "RankSheetRider.h"

#include "platform/TextForms.h"
#include "platform/sjis.h"
#include "scoring/ranking/LapReplay.h"

#include <stdexcept>

namespace scoring {

namespace {

constexpr int kMachineBytes = 12;
// Marks counted by their place here; any other mark counts with the blank.
constexpr char kCountedMarks[] = "01235EX- ";

int markPoints(char mark)
{
    switch (mark) {
    case '1':
        return 1;
    case '2':
        return 2;
    case '3':
        return 3;
    case '5':
    case 'E':
        return 5;
    case 'X':
        return 10;
    default:
        return 0;
    }
}

// Cuts to the class's sections before looking for a NUL, then pads: with 5 sections, "01" followed
// by a NUL becomes "01" and 18 blanks. countLap indexes the result by section and relies on that
// padding.
QByteArray lapMarks(const QByteArray &stored, int sections)
{
    QByteArray marks = stored.left(sections);
    const qsizetype nul = marks.indexOf('\0');
    if (nul >= 0)
        marks.truncate(nul);
    return marks.leftJustified(common::kLapMarksWidth, ' ');
}

// Adds to the values already in the lap, so a lap is counted once, from zero. Marks 0130 over four
// sections with a time penalty of 2 give 4 + 2 = 6 points and 2 cleans.
void countLap(RankSheetLap &lap, int sections)
{
    for (int j = 0; j < sections; ++j) {
        const char mark = lap.marks.at(j);
        if (!std::char_traits<char>::find(kCountedMarks, sizeof kCountedMarks - 1, mark))
            continue; // counts with the blank
        lap.points += markPoints(mark);
        if (mark == '0')
            ++lap.cleans;
    }
    lap.points += lap.timePenalty + lap.addedPenalty;
}

} // namespace

// The n blanks in front guarantee enough characters to cut from: "7" in 3 becomes two blanks and
// 7, while "1234" loses its first digit.
QString rightInWidth(const QString &text, int n)
{
    return (QString(n, QLatin1Char(' ')) + text).right(n);
}

QString rankSheetMachine(const QString &machine)
{
    const QString cut =
        machine.left(machine.indexOf(QChar(0)) >= 0 ? machine.indexOf(QChar(0)) : machine.size());
    // Narrowing precedes the cut so that the 12 bytes are measured on the text as printed.
    const std::string narrow = platform::narrowForm(cut).toStdString();
    QString out = QString::fromStdString(platform::sjis::cutUtf8ToBytes(narrow, kMachineBytes));
    // Measured again because the cut may leave fewer than 12 bytes; a double-byte character counts
    // 2, so a character count would give the wrong padding.
    const auto bytes = platform::sjis::byteLength(out.toStdString());
    out += QString(kMachineBytes - qsizetype(bytes), QLatin1Char(' '));
    return out;
}

RankSheetRider makeRankSheetRider(const RankSheetCells &cells, const common::RiderRecord &record,
                                  int sections, int laps)
{
    RankSheetRider r;
    r.rank = cells.rank;
    r.bib = cells.bib;
    r.name = cells.name;
    r.reading = record.NameReading;
    r.machine = rankSheetMachine(record.Machine1);
    r.club = record.Club;
    r.licence = record.LicenceNo;
    r.disqualified = record.Disqualified == 1;
    r.laps = std::clamp(laps, 1, kMaxLaps);
    sections = std::clamp(sections, 0, kMaxSections);
    const std::vector<ListedLap> listed = listedLaps(record, sections, r.laps);
    for (int i = 0; i < r.laps; ++i) {
        RankSheetLap &lap = r.lap[std::size_t(i)];
        lap.marks = lapMarks(listed[std::size_t(i)].marks, sections);
        lap.ridden = listed[std::size_t(i)].ridden;
        lap.lapRank = cells.lapRanks[std::size_t(i)];
        lap.timePenalty = record.LapTimePenalty[std::size_t(i)];
        lap.addedPenalty = record.LapAddedPenalty[std::size_t(i)];
        countLap(lap, sections);
        const QByteArray counted = lap.marks.left(sections);
        r.retired = r.retired || isRetiredLap(QString::fromLatin1(counted));
        r.special = r.special || counted.contains('*');
        // Copies the running state: a retirement in lap 2 marks laps 2, 3 and 4 but leaves lap 1
        // unmarked.
        lap.retired = r.retired;
        lap.special = r.special;
        r.totalPoints += lap.points;
        r.totalCleans += lap.cleans;
    }
    return r;
}

RankSheetRider readRankSheetRider(const CompetitionState &state, const WorkingGrids &grids,
                                  int slot, int lap, int row)
{
    // The lap lists lie slot by slot: with 4 laps, slot 1 after lap 3 is at 1 x 4 + 3 - 1 = 6. The
    // slot counts from 0, the lap from 1.
    const platform::Grid &ranking = grids.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)];
    const platform::Grid &classList = grids.flxTryShow[std::size_t(slot)];
    RankSheetCells cells;
    cells.rank = ranking.textMatrix(row, ridercol::Rank);
    cells.bib = ranking.textMatrix(row, ridercol::Bib);
    cells.name = ranking.textMatrix(row, ridercol::Name);
    const int classRow = int(ranking.value(row, ridercol::TryShowRow));
    for (int i = 0; i < kMaxLaps; ++i)
        cells.lapRanks[std::size_t(i)] = classList.textMatrix(classRow, trycol::FirstLapRank + i);
    const int recordNo = int(classList.value(classRow, trycol::RecordNo));
    const QString path = QString::fromStdString(state.CurrentEventPath);
    common::RiderRecord record;
    QString error;
    // A number below 2 is refused without reading the file, and the error part of the message is
    // then empty.
    if (recordNo < 2 || !common::readRider(path, recordNo, record, &error)) {
        const QString what =
            QStringLiteral("%1 の記録 %2 を読めません。%3").arg(path).arg(recordNo).arg(error);
        throw std::runtime_error(what.toStdString());
    }
    return makeRankSheetRider(cells, record, state.SlotSectionCount[std::size_t(slot)], lap);
}

} // namespace scoring
