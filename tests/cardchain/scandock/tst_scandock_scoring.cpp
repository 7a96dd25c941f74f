// The whole card road as processes: the scoring program runs on an event file, the dispatcher
// is started with a scanned card image, runs the analyser and delivers the card; the scoring
// window asks for the lap's confirmation (its boxes go to standard error and take the default
// answer, OK, or are answered later as the operator would) and registers the lap in the event
// file. Several cards scanned at once wait for the operator in their dispatchers.
#include "DockWatch.h"
#include "ScoringRoad.h"

#include "common/EventFile.h"
#include "platform/messaging.h"
#include "platform/profile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <memory>
#include <vector>

#include <csignal>
#include <sys/stat.h>

namespace msg = platform::messaging;
using namespace scoringroad;
using scannedcard::cardGrid;

namespace {

// Ends the scoring program whose window is published, when it is not the test's own (pid
// started): the one a dispatcher started.
void endScoringStartedByDispatcher(qint64 started = 0)
{
    const auto info = msg::windowInfo(msg::FindWindow("fomTrComMain", ""));
    if (info && info->pid > 0 && info->pid != started) {
        ::kill(info->pid, SIGTERM);
        if (!QTest::qWaitFor([&] { return !dockwatch::processRuns(info->pid); }, 10000))
            ::kill(info->pid, SIGKILL);
    }
}

} // namespace

class TestScandockScoring : public QObject
{
    Q_OBJECT
private slots:
    void scannedCardIsConfirmedAndRegistered();
    void sixCardsScannedAtOnce();
    void interruptedCardThenNextCard();
    void cancelledCardIsNotSentAgain();
    void scoringProgramKilledAndStartedAgain();
    void autoBootStartsScoringProgramOfInstallFolder();
    void installFolderInAnotherCase_data();
    void installFolderInAnotherCase();
    void takenCardParkedWhenScoringProgramEnds_data();
    void takenCardParkedWhenScoringProgramEnds();
    void queuedCardsRegisteredInScanOrder_data();
    void queuedCardsRegisteredInScanOrder();
};

void TestScandockScoring::scannedCardIsConfirmedAndRegistered()
{
    Road road({{QStringLiteral("山田 一郎"), 12}, {QStringLiteral("佐藤 二郎"), 30}});
    QVERIFY(road.ok);
    QVERIFY(road.startScoring());
    const QString image = road.drawCard("card 01.jpg", cardGrid("0012350000"));
    QVERIFY(!image.isEmpty());
    QProcess &dock = road.scan(image);
    QVERIFY(Road::finished(dock, 60000));
    QCOMPARE(dock.exitCode(), 0);
    QVERIFY(QFile::exists(road.dockHome + "/Card/card 01.jpg"));

    // The scoring window asked for the confirmation and registered the lap.
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 1,
                              testsupport::kWaitMs);
    QVERIFY(road.boxes().contains(
        QStringLiteral("クリｰン=6\\n減点１=1     減点２=1     減点３=1\\n減点５=1").toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(road.lap(2, 1).startsWith("0012350000"), testsupport::kWaitMs);
    QCOMPARE(road.lap(2, 1).left(10), QByteArray("0012350000"));
    QVERIFY(road.lap(2, 2) == QByteArray(20, '\0'));
}

void TestScandockScoring::sixCardsScannedAtOnce()
{
    // Six riders' cards scanned at once, one dispatcher each; the operator answers every
    // confirmation 1.5 s after it shows. Each card waits in its dispatcher while the box of the
    // card before is up, and every lap is registered once, in its own rider's record.
    QList<std::pair<QString, int>> riders;
    for (int i = 1; i <= 6; ++i)
        riders << std::pair{QStringLiteral("選手 %1").arg(i), 10 + i};
    Road road(riders);
    QVERIFY(road.ok);
    QVERIFY(road.startScoring(QStringLiteral("PK98 登録確認|1500|ok")));
    QStringList images;
    QList<std::string> marks;
    for (int i = 1; i <= 6; ++i) {
        // Bib 10 + i: the tens mark 10 (row 13) and the units mark i (row 23 - i).
        std::string m(10, '0');
        m[std::size_t(i - 1)] = '3';
        m[9] = "1235"[i % 4];
        marks << m;
        images << road.drawCard(QStringLiteral("card %1.jpg").arg(i),
                                cardGrid(m, "13 " + std::to_string(23 - i)));
        QVERIFY(!images.last().isEmpty());
    }
    for (const QString &image : images)
        road.scan(image);
    for (auto &p : road.dispatchers) {
        QVERIFY(Road::finished(*p));
        QCOMPARE(p->exitCode(), 0);
        // No dispatcher had to say anything.
        const QByteArray err = p->readAllStandardError();
        QVERIFY2(!err.contains("MSGBOX"), err.constData());
    }
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 6, 30000);
    for (int i = 1; i <= 6; ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(road.lap(1 + i, 1).left(10),
                                  QByteArray::fromStdString(marks[i - 1]), 30000);
        QCOMPARE(road.lap(1 + i, 2), QByteArray(20, '\0'));
    }
    // Once each: no seventh confirmation, no other box; the cards are in the card folder.
    QTest::qWait(1500);
    QCOMPARE(road.boxCount(QStringLiteral("PK98 登録確認")), 6);
    QCOMPARE(int(road.boxes().count("MSGBOX")), 6);
    QCOMPARE(road.cardFiles().filter(QRegularExpression("\\.jpg$")).size(), 6);
    QVERIFY(road.cardFiles().filter(QStringLiteral(".working")).isEmpty());
    QCOMPARE(road.cardFiles("/ErrFiles"), QStringList());
}

