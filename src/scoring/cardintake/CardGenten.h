#pragma once
// The section marks of the card record TRDat (one penalty mark per section), the texts of the
// lap confirmation and the bib a correction writes back into the record. No widgets. (A failed
// card's files go into the dispatcher's error folder through takencards::parkCardInHand.)
#include "scoring/MessageTitles.h"
#include "scoring/ranking/LapScore.h"

#include <QString>
#include <QStringList>
#include <string>

namespace scoring::card {

// Section s (1..20) occupies the five characters from sectionStart(s); position index 0..4
// stands for the penalty 0, 1, 2, 3, 5.
constexpr int sectionStart(int s)
{
    return 6 * (s - 1) + 20;
}
inline constexpr char kSectionPenalty[5] = {'0', '1', '2', '3', '5'};

// A mark the score card's correction writes into a section's first position.
bool isCorrectionMark(char c);

// The four-mark rule: when the punched positions of section s have index numbers (1..5) adding
// up to 10..14, the section is rewritten with the one position 15 - sum punched ("9") and the
// others "0". Returns true when the record was rewritten.
bool applyFourMarkRule(std::string &record, int s, int threshold);

// The mark of section s after the four-mark rule: '0'..'5', or a correction mark; 0 when the
// section is unreadable (no mark, two marks, or a faint one).
char readSectionMark(const std::string &record, int s, int threshold);

struct SectionReading
{
    QString marks;      // one character per section read, in section order
    int unreadable = 0; // the first section that could not be read; 0 when every one was read
};
// Applies the four-mark rule to each of sections 1..count in turn and reads its mark; stops at
// the first unreadable section (the marks before it are kept).
SectionReading readSections(std::string &record, int count, int threshold);

// Writes the bib of a rider (as stored: 1..999, or 1001..1099 for a leading-zero bib) into the
// bib marks of the record. Returns false, leaving the hundreds unwritten, when the bib is above
// 499 and read-all is off.
bool encodeBib(std::string &record, int storedBib, bool readAll);

namespace text {
// The card-error panel's text for an unreadable section.
QString sectionUnreadable(int section);
// The bib limit of a reader that does not read all hundreds marks.
QString bibLimit();
// The lap confirmation: counts of a normal lap, or the retirement notice.
QString confirmLap(int lap, const LapScore &score);
QString confirmRetirement(int lap);
inline const QString &ConfirmTitle = kRegisterConfirmTitle;
} // namespace text

} // namespace scoring::card
