#pragma once
// The headquarters result form's setup without widgets: the settings of [HnbPrinter], the
// values of the class rows, the checks of the starters, valid-ranks, margin and zoom boxes, the
// page-count label and the class list handed to the form.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QString>

#include <array>
#include <vector>

namespace scoring {

inline constexpr const char *kHonbSection = "HnbPrinter";

struct HonbSettings
{
    QString printerName; // PrinterNM; empty = the current printer
    QString top = QStringLiteral("350");
    QString left = QStringLiteral("500");
    QString zoom = QStringLiteral("100");
    int paperIndex = 2; // the row of the paper list
};

// Reads the section; a key holding any text (even "0") is taken as it is, an empty one gives its
// default. A paper index outside 0..4 gives A4.
HonbSettings loadHonbSettings(const QString &iniPath);
// Writes PrinterNM, Top, Left, Zoom (" 100") and PaperNum (" 2"), in this order.
bool saveHonbSettings(const QString &iniPath, const HonbSettings &s);

// A number with a blank (or a minus sign) in front for its sign: " 100", "-5".
QString signedForm(int value);

// The values of one class row.
struct HonbRow
{
    int riders = 0;   // entered in the class
    int starters = 0; // entered less those retired before the start
    int onCourse = 0;
    int finished = 0;
    int rankedFinishers = 0; // finishers with a number in their rank cell
    int validRanks = 0;      // the box's value at opening
    bool checked = false;    // chosen at opening
    enum class State { Finished, NoRiders, OnCourse } state = State::NoRiders;
    QString stateCaption; // the check box's caption
};
HonbRow honbRow(const CompetitionState &state, const WorkingGrids &grids, int slot);

// The rows chosen, in row order, as the class list handed to the form; the page count (three
// classes a page, at least one page) and the label of the dialog.
std::vector<int> honbClassList(const std::array<bool, kClassSlots> &chosen);
int honbPageCount(int chosenClasses);
QString honbPageLabel(int chosenClasses);

// The check of a starters box that lost the focus: the corrected valid ranks and a message, or
// no message when nothing is wrong.
struct HonbBoxCheck
{
    QString starters;   // the starters box afterwards
    QString validRanks; // the valid-ranks box afterwards
    QString message;    // empty: no message
    bool refocus = false;
    bool validRanksCorrected = false;
};
HonbBoxCheck checkStarters(const QString &className, const QString &startersText,
                           const QString &validRanksText, bool validRanksCorrected);
HonbBoxCheck checkValidRanks(const QString &className, const QString &startersText,
                             const QString &validRanksText, int finished);

// The margin and zoom check: the boxes afterwards and the text (empty when nothing was
// corrected); zoomMessage is the message to show for the zoom (empty when none).
struct HonbSetupResult
{
    QString top, left, zoom;
    QString result;
    QString zoomMessage;
};
HonbSetupResult checkHonbSetup(const QString &top, const QString &left, const QString &zoom);

// A 16-bit number of a box.
int honbBoxNumber(const QString &text);

} // namespace scoring
