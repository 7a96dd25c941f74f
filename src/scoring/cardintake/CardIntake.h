#pragma once
// The card intake of the main window: card texts from the card message (through the window
// hook into the hidden receive box txtRecept) and records from the serial card reader, the
// 1 ms timer that runs the card steps after the sender has been released, the error panel's
// flash ticks, and the hidden test record with its toggle.
#include "CardReaderLink.h"
#include "CardSteps.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include "platform/messaging.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSerialPort;
class QTimer;
class QWidget;

namespace scoring {

class CardErrPanel;

// What the intake needs of the main window.
struct CardIntakeControls
{
    QWidget *window = nullptr;      // the main window (minimised windows are restored)
    QWidget *surface = nullptr;     // its own surface: the test toggle listens there
    QLineEdit *txtRecept = nullptr; // hidden receive box, a direct child of the window
    QTimer *TimerSendMsg = nullptr;
    QSerialPort *MSComm1 = nullptr; // may be null: no reader
};

struct CardIntakeHooks
{
    // The "KeyLock" button of the scoring toolbar is enabled (a rider is shown and no lap is
    // being typed in by hand).
    std::function<bool()> keyLockEnabled;
    // The card-error panel is visible.
    std::function<bool()> errorPanelVisible;
    // Unloads the progress list when it is open.
    std::function<void()> unloadProgressList;
    // The reading-accuracy window: refresh it while open, or show it modally.
    std::function<void()> CardSeidDat;
    std::function<void()> showCardSeid;
    // Toggles the error panel's background for a flash tick.
    std::function<void()> flashErrorPanel;
    std::function<void()> CloseCommPort;
    std::function<void()> ReopenCommPort;
    // True while records from the reader are to wait (held in order, not lost) although no card
    // is in hand: the box telling of a lost reader is up.
    std::function<bool()> holdRecords;
};

class CardIntake : public QObject
{
    Q_OBJECT
public:
    CardIntake(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
               CardIntakeControls controls, QObject *parent = nullptr);
    ~CardIntake() override;

    CardIntakeHooks hooks;
    CardSteps &steps() { return steps_; }
    CardReaderLink *reader() const { return reader_; }
    // The card-error panel and section step of the main window (null without one).
    CardErrPanel *errPanel() const { return errPanel_; }
    void setErrPanel(CardErrPanel *panel) { errPanel_ = panel; }

    // The card message receiver (behind the window hook). Answers whether the card was taken:
    // platform::messaging::kCopyDataNotTaken while the window cannot deal with a card now;
    // kCopyDataNoMeeting for a card that waited for this program to be started again while no
    // meeting is open.
    std::int64_t CopyDataReceive(const platform::messaging::Message &lParam);
    // Whether a card message would be taken now.
    bool readyForCard() const;
    void txtRecept_Change();
    void TimerSendMsg_Timer();
    void MSComm1_OnComm(const std::string &record);

    // The built-in test record into TRDat and txtTest.
    void MakeTestCardData();
    void cmdTest_Click();
    // Shows or hides the test button and box (right button with Shift+Ctrl on the window).
    void toggleTestPanel();
    QPushButton *cmdTest() const { return cmdTest_; }
    QPlainTextEdit *txtTest() const { return txtTest_; }

    // Runs the card steps on TRDat. Until the card-error panel and the section step take over,
    // a failing step shows its text in a message box and the card ends there.
    void runCardSteps();
    // A card is finished (registered or cancelled): a record held meanwhile is taken next.
    void cardFinished();
    // Records from the reader held meanwhile are taken, in order, once the event loop is free.
    void takeHeldRecords() { releaseHeldLater(); }
    // The mark of the card taken from the dispatcher and not settled yet ("" when none).
    const std::string &heldCardMark() const { return heldMark_; }
    // The card in hand could not be parked: its mark stays, held by this program, whose close
    // parks the card (the end of the card does not remove it).
    void keepCardForClose() { heldMark_.clear(); }
    // True while a card is being handled.
    bool cardInHand() const;

    // The fixed test record (138 digits).
    static std::string testRecord();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hands a serial record held meanwhile to the card steps once the event loop is free again.
    void releaseHeldLater();
    // A card taken from the dispatcher for the card steps is handed over with its mark, which
    // this program keeps until the card is settled.
    void holdTakenCard(const platform::messaging::Message &message, const std::string &text);
    // Whether the card text comes from a dispatcher whose card waited for this program to be
    // started again (its mark says so).
    bool waitedForRestart(const platform::messaging::Message &message,
                          const std::string &text) const;
    // The card in hand is settled: its mark goes. A program ended by a signal keeps it for its
    // close, which parks the card.
    void settleTakenCard();

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    CardIntakeControls c_;
    CardSteps steps_;
    CardReaderLink *reader_ = nullptr;
    CardErrPanel *errPanel_ = nullptr;
    QPushButton *cmdTest_ = nullptr;
    QPlainTextEdit *txtTest_ = nullptr;
    bool standInShown_ = false; // a step's text went to the stand-in message box
    std::string heldMark_;
    // The reading-accuracy window is about to open for a record from the reader.
    bool cardSeidComing_ = false;
};

} // namespace scoring
