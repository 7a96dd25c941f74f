// The analyser's logic without the program around it: settings, frame sizes and ordering,
// classification, the pass decisions, cell placement, repainting and grading.
#include "CardFrames.h"
#include "CardImage.h"
#include "PunchCells.h"
#include "Punkta.h"
#include "ScanParams.h"
#include "TestSupport.h"
#include "cardchain/punkta/Trace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <sstream>

using namespace punkta;

namespace {

Square rect(int x, int y, int w, int h)
{
    // found order as the outline search gives it: top left, bottom left, bottom right, top right
    return {cv::Point(x, y), cv::Point(x, y + h), cv::Point(x + w, y + h), cv::Point(x + w, y)};
}

// The frames of an upright card at 200 dpi (w = 235): B's inner edge and four point frames.
struct CardSquares
{
    Square b = rect(68, 209, 196, 748);
    std::array<Square, 4> c{rect(91, 245, 173, 173), rect(91, 424, 173, 173),
                            rect(91, 604, 173, 173), rect(91, 784, 173, 173)};
    std::vector<Square> all() const
    {
        std::vector<Square> v{b};
        v.insert(v.end(), c.begin(), c.end());
        return v;
    }
};

struct Fixture
{
    ScanParams params;
    FrameSizes sizes = SetFrameScale(235);
    ChosenFrames frames;
    RepaintColour repaint;
    std::ostringstream log, out;
    Trace trace{&log, &out};
    PassContext ctx{params, sizes, frames, repaint, trace, nullptr};

