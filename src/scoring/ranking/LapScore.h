#pragma once
// The scoring rule of one lap: points per penalty mark, the tie-break counts and the two rank
// keys (cumulative and lap). A rank key is a short text whose ascending ordinal order is the
// ranking order, so the ranking lists keep riders in order with plain text comparisons.
#include <QString>
#include <QtGlobal>

namespace scoring {

// The working record of one rider's lap. The caller owns it and reuses it from lap to lap;
// fields a call does not compute keep their previous values.
struct LapScore
{
    quint8 Cleans = 0;        // number of "0" marks in this lap
    qint16 OnePoints = 0;     // number of "1" marks
    qint16 TwoPoints = 0;     // 2 x number of "2" marks
    qint16 ThreePoints = 0;   // 3 x number of "3" marks
    qint16 FivePoints = 0;    // 5 x number of "5" marks
    qint16 EscapePoints = 0;  // 5 x number of "E" marks
    qint16 MissPoints = 0;    // 10 x number of "X" marks
    qint16 SpecialPoints = 0; // 20 x number of "*" marks
    qint16 LapPoints = 0;     // sum of the seven point fields above
    QString CumulativeKey;    // cumulative rank key after this lap
    qint16 CumulativeCleans = 0;
    qint16 PenaltyOne = 0;   // overall penalty P1, set by the caller
    qint16 PenaltyTwo = 0;   // overall penalty P2, set by the caller
    qint16 TimePenalty = 0;  // set by the caller before scoring
    qint16 AddedPenalty = 0; // set by the caller before scoring
    QString LapKey;          // rank key of this lap alone
    qint16 Disqualified = 0; // 1 when the rider is disqualified, set by the caller
};

// The penalty marks, in counter order. A character not in this text counts as "-".
inline constexpr char kMarkOrder[] = "01235EX*- ";

// Counters of one lap text, index 0..9 in the order of kMarkOrder.
struct MarkCounts
{
    int n[10] = {};
};
MarkCounts countMarks(const QString &marks, int sections);

// The mark that takes a rider out of the competition in a lap's marks: '-' (retired during the
// competition), else 'R' (retired before the start), else '/'; '\0' when they hold none of them.
// A "/" (older files hold it for a rider who went out) is read as a "-" on every road: its lap is
// a retired lap, the laps after it stand as retired laps, and the rider's status comes from the
// record's disqualification flag alone. Callers pass the class's sections only.
char retirementMark(const QString &marks);
// The lap is a retired lap (it holds "-", "R" or "/"): it is not scored.
bool isRetiredLap(const QString &marks);

// Points written right-aligned in four characters (a five-digit value keeps its last four).
QString pointsText(int points);
// A tie-break count coded as one character: code 126 - count.
QChar countChar(int count);
// Rank key: points text then one character per count (cleans, ones, twos, threes, misses), cut to
// depth + 5 characters (at most five counts).
QString rankKey(int points, const int counts[5], int depth);
// Reads the counts back from a rank key (positions 5 to depth + 5); missing characters count 0.
void keyCounts(const QString &key, int depth, int counts[5]);
// The numeric value of a text as a cell or key holds it (numtext::leadingInteger): leading blanks
// skipped, optional sign, digits up to the first other character, those past 10^9 not added; 0
// for an empty or non-numeric text.
int leadingNumber(const QString &text);

// The scoring rule. marks: the lap's marks (at least `sections` characters, closed sections as
// blanks); previousKey: the rider's cumulative key after the previous lap (empty for lap 1).
// Leaves the record unchanged for a retired lap (isRetiredLap), and for any lap passed with
// retireFlag set unless the rider is disqualified.
void computeLapScore(const QString &marks, LapScore &score, int lap, bool retireFlag, int sections,
                     int depth, const QString &previousKey);

} // namespace scoring
