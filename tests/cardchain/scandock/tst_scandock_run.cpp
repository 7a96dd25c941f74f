// The dispatcher's run for one scanned image, against a listening window that stands for the
// scoring program: the real analyser on synthetic cards, stand-in programs for the analyser's
// odd cases, and the program itself started as a process.
#include "CardImage.h"
#include "DockWatch.h"
#include "FileFailures.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "fomImg3.h"

#include "common/CardMarker.h"

#include "platform/MsgBox.h"
#include "platform/ProcessLock.h"
#include "platform/messaging.h"
#include "platform/processes.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

#include <csignal>
#include <sys/stat.h>

using namespace scandock;
using platform::messaging::Message;
using platform::messaging::WindowRegistration;

namespace {

const QString kTimeoutText = QStringLiteral("画像の解析が制限時間 (%1 秒) 内に終わりませんでした");
const QString kNameTooLongText =
    QStringLiteral("画像ファイル名が長すぎます (拡張子を除いて 115 バイトまで)");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using dockwatch::processRuns;
using dockwatch::waitsForLock;

// The scoring program's side: a main window whose receive box's handle is published.
struct ScoringWindow
{
    ScoringWindow()
    {
        main.setWindowTitle("Pakal98");
        main.resize(300, 200);
        main.show();
        mainReg = WindowRegistration::attach(&main, "fomTrComMain");
        recept = std::make_unique<WindowRegistration>("txtRecept", "", mainReg->handle());
        mainReg->setHandler([this](const Message &m) {
            messages.append(m);
            topMostAtReceipt.append(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            return answer ? answer(m) : std::int64_t(0);
        });
    }
    QByteArray lastText() const { return messages.isEmpty() ? QByteArray() : messages.last().data; }

    QWidget main;
    WindowRegistration *mainReg = nullptr;
    std::unique_ptr<WindowRegistration> recept;
    QList<Message> messages;
    QList<bool> topMostAtReceipt;
    // The window's answer to a message (taken, 0, when unset).
    std::function<std::int64_t(const Message &)> answer;
};

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
}

std::string sampleGrid()
{
    return cardimage::makeGrid(3, 2, "2 5 13 20", "3,1 4,2 9,5 14,3 22,5");
}

QByteArray nines(std::string grid)
{
    for (char &c : grid)
        if (c == '1')
            c = '9';
    return QByteArray::fromStdString(grid);
}

QByteArray resultFile(const std::string &grid)
{
    QByteArray r = "1\r\n\r\n";
    for (std::size_t row = 0; row < 23; ++row)
        r += QByteArray::fromStdString(grid.substr(row * 6, 6)) + "\r\n";
    return r;
}

} // namespace

class TestScandockRun : public QObject
{
    Q_OBJECT

private:
    QString own() const { return env_->home(); }
    QString installFolder() const { return env_->home() + "/pk98"; }
    QString settingsPath() const { return installFolder() + "/Pk98setUp.ini"; }
    QString scanFolder() const { return env_->home() + "/scan"; }
    QString card(const QString &name) const { return own() + "/Card/" + name; }
    QString errCard(const QString &name) const { return own() + "/Card/ErrFiles/" + name; }
    QString lockPath() const { return env_->runtime() + "/Scandock.lock"; }
    // Whether another copy would find the lock taken.
    bool lockTaken() const
    {
        platform::ProcessLock probe(lockPath().toStdString());
        return !probe.tryLock();
    }
    QStringList cardFolderFiles() const
    {
        return QDir(own() + "/Card").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Kartolink.ini naming the install folder and a settings file there.
    void setUpSettings(const QByteArray &extra, bool withLimits = true)
    {
        writeAll(own() + "/Kartolink.ini",
                 "[bike]\r\ninstall_folder=" + installFolder().toUtf8() + "\r\n");
        QByteArray ini = "[Pk98Hwnd]\r\nReceptHD= " +
                         QByteArray::number(scoring_ ? scoring_->recept->handle() : 0) + "\r\n" +
                         extra;
        if (withLimits)
            ini += "[Scanner]\r\nFileSizeMin= 1KB\r\nFileSizeMax= 900KB\r\n";
        writeAll(settingsPath(), ini);
    }

    QString cardImage(const QString &name, const cardimage::CardDrawing &drawing)
    {
        const QString path = scanFolder() + "/" + name;
        QDir().mkpath(scanFolder());
        cardimage::writeImage(path.toStdString(), cardimage::drawCard(drawing));
        return path;
    }

    // A folder of stand-in programs: an analyser that copies result.txt (and log.txt) beside it
    // to its result path and records its arguments, or one that never ends.
    QString standIns(bool hang = false)
    {
        const QString bin = env_->home() + "/bin";
        QDir().mkpath(bin);
        const QByteArray body =
            hang ? "#!/bin/sh\nexec sleep 60\n"
                 : "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/args.txt\"\n"
                   "[ -f \"$d/result.txt\" ] && cp \"$d/result.txt\" \"$2\"\n"
                   "[ -f \"$d/log.txt\" ] && cp \"$d/log.txt\" \"$1.out.log\"\nexit 0\n";
        writeAll(bin + "/Punkta", body);
        writeAll(
            bin + "/Pk98Project",
            "#!/bin/sh\nd=$(dirname \"$0\")\n"
            "printf '%s\\n' \"$TRIAL_HOME\" \"$TRIAL_SHOW_MINIMIZED\" > \"$d/scoring-env.txt\"\n"
            "printf '%s\\n' \"$@\" > \"$d/scoring-args.txt\"\n");
        for (const char *p : {"/Punkta", "/Pk98Project"})
            QFile::setPermissions(bin + p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return bin;
    }

    ScandockOptions options(const QString &bin) const
    {
        ScandockOptions o;
        o.ownFolder = own().toStdString();
        o.binFolder = bin.toStdString();
        o.otherCopyWaitMs = 60000;
        o.scoringStartWaitMs = 300;
        return o;
    }
    QString realBin() const { return qEnvironmentVariable("TRIAL_BIN_DIR"); }

    // Runs the load step; returns whether the end timer runs, and lets it fire. Either way the
    // window must close: at once when the load step ends it, else when the timer fires.
    bool runWindow(fomImg3 &w)
    {
        w.show();
        const bool timer = w.Form_Load();
        if (!QTest::qWaitFor([&] { return !w.isVisible(); }, timer ? 30000 : 0))
            QTest::qFail(timer ? "the end timer did not close the window"
                               : "the load step ended without closing the window",
                         __FILE__, __LINE__);
        return timer;
    }

    std::unique_ptr<testsupport::TestEnv> env_;
    std::unique_ptr<ScoringWindow> scoring_;

private slots:
    void init()
    {
        env_ = std::make_unique<testsupport::TestEnv>();
        scoring_ = std::make_unique<ScoringWindow>();
    }
    void cleanup()
    {
        scoring_.reset();
        env_.reset();
    }

    void readCardReachesScoringWindow();
    void unreadableCardGoesToErrorFolder_data();
    void unreadableCardGoesToErrorFolder();
    void sizeLimits_data();
    void sizeLimits();
    void invertedLimitsNamed_data();
    void invertedLimitsNamed();
    void failedMoveStopsAndReports();
    void analyserTimeLimit();
    void imageWithoutResultIsReported();
    void analyserNotStarted_data();
    void analyserNotStarted();
    void nameLength_data();
    void nameLength();
    void noScoringWindow();
    void settingsLeadingNowhere_data();
    void settingsLeadingNowhere();
    void autoBootStartsScoringProgram();
    void badSwitchEndsRun();
    void calibrationWindowGetsThePath();
    void scoringWindowTopMostDuringRun();
    void otherCopyWaitIsBounded();
    void programWaitsForRunningCopy();
    void waitingCopyWindowDrawnWhileInLine();
    void lockFreeOnceCardIsSent();
    void copiesStartedTogetherEachDeliverOnce();
    void interruptedCardIsReportedNextRun();
    void readOnlySettingsFile();
    void notTakenCardWaitsUntilTaken();
    void cardParkedWhenScoringWindowCloses();
    void scoringProgramStartedAgainGetsTheCard();
    void autoBootWaitsForTheNewWindow();
    void cardNotAnsweredInTimeIsNotTaken();
    void failedCardOfTakenNameParkedUnderFreeName();
};

void TestScandockRun::readCardReachesScoringWindow()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    const QString image = cardImage("scan001.jpg", drawing);

    fomImg3 w(image, options(realBin()));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.keptError(), QString());
    QCOMPARE(scoring_->messages.size(), 1);
    const Message &m = scoring_->messages.first();
    QCOMPARE(m.msg, platform::messaging::kCopyData);
    QCOMPARE(m.dataKind, 3u);
    const QByteArray text = nines(sampleGrid()) + "\bscan001";
    QCOMPARE(m.data, text + '\0'); // n + 1 bytes with the NUL
    QVERIFY(!QFile::exists(image));
    for (const char *f : {"scan001.jpg", "scan001.jpg_output.txt", "scan001.jpg.out.log"})
        QVERIFY2(QFile::exists(card(f)), f);
    // The scoring program finds the card folders through DovPath.
    QVERIFY(readAll(settingsPath()).contains("[DovPrg]\r\nDovPath=" + own().toUtf8() + "\r\n"));
}

