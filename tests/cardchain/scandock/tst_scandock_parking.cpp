// The roads where a card could be lost, with the real programs: a scoring program started again
// without its meeting, a dispatcher and then the scoring program ended (as at a logout), a card
// whose name the error folder already holds (held, or not readable), a card held by another
// scoring program, a failed analysis, a dispatcher ended while its analyser works, a copy slow to
// come up, and the image-size calibration from a fresh folder.
#include "DockWatch.h"
#include "ScoringRoad.h"

#include "cardchain/sizora/fomCardSize.h"
#include "common/BridgeRequests.h"
#include "common/CardMarker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <csignal>

using namespace scoringroad;
using scannedcard::cardGrid;

namespace {

const QString kConfirm = QStringLiteral("PK98 登録確認");

QByteArray parkedBox(const QString &name)
{
    return (QStringLiteral("text=登録されなかったカードの画像を ErrFiles に移しました: ") + name +
            "\n")
        .toUtf8();
}

bool lineShown(const QString &line)
{
    return dockwatch::waitingLines().contains(line);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A scoring program whose card of rider 11 (no 1-marks) waits on its confirmation box until the
// file release exists.
bool headCardOnItsBox(Road &road, const QString &release)
{
    if (!road.startScoring(kConfirm + "|@" + release + "|ok"))
        return false;
    QProcess &head = road.scan(road.drawCard("head.jpg", cardGrid("0000000000", "13 22")));
    return Road::finished(head) &&
           QTest::qWaitFor([&] { return road.boxCount(kConfirm) == 1; }, testsupport::kWaitMs);
}

const QList<std::pair<QString, int>> kRiders = {{QStringLiteral("選手 11"), 11},
                                                {QStringLiteral("山田 一郎"), 12},
                                                {QStringLiteral("佐藤 二郎"), 30}};
// Records of the riders above.
constexpr int kRecord11 = 2, kRecord12 = 3, kRecord30 = 4;

} // namespace

class TestScandockParking : public QObject
{
    Q_OBJECT
private slots:
    void waitedCardOnlyRegistered_data();
    void waitedCardOnlyRegistered();
    void unsettledCardsParkedAtClose_data();
    void unsettledCardsParkedAtClose();
    void sameNameParkedUnderFreeName();
    void cardHeldByRunningScoringProgramLeftAlone();
    void sameNameScannedWhileCardHeld_data();
    void sameNameScannedWhileCardHeld();
    void failedCardTextsNameTheImage_data();
    void failedCardTextsNameTheImage();
    void failedCardInReadingAccuracyWindow();
    void unreadableCardOfTakenNameParkedUnderFreeName();
    void dispatcherEndedWhileAnalysing();
    void cardsInScanOrderWhileFirstCopyComesUp();
    void calibrationFromFreshFolder();
    void calibrationOfCardsAbove999KB();
};

void TestScandockParking::waitedCardOnlyRegistered_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("meeting opened") << "meeting opened";
    QTest::newRow("meeting never opened") << "never opened";
    QTest::newRow("reading-accuracy window open") << "accuracy window";
}