    QStringList logLines() const
    {
        QStringList l = QString::fromStdString(log.str()).split("\r\n");
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

cv::Mat greyCard()
{
    return cardimage::drawBlank();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestPunktaLogic : public QObject
{
    Q_OBJECT

private slots:
    void realSettings_data();
    void realSettings();
    void settingsFileKeepsWhatItLacks();
    void settingsFilesInOrder();
    void debugModeOnlyForOne();

    void frameScale();
    void matchesFrameSize_data();
    void matchesFrameSize();
    void orderCorners_data();
    void orderCorners();
    void bands();
    void squareTest();
    void findSquaresOnCard();
    void turnMatchesInterpolatedTurn_data();
    void turnMatchesInterpolatedTurn();

    void classifyChoosesFrames();
    void classifyPrefersA();
    void passOutcomes();
    void reversedTestBounds_data();
    void reversedTestBounds();

    void repaintSequence();
    void fillTruncatesTowardZero();
    void stepsAndSlant();
    void laterCellSeesEarlierRepaint();
    void grading_data();
    void grading();

    void resultFileWrittenWhole();
    void traceFormatAnyLength_data();
    void traceFormatAnyLength();
};

void TestPunktaLogic::realSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "35.5" << true << 35.5;
    QTest::newRow("exponent") << "2e1" << true << 20.0;
    QTest::newRow("blanks around") << "  12.25 " << true << 12.25;
    QTest::newRow("negative") << "-0.5" << true << -0.5;
    QTest::newRow("comment after") << "30 ; darker scanner" << false << 0.0;
    QTest::newRow("letters after") << "30x" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("word") << "high" << false << 0.0;
    QTest::newRow("infinite") << "1e999" << false << 0.0;
}

void TestPunktaLogic::realSettings()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(double, value);
    double v = -7.0;
    QCOMPARE(parseRealSetting(text.toStdString(), v), taken);
    QCOMPARE(v, taken ? value : -7.0);
}

void TestPunktaLogic::settingsFileKeepsWhatItLacks()
{
    // A file that sets only WIDTH, or has an empty or commented real value, must not turn the
    // thresholds into 0: every key it lacks keeps the value it had.
    QTemporaryDir dir;
    const QString path = dir.filePath("PARAMETER.INI");
    writeBytes(path, "[scanparam]\r\nwidth = 300\r\nPOINT_H=\r\nZEKKEN_H=45 ; test\r\n"
                     "TOLERANCE_C=0.2\r\n");
    ScanParams p;
    p.POINT_H = 22.0; // as a first file may have set it
    QVERIFY(LoadScanParams(p, dir.filePath("parameter.ini").toStdString()));
    QCOMPARE(p.WIDTH, 300);
    QCOMPARE(p.REVERSE_D, 3);
    QCOMPARE(p.DEBUG_WINDOW, 0);
    QCOMPARE(p.THRESHOLD_VALUE, 200.0);
    QCOMPARE(p.TOLERANCE_A, 0.1);
    QCOMPARE(p.TOLERANCE_B, 0.1);
    QCOMPARE(p.TOLERANCE_C, 0.2);
    QCOMPARE(p.POINT_H, 22.0);
    QCOMPARE(p.ZEKKEN_H, 40.0);

    ScanParams none;
    QVERIFY(!LoadScanParams(none, dir.filePath("other.ini").toStdString()));
    QCOMPARE(none.WIDTH, 235);
    QVERIFY(none.loadedPath.empty());
}

void TestPunktaLogic::settingsFilesInOrder()
{
    // The current folder's file first, then the program folder's, which wins where it says
    // something.
    QTemporaryDir work, program;
    writeBytes(work.filePath("parameter.ini"),
               "[ScanParam]\r\nWIDTH=250\r\nREVERSE_D=5\r\nPOINT_H=25\r\nZEKKEN_H=41\r\n");
    writeBytes(program.filePath("parameter.ini"), "[ScanParam]\r\nWIDTH=260\r\nZEKKEN_H=44.5\r\n");
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const ScanParams p = LoadExeFolderParams(program.path().toStdString());
    QDir::setCurrent(old);
    QCOMPARE(p.WIDTH, 260);
    QCOMPARE(p.REVERSE_D, 5);
    QCOMPARE(p.POINT_H, 25.0);
    QCOMPARE(p.ZEKKEN_H, 44.5);
    QCOMPARE(p.THRESHOLD_VALUE, 200.0);
}

void TestPunktaLogic::debugModeOnlyForOne()
{
    ScanParams p;
    for (int v : {0, 2, -1})
        QVERIFY(!(p.DEBUG_WINDOW = v, p.debugMode()));
    p.DEBUG_WINDOW = 1;
    QVERIFY(p.debugMode());
}

void TestPunktaLogic::frameScale()
{
    const FrameSizes s = SetFrameScale(235);
    QCOMPARE(s.a1, 55225);
    QCOMPARE(s.a2, 1077271); // (235 * 53/12)^2 = 1077271.006...
    QCOMPARE(s.b1, 38350);   // (235 * 5/6)^2 = 38350.69...
    QCOMPARE(s.b2, 559628);  // (235 * 191/60)^2 = 559628.67...
    QCOMPARE(s.c1, 30037);   // (235 * 0.7375)^2 = 30037.22...
    QCOMPARE(s.c2, s.c1);
    QCOMPARE(referenceLength(0, 2480), 1962);
    QCOMPARE(referenceLength(0, 297), 235);
    QCOMPARE(referenceLength(240, 2480), 240);
}

void TestPunktaLogic::matchesFrameSize_data()
{
    // The square below has squared sides d1 = 10000 (vertical) and d2 = 40000 (horizontal).
    QTest::addColumn<int>("e1");
    QTest::addColumn<int>("e2");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << 10000 << 40000 << 0.1 << true;
    QTest::newRow("on the upper bounds") << 8000 << 32000 << 0.25 << true; // 1.25 * e == d
    QTest::newRow("on the lower bounds") << 20000 << 80000 << 0.5 << true; // 0.5 * e == d
    QTest::newRow("beyond the upper bound") << 7999 << 32000 << 0.25 << false;
    QTest::newRow("beyond the lower bound") << 10000 << 80001 << 0.5 << false;
    QTest::newRow("other order") << 40000 << 10000 << 0.1 << true;
    QTest::newRow("other order on the bounds") << 32000 << 8000 << 0.25 << true;
    QTest::newRow("one side only") << 10000 << 10000 << 0.1 << false;
}

void TestPunktaLogic::matchesFrameSize()
{
    QFETCH(int, e1);
    QFETCH(int, e2);
    QFETCH(double, tolerance);
    QFETCH(bool, matches);
    const Square s = rect(10, 10, 200, 100);
    QCOMPARE(firstSide(s), 10000);
    QCOMPARE(secondSide(s), 40000);
    QCOMPARE(MatchesFrameSize(s, e1, e2, tolerance), matches);
}

void TestPunktaLogic::orderCorners_data()
{
    QTest::addColumn<QList<QPoint>>("found");
    QTest::addColumn<QList<QPoint>>("ordered"); // p0, p1, p2, p3
    const QPoint tl(10, 20), bl(12, 200), br(80, 198), tr(78, 18);
    QTest::newRow("counter-clockwise")
        << QList<QPoint>{tl, bl, br, tr} << QList<QPoint>{tl, bl, br, tr};
    QTest::newRow("clockwise") << QList<QPoint>{tr, br, bl, tl} << QList<QPoint>{tl, bl, br, tr};
    QTest::newRow("starting elsewhere")
        << QList<QPoint>{br, tr, tl, bl} << QList<QPoint>{tl, bl, br, tr};
    // (10,0) and (0,10) have the same sum: the later one in found order is p0
    QTest::newRow("equal sums") << QList<QPoint>{{10, 0}, {0, 10}, {0, 110}, {10, 110}}
                                << QList<QPoint>{{0, 10}, {0, 110}, {10, 110}, {10, 0}};
    // a diamond: p0 (0,50) by the same rule; its neighbours share x = 50, so p1 is the one
    // that follows it
    QTest::newRow("diamond") << QList<QPoint>{{50, 0}, {0, 50}, {50, 100}, {100, 50}}
                             << QList<QPoint>{{0, 50}, {50, 100}, {100, 50}, {50, 0}};
    // both neighbours of p0 on the same x: p1 is the one that follows p0
    QTest::newRow("neighbours on one x") << QList<QPoint>{{5, 5}, {40, 30}, {60, 100}, {40, 0}}
                                         << QList<QPoint>{{5, 5}, {40, 30}, {60, 100}, {40, 0}};
}

void TestPunktaLogic::orderCorners()
{
    QFETCH(QList<QPoint>, found);
    QFETCH(QList<QPoint>, ordered);
    Square s;
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = cv::Point(found[i].x(), found[i].y());
    const OrderedFrame f = OrderCorners(s);
    const QList<QPoint> got{{f.p0.x, f.p0.y}, {f.p1.x, f.p1.y}, {f.p2.x, f.p2.y}, {f.p3.x, f.p3.y}};
    QCOMPARE(got, ordered);
}

void TestPunktaLogic::bands()
{
    const int h = 1200; // h/4 = 300, 3h/8 = 450, 5h/8 = 750
    QCOMPARE(bandOf(0, h), 0);
    QCOMPARE(bandOf(299, h), 0);
    QCOMPARE(bandOf(300, h), 1);
    QCOMPARE(bandOf(449, h), 1);
    QCOMPARE(bandOf(450, h), 2);
    QCOMPARE(bandOf(749, h), 2);
    QCOMPARE(bandOf(750, h), 3);
    QCOMPARE(bandOf(1199, h), 3);
    QCOMPARE(bandOf(250, 1001), 1); // 1001 div 4 = 250
}

void TestPunktaLogic::squareTest()
{
    using P = std::vector<cv::Point>;
    QVERIFY(!isCardSquare(P{{0, 0}, {0, 50}, {20, 50}, {20, 0}})); // area exactly 1000
    QVERIFY(isCardSquare(P{{0, 0}, {0, 51}, {20, 51}, {20, 0}}));
    QVERIFY(!isCardSquare(P{{0, 0}, {0, 60}, {30, 60}}));                    // three corners
    QVERIFY(!isCardSquare(P{{0, 0}, {10, 60}, {50, 60}, {40, 0}}));          // parallelogram
    QVERIFY(!isCardSquare(P{{0, 0}, {0, 60}, {30, 60}, {30, 0}, {15, -1}})); // five corners
    QVERIFY(isCardSquare(P{{0, 0}, {1, 60}, {41, 59}, {40, -1}}));           // slightly turned
}

void TestPunktaLogic::findSquaresOnCard()
{
    // The printed frames of a synthetic card are among the outlines found, each size several
    // times; a blank card has none.
    cardimage::CardDrawing drawing;
    const std::vector<Square> squares = FindSquares(cardimage::drawCard(drawing));
    const FrameSizes s = SetFrameScale(235);
    int b = 0, c = 0;
    for (const Square &sq : squares) {
        b += MatchesFrameSize(sq, s.b1, s.b2, 0.1);
        c += MatchesFrameSize(sq, s.c1, s.c2, 0.1);
    }
    QVERIFY(b >= 2);
    QVERIFY(c >= 8);
    QVERIFY(FindSquares(cv::Mat(400, 300, CV_8UC3, cv::Scalar::all(0))).empty());
    QVERIFY(FindSquares(cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(0))).empty());
}

void TestPunktaLogic::turnMatchesInterpolatedTurn_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::newRow("card, odd width") << 297 << 1200;
    QTest::newRow("odd both") << 297 << 1201;
    QTest::newRow("even both") << 298 << 1200;
    QTest::newRow("even width, odd height") << 298 << 1201;
    QTest::newRow("A4 at 300 dpi") << 2480 << 3508;
    QTest::newRow("one pixel") << 1 << 1;
    QTest::newRow("two by two") << 2 << 2;
    QTest::newRow("one row") << 7 << 1;
}

