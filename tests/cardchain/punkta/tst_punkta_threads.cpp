// The square search runs its passes side by side: the analyser's result file, log and trace
// must be the same bytes whatever the number of threads.
#include "CardImage.h"
#include "cardchain/punkta/CardFrames.h"
#include "cardchain/punkta/EdgePass.h"
#include "cardchain/punkta/ImageDecoder.h"
#include "cardchain/punkta/PunchCells.h"
#include "cardchain/punkta/Punkta.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(cv::Mat)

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
    int threadsAfter = 0; // OpenCV's thread count once the run is over
};

// The files and folders synced since the counts were last cleared.
std::atomic<int> filesSynced{0}, foldersSynced{0};

int countingSync(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ++foldersSynced;
    else
        ++filesSynced;
    return ::fsync(fd);
}

// A colour image of the size filled with noise, the same for the same size.
cv::Mat randomColour(int rows, int cols)
{
    cv::Mat colour(rows, cols, CV_8UC3);
    cv::RNG(static_cast<uint64>(rows) * 1000 + static_cast<uint64>(cols))
        .fill(colour, cv::RNG::UNIFORM, 0, 256);
    return colour;
}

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
        r.exitCode =
            punkta::runPunkta({"Punkta", image.toStdString()}, dir_.path().toStdString(), trace);
        r.result = readBytes(image + ".out.txt");
        r.log = readBytes(image + ".out.log");
        r.trace = QByteArray::fromStdString(trace.str());
        r.threadsAfter = cv::getNumThreads();
        QFile::remove(image + ".out.txt");
        QFile::remove(image + ".out.log");
        return r;
    }

    // The card of the current row of sameBytesOnOneThreadAndSeveral_data, written to name (its
    // format by the extension); empty when it cannot be written.
    QString rowCard(const QString &name)
    {
        QFETCH(bool, turned);
        QFETCH(double, scale);
        QFETCH(bool, allPointFrames);
        cardimage::CardDrawing drawing;
        drawing.grid = cardimage::makeGrid(4, 3, "1 6 14 21", "3,2 8,4 12,1 19,5 22,3");
        drawing.turned = turned;
        drawing.scale = scale;
        if (!allPointFrames)
            drawing.pointFrames = {true, false, true, true};
        const QString image = dir_.filePath(name);
        if (!cardimage::writeImage(image.toStdString(), cardimage::drawCard(drawing)))
            return QString();
        return image;
    }

    QTemporaryDir dir_;

private slots:
    void sameBytesOnOneThreadAndSeveral_data();
    void sameBytesOnOneThreadAndSeveral();
    void squaresInPassOrder();
    void squaresAsOneStraightSearch_data();
    void squaresAsOneStraightSearch();
    void bothWaysAsTwoSearches_data() { squaresAsOneStraightSearch_data(); }
    void bothWaysAsTwoSearches();
    void sideWorkAndDrop();
    void passesAsTheSearchGoes();
    void turnedSearchOnlyWhenWanted_data();
    void turnedSearchOnlyWhenWanted();
    void debugWindowsSeeBothPasses();
    void edgePassAsOpenCv_data();
    void edgePassAsOpenCv();
    void smoothedInParts_data();
    void smoothedInParts();
    void turnedPictureAsTurnedImage_data() { smoothedInParts_data(); }
    void turnedPictureAsTurnedImage();
    void sameBytesAsRecorded_data() { sameBytesOnOneThreadAndSeveral_data(); }
    void sameBytesAsRecorded();
    void eachFileSyncedOnce_data() { sameBytesOnOneThreadAndSeveral_data(); }
    void eachFileSyncedOnce();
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
    const ThreadCount restore;
    const QString image = rowCard("card.jpg");
    QVERIFY(!image.isEmpty());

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
        // The run leaves OpenCV's thread count as the caller set it.
        QCOMPARE(several.threadsAfter, threads);
    }
}