void TestScandockParking::waitedCardOnlyRegistered()
{
    // A card on its box, two more waiting behind it; the scoring program ends (SIGTERM) and is
    // started again without its meeting. The cards that waited for it are not shown for want of
    // a meeting: they wait for one, and are registered once it is opened; when none is, the
    // first is parked and named at the end of its wait, and the one behind it at once.
    QFETCH(QString, then);
    Road road(kRiders);
    QVERIFY(road.ok);
    if (then != "meeting opened")
        road.dockVariables.insert("TRIAL_SCANDOCK_MEETING_WAIT_MS", "6000");
    const QString release = road.env.home() + "/release";
    QVERIFY(headCardOnItsBox(road, release));
    QProcess &waiting = road.scan(road.drawCard("q1.jpg", cardGrid("0012350000")));
    QTRY_VERIFY_WITH_TIMEOUT(lineShown("採点プログラムの受付待ち:q1.jpg"), testsupport::kWaitMs);
    QProcess &behind = road.scan(road.drawCard("q2.jpg", cardGrid("1111111111", "11")));
    QTRY_VERIFY_WITH_TIMEOUT(lineShown("前のカードの処理待ち:q2.jpg"), testsupport::kWaitMs);

    QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
    QVERIFY(road.scoring.waitForFinished(30000));
    QVERIFY2(road.boxes().contains(parkedBox("head.jpg")), road.boxes().constData());
    QTRY_VERIFY_WITH_TIMEOUT(lineShown("採点プログラムの起動待ち:q1.jpg"), testsupport::kWaitMs);
    // The meeting is in the file history, to be opened from there.
    QVERIFY(writeBytes(road.scoringHome + "/MenuTR.txt",
                       testsupport::cp932("\"" + road.meeting + "\"\r\n")));
    QVERIFY(road.startScoring(kConfirm + "|300|ok", false));
    QTRY_VERIFY_WITH_TIMEOUT(lineShown("大会ファイルのオープン待ち:q1.jpg"), testsupport::kWaitMs);

    if (then == "meeting opened") {
        // The operator opens the meeting (the history's first entry): both cards are
        // registered, in their order.
        msg::Message reopen;
        reopen.msg = common::bridge::kReopenEventFile;
        const auto reopened = msg::send(road.scoringWindow(), reopen);
        QVERIFY2(reopened == std::optional<std::int64_t>(common::bridge::kDone),
                 qPrintable((reopened ? QString::number(*reopened) : QStringLiteral("no answer"))));
        for (QProcess *p : {&waiting, &behind}) {
            QVERIFY(Road::finished(*p));
            QCOMPARE(p->exitCode(), 0);
            const QByteArray err = p->readAllStandardError();
            QVERIFY2(!err.contains("MSGBOX"), err.constData());
        }
        QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                                  testsupport::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 1).left(10), QByteArray("1111111111"),
                                  testsupport::kWaitMs);
        QCOMPARE(road.boxCount(kConfirm), 3);
        QCOMPARE(road.cardFiles("/ErrFiles"),
                 QStringList({"head.jpg", "head.jpg.out.log", "head.jpg_output.txt"}));
        QTRY_COMPARE_WITH_TIMEOUT(road.cardFiles().filter(".working"), QStringList(),
                                  testsupport::kWaitMs);
        return;
    }
    if (then == "accuracy window") {
        // A card sent while no meeting is open, not one that waited, is shown in the
        // reading-accuracy window as always; the card that waited still waits.
        const std::string record(138, '0');
        const auto answer = msg::send(road.scoringWindow(), msg::copyDataText(0, record));
        QCOMPARE(answer, std::optional<std::int64_t>(0));
        QTRY_VERIFY_WITH_TIMEOUT(msg::FindWindow("fomCardSeid", "カード読取り精度") != 0,
                                 testsupport::kWaitMs);
        QTest::qWait(1500);
        QVERIFY(lineShown("大会ファイルのオープン待ち:q1.jpg"));
    }
    // No meeting is opened: the first card is parked and named when its wait ends, the one behind
    // it at once; nothing is registered and nothing is left in the card folder.
    QVERIFY(Road::finished(waiting));
    QCOMPARE(waiting.exitCode(), 0);
    const QByteArray firstTold = waiting.readAllStandardError();
    QVERIFY2(firstTold.contains(
                 QStringLiteral("大会ファイルが開かれなかったため、カードを登録できませんでした。"
                                "画像を ErrFiles に移しました: q1.jpg")
                     .toUtf8()),
             firstTold.constData());
    QVERIFY(Road::finished(behind));
    const QByteArray secondTold = behind.readAllStandardError();
    QVERIFY2(secondTold.contains(QStringLiteral("画像を ErrFiles に移しました: q2.jpg").toUtf8()),
             secondTold.constData());
    QCOMPARE(road.cardFiles("/ErrFiles"),
             QStringList({"head.jpg", "head.jpg.out.log", "head.jpg_output.txt", "q1.jpg",
                          "q1.jpg.out.log", "q1.jpg_output.txt", "q2.jpg", "q2.jpg.out.log",
                          "q2.jpg_output.txt"}));
    QCOMPARE(road.cardFiles(), QStringList());
    QCOMPARE(road.lap(kRecord12, 1), QByteArray(20, '\0'));
    QCOMPARE(road.lap(kRecord30, 1), QByteArray(20, '\0'));
}

void TestScandockParking::unsettledCardsParkedAtClose_data()
{
    QTest::addColumn<bool>("errorFilesDeleted");
    QTest::newRow("ErrFiles kept") << false;
    QTest::newRow("ErrCardAutoDel") << true;
}

