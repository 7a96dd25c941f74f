// Every window the programs show, on a real X server whose window manager (each one the run
// names) draws a title bar and a frame: the operator opens the windows through the programs'
// menus, as he does, and each window that comes up (a side window, a busy window, a dialog, a
// message box, another program a menu starts) stands with its whole frame, title bar included,
// inside the work area. The windows are not listed here: a watch of the X server checks every
// window of the programs from when it maps until it goes, wherever it comes from, and a failure
// names the program, the window and its frame. Each menu command is followed by what it opens,
// which the test closes again (the newest window first) before the next command. The mark legend
// reopens where the operator left it. Run once per screen size under each window manager, each
// run on its own display.
#include "CardMessage.h"
#include "TestSupport.h"
#include "XDesktop.h"
#include "XFramesWatch.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testsupport::xDesktop;
using testsupport::XFramesWatch;

namespace {

// Generous: the machine running the tests may be busy.
constexpr int kWindowTimeoutMs = 60000;
// A menu command whose window has not come in this time is given again (a busy machine may open
// a menu only after its item's key has gone by).
constexpr int kCommandTimeoutMs = 15000;
// What a command opened has come up whole once no window came or went for this long.
constexpr int kQuietMs = 1500;
constexpr int kCloseTimeoutMs = 15000;

// One menu command of a program: the keys pressed in its main window, what it is called, and the
// keys the operator answers the boxes it asks first with, one each, in turn (the command then
// opens further windows).
struct Command
{
    QStringList keys;
    QString name;
    QStringList answers = {};
};

QStringList keysOf(const QString &keys)
{
    return keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TstDesktopWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scoringProgramWindows();
    void markLegendReopensWhereLeft();
    void entryProgramWindows();

private:
    // A fresh program folder holding a copy of the sample files (no card reader's port).
    bool freshProgramFolder(QTemporaryDir &home);
    // The scoring program started on a fresh folder's sample meeting; its main window once it
    // shows the meeting and the windows stand still (0 when it never showed).
    quint32 startScoring(QTemporaryDir &home);
    // The program started on the program folder; the boxes it shows while it starts answered
    // with Return. Its main window (the title matching mainTitle) once framed, 0 when it never
    // showed.
    quint32 start(const QString &name, const QString &home, const QString &mainTitle,
                  const QStringList &args = {});
    // The ids of the programs' windows up now.
    QSet<quint32> upNow() const;
    // The windows up now that were not up before, the newest last.
    QList<XFramesWatch::Shown> cameSince(const QSet<quint32> &before) const;
    // Waits until no window came or went for a while.
    void waitQuiet();
    // The command given in the main window: waits for what it opens, then closes it again.
    void give(quint32 main, const Command &command);
    // Closes the windows that came since `before`, the newest first.
    void closeSince(const QSet<quint32> &before, const QString &after);
    // The failures the watch saw since the last check.
    void checkFrames(const QString &when);

    std::unique_ptr<XFramesWatch> watch_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QList<QProcess *> programs_;
};

void TstDesktopWindows::initTestCase()
{
    watch_ = std::make_unique<XFramesWatch>(xDesktop().display());
    QString why;
    QVERIFY2(watch_->start(&why), qPrintable(why));
}

void TstDesktopWindows::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
}

void TstDesktopWindows::cleanup()
{
    // The windows still up are held to where they stand now.
    watch_->settleNow();
    checkFrames(QStringLiteral("at the end"));
    for (QProcess *p : programs_) {
        p->kill();
        p->waitForFinished(5000);
        delete p;
    }
    programs_.clear();
    // Programs a menu started end with the desktop's windows closed.
    for (const XFramesWatch::Shown &w : watch_->shownNow())
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), QString::number(w.pid)});
    QTRY_VERIFY_WITH_TIMEOUT(watch_->shownNow().isEmpty(), kWindowTimeoutMs);
}

