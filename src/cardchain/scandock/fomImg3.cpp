#include "fomImg3.h"

#include "CardResult.h"
#include "ScandockRules.h"

#include "common/CardParking.h"
#include "common/widgets/SettingsNotice.h"
#include "common/widgets/mdlResibu.h"
#include "platform/ClearPlace.h"
#include "platform/FocusKeptAway.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/ProcessLock.h"
#include "platform/ProgramStart.h"
#include "platform/QtFileError.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>

#include <sys/prctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace scandock {

using common::CardMarker;
using platform::messaging::Handle;
namespace paths = platform::paths;
namespace processes = platform::processes;

namespace {

// Client area of the window in twips.
constexpr int kClientWidthTwips = 3375;
constexpr int kClientHeightTwips = 720;
// Pause between two looks for the window of a scoring program that was just started.
constexpr int kScoringPollMs = 250;
// Pause before a card the scoring window did not take is sent again.
constexpr int kResendMs = 500;
// Pause between two looks whether this copy's turn has come.
constexpr int kTurnPollMs = 20;
// Pause between two looks at the frame the window manager gave the window.
constexpr int kFrameLookMs = 250;

// An error that ends the load step; its text is shown when the end timer fires.
struct LoadError
{
    QString description;
};

std::string settingsFile(const std::string &installFolder)
{
    if (installFolder.empty())
        return {};
    return paths::findNoCase(installFolder, kSettingsIni);
}

std::string readKey(const char *section, const char *key, const std::string &file)
{
    return common::mdlResibu::GetIniString(section, key, file);
}

std::string bridgeIniOf(const std::string &ownFolder)
{
    return paths::findNoCase(ownFolder, kBridgeIni);
}

// The install folder that Kartolink.ini in the own folder names (with a trailing separator).
std::string installFolderOf(const std::string &ownFolder)
{
    return InstallFolder(readKey("bike", "install_folder", bridgeIniOf(ownFolder)));
}

QString shownPath(const std::string &path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

// Why a settings file cannot be read ("" when it can): a file that is not there reads as empty,
// which would pass for settings that name nothing.
QString unreadableReason(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString() : platform::fileErrorReason(file);
}

// What is wrong with the settings that lead to the scoring program: Kartolink.ini in the own
// folder, the install folder it names and Pk98setUp.ini there ("" when nothing is). A run with
// such settings can find no scoring program, and could not tell a card scanned while none runs
// from a card no scoring program will ever get.
QString settingsProblem(const std::string &ownFolder)
{
    const std::string bridgeIni = bridgeIniOf(ownFolder);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(bridgeIni, ec)))
        return text::kBridgeIniMissing.arg(shownPath(bridgeIni));
    if (const QString why = unreadableReason(bridgeIni); !why.isEmpty())
        return text::kSettingsUnreadable.arg(shownPath(bridgeIni), why);
    const std::string value = readKey("bike", "install_folder", bridgeIni);
    if (value.empty())
        return text::kInstallFolderUnset.arg(shownPath(bridgeIni));
    const std::string folder = InstallFolder(value);
    if (!paths::folderExists(folder))
        return text::kInstallFolderMissing.arg(shownPath(bridgeIni),
                                               shownPath(paths::withSeparator(value)));
    const std::string settings = settingsFile(folder);
    if (!fs::exists(fs::symlink_status(settings, ec)))
        return text::kScoringSettingsMissing.arg(shownPath(settings), shownPath(bridgeIni));
    if (const QString why = unreadableReason(settings); !why.isEmpty())
        return text::kSettingsUnreadable.arg(shownPath(settings), why);
    return {};
}

// The scoring window: the parent of the receive box published in the settings file, 0 when that
// window is gone (a non-empty key alone names no window).
Handle publishedScoringWindow(const std::string &settings)
{
    const long long number =
        platform::profile::leadingNumber(readKey("Pk98Hwnd", "ReceptHD", settings));
    const Handle recept = number > 0 && number <= INT32_MAX ? Handle(number) : 0;
    const Handle parent = platform::messaging::GetParent(recept);
    return platform::messaging::IsWindow(parent) ? parent : 0;
}

bool readSwitch(const char *key, const std::string &file)
{
    const auto value = SwitchValue(readKey("Pk98Hwnd", key, file));
    if (!value)
        throw LoadError{text::kTypeMismatch};
    return *value;
}

// The note a copy leaves when its card waited in vain for a scoring program to be started again:
// the settings file and the receive box published there then. The copies queued behind it find
// the same and park their cards at once; a scoring program started since publishes a new box.
std::string noWindowNotePath()
{
    return paths::join(paths::runtimeFolder(), "Scandock.nowindow");
}

std::string noWindowNote(const std::string &settings)
{
    return settings + "\n" + readKey("Pk98Hwnd", "ReceptHD", settings) + "\n";
}

