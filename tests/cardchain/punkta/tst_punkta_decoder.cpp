// The analyser's own JPEG and PNG decoding against OpenCV's reader: the same pixels for every
// kind of file a scanner writes, and the files it leaves to the other decoder.
#include "CardImage.h"
#include "cardchain/punkta/ImageDecoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <vector>

using punkta::readImageFile;

namespace {

constexpr int kReadFlags = cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION;

// A card with colour and fine detail over it, so every decoding step shows in the pixels: the
// drawn card, a colour ramp and noise from a fixed seed. Odd sizes leave part-filled blocks at
// the right and bottom edges.
cv::Mat testPicture(int width, int height)
{
    cv::Mat card;
    cv::resize(cardimage::drawCard(cardimage::CardDrawing{}), card, cv::Size(width, height));
    cv::Mat ramp(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ramp.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uchar(x * 255 / width), uchar(y * 255 / height), uchar((x + y) % 256));
    cv::Mat noise(height, width, CV_8UC3);
    cv::RNG rng(26);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 40);
    cv::Mat picture;
    cv::addWeighted(card, 0.6, ramp, 0.4, 0, picture);
    return picture + noise;
}

cv::Mat grey(const cv::Mat &bgr)
{
    cv::Mat g;
    cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
    return g;
}

cv::Mat withAlpha(const cv::Mat &bgr)
{
    cv::Mat a;
    cv::cvtColor(bgr, a, cv::COLOR_BGR2BGRA);
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols; ++x)
            a.at<cv::Vec4b>(y, x)[3] = uchar((x * 7 + y * 3) % 256);
    return a;
}

cv::Mat sixteenBit(const cv::Mat &eight)
{
    cv::Mat s;
    eight.convertTo(s, CV_16U, 257.0, 3.0); // low bytes that differ from the high ones
    return s;
}

// PNG kinds OpenCV does not write: palette, grey with alpha, fewer than eight bits, interlaced.
// The rows are made from the picture's grey levels before libpng is set up.
std::vector<std::vector<png_byte>> rawPngRows(const cv::Mat &bgr, int colourType, int bitDepth)
{
    const cv::Mat g = grey(bgr);
    const int w = g.cols, samples = colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(std::size_t(g.rows),
                                            std::vector<png_byte>(std::size_t(w * samples), 0));
    for (int y = 0; y < g.rows; ++y) {
        std::vector<png_byte> &row = rows[std::size_t(y)];
        for (int x = 0; x < w; ++x) {
            const int v = g.at<uchar>(y, x);
            if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
                row[std::size_t(2 * x)] = png_byte(v);
                row[std::size_t(2 * x + 1)] = png_byte((x + y) % 256);
            } else { // packed samples of bitDepth bits: palette index or grey level
                const int perByte = 8 / bitDepth;
                const int shift = (perByte - 1 - x % perByte) * bitDepth;
                row[std::size_t(x / perByte)] |= png_byte((v >> (8 - bitDepth)) << shift);
            }
        }
    }
    return rows;
}

bool writeRawPng(const QString &path, const cv::Mat &bgr, int colourType, int bitDepth,
                 bool interlaced)
{
    std::vector<std::vector<png_byte>> rows = rawPngRows(bgr, colourType, bitDepth);
    std::vector<png_bytep> pointers;
    for (auto &r : rows)
        pointers.push_back(r.data());
    std::vector<png_color> palette(16);
    std::vector<png_byte> alphas(16);
    for (int i = 0; i < 16; ++i) {
        palette[std::size_t(i)] = {png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 9)};
        alphas[std::size_t(i)] = png_byte(i * 17);
    }
    std::FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(bgr.cols), png_uint_32(bgr.rows), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), 16);
        png_set_tRNS(png, info, alphas.data(), 16, nullptr);
    }
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// A four-colour (CMYK) JPEG, which the analyser leaves to the other decoder.
bool writeCmykJpeg(const QString &path, const cv::Mat &bgr)
{
    std::FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(bgr.cols);
    cinfo.image_height = JDIMENSION(bgr.rows);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(bgr.cols) * 4);
    for (int y = 0; y < bgr.rows; ++y) {
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                row[std::size_t(4 * x + c)] = JSAMPLE(255 - p[2 - c]);
            row[std::size_t(4 * x + 3)] = JSAMPLE(x % 50);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

// An EXIF block after the start marker whose orientation tag says "turn by 90 degrees".
QByteArray withOrientationTag(const QByteArray &jpeg)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);                        // little-endian header, IFD at 8
    tiff += QByteArray("\x01\0", 2);                              // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12); // 0x0112 SHORT 1 value 6
    tiff += QByteArray(4, '\0');                                  // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool samePixels(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() &&
           (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
}

} // namespace