bool TstDesktopWindows::freshProgramFolder(QTemporaryDir &home)
{
    if (!home.isValid() ||
        !testsupport::copyFolder(
            qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"), home.path()))
        return false;
    cardmessage::noSerialPorts(home.filePath(QStringLiteral("Pk98setUp.ini")),
                               home.filePath(QStringLiteral("nodev")));
    return true;
}

quint32 TstDesktopWindows::startScoring(QTemporaryDir &home)
{
    if (!freshProgramFolder(home))
        return 0;
    const quint32 main =
        start(QStringLiteral("Pk98Project"), home.path(), QStringLiteral("^Sample$"),
              {home.filePath(QStringLiteral("VekData/Sample.vek"))});
    if (main)
        waitQuiet();
    return main;
}

quint32 TstDesktopWindows::start(const QString &name, const QString &home, const QString &mainTitle,
                                 const QStringList &args)
{
    auto *p = new QProcess;
    programs_.append(p);
    QProcessEnvironment env =
        xDesktop().programEnvironment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("TRIAL_HOME"), home);
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime_->path());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(qEnvironmentVariable("TRIAL_BIN_DIR") + QLatin1Char('/') + name, args);
    if (!p->waitForStarted(kWindowTimeoutMs))
        return 0;
    const QRegularExpression title(mainTitle);
    const QDeadlineTimer deadline(2 * kWindowTimeoutMs);
    QSet<quint32> answered;
    while (!deadline.hasExpired()) {
        for (const XFramesWatch::Shown &w : watch_->shownNow()) {
            if (w.pid != p->processId())
                continue;
            if (title.match(w.title).hasMatch())
                return w.id;
            // A box while it starts (no card reader answers): the operator presses Enter.
            if (!answered.contains(w.id) && xDesktop().keys(w.id, {QStringLiteral("Return")}))
                answered.insert(w.id);
        }
        QTest::qWait(100);
    }
    return 0;
}

QSet<quint32> TstDesktopWindows::upNow() const
{
    QSet<quint32> ids;
    for (const XFramesWatch::Shown &w : watch_->shownNow())
        ids.insert(w.id);
    return ids;
}

QList<XFramesWatch::Shown> TstDesktopWindows::cameSince(const QSet<quint32> &before) const
{
    QList<XFramesWatch::Shown> came;
    for (const XFramesWatch::Shown &w : watch_->shownNow())
        if (!before.contains(w.id))
            came << w;
    return came;
}

void TstDesktopWindows::waitQuiet()
{
    QSet<quint32> last = upNow();
    QElapsedTimer quiet;
    quiet.start();
    const bool settled = QTest::qWaitFor(
        [&] {
            const QSet<quint32> now = upNow();
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() >= kQuietMs;
        },
        kWindowTimeoutMs);
    QVERIFY2(settled, "the windows never stopped coming and going");
}

void TstDesktopWindows::give(quint32 main, const Command &command)
{
    const QSet<quint32> before = upNow();
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        if (attempt > 0)
            xDesktop().keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
        QVERIFY(xDesktop().keys(main, command.keys));
        opened = QTest::qWaitFor([&] { return !cameSince(before).isEmpty(); }, kCommandTimeoutMs);
    }
    QVERIFY2(opened, qPrintable(command.name + QStringLiteral(": no window came up")));
    waitQuiet();
    if (QTest::currentTestFailed())
        return;
    for (const QString &answer : command.answers) {
        const QList<XFramesWatch::Shown> came = cameSince(before);
        QVERIFY2(!came.isEmpty(), qPrintable(command.name + QStringLiteral(": no box to answer")));
        QVERIFY(xDesktop().keys(came.last().id, {answer}));
        QVERIFY(
            QTest::qWaitFor([&] { return !upNow().contains(came.last().id); }, kWindowTimeoutMs));
        waitQuiet();
        if (QTest::currentTestFailed())
            return;
    }
    QStringList came;
    for (const XFramesWatch::Shown &w : cameSince(before))
        came << QStringLiteral("%1 \"%2\"").arg(w.program, w.title);
    qInfo("%s: %s", qPrintable(command.name), qPrintable(came.join(QStringLiteral(", "))));
    closeSince(before, command.name);
}