// Whether the note at notePath was left for the settings file and receive box published now.
bool noted(const std::string &notePath, const std::string &settings)
{
    std::string note;
    return !settings.empty() && platform::safesave::readFile(notePath, note) &&
           note == noWindowNote(settings);
}

// Without its note a later copy waits once more before it parks its card: nothing is lost.
void leaveNote(const std::string &notePath, const std::string &settings)
{
    if (!settings.empty())
        platform::safesave::saveFile(notePath, noWindowNote(settings));
}

// The note a copy leaves when its card waited in vain for a meeting in a scoring program started
// again: the cards queued behind it, sent to the same window, are parked at once.
std::string noMeetingNotePath()
{
    return paths::join(paths::runtimeFolder(), "Scandock.nomeeting");
}

void forgetNoWindow()
{
    std::error_code ec;
    fs::remove(noWindowNotePath(), ec);
    fs::remove(noMeetingNotePath(), ec);
}

// Why a program that passed the system's look could still not be started: the system's reason
// where Qt's text ends in a system error's text ("execve: <text>"), else Qt's text.
QString startFailureReason(const QProcess &process)
{
    const QString qtText = process.errorString();
    const qsizetype colon = qtText.lastIndexOf(QLatin1String(": "));
    if (const int e = platform::systemErrorOfText(colon < 0 ? qtText : qtText.mid(colon + 2)))
        return platform::systemErrorReason(e);
    return qtText;
}

// Waits for ms milliseconds while the window keeps handling its events. False when the program
// is being ended meanwhile (its event loops are told to end).
bool pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    return loop.exec() == 0;
}

} // namespace

ScandockOptions ScandockOptions::standard()
{
    ScandockOptions o;
    o.ownFolder = paths::programFolder();
    o.binFolder = paths::executableFolder();
    o.otherCopyWaitMs = kDefaultOtherCopyWaitMs;
    o.scoringStartWaitMs = kDefaultScoringStartWaitMs;
    const int meetingWait = qEnvironmentVariableIntValue(kMeetingWaitVariable);
    o.meetingWaitMs = meetingWait > 0 ? meetingWait : kDefaultMeetingWaitMs;
    return o;
}

fomImg3::fomImg3(QString commandLine, ScandockOptions options, QWidget *parent)
    : QWidget(parent), commandLine_(std::move(commandLine)), options_(std::move(options))
{
    setWindowTitle(text::kCaption);
    // Shown while the operator works elsewhere: the window never takes his keys, not even when
    // the window manager looks for a window to give them to as another closes.
    platform::keepFocusAway(this);
    setFixedSize(platform::twipsToPixels(kClientWidthTwips),
                 platform::twipsToPixels(kClientHeightTwips));
    while (options_.ownFolder.size() > 1 && options_.ownFolder.back() == '/')
        options_.ownFolder.pop_back();
    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    const int margin = platform::twipsToPixels(60);
    lblWait->setGeometry(margin, 0, width() - 2 * margin, height());
    lblWait->setVisible(false);
    // The window manager tells the frame it gives the window some time after the window shows.
    auto *framed = new QTimer(this);
    framed->setInterval(kFrameLookMs);
    connect(framed, &QTimer::timeout, this, &fomImg3::placeAgainWhenFramed);
    framed->start();
    timerEND = new QTimer(this);
    timerEND->setSingleShot(true);
    connect(timerEND, &QTimer::timeout, this, &fomImg3::timerEND_Timer);
    registration_ = platform::messaging::WindowRegistration::attach(this, "fomImg3");
    waitRegistration_ =
        new platform::messaging::WindowRegistration("lblWait", "", registration_->handle(), this);
}

fomImg3::~fomImg3() = default;

void fomImg3::closeEvent(QCloseEvent *event)
{
    // A card still at work keeps the window and the lock: the end of its load step gives them up.
    if (!markerPath_.empty()) {
        event->ignore();
        return;
    }
    releaseLock();
    QWidget::closeEvent(event);
}

void fomImg3::placeAgainWhenFramed()
{
    // Framed by the window manager (or framed anew): placed again, now that its frame is known.
    const QMargins margins = platform::frameExtents(this);
    if (isVisible() && margins != placedFrame_) {
        placedFrame_ = margins;
        placeBox(this);
    }
}

void fomImg3::showWaiting(const QString &imageName, const QString &waitingFor)
{
    const QString what = waitingFor.isEmpty() ? text::kWaiting : waitingFor;
    // The window stands clear of the scoring window while its card waits; one that came up
    // meanwhile (started again) is looked for when the card starts waiting for something else.
    if (what != waitingFor_ && isVisible())
        placeBox(this);
    waitingFor_ = what;
    const QFontMetrics fm(lblWait->font());
    lblWait->setText(what + QLatin1Char('\n') +
                     fm.elidedText(imageName, Qt::ElideMiddle, lblWait->width()));
    lblWait->setToolTip(imageName);
    lblWait->setVisible(true);
    waitRegistration_->setCaption((what + imageName).toStdString());
}

