#pragma once
// fomImg3: the dispatcher's window. Its load step does the whole run for one scanned card image:
// size check, the move into the card folder, the analyser, the card message to the scoring
// window and the error folder; one second later the end timer closes it. A card the scoring
// window does not take at once is sent again until it is taken, the window saying meanwhile which
// card waits. When the scoring window is gone, the card waits a while for a scoring program
// started again; when none comes, the card is parked in the error folder, and so are the cards
// queued behind it.
#include "common/CardMarker.h"
#include "common/mdlTryal.h"
#include "platform/messaging.h"

#include <QMargins>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QLabel;
class QTimer;

namespace platform {
class ProcessLock;
}

namespace scandock {

struct ScandockOptions
{
    std::string ownFolder; // Kartolink.ini and the card folders (the program folder)
    std::string binFolder; // where Punkta and Pk98Project are found (the executable's folder)
    int otherCopyWaitMs = 0;
    int scoringStartWaitMs = 0;
    // How long a card that waited for a scoring program started again waits for its meeting to
    // be opened there.
    int meetingWaitMs = 0;
    // The copies' lock with this copy's place in their queue, taken when the program started
    // (null: the place is taken when the load step waits for its turn).
    std::shared_ptr<platform::ProcessLock> queuePlace;
    // The scoring window that ran when the program started, 0 when none (unset: read by the
    // load step).
    std::optional<platform::messaging::Handle> windowAtStart;
    // The usual values: program folder, executable folder and the default waits.
    static ScandockOptions standard();
};

// The scoring window the install folder's settings name, 0 when none or when it does not exist.
platform::messaging::Handle ScoringWindowNow(const std::string &ownFolder);
// The copies' lock, its place in the queue taken now. The program, having taken it first thing,
// says so to the copies started after it (announceInQueue): until a copy started before them has
// taken its place, they do not take the lock (earlierCopyComing); a copy whose wait for its turn
// runs out meanwhile ends without its card and says so.
std::shared_ptr<platform::ProcessLock> takeQueuePlace();
void announceInQueue();
bool earlierCopyComing();
// The environment variables by which a test holds a copy back (milliseconds): before it takes its
// place in the queue, and after that, before its load step; and shortens the wait for a meeting.
inline constexpr const char *kPlaceDelayVariable = "TRIAL_SCANDOCK_PLACE_DELAY_MS";
inline constexpr const char *kLoadDelayVariable = "TRIAL_SCANDOCK_LOAD_DELAY_MS";
inline constexpr const char *kMeetingWaitVariable = "TRIAL_SCANDOCK_MEETING_WAIT_MS";

// How the analyser's run went: it ended; the time limit ran out first; it could not be started;
// or this copy is being ended meanwhile (a signal), which ends the analyser too.
enum class AnalyserRun { Finished, TimedOut, NotStarted, Ending };
// How a card text went: taken by the scoring window; not taken before the window was gone, or
// before the wait for a meeting in a scoring program started again ran out; or not taken because
// this copy is being ended.
enum class Delivery { Taken, WindowGone, NoMeeting, Ending };

class fomImg3 : public QWidget
{
    Q_OBJECT
public:
    using Handle = platform::messaging::Handle;

    fomImg3(QString commandLine, ScandockOptions options, QWidget *parent = nullptr);
    ~fomImg3() override;

    // The load step. False when it closed the window itself (nothing more happens); true when
    // the end timer runs.
    bool Form_Load();