// A read-only settings file that lacks the size limits and the card folder: the card still goes
// through on the default limits; the run tells once that its settings are not kept, naming the
// file, which keeps its bytes and mode.
void TestScandockRun::readOnlySettingsFile()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("", false);
    QVERIFY(testsupport::makeReadOnly(settingsPath()));
    const QByteArray held = readAll(settingsPath());
    const int mode = testsupport::modeOf(settingsPath());
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '0')));
    const QString image = scanFolder() + "/ro.jpg";
    writeAll(image, QByteArray(150000, 'x'));

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(scoring_->messages.size(), 1);
    QCOMPARE(w.keptError(), QString());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text,
             QStringLiteral("設定ファイル %1 は読取り専用のため、設定は保存されません。")
                 .arg(QDir::toNativeSeparators(settingsPath())));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(readAll(settingsPath()), held);
    QCOMPARE(testsupport::modeOf(settingsPath()), mode);
}

void TestScandockRun::unreadableCardGoesToErrorFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("upper case") << "SCAN002.JPG";
    QTest::newRow("not a .jpg") << "card7.png";
}

void TestScandockRun::unreadableCardGoesToErrorFolder()
{
    QFETCH(QString, name);
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    QDir().mkpath(scanFolder());
    const QString image = scanFolder() + "/" + name;
    cardimage::writeImage(image.toStdString(), cardimage::drawBlank());
    // Files of other cards stay where they are.
    writeAll(card("other.jpg"), "x");
    writeAll(card(name.left(4) + ".jpg_output.txt"), "x");

    fomImg3 w(image, options(realBin()));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 0);
    // The analyser's message names the image it did not read.
    QCOMPARE(scoring_->lastText(),
             "-1" + testsupport::cp932(QStringLiteral("太い枠線が取れませんでした: ") + name) +
                 '\0');
    for (const QString &f : {name, name + "_output.txt", name + ".out.log"}) {
        QVERIFY2(QFile::exists(errCard(f)), qPrintable(f));
        QVERIFY2(!QFile::exists(card(f)), qPrintable(f));
    }
    QVERIFY(QFile::exists(card("other.jpg")));
    QVERIFY(QFile::exists(card(name.left(4) + ".jpg_output.txt")));
}

void TestScandockRun::sizeLimits_data()
{
    QTest::addColumn<QByteArray>("scanner");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no section, 129 999") << QByteArray() << 129999 << false;
    QTest::newRow("no section, 130 000") << QByteArray() << 130000 << true;
    QTest::newRow("no section, 130 999") << QByteArray() << 130999 << true;
    QTest::newRow("no section, 200 999") << QByteArray() << 200999 << true;
    QTest::newRow("no section, 201 000") << QByteArray() << 201000 << false;
    QTest::newRow("0KB and empty")
        << QByteArray("[Scanner]\r\nFileSizeMin=0KB\r\nFileSizeMax=\r\n") << 130999 << true;
    QTest::newRow("set, upper bound") << QByteArray("[Scanner]\r\nFileSizeMin= 50KB\r\n"
                                                    "FileSizeMax= 60KB\r\n")
                                      << 60999 << true;
    QTest::newRow("set, above") << QByteArray("[Scanner]\r\nFileSizeMin= 50KB\r\n"
                                              "FileSizeMax= 60KB\r\n")
                                << 61000 << false;
}