void fomImg3::clearWaiting()
{
    waitingFor_.clear();
    lblWait->setVisible(false);
    lblWait->clear();
    lblWait->setToolTip(QString());
    waitRegistration_->setCaption(std::string());
}

pid_t fomImg3::scoringProcess() const
{
    // The scoring window this card goes to; else the one the settings name; else, with settings
    // that lead nowhere, any scoring window running: the box waits over it all the same.
    Handle scoring = platform::messaging::IsWindow(targetHandle_)
                         ? targetHandle_
                         : ScoringWindowNow(options_.ownFolder);
    if (scoring == 0)
        scoring = platform::messaging::FindWindow(kScoringWindowClass, "");
    const auto window = platform::messaging::windowInfo(scoring);
    return window && window->pid > 0 ? pid_t(window->pid) : 0;
}

void fomImg3::placeBox(QWidget *box) const
{
    if (const pid_t scoring = scoringProcess())
        platform::placeClearOf(box, scoring);
}

void fomImg3::keepBoxClear(QWidget *box) const
{
    if (const pid_t scoring = scoringProcess())
        platform::keepClearOf(box, scoring);
}

void fomImg3::setTargetTopMost(bool on)
{
    if (topMost_ && targetHandle_ != 0)
        platform::messaging::SetWindowTopMost(targetHandle_, on);
}

Handle ScoringWindowNow(const std::string &ownFolder)
{
    const std::string settings = settingsFile(installFolderOf(ownFolder));
    return !settings.empty() && paths::fileExists(settings) ? publishedScoringWindow(settings) : 0;
}

std::shared_ptr<platform::ProcessLock> takeQueuePlace()
{
    auto lock =
        std::make_shared<platform::ProcessLock>(paths::join(paths::runtimeFolder(), kLockName));
    lock->takePlace();
    return lock;
}

namespace {
// What a copy is called until it has taken its place in the queue, and after.
constexpr const char *kComingName = "Scandock";
constexpr const char *kInQueueName = "Scandock-queued";
} // namespace

void announceInQueue()
{
    processes::setThisProcessName(kInQueueName);
}

bool earlierCopyComing()
{
    // A copy started before this one (by the clock ticks of the process starts) that has not
    // taken its place yet comes first, for as long as this copy waits for its turn
    // (otherCopyWaitMs): when that wait runs out first, this copy ends without its card and says
    // so. One that ends before holds nobody up.
    const processes::ProcessId self = processes::thisProcess();
    for (const processes::ProcessId &copy : processes::processesNamed(kComingName))
        if (copy.started < self.started)
            return true;
    return false;
}

fomImg3::Turn fomImg3::waitForOtherCopy(const QString &imagePath)
{
    // The copy before this one gives the lock up when its card is sent and its files are moved
    // (or when it ends, however it ends); the copies waiting take their turns in the order of
    // their places.
    lock_ = options_.queuePlace ? std::move(options_.queuePlace) : takeQueuePlace();
    QElapsedTimer waited;
    waited.start();
    while (earlierCopyComing() || !lock_->tryTurn()) {
        if (waited.elapsed() >= options_.otherCopyWaitMs) {
            clearWaiting();
            releaseLock();
            return Turn::TimedOut;
        }
        if (!lblWait->isVisible())
            showWaiting(QString::fromStdString(paths::fileNamePart(imagePath.toStdString())),
                        text::kQueueWaiting);
        // The window keeps being drawn while it waits.
        if (!pause(kTurnPollMs)) {
            releaseLock();
            return Turn::Ending;
        }
    }
    clearWaiting();
    return Turn::Taken;
}

void fomImg3::releaseLock()
{
    lock_.reset();
}

bool fomImg3::Form_Load()
{
    const QString imagePath = ImagePathFromArguments({commandLine_});
    if (imagePath.isEmpty()) {
        close();
        return false;
    }
    // Read before the wait (at the program's start when it was read there): a card scanned
    // while the scoring program runs is never left behind in silence, however long its turn
    // takes.
    windowAtStart_ = options_.windowAtStart.value_or(ScoringWindowNow(options_.ownFolder));
    // A card scanned while another copy works waits for it instead of being lost.
    switch (waitForOtherCopy(imagePath)) {
    case Turn::Taken:
        break;
    case Turn::TimedOut:
        endLoad(text::kOtherCopyBusy + imagePath);
        return true;
    case Turn::Ending:
        close(); // the image stays where the scanner put it
        return false;
    }
    // While the image-size calibration is open, it gets the path and nothing else happens.
    if (const Handle calibration =
            platform::messaging::FindWindow(kCalibrationClass, kCalibrationCaption))
        return forwardToCalibration(calibration, imagePath);

    QString error;
    try {
        const LoadStep step = dispatchCard(imagePath.toStdString());
        if (step != LoadStep::Next)
            return step == LoadStep::EndTimer;
    } catch (const LoadError &e) {
        error = e.description;
    }
    endLoad(error);
    return true;
}

