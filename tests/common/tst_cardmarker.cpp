// The mark a card dispatcher keeps beside a card at work, and which card files it protects.
#include "common/CardMarker.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    void filesOfCardsAtWork();
};

void TestCardMarker::cardMarkers()
{
    // What a marker holds comes back as written; the images marked are named by the markers;
    // a marker that does not read names no owner, so it counts as left behind.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const CardMarker written{{1234, 98765}, {1240, 98770}, "/scan/with blank=1.jpg", {77, 9}};
    QVERIFY(writeCardMarker(markerPath(folder + "/b.jpg"), written));
    QVERIFY(writeCardMarker(markerPath(folder + "/a.JPG"), {thisProcess(), {}, ""}));
    const auto read = readCardMarker(folder + "/.b.jpg.working");
    QVERIFY(read.has_value());
    QCOMPARE(read->owner, written.owner);
    QCOMPARE(read->analyser, written.analyser);
    QCOMPARE(read->sourcePath, written.sourcePath);
    QCOMPARE(read->holder, written.holder);
    QVERIFY(read->held());
    QVERIFY(!readCardMarker(folder + "/.a.JPG.working")->held());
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

void TestCardMarker::filesOfCardsAtWork()
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    QVERIFY(writeCardMarker(markerPath(folder + "/live.jpg"), {thisProcess(), {}, ""}));
    QVERIFY(writeCardMarker(markerPath(folder + "/gone.jpg"), {{999999999, 7}, {}, ""}));
    // A card handed over to a scoring program stays, whether that program still runs or not:
    // only the scoring program parks it.
    QVERIFY(writeCardMarker(markerPath(folder + "/held.jpg"),
                            {{999999999, 7}, {}, "", {999999998, 8}}));
    QCOMPARE(common::filesOfCardsAtWork(folder),
             (std::set<std::string>{".held.jpg.working", "held.jpg", "held.jpg.out.log",
                                    "held.jpg_output.txt", ".live.jpg.working", "live.jpg",
                                    "live.jpg.out.log", "live.jpg_output.txt"}));
    QVERIFY(common::filesOfCardsAtWork(folder + "/missing").empty());
}

QTEST_GUILESS_MAIN(TestCardMarker)
#include "tst_cardmarker.moc"