void TestScandockParking::unsettledCardsParkedAtClose()
{
    // As at a logout: the dispatcher whose card waits for the scoring window is ended (SIGTERM),
    // then the scoring program. Its close parks both the card on its box and the card whose
    // dispatcher ended, names each once, and its emptying (ErrCardAutoDel too) leaves them. Neither
    // the next start nor the next dispatcher names them again.
    QFETCH(bool, errorFilesDeleted);
    Road road(kRiders);
    QVERIFY(road.ok);
    if (errorFilesDeleted)
        QVERIFY(platform::profile::putString(road.ini, "OtherSet", "ErrCardDel", "True"));
    QVERIFY(headCardOnItsBox(road, road.env.home() + "/release"));
    QProcess &waiting = road.scan(road.drawCard("q0.jpg", cardGrid("0012350000")));
    QTRY_VERIFY_WITH_TIMEOUT(lineShown("採点プログラムの受付待ち:q0.jpg"), testsupport::kWaitMs);
    QCOMPARE(::kill(pid_t(waiting.processId()), SIGTERM), 0);
    QVERIFY(Road::finished(waiting, 30000));
    QCOMPARE(waiting.exitCode(), 0);
    QVERIFY(road.cardFiles().contains(".q0.jpg.working"));
    QVERIFY(road.cardFiles().contains("q0.jpg"));

    QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
    QVERIFY(road.scoring.waitForFinished(30000));
    QCOMPARE(road.scoring.exitCode(), 128 + SIGTERM);
    QCOMPARE(int(road.boxes().count(parkedBox("head.jpg"))), 1);
    QCOMPARE(int(road.boxes().count(parkedBox("q0.jpg"))), 1);
    QCOMPARE(road.cardFiles(), QStringList());
    QCOMPARE(road.cardFiles("/ErrFiles"),
             QStringList({"head.jpg", "head.jpg.out.log", "head.jpg_output.txt", "q0.jpg",
                          "q0.jpg.out.log", "q0.jpg_output.txt"}));

    QVERIFY(road.startScoring(kConfirm + "|300|ok"));
    QProcess &next = road.scan(road.drawCard("next.jpg", cardGrid("1111111111", "11")));
    QVERIFY(Road::finished(next));
    QCOMPARE(next.exitCode(), 0);
    const QByteArray err = next.readAllStandardError();
    QVERIFY2(!err.contains("MSGBOX"), err.constData());
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 1).left(10), QByteArray("1111111111"),
                              testsupport::kWaitMs);
    QCOMPARE(int(road.boxes().count(parkedBox("q0.jpg"))), 1);
    QVERIFY(!road.boxes().contains(QStringLiteral("前回の読取りが中断されました").toUtf8()));
    QCOMPARE(road.lap(kRecord12, 1), QByteArray(20, '\0'));
}

void TestScandockParking::sameNameParkedUnderFreeName()
{
    // The error folder already holds an image of the held card's name: the card is parked with
    // its files under a free name, the other card's image untouched, and named once.
    Road road(kRiders);
    QVERIFY(road.ok);
    QVERIFY(writeBytes(road.dockHome + "/Card/ErrFiles/held.jpg", "earlier card"));
    QVERIFY(road.startScoring(kConfirm + "|600000|ok"));
    QProcess &dock = road.scan(road.drawCard("held.jpg", cardGrid("0012350000")));
    QVERIFY(Road::finished(dock));
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(kConfirm), 1, testsupport::kWaitMs);
    road.scoring.kill();
    QVERIFY(road.scoring.waitForFinished(30000));

    QVERIFY(road.startScoring(kConfirm + "|300|ok"));
    const QByteArray told = parkedBox("held.jpg (同名のファイルがあるため held_2.jpg として)");
    QTRY_VERIFY2_WITH_TIMEOUT(road.boxes().contains(told), road.boxes().constData(),
                              testsupport::kWaitMs);
    QCOMPARE(road.cardFiles(), QStringList());
    QCOMPARE(
        road.cardFiles("/ErrFiles"),
        QStringList({"held.jpg", "held_2.jpg", "held_2.jpg.out.log", "held_2.jpg_output.txt"}));
    QCOMPARE(readAll(road.dockHome + "/Card/ErrFiles/held.jpg"), QByteArray("earlier card"));

    // Closed and started again: nothing more to park, nothing said.
    QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
    QVERIFY(road.scoring.waitForFinished(30000));
    QVERIFY(road.startScoring(kConfirm + "|300|ok"));
    QProcess &next = road.scan(road.drawCard("next.jpg", cardGrid("1111111111", "11")));
    QVERIFY(Road::finished(next));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 1).left(10), QByteArray("1111111111"),
                              testsupport::kWaitMs);
    QCOMPARE(int(road.boxes().count("ErrFiles に移しました")), 1);
    QVERIFY(!road.boxes().contains(QStringLiteral("移せませんでした").toUtf8()));
}

void TestScandockParking::cardHeldByRunningScoringProgramLeftAlone()
{
    // A second scoring program (started with ReLood) starts and closes while the first holds a
    // card on its box: the card is the first's, neither parked nor emptied away; the first
    // registers it.
    Road road(kRiders);
    QVERIFY(road.ok);
    const QString release = road.env.home() + "/release";
    QVERIFY(road.startScoring(kConfirm + "|@" + release + "|ok"));
    QProcess &dock = road.scan(road.drawCard("held.jpg", cardGrid("0012350000")));
    QVERIFY(Road::finished(dock));
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(kConfirm), 1, testsupport::kWaitMs);
    const QStringList held = {".held.jpg.working", "held.jpg", "held.jpg.out.log",
                              "held.jpg_output.txt"};
    QCOMPARE(road.cardFiles(), held);

    QProcess second;
    second.setProcessEnvironment(environment(road.scoringHome, true));
    second.start(road.bin + "/Pk98Project", {"ReLood", road.meeting});
    QVERIFY(second.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto w = msg::windowInfo(road.scoringWindow());
            return w && w->pid == second.processId();
        }(),
        60000);
    msg::Message startedUp;
    startedUp.msg = common::bridge::kStartedUp;
    QTRY_VERIFY_WITH_TIMEOUT(msg::send(road.scoringWindow(), startedUp) ==
                                 std::optional<std::int64_t>(common::bridge::kDone),
                             60000);
    QTest::qWait(1000);
    QCOMPARE(::kill(pid_t(second.processId()), SIGTERM), 0);
    QVERIFY(second.waitForFinished(30000));
    const QByteArray secondBoxes = second.readAllStandardError();
    QVERIFY2(!secondBoxes.contains("ErrFiles"), secondBoxes.constData());
    QCOMPARE(road.cardFiles(), held);

    QVERIFY(writeBytes(release, "go"));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                              testsupport::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!road.cardFiles().contains(".held.jpg.working"), testsupport::kWaitMs);
    QCOMPARE(road.cardFiles("/ErrFiles"), QStringList());
}