void TestPunktaLogic::turnMatchesInterpolatedTurn()
{
    // The turned card is pixel for pixel what a bilinear affine turn by 180 degrees about
    // (cols div 2, rows div 2) gives, black where it reaches outside the image.
    QFETCH(int, cols);
    QFETCH(int, rows);
    cv::Mat image(rows, cols, CV_8UC3);
    cv::RNG(static_cast<uint64>(cols * 7919 + rows)).fill(image, cv::RNG::UNIFORM, 0, 256);
    const cv::Mat m64 = cv::getRotationMatrix2D(
        cv::Point2f(static_cast<float>(cols / 2), static_cast<float>(rows / 2)), 180.0, 1.0);
    cv::Mat m32, expected;
    m64.convertTo(m32, CV_32F);
    cv::warpAffine(image, expected, m32, image.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar::all(0));
    const cv::Mat turned = turnHalf(image);
    QCOMPARE(turned.type(), CV_8UC3);
    QCOMPARE(turned.size(), image.size());
    QCOMPARE(cv::norm(turned, expected, cv::NORM_INF), 0.0);
}

void TestPunktaLogic::classifyChoosesFrames()
{
    Fixture fx;
    cv::Mat marked(1200, 297, CV_8UC1, cv::Scalar(255));
    const Square bOuter = rect(60, 200, 204, 756), bInner = rect(68, 209, 196, 748);
    const Square bSame = rect(69, 209, 196, 748); // same measure as bInner, found later
    const Square cInner = rect(95, 249, 166, 166), cOuter = rect(91, 245, 173, 173);
    const Square cSame = rect(92, 245, 173, 173);
    const Square other = rect(10, 10, 40, 40);
    fx.ctx.frames.reset();
    ClassifySquares(fx.ctx, marked, {bOuter, bInner, bSame, cInner, cOuter, cSame, other});

    QCOMPARE(fx.frames.b.p0, cv::Point(68, 209));
    QCOMPARE(fx.frames.bMeasure, 196 * 196 + 748 * 748);
    QCOMPARE(fx.frames.c[0].p0, cv::Point(91, 245));
    QCOMPARE(fx.frames.cMeasure[0], 2 * 173 * 173);
    QVERIFY(!fx.frames.hasAllC());
    const QStringList expected{
        "B:(60,200),(60,956),(264,956),(264,200):571536,41616",
        "B:(68,209),(68,957),(264,957),(264,209):559504,38416",
        "C:(95,249),(95,415),(261,415),(261,249):27556,27556",
        "C:(91,245),(91,418),(264,418),(264,245):29929,29929",
        "(10,10),(10,50),(50,50),(50,10):1600,1600",
    };
    QCOMPARE(fx.logLines(), expected);
    // standard output has the same lines and then the count, without a line end
    QVERIFY(QString::fromStdString(fx.out.str())
                .endsWith("(10,10),(10,50),(50,50),(50,10):1600,1600\ntotal count:7"));
    // every outline is drawn in black on the marked image
    QVERIFY(marked.at<uchar>(30, 10) < 64);
    QVERIFY(marked.at<uchar>(600, 60) < 64);
    QCOMPARE(marked.at<uchar>(30, 30), uchar(255));
}