void TestScandockRun::sizeLimits()
{
    QFETCH(QByteArray, scanner);
    QFETCH(int, bytes);
    QFETCH(bool, accepted);
    testsupport::MsgBoxRecorder boxes;
    setUpSettings(scanner, false);
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '0')));
    const QString image = scanFolder() + "/size.jpg";
    writeAll(image, QByteArray(bytes, 'x'));

    fomImg3 w(image, options(bin));
    QCOMPARE(runWindow(w), accepted);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(QFile::exists(image), !accepted);
    QCOMPARE(QFile::exists(card("size.jpg")), accepted);
    QCOMPARE(scoring_->messages.size(), accepted ? 1 : 0);
    if (scanner.isEmpty() || scanner.contains("=0KB")) {
        const QByteArray ini = readAll(settingsPath());
        QVERIFY(ini.contains("FileSizeMin= 130KB\r\n"));
        QVERIFY(ini.contains("FileSizeMax= 200KB\r\n"));
    }
}

void TestScandockRun::invertedLimitsNamed_data()
{
    QTest::addColumn<QByteArray>("scanner");
    QTest::addColumn<QString>("limits");
    QTest::newRow("stored inverted") << QByteArray("[Scanner]\r\nFileSizeMin= 150KB\r\n"
                                                   "FileSizeMax= 100KB\r\n")
                                     << "下限 150KB、上限 100KB";
    // A lower limit stored as 0 is unset: its default is above the stored upper limit.
    QTest::newRow("unset lower, upper below its default")
        << QByteArray("[Scanner]\r\nFileSizeMin= 0KB\r\nFileSizeMax= 108KB\r\n")
        << "下限 130KB、上限 108KB";
}

void TestScandockRun::invertedLimitsNamed()
{
    // Limits that take no image: the card is not skipped in silence; a box names the limits and
    // the image, which stays where the scanner put it.
    QFETCH(QByteArray, scanner);
    QFETCH(QString, limits);
    testsupport::MsgBoxRecorder boxes;
    setUpSettings(scanner, false);
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '0')));
    const QString image = scanFolder() + "/size.jpg";
    writeAll(image, QByteArray(120000, 'x'));

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, "画像サイズの範囲 (" + limits +
                                    ") が正しくないため、画像を処理しませんでした。"
                                    "範囲を設定し直して下さい: " +
                                    image);
    QCOMPARE(boxes.last().title, QStringLiteral("Scandock.exe"));
    QVERIFY(QFile::exists(image));
    QVERIFY(!QFile::exists(card("size.jpg")));
    QCOMPARE(scoring_->messages.size(), 0);
}

void TestScandockRun::failedMoveStopsAndReports()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '1')));
    writeAll(card("scan003.jpg"), "another card");
    const QString image = scanFolder() + "/scan003.jpg";
    writeAll(image, QByteArray(5000, 't'));

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 1);
    // The box names the image, the folder and the reason.
    QCOMPARE(boxes.last().text,
             QStringLiteral("ファイル 「scan003.jpg」 を Card に移せませんでした。"
                            "(既に同名のファイルが存在しています)"));
    QCOMPARE(boxes.last().title, QStringLiteral("Scandock"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(scoring_->messages.size(), 0);          // no other card's result
    QVERIFY(!QFile::exists(bin + "/args.txt"));      // not analysed
    QCOMPARE(readAll(image), QByteArray(5000, 't')); // left where it was
    QCOMPARE(readAll(card("scan003.jpg")), QByteArray("another card"));
}

void TestScandockRun::analyserTimeLimit()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("[Scanner]\r\nFileSizeMin= 1KB\r\nFileSizeMax= 900KB\r\nAnalyserTimeLimit=1\r\n",
                  false);
    const QString bin = standIns(true);
    const QString image = scanFolder() + "/slow.jpg";
    writeAll(image, QByteArray(5000, 'x'));

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(w.analyserSeconds(), 1);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(scoring_->lastText(),
             "-1" + testsupport::cp932(kTimeoutText.arg(1) + ": slow.jpg") + '\0');
    QVERIFY(QFile::exists(errCard("slow.jpg")));
    QVERIFY(!QFile::exists(card("slow.jpg")));

    // Without the setting the limit is 30 seconds.
    setUpSettings("");
    writeAll(image, QByteArray(5000, 'x'));
    const QString bin2 = standIns();
    writeAll(bin2 + "/result.txt", resultFile(std::string(138, '0')));
    QFile::remove(errCard("slow.jpg"));
    fomImg3 w2(image, options(bin2));
    QVERIFY(runWindow(w2));
    QCOMPARE(w2.analyserSeconds(), 30);
}

void TestScandockRun::imageWithoutResultIsReported()
{
    // The analyser cannot load the image and leaves no result file: the scoring program is told,
    // and the image leaves the card folder so a rescan of the same name is taken.
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    const QString image = scanFolder() + "/broken.jpg";
    writeAll(image, QByteArray(5000, 'x'));

    fomImg3 w(image, options(realBin()));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(scoring_->lastText(), "-1" +
                                       testsupport::cp932(QStringLiteral(
                                           "画像を読み込めませんでした (解析結果がありません): "
                                           "broken.jpg")) +
                                       '\0');
    QVERIFY(QFile::exists(errCard("broken.jpg")));
    QVERIFY(!QFile::exists(card("broken.jpg")));
    QVERIFY(!QFile::exists(card("broken.jpg_output.txt")));
}

void TestScandockRun::analyserNotStarted_data()
{
    QTest::addColumn<QString>("analyser"); // what stands where the analyser should be
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("windowCloses"); // the scoring window closes before taking the card
    QTest::newRow("missing") << "missing" << QStringLiteral("フォルダまたはファイルがありません")
                             << false;
    QTest::newRow("not executable")
        << "not executable" << QStringLiteral("アクセスが拒否されました") << false;
    QTest::newRow("a folder") << "folder" << QStringLiteral("アクセスが拒否されました") << false;
    QTest::newRow("missing, scoring window closes")
        << "missing" << QStringLiteral("フォルダまたはファイルがありません") << true;
}