void TestScandockScoring::interruptedCardThenNextCard()
{
    // A dispatcher is killed in the middle of a card; the next one reports that card (the
    // scoring window shows "ドヴ Punkta", answered 1.5 s later) and its own card waits for that
    // box, then is confirmed and registered.
    Road road({{QStringLiteral("山田 一郎"), 12}, {QStringLiteral("佐藤 二郎"), 30}});
    QVERIFY(road.ok);
    QVERIFY(road.startScoring(QStringLiteral("ドヴ Punkta|1500|ok\nPK98 登録確認|300|ok")));

    // The killed copy runs from a folder whose analyser never ends.
    const QString held = road.env.home() + "/held";
    QVERIFY(QDir().mkpath(held));
    QVERIFY(QFile::copy(road.bin + "/Scandock", held + "/Scandock"));
    QVERIFY(::mkfifo(QFile::encodeName(held + "/hold").constData(), 0600) == 0);
    QVERIFY(writeBytes(held + "/Punkta", "#!/bin/sh\nd=$(dirname \"$0\")\ntouch \"$d/started\"\n"
                                         "read x < \"$d/hold\"\n"));
    QVERIFY(QFile::setPermissions(held + "/Punkta",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString killedImage = road.drawCard("killed.jpg", cardGrid("5555555555"));
    QProcess &killed = road.scan(killedImage, held);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(held + "/started"), 120000);
    killed.kill();
    QVERIFY(Road::finished(killed, 30000));

    const QString image = road.drawCard("next.jpg", cardGrid("0012350000"));
    QProcess &next = road.scan(image);
    QVERIFY(Road::finished(next));
    QCOMPARE(next.exitCode(), 0);
    const QByteArray err = next.readAllStandardError();
    QVERIFY2(!err.contains("MSGBOX"), err.constData());
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 1, 30000);
    const QByteArray boxes = road.boxes();
    const qsizetype notice =
        boxes.indexOf(QStringLiteral("MSGBOX title=ドヴ Punkta buttons=0 icon=0 default=1 "
                                     "text=前回の読取りが中断されました: killed.jpg\n")
                          .toUtf8());
    QVERIFY2(notice >= 0, boxes.constData());
    QVERIFY(notice < boxes.indexOf("MSGBOX title=PK98"));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(2, 1).left(10), QByteArray("0012350000"), 30000);
    QCOMPARE(road.lap(2, 2), QByteArray(20, '\0'));
    QVERIFY(QFile::exists(road.dockHome + "/Card/ErrFiles/killed.jpg"));
    QVERIFY(QFile::exists(road.dockHome + "/Card/next.jpg"));
    // The scoring program removes the card's mark after it has written the lap.
    QTRY_VERIFY_WITH_TIMEOUT(road.cardFiles().filter(QStringLiteral(".working")).isEmpty(), 30000);
}