void TestPunktaThreads::sameBytesAsRecorded()
{
    // The result, the log and the trace of the analysis (after its lines naming the files) are
    // the bytes recorded in recorded/: a change of how the analysis is worked out changes none of
    // them. The cards are PNG files, so every decoder gives the same pixels.
    const QString image = rowCard("card.png");
    QVERIFY(!image.isEmpty());
    const RunFiles r = analyse(image, cv::getNumThreads());
    QCOMPARE(r.exitCode, 0);
    const QByteArray log = "\nlog: " + image.toUtf8() + ".out.log\n";
    QVERIFY(r.trace.contains(log));
    const QByteArray trace = r.trace.mid(r.trace.indexOf(log) + log.size());

    const QString recorded = qEnvironmentVariable("TRIAL_SOURCE_DIR") +
                             "/tests/cardchain/punkta/recorded/" +
                             QString::fromLatin1(QTest::currentDataTag())
                                 .replace(QLatin1String(", "), QLatin1String("-"))
                                 .replace(' ', '-');
    QCOMPARE(r.result, readBytes(recorded + ".out.txt"));
    QCOMPARE(r.log, readBytes(recorded + ".out.log"));
    QCOMPARE(trace, readBytes(recorded + ".trace"));
}

void TestPunktaThreads::eachFileSyncedOnce()
{
    // The result file emptied at the start, the log and the result: each synced once, and the
    // folder once after the emptying and once after the log and the result are both in place;
    // a result in another folder has that folder synced besides.
    const QString image = rowCard("card.png");
    QVERIFY(!image.isEmpty());
    QVERIFY(QDir(dir_.path()).mkpath("elsewhere"));
    const std::string elsewhere = dir_.filePath("elsewhere/result.txt").toStdString();
    platform::safesave::setSyncStep(&countingSync);
    struct Restore
    {
        ~Restore() { platform::safesave::setSyncStep(nullptr); }
    } restore;
    for (const bool besideImage : {true, false}) {
        filesSynced = 0;
        foldersSynced = 0;
        std::ostringstream trace;
        std::vector<std::string> args{"Punkta", image.toStdString()};
        if (!besideImage)
            args.push_back(elsewhere);
        QCOMPARE(punkta::runPunkta(args, dir_.path().toStdString(), trace), 0);
        QCOMPARE(filesSynced.load(), 3);
        QCOMPARE(foldersSynced.load(), besideImage ? 2 : 3);
        QVERIFY(readBytes(besideImage ? image + ".out.txt" : QString::fromStdString(elsewhere))
                    .endsWith("\r\n"));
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
                      cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256)), 2);
    }
    cv::setNumThreads(1);
    const std::vector<punkta::Square> one = punkta::FindSquares(picture);
    QVERIFY(one.size() > 40);
    for (int threads : {3, 8}) {
        cv::setNumThreads(threads);
        QVERIFY(punkta::FindSquares(picture) == one);
    }
}

