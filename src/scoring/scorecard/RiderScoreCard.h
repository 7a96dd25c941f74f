#pragma once
// The lower half of the main window: class selection, the score card of the selected rider and
// the registration of laps typed into it.
//
// The main window owns one RiderScoreCard (fomTrComMain::scoreCard), made when the window is
// built. It connects the class buttons cmdClass, the rider up-down updRider and the rider boxes
// txtRider, and serves the window's hooks riderScoreShow, enableScoreEntry, disableScoreEntry and
// secLapLabelSet. What other parts of the program call:
//
//   cmdClass_Click(index)       shows class slot index - 1 (index 1..6) and its selected rider.
//   RiderScoreShow()            rebuilds the score card, the rider boxes, txtPG and chk9100 of the
//                               rider SelectedRowPerClass[CurrentClassSlot] from the event file
//                               and the rankings. Any unregistered edit on the card is gone after
//                               it, so it also ends the edited-lap range (ResetEditedLaps).
//   RegisterEnteredLap(mode, keyCode)
//                               the score card's key handler passes every key: each call widens
//                               the edited-lap range with the card's current row; Enter (13) with
//                               CardChanged set confirms and registers the edited laps (the
//                               disqualification box passes 13 as well).
//   RiderScorePut(lap, classRow, orderOnly)
//                               writes one lap of a class-list row's rider into the event file.
//   ResetEditedLaps()           FirstEditedLap = LastEditedLap = 0: call it whenever the card's
//                               edits end without RiderScoreShow.
//   EnableScoreEntry(), DisableScoreEntry(), ResetScoreGridColors(), SecLapLabelSet()
//   ranking()                   the ranking operations over the window's grids and event file.
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include <QDate>
#include <QObject>
#include <functional>

namespace scoring {

class fomTrComMain;
class ScoreEntry;

class RiderScoreCard : public QObject
{
    Q_OBJECT
public:
    explicit RiderScoreCard(fomTrComMain &w);
    ~RiderScoreCard() override;

    // Makes the window's score card, connects its controls and sets the window's hooks.
    static RiderScoreCard *attach(fomTrComMain &w);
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

    void RegisterEnteredLap(int mode, int keyCode);
    void RiderScorePut(int lap, int classRow, bool orderOnly);
    // Called once per registration just before the last edited lap is scored; does nothing.
    void NoOpLapHook(LapScore &score, int mode, int lap, int flag);
    void ResetEditedLaps();

    // A rider is shown: txtRider(1) holds a bib.
    bool riderShown() const;
    LapRanking &ranking() { return ranking_; }

    // Today's date for the age (tests set a fixed day).
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Set by the card-error panel: presses its OK (the card is decoded again from its class).
    std::function<void()> pressErrorPanelOk;
    // Set by the progress list: shows the displayed class while the list is open.
    std::function<void()> refreshProgressList;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressLapButton(int lap);
    void showClassHeading();
    void setRiderSpinner(int value);

    fomTrComMain &w_;
    EventFileRiderAccess riders_;
    LapRanking ranking_;
};

} // namespace scoring
