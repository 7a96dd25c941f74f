#pragma once
// Hand entry on the main window: the score card's key, cell and mouse handlers bound to the card
// and the lap buttons, and the scoring toolbar tolBarScor with the overall penalty boxes txtPG
// and the disqualification box chk9100.
//
// The scoring toolbar: "KeyLock" and "KeyUnLock" switch manual entry off and on (exactly one of
// them is pressed; the Edit menu's HenGenten toggles them), "NotSave" discards every pending
// edit by showing the rider's record again, and "SaveGen" registers a pending card edit or
// stores a change of the penalty boxes and scores the last lap again. A save whose record is
// refused keeps the typed penalties red and pending.
#include "ScoreCardKeys.h"
#include "scoring/ranking/LapScore.h"

#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace common {
struct RiderRecord;
}

namespace platform {
class GridView;
}

namespace scoring {

class MainCommands;

class ScoreEntry : public QObject
{
    Q_OBJECT
public:
    // The controls hand entry works on.
    struct Controls
    {
        QWidget *window = nullptr; // parent of the confirmations
        platform::GridView *MSFlexGrid1 = nullptr;
        std::array<QAction *, kMaxLaps> lapButtons{};
        std::array<QLineEdit *, 2> txtPG{};
        QFrame *Frame1 = nullptr; // the frame of the penalty boxes
        QCheckBox *chk9100 = nullptr;
        QLabel *lbl9100 = nullptr;
        QLabel *lblClassName = nullptr;
        std::array<QPushButton *, kClassSlots + 1> cmdClass{};
        QLineEdit *riderName = nullptr; // txtRider(2)
        std::array<platform::GridView *, kLapLists> flxRiderShow{};
    };
    // What hand entry asks of the other parts of the window.
    struct Hooks
    {
        std::function<void()> closeCommPort;
        std::function<void()> reopenCommPort;
        // The score card: the selected rider shown again, and the entry commands enabled.
        std::function<void()> riderScoreShow;
        std::function<void()> enableScoreEntry;
        std::function<void()> showLapCounters;
        // The card path: the section step, clearing a lap row of the error panel, a card
        // step's failure text, the panel in front, and the card record in the test box.
        std::function<void()> cardGentenRead;
        std::function<void(int lap)> lapRowClear;
        std::function<void(const QString &text)> cardErrMsgShow;
        std::function<void()> bringPanelToFront;
        std::function<void(const QString &record)> showCardRecord;
        // Closes the progress list when it is open.
        std::function<void()> closeProgressList;
        // After a refused write: the lists, counters and score card as the file holds them.
        std::function<void()> takeRankingsFromFile;
    };

    // Binds hand entry to the score card, lap buttons, scoring toolbar, penalty boxes and
    // disqualification box.
    ScoreEntry(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids, Controls controls,
               MainCommands &commands, Hooks hooks, QObject *parent = nullptr);

    ScoreCardKeys &keys() { return keys_; }

    // The lap registration of the edited laps (registers only when Enter was pressed).
    std::function<void(int mode, bool enterPressed)> RegisterEnteredLap;
    // Resets the text colour of every mark cell of the score card to the default.
    std::function<void()> ResetScoreGridColors;

    // --- scoring toolbar, by the button's key; another key does nothing.
    void tolBarScor_ButtonClick(const QString &key);
    void HenGenten_Click();
    // The button of tolBarScor with a key; "KeyLock"/"KeyUnLock" are pressed one at a time.
    QAction *scorButton(const QString &key) const;
    bool manualEntryOn() const;

    // --- overall penalty boxes P1 and P2 (index 0 and 1).
    void txtPG_Click(int index);
    // A key going down (a Qt key); returns true when the key is cancelled.
    bool txtPG_KeyDown(int index, int key);
    // The character typed (CR for Enter, BS for Backspace); false when it is dropped.
    bool txtPG_KeyPress(int index, int keyAscii);

    // --- the disqualification box: a tick by the operator registers the rider at once.
    void chk9100_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bind();
    ScoreCardKeyHooks cardHooks();

    void KeyLock();
    void KeyUnLock();
    void NotSave();
    void SaveGen();
    void commonEnd();
    // Stores the penalty boxes (and the last lap's penalties) and scores the last lap done again.
    // Both return false when the rider's record could not be read or written (nothing changed).
    bool savePenaltiesAfterLap(int lapsDone, int recordNo);
    // Stores the penalty boxes and the penalties of every lap of a rider with no lap yet.
    bool savePenaltiesBeforeFirstLap(int recordNo);
    bool confirmSave();
    // The rider record of the open event file; a failure is shown and false returned.
    bool readRider(int recordNo, common::RiderRecord &rec);
    bool writeRider(int recordNo, common::RiderRecord &rec);

    void riderScoreShow();
    void enableScoreEntry();
    void closeCommPort();
    void reopenCommPort();
    void focusClassButton();
    void pressLapButton(int lap);
    void penaltyEditStarted(int index);
    int classRow() const;
    int boxNumber(int index) const;
    int cellNumber(int row, int col) const;
    bool cardKey(QEvent *event);
    bool penaltyBoxKey(int index, QEvent *event);

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    Controls c_;
    MainCommands &commands_;
    Hooks hooks_;
    ScoreCardKeys keys_;
    LapScore score_;
    bool dropNextPenaltyKey_ = false;
    bool inSaveGen_ = false;
};

} // namespace scoring