void TestScandockScoring::cancelledCardIsNotSentAgain()
{
    // The operator refuses the card (Cancel in the confirmation): it was taken, so it is not sent
    // again, and nothing is registered.
    Road road({{QStringLiteral("山田 一郎"), 12}, {QStringLiteral("佐藤 二郎"), 30}});
    QVERIFY(road.ok);
    QVERIFY(road.startScoring(QStringLiteral("PK98 登録確認|800|cancel")));
    const QByteArray before = [&] {
        QFile f(road.meeting);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QProcess &dock = road.scan(road.drawCard("refused.jpg", cardGrid("0012350000")));
    QVERIFY(Road::finished(dock));
    QCOMPARE(dock.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 1, 30000);
    // Well past the answer and several resend periods: still one confirmation.
    QTest::qWait(2500);
    QCOMPARE(road.boxCount(QStringLiteral("PK98 登録確認")), 1);
    QFile f(road.meeting);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestScandockScoring::scoringProgramKilledAndStartedAgain()
{
    // The first card's bib cannot be read: the error panel waits for the operator, and the next
    // card waits in its dispatcher. The scoring program crashes (kill -9); the dispatcher sees its
    // window gone, and only then is the program started again: the new window gets the card, and
    // parks the first one.
    Road road({{QStringLiteral("山田 一郎"), 12}, {QStringLiteral("佐藤 二郎"), 30}});
    QVERIFY(road.ok);
    QVERIFY(road.startScoring());
    QProcess &first = road.scan(road.drawCard("first.jpg", cardGrid("2222222222", "21 22")));
    QVERIFY(Road::finished(first));
    QProcess &second = road.scan(road.drawCard("second.jpg", cardGrid("0012350000")));
    QTRY_VERIFY_WITH_TIMEOUT(
        dockwatch::waitingLines().contains(QStringLiteral("採点プログラムの受付待ち:second.jpg")),
        120000);
    road.scoring.kill();
    QVERIFY(road.scoring.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(
        dockwatch::waitingLines().contains(QStringLiteral("採点プログラムの起動待ち:second.jpg")),
        60000);
    QVERIFY(QFile::exists(road.dockHome + "/Card/second.jpg"));
    QVERIFY(road.startScoring());

    QVERIFY(Road::finished(second));
    QCOMPARE(second.exitCode(), 0);
    const QByteArray err = second.readAllStandardError();
    QVERIFY2(!err.contains("MSGBOX"), err.constData());
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(2, 1).left(10), QByteArray("0012350000"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 1, 30000);
    QTest::qWait(1500);
    QCOMPARE(road.boxCount(QStringLiteral("PK98 登録確認")), 1);
    QVERIFY2(!road.boxes().contains(QStringLiteral("登録済み").toUtf8()), road.boxes().constData());
    QCOMPARE(road.lap(2, 2), QByteArray(20, '\0'));
    // The first card, taken onto the error panel and never settled, was parked by the scoring
    // program started again, which named it.
    QCOMPARE(road.cardFiles("/ErrFiles"),
             QStringList({"first.jpg", "first.jpg.out.log", "first.jpg_output.txt"}));
    QCOMPARE(int(road.boxes().count(QStringLiteral("text=登録されなかったカードの画像を ErrFiles に"
                                                   "移しました: first.jpg\n")
                                        .toUtf8())),
             1);
}

void TestScandockScoring::autoBootStartsScoringProgramOfInstallFolder()
{
    // The dispatcher lives in a folder of its own; no scoring program runs. With AutoBoot it
    // starts the scoring program of the install folder on the meeting, which gets the card.
    Road road({{QStringLiteral("山田 一郎"), 12}, {QStringLiteral("佐藤 二郎"), 30}});
    QVERIFY(road.ok);
    QVERIFY(platform::profile::putString(road.ini, "Pk98Hwnd", "AutoBoot", "True"));
    QVERIFY(platform::profile::putString(road.ini, "Pk98Hwnd", "TargetFileNM",
                                         road.meeting.toStdString()));
    const QString image = road.drawCard("boot.jpg", cardGrid("0012350000"));
    QVERIFY(!image.isEmpty());
    // The scoring program the dispatcher starts writes its boxes where the dispatcher does.
    const QString boxes = road.env.home() + "/boxes.txt";
    QProcess dock;
    dock.setProcessEnvironment(environment(road.dockHome, true));
    dock.setStandardErrorFile(boxes);
    dock.start(road.bin + "/Scandock", {image});
    const auto endScoring = qScopeGuard([] { endScoringStartedByDispatcher(); });
    QVERIFY(dock.waitForStarted(30000));
    QVERIFY(Road::finished(dock));
    QCOMPARE(dock.exitCode(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(road.lap(2, 1).left(10), QByteArray("0012350000"), 30000);
    const auto log = [&] {
        QFile f(boxes);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_COMPARE_WITH_TIMEOUT(int(log().count("MSGBOX title=PK98 登録確認 ")), 1, 30000);
    QVERIFY2(!log().contains("MSGBOX title=Scandock"), log().constData());
    QVERIFY2(!log().contains(QStringLiteral("読み込めません").toUtf8()), log().constData());
    // The scoring program ran on the install folder: its window handles are published there and
    // nothing of it is in the dispatcher's folder.
    QVERIFY(!platform::profile::getString(road.ini, "Pk98Hwnd", "ReceptHD").empty());
    QVERIFY(platform::profile::getString((road.dockHome + "/Pk98setUp.ini").toStdString(),
                                         "Pk98Hwnd", "ReceptHD")
                .empty());
    QVERIFY(QFile::exists(road.dockHome + "/Card/boot.jpg"));
}

void TestScandockScoring::installFolderInAnotherCase_data()
{
    QTest::addColumn<bool>("autoBoot");
    QTest::addColumn<bool>("scoringRuns");
    QTest::newRow("scoring program runs") << false << true;
    QTest::newRow("AutoBoot, scoring program runs") << true << true;
    QTest::newRow("AutoBoot, none runs") << true << false;
}

void TestScandockScoring::installFolderInAnotherCase()
{
    // Kartolink.ini names the scoring program's folder in capitals where the folder on disk has
    // small letters: the dispatcher finds the settings there and records its own folder in them;
    // it sees the running scoring window (and starts no other), or starts the scoring program on
    // the folder as it is on disk; the card is registered.
    QFETCH(bool, autoBoot);
    QFETCH(bool, scoringRuns);
    Road road({{QStringLiteral("山田 一郎"), 12}, {QStringLiteral("佐藤 二郎"), 30}});
    QVERIFY(road.ok);
    QVERIFY(road.scoringHome.endsWith("/pk98"));
    const QString named = road.env.home() + "/PK98/";
    QVERIFY(writeBytes(road.dockHome + "/Kartolink.ini",
                       "[bike]\r\ninstall_folder=" + named.toUtf8() + "\r\n"));
    if (autoBoot) {
        QVERIFY(platform::profile::putString(road.ini, "Pk98Hwnd", "AutoBoot", "True"));
        QVERIFY(platform::profile::putString(road.ini, "Pk98Hwnd", "TargetFileNM",
                                             road.meeting.toStdString()));
    }
    if (scoringRuns)
        QVERIFY(road.startScoring());
    const QString image = road.drawCard("case.jpg", cardGrid("0012350000"));
    QVERIFY(!image.isEmpty());
    // A scoring program the dispatcher starts writes its boxes where the dispatcher does.
    const QString boxes = road.env.home() + "/boxes.txt";
    QProcess dock;
    dock.setProcessEnvironment(environment(road.dockHome, true));
    dock.setStandardErrorFile(boxes);
    dock.start(road.bin + "/Scandock", {image});
    const auto endStarted =
        qScopeGuard([&] { endScoringStartedByDispatcher(road.scoring.processId()); });
    QVERIFY(dock.waitForStarted(30000));
    QVERIFY(Road::finished(dock));
    const auto log = [&] {
        QFile f(boxes);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QVERIFY2(!log().contains("MSGBOX title=Scandock"), log().constData());
    QCOMPARE(dock.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(2, 1).left(10), QByteArray("0012350000"), 60000);
    const int confirmations = scoringRuns
                                  ? road.boxCount(QStringLiteral("PK98 登録確認"))
                                  : int(log().count("MSGBOX title=PK98 登録確認 "));
    QCOMPARE(confirmations, 1);
    // No second scoring program was started over the running one.
    QVERIFY2(!log().contains(QStringLiteral("すでに起動しています").toUtf8()), log().constData());
    QVERIFY(QFile::exists(road.dockHome + "/Card/case.jpg"));
    QCOMPARE(QString::fromStdString(platform::profile::getString(road.ini, "DovPrg", "DovPath")),
             road.dockHome);
    QVERIFY(!platform::profile::getString(road.ini, "Pk98Hwnd", "ReceptHD").empty());
    // Nothing was made under the name as written.
    QVERIFY(!QFileInfo::exists(road.env.home() + "/PK98"));
}

void TestScandockScoring::takenCardParkedWhenScoringProgramEnds_data()
{
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("errorFilesDeleted");
    QTest::newRow("kill -9") << true << false;
    QTest::newRow("kill -9, ErrCardAutoDel") << true << true;
    QTest::newRow("SIGTERM") << false << false;
    QTest::newRow("SIGTERM, ErrCardAutoDel") << false << true;
}

void TestScandockScoring::takenCardParkedWhenScoringProgramEnds()
{
    // The scoring window took a card and asks for its confirmation when the scoring program ends:
    // killed (its next start parks the card), or sent SIGTERM (its close parks it). The card's
    // files go to the error folder, spared by the emptying at the close also with ErrCardAutoDel,
    // a box names the image once, and the next card is registered.
    QFETCH(bool, killed);
    QFETCH(bool, errorFilesDeleted);
    Road road({{QStringLiteral("山田 一郎"), 12}, {QStringLiteral("佐藤 二郎"), 30}});
    QVERIFY(road.ok);
    if (errorFilesDeleted)
        QVERIFY(platform::profile::putString(road.ini, "OtherSet", "ErrCardDel", "True"));
    QVERIFY(road.startScoring(QStringLiteral("PK98 登録確認|600000|ok")));
    const qint64 scoringPid = road.scoring.processId();
    QProcess &dock = road.scan(road.drawCard("held.jpg", cardGrid("0012350000")));
    QVERIFY(Road::finished(dock));
    QCOMPARE(dock.exitCode(), 0);
    const QByteArray dockBoxes = dock.readAllStandardError();
    QVERIFY2(!dockBoxes.contains("MSGBOX"), dockBoxes.constData());
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 1,
                              testsupport::kWaitMs);
    // The card stays accounted for: its mark names the scoring program as its holder.
    QFile mark(road.dockHome + "/Card/.held.jpg.working");
    QVERIFY(mark.open(QIODevice::ReadOnly));
    const QByteArray marked = mark.readAll();
    QVERIFY2(marked.contains("holder=" + QByteArray::number(scoringPid) + ' '), marked.constData());
    mark.close();

    const QByteArray told = QStringLiteral("text=登録されなかったカードの画像を ErrFiles に"
                                           "移しました: held.jpg\n")
                                .toUtf8();
    if (killed) {
        road.scoring.kill();
        QVERIFY(road.scoring.waitForFinished(30000));
        QVERIFY(road.cardFiles().contains(".held.jpg.working"));
        QVERIFY(road.cardFiles().contains("held.jpg"));
    } else {
        QCOMPARE(::kill(pid_t(scoringPid), SIGTERM), 0);
        QVERIFY(road.scoring.waitForFinished(30000));
        QCOMPARE(road.scoring.exitCode(), 128 + SIGTERM);
        QVERIFY2(road.boxes().contains(told), road.boxes().constData());
    }
    QVERIFY(road.startScoring(QStringLiteral("PK98 登録確認|300|ok")));
    QTRY_VERIFY2_WITH_TIMEOUT(road.boxes().contains(told), road.boxes().constData(),
                              testsupport::kWaitMs);
    QCOMPARE(road.cardFiles(), QStringList());
    QCOMPARE(road.cardFiles("/ErrFiles"),
             QStringList({"held.jpg", "held.jpg.out.log", "held.jpg_output.txt"}));

    // The next card is registered; the parked one never was, and was named once.
    QProcess &next = road.scan(road.drawCard("next.jpg", cardGrid("1111111111", "11")));
    QVERIFY(Road::finished(next));
    QCOMPARE(next.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(3, 1).left(10), QByteArray("1111111111"),
                              testsupport::kWaitMs);
    QCOMPARE(road.lap(2, 1), QByteArray(20, '\0'));
    QCOMPARE(int(road.boxes().count(told)), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!road.cardFiles().contains(".next.jpg.working"), testsupport::kWaitMs);
    QVERIFY(road.cardFiles().contains("next.jpg"));
}

void TestScandockScoring::queuedCardsRegisteredInScanOrder_data()
{
    QTest::addColumn<bool>("restarted");
    QTest::newRow("in line") << false;
    QTest::newRow("scoring program started again") << true;
}

void TestScandockScoring::queuedCardsRegisteredInScanOrder()
{
    // A card waits on its confirmation box; ten cards are scanned 100 ms apart behind it, among
    // them laps 1 to 4 of rider 30. The copies started first are held back longest before their
    // load step, so they come to their turn last: still every card is registered once, in the
    // order scanned. In the second row the scoring program is closed (SIGTERM, which parks the
    // card on its box) and started again while the cards queue.
    QFETCH(bool, restarted);
    QList<std::pair<QString, int>> riders;
    for (int bib = 11; bib <= 17; ++bib)
        riders << std::pair{QStringLiteral("選手 %1").arg(bib), bib};
    riders << std::pair{QStringLiteral("佐藤 二郎"), 30};
    Road road(riders);
    QVERIFY(road.ok);
    const QString release = road.env.home() + "/release";
    QVERIFY(road.startScoring(QStringLiteral("PK98 登録確認|@") + release + "|ok"));
    // Rider 17's card (no 1-marks) waits on its box.
    QProcess &head = road.scan(road.drawCard("head.jpg", cardGrid("0000000000", "13 16")));
    QVERIFY(Road::finished(head));
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 1,
                              testsupport::kWaitMs);

    // Card k has k + 1 1-marks, which its confirmation box counts: its box tells it.
    struct Queued
    {
        int bib;
        int lap;
    };
    const QList<Queued> queued = {{11, 1}, {30, 1}, {12, 1}, {30, 2}, {13, 1},
                                  {30, 3}, {14, 1}, {30, 4}, {15, 1}, {16, 1}};
    const auto bibRows = [](int bib) {
        return bib == 30 ? std::string("11") : "13 " + std::to_string(23 - (bib - 10));
    };
    QStringList images;
    QList<QByteArray> marks;
    for (int k = 0; k < queued.size(); ++k) {
        marks << QByteArray(k + 1, '1') + QByteArray(9 - k, '0');
        images << road.drawCard(
            QStringLiteral("q%1.jpg").arg(k, 2, 10, QLatin1Char('0')),
            cardGrid(marks.last().toStdString(), bibRows(queued[k].bib), queued[k].lap));
        QVERIFY(!images.last().isEmpty());
    }
    QList<QProcess *> copies;
    for (int k = 0; k < queued.size(); ++k) {
        copies << &road.scan(images[k], QString(), (int(queued.size()) - 1 - k) * 200);
        QTest::qWait(100);
    }
    // Every copy has come to its line: the first waits for the scoring window, the rest in line.
    const auto inLine = [&] {
        const QStringList lines = dockwatch::waitingLines();
        for (const QString &image : images) {
            const QString name = QFileInfo(image).fileName();
            if (!lines.contains(QStringLiteral("採点プログラムの受付待ち:") + name) &&
                !lines.contains(QStringLiteral("前のカードの処理待ち:") + name))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(inLine(), testsupport::kWaitMs * 2);

    if (restarted) {
        QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
        QVERIFY(road.scoring.waitForFinished(30000));
        road.boxes();
        QTRY_VERIFY_WITH_TIMEOUT(
            dockwatch::waitingLines().contains(QStringLiteral("採点プログラムの起動待ち:q00.jpg")),
            testsupport::kWaitMs);
        QVERIFY(writeBytes(release, "go"));
        QVERIFY(road.startScoring(QStringLiteral("PK98 登録確認|@") + release + "|ok"));
    } else {
        QVERIFY(writeBytes(release, "go"));
    }
    for (QProcess *p : copies) {
        QVERIFY(Road::finished(*p));
        QCOMPARE(p->exitCode(), 0);
        const QByteArray err = p->readAllStandardError();
        QVERIFY2(!err.contains("MSGBOX"), err.constData());
    }
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(QStringLiteral("PK98 登録確認")), 11,
                              testsupport::kWaitMs);
    // The boxes in the order shown, by the card's count of 1-marks.
    QList<int> shown;
    const QRegularExpression count(QStringLiteral("MSGBOX title=PK98 登録確認 .*減点１=(\\d+)"));
    for (const QString &line : QString::fromUtf8(road.boxes()).split(QLatin1Char('\n')))
        if (const auto m = count.match(line); m.hasMatch())
            shown << m.captured(1).toInt();
    QCOMPARE(shown, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (int k = 0; k < queued.size(); ++k) {
        const int record = queued[k].bib == 30 ? 9 : queued[k].bib - 9;
        QTRY_COMPARE_WITH_TIMEOUT(road.lap(record, queued[k].lap).left(10), marks[k],
                                  testsupport::kWaitMs);
    }
    QCOMPARE(road.lap(8, 1).left(10), restarted ? QByteArray(10, '\0') : QByteArray("0000000000"));
    QCOMPARE(road.cardFiles("/ErrFiles").contains("head.jpg"), restarted);
    QCOMPARE(road.cardFiles().filter(QStringLiteral(".working")), QStringList());
}

QTEST_MAIN(TestScandockScoring)
#include "tst_scandock_scoring.moc"
