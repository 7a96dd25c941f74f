#pragma once
// One rider's laps as the result outputs present them: the marks of each lap, whether the lap was
// retired or a special-section lap, its points and cleans, and the rider's totals. Taken from the
// rider's record as it is stored; nothing is re-ranked.
#include "platform/QtText.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace common {
struct RiderRecord;
}

namespace scoring::results {

// What the outputs write for a special-section lap in place of its marks.
inline const QString kSpecialLapText = QStringLiteral("ＳＳ不出場");
// The rank the result table keeps for a rider retired during the competition and for a
// disqualified rider; the workbook shows them as "ﾘﾀｲｱ" and "失格".
inline constexpr int kRetiredRank = 8100;
inline constexpr int kDisqualifiedRank = 9100;

struct LapResult
{
    // The lap's marks, one character per section; a NUL and everything after it read as blanks.
    QString marks;
    bool retired = false; // a retired lap (isRetiredLap: "R", "-" or "/")
    bool special = false; // the marks hold "*" (a special-section lap)
    int points = 0;       // 1, 2, 3, 5 per mark, 5 per "E", 10 per "X", plus both penalties
    int cleans = 0;       // "0" marks
    int timePenalty = 0;
    int addedPenalty = 0;
    // false for a lap never written that no retirement is carried into (a disqualified rider's
    // lap after the last he rode): its points are not shown.
    bool ridden = true;

    // The lap's points are shown: a lap ridden, neither retired nor a special-section lap.
    bool pointsShown() const { return ridden && !retired && !special; }
};

struct RiderLaps
{
    std::vector<LapResult> laps; // laps 1..n
    int totalPoints = 0;
    int totalCleans = 0;
    bool retired = false; // some lap is a retired lap: no totals are shown
    bool disqualified = false;
};

// The first `sections` marks of a stored lap field.
QString lapMarks(const QByteArray &stored, int sections);
LapResult lapResult(const QString &marks, int timePenalty, int addedPenalty);
// Laps 1..laps of a rider with `sections` sections, read as the lists read them: a lap never
// written after a retired lap holds the retirement's mark.
RiderLaps riderLaps(const common::RiderRecord &rider, int sections, int laps);

// A record text for the outputs: the text up to its first NUL with every CR LF removed, and
// with single LF removed too when dropLf.
QString recordText(const QString &text, bool dropLf);
// A text's half-width form with its CR LF pairs removed (names and machines in the outputs).
QString narrowName(const QString &text);
using platform::trimBlanks;

} // namespace scoring::results