void TestScandockParking::sameNameScannedWhileCardHeld_data()
{
    // What becomes of the scoring program holding the card: the operator answers its box, closes
    // it (as at a logout), or it is killed and started again.
    QTest::addColumn<QString>("then");
    QTest::newRow("box answered") << "answer";
    QTest::newRow("scoring program closed") << "close";
    QTest::newRow("scoring program killed, started again") << "kill";
}

void TestScandockParking::sameNameScannedWhileCardHeld()
{
    // A scanner that reuses its file names: while the scoring program holds the card s.jpg on
    // its confirmation box, a second image of that name is scanned from another folder. Its
    // dispatcher says that the name is taken and leaves it where the scanner put it; the held
    // card's mark is never touched, so the held card is registered, or parked when the scoring
    // program ends without registering it, however it ends. Then the second image, scanned
    // again, is registered: no card is lost.
    QFETCH(QString, then);
    Road road(kRiders);
    QVERIFY(road.ok);
    const QString release = road.env.home() + "/release";
    QVERIFY(road.startScoring(kConfirm + "|@" + release + "|ok"));
    const QString firstImage = road.drawCard("s.jpg", cardGrid("0012350000"));
    const QByteArray firstBytes = readAll(firstImage);
    QProcess &first = road.scan(firstImage);
    QVERIFY(Road::finished(first));
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(kConfirm), 1, testsupport::kWaitMs);
    const QStringList held = {".s.jpg.working", "s.jpg", "s.jpg.out.log", "s.jpg_output.txt"};
    QCOMPARE(road.cardFiles(), held);
    const QString markPath = road.dockHome + "/Card/.s.jpg.working";
    const QByteArray mark = readAll(markPath);
    const auto holder = common::readCardMarker(markPath.toStdString());
    QVERIFY(holder && holder->holder.pid == road.scoring.processId());

    // The second card of that name (rider 30), from another folder.
    const QString secondImage = road.env.home() + "/scan2/s.jpg";
    QVERIFY(QDir().mkpath(road.env.home() + "/scan2"));
    QVERIFY(QFile::rename(road.drawCard("s.jpg", cardGrid("1111111111", "11")), secondImage));
    const QByteArray secondBytes = readAll(secondImage);
    QProcess &second = road.scan(secondImage);
    QVERIFY(Road::finished(second));
    QCOMPARE(second.exitCode(), 0);
    const QString told = QString::fromUtf8(second.readAllStandardError());
    QCOMPARE(int(told.count("MSGBOX ")), 1);
    QVERIFY2(told.contains("MSGBOX title=Scandock ") &&
                 told.contains(" text=ファイル 「s.jpg」 を Card に移せませんでした。(既に同名の"
                               "ファイルが存在しています)\n"),
             qPrintable(told));
    QCOMPARE(readAll(secondImage), secondBytes);
    QCOMPARE(readAll(markPath), mark);
    QCOMPARE(road.cardFiles(), held);
    QCOMPARE(readAll(road.dockHome + "/Card/s.jpg"), firstBytes);

    if (then == "answer") {
        QVERIFY(writeBytes(release, "go"));
        QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                                  testsupport::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!road.cardFiles().contains(".s.jpg.working"),
                                 testsupport::kWaitMs);
        QCOMPARE(road.cardFiles("/ErrFiles"), QStringList());
        // The registered card's image keeps its name in the card folder until the close empties
        // it.
        QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
        QVERIFY(road.scoring.waitForFinished(30000));
        QCOMPARE(road.cardFiles(), QStringList());
        QCOMPARE(road.cardFiles("/ErrFiles"), QStringList());
        QVERIFY(road.startScoring(kConfirm + "|300|ok"));
    } else {
        const QStringList parked = {"s.jpg", "s.jpg.out.log", "s.jpg_output.txt"};
        if (then == "close") {
            QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
            QVERIFY(road.scoring.waitForFinished(30000));
            QCOMPARE(road.scoring.exitCode(), 128 + SIGTERM);
            QCOMPARE(int(road.boxes().count(parkedBox("s.jpg"))), 1);
            QCOMPARE(road.cardFiles(), QStringList());
            QCOMPARE(road.cardFiles("/ErrFiles"), parked);
            QVERIFY(road.startScoring(kConfirm + "|300|ok"));
        } else {
            road.scoring.kill();
            QVERIFY(road.scoring.waitForFinished(30000));
            // Held by a program gone: the mark stays until the next scoring program parks it.
            QCOMPARE(readAll(markPath), mark);
            QCOMPARE(road.cardFiles(), held);
            QVERIFY(road.startScoring(kConfirm + "|300|ok"));
            QTRY_COMPARE_WITH_TIMEOUT(int(road.boxes().count(parkedBox("s.jpg"))), 1,
                                      testsupport::kWaitMs);
            QCOMPARE(road.cardFiles(), QStringList());
            QCOMPARE(road.cardFiles("/ErrFiles"), parked);
        }
        QCOMPARE(readAll(road.dockHome + "/Card/ErrFiles/s.jpg"), firstBytes);
        QCOMPARE(road.lap(kRecord12, 1), QByteArray(20, '\0'));
    }

    // The second image, scanned again once the name is free, is registered as its own card.
    QProcess &again = road.scan(secondImage);
    QVERIFY(Road::finished(again));
    QCOMPARE(again.exitCode(), 0);
    const QByteArray againTold = again.readAllStandardError();
    QVERIFY2(!againTold.contains("MSGBOX"), againTold.constData());
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 1).left(10), QByteArray("1111111111"),
                              testsupport::kWaitMs);
    QVERIFY(!QFile::exists(secondImage));
}