class TestPunktaDecoder : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return dir_.filePath(name); }

    // Reads the file both ways; the analyser's decoders must need no help for it unless
    // expectOther, and the pixels must be OpenCV's.
    void compareWithOpenCv(const QString &file, bool expectOther = false)
    {
        int others = 0;
        const cv::Mat ours = readImageFile(file.toStdString(), [&](const std::string &p) {
            ++others;
            return cv::imread(p, kReadFlags);
        });
        const cv::Mat theirs = cv::imread(file.toStdString(), kReadFlags);
        QCOMPARE(others, expectOther ? 1 : 0);
        QCOMPARE(ours.type(), theirs.type());
        QCOMPARE(ours.cols, theirs.cols);
        QCOMPARE(ours.rows, theirs.rows);
        QVERIFY(samePixels(ours, theirs));
    }

    QTemporaryDir dir_;

private slots:
    void jpegLikeOpenCv_data();
    void jpegLikeOpenCv();
    void pngLikeOpenCv_data();
    void pngLikeOpenCv();
    void orientationTagIgnored();
    void otherFilesGoToOtherDecoder();
    void damagedFiles();
    void sizeFromHeader_data();
    void sizeFromHeader();
};

void TestPunktaDecoder::jpegLikeOpenCv_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (int quality : {20, 50, 75, 95}) {
        for (bool colour : {true, false}) {
            for (bool progressive : {false, true}) {
                const QByteArray name = QByteArray::number(quality) +
                                        (colour ? " colour" : " grey") +
                                        (progressive ? " progressive" : " baseline");
                QTest::newRow(name.constData()) << quality << colour << progressive << 297 << 600;
            }
        }
    }
    QTest::newRow("odd size colour") << 85 << true << false << 301 << 203;
    QTest::newRow("odd size progressive grey") << 85 << false << true << 157 << 99;
}

void TestPunktaDecoder::jpegLikeOpenCv()
{
    QFETCH(int, quality);
    QFETCH(bool, colour);
    QFETCH(bool, progressive);
    QFETCH(int, width);
    QFETCH(int, height);
    const cv::Mat picture = testPicture(width, height);
    const QString file = path(QString("q%1.jpg").arg(quality));
    QVERIFY(cv::imwrite(
        file.toStdString(), colour ? picture : grey(picture),
        {cv::IMWRITE_JPEG_QUALITY, quality, cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0}));
    compareWithOpenCv(file);
}

void TestPunktaDecoder::pngLikeOpenCv_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"colour 8", "colour 16", "grey 8", "grey 16", "alpha 8", "alpha 16",
                             "grey alpha", "palette with transparency", "grey 1 bit", "grey 4 bit",
                             "interlaced grey", "interlaced palette"})
        QTest::newRow(kind) << QString(kind);
}

void TestPunktaDecoder::pngLikeOpenCv()
{
    QFETCH(QString, kind);
    const cv::Mat picture = testPicture(211, 307);
    const QString file = path("card.png");
    const std::string f = file.toStdString();
    bool written = false;
    if (kind == "colour 8")
        written = cv::imwrite(f, picture);
    else if (kind == "colour 16")
        written = cv::imwrite(f, sixteenBit(picture));
    else if (kind == "grey 8")
        written = cv::imwrite(f, grey(picture));
    else if (kind == "grey 16")
        written = cv::imwrite(f, sixteenBit(grey(picture)));
    else if (kind == "alpha 8")
        written = cv::imwrite(f, withAlpha(picture));
    else if (kind == "alpha 16")
        written = cv::imwrite(f, sixteenBit(withAlpha(picture)));
    else if (kind == "interlaced grey")
        written = writeRawPng(file, picture, PNG_COLOR_TYPE_GRAY, 8, true);
    else if (kind == "grey alpha")
        written = writeRawPng(file, picture, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false);
    else if (kind == "palette with transparency")
        written = writeRawPng(file, picture, PNG_COLOR_TYPE_PALETTE, 4, false);
    else if (kind == "interlaced palette")
        written = writeRawPng(file, picture, PNG_COLOR_TYPE_PALETTE, 4, true);
    else if (kind == "grey 1 bit")
        written = writeRawPng(file, picture, PNG_COLOR_TYPE_GRAY, 1, false);
    else if (kind == "grey 4 bit")
        written = writeRawPng(file, picture, PNG_COLOR_TYPE_GRAY, 4, false);
    QVERIFY(written);
    compareWithOpenCv(file);
}

void TestPunktaDecoder::orientationTagIgnored()
{
    // The picture is taken as stored, as the analyser's reader call asks of OpenCV.
    const cv::Mat picture = testPicture(240, 320);
    std::vector<uchar> encoded;
    QVERIFY(cv::imencode(".jpg", picture, encoded));
    const QString file = path("turned.jpg");
    QVERIFY(writeBytes(file,
                       withOrientationTag(QByteArray(reinterpret_cast<const char *>(encoded.data()),
                                                     qsizetype(encoded.size())))));
    // OpenCV itself turns the picture when asked to heed the tag: the tag is real.
    QCOMPARE(cv::imread(file.toStdString(), cv::IMREAD_COLOR).cols, 320);
    compareWithOpenCv(file);
    QCOMPARE(readImageFile(file.toStdString(), nullptr).cols, 240);
}