bool fomImg3::forwardToCalibration(Handle calibration, const QString &imagePath)
{
    targetHandle_ = calibration;
    const std::string path = platform::sjis::encode(imagePath.toStdString());
    if (path.size() > kMaxCardTextBytes) {
        endLoad(text::kPathTooLong + imagePath);
        return true;
    }
    // The calibration window takes every path and shows it at once.
    SendCopyData(path);
    close();
    return false;
}

fomImg3::LoadStep fomImg3::dispatchCard(const std::string &image)
{
    // Settings that name no scoring program are told with every card, which stays where the
    // scanner put it; nothing is written.
    if (const QString problem = settingsProblem(options_.ownFolder); !problem.isEmpty()) {
        exitStatus_ = kSettingsExitStatus;
        throw LoadError{problem + QString::fromStdString(image)};
    }
    auto [installFolder, target] = ReadScoringWindow(options_.ownFolder);
    installFolder_ = installFolder;
    settings_ = settingsFile(installFolder_);
    targetHandle_ = target;
    if (targetHandle_ != 0 && !recoverInterruptedCards())
        return LoadStep::Closed;
    if (!imageSizeAccepted(image))
        return endQuietly();
    const bool autoBoot = readSwitch("AutoBoot", settings_);
    if (targetHandle_ == 0) {
        // A card scanned while a scoring window ran waits for it as a card at the window does;
        // a card scanned while none ran ends here, unless the scoring program is to be started.
        const LoadStep step = windowAtStart_ != 0 ? waitForScoringWindowAgain(image)
                              : autoBoot ? startScoringProgram(QString::fromStdString(image))
                                         : endQuietly();
        if (step != LoadStep::Next)
            return step;
    }
    prepareTarget();
    return sendCard(image);
}

bool fomImg3::imageSizeAccepted(const std::string &image)
{
    const int minKb = readSizeLimit("FileSizeMin", kDefaultSizeMinKb, settings_);
    const int maxKb = readSizeLimit("FileSizeMax", kDefaultSizeMaxKb, settings_);
    const QString imagePath = QString::fromStdString(image);
    // Limits that take no image at all (stored so by hand or by an old calibration): every card
    // would be skipped without a word.
    if (minKb > maxKb)
        throw LoadError{text::kLimitsInverted.arg(minKb).arg(maxKb) + imagePath};
    std::error_code ec;
    if (!fs::is_regular_file(image, ec))
        throw LoadError{text::kImageNotFound + imagePath};
    const auto bytes = fs::file_size(image, ec);
    if (ec)
        throw LoadError{text::kImageNotFound + imagePath};
    const auto kb = static_cast<long long>(bytes / 1000);
    return kb >= minKb && kb <= maxKb;
}

fomImg3::LoadStep fomImg3::startScoringProgram(const QString &imagePath)
{
    // The scoring program of the install folder: the programs are installed together, so it is
    // the one beside this executable, with the install folder as its program folder.
    QProcess scoring;
    scoring.setProgram(QString::fromStdString(paths::join(options_.binFolder, kScoringProgram)));
    const QString eventFile =
        QString::fromStdString(readKey("Pk98Hwnd", "TargetFileNM", settings_));
    if (!eventFile.isEmpty())
        scoring.setArguments({eventFile});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::string home = installFolder_;
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    environment.insert(QStringLiteral("TRIAL_HOME"), QString::fromStdString(home));
    environment.insert(QString::fromLatin1(platform::kShowMinimizedVariable), QStringLiteral("1"));
    scoring.setProcessEnvironment(environment);
    // What the scoring program published when it ran last: the new one publishes anew.
    const std::string publishedBefore = readKey("Pk98Hwnd", "ReceptHD", settings_);
    if (!scoring.startDetached())
        throw LoadError{text::kScoringNotStarted + scoring.program()};
    targetHandle_ = waitForScoringWindow(options_.ownFolder, publishedBefore, &installFolder_);
    if (targetHandle_ == 0)
        throw LoadError{text::kNoScoringWindow + imagePath};
    settings_ = settingsFile(installFolder_);
    return recoverInterruptedCards() ? LoadStep::Next : LoadStep::Closed;
}

