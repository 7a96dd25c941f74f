#pragma once
// The punch card record TRDat: 23 rows of 6 positions, one character per position (row r,
// column c is character 6r + c + 1). A character's digit value is the darkness of the position;
// a position is punched when its value reaches the punch threshold, and a value between 1 and
// the threshold is a faint mark. This file reads the class, the bib and the lap from a record
// and holds the texts the card-error panel shows for them; no widgets.
#include "common/PunchGrid.h"

#include <QString>
#include <optional>
#include <string>

namespace scoring::card {

using common::punchgrid::kCols;
using common::punchgrid::kRows;
inline constexpr int kRecordLength = common::punchgrid::kCells; // one character per position

// Character position (1-based) of row r, column c.
constexpr int position(int row, int col)
{
    return common::punchgrid::cellIndex(row, col) + 1;
}
// First character of the class marks 1..4 and of the lap marks 1..4.
inline constexpr int kClassMarks = 3;
inline constexpr int kLapMarks = 9;

// The record as the card steps work on it: one byte per character, every character outside
// ASCII written as "?" (it carries no mark), so that positions count characters.
std::string recordBytes(const QString &text);

// Value of the character at a 1-based position: its digit, 0 for anything else or beyond the
// record's end.
int punchValue(const std::string &record, int pos);

// Class slot 0..5 from the class marks (the sum of the punched marks' numbers, less one; faint
// class marks are ignored); nullopt when unreadable.
std::optional<int> decodeClassSlot(const std::string &record, int threshold);

// Stored bib from the bib marks of column 0: 1..999, or 1001..1099 for a bib written with a
// leading zero. Normal mode allows one mark per group (hundreds with the leading-zero marker,
// tens, units); read-all mode adds every punched hundreds mark. nullopt when unreadable.
std::optional<int> decodeBib(const std::string &record, int threshold, bool readAll);

// Lap 1..4 from the lap marks; nullopt when none is punched, a second one is, or one is faint.
std::optional<int> decodeLap(const std::string &record, int threshold);

// A card is taken only for the lap that follows the rider's last registered lap.
enum class LapCheck { Accepted, TooManyLaps, AlreadyRegistered, PreviousLapMissing };
LapCheck checkLap(int lap, int lapCount, int lastRegisteredLap);

// Replaces the characters from a 1-based position (the record is padded with "0" if short).
void overwrite(std::string &record, int pos, const std::string &text);

// A lap number as one full-width digit ("１".."４").
QString fullWidthDigit(int n);

// Texts of the card-error panel; lines break with a lone carriage return.
namespace text {
QString classUnreadable();
QString noRiders(const QString &classCaption);
QString bibUnreadable(const QString &classBox);
QString notEntered(const QString &classBox, const QString &bibText);
QString retired(const QString &riderName, int lastLap);
QString lapUnreadable(const QString &riderName);
QString tooManyLaps(int lap, const QString &classCaption, int lapCount);
QString lapRegistered(const QString &riderName, int lap);
QString previousLap(const QString &riderName, int lap);
} // namespace text

// What the card-error panel waits for.
namespace pending {
inline const QString Class = QStringLiteral("クラス");
inline const QString Bib = QStringLiteral("ゼッケン");
inline const QString Retired = QStringLiteral("失格");
inline const QString Lap = QStringLiteral("ラップ");
inline const QString Penalty = QStringLiteral("減点");
inline const QString Confirm = QStringLiteral("ＯＫ");
} // namespace pending

} // namespace scoring::card