void TestPunktaLogic::classifyPrefersA()
{
    // A square of a size that is both an A and a B size counts as A only.
    Fixture fx;
    fx.sizes.b1 = fx.sizes.a1;
    fx.sizes.b2 = fx.sizes.a2;
    cv::Mat marked(1200, 297, CV_8UC1, cv::Scalar(255));
    ClassifySquares(fx.ctx, marked, {rect(20, 20, 235, 1038)});
    QVERIFY(!fx.frames.hasB());
    QCOMPARE(fx.logLines(), QStringList{"A:(20,20),(20,1058),(255,1058),(255,20):1077444,55225"});
}

void TestPunktaLogic::passOutcomes()
{
    const cv::Mat colour = greyCard();
    const CardSquares card;
    {
        Fixture fx;
        std::vector<std::string> lines;
        QCOMPARE(AnalyseCard(fx.ctx, {}, colour, lines, 1), int(kNotRead));
        QCOMPARE(lines, (std::vector<std::string>{"-1", kNoThickFrame}));
        QVERIFY(QString::fromStdString(fx.out.str())
                    .startsWith("total count:0\n150.000000,150.000000,150.000000,0.000000\n"
                                "0.000000,0.000000,0.000000,0.000000\n0.000000,0.000000,0.000000,"
                                "0.000000"));
    }
    {
        // the second point frame missing: its band reads 0
        Fixture fx;
        std::vector<Square> squares{card.b, card.c[0], card.c[2], card.c[3]};
        std::vector<std::string> lines;
        QCOMPARE(AnalyseCard(fx.ctx, squares, colour, lines, 1), int(kNotRead));
        QCOMPARE(lines,
                 (std::vector<std::string>{"-1", "点数枠が取れませんでした(59858,0,59858,59858)"}));
    }
    {
        // two point frames in one band leave another band empty
        Fixture fx;
        std::vector<Square> squares{card.b, card.c[0], rect(91, 260, 173, 173), card.c[2],
                                    card.c[3]};
        std::vector<std::string> lines;
        QCOMPARE(AnalyseCard(fx.ctx, squares, colour, lines, 2), int(kNotRead));
        QCOMPARE(QString::fromStdString(lines[1]),
                 QStringLiteral("点数枠が取れませんでした(59858,0,59858,59858)"));
    }
    {
        Fixture fx;
        std::vector<std::string> lines;
        QCOMPARE(AnalyseCard(fx.ctx, card.all(), colour, lines, 1), int(kRead));
        QCOMPARE(lines.size(), std::size_t(25));
        QCOMPARE(lines[0], std::string("1"));
        QCOMPARE(lines[1], std::string(""));
        for (std::size_t i = 2; i < lines.size(); ++i)
            QCOMPARE(lines[i].size(), std::size_t(6));
        QCOMPARE(lines[4], std::string("000000")); // row 2 right of the bib column
    }
}

