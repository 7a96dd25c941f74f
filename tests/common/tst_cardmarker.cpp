// The mark a card dispatcher keeps beside a card at work, and which card files it protects.
#include "common/CardMarker.h"
#include "common/CardParking.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace common;
using platform::processes::isRunning;
using platform::processes::ProcessId;
using platform::processes::thisProcess;

class TestCardMarker : public QObject
{
    Q_OBJECT
private slots:
    void cardMarkers();
    void markerNameMatchesNoCardPattern();
    void markClaimedOnlyWhereNoneIs();
    void oneOfManyClaimsAtOnce();
    void filesOfCardsAtWork();
    void parkingKeepsFilesTogether_data();
    void parkingKeepsFilesTogether();
};

void TestCardMarker::cardMarkers()
{
    // What a marker holds comes back as written; the images marked are named by the markers;
    // a marker that does not read names no owner, so it counts as left behind.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const CardMarker written{{1234, 98765}, {1240, 98770}, "/scan/with blank=1.jpg", {77, 9}, true};
    QVERIFY(writeCardMarker(markerPath(folder + "/b.jpg"), written));
    QVERIFY(writeCardMarker(markerPath(folder + "/a.JPG"), {thisProcess(), {}, ""}));
    const auto read = readCardMarker(folder + "/.b.jpg.working");
    QVERIFY(read.has_value());
    QCOMPARE(read->owner, written.owner);
    QCOMPARE(read->analyser, written.analyser);
    QCOMPARE(read->sourcePath, written.sourcePath);
    QCOMPARE(read->holder, written.holder);
    QVERIFY(read->held());
    QVERIFY(read->waited);
    QVERIFY(!readCardMarker(folder + "/.a.JPG.working")->held());
    QVERIFY(!readCardMarker(folder + "/.a.JPG.working")->waited);
    QFile junk(dir.filePath(".c.jpg.working"));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("owner=twelve\n") > 0);
    junk.close();
    // Card files, a marker of the old form and bare suffixes mark nothing.
    for (const char *other :
         {"d.jpg", "d.jpg_output.txt", ".working", "..working", "e.jpg.working"}) {
        QFile f(dir.filePath(other));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(markedImages(folder), (std::vector<std::string>{"a.JPG", "b.jpg", "c.jpg"}));
    QCOMPARE(readCardMarker(folder + "/.c.jpg.working")->owner, ProcessId{});
    QVERIFY(!isRunning(readCardMarker(folder + "/.c.jpg.working")->owner));
    QVERIFY(!readCardMarker(folder + "/.none.jpg.working"));
    QVERIFY(markedImages(folder + "/missing").empty());
}

void TestCardMarker::markerNameMatchesNoCardPattern()
{
    // The card files are moved by names beginning with the image's name (the scoring program's
    // error-image move) or with the name up to its ".jpg" dot: the marker matches neither.
    QCOMPARE(markerName("scan001.jpg"), std::string(".scan001.jpg.working"));
    QCOMPARE(markerPath("/x/Card/scan001.jpg"), std::string("/x/Card/.scan001.jpg.working"));
    for (const std::string &name : {std::string("scan001"), std::string("scan001.")})
        QVERIFY(markerName("scan001.jpg").rfind(name, 0) == std::string::npos);
}

