#pragma once
// The section marks of the card record TRDat (one penalty mark per section), the texts of the
// lap confirmation, the bib a correction writes back into the record, and the move of a failed
// card's image files into the dispatcher's error folder. No widgets.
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

// Moving the files of a failed card into <dovPath>/Card/ErrFiles/.
struct ImageMoveResult
{
    bool attempted = false; // a DovPath and a non-empty Card folder were found
    int moved = 0;
    QStringList errors; // one description per failure (shown to the operator)
};

// A name usable as the exact prefix of a card's files: not empty, no path separators, no "..",
// no wildcard or control characters.
bool isPlainImageName(const QString &name);

// Moves every regular file directly in <dovPath>/Card/ whose name begins with imageName into
// <dovPath>/Card/ErrFiles/ (created when missing). Nothing happens without a DovPath or when
// Card/ holds no file. A file of the same name already in the error folder is left where it is
// and reported; so is a name that is not plain, or a name no file matches.
ImageMoveResult moveErrorImages(const QString &dovPath, const QString &imageName);

} // namespace scoring::card
