// The display block routines on real grids: loading a stored block, saving one (converting a
// four-class header), laying out the card and the totals line.
#include "TestSupport.h"
#include "platform/Grid.h"
#include "scoring/CompetitionState.h"
#include "scoring/mdlTryalFlx.h"

#include <QtEndian>
#include <QtTest>

using namespace scoring;
using platform::Grid;
using platform::GridView;

namespace {

// Fixture each test builds for itself: a card grid of 5 rows by 26 columns with one fixed row and
// column, a one-row totals grid, a view on each, and the pointer bundle the Flx routines take. The
// grids and the window are declared first, so they exist before the constructor body passes their
// addresses to the views.
struct Card
{
    QWidget window;
    Grid card{5, 26, 1, 1};
    Grid total{1, 2, 0, 0};
    GridView *cardView = nullptr;
    GridView *totalView = nullptr;
    ScoreCardGrids grids;

    Card()
    {
        cardView = new GridView(&card, &window);
        totalView = new GridView(&total, &window);
        // The card stands away from the origin on purpose of the layout check: the totals line is
        // expected at an offset from the card's position, which a card at 0,0 would not show.
        cardView->move(platform::twipsToPixels(2180), platform::twipsToPixels(5535));
        QFont f(QStringLiteral("Sans"));
        // 9.75 matches none of the sizes the tests load or lay out (9, 11, 12), so a font that was
        // left alone can be told from one that was set.
        f.setPointSizeF(9.75);
        cardView->setFont(f);
        totalView->setFont(f);
        grids = {&card, cardView, &total, totalView};
    }
};

// Writes two bytes in place, low byte first, so offset + 2 must lie within the array. Flags stored
// as -1 become FF FF.
void putInt16(QByteArray &b, int offset, int v)
{
    qToLittleEndian<qint16>(qint16(v), b.data() + offset);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A six-class header with a stored block: 12 sections, 2 laps, scales 7/9, fixed 11 points,
// font "IPAGothic" without a NUL, colours.
QByteArray storedHeader()
{
    QByteArray h(512, '\0');
    qToLittleEndian<qint32>(1, h.data());
    // A 1 at offset 230 goes with the six-class layout; the four-class headers in these tests hold
    // 0 there, and saving writes the 1 when it converts one.
    putInt16(h, 230, 1);
    // Nine bytes from 270: show-all sections, show-all laps, sections (0c = 12), laps (2), column
    // scale (7), row scale (9), a 16-bit font link (0) and the fixed font size (11). Replacing
    // nine bytes with nine keeps the later offsets valid.
    h.replace(270, 9, QByteArray::fromHex("00000c0207090000") + char(11));
    h.replace(279, 20, QByteArray("  IPAGothic         "));
    // Offset 299 is odd, so the value is written through qToLittleEndian, which needs no
    // alignment, and not through a float pointer.
    qToLittleEndian<float>(11.0f, h.data() + 299);
    putInt16(h, 303, -1); // bold
    putInt16(h, 307, -1); // underline
    qToLittleEndian<qint32>(0x0000FF, h.data() + 311);
    qToLittleEndian<qint32>(0x00FF00, h.data() + 315);
    qToLittleEndian<qint32>(0xC0C0C0, h.data() + 319);
    return h;
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds a test from the slot of the same
// name ending in _data. Every test makes its own Card and CompetitionState, so none depends on
// what an earlier one left behind.
class TestScoreCardBlock : public QObject
{
    Q_OBJECT
private slots:
    void loadWithoutStoredSettingsChangesNothing();
    void loadStoredBlock();
    void valuesOutsideTheirRangesReadAsDefaults_data();
    void valuesOutsideTheirRangesReadAsDefaults();
    void loadFourClassBlock();
    void saveConvertsFourClassHeader();
    void layoutDefaultsOnGrids();
    void layoutHidesSectionsAndLaps();
    void suppressedLayoutTouchesNothing();
};

void TestScoreCardBlock::loadWithoutStoredSettingsChangesNothing()
{
    testsupport::TestEnv env;
    // The 230 bytes end before offset 270, where a six-class block would start, so there are no
    // settings to read; the load still counts as a success.
    const QString path = env.writeFile("a.vek", QByteArray(230, '\0'));
    CompetitionState st;
    Card c;
    ScoreCardSettings s;
    const QFont before = c.cardView->font();
    QVERIFY(FlxSetLoad(s, path.toStdString(), st, c.grids));
    QCOMPARE(s, ScoreCardSettings{});
    QCOMPARE(c.cardView->font(), before);
    // QCOMPARE wants both sides to have the same type, hence the int casts on state and settings
    // fields throughout.
    QCOMPARE(int(st.GridMaxSections), 20);
    // The layout then lays out the defaults and leaves them in the settings.
    st.ScreenScale = 1.0f;
    FlxLayout(s, 0, st, c.grids);
    QCOMPARE(s, defaultScoreCardSettings());
    QCOMPARE(c.cardView->width(), platform::twipsToPixels(9338));
    // A file that cannot be read is reported and changes nothing.
    ScoreCardSettings t;
    QString error;
    QVERIFY(!FlxSetLoad(t, env.file("missing.vek").toStdString(), st, c.grids, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(t, ScoreCardSettings{});
}

void TestScoreCardBlock::loadStoredBlock()
{
    testsupport::TestEnv env;
    const QString path = env.writeFile("a.vek", storedHeader());
    CompetitionState st;
    // The path reaches the loader through the state here, while loadFourClassBlock passes it as an
    // argument.
    st.CurrentEventPath = path.toStdString();
    Card c;
    ScoreCardSettings s;
    QVERIFY(FlxSetLoad(s, "", st, c.grids));
    QCOMPARE(int(s.SectionsShown), 12);
    QCOMPARE(int(s.LapsShown), 2);
    QCOMPARE(int(s.ColumnScale), 7);
    QCOMPARE(int(s.RowScale), 9);
    QCOMPARE(int(s.FontLinked), 0);
    QCOMPARE(int(s.FixedFontSize), 11);
    // Loading also copies the section and lap counts into the state as the grid's limits, so
    // settings and state have to agree afterwards.
    QCOMPARE(int(st.GridMaxSections), 12);
    QCOMPARE(int(st.GridMaxLaps), 2);
    const QFont f = c.cardView->font();
    QCOMPARE(f.family(), QStringLiteral("IPAGothic")); // trimmed
    QCOMPARE(f.pointSizeF(), 11.0);
    QVERIFY(f.bold());
    QVERIFY(f.underline());
    QVERIFY(!f.italic());
    QCOMPARE(c.card.foreColor(), qint64(0x0000FF));
    QCOMPARE(c.card.foreColorFixed(), qint64(0x00FF00));
    QCOMPARE(c.card.backColorFixed(), qint64(0xC0C0C0));
    // The totals line gets name, size, bold, italic and the text colour, not the underline.
    const QFont t = c.totalView->font();
    QCOMPARE(t.family(), QStringLiteral("IPAGothic"));
    QVERIFY(t.bold());
    QVERIFY(!t.underline());
    QCOMPARE(c.total.foreColor(), qint64(0x0000FF));
}

void TestScoreCardBlock::valuesOutsideTheirRangesReadAsDefaults_data()
{
    QTest::addColumn<QByteArray>("block");    // bytes 270..278
    QTest::addColumn<QList<int>>("expected"); // the eight values as read
    // Both scales fall back to 5, whether too low (0) or too high (c8 = 200); the neighbouring
    // values 12, 2 and 11 are kept.
    QTest::newRow("scales 0 and 200") << QByteArray::fromHex("00000c0200c80000") + char(11)
                                      << QList<int>({0, 0, 12, 2, 5, 5, 0, 11});
    // 33 hex is 51, one of the values refused as a scale. The link bytes ff ff read as -1, which
    // is a valid setting and stays.
    QTest::newRow("scales 51") << QByteArray::fromHex("00000c023333ffff") + char(11)
                               << QList<int>({0, 0, 12, 2, 5, 5, -1, 11});
    // Show-all flags of 2 read as 0, 21 sections (15 hex) as 20, 9 laps as 4, and a font link of 5
    // as -1, while the scales 7 and 9 pass.
    QTest::newRow("show-all 2, laps 9, sections 21")
        << QByteArray::fromHex("02021509070905 00").replace(' ', "") + char(11)
        << QList<int>({0, 0, 20, 4, 7, 9, -1, 11});
    // Show-all flags of 1 are kept. The link 7 reads as -1 and the size 0 as the default 10.
    QTest::newRow("font link 7, fixed size 0") << QByteArray::fromHex("01010c0207090700") + char(0)
                                               << QList<int>({1, 1, 12, 2, 7, 9, -1, 10});
    QTest::newRow("fixed size 255") << QByteArray::fromHex("00000c0207090000") + char(255)
                                    << QList<int>({0, 0, 12, 2, 7, 9, 0, 10});
}

// A damaged display block: each value outside its range reads as the block's default, and a
// font size no font can have leaves the card's font size as it was.
void TestScoreCardBlock::valuesOutsideTheirRangesReadAsDefaults()
{
    QFETCH(QByteArray, block);
    QFETCH(QList<int>, expected);
    QByteArray header = storedHeader();
    header.replace(270, 9, block);
    // Damages the font size separately from the nine bytes under test; the card must then still
    // have the 9.75 points the fixture gave it.
    qToLittleEndian<float>(1.0e30f, header.data() + 299);
    testsupport::TestEnv env;
    const QString path = env.writeFile("damaged.vek", header);
    CompetitionState st;
    st.CurrentEventPath = path.toStdString();
    Card c;
    ScoreCardSettings s;
    QVERIFY(FlxSetLoad(s, "", st, c.grids));
    const QList<int> read = {s.ShowAllSections, s.ShowAllLaps, s.SectionsShown, s.LapsShown,
                             s.ColumnScale,     s.RowScale,    s.FontLinked,    s.FixedFontSize};
    QCOMPARE(read, expected);
    QCOMPARE(c.cardView->font().pointSizeF(), 9.75);
    QCOMPARE(readAll(path), header); // reading writes nothing
}

void TestScoreCardBlock::loadFourClassBlock()
{
    testsupport::TestEnv env;
    // The same block at the four-class offsets (four bytes earlier).
    const QByteArray six = storedHeader();
    QByteArray h(512, '\0');
    // Only bytes 0 to 229 are copied, so the marker at 230 stays 0 and the header counts as
    // four-class.
    h.replace(0, 230, six.left(230));
    // The block is 53 bytes long, 270 to 322 in the six-class header, and lands here at 266 to
    // 318.
    h.replace(266, 53, six.mid(270, 53));
    const QString path = env.writeFile("a.vek", h);
    CompetitionState st;
    Card c;
    ScoreCardSettings s;
    QVERIFY(FlxSetLoad(s, path.toStdString(), st, c.grids));
    QCOMPARE(int(s.SectionsShown), 12);
    QCOMPARE(int(s.FixedFontSize), 11);
    QCOMPARE(c.cardView->font().family(), QStringLiteral("IPAGothic"));
    QCOMPARE(c.card.backColorFixed(), qint64(0xC0C0C0));
}

void TestScoreCardBlock::saveConvertsFourClassHeader()
{
    testsupport::TestEnv env;
    // Four-class header with slots 0..3 and a stored block.
    QByteArray h(512, '\0');
    // Each byte holds its own offset, so a reserve area that was shifted during conversion would
    // not compare equal.
    for (int i = 232; i < 256; ++i)
        h[i] = char(i);
    qToLittleEndian<qint32>(2, h.data());
    putInt16(h, 256, 5);
    for (int s = 0; s < 4; ++s) {
        // Each slot has three entries: a 16-bit value from 258, a byte from 319 and a byte from
        // 323. Distinct values per slot show whether the conversion moves each array by its own
        // distance.
        putInt16(h, 258 + 2 * s, s + 1);
        h[319 + s] = char(s + 1);
        h[323 + s] = char(11 + s);
    }
    // These stored settings differ from the ones saved below, so finding them in the result would
    // mean the block was moved but not rewritten.
    h.replace(266, 9, QByteArray::fromHex("01010a03030300000a"));
    h[327] = 5;
    putInt16(h, 328, 291);
    putInt16(h, 330, 100);
    h[332] = 1;
    qToLittleEndian<qint32>(77, h.data() + 333);
    for (int i = 400; i < 512; ++i)
        h[i] = char(0xA5);
    // A second 512-byte record follows the header; the conversion has to work within the first 512
    // bytes and leave this one where it is.
    QByteArray rider(512, 'r');
    const QString path = env.writeFile("a.vek", h + rider);
    CompetitionState st;
    st.CurrentEventPath = path.toStdString();
    Card c;
    // The saved font and text colour are taken from the card view and grid, not from the settings,
    // so they are set here to values the file does not hold yet.
    QFont f(QStringLiteral("Serif"));
    f.setPointSizeF(10.5);
    f.setItalic(true);
    c.cardView->setFont(f);
    c.card.setForeColor(0x123456);
    ScoreCardSettings s = defaultScoreCardSettings();
    s.SectionsShown = 15;
    s.LapsShown = 3;
    QVERIFY(FlxSetSave(s, st, c.grids));
    QCOMPARE(int(st.GridMaxSections), 15);
    QCOMPARE(int(st.GridMaxLaps), 3);

    const QByteArray b = readAll(path);
    QCOMPARE(b.size(), 1024);
    QCOMPARE(b.mid(512), rider);
    QCOMPARE(b.left(230), h.left(230));
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 230), qint16(1));
    QCOMPARE(b.mid(232, 26), h.mid(232, 26)); // reserve and event code
    for (int s2 = 0; s2 < 4; ++s2) {
        QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 258 + 2 * s2), qint16(s2 + 1));
        // Two more 16-bit slots push the first byte array from 319 to 323; its own two extra slots
        // then push the second from 323 to 329, six bytes in all.
        QCOMPARE(int(b[323 + s2]), s2 + 1);
        QCOMPARE(int(b[329 + s2]), 11 + s2);
    }
    QCOMPARE(b.mid(266, 4), QByteArray(4, '\0')); // slots 4 and 5 empty
    QCOMPARE(b.mid(327, 2), QByteArray(2, '\0'));
    QCOMPARE(b.mid(333, 2), QByteArray(2, '\0'));
    // 0f and 03 are the 15 sections and 3 laps set above; the rest are defaults: scales 5 and 5,
    // font link -1 and fixed size 10 (0a).
    QCOMPARE(b.mid(270, 9), QByteArray::fromHex("00000f030505ffff0a"));
    QCOMPARE(b.mid(279, 20), QByteArray("Serif").leftJustified(20, ' '));
    QCOMPARE(qFromLittleEndian<float>(b.constData() + 299), 10.5f);
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 305), qint16(-1)); // italic
    QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 311), 0x123456);
    // Past the slot arrays everything moves by eight bytes: four for the 16-bit slots and two for
    // each byte array. So 327 becomes 335, and the 32-bit value at 333 becomes 341.
    QCOMPARE(int(b[335]), 5);
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 336), qint16(291));
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 338), qint16(100));
    QCOMPARE(int(b[340]), 1);
    QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 341), 77);
    // From 357 on the header keeps its old offsets, so the eight extra bytes are taken up before
    // that point and the file does not grow.
    QCOMPARE(b.mid(357), h.mid(357) + rider);

    // A missing file is reported; nothing is created.
    st.CurrentEventPath = env.file("gone.vek").toStdString();
    QVERIFY(!FlxSetSave(s, st, c.grids));
    QVERIFY(!QFile::exists(env.file("gone.vek")));
}

