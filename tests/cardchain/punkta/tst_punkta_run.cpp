// The analyser program as its callers see it: started as a process on synthetic card images,
// judged by its exit code, result file, log and trace.
#include "CardImage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <sys/resource.h>

namespace {

const char *const kSample = "sample";
// The address space the analyser gets for a picture it must refuse unread.
constexpr rlim_t kRunAddressSpace = rlim_t(512) << 20;
// AddressSanitizer maps terabytes of shadow memory at start: a build with it runs without the
// address-space limit (the sanitizers report a large allocation themselves).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

std::string sampleGrid()
{
    return cardimage::makeGrid(3, 2, "2 5 13 20", "3,1 4,2 9,5 14,3 22,5");
}

std::string everyPosition()
{
    std::string g = cardimage::makeGrid(5, 3, "", "");
    for (int row = 0; row < 23; ++row)
        g[static_cast<std::size_t>(row * 6)] = '1';
    for (int row = 3; row < 23; ++row)
        for (int c = 1; c <= 5; ++c)
            g[static_cast<std::size_t>(row * 6 + c)] = '1';
    return g;
}

std::string gridFor(const QByteArray &name)
{
    if (name == "every")
        return everyPosition();
    if (name == "bib")
        return cardimage::makeGrid(2, 5, "0 1 22", "");
    if (name == "diagonal")
        return cardimage::makeGrid(4, 4, "3 4 9 16 17",
                                   "3,1 4,2 5,3 6,4 7,5 8,1 9,2 10,3 11,4 12,5 13,1 14,2 15,3 16,4 "
                                   "17,5 18,1 19,2 20,3 21,4 22,5");
    return sampleGrid();
}

// The result file of a read card with the given grid.
QByteArray readResult(const std::string &grid)
{
    QByteArray r = "1\r\n\r\n";
    for (int row = 0; row < 23; ++row)
        r += QByteArray::fromStdString(grid.substr(static_cast<std::size_t>(row) * 6, 6)) + "\r\n";
    return r;
}

QByteArray notRead(const QString &message)
{
    return "-1\r\n" + testsupport::cp932(message) + "\r\n";
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList crlfLines(const QByteArray &bytes)
{
    QStringList l = QString::fromLatin1(bytes).split("\r\n");
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

struct Run
{
    int exitCode = -100;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestPunktaRun : public QObject
{
    Q_OBJECT

private:
    QString punkta() const { return qEnvironmentVariable("TRIAL_BIN_DIR") + "/Punkta"; }

    // Starts the analyser in the work folder with the arguments after the program path.
    Run run(const QStringList &args, const QString &program = QString())
    {
        QProcess p;
        p.setWorkingDirectory(work_->path());
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program.isEmpty() ? punkta() : program, args);
        Run r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -99;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    QString image(const QString &name, const cardimage::CardDrawing &drawing)
    {
        const QString path = work_->filePath(name);
        if (!cardimage::writeImage(path.toStdString(), cardimage::drawCard(drawing)))
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

    std::unique_ptr<testsupport::TestEnv> env_;
    std::unique_ptr<QTemporaryDir> work_;

private slots:
    void init()
    {
        env_ = std::make_unique<testsupport::TestEnv>();
        work_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        work_.reset();
        env_.reset();
    }

    void readsCard_data();
    void readsCard();
    void turnedCard_data();
    void turnedCard();
    void pointFrameMissing_data();
    void pointFrameMissing();
    void blankImages();
    void imageMissing();
    void noArguments();
    void resultPathAndTrace();
    void logOfReadCard();
    void settingsFolders();
    void resultNeverPartial();
    void otherFormatsThroughCodecModule();
    void jpegAndPngNeedNoModule();
    void startsWithoutCodecOrWindowLibraries();
    void oversizedImageIsRefused_data();
    void oversizedImageIsRefused();
};

void TestPunktaRun::readsCard_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("settings"); // parameter.ini of the program folder
    QTest::newRow("sample") << QByteArray(kSample) << 1.0 << "scan001.png" << QByteArray();
    QTest::newRow("every position") << QByteArray("every") << 1.0 << "scan002.png" << QByteArray();
    QTest::newRow("bib rows beside class and lap")
        << QByteArray("bib") << 1.0 << "scan003.png" << QByteArray();
    QTest::newRow("diagonal") << QByteArray("diagonal") << 1.0 << "scan004.png" << QByteArray();
    QTest::newRow("jpeg scan") << QByteArray(kSample) << 1.0 << "Scan005.JPG" << QByteArray();
    QTest::newRow("300 dpi, WIDTH from the image") << QByteArray("diagonal") << 1.5 << "scan006.png"
                                                   << QByteArray("[ScanParam]\r\nWIDTH=0\r\n");
    QTest::newRow("300 dpi, WIDTH set") << QByteArray(kSample) << 1.5 << "scan007.png"
                                        << QByteArray("[ScanParam]\r\nWIDTH=352\r\n");
}

void TestPunktaRun::readsCard()
{
    QFETCH(QByteArray, content);
    QFETCH(double, scale);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, settings);
    if (!settings.isEmpty())
        env_->writeFile("parameter.ini", settings);
    cardimage::CardDrawing drawing;
    drawing.grid = gridFor(content);
    drawing.scale = scale;
    const QString img = image(fileName, drawing);

    const Run r = run({img});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readAll(img + ".out.txt"), readResult(drawing.grid));
    QCOMPARE(r.out.count("total count:"), 1);
    QVERIFY(readAll(img + ".out.log").contains("classrap:"));
}

void TestPunktaRun::turnedCard_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("scale");
    QTest::newRow("sample") << QByteArray(kSample) << 1.0;
    QTest::newRow("every position") << QByteArray("every") << 1.0;
    QTest::newRow("diagonal, larger scan") << QByteArray("diagonal") << 1.2;
}

void TestPunktaRun::turnedCard()
{
    // The same card upside down gives the same result after a second pass on the turned image;
    // the log keeps the frame lines of both passes and the measures of the second only.
    QFETCH(QByteArray, content);
    QFETCH(double, scale);
    env_->writeFile("parameter.ini", "[ScanParam]\r\nWIDTH=0\r\n");
    cardimage::CardDrawing drawing;
    drawing.grid = gridFor(content);
    drawing.scale = scale;
    const QString upright = image("upright.png", drawing);
    drawing.turned = true;
    const QString turned = image("turned.png", drawing);

    const Run a = run({upright});
    const Run b = run({turned});
    QCOMPARE(a.exitCode, 0);
    QCOMPARE(b.exitCode, 0);
    QCOMPARE(a.out.count("total count:"), 1);
    QCOMPARE(b.out.count("total count:"), 2);
    QCOMPARE(readAll(turned + ".out.txt"), readResult(drawing.grid));

    // first pass: point frames found on the left of the image; second pass: on the right
    const QStringList log = crlfLines(readAll(turned + ".out.log"));
    const int classrap = log.indexOf(QRegularExpression("^classrap:.*"));
    QVERIFY(classrap > 0);
    QCOMPARE(log.filter(QRegularExpression("^classrap:.*")).size(), 1);
    const QRegularExpression cLine("^C:\\((\\d+),");
    const int middle = cvRound(148 * scale);
    int lastLeft = -1, firstRight = -1;
    for (int i = 0; i < log.size(); ++i) {
        const auto m = cLine.match(log[i]);
        if (!m.hasMatch())
            continue;
        if (m.captured(1).toInt() < middle - cvRound(60 * scale))
            lastLeft = i;
        else if (firstRight < 0)
            firstRight = i;
    }
    QVERIFY(lastLeft >= 0);
    QVERIFY(firstRight > lastLeft);
    QVERIFY(classrap > firstRight);
}

void TestPunktaRun::pointFrameMissing_data()
{
    QTest::addColumn<int>("missing");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
    QTest::newRow("fourth") << 3;
}

void TestPunktaRun::pointFrameMissing()
{
    QFETCH(int, missing);
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    drawing.pointFrames[static_cast<std::size_t>(missing)] = false;
    const QString img = image("scan.png", drawing);
    const Run r = run({img});
    QCOMPARE(r.exitCode, 0);
    const QByteArray result = readAll(img + ".out.txt");
    QVERIFY(result.startsWith("-1\r\n"));
    QVERIFY(result.endsWith("\r\n"));
    QCOMPARE(result.count("\r\n"), 2);
    const QByteArray prefix = testsupport::cp932("点数枠が取れませんでした(");
    QVERIFY(result.mid(4).startsWith(prefix));
    const QByteArray numbers = result.mid(4 + prefix.size());
    const QRegularExpression re("^(\\d+),(\\d+),(\\d+),(\\d+)\\)\r\n$");
    const auto m = re.match(QString::fromLatin1(numbers));
    QVERIFY2(m.hasMatch(), numbers.constData());
    for (int band = 0; band < 4; ++band) {
        const int measure = m.captured(band + 1).toInt();
        if (band == missing)
            QCOMPARE(measure, 0);
        else
            QVERIFY(measure > 50000 && measure < 70000); // about 2 x 173^2
    }
    QVERIFY(!readAll(img + ".out.log").contains("classrap:"));
}

void TestPunktaRun::blankImages()
{
    // A plain grey card and an all-black image: no thick frame. The black one has no outline at
    // all.
    const QString grey = work_->filePath("grey.png");
    QVERIFY(cardimage::writeImage(grey.toStdString(), cardimage::drawBlank()));
    const QString black = work_->filePath("black.png");
    QVERIFY(cardimage::writeImage(black.toStdString(),
                                  cv::Mat(1200, 297, CV_8UC3, cv::Scalar::all(0))));
    for (const QString &img : {grey, black}) {
        const Run r = run({img});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readAll(img + ".out.txt"), notRead(QStringLiteral("太い枠線が取れませんでした")));
        QVERIFY(QFile::exists(img + ".out.log"));
    }
    const Run r = run({black});
    QVERIFY(r.out.contains("total count:0\n"));
    QCOMPARE(readAll(black + ".out.log"), QByteArray());
}