void TestScandockRun::analyserNotStarted()
{
    // The analyser cannot be started: the card's text names the analyser, why, and the image,
    // and the dispatcher shows no box of its own; the card's image goes to the error folder and
    // nothing of it (nor its mark) is left in the card folder for the close to empty away. When
    // no scoring window takes the card, the one box of the dispatcher says both.
    QFETCH(QString, analyser);
    QFETCH(QString, reason);
    QFETCH(bool, windowCloses);
    setUpSettings("");
    const QString bin = env_->home() + "/nobin";
    QVERIFY(QDir().mkpath(bin));
    if (analyser == "not executable") {
        writeAll(bin + "/Punkta", "#!/bin/sh\nexit 0\n");
        QVERIFY(QFile::setPermissions(bin + "/Punkta", QFile::ReadOwner | QFile::WriteOwner));
    } else if (analyser == "folder") {
        QVERIFY(QDir().mkpath(bin + "/Punkta"));
    }
    const QString image = scanFolder() + "/scan 5.jpg";
    writeAll(image, QByteArray(5000, 's'));
    QList<platform::MsgBoxRequest> boxes;
    platform::setMsgBoxResponder([&](const platform::MsgBoxRequest &r) {
        boxes << r;
        return platform::MsgResult::Ok;
    });
    const auto restore = qScopeGuard([] { platform::setMsgBoxResponder({}); });
    if (windowCloses)
        scoring_->answer = [this](const Message &) {
            QTimer::singleShot(0, [this] { scoring_.reset(); });
            return platform::messaging::kCopyDataNotTaken;
        };

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    const QString message =
        QStringLiteral("画像解析プログラム %1 を起動できません (%2): scan 5.jpg")
            .arg(bin + "/Punkta", reason);
    if (windowCloses) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Scandock.exe"));
        QCOMPARE(
            boxes[0].text,
            QStringLiteral("カードを送れませんでした。画像を ErrFiles に移しました: scan 5.jpg") +
                "\r\n" + message);
    } else {
        QCOMPARE(boxes.size(), 0);
        QCOMPARE(scoring_->messages.size(), 1);
        QCOMPARE(scoring_->lastText(), "-1" + testsupport::cp932(message) + '\0');
    }
    QCOMPARE(readAll(errCard("scan 5.jpg")), QByteArray(5000, 's'));
    QCOMPARE(cardFolderFiles(), QStringList());
    QVERIFY(!QFile::exists(image));
}

void TestScandockRun::nameLength_data()
{
    QTest::addColumn<int>("baseBytes");
    QTest::addColumn<bool>("fits");
    QTest::newRow("115 bytes: 254 in all") << 115 << true;
    QTest::newRow("116 bytes") << 116 << false;
}

void TestScandockRun::nameLength()
{
    QFETCH(int, baseBytes);
    QFETCH(bool, fits);
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '1')));
    const QString name = QString(baseBytes, QLatin1Char('n')) + ".jpg";
    const QString image = scanFolder() + "/" + name;
    writeAll(image, QByteArray(5000, 'x'));

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(scoring_->messages.size(), 1);
    const QByteArray data = scoring_->lastText();
    if (fits) {
        QCOMPARE(data.size(), 255);
        QCOMPARE(data.back(), '\0');
        QVERIFY(data.startsWith(QByteArray(138, '9') + '\b'));
        QVERIFY(QFile::exists(card(name)));
    } else {
        // The message names the image (cut in its middle where it would not fit).
        const QByteArray whole = "-1" + testsupport::cp932(kNameTooLongText + ": " + name);
        if (whole.size() <= 254)
            QCOMPARE(data, whole + '\0');
        else
            QVERIFY(data.contains("...") && data.size() <= 255 && data.endsWith(".jpg\0"));
        QVERIFY(QFile::exists(errCard(name)));
        QVERIFY(QFile::exists(errCard(name + "_output.txt")));
    }
}

void TestScandockRun::noScoringWindow()
{
    testsupport::MsgBoxRecorder boxes;
    const QString bin = standIns();
    // The published receive box belongs to a window that has closed.
    setUpSettings("");
    scoring_.reset();
    const QString image = scanFolder() + "/gone.jpg";
    writeAll(image, QByteArray(5000, 'x'));
    {
        fomImg3 w(image, options(bin));
        QVERIFY(!runWindow(w));
        QCOMPARE(w.targetHandle(), 0);
    }
    QVERIFY(QFile::exists(image));
    QVERIFY(!QFile::exists(own() + "/Card"));
    QCOMPARE(boxes.count(), 0);

    // Without Kartolink.ini nothing is known of the scoring program: the card is told, and
    // nothing is written.
    QFile::remove(own() + "/Kartolink.ini");
    {
        fomImg3 w(image, options(bin));
        QVERIFY(runWindow(w));
        QCOMPARE(w.exitStatus(), 2);
    }
    QVERIFY(QFile::exists(image));
    QVERIFY(!QFile::exists(own() + "/Pk98setUp.ini"));
    QVERIFY(!QFile::exists(own() + "/Card"));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(
        boxes.last().text.startsWith("設定ファイル " + own() + "/Kartolink.ini が見つからない"));
    QCOMPARE(boxes.last().title, QStringLiteral("Scandock.exe"));
}

void TestScandockRun::settingsLeadingNowhere_data()
{
    // Kartolink.ini ("-": none; %1 stands for the program folder) and the box's text before the
    // image's path (empty: no box).
    QTest::addColumn<QString>("bridgeIni");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("exitStatus");
    const QString setAgain = QStringLiteral("採点プログラムのフォルダーを設定して下さい: ");
    QTest::newRow("no Kartolink.ini")
        << "-"
        << "設定ファイル %1/Kartolink.ini "
           "が見つからないため、画像を処理しませんでした。このファイル"
           "の [bike] install_folder に" +
               setAgain
        << 2;
    QTest::newRow("install_folder empty")
        << "[bike]\r\ninstall_folder=\r\n"
        << "設定ファイル %1/Kartolink.ini の [bike] install_folder が空のため、画像を処理しません"
           "でした。" +
               setAgain
        << 2;
    QTest::newRow("no install_folder key") << "[bike]\r\nini_filename=MenuFeTR.ini\r\n"
                                           << "設定ファイル %1/Kartolink.ini の [bike] "
                                              "install_folder が空のため、画像を処理しません"
                                              "でした。" +
                                                  setAgain
                                           << 2;
    QTest::newRow("install_folder names no folder")
        << "[bike]\r\ninstall_folder=%1/nowhere\r\n"
        << "設定ファイル %1/Kartolink.ini の [bike] install_folder のフォルダー %1/nowhere/ が見つ"
           "からないため、画像を処理しませんでした。" +
               setAgain
        << 2;
    // Written as on the scoring program's old system, or relative: no folder of the test's
    // home is named, and none is written in (the program runs in one of them).
    QTest::newRow("install_folder a backslash")
        << "[bike]\r\ninstall_folder=\\\r\n"
        << "設定ファイル %1/Kartolink.ini の [bike] install_folder のフォルダー \\ が見つからないた"
           "め、画像を処理しませんでした。" +
               setAgain
        << 2;
    QTest::newRow("install_folder from a backslash")
        << "[bike]\r\ninstall_folder=\\pk98\r\n"
        << "設定ファイル %1/Kartolink.ini の [bike] install_folder のフォルダー \\pk98/ が見つから"
           "ないため、画像を処理しませんでした。" +
               setAgain
        << 2;
    QTest::newRow("install_folder relative")
        << "[bike]\r\ninstall_folder=pk98-typo\r\n"
        << "設定ファイル %1/Kartolink.ini の [bike] install_folder のフォルダー pk98-typo/ "
           "が見つからない"
           "ため、画像を処理しませんでした。" +
               setAgain
        << 2;
    QTest::newRow("install folder without Pk98setUp.ini")
        << "[bike]\r\ninstall_folder=%1/empty/\r\n"
        << "採点プログラムの設定ファイル %1/empty/Pk98setUp.ini が見つからないため、画像を処理しま"
           "せんでした。%1/Kartolink.ini の [bike] install_folder が採点プログラムのフォルダーか"
           "確かめ、採点プログラムを一度起動して下さい: "
        << 2;
    QTest::newRow("Pk98setUp.ini a folder")
        << "[bike]\r\ninstall_folder=%1/odd\r\n"
        << "設定ファイル %1/odd/Pk98setUp.ini を読み込めないため、画像を処理しませんでした。(" << 2;
    // Settings that lead to the scoring program, which does not run: skipped without a word.
    QTest::newRow("right settings, no scoring program") << "[bike]\r\ninstall_folder=%1/pk98\r\n"
                                                        << QString() << 0;
}