void TestScandockParking::failedCardTextsNameTheImage_data()
{
    // The analyser of the dispatcher's folder: a stand-in script, none (missing), a script the
    // system will not run, or the real analyser on a plain grey image. "%1" in the text stands
    // for the analyser's path.
    QTest::addColumn<QString>("analyser");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("text");
    QTest::newRow("analysis timed out")
        << "script" << QByteArray("#!/bin/sh\nexec sleep 60\n") << "failed.jpg"
        << QStringLiteral("画像の解析が制限時間 (1 秒) 内に終わりませんでした: failed.jpg");
    QTest::newRow("no result") << "script" << QByteArray("#!/bin/sh\nexit 0\n") << "failed.jpg"
                               << QStringLiteral(
                                      "画像を読み込めませんでした (解析結果がありません): "
                                      "failed.jpg");
    QTest::newRow("analyser missing")
        << "missing" << QByteArray() << "failed.jpg"
        << QStringLiteral("画像解析プログラム %1 を起動できません (フォルダまたはファイルがありま"
                          "せん): failed.jpg");
    QTest::newRow("analyser not executable")
        << "not executable" << QByteArray("#!/bin/sh\nexit 0\n") << "failed.jpg"
        << QStringLiteral("画像解析プログラム %1 を起動できません (アクセスが拒否されました): "
                          "failed.jpg");
    QTest::newRow("grey image") << "real" << QByteArray() << "bad.png"
                                << QStringLiteral("太い枠線が取れませんでした: bad.png");
}