void TestCardMarker::markClaimedOnlyWhereNoneIs()
{
    // A mark is claimed whole where none is; one there already (held by a scoring program, or
    // another dispatcher's) is never replaced, nor rewritten or removed by another owner.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = markerPath(folder + "/s.jpg");
    const CardMarker mine{thisProcess(), {}, "/scan/s.jpg"};
    QCOMPARE(claimCardMarker(path, mine), MarkClaim::Claimed);
    QCOMPARE(readCardMarker(path)->sourcePath, std::string("/scan/s.jpg"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{".s.jpg.working"});

    const auto bytes = [&path] {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    CardMarker held = mine;
    held.holder = {999999998, 8};
    QVERIFY(writeCardMarker(path, held));
    const QByteArray heldBytes = bytes();
    const CardMarker other{{999999997, 5}, {}, "/scan2/s.jpg"};
    QCOMPARE(claimCardMarker(path, other), MarkClaim::Taken);
    QCOMPARE(bytes(), heldBytes);
    // Held: not even its owner rewrites or removes it.
    QVERIFY(!updateOwnCardMarker(path, mine));
    removeOwnCardMarker(path, mine.owner);
    QCOMPARE(bytes(), heldBytes);
    // Another dispatcher's mark, not held: left to it.
    QVERIFY(writeCardMarker(path, other));
    const QByteArray otherBytes = bytes();
    QVERIFY(!updateOwnCardMarker(path, mine));
    removeOwnCardMarker(path, mine.owner);
    QCOMPARE(bytes(), otherBytes);
    // Its own, not held: rewritten and removed.
    QVERIFY(writeCardMarker(path, mine));
    CardMarker analysing = mine;
    analysing.analyser = {1240, 98770};
    QVERIFY(updateOwnCardMarker(path, analysing));
    QCOMPARE(readCardMarker(path)->analyser, analysing.analyser);
    removeOwnCardMarker(path, mine.owner);
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
    // Nothing left beside the marks, however the claims went.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A folder that is not there: no mark.
    QCOMPARE(claimCardMarker(markerPath(folder + "/missing/s.jpg"), mine), MarkClaim::Failed);
}

void TestCardMarker::oneOfManyClaimsAtOnce()
{
    // Claims of one card's mark made at the same moment: exactly one is taken, and the mark
    // names that claimant whole.
    QTemporaryDir dir;
    const std::string path = markerPath(dir.path().toStdString() + "/s.jpg");
    constexpr int kClaimants = 16;
    for (int round = 0; round < 20; ++round) {
        std::vector<MarkClaim> results(kClaimants);
        std::vector<std::thread> threads;
        std::atomic<bool> go{false};
        for (int i = 0; i < kClaimants; ++i)
            threads.emplace_back([&, i] {
                while (!go)
                    std::this_thread::yield();
                results[std::size_t(i)] = claimCardMarker(
                    path, CardMarker{{100000 + i, 1}, {}, "/scan" + std::to_string(i) + "/s.jpg"});
            });
        go = true;
        for (std::thread &t : threads)
            t.join();
        const auto won = std::find(results.begin(), results.end(), MarkClaim::Claimed);
        QCOMPARE(int(std::count(results.begin(), results.end(), MarkClaim::Claimed)), 1);
        QCOMPARE(int(std::count(results.begin(), results.end(), MarkClaim::Taken)), kClaimants - 1);
        const int winner = int(won - results.begin());
        const auto mark = readCardMarker(path);
        QVERIFY(mark);
        QCOMPARE(mark->owner.pid, 100000LL + winner);
        QCOMPARE(mark->sourcePath, "/scan" + std::to_string(winner) + "/s.jpg");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{".s.jpg.working"});
        QVERIFY(QFile::remove(QString::fromStdString(path)));
    }
}

void TestCardMarker::filesOfCardsAtWork()
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    QVERIFY(writeCardMarker(markerPath(folder + "/live.jpg"), {thisProcess(), {}, ""}));
    // Every marked card stays, whoever marked it and whether its dispatcher or its holder still
    // runs or not: it is parked, never emptied away.
    QVERIFY(writeCardMarker(markerPath(folder + "/gone.jpg"), {{999999999, 7}, {}, ""}));
    QVERIFY(writeCardMarker(markerPath(folder + "/held.jpg"),
                            {{999999999, 7}, {}, "", {999999998, 8}}));
    QFile junk(dir.filePath(".junk.jpg.working"));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("owner=twelve\n") > 0);
    junk.close();
    QCOMPARE(common::filesOfCardsAtWork(folder),
             (std::set<std::string>{
                 ".gone.jpg.working", "gone.jpg", "gone.jpg.out.log", "gone.jpg_output.txt",
                 ".held.jpg.working", "held.jpg", "held.jpg.out.log", "held.jpg_output.txt",
                 ".junk.jpg.working", "junk.jpg", "junk.jpg.out.log", "junk.jpg_output.txt",
                 ".live.jpg.working", "live.jpg", "live.jpg.out.log", "live.jpg_output.txt"}));
    QVERIFY(common::filesOfCardsAtWork(folder + "/missing").empty());
}

