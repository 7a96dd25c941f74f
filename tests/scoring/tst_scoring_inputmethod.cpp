// The scoring program with a real input method: ibus with the Anthy engine in hiragana mode, on
// an X server with a window manager and a D-Bus session of the test's own, the program started as
// an operator starts it (QT_IM_MODULE=ibus) on a copy of the samples with the sample meeting on
// its command line. With hand entry on, "12" typed into the overall penalty box P① is composed
// by the input method as "１２" and committed with Enter; the box takes it as 12 and marks the
// penalties changed, so that Enter in the box asks to register them, and OK writes 12 as the shown
// rider's first overall penalty, nothing else of the meeting changing. In 順位印刷's 用紙 tab, the
// top margin 1000 and the zoom 80 composed and committed the same way are written by 設定を適用
// as the same keys typed with the input method off write them. When ibus cannot be started the
// test fails and says why.
#include "CardMessage.h"
#include "InputMethodSession.h"
#include "MainWindowUi.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "common/EventFile.h"
#include "platform/profile.h"
#include "scoring/fomTrComMain.h"
#include "scoring/print/RankPrintSettings.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using testsupport::pollUntil;
using testsupport::XDesktop;

namespace {

const QString kMeeting = QStringLiteral("VekData/Sample.vek");
const QString kConfirmTitle = QStringLiteral("PK98 登録確認");
// The rider the sample meeting shows first: the first of class IAスーパー's list.
const QString kShownRider = QStringLiteral("山田 太郎");
constexpr qint64 kRecordBytes = common::kRecordSize;

// A program folder holding the samples, without a card reader: no serial port of the machine is
// probed and no box says so.
bool prepareHome(const QString &home)
{
    if (!testsupport::copyFolder(
            qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"), home))
        return false;
    const QString ini = home + QStringLiteral("/Pk98setUp.ini");
    cardmessage::noSerialPorts(ini, home + QStringLiteral("/nodev"));
    return platform::profile::putString(ini.toStdString(), "OtherSet", "ComErrMsg", "False");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where a rider record keeps its first overall penalty (16 bits), from the record layout.
qint64 overallPenaltyOffset()
{
    for (const common::FieldSpec &f : common::riderFields())
        if (qstrcmp(f.name, "OverallPenalty") == 0)
            return f.offset;
    return -1;
}

// The record number of the rider of that name in the event file; 0 when none.
qint64 recordOf(const QString &path, const QString &name)
{
    const qint64 last = common::lastRecordNo(path);
    for (qint64 k = 2; k <= last; ++k) {
        common::RiderRecord r;
        if (common::readRider(path, k, r) && r.RiderName.trimmed() == name)
            return k;
    }
    return 0;
}

} // namespace

class TstScoringInputMethod : public testsupport::InputMethodTest
{
    Q_OBJECT

private slots:
    void penaltyTypedThroughTheInputMethodIsRegistered();
    void printMarginsComposedAreAppliedAsTyped();

private:
    // Where the shown class's button lies in the client area of the program's scoring window
    // `main`: the window started in this process on its own copy of the samples, on this desktop,
    // lays its controls out as the program does on this screen, once both have the same size
    // (each may still grow while the window manager frames it). A null point when they never
    // agree, with the reason in `why`.
    QPoint classButtonInClient(quint32 main, QString *why) const;
};

QPoint TstScoringInputMethod::classButtonInClient(quint32 main, QString *why) const
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    if (!prepareHome(env.home())) {
        *why = QStringLiteral("no copy of the samples for the window of the test");
        return {};
    }
    scoring::fomTrComMain w;
    if (!w.Form_Load(env.file(kMeeting))) {
        *why = QStringLiteral("the window of the test did not start");
        return {};
    }
    w.show();
    QSize client;
    const bool same = QTest::qWaitFor(
        [&] {
            client = desktop_->window(main).client.size();
            return w.QWidget::windowHandle() && w.QWidget::windowHandle()->isExposed() &&
                   w.size() == client;
        },
        testsupport::kImeSettleTimeoutMs);
    if (!same) {
        *why = QStringLiteral("the program's window (%1) is not laid out as the one of the test "
                              "(%2x%3)")
                   .arg(desktop_->window(main).describe())
                   .arg(w.width())
                   .arg(w.height());
        return {};
    }
    const QPushButton *button = scoringtest::ui(w).cmdClass[1];
    return button->mapTo(&w, button->rect().center());
}

// The sample meeting shows 山田 太郎 of class IAスーパー. Hand entry goes on from the 編集 menu
// (the caret to the score card); a click on the class's button and Shift+Tab twice put the caret
// in P① (the boxes follow the class buttons in the window's key order). "12" composed by Anthy
// and committed by Enter, Enter again in the box asks " 登録します。 入力した点数を確認！",
// answered OK.
void TstScoringInputMethod::penaltyTypedThroughTheInputMethodIsRegistered()
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QVERIFY(prepareHome(home.path()));
    const QString meeting = home.filePath(kMeeting);
    const qint64 record = recordOf(meeting, kShownRider);
    QVERIFY2(record > 0, "the sample meeting holds no 山田 太郎");
    const QByteArray before = readAll(meeting);
    QVERIFY(before.size() >= record * kRecordBytes);

    program_ = std::make_unique<QProcess>();
    QProcessEnvironment env = ime_->programEnvironment();
    env.insert(QStringLiteral("TRIAL_HOME"), home.path());
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime.path());
    env.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    env.insert(QStringLiteral("TRIAL_MSGBOX_ANSWER"), kConfirmTitle + QStringLiteral("|0|ok"));
    program_->setProcessEnvironment(env);
    program_->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    const QString beforeContext = ime_->focusedContext();
    program_->start(qEnvironmentVariable("TRIAL_BIN_DIR") + QStringLiteral("/Pk98Project"),
                    {meeting});
    QVERIFY(program_->waitForStarted(testsupport::kImeToolTimeoutMs));
    const XDesktop &x = *desktop_;
    const quint32 main =
        x.waitForFramed(QStringLiteral("^Sample$"), testsupport::kImeStartTimeoutMs);
    QVERIFY2(main, "the scoring window never showed the sample meeting");
    QString why;
    const QPoint button = classButtonInClient(main, &why);
    QVERIFY2(!button.isNull(), qPrintable(why));
    const testsupport::XWindow shown = x.window(main);