void TestPunktaRun::imageMissing()
{
    const QString img = work_->filePath("none.jpg");
    const Run r = run({img});
    QCOMPARE(r.exitCode, 255);
    const QByteArray expected = "start\n" + punkta().toUtf8() + "\n" + img.toUtf8() +
                                "\n\nfile: " + img.toUtf8() + "\nout: " + img.toUtf8() +
                                ".out.txt\nlog: " + img.toUtf8() + ".out.log\nCouldn't load " +
                                img.toUtf8() + "\n";
    QCOMPARE(r.out, expected);
    QCOMPARE(QDir(work_->path()).entryList(QDir::Files), QStringList());

    // a file that is no image is the same
    QFile f(work_->filePath("text.jpg"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    f.close();
    QCOMPARE(run({f.fileName()}).exitCode, 255);
    QCOMPARE(QDir(work_->path()).entryList(QDir::Files), QStringList{"text.jpg"});
}

void TestPunktaRun::noArguments()
{
    const Run r = run({});
    QCOMPARE(r.exitCode, 255);
    QCOMPARE(r.out, QByteArray("start\n"));
    QCOMPARE(QDir(work_->path()).entryList(QDir::Files), QStringList());
}

void TestPunktaRun::resultPathAndTrace()
{
    // The dispatcher's call: image and result path; the log still goes beside the image.
    // Further arguments are printed and ignored.
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    const QString img = image("scan001.jpg", drawing);
    const QString result = work_->filePath("scan001.jpg_output.txt");
    const Run r = run({img, result, "extra"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readAll(result), readResult(drawing.grid));
    QVERIFY(QFile::exists(img + ".out.log"));
    QVERIFY(!QFile::exists(img + ".out.txt"));
    QCOMPARE(QDir(work_->path()).entryList(QDir::Files),
             (QStringList{"scan001.jpg", "scan001.jpg.out.log", "scan001.jpg_output.txt"}));

    const QByteArray head = "start\n" + punkta().toUtf8() + "\n" + img.toUtf8() + "\n" +
                            result.toUtf8() + "\nextra\n\nfile: " + img.toUtf8() +
                            "\nout: " + result.toUtf8() + "\nlog: " + img.toUtf8() + ".out.log\n";
    QVERIFY(r.out.startsWith(head));
    // the frame lines of the log appear in the trace, then the count and the measures
    const QStringList log = crlfLines(readAll(img + ".out.log"));
    const QByteArray rest = r.out.mid(head.size());
    const int classrap = log.indexOf(QRegularExpression("^classrap:.*"));
    QByteArray frames;
    for (int i = 0; i < classrap; ++i)
        frames += log[i].toLatin1() + "\n";
    QVERIFY(rest.startsWith(frames + "total count:"));
    QVERIFY(rest.contains("\n" + log.last().toLatin1() + "\n"));
    // three means at the end
    const QRegularExpression means(
        "(\n-?\\d+\\.\\d{6},-?\\d+\\.\\d{6},-?\\d+\\.\\d{6},-?\\d+\\.\\d{6}){3}$");
    QVERIFY(means.match(QString::fromLatin1(rest)).hasMatch());
}

void TestPunktaRun::logOfReadCard()
{
    // The measure lines in their order, after the frame lines; every line ends in CR LF.
    env_->writeFile("parameter.ini", "[ScanParam]\r\nZEKKEN_H=45\r\nPOINT_H=30 ; too high\r\n");
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    const QString img = image("scan.png", drawing);
    QCOMPARE(run({img}).exitCode, 0);
    const QByteArray bytes = readAll(img + ".out.log");
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList log = crlfLines(bytes);
    const int start = log.indexOf(QRegularExpression("^classrap:.*"));
    QVERIFY(start > 0);
    for (int i = 0; i < start; ++i)
        QVERIFY2(QRegularExpression("^(A:|B:|C:|)\\(\\d+,\\d+\\),\\(\\d+,\\d+\\),\\(\\d+,\\d+\\),"
                                    "\\(\\d+,\\d+\\):\\d+,\\d+$")
                     .match(log[i])
                     .hasMatch(),
                 qPrintable(log[i]));
    QVERIFY(QRegularExpression("^classrap:dx=\\d+\\.\\d{6},dy=\\d+\\.\\d{6},tx=-?\\d+\\.\\d{6},"
                               "ty=-?\\d+\\.\\d{6}$")
                .match(log[start])
                .hasMatch());
    QCOMPARE(log[start + 1], QStringLiteral("ZEKKEN_H=45.000000,POINT_H=20.000000"));

    QStringList expectedHeads;
    for (int row = 0; row < 2; ++row)
        for (int c = 2; c <= 5; ++c)
            expectedHeads << QString("class-ave(%1,%2)").arg(row).arg(c);
    for (int row = 22; row >= 0; --row)
        expectedHeads << QString("zekken-ave(%1,0)").arg(row);
    for (int f = 0; f < 4; ++f) {
        expectedHeads << QString("pointnum=%1:dx=").arg(f);
        for (int r = 0; r < 5; ++r)
            for (int c = 1; c <= 5; ++c)
                expectedHeads << QString("point-ave(%1,%2)").arg(3 + 5 * f + r).arg(c);
    }
    QCOMPARE(log.size(), start + 2 + expectedHeads.size());
    const QRegularExpression value(
        "\\)(\\d+\\.\\d{6}),(\\d+\\.\\d{6}),(\\d+\\.\\d{6}),(\\d+\\.\\d{6})$");
    for (int i = 0; i < expectedHeads.size(); ++i) {
        const QString &line = log[start + 2 + i];
        QVERIFY2(line.startsWith(expectedHeads[i]), qPrintable(line));
        if (expectedHeads[i].startsWith("pointnum"))
            continue;
        const auto m = value.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // one-channel image: the sum is the first component
        QCOMPARE(m.captured(4), m.captured(1));
    }
    // a punched bib position measures far above an empty one
    const auto bibValue = [&](int row) {
        const int i = log.indexOf(QRegularExpression(QString("^zekken-ave\\(%1,0\\).*").arg(row)));
        return value.match(log[i]).captured(4).toDouble();
    };
    QVERIFY(bibValue(5) > 45.0);
    QVERIFY(bibValue(6) < 20.0);
}

void TestPunktaRun::settingsFolders()
{
    // The current folder's parameter.ini is read first, the program folder's after it.
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    const QString img = image("scan.png", drawing);
    const QByteArray noFrame = notRead(QStringLiteral("太い枠線が取れませんでした"));

    QFile cwd(work_->filePath("parameter.ini"));
    QVERIFY(cwd.open(QIODevice::WriteOnly));
    cwd.write("[ScanParam]\r\nWIDTH=300\r\n");
    cwd.close();
    QCOMPARE(run({img}).exitCode, 0);
    QCOMPARE(readAll(img + ".out.txt"), noFrame);

    env_->writeFile("Parameter.INI", "[SCANPARAM]\r\nwidth=235\r\n");
    QCOMPARE(run({img}).exitCode, 0);
    QCOMPARE(readAll(img + ".out.txt"), readResult(drawing.grid));

    // a threshold that makes every cell count: the program folder's value is used
    env_->writeFile("Parameter.INI", "[SCANPARAM]\r\nwidth=235\r\nPOINT_H=-1\r\nZEKKEN_H=-1\r\n");
    QCOMPARE(run({img}).exitCode, 0);
    const QByteArray all = readAll(img + ".out.txt");
    QCOMPARE(all.count("111111"), 20);
    QVERIFY(all.contains("\r\n100000\r\n")); // row 2: bib column only
}

void TestPunktaRun::resultNeverPartial()
{
    // A stale result is replaced whole; nothing temporary stays. A result that cannot be
    // written ends the run with -1.
    const QString img = work_->filePath("grey.png");
    QVERIFY(cardimage::writeImage(img.toStdString(), cardimage::drawBlank()));
    const QString result = work_->filePath("grey.png_output.txt");
    QFile old(result);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("1\r\n\r\n000100\r\n");
    old.close();
    QCOMPARE(run({img, result}).exitCode, 0);
    QCOMPARE(readAll(result), notRead(QStringLiteral("太い枠線が取れませんでした")));
    QCOMPARE(QDir(work_->path()).entryList(QDir::Files),
             (QStringList{"grey.png", "grey.png.out.log", "grey.png_output.txt"}));

    const Run r = run({img, work_->filePath("nofolder/out.txt")});
    QCOMPARE(r.exitCode, 255);
    QVERIFY(r.out.contains("Couldn't create"));
    QVERIFY(!r.out.contains("total count")); // nothing of the analysis is told
    QVERIFY(!QFile::exists(work_->filePath("nofolder")));
}

void TestPunktaRun::otherFormatsThroughCodecModule()
{
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    for (const char *name : {"scan010.bmp", "scan011.tif"}) {
        const QString img = image(name, drawing);
        const Run r = run({img});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readAll(img + ".out.txt"), readResult(drawing.grid));
    }
}

void TestPunktaRun::jpegAndPngNeedNoModule()
{
    // The program alone in a folder, without its modules: JPEG and PNG cards are read all the
    // same; another format cannot be, and the missing module is named on standard error.
    const QString bin = work_->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(punkta(), bin + "/Punkta"));
    cardimage::CardDrawing drawing;
    drawing.grid = sampleGrid();
    for (const char *name : {"alone.jpg", "alone.png"}) {
        const QString img = image(name, drawing);
        const Run r = run({img}, bin + "/Punkta");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readAll(img + ".out.txt"), readResult(drawing.grid));
        QCOMPARE(r.err, QByteArray());
    }
    const QString bmp = image("alone.bmp", drawing);
    const Run r = run({bmp}, bin + "/Punkta");
    QCOMPARE(r.exitCode, 255);
    QVERIFY(r.out.endsWith("Couldn't load " + bmp.toUtf8() + "\n"));
    QVERIFY2(r.err.contains("punkta_imgcodecs"), r.err.constData());
}