void TestCardMarker::parkingKeepsFilesTogether_data()
{
    QTest::addColumn<QStringList>("inErrorFolder"); // other cards' files there before
    QTest::addColumn<bool>("fromScanFolder");       // its dispatcher ended before moving it in
    QTest::addColumn<QString>("parkedAs");
    QTest::newRow("name free") << QStringList() << false << "held.jpg";
    QTest::newRow("image name taken") << QStringList{"held.jpg"} << false << "held_2.jpg";
    QTest::newRow("result name taken")
        << QStringList{"held.jpg_output.txt"} << false << "held_2.jpg";
    QTest::newRow("first number taken too")
        << QStringList{"held.jpg", "held_2.jpg.out.log"} << false << "held_3.jpg";
    QTest::newRow("from the scan folder, name taken")
        << QStringList{"held.jpg"} << true << "held_2.jpg";
}

void TestCardMarker::parkingKeepsFilesTogether()
{
    // A parked card's files go into the error folder together, under the image's name or the
    // first free numbered one, never over another card's file; its mark goes.
    QFETCH(QStringList, inErrorFolder);
    QFETCH(bool, fromScanFolder);
    QFETCH(QString, parkedAs);
    QTemporaryDir dir;
    const QString card = dir.filePath("Card"), errors = card + "/ErrFiles";
    QVERIFY(QDir().mkpath(errors) && QDir().mkpath(dir.filePath("scan")));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    for (const QString &other : inErrorFolder)
        QVERIFY(write(errors + "/" + other, "other card"));
    const QString image = fromScanFolder ? dir.filePath("scan/held.jpg") : card + "/held.jpg";
    QVERIFY(write(image, "image"));
    if (!fromScanFolder) {
        QVERIFY(write(card + "/held.jpg_output.txt", "result"));
        QVERIFY(write(card + "/held.jpg.out.log", "log"));
    }
    const std::string marker = markerPath((card + "/held.jpg").toStdString());
    CardMarker mark{{999999999, 7}, {}, image.toStdString()};
    QVERIFY(writeCardMarker(marker, mark));

    const ParkedCard parked = parkMarkedCard(card.toStdString(), "held.jpg", mark);
    QVERIFY2(parked.failures.isEmpty(), qPrintable(parked.failures.join('\n')));
    QCOMPARE(QString::fromStdString(parked.parkedImage), parkedAs);
    QVERIFY(!QFile::exists(QString::fromStdString(marker)));
    QVERIFY(!QFile::exists(image));
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    QCOMPARE(read(errors + "/" + parkedAs), QByteArray("image"));
    if (!fromScanFolder) {
        QCOMPARE(read(errors + "/" + parkedAs + "_output.txt"), QByteArray("result"));
        QCOMPARE(read(errors + "/" + parkedAs + ".out.log"), QByteArray("log"));
    }
    QCOMPARE(int(parked.errorFiles.size()), fromScanFolder ? 1 : 3);
    for (const QString &other : inErrorFolder)
        QCOMPARE(read(errors + "/" + other), QByteArray("other card"));
    QCOMPARE(QDir(card).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(parkedName(parked), parkedAs == "held.jpg" ? QStringLiteral("held.jpg")
                                                        : "held.jpg (同名のファイルがあるため " +
                                                              parkedAs + " として)");
}

QTEST_GUILESS_MAIN(TestCardMarker)
#include "tst_cardmarker.moc"