void TestScandockRun::settingsLeadingNowhere()
{
    // The program as the scanner software starts it, with settings that lead to no scoring
    // program: each card is told in one box naming what was looked for and what is wrong; its
    // image stays where the scanner put it, no file is written, and the exit status says so.
    // It runs in a folder of the test's home, where settings of no folder (an empty or missing
    // install_folder, a relative one) would have a settings file written: nothing is written
    // anywhere in the home.
    QFETCH(QString, bridgeIni);
    QFETCH(QString, told);
    QFETCH(int, exitStatus);
    scoring_.reset();
    setUpSettings(""); // <home>/pk98/Pk98setUp.ini, its window gone
    QVERIFY(QDir().mkpath(own() + "/empty"));
    QVERIFY(QDir().mkpath(own() + "/odd/Pk98setUp.ini"));
    QVERIFY(QDir().mkpath(own() + "/cwd"));
    if (bridgeIni == "-")
        QVERIFY(QFile::remove(own() + "/Kartolink.ini"));
    else
        writeAll(own() + "/Kartolink.ini", QString(bridgeIni).replace("%1", own()).toUtf8());
    const QString image = scanFolder() + "/card 1.jpg";
    writeAll(image, QByteArray(5000, 'c'));
    const auto files = [this] {
        QStringList all;
        QDirIterator it(own(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next();
        all.sort();
        return all;
    };
    const QStringList before = files();
    const QByteArray settingsBefore = readAll(settingsPath());

    QProcess dock;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("TRIAL_HOME", own());
    e.insert("TRIAL_MSGBOX_STDERR", "1");
    dock.setProcessEnvironment(e);
    dock.setWorkingDirectory(own() + "/cwd");
    dock.start(realBin() + "/Scandock", {image});
    QVERIFY(dock.waitForStarted(30000));
    QVERIFY(dock.waitForFinished(120000));
    QCOMPARE(dock.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dock.exitCode(), exitStatus);
    QStringList shown;
    for (const QString &line : QString::fromUtf8(dock.readAllStandardError()).split(u'\n'))
        if (line.startsWith("MSGBOX "))
            shown << line;
    if (told.isEmpty()) {
        QCOMPARE(shown, QStringList());
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("MSGBOX title=Scandock.exe "), qPrintable(shown[0]));
        const QString text = shown[0].mid(shown[0].indexOf(" text=") + 6);
        QVERIFY2(text.startsWith(told.arg(own())), qPrintable(text));
        QVERIFY2(text.endsWith(": " + image), qPrintable(text));
    }
    QCOMPARE(readAll(image), QByteArray(5000, 'c'));
    QCOMPARE(files(), before);
    // (A run that finds the scoring program's settings records its own folder there.)
    if (exitStatus != 0)
        QCOMPARE(readAll(settingsPath()), settingsBefore);
}

void TestScandockRun::autoBootStartsScoringProgram()
{
    testsupport::MsgBoxRecorder boxes;
    const QString bin = standIns();
    const QString eventFile = env_->home() + "/my events/meet 1.vek";
    scoring_.reset();
    setUpSettings("AutoBoot=True\r\nTargetFileNM=" + eventFile.toUtf8() + "\r\n");
    const QString image = scanFolder() + "/boot.jpg";
    writeAll(image, QByteArray(5000, 'x'));

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    // The event file reaches the scoring program as one argument, blanks and all; the program
    // runs on the install folder (its program folder), minimised.
    QTRY_COMPARE_WITH_TIMEOUT(readAll(bin + "/scoring-args.txt"), eventFile.toUtf8() + "\n",
                              testsupport::kWaitMs);
    QCOMPARE(readAll(bin + "/scoring-env.txt"), installFolder().toUtf8() + "\n1\n");
    // The stand-in publishes no window: the card is not processed and the operator is told.
    QCOMPARE(boxes.count(), 1);
    QVERIFY(
        boxes.last().text.startsWith(QStringLiteral("採点プログラムのウィンドウが見つからない")));
    QCOMPARE(boxes.last().title, QStringLiteral("Scandock.exe"));
    QVERIFY(QFile::exists(image));
}

void TestScandockRun::badSwitchEndsRun()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("DosWinBak=yes\r\n");
    const QString image = scanFolder() + "/switch.jpg";
    writeAll(image, QByteArray(5000, 'x'));
    {
        fomImg3 w(image, options(standIns()));
        QVERIFY(runWindow(w));
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("型が一致しません。"));
    QCOMPARE(boxes.last().title, QStringLiteral("Scandock.exe"));
    QVERIFY(QFile::exists(image));
    QCOMPARE(scoring_->messages.size(), 0);

    // A missing image is reported the same way.
    boxes.clear();
    fomImg3 w2(scanFolder() + "/none.jpg", options(standIns()));
    setUpSettings("");
    QVERIFY(runWindow(w2));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, "ファイルが見つかりません: " + scanFolder() + "/none.jpg");
}

