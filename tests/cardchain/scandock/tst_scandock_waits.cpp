// Cards the scoring window cannot take at once wait in their dispatchers. The scoring window runs
// in this process and is used as the operator uses it (hand entry, the card-error panel, closing
// the window); the dispatcher and the analyser are the real programs, started as the scanner
// software starts them, on drawn card images.
#include "CardImage.h"
#include "CardMessage.h"
#include "DockWatch.h"
#include "EventFileBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ScannedCard.h"
#include "TestSupport.h"

#include "common/EventFile.h"
#include "common/widgets/mdlResibu.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardErrPanel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace scoring;
using scoringtest::ui;
namespace msg = platform::messaging;

namespace {

using scannedcard::cardGrid;

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The scoring window on a meeting of event 5, class 1 (slot 0, 4 laps, 10 sections) with bibs 12
// (record 2) and 30 (record 3), and the dispatcher's folder beside it.
struct Road
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    QString meeting;
    QString dock;
    std::unique_ptr<fomTrComMain> w;
    QList<std::int64_t> answers; // the window's answers to card messages, in order
    QStringList takenImages;      // the images of the cards taken, in order
    std::vector<std::unique_ptr<QProcess>> dispatchers;

    Road()
    {
        mainWindowHooks() = MainWindowHooks{};
        const QString ini = env.file("Pk98setUp.ini");
        cardmessage::noSerialPorts(ini, env.file("nodev"));
        platform::profile::putString(ini.toStdString(), "Scanner", "FileSizeMin", " 1KB");
        platform::profile::putString(ini.toStdString(), "Scanner", "FileSizeMax", " 900KB");
        mainwindowfixture::writeMasters(env);
        testsupport::EventFileBuilder b;
        b.event(5).slot(0, 1, 4, 10);
        b.rider(QStringLiteral("山田 一郎")).inClass(1, 12);
        b.rider(QStringLiteral("佐藤 二郎")).inClass(1, 30);
        meeting = b.write(env.file("VekData/Meet.vek"));
        dock = env.home() + "/dock";
        QDir().mkpath(dock);
        QFile k(dock + "/Kartolink.ini");
        if (!k.open(QIODevice::WriteOnly) ||
            k.write("[bike]\r\ninstall_folder=" + env.home().toUtf8() + "\r\n") <= 0)
            qFatal("cannot write Kartolink.ini");
        k.close();
        openScoringWindow();
        boxes.clear();
    }
    // The scoring window opened on the meeting (again, after it was closed), class 1 shown.
    void openScoringWindow()
    {
        w = std::make_unique<fomTrComMain>();
        if (!w->Form_Load(meeting))
            qFatal("start-up failed");
        w->show();
        ui(*w).cmdClass[1]->click();
        // The window's answers are noted on their way back to the dispatcher.
        common::mdlResibu::SetCopyDataReceiver([this](const msg::Message &m) {
            const std::int64_t a = ui(*w).cardIntake()->CopyDataReceive(m);
            answers << a;
            if (a != msg::kCopyDataNotTaken) {
                const QByteArray text = m.data.left(m.data.indexOf('\0'));
                takenImages << QString::fromUtf8(text.mid(text.lastIndexOf('\b') + 1));
            }
            return a;
        });
    }
    void closeScoringWindow()
    {
        w->close();
        w.reset();
    }
    ~Road()
    {
        for (auto &p : dispatchers)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        w.reset();
    }