fomImg3::LoadStep fomImg3::waitForScoringWindowAgain(const std::string &image)
{
    const auto window = waitForNewScoringWindow(QString::fromStdString(paths::fileNamePart(image)));
    if (!window)
        return LoadStep::Closed; // being ended: the image stays where the scanner put it
    if (*window == 0) {
        parkUnsentImage(image);
        endLoad(QString());
        return LoadStep::EndTimer;
    }
    targetHandle_ = *window;
    settings_ = settingsFile(installFolder_);
    return recoverInterruptedCards() ? LoadStep::Next : LoadStep::Closed;
}

void fomImg3::prepareTarget()
{
    topMost_ = readSwitch("DosWinBak", settings_);
    setTargetTopMost(true);
    const int seconds = platform::profile::getInt(settings_, "Scanner", "AnalyserTimeLimit", 0);
    analyserSeconds_ = seconds > 0 ? seconds : kDefaultAnalyserSeconds;
}

fomImg3::LoadStep fomImg3::sendCard(const std::string &image)
{
    std::string imageName;
    const std::string cardText = ProcessCardImage(options_.ownFolder, image, &imageName);
    if (cardText.empty())
        return platform::endingSignal() != 0 ? LoadStep::Closed // the card keeps its mark
                                             : LoadStep::Next;
    const Delivery delivery = DeliverCard(cardText, QString::fromStdString(imageName));
    if (delivery == Delivery::Ending)
        return LoadStep::Closed; // the mark stays: the card is parked and named by the next
                                 // scoring program's close or start, or the next copy
    const std::string cardFolder = paths::join(options_.ownFolder, kCardFolder);
    if (delivery == Delivery::WindowGone || delivery == Delivery::NoMeeting) {
        // A card no scoring window can take any more is parked, its files kept together.
        const QString parked = parkFiles(paths::join(cardFolder, imageName));
        if (!parked.isEmpty())
            parked_ << (delivery == Delivery::NoMeeting ? text::kParkedNoMeeting : text::kParked) +
                           parked;
        // A failed card's message reached no window: it is told here, beside the parking.
        if (IsFailedCard(cardText))
            parked_ << QString::fromStdString(platform::sjis::decode(cardText.substr(2)));
        return LoadStep::Next;
    }
    // A failed card's files go to the error folder once the scoring window has shown its
    // message.
    if (IsFailedCard(cardText))
        moveToErrorFolder(cardFolder, imageName);
    return LoadStep::Next;
}

void fomImg3::putSetting(const std::string &file, const char *section, const char *key,
                         const std::string &value)
{
    std::string why;
    if (!platform::profile::putString(file, section, key, value, &why) &&
        settingsFailure_.file.isEmpty())
        settingsFailure_ = common::mdlTryal::settingsWriteFailure(QString::fromStdString(file),
                                                                  QString::fromStdString(why));
}

int fomImg3::readSizeLimit(const char *key, int defaultKb, const std::string &file)
{
    if (file.empty())
        return defaultKb;
    const int kb = SizeLimitKb(readKey("Scanner", key, file));
    if (kb != 0)
        return kb;
    putSetting(file, "Scanner", key, SizeLimitText(defaultKb));
    return defaultKb;
}

void fomImg3::tellSettingsFailure()
{
    if (settingsFailure_.file.isEmpty() || settingsTold_)
        return;
    settingsTold_ = true;
    common::tellSettingsNotKept(settingsFailure_, QString(), this);
}

fomImg3::LoadStep fomImg3::endQuietly()
{
    // Cards parked meanwhile are named by the end timer.
    if (!parked_.isEmpty()) {
        endLoad(QString());
        return LoadStep::EndTimer;
    }
    tellSettingsFailure();
    close();
    return LoadStep::Closed;
}

void fomImg3::endLoad(const QString &error)
{
    // The card is taken or parked: the next copy need not wait for the end timer.
    finishCard();
    setTargetTopMost(false);
    releaseLock();
    // Cards parked because the scoring window was gone are named first.
    QStringList shown = parked_;
    if (!error.isEmpty())
        shown << error;
    keptError_ = shown.join(QStringLiteral("\r\n"));
    timerEND->start(kEndTimerMs);
}

void fomImg3::timerEND_Timer()
{
    timerEND->stop();
    tellSettingsFailure();
    if (!keptError_.isEmpty())
        platform::msgBox(keptError_, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         text::kEndTitle, 1, this);
    close();
}

std::pair<std::string, Handle> fomImg3::ReadScoringWindow(const std::string &ownFolder)
{
    const std::string installFolder = installFolderOf(ownFolder);
    const std::string settings = settingsFile(installFolder);
    if (settings.empty() || !paths::fileExists(settings))
        return {installFolder, 0};
    if (readKey("DovPrg", "DovPath", settings) != ownFolder)
        putSetting(settings, "DovPrg", "DovPath", ownFolder);
    return {installFolder, publishedScoringWindow(settings)};
}