void TstDesktopWindows::closeSince(const QSet<quint32> &before, const QString &after)
{
    // Closed as the operator closes it: its frame's close button, else Esc, else Enter (a box
    // that has no answer for the close button).
    const QList<QStringList> ways = {{}, {QStringLiteral("Escape")}, {QStringLiteral("Return")}};
    QHash<quint32, int> tried;
    const QDeadlineTimer deadline(4 * kWindowTimeoutMs);
    while (!deadline.hasExpired()) {
        const QList<XFramesWatch::Shown> came = cameSince(before);
        if (came.isEmpty())
            return;
        const XFramesWatch::Shown newest = came.last();
        const int way = tried.value(newest.id, 0);
        QVERIFY2(way < ways.size(),
                 qPrintable(QStringLiteral("%1: the window %2 \"%3\" of %4 would not close")
                                .arg(after)
                                .arg(newest.id)
                                .arg(newest.title, newest.program)));
        tried[newest.id] = way + 1;
        if (way == 0)
            xDesktop().tool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                                       QString::number(newest.id)});
        else
            xDesktop().keys(newest.id, ways.at(way));
        // Not gone in time: the next way is tried.
        [[maybe_unused]] const bool gone =
            QTest::qWaitFor([&] { return !upNow().contains(newest.id); }, kCloseTimeoutMs);
    }
    QFAIL(qPrintable(after + QStringLiteral(": its windows never all closed")));
}

void TstDesktopWindows::checkFrames(const QString &when)
{
    const QStringList failures = watch_->takeFailures();
    QVERIFY2(failures.isEmpty(),
             qPrintable(QStringLiteral("under %1, %2: ").arg(xDesktop().manager(), when) +
                        failures.join(QStringLiteral("; "))));
}

void TstDesktopWindows::scoringProgramWindows()
{
    QTemporaryDir home;
    const quint32 main = startScoring(home);
    QVERIFY2(main, "the scoring program's window never showed with the meeting");
    // The menus' commands that open a window, each as the operator gives it.
    const QList<Command> commands = {
        {keysOf(QStringLiteral("alt+h m")), QStringLiteral("ヘルプ → トライアル減点の記号")},
        {keysOf(QStringLiteral("alt+h v")), QStringLiteral("ヘルプ → バージョン情報")},
        {keysOf(QStringLiteral("alt+c r")),
         QStringLiteral("設定項目 → 種目名及びレギュレーション")},
        {keysOf(QStringLiteral("alt+c c")), QStringLiteral("設定項目 → 減点スコアのカスタム設定")},
        {keysOf(QStringLiteral("alt+c p")), QStringLiteral("設定項目 → パンチカードの読取り精度")},
        {keysOf(QStringLiteral("alt+c s")),
         QStringLiteral("設定項目 → 画像の(裏表)確認と範囲を設定")},
        {keysOf(QStringLiteral("alt+f o")), QStringLiteral("ファイル → ファイルを開く")},
        {keysOf(QStringLiteral("alt+f s")), QStringLiteral("ファイル → バックアップ保存")},
        {keysOf(QStringLiteral("alt+f p")), QStringLiteral("ファイル → 順位成績を印刷")},
        {keysOf(QStringLiteral("alt+f n")), QStringLiteral("ファイル → Web報告エントリーCSV出力")},
        {keysOf(QStringLiteral("alt+f r")), QStringLiteral("ファイル → Web報告成績結果CSV出力")},
        {keysOf(QStringLiteral("alt+f y")), QStringLiteral("ファイル → プリンター設定")},
        // The meeting is under way: the operator answers はい to make the results all the same.
        {keysOf(QStringLiteral("alt+f e")),
         QStringLiteral("ファイル → 順位成績をエクセルに転送"),
         {QStringLiteral("alt+y")}},
        {keysOf(QStringLiteral("alt+f t")),
         QStringLiteral("ファイル → 順位成績ファイル作成"),
         {QStringLiteral("alt+y")}},
        {keysOf(QStringLiteral("alt+e l")), QStringLiteral("編集 → 最終ラップの 減点を削除")},
    };
    for (const Command &command : commands) {
        give(main, command);
        if (QTest::currentTestFailed())
            return;
        checkFrames(QStringLiteral("Pk98Project, ") + command.name);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(watch_->seenCount() > commands.size(), qPrintable(watch_->seen().join("\n")));
}

void TstDesktopWindows::markLegendReopensWhereLeft()
{
    QTemporaryDir home;
    const quint32 main = startScoring(home);
    QVERIFY2(main, "the scoring program's window never showed with the meeting");
    const QString legendTitle = QStringLiteral("トライアル減点の記号");
    const auto openLegend = [&]() -> quint32 {
        const QSet<quint32> before = upNow();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0)
                xDesktop().keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
            xDesktop().keys(main, keysOf(QStringLiteral("alt+h m")));
            quint32 legend = 0;
            if (QTest::qWaitFor(
                    [&] {
                        for (const XFramesWatch::Shown &w : cameSince(before))
                            if (w.title == legendTitle)
                                legend = w.id;
                        return legend != 0;
                    },
                    kCommandTimeoutMs))
                return legend;
        }
        return 0;
    };
    // Opened for the first time, the window manager places it (the watch holds it to the work
    // area); the operator moves it and closes it.
    const quint32 first = openLegend();
    QVERIFY2(first, "the mark legend never came up");
    waitQuiet();
    const QRect work = xDesktop().workArea();
    const QPoint to = work.topLeft() + QPoint(work.width() / 3, work.height() / 4);
    bool moved = false;
    xDesktop().tool(QStringLiteral("xdotool"),
                    {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(first),
                     QString::number(to.x()), QString::number(to.y())},
                    &moved);
    QVERIFY(moved);
    QRect left;
    QElapsedTimer still;
    still.start();
    QVERIFY(QTest::qWaitFor(
        [&] {
            const testsupport::XWindow now = xDesktop().window(first);
            if (now.frame != left) {
                left = now.frame;
                still.restart();
            }
            return still.elapsed() >= kQuietMs;
        },
        kWindowTimeoutMs));
    bool closed = false;
    xDesktop().tool(QStringLiteral("wmctrl"),
                    {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(first)}, &closed);
    QVERIFY(closed);
    QTRY_VERIFY_WITH_TIMEOUT(!upNow().contains(first), kWindowTimeoutMs);
    // Opened again, it stands where he left it.
    const quint32 again = openLegend();
    QVERIFY2(again, "the mark legend never came up again");
    waitQuiet();
    const testsupport::XWindow reopened = xDesktop().window(again);
    QVERIFY2(reopened.frame == left,
             qPrintable(QStringLiteral("under %1 the legend left at %2,%3 reopened as %4")
                            .arg(xDesktop().manager())
                            .arg(left.x())
                            .arg(left.y())
                            .arg(reopened.describe())));
}