    const auto keys = [&](const QStringList &k) {
        QVERIFY2(x.keys(main, k), qPrintable(k.join(QLatin1Char(' '))));
    };
    // Hand entry on (the caret goes to the score card), then the caret to P①: the keys go
    // through ibus once the box, which takes the input method, has the focus.
    keys({QStringLiteral("alt+e")});
    keys({QStringLiteral("h")});
    const QPoint click = shown.client.topLeft() + button;
    bool clicked = false;
    x.tool(QStringLiteral("xdotool"),
           {QStringLiteral("mousemove"), QString::number(click.x()), QString::number(click.y()),
            QStringLiteral("click"), QStringLiteral("1")},
           &clicked);
    QVERIFY2(clicked, "the class button could not be clicked");
    keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")});
    QVERIFY2(ime_->waitForProgramFocus(x, main, beforeContext, &why), qPrintable(why));
    QVERIFY2(x.type(main, QStringLiteral("12")), "12");
    keys({QStringLiteral("Return")});
    keys({QStringLiteral("Return")});

    QByteArray boxes;
    const bool asked = pollUntil(
        [&] {
            program_->waitForReadyRead(200);
            boxes += program_->readAllStandardError();
            return boxes.contains(("MSGBOX title=" + kConfirmTitle + " ").toUtf8());
        },
        testsupport::kImeSettleTimeoutMs);
    QVERIFY2(asked, qPrintable(QStringLiteral("Enter in P① never asked to register; the boxes: ") +
                               QString::fromUtf8(boxes)));
    QVERIFY2(boxes.contains("text= 登録します。 入力した点数を確認！"), boxes.constData());

    // The record holds 12 as its first overall penalty once written; nothing else of the riders'
    // records changed (the first record, the meeting's, takes the file's own path at the open).
    common::RiderRecord after;
    const bool written = pollUntil(
        [&] { return common::readRider(meeting, record, after) && after.OverallPenalty[0] == 12; },
        testsupport::kImeSettleTimeoutMs);
    QVERIFY2(written, qPrintable(QStringLiteral("the rider's overall penalties are %1 %2")
                                     .arg(after.OverallPenalty[0])
                                     .arg(after.OverallPenalty[1])));
    QCOMPARE(after.RiderName.trimmed(), kShownRider);
    QByteArray expected = before;
    QVERIFY(overallPenaltyOffset() >= 0);
    const qint64 at = (record - 1) * kRecordBytes + overallPenaltyOffset();
    expected[at] = char(12);
    expected[at + 1] = char(0);
    const QByteArray now = readAll(meeting);
    QCOMPARE(now.size(), expected.size());
    for (qint64 i = kRecordBytes; i < now.size(); ++i)
        QVERIFY2(now.at(i) == expected.at(i),
                 qPrintable(QStringLiteral("byte %1 of the meeting (record %2, offset %3) is %4, "
                                           "was %5")
                                .arg(i)
                                .arg(i / kRecordBytes + 1)
                                .arg(i % kRecordBytes)
                                .arg(quint8(now.at(i)))
                                .arg(quint8(before.at(i)))));
}