Handle fomImg3::waitForScoringWindow(const std::string &ownFolder,
                                     const std::string &publishedBefore, std::string *installFolder)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto [folder, target] = ReadScoringWindow(ownFolder);
        *installFolder = folder;
        // Only the handle the started program publishes names its window.
        const bool published =
            target != 0 && readKey("Pk98Hwnd", "ReceptHD", settingsFile(folder)) != publishedBefore;
        if (published)
            return target;
        if (waited.elapsed() >= options_.scoringStartWaitMs || !pause(kScoringPollMs))
            return 0;
    }
}

std::optional<Handle> fomImg3::waitForNewScoringWindow(const QString &shownName)
{
    // A card before this one waited for it already: no scoring program was started since.
    if (noted(noWindowNotePath(), settings_))
        return Handle(0);
    showWaiting(shownName, text::kStartWaiting);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto [folder, target] = ReadScoringWindow(options_.ownFolder);
        if (target != 0) {
            installFolder_ = folder;
            clearWaiting();
            return target;
        }
        if (waited.elapsed() >= options_.scoringStartWaitMs)
            break;
        if (!pause(kScoringPollMs))
            return std::nullopt;
    }
    clearWaiting();
    leaveNote(noWindowNotePath(), settings_);
    return Handle(0);
}

void fomImg3::parkUnsentImage(const std::string &image)
{
    if (!makeErrorFolder(paths::join(options_.ownFolder, kCardFolder)))
        return;
    if (const QString parked = parkFiles(image); !parked.isEmpty())
        parked_ << text::kParked + parked;
}

QString fomImg3::parkFiles(const std::string &imagePath)
{
    const common::ParkedCard card =
        common::parkCardFiles(paths::join(options_.ownFolder, kCardFolder), imagePath);
    for (const QString &failure : card.failures)
        platform::msgBox(failure, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         windowTitle(), 1, this);
    if (!card.imageParked()) {
        if (!markerPath_.empty() && common::markerPath(imagePath) == markerPath_)
            markerPath_.clear(); // left to the next program that parks cards
        return QString();
    }
    return common::parkedName(card);
}

void fomImg3::markWaitedForRestart()
{
    if (markerPath_.empty() || marker_.waited || windowAtStart_ == 0 ||
        targetHandle_ == windowAtStart_)
        return;
    marker_.waited = true;
    updateMark();
}

bool fomImg3::makeErrorFolder(const std::string &cardFolder)
{
    const std::string errorFolder = paths::join(cardFolder, kErrorFolder);
    std::error_code ec;
    fs::create_directories(errorFolder, ec);
    if (fs::is_directory(errorFolder, ec))
        return true;
    platform::msgBox(text::kFolderFailed, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     text::kFolderTitle, 1, this);
    return false;
}

std::string fomImg3::ProcessCardImage(const std::string &ownFolder, const std::string &imagePath,
                                      std::string *imageName)
{
    const std::string cardFolder = paths::join(ownFolder, kCardFolder);
    if (!makeErrorFolder(cardFolder))
        return {};
    *imageName = paths::fileNamePart(imagePath);
    const std::string cardImage = paths::join(cardFolder, *imageName);
    // Marked before it moves in, so that no moment passes with the card in the folder unmarked.
    // A mark of that name already there is another card's, which may be held on the scoring
    // window's confirmation box: it is left as it is, and so is this image, where the scanner
    // put it.
    if (!markCard(cardImage, imagePath)) {
        tellMoveFailed(imagePath, cardImage, text::kFileExists);
        return {};
    }
    // A file of the same name already in the card folder belongs to another card: stop here
    // rather than analyse and send that one.
    if (!FileOperation(2, imagePath, cardImage)) {
        finishCard();
        return {};
    }
    const std::string resultPath = cardImage + kResultSuffix;
    // Whatever an earlier card of this name left must not pass for this card's result.
    std::error_code ec;
    fs::remove(resultPath, ec);
    fs::remove(cardImage + kLogSuffix, ec);

    QString notStarted;
    const AnalyserRun run = RunAnalyserAndWait(
        options_.binFolder, {QString::fromStdString(cardImage), QString::fromStdString(resultPath)},
        &notStarted);
    // Being ended (a logout): nothing is sent, and the card keeps its mark, to be parked and
    // named as interrupted by the next program that finds it.
    if (run == AnalyserRun::Ending)
        return {};
    if (run == AnalyserRun::TimedOut)
        return FailedCardText(text::kAnalyserTimedOut.arg(analyserSeconds_).toStdString(),
                              *imageName);
    // No analyser to run: the card is reported as failed, naming the analyser and why, so the
    // operator learns of it where every card shows, and its image leaves the card folder.
    if (run == AnalyserRun::NotStarted)
        return FailedCardText(notStarted.toStdString(), *imageName);

    const std::string result = ReadAnalyserOutput(resultPath);
    // The analyser ended without a result (an image it cannot load): the card is reported as
    // failed, so the operator learns of it and its files leave the card folder.
    if (result.empty() && run == AnalyserRun::Finished)
        return FailedCardText(text::kNoAnalyserResult.toStdString(), *imageName);
    const std::string cardText = CardResultText(result, *imageName);
    if (cardText.size() > kMaxCardTextBytes)
        return FailedCardText(text::kNameTooLong.toStdString(), *imageName);
    return cardText;
}

