#pragma once
// The card-error panel picCardErrMsg of the main window and the last card step: the panel's
// controls, showing it for a card step's failure, its OK and Cancel, the marked score-card cell
// of an unreadable section, the section step CardGentenRead with the lap confirmation and the
// registration, and finishing a card (the image of a card that needed the panel moves into the
// dispatcher's error folder).
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapScore.h"

#include "common/CardParking.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace platform {
class GridView;
class UpDown;
} // namespace platform

namespace scoring {

class CardIntake;
class MainCommands;

class CardErrPanel : public QObject
{
    Q_OBJECT
public:
    // The controls the panel works on: its frame and message label, and the controls of the
    // score card it locks while a section is corrected by hand.
    struct Controls
    {
        QWidget *window = nullptr; // parent of the confirmations
        QFrame *picCardErrMsg = nullptr;
        QLabel *lblErrMsg = nullptr;
        QTimer *TimerSendMsg = nullptr; // the card timer, which also flashes the panel
        std::array<QPushButton *, kClassSlots + 1> cmdClass{};
        QCheckBox *chk9100 = nullptr;
        platform::UpDown *updRider = nullptr;
        platform::GridView *MSFlexGrid1 = nullptr;
        QLineEdit *bibBox = nullptr; // txtRider(1)
        std::array<QLineEdit *, 2> txtPG{};
    };

    // Builds the panel's controls inside picCardErrMsg and binds the card steps' panel and
    // section step to this object.
    CardErrPanel(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids, Controls controls,
                 MainCommands &commands, CardIntake &intake, QObject *parent = nullptr);

    // Places where the rest of the main window joins the card path. An unset function is
    // skipped, except riderScorePut: without a record writer no lap is registered from a card
    // (the confirmation is not offered and the card ends as cancelled).
    struct Hooks
    {
        // Writes the rider of a class-list row of the current slot into the event file; false
        // when the record could not be read or written.
        std::function<bool(int lap, int classRow, int orderOnly)> riderScorePut;
        // After a refused write: the lists, counters and score card as the file holds them.
        std::function<void()> takeRankingsFromFile;
        // Presses lap button lap (1..4) of the lap toolbar.
        std::function<void(int lap)> pressLapButton;
        // The score card's entry commands off while the panel is up, and on again after it.
        std::function<void()> disableScoreEntry;
        std::function<void()> enableScoreEntry;
        // The lap counters of a class slot.
        std::function<void(int slot)> showLapCounters;
    } hooks;

    // --- the panel
    void CardErrMsgShow(const QString &errMsg);
    // Shows the visible panel again with its message, laid out for the current screen scale.
    void relayout();
    // The two buttons side by side again with OK enabled (the reading settings were saved, so a
    // bib the settings refused may be read now).
    void offerOkAgain();
    void cmdErrMsg_Click(int index);
    void GentenErrCellMark(int sectionIndex, int lap);
    void LapRowClear(int lap);
    void lblErrMsg_Click();
    // One flash tick: the area behind the message changes colour.
    void flash();
    // Keeps the panel within reach after it was dragged by its title.
    void clampPosition();

    // --- the section step and the end of a card
    // A card whose record is refused is not registered: the lists show what the file holds,
    // and the card's files go to the error folder, named in the message, to be scanned again.
    void CardGentenRead();
    void finishCard();
    // Moves the files of the card in hand into the error folder of the dispatcher.
    void ErrorImageMove();

    // Controls inside picCardErrMsg (lblErrMsg is the window's).
    QLabel *lblCardMsg = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *titleLine = nullptr;
    QFrame *titleBand = nullptr; // the green drawn behind and above the title
    QLabel *Image1 = nullptr;
    std::array<QPushButton *, 2> cmdErrMsg{}; // 0 Cancel, 1 OK

    LapScore &score() { return score_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreAfterPanel();
    // The main window to the front, with the keys.
    void bringWindowForward();
    void fillPenaltyFields();
    // False when a record of the card could not be written (the rest is left undone).
    bool registerLap(int lap, bool retired, char retireMark);
    void cardNotRegistered(const QString &error);
    // Parks exactly the card's image, result and log in the dispatcher's error folder, under a
    // free name when its name is taken there (common/CardParking.h), failures told in a box;
    // nullopt when no image of the card is there.
    std::optional<common::ParkedCard> parkCardImage();
    static std::string dovPath();
    int scaled(double twips) const;

    void showCardRecord();

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    Controls c_;
    MainCommands &commands_;
    CardIntake &intake_;
    LapScore score_;
    bool flashOn_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace scoring