void TestPunktaRun::startsWithoutCodecOrWindowLibraries()
{
    // What the program loads before it starts: neither OpenCV's image codecs nor its windows,
    // which bring a hundred libraries and a second Qt.
    QProcess ldd;
    ldd.start("ldd", {punkta()});
    QVERIFY(ldd.waitForFinished(60000));
    const QByteArray libraries = ldd.readAllStandardOutput();
    QVERIFY(libraries.contains("libopencv_core"));
    for (const char *unwanted : {"opencv_imgcodecs", "opencv_highgui", "libQt", "gdal"})
        QVERIFY2(!libraries.contains(unwanted), unwanted);
}

void TestPunktaRun::oversizedImageIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("JPEG") << "huge.jpg";
    QTest::newRow("PNG") << "huge.png";
}

void TestPunktaRun::oversizedImageIsRefused()
{
    // A small file whose picture is 6000 x 8000 pixels: it is not decoded, and the card is
    // reported with the picture's size, so it reaches the operator instead of taking minutes and
    // gigabytes.
    QFETCH(QString, name);
    const QString img = work_->filePath(name);
    QVERIFY(cv::imwrite(img.toStdString(), cv::Mat(8000, 6000, CV_8UC1, cv::Scalar(255))));
    QVERIFY(QFileInfo(img).size() < 1000 * 1000);
    // The picture alone would take 144 MB once decoded, its analysis gigabytes: the run must do
    // in far less address space than that.
    QProcess p;
    p.setChildProcessModifier([] {
        if (!kAddressSpaceLimited)
            return;
        const rlimit limit{kRunAddressSpace, kRunAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    p.start(punkta(), {img});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(readAll(img + ".out.txt"),
             notRead(QStringLiteral("画像が大きすぎます (6000 x 8000)")));
    const QByteArray why = "image too large: 6000 x 8000 pixels, more than 40000000";
    QCOMPARE(readAll(img + ".out.log"), why + "\r\n");
    QVERIFY(p.readAllStandardOutput().contains(why + "\n"));
}

QTEST_GUILESS_MAIN(TestPunktaRun)
#include "tst_punkta_run.moc"