// 順位印刷 (Alt+F, P) opens on its tab bar: Ctrl+Tab shows 用紙 and Tab puts the caret in
// 余白上twip, its text selected. "1000" is typed and Enter pressed (with the input method on it
// commits the composition, with it off the box takes no Enter); Tab four times goes by 余白左twip,
// 余白下twip and 用紙ｻｲｽﾞ to 倍率％, its text selected, where "80" and Enter go the same way.
// Shift+Tab seven times goes back through the boxes and the tab bar, round to 設定を適用, which
// Return presses. It writes the paper settings into the program's settings file: the margins and
// the zoom as the same keys with the input method off write them, 1000 and 80, with the same
// boxes said (none).
void TstScoringInputMethod::printMarginsComposedAreAppliedAsTyped()
{
    // The keys 設定を適用 writes, the last one last.
    static const char *const kApplied[] = {"Top",      "Left",       "Under",      "Zoom",
                                           "PaperNum", "審査委員長", "競技総監督", "記録長",
                                           "時間",     "時間自動"};
    struct Applied
    {
        QStringList keys;
        QString boxes;
    };
    QList<Applied> applied;
    for (const bool inputMethod : {false, true}) {
        testsupport::ProgramFolders folders;
        QVERIFY(folders.valid());
        QVERIFY(prepareHome(folders.home.path()));
        const std::string ini =
            folders.home.filePath(QStringLiteral("Pk98setUp.ini")).toStdString();
        QString why;
        const quint32 main = startProgram(QStringLiteral("Pk98Project"),
                                          {folders.home.filePath(kMeeting)}, folders.environment(),
                                          QStringLiteral("^Sample$"), inputMethod, &why, false);
        QVERIFY2(main, qPrintable(why));
        const XDesktop &x = *desktop_;
        const quint32 dialog = openByKeys(
            main, {QStringLiteral("alt+f"), QStringLiteral("p")}, QStringLiteral("^順位印刷$"),
            {QStringLiteral("ctrl+Tab"), QStringLiteral("Tab")}, inputMethod, &why);
        QVERIFY2(dialog, qPrintable(QStringLiteral("順位印刷: ") + why));
        const auto keys = [&](const QStringList &k) { sendKeys(dialog, k); };
        QVERIFY2(x.type(dialog, QStringLiteral("1000")), "1000");
        keys({QStringLiteral("Return")});
        keys(QStringList(4, QStringLiteral("Tab")));
        QVERIFY2(x.type(dialog, QStringLiteral("80")), "80");
        keys({QStringLiteral("Return")});
        keys(QStringList(7, QStringLiteral("shift+Tab")) << QStringLiteral("Return"));

        const bool written = pollUntil(
            [&] {
                return !platform::profile::getString(ini, scoring::kRankPrintSection, "時間自動")
                            .empty();
            },
            testsupport::kImeSettleTimeoutMs);
        QVERIFY2(written, "設定を適用 wrote no paper settings");
        Applied a;
        for (const char *key : kApplied)
            a.keys << QStringLiteral("%1=%2").arg(
                QString::fromUtf8(key), QString::fromStdString(platform::profile::getString(
                                            ini, scoring::kRankPrintSection, key)));
        a.boxes = boxLines(program_->readAllStandardError()).join(QLatin1Char('\n'));
        applied << a;
        endProgram();
    }
    QVERIFY2(applied.at(0).keys.contains(QStringLiteral("Top=1000")),
             qPrintable(applied.at(0).keys.join(QLatin1Char(' '))));
    QVERIFY2(applied.at(0).keys.contains(QStringLiteral("Zoom=80")),
             qPrintable(applied.at(0).keys.join(QLatin1Char(' '))));
    QVERIFY2(applied.at(0).boxes.isEmpty(), qPrintable(applied.at(0).boxes));
    QCOMPARE(applied.at(1).keys, applied.at(0).keys);
    QCOMPARE(applied.at(1).boxes, applied.at(0).boxes);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstScoringInputMethod)
#include "tst_scoring_inputmethod.moc"