void TestScandockParking::failedCardTextsNameTheImage()
{
    // A card the analyser does not read: the scoring program's one box names its image, the
    // dispatcher shows none, and the card is in the error folder, where the scoring program's
    // close leaves it; nothing of it is left in the card folder.
    QFETCH(QString, analyser);
    QFETCH(QByteArray, script);
    QFETCH(QString, image);
    QFETCH(QString, text);
    Road road(kRiders);
    QVERIFY(road.ok);
    // The stand-ins' time limit is short; the real analyser has its usual one.
    if (analyser == "script")
        QVERIFY(platform::profile::putString(road.ini, "Scanner", "AnalyserTimeLimit", "1"));
    QString from = road.bin;
    if (analyser != "real") {
        from = road.env.home() + "/standin";
        QVERIFY(QDir().mkpath(from));
        QVERIFY(QFile::copy(road.bin + "/Scandock", from + "/Scandock"));
        if (analyser != "missing") {
            QVERIFY(writeBytes(from + "/Punkta", script));
            QVERIFY(QFile::setPermissions(
                from + "/Punkta",
                QFile::ReadOwner | QFile::WriteOwner |
                    (analyser == "script" ? QFile::ExeOwner : QFile::Permissions())));
        }
    }
    QVERIFY(road.startScoring());
    QString scanned;
    if (analyser == "real") {
        scanned = road.env.home() + "/scan/" + image;
        QVERIFY(QDir().mkpath(road.env.home() + "/scan"));
        QVERIFY(cardimage::writeImage(scanned.toStdString(), cardimage::drawBlank()));
    } else {
        scanned = road.drawCard(image, cardGrid("0012350000"));
    }
    QProcess &dock = road.scan(scanned, from);
    QVERIFY(Road::finished(dock));
    QCOMPARE(dock.exitCode(), 0);
    const QByteArray dockBoxes = dock.readAllStandardError();
    QVERIFY2(!dockBoxes.contains("MSGBOX"), dockBoxes.constData());
    const QString shown = text.contains(QLatin1String("%1")) ? text.arg(from + "/Punkta") : text;
    const QByteArray box =
        ("MSGBOX title=ドヴ Punkta buttons=0 icon=0 default=1 text=" + shown + "\n").toUtf8();
    QTRY_VERIFY2_WITH_TIMEOUT(road.boxes().contains(box), road.boxes().constData(),
                              testsupport::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(road.cardFiles("/ErrFiles").contains(image), testsupport::kWaitMs);
    QCOMPARE(int(road.boxes().count("MSGBOX")), 1);

    QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
    QVERIFY(road.scoring.waitForFinished(30000));
    QCOMPARE(road.cardFiles(), QStringList());
    QVERIFY(road.cardFiles("/ErrFiles").contains(image));
    QCOMPARE(int(road.boxes().count("MSGBOX")), 1);
}

void TestScandockParking::failedCardInReadingAccuracyWindow()
{
    // With no meeting open the reading-accuracy window shows the cards; a plain grey image the
    // analyser cannot read is told there in one box naming the image, which the operator answers
    // only well after the dispatcher's send would have run out: the dispatcher has its answer at
    // once, sends the card once, and parks it.
    Road road(kRiders);
    QVERIFY(road.ok);
    const QString release = road.env.home() + "/release";
    QVERIFY(road.startScoring(QStringLiteral("ドヴ Punkta|@") + release + "|ok", false));
    const auto answer =
        msg::send(road.scoringWindow(), msg::copyDataText(0, std::string(138, '0')));
    QCOMPARE(answer, std::optional<std::int64_t>(0));
    QTRY_VERIFY_WITH_TIMEOUT(msg::FindWindow("fomCardSeid", "カード読取り精度") != 0,
                             testsupport::kWaitMs);
    const QString scanned = road.env.home() + "/scan/bad.png";
    QVERIFY(QDir().mkpath(road.env.home() + "/scan"));
    QVERIFY(cardimage::writeImage(scanned.toStdString(), cardimage::drawBlank()));
    QProcess &dock = road.scan(scanned);
    const QByteArray box = QStringLiteral("MSGBOX title=ドヴ Punkta buttons=0 icon=0 default=1 "
                                          "text=太い枠線が取れませんでした: bad.png\n")
                               .toUtf8();
    QTRY_VERIFY2_WITH_TIMEOUT(road.boxes().contains(box), road.boxes().constData(),
                              testsupport::kWaitMs);
    QVERIFY(Road::finished(dock, testsupport::kWaitMs));
    QCOMPARE(dock.exitCode(), 0);
    const QByteArray dockBoxes = dock.readAllStandardError();
    QVERIFY2(!dockBoxes.contains("MSGBOX"), dockBoxes.constData());
    QCOMPARE(road.cardFiles(), QStringList());
    QVERIFY(road.cardFiles("/ErrFiles").contains("bad.png"));
    // Past the send's 5 s: still the one box.
    // (Started without a meeting, the scoring program says first that it has no card reader.)
    QTest::qWait(6000);
    QVERIFY2(road.boxCount(QStringLiteral("ドヴ Punkta")) == 1, road.boxes().constData());
    QVERIFY(writeBytes(release, "go"));
    QTest::qWait(1000);
    QVERIFY2(road.boxCount(QStringLiteral("ドヴ Punkta")) == 1, road.boxes().constData());
    QVERIFY(msg::FindWindow("fomCardSeid", "カード読取り精度") != 0);
}

void TestScandockParking::unreadableCardOfTakenNameParkedUnderFreeName()
{
    // An image the analyser cannot read (random bytes), while the error folder holds an image of
    // its name from an earlier card: after the scoring window's message the card is parked with
    // its files under a free name, said once, and the scoring program's close leaves it there.
    Road road(kRiders);
    QVERIFY(road.ok);
    QVERIFY(writeBytes(road.dockHome + "/Card/ErrFiles/bad.png", "earlier card"));
    QVERIFY(road.startScoring());
    QByteArray noise(20000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const QString image = road.env.home() + "/scan/bad.png";
    QVERIFY(writeBytes(image, noise));
    QProcess &dock = road.scan(image);
    QVERIFY(Road::finished(dock));
    QCOMPARE(dock.exitCode(), 0);
    const QByteArray told = dock.readAllStandardError();
    const QByteArray parked =
        QStringLiteral("読み取れなかったカードの画像を ErrFiles に移しました: bad.png "
                       "(同名のファイルがあるため bad_2.png として)")
            .toUtf8();
    QVERIFY2(told.count(parked) == 1, told.constData());
    QVERIFY2(!told.contains(QStringLiteral("移せませんでした").toUtf8()), told.constData());
    QTRY_VERIFY2_WITH_TIMEOUT(
        road.boxes().contains(
            QStringLiteral("text=画像を読み込めませんでした (解析結果がありません): bad.png\n")
                .toUtf8()),
        road.boxes().constData(), testsupport::kWaitMs);
    QCOMPARE(road.cardFiles(), QStringList());
    const QStringList errorFiles = road.cardFiles("/ErrFiles");
    QVERIFY2(errorFiles.contains("bad_2.png"), qPrintable(errorFiles.join(' ')));
    // Exactly the card's files, all renamed with its image.
    for (const QString &name : errorFiles)
        QVERIFY2(QStringList({"bad.png", "bad_2.png", "bad_2.png_output.txt", "bad_2.png.out.log"})
                     .contains(name),
                 qPrintable(name));
    QCOMPARE(readAll(road.dockHome + "/Card/ErrFiles/bad.png"), QByteArray("earlier card"));
    QCOMPARE(readAll(road.dockHome + "/Card/ErrFiles/bad_2.png"), noise);

    QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
    QVERIFY(road.scoring.waitForFinished(30000));
    QCOMPARE(road.cardFiles("/ErrFiles"), errorFiles);
    QVERIFY(!road.boxes().contains("ErrFiles に移しました"));
}

void TestScandockParking::dispatcherEndedWhileAnalysing()
{
    // As at a logout in the middle of a card: the dispatcher is ended (SIGTERM) while its
    // analyser works (a stand-in held for a minute). It ends the analyser and sends nothing (no
    // time limit ran out); its card keeps its mark and is parked and named once, by the scoring
    // program's close.
    Road road(kRiders);
    QVERIFY(road.ok);
    const QString standIn = road.env.home() + "/standin";
    QVERIFY(QDir().mkpath(standIn));
    QVERIFY(QFile::copy(road.bin + "/Scandock", standIn + "/Scandock"));
    QVERIFY(writeBytes(standIn + "/Punkta", "#!/bin/sh\nexec sleep 60\n"));
    QVERIFY(QFile::setPermissions(standIn + "/Punkta",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(road.startScoring());
    QProcess &dock = road.scan(road.drawCard("t01.png", cardGrid("0012350000")), standIn);
    const std::string mark = (road.dockHome + "/Card/.t01.png.working").toStdString();
    qint64 analyser = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto m = common::readCardMarker(mark);
            analyser = m ? qint64(m->analyser.pid) : 0;
            return analyser != 0 && dockwatch::processRuns(analyser);
        }(),
        testsupport::kWaitMs);
    QCOMPARE(::kill(pid_t(dock.processId()), SIGTERM), 0);
    QVERIFY(Road::finished(dock, 30000));
    QCOMPARE(dock.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!dockwatch::processRuns(analyser), testsupport::kWaitMs);
    QTest::qWait(1500);
    QVERIFY2(!road.boxes().contains(QStringLiteral("制限時間").toUtf8()), road.boxes().constData());
    QVERIFY2(!road.boxes().contains("MSGBOX"), road.boxes().constData());
    QCOMPARE(road.cardFiles(), QStringList({".t01.png.working", "t01.png"}));
    QCOMPARE(road.cardFiles("/ErrFiles"), QStringList());

    QCOMPARE(::kill(pid_t(road.scoring.processId()), SIGTERM), 0);
    QVERIFY(road.scoring.waitForFinished(30000));
    QCOMPARE(int(road.boxes().count(parkedBox("t01.png"))), 1);
    QCOMPARE(int(road.boxes().count("MSGBOX")), 1);
    QCOMPARE(road.cardFiles(), QStringList());
    QCOMPARE(road.cardFiles("/ErrFiles"), QStringList({"t01.png"}));
}

void TestScandockParking::cardsInScanOrderWhileFirstCopyComesUp()
{
    // Lap 1 of rider 30 is scanned, and its dispatcher is slow to come up (held back before it
    // takes its place in the queue); lap 2 is scanned 100 ms later and its copy is quick. The
    // quick copy does not take the free lock before the slow one has its place: lap 1 is
    // confirmed first and both laps are registered.
    Road road(kRiders);
    QVERIFY(road.ok);
    QVERIFY(road.startScoring(kConfirm + "|300|ok"));
    const QString lap1 = road.drawCard("lap1.jpg", cardGrid("1000000000", "11", 1));
    const QString lap2 = road.drawCard("lap2.jpg", cardGrid("1100000000", "11", 2));
    road.dockVariables.insert("TRIAL_SCANDOCK_PLACE_DELAY_MS", "3000");
    QProcess &slow = road.scan(lap1);
    road.dockVariables.clear();
    QTest::qWait(100);
    QProcess &quick = road.scan(lap2);
    for (QProcess *p : {&slow, &quick}) {
        QVERIFY(Road::finished(*p, 90000));
        QCOMPARE(p->exitCode(), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(road.boxCount(kConfirm), 2, testsupport::kWaitMs);
    QList<int> shown;
    const QRegularExpression count(QStringLiteral("MSGBOX title=PK98 登録確認 .*減点１=(\\d+)"));
    for (const QString &line : QString::fromUtf8(road.boxes()).split(QLatin1Char('\n')))
        if (const auto m = count.match(line); m.hasMatch())
            shown << m.captured(1).toInt();
    QCOMPARE(shown, QList<int>({1, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 1).left(10), QByteArray("1000000000"),
                              testsupport::kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 2).left(10), QByteArray("1100000000"),
                              testsupport::kWaitMs);
}

void TestScandockParking::calibrationFromFreshFolder()
{
    // The README's road from a fresh folder: the calibration window first (no limits stored),
    // two cards scanned into it, "決定"; then a card through the chain is registered.
    Road road(kRiders);
    QVERIFY(road.ok);
    QVERIFY(QFile::remove(QString::fromStdString(road.ini)));
    cardmessage::noSerialPorts(QString::fromStdString(road.ini), road.scoringHome + "/nodev");
    const QByteArray home = qgetenv("TRIAL_HOME");
    qputenv("TRIAL_HOME", road.scoringHome.toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("TRIAL_HOME", home); });
    testsupport::MsgBoxRecorder boxes;
    QList<qint64> sizes;
    {
        sizora::fomCardSize w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("0"));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("0"));
        for (const auto &[name, marks] :
             {std::pair{"s1.jpg", "0012350000"}, std::pair{"s2.jpg", "5555555555"}}) {
            const QString image = road.drawCard(name, cardGrid(marks));
            sizes << QFileInfo(image).size() / 1000;
            QProcess &dock = road.scan(image);
            QVERIFY(Road::finished(dock));
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(image), testsupport::kWaitMs);
        }
        const qint64 lower = std::min(sizes[0], sizes[1]), upper = std::max(sizes[0], sizes[1]);
        QCOMPARE(w.txtMinSize->text(), QString::number(lower));
        QCOMPARE(w.txtMaxSize->text(), QString::number(upper));
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(platform::profile::getString(road.ini, "Scanner", "FileSizeMin"),
                 " " + std::to_string(lower) + "KB");
        QCOMPARE(platform::profile::getString(road.ini, "Scanner", "FileSizeMax"),
                 " " + std::to_string(upper) + "KB");
        w.close();
    }
    QVERIFY(road.startScoring(kConfirm + "|300|ok"));
    QProcess &dock = road.scan(road.drawCard("card.jpg", cardGrid("0012350000")));
    QVERIFY(Road::finished(dock));
    QCOMPARE(dock.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                              testsupport::kWaitMs);
}

