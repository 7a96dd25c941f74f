#pragma once
// Hand entry on the main window: the score card's key, cell and mouse handlers bound to the card
// and the lap buttons, and the scoring toolbar tolBarScor with the overall penalty boxes txtPG
// and the disqualification box chk9100.
//
// The scoring toolbar: "KeyLock" and "KeyUnLock" switch manual entry off and on (exactly one of
// them is pressed; the Edit menu's HenGenten toggles them), "NotSave" discards every pending
// edit by showing the rider's record again, and "SaveGen" registers a pending card edit or
// stores a change of the penalty boxes and scores the last lap again.
#include "ScoreCardKeys.h"
#include "scoring/ranking/LapScore.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QLineEdit;

namespace common {
struct RiderRecord;
}

namespace scoring {

class fomTrComMain;

class ScoreEntry : public QObject
{
    Q_OBJECT
public:
    // Binds hand entry to the main window's score card, lap buttons, scoring toolbar, penalty
    // boxes and disqualification box.
    static ScoreEntry *attach(fomTrComMain &w);

    ScoreCardKeys &keys() { return keys_; }

    // The lap registration of the edited laps (mode, key code; registers only for 13).
    std::function<void(int mode, int keyCode)> RegisterEnteredLap;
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
    // Returns true when the key is cancelled.
    bool txtPG_KeyDown(int index, int keyCode);
    // The character typed (13 Enter, 8 Backspace); false when it is dropped.
    bool txtPG_KeyPress(int index, int keyAscii);

    // --- the disqualification box: a tick by the operator registers the rider at once.
    void chk9100_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScoreEntry(fomTrComMain &w);
    void bind();
    ScoreCardKeyHooks cardHooks();

    void KeyLock();
    void KeyUnLock();
    void NotSave();
    void SaveGen();
    void commonEnd();
    // Stores the penalty boxes (and the last lap's penalties) and scores the last lap done again.
    void savePenaltiesAfterLap(int lapsDone, int recordNo);
    // Stores the penalty boxes and the penalties of every lap of a rider with no lap yet.
    void savePenaltiesBeforeFirstLap(int recordNo);
    bool confirmSave();
    // The rider record of the open event file; a failure is shown and false returned.
    bool readRider(int recordNo, common::RiderRecord &rec);
    bool writeRider(int recordNo, common::RiderRecord &rec);

    void riderScoreShow();
    void enableScoreEntry();
    void focusClassButton();
    void pressLapButton(int lap);
    void penaltyEditStarted(int index);
    int classRow() const;
    int boxNumber(int index) const;
    int cellNumber(int row, int col) const;
    bool cardKey(QEvent *event);
    bool penaltyBoxKey(int index, QEvent *event);

    fomTrComMain &w_;
    ScoreCardKeys keys_;
    LapScore score_;
    bool dropNextPenaltyKey_ = false;
    bool inSaveGen_ = false;
};

} // namespace scoring