    // A card scanned: its image drawn and a dispatcher started on it.
    QProcess &scan(const QString &name, const std::string &grid)
    {
        cardimage::CardDrawing drawing;
        drawing.grid = grid;
        const QString image = env.home() + "/scan/" + name;
        QDir().mkpath(env.home() + "/scan");
        if (!cardimage::writeImage(image.toStdString(), cardimage::drawCard(drawing)))
            qFatal("cannot draw %s", qPrintable(image));
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TRIAL_HOME", dock);
        e.insert("TRIAL_MSGBOX_STDERR", "1");
        p->setProcessEnvironment(e);
        p->start(qEnvironmentVariable("TRIAL_BIN_DIR") + "/Scandock", {image});
        if (!p->waitForStarted(30000))
            qFatal("the dispatcher did not start");
        dispatchers.push_back(std::move(p));
        return *dispatchers.back();
    }
    int notTaken() const { return int(answers.count(msg::kCopyDataNotTaken)); }
    int taken() const { return int(answers.size()) - notTaken(); }
    QByteArray lap(int record, int lapNo) const
    {
        common::RiderRecord r;
        if (!common::readRider(meeting, record, r))
            return "<unreadable>";
        return r.LapMarks[std::size_t(lapNo - 1)];
    }
    // Waits for a dispatcher's end; its exit code and its boxes (standard error).
    static std::pair<int, QByteArray> finish(QProcess &p)
    {
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 180000))
            return {-1, p.readAllStandardError()};
        return {p.exitCode(), p.readAllStandardError()};
    }
    // The first card's bib cannot be read (units 1 and 2 both punched): the error panel waits
    // for the operator, and a second card (rider 30's), scanned meanwhile, waits for the panel.
    // That card's dispatcher; nullptr when the road did not come to that.
    QProcess *cardBehindErrorPanel(const QString &name)
    {
        QProcess &first = scan("first.jpg", cardGrid("2222222222", "21 22"));
        if (!QTest::qWaitFor([this] { return ui(*w).picCardErrMsg->isVisible(); }, 120000) ||
            finish(first).first != 0)
            return nullptr;
        QProcess &second = scan(name, cardGrid("3333333333", "11"));
        return QTest::qWaitFor([this] { return notTaken() >= 2; }, 60000) ? &second : nullptr;
    }
    void startHandEntry()
    {
        ui(*w).scoreEntry()->tolBarScor_ButtonClick(QStringLiteral("KeyUnLock"));
        ui(*w).grids.MSFlexGrid1.setCurrentCell(1, 2);
        testsupport::typeText(ui(*w).MSFlexGrid1, QStringLiteral("0"));
    }
};

} // namespace

class TestScandockWaits : public QObject
{
    Q_OBJECT
private slots:
    void cardArrivingDuringHandEntry();
    void cardArrivingWhileErrorPanelShows();
    void panelCardParkedAloneUnderFreeName();
    void panelCardWhoseImageCannotMoveSurvivesTheClose();
    void waitingCardParkedWhenScoringWindowCloses();
    void queuedCardsParkedWhenScoringWindowCloses();
    void scoringWindowOpenedAgainGetsTheWaitingCard();
    void queuedCardsFollowInTheirOrderWhenOpenedAgain();
    void busyScoringWindowGetsTheCardOnce();
};