AnalyserRun fomImg3::RunAnalyserAndWait(const std::string &binFolder, const QStringList &arguments,
                                        QString *notStarted)
{
    const QString program = QString::fromStdString(paths::join(binFolder, kAnalyserProgram));
    // Missing, or not a program this system may run: the reason is the system's.
    if (::access(QFile::encodeName(program).constData(), X_OK) != 0) {
        if (notStarted)
            *notStarted = text::kAnalyserNotStarted.arg(QDir::toNativeSeparators(program),
                                                        platform::systemErrorReason(errno));
        return AnalyserRun::NotStarted;
    }
    QProcess analyser;
    analyser.setStandardOutputFile(QProcess::nullDevice());
    analyser.setStandardErrorFile(QProcess::nullDevice());
    // The analyser ends with this copy, however this copy ends: a copy killed in the middle of
    // a card leaves no analyser behind. (The signal is sent when the thread that started it
    // ends: this, the window's thread, ends only with the process.)
    const pid_t self = ::getpid();
    analyser.setChildProcessModifier([self] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
    });
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool limitRanOut = false;
    connect(&analyser, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&limit, &QTimer::timeout, &loop, [&loop, &limitRanOut] {
        limitRanOut = true;
        loop.quit();
    });
    analyser.start(program, arguments);
    if (!analyser.waitForStarted()) {
        if (notStarted)
            *notStarted = text::kAnalyserNotStarted.arg(QDir::toNativeSeparators(program),
                                                        startFailureReason(analyser));
        return AnalyserRun::NotStarted;
    }
    if (!markerPath_.empty()) {
        marker_.analyser =
            processes::runningProcess(analyser.processId()).value_or(processes::ProcessId{});
        updateMark();
    }
    limit.start(analyserSeconds_ * 1000);
    // The wait ends with the analyser, with the time limit, or with this program: a signal ends
    // every event loop of the program, this one too.
    while (analyser.state() != QProcess::NotRunning && !limitRanOut &&
           platform::endingSignal() == 0)
        loop.exec();
    if (analyser.state() != QProcess::NotRunning) {
        analyser.kill();
        analyser.waitForFinished(5000);
        return limitRanOut ? AnalyserRun::TimedOut : AnalyserRun::Ending;
    }
    return AnalyserRun::Finished;
}

bool fomImg3::FileOperation(int operation, const std::string &source,
                            const std::string &destination)
{
    if (operation != 2)
        return false;
    std::string target = destination;
    if (!target.empty() && (target.back() == '/' || target.back() == '\\'))
        target += paths::fileNamePart(source);
    QString reason;
    if (MoveFileNoReplace(source, target, &reason))
        return true;
    tellMoveFailed(source, target, reason);
    return false;
}

void fomImg3::tellMoveFailed(const std::string &source, const std::string &target,
                             const QString &reason)
{
    // The folder as the operator knows it: the card folder (the only folder this moves into;
    // every road into the error folder goes through the parking routine).
    const fs::path folder = fs::path(target).parent_path();
    QString shownFolder = QString::fromStdString(folder.string());
    if (folder == fs::path(options_.ownFolder) / kCardFolder)
        shownFolder =
            QString::fromStdString(folder.lexically_relative(options_.ownFolder).string());
    platform::msgBox(text::kMoveFailed.arg(QString::fromStdString(paths::fileNamePart(source)),
                                           shownFolder, reason),
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical, windowTitle(), 1, this);
}

void fomImg3::moveToErrorFolder(const std::string &cardFolder, const std::string &imageName)
{
    // The scoring window named the image in its message: only a free name taken in the error
    // folder is told.
    const QString parked = parkFiles(paths::join(cardFolder, imageName));
    if (!parked.isEmpty() && parked != QString::fromStdString(imageName))
        parked_ << text::kParkedFailed + parked;
}

bool fomImg3::markCard(const std::string &cardImage, const std::string &sourcePath)
{
    const std::string path = common::markerPath(cardImage);
    const CardMarker mark{processes::thisProcess(), {}, sourcePath};
    // Without its mark the card is still analysed and sent; only a kill in its middle would go
    // unreported.
    if (common::claimCardMarker(path, mark) == common::MarkClaim::Taken)
        return false;
    markerPath_ = path;
    marker_ = mark;
    return true;
}