void TestPunktaLogic::reversedTestBounds_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("pass");
    QTest::addColumn<int>("outcome");
    // REVERSE_D = 3: the first point frame's corner strictly within 3 pixels of the thick
    // frame's corner
    QTest::newRow("same corner") << 0 << 0 << 1 << int(kReversed);
    QTest::newRow("2 right, 2 up") << 2 << -2 << 1 << int(kReversed);
    QTest::newRow("3 right") << 3 << 0 << 1 << int(kRead);
    QTest::newRow("3 left") << -3 << 0 << 1 << int(kRead);
    QTest::newRow("3 down") << 0 << 3 << 1 << int(kRead);
    QTest::newRow("second pass never turns") << 0 << 0 << 2 << int(kRead);
}

void TestPunktaLogic::reversedTestBounds()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, pass);
    QFETCH(int, outcome);
    Fixture fx;
    CardSquares card;
    card.c[0] = rect(68 + dx, 209 + dy, 173, 173);
    std::vector<std::string> lines;
    QCOMPARE(AnalyseCard(fx.ctx, card.all(), greyCard(), lines, pass), outcome);
    QCOMPARE(lines.empty(), outcome == kReversed);
    QCOMPARE(fx.logLines().filter("classrap:").size(), outcome == kRead ? 1 : 0);
}