void TstDesktopWindows::entryProgramWindows()
{
    QTemporaryDir home;
    QVERIFY(freshProgramFolder(home));
    const quint32 main =
        start(QStringLiteral("prjVek98"), home.path(), QStringLiteral("^Users[0-9]+$"));
    QVERIFY2(main, "the entry program's window never showed");
    waitQuiet();
    const QList<Command> commands = {
        {keysOf(QStringLiteral("alt+h a")), QStringLiteral("ヘルプ → バージョン情報")},
        {keysOf(QStringLiteral("alt+c r")), QStringLiteral("環境設定 → 種目＆クラス設定")},
        {keysOf(QStringLiteral("alt+c y")), QStringLiteral("環境設定 → 年号の設定")},
        {keysOf(QStringLiteral("alt+c d")), QStringLiteral("環境設定 → 開催日、場所の設定")},
        {keysOf(QStringLiteral("alt+c n")), QStringLiteral("環境設定 → DBSﾃﾞｰﾀﾌｧｲﾙ再作成")},
        {keysOf(QStringLiteral("alt+c m")), QStringLiteral("環境設定 → クラブマスターメンテ")},
        {keysOf(QStringLiteral("alt+b w")), QStringLiteral("照合ファイル → 照合ファイルを開く")},
        {keysOf(QStringLiteral("alt+e f")), QStringLiteral("編集 → 検索モード")},
        {keysOf(QStringLiteral("alt+f o")), QStringLiteral("ファイル → 既存ファイルを開く")},
        {keysOf(QStringLiteral("alt+f t")), QStringLiteral("ファイル → 他のファイルに追加")},
        {keysOf(QStringLiteral("alt+f a")), QStringLiteral("ファイル → 名前をつけて保存")},
        {keysOf(QStringLiteral("alt+f e")), QStringLiteral("ファイル → Web報告エントリーCSV出力")},
        {keysOf(QStringLiteral("alt+f p")), QStringLiteral("ファイル → エントリー印刷")},
        {keysOf(QStringLiteral("alt+f l")), QStringLiteral("ファイル → 住所ラベル印刷")},
    };
    for (const Command &command : commands) {
        give(main, command);
        if (QTest::currentTestFailed())
            return;
        checkFrames(QStringLiteral("prjVek98, ") + command.name);
        if (QTest::currentTestFailed())
            return;
    }
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstDesktopWindows)
#include "tst_desktop_windows.moc"