void TestScoreCardBlock::layoutDefaultsOnGrids()
{
    CompetitionState st;
    st.ScreenScale = 1.0f;
    Card c;
    ScoreCardSettings s = defaultScoreCardSettings();
    FlxLayout(s, 0, st, c.grids);
    QCOMPARE(c.card.colWidth(0), 583);
    QCOMPARE(c.card.colWidth(1), 583);
    QCOMPARE(c.card.colWidth(2), 292);
    QCOMPARE(c.card.colWidth(25), 558);
    QCOMPARE(c.card.rowHeight(0), 320);
    QCOMPARE(c.card.rowHeight(4), 320);
    QCOMPARE(c.card.textMatrix(0, 0), QStringLiteral("ﾗｯﾌﾟ"));
    QCOMPARE(c.card.textMatrix(0, 24), QStringLiteral("減点"));
    QCOMPARE(c.card.textMatrix(1, 0), QStringLiteral("Lap1"));
    QCOMPARE(c.card.textMatrix(4, 0), QStringLiteral("Lap4"));
    QCOMPARE(c.card.colAlignment(0), int(platform::AlignCenterCenter));
    QCOMPARE(c.card.fixedAlignment(23), int(platform::AlignCenterCenter));
    // 9338 twips are two columns of 583, twenty sections of 292 and four columns of 558, together
    // 9238, plus 100. The height follows the same pattern: 5 rows of 320 plus 100 is 1700.
    QCOMPARE(c.cardView->width(), platform::twipsToPixels(9338));
    QCOMPARE(c.cardView->height(), platform::twipsToPixels(1700));
    QCOMPARE(c.cardView->font().pointSizeF(), 9.0);
    QCOMPARE(c.cardView->font().stretch(), 75); // 3.375 points against 4.5
    QCOMPARE(c.total.colWidth(0), 558);
    QCOMPARE(c.total.colWidth(1), 558);
    QCOMPARE(c.total.rowHeight(0), 320);
    // 8122 is the left edge of column 24 (2 * 583 + 20 * 292 + 2 * 558), so the totals sit under
    // the card's last two columns. The width is 2 * 558 + 100. The position is converted to twips,
    // added to and converted back as one sum, because rounding the parts separately could differ
    // by a pixel.
    QCOMPARE(c.totalView->geometry(),
             QRect(platform::twipsToPixels(platform::pixelsToTwips(c.cardView->x()) + 8122),
                   platform::twipsToPixels(platform::pixelsToTwips(c.cardView->y()) + 1640),
                   platform::twipsToPixels(1216), platform::twipsToPixels(420)));
    QCOMPARE(c.totalView->font().pointSizeF(), 9.0);
}