void TestScandockWaits::cardArrivingDuringHandEntry()
{
    Road r;
    // The operator types rider 12's first lap by hand when rider 30's card is scanned.
    r.startHandEntry();
    QVERIFY(!ui(*r.w).cardIntake()->readyForCard());
    QProcess &dock = r.scan("hand.jpg", cardGrid("1111111111", "11"));
    QTRY_VERIFY_WITH_TIMEOUT(r.notTaken() >= 2, 60000);
    // Nothing interrupts the operator, and the card waits in the card folder with its mark.
    QCOMPARE(r.boxes.count(), 0);
    QCOMPARE(r.taken(), 0);
    QVERIFY(QFile::exists(r.dock + "/Card/.hand.jpg.working"));
    QVERIFY(dock.state() != QProcess::NotRunning);

    // The operator finishes the lap: it is registered, and then the waiting card is taken.
    testsupport::typeText(ui(*r.w).MSFlexGrid1, QStringLiteral("000000000\r"));
    QCOMPARE(r.boxes.count(), 1);
    QCOMPARE(r.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QCOMPARE(r.lap(2, 1).left(10), QByteArray("0000000000"));
    const auto [code, stderrText] = Road::finish(dock);
    QCOMPARE(code, 0);
    QVERIFY2(!stderrText.contains("MSGBOX"), stderrText.constData());
    QTRY_COMPARE_WITH_TIMEOUT(r.boxes.count(), 2, 30000);
    QCOMPARE(r.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QTRY_COMPARE_WITH_TIMEOUT(r.lap(3, 1).left(10), QByteArray("1111111111"), testsupport::kWaitMs);
    // Each lap once: one card taken, no second lap written.
    QCOMPARE(r.taken(), 1);
    QCOMPARE(r.lap(2, 2), QByteArray(20, '\0'));
    QCOMPARE(r.lap(3, 2), QByteArray(20, '\0'));
    QVERIFY(!QFile::exists(r.dock + "/Card/.hand.jpg.working"));
}

void TestScandockWaits::cardArrivingWhileErrorPanelShows()
{
    Road r;
    QProcess *waiting = r.cardBehindErrorPanel("second.jpg");
    QVERIFY(waiting);
    QProcess &second = *waiting;
    QVERIFY(ui(*r.w).picCardErrMsg->isVisible());
    QCOMPARE(r.boxes.count(), 0);

    // The operator picks bib 12 for the first card and confirms it.
    ui(*r.w).form.SelectedRowPerClass[0] = 0;
    QTest::mouseClick(ui(*r.w).cardIntake()->errPanel()->cmdErrMsg[1], Qt::LeftButton);
    QCOMPARE(r.boxes.count(), 1);
    QCOMPARE(r.lap(2, 1).left(10), QByteArray("2222222222"));
    // Then the second card is taken and registered.
    const auto [code, stderrText] = Road::finish(second);
    QCOMPARE(code, 0);
    QVERIFY2(!stderrText.contains("MSGBOX"), stderrText.constData());
    QTRY_COMPARE_WITH_TIMEOUT(r.boxes.count(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(r.lap(3, 1).left(10), QByteArray("3333333333"), testsupport::kWaitMs);
    QCOMPARE(r.taken(), 2);
    QCOMPARE(r.lap(2, 2), QByteArray(20, '\0'));
    QCOMPARE(r.lap(3, 2), QByteArray(20, '\0'));
    // The first card went through the panel: its files are in the error folder.
    QVERIFY(QFile::exists(r.dock + "/Card/ErrFiles/first.jpg"));
    QVERIFY(QFile::exists(r.dock + "/Card/second.jpg"));
}

void TestScandockWaits::panelCardParkedAloneUnderFreeName()
{
    // The card scan1.png needs the error panel (its bib cannot be read) while the error folder
    // holds a scan1.png of an earlier card; scan10.png, scanned meanwhile, waits beside it. The
    // operator cancels: exactly scan1.png's image, result and log go into the error folder
    // under a free name, said once; scan10.png is then taken and registered, and the close
    // leaves the parked card where it is.
    Road r;
    QVERIFY(QDir().mkpath(r.dock + "/Card/ErrFiles"));
    QFile earlier(r.dock + "/Card/ErrFiles/scan1.png");
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier card") == 12);
    earlier.close();
    QProcess &first = r.scan("scan1.png", cardGrid("2222222222", "21 22"));
    QTRY_VERIFY_WITH_TIMEOUT(ui(*r.w).picCardErrMsg->isVisible(), 120000);
    QCOMPARE(Road::finish(first).first, 0);
    QProcess &second = r.scan("scan10.png", cardGrid("3333333333", "11"));
    QTRY_VERIFY_WITH_TIMEOUT(r.notTaken() >= 2, 60000);
    const QStringList waiting = {".scan10.png.working", "scan10.png", "scan10.png.out.log",
                                 "scan10.png_output.txt"};
    for (const QString &name : waiting)
        QVERIFY2(filesIn(r.dock + "/Card").contains(name), qPrintable(name));

    QTest::mouseClick(ui(*r.w).cardIntake()->errPanel()->cmdErrMsg[0], Qt::LeftButton);
    QCOMPARE(r.boxes.count(), 1);
    QCOMPARE(r.boxes.last().text, QStringLiteral("カードの画像を ErrFiles に移しました: scan1.png "
                                                 "(同名のファイルがあるため scan1_2.png として)"));
    QCOMPARE(
        filesIn(r.dock + "/Card/ErrFiles"),
        (QStringList{"scan1.png", "scan1_2.png", "scan1_2.png.out.log", "scan1_2.png_output.txt"}));
    QFile kept(r.dock + "/Card/ErrFiles/scan1.png");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier card"));
    kept.close();
    for (const QString &name : waiting)
        QVERIFY2(filesIn(r.dock + "/Card").contains(name), qPrintable(name));

    const auto [code, stderrText] = Road::finish(second);
    QCOMPARE(code, 0);
    QVERIFY2(!stderrText.contains("MSGBOX"), stderrText.constData());
    QTRY_COMPARE_WITH_TIMEOUT(r.lap(3, 1).left(10), QByteArray("3333333333"), testsupport::kWaitMs);
    QCOMPARE(r.lap(2, 1), QByteArray(20, '\0'));
    r.closeScoringWindow();
    QCOMPARE(filesIn(r.dock + "/Card"), QStringList());
    QCOMPARE(
        filesIn(r.dock + "/Card/ErrFiles"),
        (QStringList{"scan1.png", "scan1_2.png", "scan1_2.png.out.log", "scan1_2.png_output.txt"}));
}

void TestScandockWaits::panelCardWhoseImageCannotMoveSurvivesTheClose()
{
    // The card stuck.jpg needs the error panel; meanwhile a regular file has taken the place of
    // the error folder, so no card can be moved there. The operator cancels: the box names the
    // image that could not be moved, and the card keeps its mark, so the close leaves its files
    // in the card folder instead of emptying them away (it empties the stray file). With the
    // error folder made again, the next close parks the card.
    Road r;
    QProcess &dock = r.scan("stuck.jpg", cardGrid("2222222222", "21 22"));
    QTRY_VERIFY_WITH_TIMEOUT(ui(*r.w).picCardErrMsg->isVisible(), 120000);
    QCOMPARE(Road::finish(dock).first, 0);
    const QString errorFolder = r.dock + "/Card/ErrFiles";
    QVERIFY(QDir(errorFolder).removeRecursively());
    QFile blocker(errorFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") == 12);
    blocker.close();
    QStringList card = {".stuck.jpg.working", "ErrFiles", "stuck.jpg", "stuck.jpg.out.log",
                        "stuck.jpg_output.txt"};
    QCOMPARE(filesIn(r.dock + "/Card"), card);

    QTest::mouseClick(ui(*r.w).cardIntake()->errPanel()->cmdErrMsg[0], Qt::LeftButton);
    QVERIFY(!ui(*r.w).picCardErrMsg->isVisible());
    QCOMPARE(r.boxes.count(), 1);
    QVERIFY2(r.boxes.last().text.contains(
                 QStringLiteral("ファイル 「stuck.jpg」 を Card/ErrFiles に移せませんでした。")),
             qPrintable(r.boxes.last().text));
    QCOMPARE(filesIn(r.dock + "/Card"), card);

    // The close empties the card folder of every file but the marked card's: the file standing
    // where the error folder should be goes, the card stays.
    r.closeScoringWindow();
    card.removeOne("ErrFiles");
    QCOMPARE(filesIn(r.dock + "/Card"), card);
    QCOMPARE(r.boxes.count(), 2);
    QVERIFY2(r.boxes.last().text.contains(QStringLiteral("stuck.jpg")),
             qPrintable(r.boxes.last().text));

    r.openScoringWindow();
    r.closeScoringWindow();
    QCOMPARE(filesIn(r.dock + "/Card"), QStringList());
    QCOMPARE(filesIn(errorFolder),
             QStringList({"stuck.jpg", "stuck.jpg.out.log", "stuck.jpg_output.txt"}));
}

void TestScandockWaits::waitingCardParkedWhenScoringWindowCloses()
{
    Road r;
    QDir().mkpath(r.dock + "/Card");
    QFile old(r.dock + "/Card/old.jpg");
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("done with") > 0);
    old.close();
    r.startHandEntry();
    QProcess &dock = r.scan("close.jpg", cardGrid("1111111111", "11"));
    QTRY_VERIFY_WITH_TIMEOUT(r.notTaken() >= 2, 60000);

    // The operator closes the scoring program: it empties the card folder but for the card its
    // dispatcher still holds; that dispatcher parks the card and says so, naming the image.
    r.closeScoringWindow();
    const auto [code, stderrText] = Road::finish(dock);
    QCOMPARE(code, 0);
    QVERIFY2(stderrText.contains(
                 QStringLiteral("MSGBOX title=Scandock.exe buttons=0 icon=1 default=1 "
                                "text=カードを送れませんでした。画像を ErrFiles に移しました: "
                                "close.jpg")
                     .toUtf8()),
             stderrText.constData());
    QCOMPARE(filesIn(r.dock + "/Card"), QStringList());
    QCOMPARE(filesIn(r.dock + "/Card/ErrFiles"),
             QStringList({"close.jpg", "close.jpg.out.log", "close.jpg_output.txt"}));
    QCOMPARE(r.taken(), 0);
}

void TestScandockWaits::queuedCardsParkedWhenScoringWindowCloses()
{
    Road r;
    // A card waits behind the error panel, and three more cards queue behind it in their
    // dispatchers.
    QProcess *card = r.cardBehindErrorPanel("waitB.jpg");
    QVERIFY(card);
    QProcess &waiting = *card;
    const QStringList queued = {"queuedC.jpg", "queuedD.jpg", "queuedE.jpg"};
    QList<QProcess *> behind;
    for (const QString &name : queued) {
        behind << &r.scan(name, cardGrid("1111111111", "11"));
        QTRY_VERIFY_WITH_TIMEOUT(
            dockwatch::waitsForLock(behind.last()->processId(), r.env.runtime() + "/Scandock.lock"),
            60000);
    }
    // Which cards wait for a scoring program to be started again, as their windows say.
    QStringList startWaits;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const QString &line : dockwatch::waitingLines())
            if (line.startsWith(QStringLiteral("採点プログラムの起動待ち:")) &&
                !startWaits.contains(line))
                startWaits << line;
    });
    watch.start(50);

    // The operator closes the scoring program. The waiting card waits for it to come back, then
    // is parked; the cards behind it are parked at once; each dispatcher names its image.
    r.closeScoringWindow();
    QList<QProcess *> all = {&waiting};
    all << behind;
    const QStringList names = QStringList{"waitB.jpg"} + queued;
    for (int i = 0; i < all.size(); ++i) {
        const auto [code, stderrText] = Road::finish(*all[i]);
        QCOMPARE(code, 0);
        QVERIFY2(
            stderrText.contains(
                (QStringLiteral("MSGBOX title=Scandock.exe buttons=0 icon=1 default=1 "
                                "text=カードを送れませんでした。画像を ErrFiles に移しました: ") +
                 names[i] + '\n')
                    .toUtf8()),
            stderrText.constData());
        QCOMPARE(int(stderrText.count("MSGBOX")), 1);
    }
    watch.stop();
    QCOMPARE(startWaits, QStringList{QStringLiteral("採点プログラムの起動待ち:waitB.jpg")});
    const QStringList parked = filesIn(r.dock + "/Card/ErrFiles");
    for (const QString &f :
         QStringList{"waitB.jpg", "waitB.jpg_output.txt", "waitB.jpg.out.log"} + queued)
        QVERIFY2(parked.contains(f), qPrintable(parked.join(' ')));
    for (const QString &name : queued)
        QVERIFY(!QFile::exists(r.env.home() + "/scan/" + name));
    QVERIFY(filesIn(r.dock + "/Card").filter(QStringLiteral(".working")).isEmpty());
}

void TestScandockWaits::scoringWindowOpenedAgainGetsTheWaitingCard()
{
    Road r;
    r.startHandEntry();
    QProcess &dock = r.scan("again.jpg", cardGrid("1111111111", "11"));
    QTRY_VERIFY_WITH_TIMEOUT(r.notTaken() >= 2, 60000);

    // The operator closes the scoring program; the dispatcher sees its window gone and waits for
    // a new one, the card's files still in the card folder.
    r.closeScoringWindow();
    QTRY_VERIFY_WITH_TIMEOUT(
        dockwatch::waitingLines().contains(QStringLiteral("採点プログラムの起動待ち:again.jpg")),
        60000);
    QVERIFY(QFile::exists(r.dock + "/Card/again.jpg"));
    QVERIFY(QFile::exists(r.dock + "/Card/again.jpg_output.txt"));
    QVERIFY(QFile::exists(r.dock + "/Card/.again.jpg.working"));

    // Started again: the new window gets the card, which is registered once.
    r.openScoringWindow();
    r.boxes.clear();
    const auto [code, stderrText] = Road::finish(dock);
    QCOMPARE(code, 0);
    QVERIFY2(!stderrText.contains("MSGBOX"), stderrText.constData());
    QTRY_COMPARE_WITH_TIMEOUT(r.lap(3, 1).left(10), QByteArray("1111111111"), 30000);
    QTest::qWait(1500);
    QCOMPARE(r.boxes.count(), 1);
    QCOMPARE(r.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QCOMPARE(r.taken(), 1);
    QVERIFY(!ui(*r.w).picCardErrMsg->isVisible());
    QCOMPARE(r.lap(3, 2), QByteArray(20, '\0'));
    QVERIFY(QFile::exists(r.dock + "/Card/again.jpg"));
    QCOMPARE(filesIn(r.dock + "/Card/ErrFiles"), QStringList());
}

void TestScandockWaits::queuedCardsFollowInTheirOrderWhenOpenedAgain()
{
    Road r;
    // Rider 30's first lap waits behind the error panel; his laps 2, 3 and 4 are scanned one
    // after another and queue behind it in their dispatchers.
    QProcess *card = r.cardBehindErrorPanel("lap1.jpg");
    QVERIFY(card);
    QList<QProcess *> all = {card};
    const QStringList queued = {"lap2.jpg", "lap3.jpg", "lap4.jpg"};
    const QList<QByteArray> marks = {"1111111111", "2222222222", "5555555555"};
    for (int i = 0; i < queued.size(); ++i) {
        all << &r.scan(queued[i], cardGrid(marks[i].toStdString(), "11", i + 2));
        QTRY_VERIFY_WITH_TIMEOUT(
            dockwatch::waitsForLock(all.last()->processId(), r.env.runtime() + "/Scandock.lock"),
            60000);
    }

    // The operator closes the scoring program and starts it again while the first card waits
    // for it: that card is taken, and the cards behind it follow in the order they were scanned.
    r.closeScoringWindow();
    QTRY_VERIFY_WITH_TIMEOUT(
        dockwatch::waitingLines().contains(QStringLiteral("採点プログラムの起動待ち:lap1.jpg")),
        60000);
    r.openScoringWindow();
    // A lap taken before the one in front of it stops the road at the error panel.
    QTRY_VERIFY_WITH_TIMEOUT(r.takenImages.size() == 5 || ui(*r.w).picCardErrMsg->isVisible(),
                             testsupport::kWaitMs * 2);
    QCOMPARE(r.takenImages.join(' '), QStringLiteral("first lap1 lap2 lap3 lap4"));
    for (QProcess *p : all) {
        const auto [code, stderrText] = Road::finish(*p);
        QCOMPARE(code, 0);
        QVERIFY2(!stderrText.contains("MSGBOX"), stderrText.constData());
    }
    QTRY_COMPARE_WITH_TIMEOUT(r.lap(3, 4).left(10), marks[2], testsupport::kWaitMs);
    QCOMPARE(r.lap(3, 1).left(10), QByteArray("3333333333"));
    QCOMPARE(r.lap(3, 2).left(10), marks[0]);
    QCOMPARE(r.lap(3, 3).left(10), marks[1]);
    QCOMPARE(filesIn(r.dock + "/Card/ErrFiles").filter(QStringLiteral("lap")), QStringList());
}

void TestScandockWaits::busyScoringWindowGetsTheCardOnce()
{
    Road r;
    QCOMPARE(dockwatch::pendingConnections(r.env.runtime()), 0);
    QProcess &dock = r.scan("busy.jpg", cardGrid("1111111111", "11"));

    // The scoring window is busy (its event loop does not run) when the card comes, and stays
    // busy for longer than the dispatcher waits for an answer.
    QElapsedTimer waited;
    waited.start();
    while (dockwatch::pendingConnections(r.env.runtime()) == 0 && waited.elapsed() < 180000)
        QThread::msleep(20);
    QVERIFY(dockwatch::pendingConnections(r.env.runtime()) > 0);
    QThread::msleep(msg::kSendTimeoutMs + 2000);

    // The card that had no answer is sent again, taken and registered once.
    const auto [code, stderrText] = Road::finish(dock);
    QCOMPARE(code, 0);
    QVERIFY2(!stderrText.contains("MSGBOX"), stderrText.constData());
    QTRY_COMPARE_WITH_TIMEOUT(r.lap(3, 1).left(10), QByteArray("1111111111"), 30000);
    QTest::qWait(1500);
    QCOMPARE(r.taken(), 1);
    QCOMPARE(r.boxes.count(), 1);
    QCOMPARE(r.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QVERIFY(!ui(*r.w).picCardErrMsg->isVisible());
    QCOMPARE(r.lap(3, 2), QByteArray(20, '\0'));
}

QTEST_MAIN(TestScandockWaits)
#include "tst_scandock_waits.moc"