    // Install folder (with a trailing separator; "" when not set) and the scoring window.
    std::pair<std::string, Handle> ReadScoringWindow(const std::string &ownFolder);
    // The card text for one image ("" when nothing is to be sent) and the image's file name.
    std::string ProcessCardImage(const std::string &ownFolder, const std::string &imagePath,
                                 std::string *imageName);
    // Starts the analyser with its arguments and waits for it, at most the time limit, while
    // the window keeps handling its events. When the limit runs out, or this copy is being ended
    // meanwhile, the analyser is ended. When it cannot be started, *notStarted says so, naming
    // the analyser and the reason (no box: the card's text carries it).
    AnalyserRun RunAnalyserAndWait(const std::string &binFolder, const QStringList &arguments,
                                   QString *notStarted = nullptr);
    // Operation 2: moves source (a file) to destination (a file, or a folder when it ends in a
    // separator): the scanned image into the card folder. A failure is shown in a box naming the
    // file, the folder and the reason.
    bool FileOperation(int operation, const std::string &source, const std::string &destination);
    // The box of a move that failed: the file, the folder and the reason.
    void tellMoveFailed(const std::string &source, const std::string &target,
                        const QString &reason);
    // Sends a CP932 text to the target window once: the window's answer, nullopt when it did not
    // answer (no window, refused, timed out).
    std::optional<std::int64_t> SendCopyData(const std::string &cp932Text);
    // Sends a card text to the scoring window until the window takes it, the target read again
    // from the published receive box before every new try; the window shows meanwhile that the
    // card named shownName waits.
    Delivery DeliverCard(const std::string &cp932Text, const QString &shownName);

    // The line saying which card waits for the scoring window (what it waits for, then the
    // image's name); hidden when none waits. The line is a window of its own, class "lblWait",
    // whose caption is its text, so that other programs can see what the dispatcher waits for.
    void showWaiting(const QString &imageName, const QString &waitingFor = QString());
    void clearWaiting();

    // Moves a box of this program, or this window, as it comes up, to where it covers nothing
    // the operator works with in the scoring window (its menus, toolbar and score card, its
    // boxes and their place in its middle): it waits there for his click. The scoring window is
    // the card's, else the one the settings name, else any that runs. Left where it is when no
    // scoring window runs.
    void placeBox(QWidget *box) const;
    // Places a box so, and keeps it clear of every box and dialog the scoring program shows
    // while it waits, also those shown after it.
    void keepBoxClear(QWidget *box) const;

    QTimer *timerEND = nullptr;
    QLabel *lblWait = nullptr;

    Handle targetHandle() const { return targetHandle_; }
    bool topMostFlag() const { return topMost_; }
    const QString &keptError() const { return keptError_; }
    // The first write of the settings file that failed in this run (empty file when none).
    const common::mdlTryal::SettingsWriteFailure &settingsFailure() const
    {
        return settingsFailure_;
    }
    int analyserSeconds() const { return analyserSeconds_; }
    // The program's exit status: kSettingsExitStatus when the settings named no scoring program,
    // else 0.
    int exitStatus() const { return exitStatus_; }

protected:
    // Closing ends this copy's work: the next copy may start, if it has not already. The window
    // does not close while a card is at work (it would be lost).
    void closeEvent(QCloseEvent *event) override;

private:
    // What a step of the load step leaves: go on, or the load step is over (the window closed
    // itself, or the end timer runs).
    enum class LoadStep { Next, Closed, EndTimer };

    // The process of the scoring window the boxes stand beside (see placeBox); 0 when none runs.
    pid_t scoringProcess() const;

    // The steps of the load step, in their order.
    bool forwardToCalibration(Handle calibration, const QString &imagePath);
    LoadStep dispatchCard(const std::string &image);
    bool imageSizeAccepted(const std::string &image);
    LoadStep startScoringProgram(const QString &imagePath);
    LoadStep waitForScoringWindowAgain(const std::string &image);
    void prepareTarget();
    LoadStep sendCard(const std::string &image);