void TestScoreCardBlock::layoutHidesSectionsAndLaps()
{
    CompetitionState st;
    st.ScreenScale = 1.0f;
    Card c;
    ScoreCardSettings s = defaultScoreCardSettings();
    s.SectionsShown = 12;
    s.LapsShown = 2;
    // With this link value the layout takes the fixed size of 12 points, where the default link of
    // -1 gave 9.
    s.FontLinked = 10;
    s.FixedFontSize = 12;
    FlxLayout(s, 0, st, c.grids);
    // Section n stands in column n + 1, so 12 sections end at column 13 and column 14 is the first
    // one hidden.
    QCOMPARE(c.card.colWidth(13), 292);
    QCOMPARE(c.card.colWidth(14), 0);
    QCOMPARE(c.card.textMatrix(0, 14), QStringLiteral(" "));
    QCOMPARE(c.card.rowHeight(3), 0);
    // Sections 13 to 20 are hidden, which takes eight columns of 292 off the full width. The
    // height keeps the heading row and two laps.
    QCOMPARE(c.cardView->width(), platform::twipsToPixels(9338 - 8 * 292));
    QCOMPARE(c.cardView->height(), platform::twipsToPixels(3 * 320 + 100));
    QCOMPARE(c.cardView->font().pointSizeF(), 12.0);
    // The fixed size keeps the font's normal width where it fits; 12 points are wider than the
    // 558-twip columns' headings, so the characters narrow until the widest heading fits.
    const int stretch = c.cardView->font().stretch();
    QVERIFY2(stretch > 0 && stretch < 100, qPrintable(QString::number(stretch)));
    const QFontMetrics fm(c.cardView->font());
    for (int col = 0; col < c.card.cols(); ++col) {
        // A hidden column has no room for even an empty text once the pixel below is subtracted,
        // so it must be left out of the comparison.
        if (c.card.colWidth(col) == 0)
            continue;
        const QString text = c.card.textMatrix(0, col).trimmed();
        QVERIFY2(fm.horizontalAdvance(text) <= c.cardView->columnWidth(col) - 1,
                 qPrintable(QStringLiteral("column %1 \"%2\"").arg(col).arg(text)));
    }
    // A later layout with all sections shown brings the header texts back.
    s.ShowAllSections = 1;
    FlxLayout(s, 0, st, c.grids);
    QCOMPARE(c.card.colWidth(14), 292);
    QCOMPARE(c.card.textMatrix(0, 14), QStringLiteral("13"));
}

void TestScoreCardBlock::suppressedLayoutTouchesNothing()
{
    CompetitionState st;
    st.ScreenScale = 1.0f;
    Card c;
    ScoreCardSettings empty;
    const QSize before = c.cardView->size();
    // The second argument is 1 here and 0 in the other layout calls; with 1, empty settings are
    // not filled with defaults and the grids are left alone.
    FlxLayout(empty, 1, st, c.grids);
    QCOMPARE(empty, ScoreCardSettings{});
    QCOMPARE(c.cardView->size(), before);
    // -1 is what the grid reports for a column whose width has not been set.
    QCOMPARE(c.card.colWidth(0), -1);
}

// Creates the application object the fixture's widgets need before any slot runs. The .moc include
// below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestScoreCardBlock)
#include "tst_scorecard_block.moc"