void TestScandockRun::calibrationWindowGetsThePath()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    WindowRegistration calibration("fomCardSize", "パンチカード画像サイズ(KB)範囲");
    QList<Message> got;
    calibration.setHandler([&](const Message &m) {
        got.append(m);
        return std::int64_t(0);
    });
    const QString image = scanFolder() + "/tiny.jpg"; // far below any size limit
    writeAll(image, "x");
    fomImg3 w("\"" + image + "\"", options(standIns()));
    QVERIFY(!runWindow(w));
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().dataKind, 3u);
    QCOMPARE(got.first().data, image.toUtf8() + '\0');
    QVERIFY(QFile::exists(image));
    QVERIFY(!QFile::exists(own() + "/Card"));
    QCOMPARE(scoring_->messages.size(), 0);
}

void TestScandockRun::scoringWindowTopMostDuringRun()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("DosWinBak=True\r\n");
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '0')));
    const QString image = scanFolder() + "/top.jpg";
    writeAll(image, QByteArray(5000, 'x'));
    fomImg3 w(image, options(bin));
    w.show();
    QVERIFY(w.Form_Load());
    QCOMPARE(scoring_->topMostAtReceipt, QList<bool>{true});
    // Topmost while this copy holds the lock only: the next copy's card may already be on its
    // way while this one waits for its end timer.
    QVERIFY(!lockTaken());
    QVERIFY(!scoring_->main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), testsupport::kWaitMs);
    QVERIFY(!scoring_->main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestScandockRun::otherCopyWaitIsBounded()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    platform::ProcessLock running((env_->runtime() + "/Scandock.lock").toStdString());
    QVERIFY(running.tryLock());
    const QString image = scanFolder() + "/queued.jpg";
    writeAll(image, QByteArray(5000, 'x'));
    ScandockOptions o = options(standIns());
    o.otherCopyWaitMs = 300;
    fomImg3 w(image, o);
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(image));
    QVERIFY(QFile::exists(image));
}

void TestScandockRun::programWaitsForRunningCopy()
{
    setUpSettings("");
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(2, 4, "0 4 22", "3,5 22,1");
    const QString image = cardImage("queued 1.jpg", drawing);

    // Another copy is at work: this one must wait for it and then deliver its card.
    platform::ProcessLock running((env_->runtime() + "/Scandock.lock").toStdString());
    QVERIFY(running.tryLock());
    QProcess p;
    p.start(realBin() + "/Scandock", {"\"" + image + "\""});
    QVERIFY(p.waitForStarted());
    // The copy waits for the lock, and has sent nothing.
    QVERIFY(QTest::qWaitFor(
        [&] { return waitsForLock(p.processId(), env_->runtime() + "/Scandock.lock"); }, 30000));
    QCOMPARE(scoring_->messages.size(), 0);
    QVERIFY(QFile::exists(image));
    running.unlock();
    QTRY_COMPARE_WITH_TIMEOUT(scoring_->messages.size(), 1, 60000);
    QCOMPARE(scoring_->lastText(), nines(drawing.grid) + "\bqueued 1" + '\0');
    QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, testsupport::kWaitMs);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QFile::exists(card("queued 1.jpg")));
}

void TestScandockRun::waitingCopyWindowDrawnWhileInLine()
{
    // A copy waiting in line behind the running one keeps its window drawn while it waits, its
    // line saying that its card waits for the card before it and naming its image.
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    const QString image = cardImage("in line.jpg", drawing);
    platform::ProcessLock running(lockPath().toStdString());
    QVERIFY(running.tryLock());
    fomImg3 w(image, options(realBin()));

    // What the window shows is looked at from a timer: it fires only while the waiting copy
    // keeps handling its events. Then the running copy ends.
    int painted = 0;
    struct PaintCount : QObject
    {
        int *count;
        explicit PaintCount(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            *count += e->type() == QEvent::Paint;
            return false;
        }
    } paints(&painted);
    w.lblWait->installEventFilter(&paints);
    QImage seen;
    QString shown;
    std::string published;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (!w.lblWait->isVisible() || painted == 0)
            return;
        look.stop();
        seen = w.grab().toImage();
        testsupport::saveGrab(&w, QStringLiteral("scandock-in-line"));
        shown = w.lblWait->text();
        const auto line =
            platform::messaging::windowInfo(platform::messaging::FindWindow("lblWait", ""));
        published = line ? line->caption : std::string();
        running.unlock();
    });
    look.start(20);
    QVERIFY(runWindow(w));
    QCOMPARE(shown, QStringLiteral("前のカードの処理待ち:\nin line.jpg"));
    QCOMPARE(QString::fromStdString(published), QStringLiteral("前のカードの処理待ち:in line.jpg"));
    QVERIFY(!seen.isNull());
    // Drawn: the window's own background, with the line's text on it.
    const QColor background = w.palette().color(QPalette::Window);
    QCOMPARE(seen.pixelColor(1, 1), background);
    int ink = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            ink += seen.pixelColor(x, y) != background;
    QVERIFY2(ink > 50, qPrintable(QString::number(ink)));
    // Then its turn came and the card went.
    QCOMPARE(scoring_->messages.size(), 1);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!w.lblWait->isVisible());
}

void TestScandockRun::lockFreeOnceCardIsSent()
{
    // The next copy may start as soon as the card is sent and its files are moved, while this
    // copy still waits for its end timer.
    setUpSettings("");
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    const QString image = cardImage("first.jpg", drawing);
    fomImg3 w(image, options(realBin()));
    w.show();
    QVERIFY(w.Form_Load());
    QCOMPARE(scoring_->messages.size(), 1);
    QVERIFY(w.timerEND->isActive());
    platform::ProcessLock next((env_->runtime() + "/Scandock.lock").toStdString());
    QVERIFY(next.tryLock());
    next.unlock();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), testsupport::kWaitMs);
}

void TestScandockRun::copiesStartedTogetherEachDeliverOnce()
{
    setUpSettings("");
    const QStringList names = {"together 1", "together 2", "together 3"};
    QList<QByteArray> expected;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < names.size(); ++i) {
        cardimage::CardDrawing drawing;
        drawing.grid = cardimage::makeGrid(2 + i, 2, "0 4 22", "3,5 22,1");
        const QString image = cardImage(names[i] + ".jpg", drawing);
        expected << nines(drawing.grid) + "\b" + names[i].toUtf8() + '\0';
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(realBin() + "/Scandock", {image});
    }
    for (const auto &p : copies)
        QVERIFY(p->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(scoring_->messages.size(), 3, 120000);
    for (const auto &p : copies) {
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 30000);
        QCOMPARE(p->exitCode(), 0);
    }
    QList<QByteArray> got;
    for (const Message &m : scoring_->messages)
        got << m.data;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(got, expected);
}

