/*
 * Takes the bridge from start-up to a card entered in the scoring window. start() fills one
 * settings object in a fixed order, gives a copy to a new dialog, and then either starts its timer
 * or shows it. From there the buttons, the close box and the timer lead to MainDlgProc and
 * ProcessCard. ProcessCard joins analyser, decoder and scoring driver, with the run folder as the
 * place where image and output are exchanged. The driver and the decoder show their messages
 * through callbacks into the dialog.
 */
#include "Kartolink.h"

#include "TestTextWindow.h"

#include "platform/MsgBox.h"
#include "platform/sjis.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace kartolink {

namespace {

constexpr int kCommandOk = 2;
constexpr int kCommandGo = 1000;

void startupBox(const QString &text, const QString &title, platform::MsgIcon icon)
{
    platform::msgBox(text, platform::MsgButtons::Ok, icon, title);
}

} // namespace

// A local event loop runs until the single shot quits it, so buttons and timers are served
// meanwhile; a caller must expect other slots to have run before this returns.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The callbacks capture this, which holds because driver_ and decode_ are members and live no
// longer than the dialog.
Kartolink::Kartolink(CBridgeSettings settings, BridgeLog &log, QWidget *parent)
    : QDialog(parent), s_(std::move(settings)), log_(log),
      driver_(log, {[this](const QString &t) { ReportError(t); },
                    [this](const QString &t, const QString &title) { MessageToTarget(t, title); },
                    [](const QString &question) {
                        // Anything but Yes counts as No: TypeScore then types no marks and
                        // EnterCard ends without its closing message.
                        return platform::msgBox(question, platform::MsgButtons::YesNo,
                                                platform::MsgIcon::Question,
                                                QStringLiteral("確認")) == platform::MsgResult::Yes;
                    }}),
      decode_(log, {[this](const QString &t) { ReportError(t); },
                    [this](const QString &t, const QString &title) { MessageToTarget(t, title); }})
{
    setObjectName(QStringLiteral("Kartolink"));
    setWindowTitle(QStringLiteral("Kartolink"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(9);
    setFont(f);
    // 163 × 105 dialog units: a unit is a quarter of the average character width across and
    // an eighth of the line height down.
    const QFontMetrics fm(f);
    // At least 1, so that a font without usable metrics cannot shrink the window to nothing.
    const int cw = std::max(1, fm.averageCharWidth());
    const int lh = std::max(1, fm.height());
    // Multiplying before dividing keeps the fraction: with cw = 6, ux(163) is 978 / 4 = 244, while
    // 163 / 4 * 6 would give 240.
    auto ux = [cw](int du) { return du * cw / 4; };
    auto uy = [lh](int du) { return du * lh / 8; };
    setFixedSize(ux(163), uy(105));
    lblText = new QLabel(QStringLiteral("ダイアログベースアプリの例"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setAlignment(Qt::AlignCenter);
    lblText->setGeometry(ux(7), uy(20), ux(149), uy(14));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdGo = new QPushButton(QStringLiteral("GO"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setGeometry(ux(26), uy(70), ux(50), uy(16));
    cmdOk->setGeometry(ux(87), uy(70), ux(50), uy(16));
    connect(cmdOk, &QPushButton::clicked, this, [this] { MainDlgProc(kCommandOk); });
    connect(cmdGo, &QPushButton::clicked, this, [this] { MainDlgProc(kCommandGo); });
    timer = new QTimer(this);
    timer->setInterval(200);
    // A QTimer repeats, so it is stopped first: ProcessCard runs event loops of its own (waits and
    // boxes), in which the next 200 ms tick would start the same card again.
    connect(timer, &QTimer::timeout, this, [this] {
        timer->stop();
        ProcessCard();
        MainDlgProc(kCommandOk);
    });
}

// GO leaves the dialog open for another card. OK ends it through done(), whose finished signal
// makes main quit; other numbers do nothing.
void Kartolink::MainDlgProc(int command)
{
    if (command == kCommandGo)
        ProcessCard();
    else if (command == kCommandOk)
        done(QDialog::Accepted);
}

void Kartolink::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Put off to the next turn of the event loop, so that done() runs after the close event has
    // been dealt with. QDialog's own handler would call reject(); here closing ends like OK.
    QTimer::singleShot(0, this, [this] { MainDlgProc(kCommandOk); });
}

// Logged before the box opens, since the box holds up the caller until it is answered.
void Kartolink::ReportError(const QString &text)
{
    log_.LogError(text);
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     QStringLiteral("ERROR"));
}

void Kartolink::MessageToTarget(const QString &text, const QString &title)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::None, title);
}

namespace {

bool copyReplacing(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so the old file goes first. The two paths must name
    // different files; if the copy fails, no stale target is left behind.
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

void Kartolink::CopyImageToRunFolder()
{
    // Without an image argument nothing is copied, and the analyser is still given the same file
    // name in the run folder.
    if (s_.argumentCount >= 1)
        copyReplacing(s_.arguments.at(1), s_.runFolder + u'/' + s_.imageFileName);
}

void Kartolink::RunAnalyser()
{
    const QString output = s_.runFolder + QStringLiteral("/output.txt");
    if (s_.testMode) {
        copyReplacing(foundNoCase(s_.dataFolder + QStringLiteral("/test.txt")), output);
        TestTextWindow::showAndWait(output, this);
        return;
    }
    // Blocks until the analyser has ended, so its output is complete before ProcessCard hands the
    // run folder to the decoder.
    QProcess::execute(s_.analyserPath, {s_.runFolder + u'/' + s_.imageFileName, output});
}

// The scoring window may still be starting, its serial-port box open: at most 10 s.
constexpr int kStartTries = 100;

// The order matters: the scoring window must have started before it can reopen its event file, and
// that must be done before the card is entered, as a reload would come between the marks.
void Kartolink::ProcessCard()
{
    CopyImageToRunFolder();
    driver_.WaitUntilStarted(kStartTries, pause);
    driver_.TriggerMenuCommand();
    QString error;
    const ClassCounts counts = ReadVekHeader(s_.eventPath, &error);
    if (!error.isEmpty())
        ReportError(error);
    RunAnalyser();
    // A card that could not be decoded stops here, before anything in the scoring window is
    // touched.
    if (!decode_.ReadAndDecodeCard(s_.runFolder, counts, s_.readAllBibs, s_.imageFileName))
        return;
    const CardState &card = decode_.card();
    driver_.EnterCard(card.classNo, card.lap, card.bib, card.marks, s_.eventPath);
}

// ---------------------------------------------------------------------------------------------
// Start-up.

namespace {

// A missing accuracy file is not fatal: it is shown and logged, readAllBibs keeps the value it
// had, and start-up goes on.
bool loadSettings(const QString &programPath, CBridgeSettings &s, BridgeLog &log)
{
    loadIniKeys(programPath, s);
    QByteArray line;
    if (readFirstLine(s.accuracyPath, 198, line)) {
        s.readAllBibs = readAllBibsFlag(line);
    } else {
        const QString text = QStringLiteral(
            "精度設定ファイルが読み込めませんでした、ゼッケン読み取りは通常(499迄)とします");
        startupBox(text, QStringLiteral("ERROR"), platform::MsgIcon::Critical);
        log.LogError(text);
    }
    return true;
}

bool readHistory(CBridgeSettings &s)
{
    QByteArray line;
    QFile history(s.historyPath);
    // Opening is only a probe, to tell a missing file from an empty history; readFirstLine below
    // opens the path again itself.
    if (s.historyPath.isEmpty() || !QFileInfo(s.historyPath).isFile() ||
        !history.open(QIODevice::ReadOnly)) {
        // The path tried follows the text, so that a wrong setting shows itself.
        startupBox(QStringLiteral(".iniﾌｧｲﾙが開けませんでした。\r\n") +
                       QDir::toNativeSeparators(s.historyPath),
                   QStringLiteral("not found"), platform::MsgIcon::None);
        return false;
    }
    history.close();
    if (!readFirstLine(s.historyPath, 198, line)) {
        startupBox(QStringLiteral("履歴が存在しません"), QStringLiteral("not"),
                   platform::MsgIcon::None);
        return false;
    }
    // The history holds the path as Shift-JIS bytes, which must be decoded before Qt can use it as
    // a file name.
    s.eventPath =
        QString::fromStdString(platform::sjis::decode(historyEventPath(line).toStdString()));
    return true;
}

bool checkEventFile(const CBridgeSettings &s)
{
    QFile f(s.eventPath);
    if (f.open(QIODevice::ReadOnly))
        return true;
    startupBox(QStringLiteral(".vekﾌｧｲﾙが開けませんでした。"), QStringLiteral("not found"),
               platform::MsgIcon::None);
    return false;
}

bool findOrLaunch(Kartolink &w, const CBridgeSettings &s, BridgeLog &log)
{
    ScoringDriver &driver = w.driver();
    if (driver.FindScoringProgram())
        return true;
    // A watchCount below 1 means the scoring program is not to be started from here, only looked
    // for.
    if (s.watchCount < 1) {
        startupBox(QStringLiteral("Ozrアプリケーション[Vek98トライアル]が見つかりませんでした"),
                   QStringLiteral("Not Found "), platform::MsgIcon::None);
        return false;
    }
    log.Log(QStringLiteral("Ozrアプリ起動確認ループ"));
    driver.LaunchScoringProgram(s.scoringProgramPath, pause);
    log.Log(QStringLiteral("起動確認　OK！"));
    // Looks up to watchCount times, 200 ms apart: 50 gives about 10 s. Running out is not reported
    // here; start() finds out when SearchControls gets no boxes.
    for (int i = 0; i < s.watchCount; ++i) {
        log.Log(QStringLiteral("Ozrアプリウインドウ確認ループ"));
        if (driver.FindScoringProgram()) {
            log.Log(QStringLiteral("ウインドウ確認　OK！"));
            break;
        }
        pause(200);
    }
    // The serial-port box may come up after the window is found, so it is looked for once more
    // after this delay.
    pause(s.watchSleep);
    driver.DismissComPortDialog();
    return true;
}

} // namespace

// The caller owns the dialog returned and must delete it; log must outlive it, as the dialog keeps
// a reference.
Kartolink *Kartolink::start(const QString &programPath, const QString &commandLine, BridgeLog &log)
{
    CBridgeSettings s;
    loadSettings(programPath, s, log);
    if (!readHistory(s) || !checkEventFile(s))
        return nullptr;
    if (!parseCommandLine(commandLine, s)) {
        startupBox(QStringLiteral("コマンドラインの引数が長すぎます"), QStringLiteral("ERROR"),
                   platform::MsgIcon::Critical);
        return nullptr;
    }
    s.runFolder = runFolderPath(s.dataFolder, QDateTime::currentDateTime());
    QDir().mkpath(s.runFolder);
    log.setRunFolder(s.runFolder);

    // The dialog takes its own copy of s, so the run folder and arguments must be set by now;
    // later changes to s would not reach it.
    auto *w = new Kartolink(s, log);
    if (!findOrLaunch(*w, s, log) || !w->driver().SearchControls()) {
        // With no window and watchCount below 1, findOrLaunch has already shown its box; this
        // condition avoids a second one.
        if (w->driver().target() != 0 || s.watchCount >= 1)
            startupBox(QStringLiteral("Ozrアプリケーション:コントロールが見つかりませんでした"),
                       QStringLiteral("Not Found Controll"), platform::MsgIcon::None);
        delete w;
        return nullptr;
    }
    // The timer cannot fire before the event loop runs, which gives main time to connect to
    // finished. An empty first argument counts as none.
    if (s.argumentCount >= 1 && !s.arguments.at(1).isEmpty())
        w->timer->start();
    else
        w->show();
    return w;
}

} // namespace kartolink