void TestPunktaLogic::repaintSequence()
{
    // The generator of the C library the card system was tuned with: 41, 18467, 6334, ...
    RepaintColour gen;
    QCOMPARE(gen.nextRandom(), 41);
    QCOMPARE(gen.nextRandom(), 18467);
    QCOMPARE(gen.nextRandom(), 6334);
    QCOMPARE(gen.nextRandom(), 26500);

    RepaintColour r;
    QCOMPARE(r.take(), cv::Scalar(0, 0, 0));
    // 41 & 255, 18467 & 255, 6334 & 255 stored first to third; the colour is third value first
    QCOMPARE(r.values(), (std::array<int, 3>{41, 35, 190}));
    QCOMPARE(r.take(), cv::Scalar(190, 35, 41));
}

void TestPunktaLogic::fillTruncatesTowardZero()
{
    RepaintColour r;
    cv::Mat m = cv::Mat::zeros(10, 10, CV_8UC1);
    FillCellPolygon(m, true,
                    {cv::Point2d(-0.9, -0.9), cv::Point2d(-0.9, 3.9), cv::Point2d(3.9, 3.9),
                     cv::Point2d(3.9, -0.9)},
                    r);
    QCOMPARE(cv::countNonZero(m), 16);                   // 0..3 in both directions, not -1..3
    QCOMPARE(r.values(), (std::array<int, 3>{0, 0, 0})); // white uses no repaint colour
    cv::Mat c(10, 10, CV_8UC3, cv::Scalar::all(255));
    FillCellPolygon(
        c, false, {cv::Point2d(0, 0), cv::Point2d(0, 2), cv::Point2d(2, 2), cv::Point2d(2, 0)}, r);
    FillCellPolygon(
        c, false, {cv::Point2d(5, 5), cv::Point2d(5, 7), cv::Point2d(7, 7), cv::Point2d(7, 5)}, r);
    QCOMPARE(c.at<cv::Vec3b>(1, 1), cv::Vec3b(0, 0, 0));
    QCOMPARE(c.at<cv::Vec3b>(6, 6), cv::Vec3b(190, 35, 41));
}

void TestPunktaLogic::stepsAndSlant()
{
    // A card lying slightly turned: the row slant is the x change of B's left edge divided by
    // 20, not by the 21 rows the height is divided into.
    OrderedFrame b{{100, 200}, {80, 830}, {300, 830}, {320, 200}};
    OrderedFrame c0{{120, 240}, {118, 415}, {293, 415}, {295, 245}};
    const ClassSteps s = classSteps(b, c0);
    QCOMPARE(s.dx, 35.0);
    QCOMPARE(s.ty, 1.0);
    QCOMPARE(s.dy, 30.0);
    QCOMPARE(s.tx, -1.0);
    QCOMPARE(s.xr, 296); // 120 + 175 + 1

    // class row 0, column 2: a = 2, b = 4 from Xr and B's top-right y
    const auto cell = classCell(s, b, 0, 2);
    QCOMPARE(cell[0], cv::Point2d(296 - 140 + 2, 200 - 60 - 4));
    QCOMPARE(cell[2], cv::Point2d(296 - 105 + 1, 200 - 30 - 3));
    // bib row 22 sits on B's bottom-left corner, left of it
    const auto bib = bibCell(s, b, 22);
    QCOMPARE(bib[2], cv::Point2d(80, 830));
    QCOMPARE(bib[0], cv::Point2d(80 - 35 + 1, 830 - 30 - 1));
    // point cell row 0, column 1 of a frame starts at its top-left corner
    const auto p = pointCell(c0, 0, 1);
    QCOMPARE(p[0], cv::Point2d(120, 240));
    QCOMPARE(p[2], cv::Point2d(120 + 35 - 0.4, 240 + 35 + 1));
}

