// The square search runs its passes side by side: the analyser's result file, log and trace
// must be the same bytes whatever the number of threads.
#include "CardImage.h"
#include "cardchain/punkta/CardFrames.h"
#include "cardchain/punkta/ImageDecoder.h"
#include "cardchain/punkta/Punkta.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <sstream>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct RunFiles
{
    int exitCode = -100;
    QByteArray result, log, trace;
};

// Restores OpenCV's thread count when a test ends, however it ends.
struct ThreadCount
{
    ThreadCount() : saved(cv::getNumThreads()) {}
    ~ThreadCount() { cv::setNumThreads(saved); }
    int saved;
};

} // namespace

class TestPunktaThreads : public QObject
{
    Q_OBJECT

private:
    RunFiles analyse(const QString &image, int threads)
    {
        cv::setNumThreads(threads);
        std::ostringstream trace;
        RunFiles r;
        r.exitCode = punkta::runPunkta({"Punkta", image.toStdString()},
                                       dir_.path().toStdString(), trace);
        r.result = readBytes(image + ".out.txt");
        r.log = readBytes(image + ".out.log");
        r.trace = QByteArray::fromStdString(trace.str());
        QFile::remove(image + ".out.txt");
        QFile::remove(image + ".out.log");
        return r;
    }

    QTemporaryDir dir_;

private slots:
    void sameBytesOnOneThreadAndSeveral_data();
    void sameBytesOnOneThreadAndSeveral();
    void squaresInPassOrder();
};

void TestPunktaThreads::sameBytesOnOneThreadAndSeveral_data()
{
    QTest::addColumn<bool>("turned");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("allPointFrames");
    QTest::newRow("upright") << false << 1.0 << true;
    QTest::newRow("turned, second pass") << true << 1.0 << true;
    QTest::newRow("larger scan") << false << 1.3 << true;
    QTest::newRow("point frame missing") << false << 1.0 << false;
}

void TestPunktaThreads::sameBytesOnOneThreadAndSeveral()
{
    QFETCH(bool, turned);
    QFETCH(double, scale);
    QFETCH(bool, allPointFrames);
    const ThreadCount restore;
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(4, 3, "1 6 14 21", "3,2 8,4 12,1 19,5 22,3");
    drawing.turned = turned;
    drawing.scale = scale;
    if (!allPointFrames)
        drawing.pointFrames = {true, false, true, true};
    const QString image = dir_.filePath("card.jpg");
    QVERIFY(cardimage::writeImage(image.toStdString(), cardimage::drawCard(drawing)));

    const RunFiles one = analyse(image, 1);
    QCOMPARE(one.exitCode, 0);
    QVERIFY(one.log.count("\r\n") > 10);
    QVERIFY(one.trace.contains("total count:"));
    for (int threads : {2, 4, 8}) {
        const RunFiles several = analyse(image, threads);
        QCOMPARE(several.exitCode, one.exitCode);
        QCOMPARE(several.result, one.result);
        QCOMPARE(several.log, one.log);
        QCOMPARE(several.trace, one.trace);
    }
}

void TestPunktaThreads::squaresInPassOrder()
{
    // A picture with many outlines of every kind: the squares come in the same order from one
    // thread and from several.
    const ThreadCount restore;
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(2, 5, "0 3 9 22", "4,1 5,2 6,3 7,4 21,5");
    cv::Mat picture = cardimage::drawCard(drawing);
    cv::RNG rng(26);
    for (int i = 0; i < 40; ++i) {
        const cv::Point at(rng.uniform(0, picture.cols - 60), rng.uniform(0, picture.rows - 60));
        cv::rectangle(picture, cv::Rect(at, cv::Size(rng.uniform(35, 60), rng.uniform(35, 60))),
                      cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256)),
                      2);
    }
    cv::setNumThreads(1);
    const std::vector<punkta::Square> one = punkta::FindSquares(picture);
    QVERIFY(one.size() > 40);
    for (int threads : {3, 8}) {
        cv::setNumThreads(threads);
        QVERIFY(punkta::FindSquares(picture) == one);
    }
}

QTEST_GUILESS_MAIN(TestPunktaThreads)
#include "tst_punkta_threads.moc"