void TestPunktaDecoder::otherFilesGoToOtherDecoder()
{
    const cv::Mat picture = testPicture(180, 240);
    for (const char *name : {"card.bmp", "card.tif"}) {
        QVERIFY(cv::imwrite(path(name).toStdString(), picture));
        compareWithOpenCv(path(name), true);
        QVERIFY(readImageFile(path(name).toStdString(), nullptr).empty());
    }
    QVERIFY(writeCmykJpeg(path("cmyk.jpg"), picture));
    compareWithOpenCv(path("cmyk.jpg"), true);
    QVERIFY(punkta::decodeJpeg(readBytes(path("cmyk.jpg")).toStdString()).empty());
    QVERIFY(!cv::imread(path("cmyk.jpg").toStdString(), kReadFlags).empty());
}

void TestPunktaDecoder::damagedFiles()
{
    const cv::Mat picture = testPicture(297, 400);
    std::vector<uchar> jpeg, png;
    QVERIFY(cv::imencode(".jpg", picture, jpeg));
    QVERIFY(cv::imencode(".png", picture, png));
    const QByteArray j(reinterpret_cast<const char *>(jpeg.data()), qsizetype(jpeg.size()));
    const QByteArray p(reinterpret_cast<const char *>(png.data()), qsizetype(png.size()));

    // A JPEG cut short is decoded to its end, the missing part filled as OpenCV's reader does.
    QVERIFY(writeBytes(path("cut.jpg"), j.left(j.size() / 2)));
    compareWithOpenCv(path("cut.jpg"));
    QVERIFY(!readImageFile(path("cut.jpg").toStdString(), nullptr).empty());

    // A PNG cut short or only a signature, an empty file and a missing one read as nothing,
    // whoever tries.
    QVERIFY(writeBytes(path("cut.png"), p.left(p.size() / 2)));
    QVERIFY(writeBytes(path("signature.png"), p.left(8)));
    QVERIFY(writeBytes(path("empty.jpg"), QByteArray()));
    for (const char *name : {"cut.png", "signature.png", "empty.jpg", "missing.png"}) {
        QVERIFY2(readImageFile(path(name).toStdString(), nullptr).empty(), name);
        QVERIFY2(cv::imread(path(name).toStdString(), kReadFlags).empty(), name);
    }
}

void TestPunktaDecoder::sizeFromHeader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<long long>("maxPixels");
    QTest::addColumn<bool>("decoded");
    // A 30 x 20 picture: 600 pixels.
    for (const char *name : {"small.jpg", "small.png"}) {
        QTest::addRow("%s, no limit", name) << name << 0LL << true;
        QTest::addRow("%s, at the limit", name) << name << 600LL << true;
        QTest::addRow("%s, one pixel over", name) << name << 599LL << false;
    }
}

void TestPunktaDecoder::sizeFromHeader()
{
    // The size is read from the header alone; a picture over the limit is never decoded, not
    // even by the other decoder.
    QFETCH(QString, name);
    QFETCH(long long, maxPixels);
    QFETCH(bool, decoded);
    const cv::Mat picture = testPicture(30, 20);
    QVERIFY(cv::imwrite(path(name).toStdString(), picture));
    const QByteArray bytes = readBytes(path(name));
    const auto size = punkta::headerSize(bytes.toStdString());
    QVERIFY(size.has_value());
    QCOMPARE(*size, cv::Size(30, 20));
    // The header alone is enough: for a PNG its first chunk, for a JPEG the markers up to the
    // start of the picture data.
    qsizetype headerBytes = 24;
    if (name.endsWith(".jpg")) {
        const qsizetype scan = bytes.indexOf("\xFF\xDA");
        QVERIFY(scan > 0);
        headerBytes = scan + 2 + (uchar(bytes[scan + 2]) << 8 | uchar(bytes[scan + 3]));
    }
    QCOMPARE(punkta::headerSize(bytes.left(headerBytes).toStdString()), size);

    int others = 0;
    cv::Size refused(-1, -1);
    const cv::Mat image = readImageFile(
        path(name).toStdString(),
        [&](const std::string &) {
            ++others;
            return cv::Mat();
        },
        maxPixels, &refused);
    QCOMPARE(others, 0);
    QCOMPARE(image.empty(), !decoded);
    QCOMPARE(refused, decoded ? cv::Size() : cv::Size(30, 20));
    // Neither a header of another format nor one cut short gives a size.
    QVERIFY(!punkta::headerSize("BM" + std::string(40, '\0')));
    QVERIFY(!punkta::headerSize(bytes.left(name.endsWith(".png") ? 20 : 10).toStdString()));
}

QTEST_GUILESS_MAIN(TestPunktaDecoder)
#include "tst_punkta_decoder.moc"