void fomImg3::updateMark()
{
    // Written again only while it is this copy's own (a mark it could not claim is made now).
    if (common::claimCardMarker(markerPath_, marker_) == common::MarkClaim::Taken)
        common::updateOwnCardMarker(markerPath_, marker_);
}

void fomImg3::finishCard()
{
    if (markerPath_.empty())
        return;
    // A card the scoring window took to register was handed over with its mark: the scoring
    // program removes the mark when the card is settled.
    common::removeOwnCardMarker(markerPath_, marker_.owner);
    markerPath_.clear();
}

bool fomImg3::recoverInterruptedCards()
{
    const std::string cardFolder = paths::join(options_.ownFolder, kCardFolder);
    for (const std::string &imageName : common::markedImages(cardFolder)) {
        const std::string marker = common::markerPath(paths::join(cardFolder, imageName));
        const auto before = common::readCardMarker(marker);
        // A card handed over to a scoring program is that program's to settle or park.
        if (!before || before->held() || processes::isRunning(before->owner))
            continue;
        // The analyser of the ended copy ends with it; should it still be at work, it is ended
        // here before its files are touched.
        processes::endProcess(before->analyser, 5000);
        // Parked first, under the lock every program parks under, and only when no other
        // program parked it meanwhile; then reported.
        common::ParkedCard card;
        {
            platform::ProcessLock parking(
                paths::join(paths::runtimeFolder(), common::kCardParkingLock));
            if (!parking.lock(common::kCardParkingLockWaitMs))
                break; // another program parks cards just now: the rest are left to it
            const auto mark = common::readCardMarker(marker);
            if (!mark || mark->held() || processes::isRunning(mark->owner))
                continue;
            card = common::parkMarkedCard(cardFolder, imageName, *mark);
        }
        for (const QString &failure : card.failures)
            platform::msgBox(failure, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                             windowTitle(), 1, this);
        const QString name = card.imageParked() || card.failures.isEmpty()
                                 ? common::parkedName(card)
                                 : QString::fromStdString(imageName);
        const Delivery delivery =
            DeliverCard(FailedCardText(text::kInterrupted.toStdString(), name.toStdString()),
                        QString::fromStdString(imageName));
        if (delivery == Delivery::Ending)
            return false;
        if (delivery != Delivery::Taken) {
            parked_ << text::kParked + name;
            // No window takes cards any more: the rest wait for the next program that parks them.
            break;
        }
    }
    return true;
}

std::optional<std::int64_t> fomImg3::SendCopyData(const std::string &cp932Text)
{
    if (targetHandle_ == 0)
        return std::nullopt;
    const Handle self = registration_ ? registration_->handle() : 0;
    return platform::messaging::send(targetHandle_,
                                     platform::messaging::copyDataText(self, cp932Text));
}

Delivery fomImg3::DeliverCard(const std::string &cp932Text, const QString &shownName)
{
    // Since when a scoring window started again has had no meeting for this card.
    QElapsedTimer noMeeting;
    for (;;) {
        markWaitedForRestart();
        const auto answer = SendCopyData(cp932Text);
        if (answer && *answer != platform::messaging::kCopyDataNotTaken &&
            *answer != platform::messaging::kCopyDataNoMeeting) {
            clearWaiting();
            forgetNoWindow();
            return Delivery::Taken;
        }
        if (answer && *answer == platform::messaging::kCopyDataNoMeeting) {
            // A card before this one waited for that meeting in vain already: this one is
            // parked at once, as are those behind it.
            if (noted(noMeetingNotePath(), settings_))
                return Delivery::NoMeeting;
            if (!noMeeting.isValid())
                noMeeting.start();
            if (noMeeting.elapsed() >= options_.meetingWaitMs) {
                clearWaiting();
                leaveNote(noMeetingNotePath(), settings_);
                return Delivery::NoMeeting;
            }
            showWaiting(shownName, text::kMeetingWaiting);
        } else {
            noMeeting.invalidate();
            // Not taken, or no answer in time: the card waits, and its line says so.
            showWaiting(shownName);
        }
        if (!pause(kResendMs))
            return Delivery::Ending;
        // A scoring program started again meanwhile has published a new receive box; one that
        // is closing or has just gone may be started again in a moment.
        const Handle before = targetHandle_;
        targetHandle_ = ReadScoringWindow(options_.ownFolder).second;
        if (targetHandle_ == 0) {
            const auto next = waitForNewScoringWindow(shownName);
            if (!next)
                return Delivery::Ending;
            if (*next == 0)
                return Delivery::WindowGone;
            targetHandle_ = *next;
        }
        if (targetHandle_ != before)
            setTargetTopMost(true);
    }
}

} // namespace scandock