namespace {

// The square search written out plainly: the colour image down and up the pyramid, then per
// channel the edges and ten brightness levels, one pass after another.
std::vector<punkta::Square> straightSearch(const cv::Mat &colour)
{
    std::vector<punkta::Square> squares;
    const cv::Size sz(colour.cols & -2, colour.rows & -2);
    cv::Mat pyr, up;
    cv::pyrDown(colour(cv::Rect(0, 0, sz.width, sz.height)), pyr,
                cv::Size(sz.width / 2, sz.height / 2));
    cv::pyrUp(pyr, up, sz);
    for (int c = 0; c < std::min(colour.channels(), 3); ++c) {
        cv::Mat plane;
        cv::extractChannel(up, plane, c);
        for (int level = 0; level < 11; ++level) {
            cv::Mat gray;
            if (level == 0) {
                cv::Canny(plane, gray, 0, 50, 5);
                cv::dilate(gray, gray, cv::Mat());
            } else {
                cv::threshold(plane, gray, (level + 1) * 255 / 11, 255, cv::THRESH_BINARY);
            }
            std::vector<std::vector<cv::Point>> contours;
            cv::findContours(gray, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
            std::vector<cv::Point> approx;
            for (const auto &contour : contours) {
                cv::approxPolyDP(contour, approx, cv::arcLength(contour, true) * 0.04, true);
                if (punkta::isCardSquare(approx))
                    squares.push_back({approx[0], approx[1], approx[2], approx[3]});
            }
        }
    }
    return squares;
}

} // namespace

void TestPunktaThreads::squaresAsOneStraightSearch_data()
{
    QTest::addColumn<cv::Mat>("picture");
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(3, 4, "2 7 15", "3,1 6,3 10,5 18,2");
    const cv::Mat card = cardimage::drawCard(drawing);
    drawing.turned = true;
    drawing.scale = 1.3;
    const cv::Mat turned = cardimage::drawCard(drawing);
    cv::Mat noisy = card.clone();
    cv::Mat noise(card.size(), CV_8UC3);
    cv::RNG(7).fill(noise, cv::RNG::UNIFORM, 0, 24);
    noisy -= noise;
    cv::Mat grey;
    cv::cvtColor(card, grey, cv::COLOR_BGR2GRAY);
    cv::Mat speckle(203, 151, CV_8UC3);
    cv::RNG(3).fill(speckle, cv::RNG::UNIFORM, 0, 256);
    QTest::newRow("card") << card;
    QTest::newRow("turned, larger") << turned;
    QTest::newRow("noisy, odd size") << cv::Mat(noisy(cv::Rect(0, 0, noisy.cols, noisy.rows - 1)));
    QTest::newRow("grey") << grey;
    QTest::newRow("speckle") << speckle;
    QTest::newRow("five rows") << cv::Mat(card(cv::Rect(0, 0, card.cols, 5)).clone());
}

void TestPunktaThreads::squaresAsOneStraightSearch()
{
    // Channels, derivatives and passes are worked side by side: the squares are those of the
    // plain search, in its order, on one thread and on several.
    QFETCH(cv::Mat, picture);
    const ThreadCount restore;
    const std::vector<punkta::Square> expected = straightSearch(picture);
    for (int threads : {1, 8}) {
        cv::setNumThreads(threads);
        QVERIFY(punkta::FindSquares(picture) == expected);
    }
}

void TestPunktaThreads::bothWaysAsTwoSearches()
{
    // The image and its turned copy searched together on shared threads: each gets the squares
    // of its own plain search, whichever is asked for first.
    QFETCH(cv::Mat, picture);
    const ThreadCount restore;
    const std::vector<punkta::Square> upright = straightSearch(picture);
    const std::vector<punkta::Square> turned = straightSearch(punkta::turnHalf(picture));
    for (int threads : {1, 8}) {
        cv::setNumThreads(threads);
        punkta::SquareSearch search(picture, true);
        QVERIFY(search.upright() == upright);
        QVERIFY(search.turned() == turned);
        punkta::SquareSearch turnedFirst(picture, true);
        QVERIFY(turnedFirst.turned() == turned);
        QVERIFY(turnedFirst.upright() == upright);
    }
}

void TestPunktaThreads::sideWorkAndDrop()
{
    // Side work runs once, also when the image is too small to search; a search whose turned
    // half is dropped still gives the image's squares and ends.
    const ThreadCount restore;
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(3, 2, "2 5", "3,1 9,5");
    const cv::Mat card = cardimage::drawCard(drawing);
    const std::vector<punkta::Square> expected = straightSearch(card);
    for (int threads : {1, 8}) {
        cv::setNumThreads(threads);
        for (const cv::Mat &image : {card, cv::Mat(cv::Mat::zeros(1, 1, CV_8UC3))}) {
            std::atomic<int> first{0}, second{0};
            {
                punkta::SquareSearch search(image, true, {[&] { ++first; }, [&] { ++second; }});
                QCOMPARE(search.upright().size(), image.rows > 1 ? expected.size() : 0u);
                search.dropTurned();
            }
            QCOMPARE(first.load(), 1);
            QCOMPARE(second.load(), 1);
        }
        punkta::SquareSearch search(card, true);
        search.dropTurned();
        QVERIFY(search.upright() == expected);
    }
}

void TestPunktaThreads::passesAsTheSearchGoes()
{
    // Classifying the squares pass by pass while the search runs tells, marks and measures the
    // same as classifying all of them at once: both passes of a turned card, and a card read in
    // pass 1 (whose search drops its turned half on the way).
    const ThreadCount restore;
    struct Pass
    {
        punkta::ScanParams params;
        punkta::FrameSizes sizes = punkta::SetFrameScale(235);
        punkta::ChosenFrames frames;
        punkta::RepaintColour repaint;
        std::ostringstream log, out;
        punkta::Trace trace{&log, &out};
        punkta::PassContext ctx{params, sizes, frames, repaint, trace, nullptr};
        std::vector<std::string> lines;
        int first = 0, second = 0;
    };
    for (bool turned : {false, true}) {
        cardimage::CardDrawing drawing;
        drawing.grid = cardimage::makeGrid(4, 3, "1 6 14 21", "3,2 8,4 12,1 19,5 22,3");
        drawing.turned = turned;
        const cv::Mat card = cardimage::drawCard(drawing);
        const cv::Mat other = punkta::turnHalf(card);
        Pass whole;
        whole.first =
            punkta::AnalyseCard(whole.ctx, punkta::FindSquares(card), card, whole.lines, 1);
        if (whole.first == punkta::kReversed) {
            whole.frames.reset();
            whole.second =
                punkta::AnalyseCard(whole.ctx, punkta::FindSquares(other), other, whole.lines, 2);
        }
        QCOMPARE(whole.first, turned ? int(punkta::kReversed) : int(punkta::kRead));
        QCOMPARE(whole.second, turned ? int(punkta::kRead) : 0);
        QVERIFY(whole.log.str().size() > 1000);
        for (int threads : {1, 8}) {
            cv::setNumThreads(threads);
            Pass stepwise;
            punkta::SquareSearch search(card, true);
            stepwise.first =
                punkta::AnalyseCard(stepwise.ctx, search, 0,
                                    punkta::prepareCard(card, stepwise.params), stepwise.lines, 1);
            if (stepwise.first == punkta::kReversed) {
                stepwise.frames.reset();
                stepwise.second = punkta::AnalyseCard(stepwise.ctx, search, 1,
                                                      punkta::prepareCard(other, stepwise.params),
                                                      stepwise.lines, 2);
            }
            QCOMPARE(stepwise.first, whole.first);
            QCOMPARE(stepwise.second, whole.second);
            QCOMPARE(stepwise.lines, whole.lines);
            QCOMPARE(stepwise.log.str(), whole.log.str());
            QCOMPARE(stepwise.out.str(), whole.out.str());
        }
    }
}

void TestPunktaThreads::turnedSearchOnlyWhenWanted_data()
{
    QTest::addColumn<bool>("turned");
    QTest::addColumn<bool>("allPointFrames");
    QTest::addColumn<int>("outcome");
    QTest::newRow("upright") << false << true << int(punkta::kRead);
    QTest::newRow("turned") << true << true << int(punkta::kReversed);
    QTest::newRow("point frame missing") << false << false << int(punkta::kNotRead);
}

void TestPunktaThreads::turnedSearchOnlyWhenWanted()
{
    // The turned image is searched only when pass 1 finds the card turned or likely so: a card
    // read or not read in pass 1 costs no turned pass, on one thread or several, and a search
    // nobody asks for its turned half ends without searching it.
    QFETCH(bool, turned);
    QFETCH(bool, allPointFrames);
    QFETCH(int, outcome);
    const ThreadCount restore;
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(4, 3, "1 6 14 21", "3,2 8,4 12,1 19,5 22,3");
    drawing.turned = turned;
    if (!allPointFrames)
        drawing.pointFrames = {true, false, true, true};
    const cv::Mat card = cardimage::drawCard(drawing);
    const punkta::ScanParams params;
    const punkta::FrameSizes sizes = punkta::SetFrameScale(235);
    for (int threads : {1, 8}) {
        cv::setNumThreads(threads);
        punkta::ChosenFrames frames;
        punkta::RepaintColour repaint;
        std::ostringstream log, out;
        punkta::Trace trace(&log, &out);
        punkta::PassContext ctx{params, sizes, frames, repaint, trace, nullptr};
        std::vector<std::string> lines;
        punkta::SquareSearch search(card, true);
        const int first =
            punkta::AnalyseCard(ctx, search, 0, punkta::prepareCard(card, params), lines, 1);
        QCOMPARE(first, outcome);
        if (first == punkta::kReversed) {
            frames.reset();
            const cv::Mat other = punkta::turnHalf(card);
            QCOMPARE(
                punkta::AnalyseCard(ctx, search, 1, punkta::prepareCard(other, params), lines, 2),
                int(punkta::kRead));
            QCOMPARE(search.turnedPassesSearched(), 33);
        } else {
            QVERIFY(search.turnedDropped());
            QCOMPARE(search.turnedPassesSearched(), 0);
        }
        punkta::SquareSearch unasked(card, true);
        QVERIFY(!unasked.upright().empty());
        QCOMPARE(unasked.turnedPassesSearched(), 0);
    }
}

namespace {

// Debug windows that remember what they were asked to do.
class RecordingView : public punkta::DebugView
{
public:
    void open(const std::string &window, const cv::Mat &) override { calls << "open " + window; }
    void show(const std::string &window, const cv::Mat &) override { calls << "show " + window; }
    void waitAndClose() override { calls << "close"; }
    QList<std::string> calls;
};

class ViewHost : public punkta::RunHost
{
public:
    punkta::DebugView *debugView() override { return &view; }
    cv::Mat readOtherImage(const std::string &) override { return cv::Mat(); }
    RecordingView view;
};

} // namespace

void TestPunktaThreads::debugWindowsSeeBothPasses()
{
    // With the debug windows the passes run one after the other and show their pictures; the
    // files and the trace are those of a run without windows.
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(4, 3, "1 6 14 21", "3,2 8,4 12,1 19,5 22,3");
    drawing.turned = true;
    const QString image = dir_.filePath("debug.jpg");
    QVERIFY(cardimage::writeImage(image.toStdString(), cardimage::drawCard(drawing)));
    QFile ini(dir_.filePath("parameter.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[ScanParam]\r\nDEBUG_WINDOW=1\r\n");
    ini.close();
    const RunFiles plain = analyse(image, 8);
    ViewHost host;
    std::ostringstream trace;
    QCOMPARE(
        punkta::runPunkta({"Punkta", image.toStdString()}, dir_.path().toStdString(), trace, &host),
        0);
    QCOMPARE(readBytes(image + ".out.txt"), plain.result);
    QCOMPARE(readBytes(image + ".out.log"), plain.log);
    QCOMPARE(QByteArray::fromStdString(trace.str()), plain.trace);
    QCOMPARE(host.view.calls,
             (QList<std::string>{"open Window1", "open Window2", "show Window1", "show Window2",
                                 "show Window1", "show Window2", "close"}));
    QFile::remove(image + ".out.txt");
    QFile::remove(image + ".out.log");
    QVERIFY(ini.remove());
}

void TestPunktaThreads::edgePassAsOpenCv_data()
{
    QTest::addColumn<cv::Mat>("plane");
    cv::RNG rng(26);
    const auto speckle = [&rng](int rows, int cols) {
        cv::Mat m(rows, cols, CV_8UC1);
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
        return m;
    };
    QTest::newRow("1 x 1") << speckle(1, 1);
    QTest::newRow("one row") << speckle(1, 9);
    QTest::newRow("one column") << speckle(7, 1);
    QTest::newRow("2 x 3") << speckle(2, 3);
    QTest::newRow("odd size") << speckle(301, 157);
    cv::Mat soft(240, 180, CV_8UC1);
    rng.fill(soft, cv::RNG::NORMAL, 128, 40);
    cv::GaussianBlur(soft, soft, cv::Size(5, 5), 0);
    QTest::newRow("soft noise") << soft;
    QTest::newRow("black and white extremes") << cv::Mat((speckle(64, 64) > 127) / 255 * 255);
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(3, 2, "2 5", "3,1 9,5");
    cv::Mat grey;
    cv::cvtColor(cardimage::drawCard(drawing), grey, cv::COLOR_BGR2GRAY);
    QTest::newRow("card") << grey;
}

void TestPunktaThreads::edgePassAsOpenCv()
{
    // The edges are those of the library's chain, pixel for pixel: the 5 x 5 Sobel derivatives,
    // Canny, dilation by a 3 x 3 square; the frame around them is 0 whatever it held.
    QFETCH(cv::Mat, plane);
    for (const auto &[low, high] : {std::pair{0, 50}, std::pair{20, 90}, std::pair{0, 0}}) {
        cv::Mat dx, dy, edges, thick;
        cv::Sobel(plane, dx, CV_16S, 1, 0, 5, 1, 0, cv::BORDER_REPLICATE);
        cv::Sobel(plane, dy, CV_16S, 0, 1, 5, 1, 0, cv::BORDER_REPLICATE);
        cv::Canny(dx, dy, edges, low, high);
        cv::dilate(edges, thick, cv::Mat());
        cv::Mat expected(plane.rows + 2, plane.cols + 2, CV_8UC1, cv::Scalar::all(0));
        thick.copyTo(expected(cv::Rect(1, 1, plane.cols, plane.rows)));

        cv::Mat framed(plane.rows + 2, plane.cols + 2, CV_8UC1, cv::Scalar::all(7));
        punkta::framedEdges(plane, low, high, framed);
        QCOMPARE(cv::countNonZero(framed != expected), 0);
        // Found in parts, in any order, they are the same.
        for (int parts : {2, 3, 7}) {
            cv::Mat inParts(plane.rows + 2, plane.cols + 2, CV_8UC1, cv::Scalar::all(7));
            punkta::EdgeMap map(plane, low, high, inParts, parts);
            for (int part = map.parts() - 1; part >= 0; --part)
                map.findPart(part);
            map.finish();
            QCOMPARE(cv::countNonZero(inParts != expected), 0);
        }
        // A part of a larger image takes them as well.
        cv::Mat larger(plane.rows + 6, plane.cols + 9, CV_8UC1, cv::Scalar::all(3));
        const cv::Rect within(4, 2, plane.cols + 2, plane.rows + 2);
        cv::Mat part = larger(within);
        punkta::framedEdges(plane, low, high, part);
        QCOMPARE(cv::countNonZero(part != expected), 0);
        part.setTo(cv::Scalar::all(3));
        QCOMPARE(cv::countNonZero(larger != 3), 0);
    }
}

void TestPunktaThreads::smoothedInParts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("card") << 1200 << 297;
    QTest::newRow("odd height, even width") << 1201 << 296;
    QTest::newRow("even both") << 640 << 480;
    QTest::newRow("odd both") << 65 << 33;
    QTest::newRow("short") << 18 << 9;
    QTest::newRow("2 x 2") << 2 << 2;
}

void TestPunktaThreads::smoothedInParts()
{
    // Rows of a channel smoothed on their own are those of the whole channel smoothed, the image
    // upright or turned, wherever the channel is cut.
    QFETCH(int, rows);
    QFETCH(int, cols);
    const cv::Mat colour = randomColour(rows, cols);
    const cv::Rect even(0, 0, cols & -2, rows & -2);
    for (const bool turned : {false, true}) {
        for (int channel = 0; channel < 3; ++channel) {
            cv::Mat plane, small, whole;
            cv::extractChannel(turned ? punkta::turnHalf(colour) : colour, plane, channel);
            plane = plane(even);
            cv::pyrDown(plane, small, cv::Size(even.width / 2, even.height / 2));
            cv::pyrUp(small, whole, even.size());
            QCOMPARE(cv::countNonZero(
                         punkta::smoothedRows(colour, channel, turned, 0, even.height) != whole),
                     0);
            for (int cut = 2; cut < even.height; cut += std::max(2, (even.height / 7) & -2)) {
                cv::Mat joined;
                cv::vconcat(punkta::smoothedRows(colour, channel, turned, 0, cut),
                            punkta::smoothedRows(colour, channel, turned, cut, even.height),
                            joined);
                QVERIFY2(cv::countNonZero(joined != whole) == 0,
                         qPrintable(QStringLiteral("turned %1, channel %2, cut at row %3")
                                        .arg(turned)
                                        .arg(channel)
                                        .arg(cut)));
            }
        }
    }
}

void TestPunktaThreads::turnedPictureAsTurnedImage()
{
    // The turned picture is the picture of the turned image: the same binarised pixels and the
    // very same means, whatever the sides' parity.
    QFETCH(int, rows);
    QFETCH(int, cols);
    cv::Mat colour = randomColour(rows, cols);
    cv::GaussianBlur(colour, colour, cv::Size(3, 3), 0);
    const punkta::ScanParams params;
    const punkta::CardPicture turned = punkta::prepareTurnedCard(colour, params);
    const punkta::CardPicture expected = punkta::prepareCard(punkta::turnHalf(colour), params);
    QCOMPARE(cv::countNonZero(turned.binarised != expected.binarised), 0);
    for (int k = 0; k < 4; ++k)
        QVERIFY2(turned.colourMean[k] == expected.colourMean[k],
                 qPrintable(QString::number(turned.colourMean[k], 'g', 17) +
                            " != " + QString::number(expected.colourMean[k], 'g', 17)));
    QCOMPARE(turned.mask.size(), expected.mask.size());
    QCOMPARE(cv::countNonZero(turned.mask), 0);
}

QTEST_GUILESS_MAIN(TestPunktaThreads)
#include "tst_punkta_threads.moc"
