#pragma once
// fomImg3: the dispatcher's window. Its load step does the whole run for one scanned card image:
// size check, the move into the card folder, the analyser, the card message to the scoring
// window and the error folder; one second later the end timer closes it.
#include "CardMarker.h"
#include "common/mdlTryal.h"
#include "platform/messaging.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>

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
    // The usual values: program folder, executable folder and the default waits.
    static ScandockOptions standard();
};

enum class AnalyserRun { Finished, TimedOut, NotStarted };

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
    // the window keeps handling its events.
    AnalyserRun RunAnalyserAndWait(const std::string &binFolder, const QStringList &arguments);
    // Operation 2: moves source (a file) to destination. Failures are shown in a box.
    bool FileOperation(int operation, const std::string &source, const std::string &destination);
    // Sends a CP932 text to the target window; false when it did not arrive.
    bool SendCopyData(const std::string &cp932Text);

    QTimer *timerEND = nullptr;

    Handle targetHandle() const { return targetHandle_; }
    bool topMostFlag() const { return topMost_; }
    const QString &keptError() const { return keptError_; }
    // The first write of the settings file that failed in this run (empty file when none).
    const common::mdlTryal::SettingsWriteFailure &settingsFailure() const
    {
        return settingsFailure_;
    }
    int analyserSeconds() const { return analyserSeconds_; }

protected:
    // Closing ends this copy's work: the next copy may start, if it has not already.
    void closeEvent(QCloseEvent *event) override;

private:
    void timerEND_Timer();
    bool waitForOtherCopy();
    void releaseLock();
    Handle waitForScoringWindow(const std::string &ownFolder, std::string *installFolder);
    void moveToErrorFolder(const std::string &cardFolder, const std::string &imageName);
    // Reports and parks the cards that a copy killed in their middle left marked.
    void recoverInterruptedCards();
    void markCard(const std::string &cardImage, const std::string &sourcePath);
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
    void endQuietly();

    QString commandLine_;
    ScandockOptions options_;
    std::unique_ptr<platform::ProcessLock> lock_;
    platform::messaging::WindowRegistration *registration_ = nullptr;
    Handle targetHandle_ = 0;
    bool topMost_ = false;
    QString keptError_;
    common::mdlTryal::SettingsWriteFailure settingsFailure_;
    bool settingsTold_ = false;
    int analyserSeconds_ = 30;
    // The mark of the card at work ("" when none) and what it says.
    std::string markerPath_;
    CardMarker marker_;
};

} // namespace scandock