void TestPunktaLogic::laterCellSeesEarlierRepaint()
{
    // On an all-black marked image only repaint colours can raise a mean. The first class cell
    // is painted 0, the second with 190 (the third value drawn at the first repaint); the third
    // cell shares a border line with the second and sees 190 on it.
    Fixture fx;
    const CardSquares card;
    fx.frames.b = OrderCorners(card.b);
    fx.frames.bMeasure = sizeMeasure(fx.frames.b);
    std::array<OrderedFrame, 4> c;
    for (int f = 0; f < 4; ++f)
        c[static_cast<std::size_t>(f)] = OrderCorners(card.c[static_cast<std::size_t>(f)]);
    cv::Mat marked = cv::Mat::zeros(1200, 297, CV_8UC1);
    cv::Mat mask = cv::Mat::zeros(1200, 297, CV_8UC1);
    CellTable table;
    table.fill(cv::Scalar::all(0));
    MeasureCells(fx.ctx, table, marked, mask, c);

    const ClassSteps s = classSteps(fx.frames.b, c[0]);
    RepaintColour unused;
    cv::Mat second = cv::Mat::zeros(1200, 297, CV_8UC1), third = second.clone();
    FillCellPolygon(second, true, classCell(s, fx.frames.b, 0, 3), unused);
    FillCellPolygon(third, true, classCell(s, fx.frames.b, 0, 4), unused);
    const int shared = cv::countNonZero(second & third);
    QVERIFY(shared > 0);
    const double expected = 190.0 * shared / cv::countNonZero(third);
    QCOMPARE(table[2][0], 0.0);
    QCOMPARE(table[3][0], 0.0);
    QVERIFY(qAbs(table[4][0] - expected) < 1e-9);

    const QStringList lines = fx.logLines();
    QCOMPARE(lines.size(), 2 + 8 + 23 + 4 * 26);
    QCOMPARE(lines[0],
             QStringLiteral("classrap:dx=34.600000,dy=35.619048,tx=0.000000,ty=0.000000"));
    QCOMPARE(lines[1], QStringLiteral("ZEKKEN_H=40.000000,POINT_H=20.000000"));
    QCOMPARE(lines[2], QStringLiteral("class-ave(0,2)0.000000,0.000000,0.000000,0.000000"));
    QCOMPARE(lines[4],
             QString::asprintf("class-ave(0,4)%f,0.000000,0.000000,%f", expected, expected));
    QVERIFY(lines[9].startsWith("class-ave(1,5)"));
    QVERIFY(lines[10].startsWith("zekken-ave(22,0)"));
    QVERIFY(lines[32].startsWith("zekken-ave(0,0)"));
    QCOMPARE(lines[33],
             QStringLiteral("pointnum=0:dx=34.600000,dy=34.600000,tx=0.000000,ty=0.000000"));
    QVERIFY(lines[34].startsWith("point-ave(3,1)"));
    QVERIFY(lines[35].startsWith("point-ave(3,2)"));
    QVERIFY(lines[39].startsWith("point-ave(4,1)"));
    QVERIFY(lines.last().startsWith("point-ave(22,5)"));
}