    void timerEND_Timer();
    // Places the window again once the window manager has framed it (placed before it had a
    // frame, its size was a guess).
    void placeAgainWhenFramed();
    // Waits for this copy's turn, the window drawn and saying that the card waits in line:
    // Taken, or not before the wait ran out (TimedOut), or this copy is being ended (Ending).
    enum class Turn { Taken, TimedOut, Ending };
    Turn waitForOtherCopy(const QString &imagePath);
    void releaseLock();
    Handle waitForScoringWindow(const std::string &ownFolder, const std::string &publishedBefore,
                                std::string *installFolder);
    // Waits for a scoring program started again, while the line says that the card named
    // shownName waits for it: its window, 0 when none came in time (or a card before this one
    // waited for it in vain already), nullopt when this copy is being ended meanwhile.
    std::optional<Handle> waitForNewScoringWindow(const QString &shownName);
    // The image of a card that no scoring window can take any more, moved from where the scanner
    // put it into the error folder and named at the end.
    void parkUnsentImage(const std::string &image);
    // Makes the card folder's error folder (and the card folder) when missing; false, after
    // telling so, when it cannot.
    bool makeErrorFolder(const std::string &cardFolder);
    // A failed card's files, once the scoring window has shown its message, parked in the error
    // folder; named at the end when they had to take a free name there.
    void moveToErrorFolder(const std::string &cardFolder, const std::string &imageName);
    // The scoring window's topmost setting follows the lock: on while this copy holds it.
    void setTargetTopMost(bool on);
    // Parks and reports the cards that a copy ended in their middle left marked. False when
    // this copy is being ended meanwhile.
    bool recoverInterruptedCards();
    // The card's files moved into the error folder under a free name; the name as the operator
    // is told of it ("" when the image could not be moved, which is shown in a box). A card of
    // this copy whose image could not be moved keeps its mark, so that it is parked at the next
    // chance rather than emptied away with the card folder.
    QString parkFiles(const std::string &imagePath);
    // Once the card goes to another scoring window than the one that ran when it was scanned,
    // its mark says that it waited for a scoring program started again.
    void markWaitedForRestart();
    // Claims the mark of the card (see common/CardMarker.h); false when a mark of that name is
    // there already, another card's, which is left as it is.
    bool markCard(const std::string &cardImage, const std::string &sourcePath);
    // The card's mark written again with what it says now, while it is still this copy's.
    void updateMark();
    // The card is done with: its mark goes (before the lock is given up).
    void finishCard();
    void endLoad(const QString &error);
    // Writes a key of the settings file; the first failure is kept for the one notice of the run.
    void putSetting(const std::string &file, const char *section, const char *key,
                    const std::string &value);
    // One size limit; an unset one (reading 0) is written back as its default.
    int readSizeLimit(const char *key, int defaultKb, const std::string &file);
    // Tells the settings the file could not keep, once; then the window closes.
    void tellSettingsFailure();
    // A silent end of the load step (the image is left alone), but for the settings notice; with
    // cards parked meanwhile the end timer runs to name them.
    LoadStep endQuietly();

    QString commandLine_;
    ScandockOptions options_;
    // The scoring window that was running when this copy started (before its turn came), 0 when
    // none.
    Handle windowAtStart_ = 0;
    // The install folder and its settings file, as last read.
    std::string installFolder_;
    std::string settings_;
    std::shared_ptr<platform::ProcessLock> lock_;
    platform::messaging::WindowRegistration *registration_ = nullptr;
    platform::messaging::WindowRegistration *waitRegistration_ = nullptr;
    Handle targetHandle_ = 0;
    bool topMost_ = false;
    QString keptError_;
    common::mdlTryal::SettingsWriteFailure settingsFailure_;
    bool settingsTold_ = false;
    int analyserSeconds_ = 30;
    int exitStatus_ = 0;
    // The mark of the card at work ("" when none) and what it says.
    std::string markerPath_;
    common::CardMarker marker_;
    // Images of cards parked because the scoring window was gone.
    QStringList parked_;
    // What the card shown waits for ("" when none waits).
    QString waitingFor_;
    // The frame around the window when it was last placed.
    QMargins placedFrame_;
};

} // namespace scandock