void TestScandockRun::interruptedCardIsReportedNextRun()
{
    // A copy is killed while its analyser works on a card: the analyser goes with it, and the
    // next copy tells the scoring window and parks the card's files; finished cards, and a card
    // whose copy still runs, stay as they are.
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    const QString bin = standIns();
    // The dispatcher runs from the stand-ins' folder, so it starts the stand-in analyser. That
    // one tells its number and waits on a pipe the test never writes to.
    QVERIFY(QFile::copy(realBin() + "/Scandock", bin + "/Scandock"));
    QVERIFY(::mkfifo(QFile::encodeName(bin + "/hold").constData(), 0600) == 0);
    writeAll(bin + "/Punkta", "#!/bin/sh\nd=$(dirname \"$0\")\necho $$ > \"$d/analyser.tmp\"\n"
                              "mv \"$d/analyser.tmp\" \"$d/analyser.pid\"\nread x < \"$d/hold\"\n");
    writeAll(card("done.jpg"), "finished card");
    writeAll(card("done.jpg_output.txt"), resultFile(std::string(138, '0')));
    writeAll(card("busy.jpg"), "a card another copy works on");
    QVERIFY(common::writeCardMarker(card(".busy.jpg.working").toStdString(),
                                    {platform::processes::thisProcess(), {}, ""}));
    const QString image = scanFolder() + "/killed.jpg";
    writeAll(image, QByteArray(5000, 'k'));

    QProcess copy;
    copy.start(bin + "/Scandock", {image});
    QVERIFY(copy.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bin + "/analyser.pid"), 60000);
    const qint64 analyser = readAll(bin + "/analyser.pid").trimmed().toLongLong();
    QVERIFY(analyser > 0);
    const auto leftOver = qScopeGuard([&] {
        if (processRuns(analyser))
            ::kill(pid_t(analyser), SIGKILL);
    });
    QVERIFY(processRuns(analyser));
    QVERIFY(QFile::exists(card("killed.jpg")));
    copy.kill();
    QVERIFY(copy.waitForFinished(testsupport::kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(analyser), testsupport::kWaitMs);
    QVERIFY(QFile::exists(card(".killed.jpg.working")));
    QCOMPARE(scoring_->messages.size(), 0);

    // The next copy, with a card of its own.
    writeAll(bin + "/Punkta", "#!/bin/sh\ncp \"$(dirname \"$0\")/result.txt\" \"$2\"\n");
    writeAll(bin + "/result.txt", resultFile(std::string(138, '1')));
    const QString next = scanFolder() + "/next.jpg";
    writeAll(next, QByteArray(5000, 'n'));
    fomImg3 w(next, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(scoring_->messages.size(), 2);
    QCOMPARE(scoring_->messages[0].data,
             "-1" + testsupport::cp932(QStringLiteral("前回の読取りが中断されました: killed.jpg")) +
                 '\0');
    QCOMPARE(scoring_->messages[1].data, QByteArray(138, '9') + "\bnext" + '\0');
    QCOMPARE(readAll(errCard("killed.jpg")), QByteArray(5000, 'k'));
    for (const char *f : {"killed.jpg", ".killed.jpg.working", ".next.jpg.working"})
        QVERIFY2(!QFile::exists(card(f)), f);
    QVERIFY(!QFile::exists(errCard(".killed.jpg.working")));
    QCOMPARE(readAll(card("done.jpg")), QByteArray("finished card"));
    QVERIFY(QFile::exists(card("done.jpg_output.txt")));
    QVERIFY(QFile::exists(card("busy.jpg")));
    QVERIFY(QFile::exists(card(".busy.jpg.working")));
    QVERIFY(QFile::exists(card("next.jpg")));
}

void TestScandockRun::notTakenCardWaitsUntilTaken()
{
    // The scoring window cannot take the card three times (a box of its own is open, say): the
    // card is sent again about every half second until it is taken, exactly once, keeping its
    // mark and the lock meanwhile, while the dispatcher's window names the card that waits.
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '1')));
    const QString image = scanFolder() + "/wait 1.jpg";
    writeAll(image, QByteArray(5000, 'w'));
    fomImg3 w(image, options(bin));
    QList<bool> marked, locked, lineShown;
    scoring_->answer = [&](const Message &) {
        marked << QFile::exists(card(".wait 1.jpg.working"));
        locked << lockTaken();
        lineShown << (w.lblWait->isVisible() && w.lblWait->text().contains("wait 1.jpg"));
        return scoring_->messages.size() < 4 ? platform::messaging::kCopyDataNotTaken
                                             : std::int64_t(0);
    };
    QElapsedTimer t;
    t.start();
    w.show();
    QVERIFY(w.Form_Load());
    QVERIFY(t.elapsed() >= 3 * 450);
    QCOMPARE(scoring_->messages.size(), 4);
    for (const Message &m : scoring_->messages)
        QCOMPARE(m.data, QByteArray(138, '9') + "\bwait 1" + '\0');
    QCOMPARE(marked, QList<bool>({true, true, true, true}));
    QCOMPARE(locked, QList<bool>({true, true, true, true}));
    QCOMPARE(lineShown, QList<bool>({false, true, true, true}));
    // Taken: the line goes, the mark and the lock with it; the card stays in the card folder.
    QVERIFY(!w.lblWait->isVisible());
    QVERIFY(!QFile::exists(card(".wait 1.jpg.working")));
    QVERIFY(!lockTaken());
    QVERIFY(QFile::exists(card("wait 1.jpg")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), testsupport::kWaitMs);
    QCOMPARE(boxes.count(), 0);
}

