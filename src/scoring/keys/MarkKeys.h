#pragma once
// The keys of hand entry on the score card: which typed character stands for which penalty mark,
// how a typed digit grows a penalty cell, and what a mark typed for an unreadable card section
// writes into the card record. Plain functions over texts, no widgets.
#include <QChar>
#include <QString>

#include <optional>
#include <string>

namespace scoring::keys {

// The accepted keys, in lookup order. Half-width katakana stand for marks too (the keys the
// same fingers reach on a kana keyboard): ｲ escape, ﾎ retired, ｽ retired before the start,
// ｻ missed, ｹ special section not ridden.
inline const QString kMarkKeyList = QStringLiteral("01235Eeｲ-ﾎRrｽXxｻ *ｹ");

struct MarkKey
{
    QChar mark; // the mark written into the card: 0 1 2 3 5 E - R X blank *
    int index;  // position of the key in kMarkKeyList
};

// The mark of a typed character (converted to upper case first); none when it is no mark.
std::optional<MarkKey> lookupMarkKey(QChar typed);

// "R" and "-": the rider retired; the mark fills the rest of the lap and every later lap.
bool isRetirementMark(QChar mark);

// "R" (retired before the start) may be typed only into section 1 (index 0) of lap 1.
bool startRetirementAllowed(int lap, int sectionIndex);

// The refusal of an "R" anywhere else; lines broken by a lone carriage return.
QString startRetirementRefusal();

// Most digits a time or added penalty cell holds.
inline constexpr int kPenaltyDigits = 3;

// A key typed into a time or added penalty cell: a digit is appended while the text has fewer
// than three characters, a blank empties the cell, anything else leaves it. Nothing when the key
// is neither a digit nor a blank.
std::optional<QString> penaltyCellAfterKey(const QString &cell, QChar typed);

// Writing a typed mark into the card record for the section (0-based) that the card-error panel
// waits for: the section's five mark positions are cleared first, then the mark goes where the
// section decoding reads it ("-" into this and every later section, "R" into every section). An
// "R" outside section 1 of lap 1 is refused: the positions stay cleared and false is returned.
bool writeSectionCorrection(std::string &record, int sectionIndex, const MarkKey &key, int lap);

inline constexpr int kCardSections = 20;

// The card record's lap marks for a chosen lap (1..4): positions 9 to 12 "0", lap + 8 "9".
void writeLapCorrection(std::string &record, int lap);

} // namespace scoring::keys
