#pragma once
// Rules of the entry window that need no widget: the screen sizes, the start-up settings, the
// window's place on the work area, the machine and licence-class lists, the class list's items,
// the entry lines of the card and the licence-class choice, the licence padding, the default
// names of new event files and the kana test of the reading capture.
// Lengths in twips unless stated; byte lengths are CP932 lengths.
#include "common/ScreenScale.h"
#include "platform/ReadingCapture.h"
#include "platform/TextForms.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace entry::rules {

// --- screen size (key VekSize) ---

inline constexpr int kScreenSizeCount = 5;
// Caption of the window-size menu item of a size index 1..5.
QString screenSizeCaption(int sizeIndex);
// The size index a VekSize text stands for: its leading number; 0 (no size, which means 5) for an
// empty text or one without a number. A number outside 0..5 gives 0 as well, with *valid false.
int vekSizeIndex(const QString &text, bool *valid = nullptr);
// The factor of a size index (0 counts as 5).
using common::screenFactor;
// The text written as VekSize: the index in decimal after one blank.
QString vekSizeText(int sizeIndex);

// --- prefecture copy (key TofuKen) ---

// The truth value of a TofuKen text: "True"/"False" in any letter case, or a number (0 is false);
// nullopt for an empty text or one that reads as neither.
std::optional<bool> truthValue(const QString &text);

// --- window place ---

struct WindowPlacement
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool maximized = false;
};
// Size and place of the main window for scale s on a work area (the screen less the task bar).
WindowPlacement windowPlacement(double s, double workAreaWidth, double workAreaHeight,
                                double screenWidth);

// --- user lists ---

// Lines of a CP932 text file with CR LF (or LF) line ends; a last line without an end counts.
QStringList textFileLines(const QByteArray &bytes);
// Machine.txt: every line as it is, in file order. *found is false when the file is missing.
QStringList readMachineFile(const QString &path, bool *found = nullptr);
// LicenseClass.txt: the lines that are offered: not a comment (first character after leading
// blanks is "'"), not empty or blanks only; each unchanged. *found as above.
QStringList licenceClassLines(const QStringList &lines);
QStringList readLicenseClassFile(const QString &path, bool *found = nullptr);
// The code a licence-class line stores: the text before its first ":" (the whole line without one).
QString licenceClassCode(const QString &line);

// --- text forms ---

// Full-width form (the shared text form).
using platform::wideForm;

// Index of the licence class chosen for a class name among the items of the licence-class box
// (item 0 the empty entry): the first item from 1 on that has a ":" after its first character and
// whose description (after the first ":", upper case and full width) the class name (upper case,
// full width) contains. A description that is empty or blanks only matches nothing. 0 when none.
int chooseLicenceClass(const QString &className, const QStringList &items);

// --- class list and entry lines ---

// Item text of the class list: "n:" for the positions 0..9, "-:" from the eleventh item on, a
// tab and the class name.
QString classItemText(int position, const QString &className);
// The class name of a class-list item: its text from the fourth character on, at most 14
// characters.
QString classNameOfItem(const QString &itemText);
// Name of the class of a list without an offered class.
inline const QString kNoClass = QStringLiteral("(なし)");

// The bib column: the last 3 characters of three blanks followed by the bib text.
QString bibColumn(const QString &bibText);
// An entry line: the event name and the class name padded with blanks and cut to 19 and 18 bytes
// without splitting a character, then the bib column.
QString entryListLine(const QString &eventName, const QString &className, const QString &bibText);
// The bib text shown for a stored bib: 1..999 its digits, 1001..1099 "0" and the digits of the
// value less 1000, anything else "".
QString storedBibText(std::int32_t storedBib);
// The bib text taken back from an entry line's last three characters (one leading zero kept).
QString bibTextOfLine(const QString &line);
// Event and class of an entry code (event x 100 + class).
inline int entryEvent(int entryCode)
{
    return entryCode / 100;
}
inline int entryClass(int entryCode)
{
    return entryCode % 100;
}

// --- card fields ---

// Numeric value of a text the way the card reads it (numtext::leadingInteger): leading blanks and
// tabs skipped, optional sign, digits (those past 10^12 not added); 0 without a number.
long long textValue(const QString &text);
// The licence text after leaving the field: the last 6 characters of "000000" and the text when
// its value is above 0; unchanged otherwise.
QString padLicence(const QString &text);

// --- new files ---

// The default name of a new event file in the folder of path: "<folder>/Users<n>.vek" with the
// smallest n >= 1 for which the folder holds no file whose upper-case name begins with "USERS",
// ends with ".VEK", is longer than nine characters and has a middle part of value n.
QString UserNewFile(const QString &path);
// The event path stored in a working copy taken over at start: cut after its first ".VEK" in any
// letter case; a path without one is kept whole.
QString cutAfterVek(const QString &path);

// --- reading capture ---

// True for a non-empty text of kana only: a reading the input method is composing.
using platform::isReadingText;

} // namespace entry::rules