void TestPunktaLogic::grading_data()
{
    // values: (row, column, value) triples; expected: the positions graded "1"
    QTest::addColumn<QList<QList<double>>>("values");
    QTest::addColumn<QList<QPoint>>("ones"); // (row, column)
    QTest::newRow("nothing punched: class 1 and lap 1")
        << QList<QList<double>>{} << QList<QPoint>{{0, 2}, {1, 2}};
    QTest::newRow("later column above the earlier one's whole part")
        << QList<QList<double>>{{0, 2, 100.7}, {0, 3, 100.5}, {1, 4, 60}, {1, 5, 59.9}}
        << QList<QPoint>{{0, 3}, {1, 4}};
    QTest::newRow("equal whole value: the earlier stays")
        << QList<QList<double>>{{0, 2, 255.0}, {0, 3, 255.0}, {1, 3, 255.0}, {1, 5, 255.0}}
        << QList<QPoint>{{0, 2}, {1, 3}};
    QTest::newRow("smaller later fraction wins")
        << QList<QList<double>>{{0, 3, 100.9}, {0, 4, 100.1}, {1, 2, 100.9}, {1, 5, 100.1}}
        << QList<QPoint>{{0, 4}, {1, 5}};
    QTest::newRow("smaller later value loses")
        << QList<QList<double>>{{0, 4, 80}, {0, 5, 79}} << QList<QPoint>{{0, 4}, {1, 2}};
    QTest::newRow("thresholds are exclusive")
        << QList<QList<double>>{{5, 0, 40.0}, {6, 0, 40.01}, {7, 3, 20.0}, {8, 3, 20.01}}
        << QList<QPoint>{{0, 2}, {1, 2}, {6, 0}, {8, 3}};
    QTest::newRow("row 2 only in the bib column")
        << QList<QList<double>>{{2, 0, 90}, {2, 1, 90}, {2, 5, 90}, {0, 1, 90}, {1, 1, 90}}
        << QList<QPoint>{{0, 2}, {1, 2}, {2, 0}};
    QTest::newRow("class row bib cells")
        << QList<QList<double>>{{0, 0, 41}, {1, 0, 39}, {22, 5, 21}, {3, 1, 25}}
        << QList<QPoint>{{0, 0}, {0, 2}, {1, 2}, {22, 5}, {3, 1}};
}

void TestPunktaLogic::grading()
{
    QFETCH(QList<QList<double>>, values);
    QFETCH(QList<QPoint>, ones);
    CellTable table;
    table.fill(cv::Scalar::all(0));
    for (const auto &v : values) {
        // spread the value over the three components: the sum is what counts
        const double third = v[2] / 3.0;
        table[static_cast<std::size_t>(int(v[0]) * 6 + int(v[1]))] =
            cv::Scalar(third, third, v[2] - 2 * third, 99);
    }
    std::string expected(138, '0');
    for (const QPoint &p : ones)
        expected[static_cast<std::size_t>(p.x() * 6 + p.y())] = '1';
    QCOMPARE(GradeCells(table, ScanParams()), expected);
}

void TestPunktaLogic::resultFileWrittenWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scan001.jpg_output.txt");
    QVERIFY(writeResultFile(path.toStdString(), {"-1", kNoThickFrame}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("-1\r\n") + testsupport::cp932("太い枠線が取れませんでした") + "\r\n");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"scan001.jpg_output.txt"});

    // a folder that cannot be written: failure, and nothing left behind
    QVERIFY(!writeResultFile(dir.filePath("missing/out.txt").toStdString(), {"1"}));
    QVERIFY(!QFile::exists(dir.filePath("missing")));
}

void TestPunktaLogic::traceFormatAnyLength_data()
{
    QTest::addColumn<int>("padding");
    // Lines shorter than, as long as and longer than the formatting buffer on the stack.
    for (int padding : {0, 200, 240, 241, 242, 600})
        QTest::addRow("%d", padding) << padding;
}

void TestPunktaLogic::traceFormatAnyLength()
{
    QFETCH(int, padding);
    const std::string pad(static_cast<std::size_t>(padding), 'x');
    const std::string line = Trace::format("%s(%d,%d)%f", pad.c_str(), 22, -5, 1.0 / 3);
    QCOMPARE(QString::fromStdString(line),
             QString::fromStdString(pad) + QStringLiteral("(22,-5)0.333333"));
}

QTEST_GUILESS_MAIN(TestPunktaLogic)
#include "tst_punkta_logic.moc"
