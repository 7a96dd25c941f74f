#pragma once
// The lower half of the main window: class selection, the score card of the selected rider, the
// lap counters of the shown class, and the registration of laps typed into the card.
//
// What other parts of the program call:
//
//   cmdClass_Click(index)       shows class slot index - 1 (index 1..6) and its selected rider.
//   RiderScoreShow()            rebuilds the score card, the rider boxes, txtPG and chk9100 of the
//                               rider SelectedRowPerClass[CurrentClassSlot] from the event file
//                               and the rankings. Any unregistered edit on the card is gone after
//                               it, so it also ends the edited-lap range (ResetEditedLaps).
//   RegisterEnteredLap(mode, enterPressed)
//                               the score card's key handler passes every key: each call widens
//                               the edited-lap range with the card's current row; Enter with
//                               CardChanged set confirms and registers the edited laps (the
//                               disqualification box passes Enter as well).
//   RiderScorePut(lap, classRow, orderOnly)
//                               writes one lap of a class-list row's rider into the event file;
//                               false when the record could not be read or written.
//   takeRankingsFromFile()      after a refused write: the class lists, lap rankings and counters
//                               built again from the event file, and the selected rider shown
//                               again; the shown class and the selections stay.
//   A registration whose record is refused registers nothing: the lists show the file, and the
//   card keeps the typed laps (red, still edited) for Enter to register them again.
//   ResetEditedLaps()           FirstEditedLap = LastEditedLap = 0: call it whenever the card's
//                               edits end without RiderScoreShow.
//   EnableScoreEntry(), DisableScoreEntry(), ResetScoreGridColors(), SecLapLabelSet()
//   LockClassButtons(restore), showLapCounters(slot), setRiderSpinnerMax(max), Timer1_Timer()
//   ranking()                   the ranking operations over the window's grids and event file.
#include "scoring/CompetitionState.h"
#include "scoring/EventFileRiderAccess.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include <QDate>
#include <QObject>
#include <QPalette>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace common {
struct RiderRecord;
}
namespace platform {
class Grid;
class GridView;
class UpDown;
} // namespace platform

namespace scoring {

class MainCommands;
class ScoreEntry;

class RiderScoreCard : public QObject
{
    Q_OBJECT
public:
    // The controls of the lower half and of the list area that show the selected class.
    struct Controls
    {
        QWidget *window = nullptr;                             // parent of the confirmations
        std::array<QPushButton *, kClassSlots + 1> cmdClass{}; // 1..6
        std::array<QLineEdit *, 5> txtRider{};
        std::array<QLineEdit *, 2> txtPG{};
        QCheckBox *chk9100 = nullptr;
        QLabel *lbl9100 = nullptr;
        platform::UpDown *updRider = nullptr;
        platform::GridView *MSFlexGrid1 = nullptr;
        QLabel *lblClassName = nullptr;
        QLabel *lblSecLap = nullptr;
        QLabel *lblRiderMax = nullptr;
        QLabel *lblTime = nullptr;
        QLabel *lblTryAll = nullptr;
        std::array<QLabel *, kMaxLaps> lblTryCunt{};
        std::array<QAction *, kMaxLaps> lapButtons{};
        std::array<platform::GridView *, kLapLists> flxRiderShow{};
        std::array<platform::GridView *, kClassSlots> flxTryShow{};
    };

    RiderScoreCard(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                   Controls controls, MainCommands &commands, QObject *parent = nullptr);
    ~RiderScoreCard() override;

    // Hand entry on the card registers through RegisterEnteredLap and resets the card's colours
    // through ResetScoreGridColors.
    void joinHandEntry(ScoreEntry &entry);

    void cmdClass_Click(int index);
    void SecLapLabelSet();
    void RiderScoreShow();
    void EnableScoreEntry();
    void DisableScoreEntry();
    void ResetScoreGridColors();
    void updRider_Change();
    void txtRider_Click(int index);

    void RegisterEnteredLap(int mode, bool enterPressed);
    bool RiderScorePut(int lap, int classRow, bool orderOnly);
    void takeRankingsFromFile();
    // Called once per registration just before the last edited lap is scored; does nothing.
    void NoOpLapHook(LapScore &score, int mode, int lap, int flag);
    void ResetEditedLaps();

    // The class buttons off (false), or back to the states the load gave them (true).
    void LockClassButtons(bool restore);
    // lblTryCunt and lblTryAll from LapProgress of a class slot (-1: the shown class).
    void showLapCounters(int slot = -1);
    // The rider up-down steps through 0..max without reacting to the change.
    void setRiderSpinnerMax(int max);
    // Puts the rider up-down on a value without reacting to it.
    void setRiderSpinner(int value);
    // The clock tick: the time, the blinking warning of hidden laps or sections, and the first
    // lap button pressed once after an automatic load.
    void Timer1_Timer();

    // A rider is shown: txtRider(1) holds a bib.
    bool riderShown() const;
    LapRanking &ranking() { return ranking_; }

    // Today's date for the age (tests set a fixed day).
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Set by the card-error panel: presses its OK (the card is decoded again from its class).
    std::function<void()> pressErrorPanelOk;
    // Set by the progress list: shows the displayed class while the list is open.
    std::function<void()> refreshProgressList;
    // Places the lap counters under the shown class list (the screen-size part).
    std::function<void()> placeLapCountLabels;
    // Brings the card-error panel in front of the lists.
    std::function<void()> bringErrorPanelToFront;
    // Shows the card record in hand in the test box.
    std::function<void(const QString &record)> showCardRecord;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressLapButton(int lap);
    void showClassHeading();
    void enableLapButtonsOf(int laps);
    void correctCardClass(int index);
    void raiseShownLists();
    void showRiderFields(const platform::Grid &list, int row, const common::RiderRecord &rec);
    void showLapRow(int L, const common::RiderRecord &rec, int rankRow, int sections,
                    char &endMark);
    void showDisqualification(bool disqualified);
    void showPenalties(const common::RiderRecord &rec, int laps, int lapsDone);
    void enableEntryCommands(bool on);
    // The lap-registration steps.
    int widenEditedLaps(int classRow);
    int lapsToRegister(int classRow, int lastLap) const;
    bool confirmRegistration(int lastLap, std::array<QString, kMaxLaps + 1> &lapText);
    void offerTimeDisqualification(int lastLap);
    // False when the rider's record could not be read (nothing was changed then) or written.
    bool registerLaps(int classRow, int lapsDone, int lastLap, int mode,
                      const std::array<QString, kMaxLaps + 1> &lapText);
    void showCardAfterRegistration(int r);
    // What the operator has typed on the card and in the penalty boxes, and the edit state.
    struct TypedEntry
    {
        struct Cell
        {
            int row;
            int col;
            QString text;
            qint64 foreColor;
        };
        std::vector<Cell> cells;
        std::array<QString, 2> penalties;
        std::array<QPalette, 2> penaltyPalettes;
        bool disqualified = false;
        std::uint8_t firstEditedLap = 0;
        std::uint8_t lastEditedLap = 0;
        bool cardChanged = false;
        bool penaltiesChanged = false;
        int row = 0;
        int col = 0;
    };
    TypedEntry takeTypedEntry() const;
    void putTypedEntryBack(const TypedEntry &typed);

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    Controls c_;
    MainCommands &commands_;
    EventFileRiderAccess riders_;
    LapRanking ranking_;
};

} // namespace scoring