void TestScandockRun::cardParkedWhenScoringWindowCloses()
{
    // The scoring window closes while the card waits: the card's files go to the error folder,
    // the lock is given up, and only then the dispatcher's box names the image.
    setUpSettings("");
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '1')));
    writeAll(bin + "/log.txt", "class-ave(0,2)\r\n");
    const QString image = scanFolder() + "/park.jpg";
    writeAll(image, QByteArray(5000, 'p'));
    QList<platform::MsgBoxRequest> boxes;
    bool lockedAtBox = true;
    platform::setMsgBoxResponder([&](const platform::MsgBoxRequest &r) {
        boxes << r;
        lockedAtBox = lockTaken();
        return platform::MsgResult::Ok;
    });
    const auto restore = qScopeGuard([] { platform::setMsgBoxResponder({}); });
    scoring_->answer = [&](const Message &) {
        if (scoring_->messages.size() == 2)
            QTimer::singleShot(0, [this] { scoring_.reset(); });
        return platform::messaging::kCopyDataNotTaken;
    };
    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Scandock.exe"));
    QCOMPARE(boxes[0].text,
             QStringLiteral("カードを送れませんでした。画像を ErrFiles に移しました: park.jpg"));
    QCOMPARE(boxes[0].icon, platform::MsgIcon::Critical);
    QVERIFY(!lockedAtBox);
    for (const char *f : {"park.jpg", "park.jpg_output.txt", "park.jpg.out.log"})
        QVERIFY2(QFile::exists(errCard(f)), f);
    QCOMPARE(cardFolderFiles(), QStringList());
}

void TestScandockRun::scoringProgramStartedAgainGetsTheCard()
{
    // The scoring program is closed and started again while the card waits: the card goes to
    // the new window, found through the receive box it publishes.
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '0')));
    const QString image = scanFolder() + "/again.jpg";
    writeAll(image, QByteArray(5000, 'a'));
    std::unique_ptr<ScoringWindow> second;
    scoring_->answer = [&](const Message &) {
        if (scoring_->messages.size() == 1)
            QTimer::singleShot(0, [&] {
                second = std::make_unique<ScoringWindow>();
                std::swap(second, scoring_); // the first window closes below
                setUpSettings("");
                second.reset();
            });
        return platform::messaging::kCopyDataNotTaken;
    };
    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(scoring_->messages.size(), 1);
    QCOMPARE(scoring_->lastText(), QByteArray(138, '0') + "\bagain" + '\0');
    QVERIFY(QFile::exists(card("again.jpg")));
}

void TestScandockRun::autoBootWaitsForTheNewWindow()
{
    // The scoring program the dispatcher starts takes a while to publish its window: the card
    // waits for it and goes to that window.
    testsupport::MsgBoxRecorder boxes;
    const QString bin = standIns();
    writeAll(bin + "/result.txt", resultFile(std::string(138, '0')));
    scoring_.reset();
    setUpSettings("AutoBoot=True\r\n");
    const QString image = scanFolder() + "/late.jpg";
    writeAll(image, QByteArray(5000, 'l'));
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!QFile::exists(bin + "/scoring-args.txt"))
            return;
        watch.stop();
        QTimer::singleShot(1500, [&] {
            scoring_ = std::make_unique<ScoringWindow>();
            setUpSettings("AutoBoot=True\r\n");
        });
    });
    watch.start(50);
    ScandockOptions o = options(bin);
    o.scoringStartWaitMs = 60000;
    fomImg3 w(image, o);
    QVERIFY(runWindow(w));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(scoring_);
    QCOMPARE(scoring_->messages.size(), 1);
    QCOMPARE(scoring_->lastText(), QByteArray(138, '0') + "\blate" + '\0');
}

void TestScandockRun::cardNotAnsweredInTimeIsNotTaken()
{
    // The window is busy with each card for longer than a send waits for its answer. The
    // dispatcher (the program, with its own waits) counts a card without an answer as not taken
    // and sends it again; once the window is gone and no scoring program comes back, the card is
    // parked in the error folder and named.
    setUpSettings("");
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    const QString image = cardImage("slow answer.jpg", drawing);
    QList<Message> got;
    scoring_->answer = [&](const Message &m) {
        got << m;
        QThread::msleep(platform::messaging::kSendTimeoutMs + 1500);
        if (got.size() == 2)
            QTimer::singleShot(0, [this] { scoring_.reset(); });
        return std::int64_t(0);
    };
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("TRIAL_MSGBOX_STDERR", "1");
    p.setProcessEnvironment(e);
    p.start(realBin() + "/Scandock", {image});
    QVERIFY(p.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 180000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!scoring_);
    QVERIFY(got.size() >= 2);
    for (const Message &m : got)
        QCOMPARE(m.data, nines(sampleGrid()) + "\bslow answer" + '\0');
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(
        err.contains(QStringLiteral("MSGBOX title=Scandock.exe buttons=0 icon=1 default=1 "
                                    "text=カードを送れませんでした。画像を ErrFiles に移しました: "
                                    "slow answer.jpg")
                         .toUtf8()),
        err.constData());
    for (const char *f : {"slow answer.jpg", "slow answer.jpg_output.txt"})
        QVERIFY2(QFile::exists(errCard(f)), f);
    QCOMPARE(cardFolderFiles(), QStringList());
}

// A failed card whose image the error folder already holds under the same name (an earlier card's,
// never replaced): the card's files are parked under a free name, and the box at the end names
// it once; nothing stays in the card folder to be emptied away, and the earlier card's image
// stays as it was.
void TestScandockRun::failedCardOfTakenNameParkedUnderFreeName()
{
    testsupport::MsgBoxRecorder boxes;
    setUpSettings("");
    const QString bin = standIns(); // no result file: the card is reported as failed
    writeAll(errCard("scan009.jpg"), "earlier card");
    const QString image = scanFolder() + "/scan009.jpg";
    writeAll(image, QByteArray(5000, 'n'));

    fomImg3 w(image, options(bin));
    QVERIFY(runWindow(w));
    QCOMPARE(scoring_->lastText(), "-1" +
                                       testsupport::cp932(QStringLiteral(
                                           "画像を読み込めませんでした (解析結果がありません): "
                                           "scan009.jpg")) +
                                       '\0');
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text,
             QStringLiteral("読み取れなかったカードの画像を ErrFiles に移しました: scan009.jpg "
                            "(同名のファイルがあるため scan009_2.jpg として)"));
    QCOMPARE(boxes.last().title, QStringLiteral("Scandock.exe"));
    QCOMPARE(cardFolderFiles(), QStringList());
    QCOMPARE(readAll(errCard("scan009_2.jpg")), QByteArray(5000, 'n'));
    QCOMPARE(readAll(errCard("scan009.jpg")), QByteArray("earlier card"));
}

QTEST_MAIN(TestScandockRun)
#include "tst_scandock_run.moc"