void TestScandockParking::calibrationOfCardsAbove999KB()
{
    // Cards of more than 999 KB (a scanner at a high resolution): the stored upper limit of
    // 1000 KB is shown and stored whole, a card of 1231 KB scanned into the calibration window
    // is proposed whole and stored, and the next card of that size is registered.
    Road road(kRiders);
    QVERIFY(road.ok);
    platform::profile::putString(road.ini, "Scanner", "FileSizeMin", " 130KB");
    platform::profile::putString(road.ini, "Scanner", "FileSizeMax", " 1000KB");
    const QByteArray home = qgetenv("TRIAL_HOME");
    qputenv("TRIAL_HOME", road.scoringHome.toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("TRIAL_HOME", home); });
    // A drawn card made 1,231,683 bytes long (the bytes after the picture's end are not read).
    const auto largeCard = [&](const QString &name, const std::string &grid) {
        const QString image = road.drawCard(name, grid);
        QFile f(image);
        if (image.isEmpty() || !f.open(QIODevice::Append))
            return QString();
        const QByteArray padding(1'231'683 - f.size(), '\0');
        return f.write(padding) == padding.size() ? image : QString();
    };
    testsupport::MsgBoxRecorder boxes;
    {
        sizora::fomCardSize w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("1000"));
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(platform::profile::getString(road.ini, "Scanner", "FileSizeMax"), " 1000KB");

        const QString image = largeCard("large1.jpg", cardGrid("0012350000"));
        QCOMPARE(QFileInfo(image).size(), 1'231'683);
        QProcess &dock = road.scan(image);
        QVERIFY(Road::finished(dock));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(image), testsupport::kWaitMs);
        QCOMPARE(w.lblGetSize->text(), QStringLiteral("1231KB"));
        QCOMPARE(w.txtMinSize->text(), QStringLiteral("130"));
        QCOMPARE(w.txtMaxSize->text(), QStringLiteral("1231"));
        QTest::mouseClick(w.cmdEnd[1], Qt::LeftButton);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("下限＝130KB 　　 上限＝1231KB\r\nに設定しました。"));
        QCOMPARE(platform::profile::getString(road.ini, "Scanner", "FileSizeMax"), " 1231KB");
        w.close();
    }
    QVERIFY(road.startScoring(kConfirm + "|300|ok"));
    const QString image = largeCard("large2.jpg", cardGrid("0012350000"));
    QCOMPARE(QFileInfo(image).size(), 1'231'683);
    QProcess &dock = road.scan(image);
    QVERIFY(Road::finished(dock));
    QCOMPARE(dock.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                              testsupport::kWaitMs);
}

QTEST_MAIN(TestScandockParking)
#include "tst_scandock_parking.moc"
