// The label program's logic without windows: the label sheet file, the sheet arithmetic and the
// cells a run fills, the texts of a label, reading the riders of an event file, the grid's
// sort orders and checks, and the name search.
#include "StikkaFixture.h"
#include "labels/LabelSheet.h"
#include "labels/NameSearch.h"
#include "labels/RiderGrid.h"
#include "labels/RiderList.h"
#include "platform/Grid.h"

#include <QFile>
#include <QTest>

using namespace labels;

namespace {

// Returns the whole file as raw bytes, so comparisons see line endings and encoding. A file that
// cannot be opened gives an empty array, so a missing file and an empty one look the same to the
// caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's content. A failed QVERIFY leaves only this helper: the failure is recorded,
// but the calling test runs on. The file closes when f goes out of scope, so the bytes are on disk
// for the caller's next read.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds a layout from positional numbers in mm: start from the top and left, horizontal and
// vertical gap, label width and height, then columns and rows. layoutOf(false, 15, 15, 10, 10, 80,
// 50, 2, 4) is a single sheet of 2 columns by 4 rows.
LabelLayout layoutOf(bool continuous, double top, double left, double gapH, double gapV,
                     double width, double height, int across, int down)
{
    LabelLayout l;
    l.continuous = continuous;
    l.top = top;
    l.left = left;
    l.gapH = gapH;
    l.gapV = gapV;
    l.width = width;
    l.height = height;
    l.across = across;
    l.down = down;
    return l;
}

// Builds a filter that counts as having a class chosen. A test of the case without a chosen class
// has to reset classChosen afterwards. With all set, the tests pass 0 as the class code.
RiderFilter filterOf(int eventCode, int classCode, bool all)
{
    RiderFilter f;
    f.eventCode = eventCode;
    f.classCode = classCode;
    f.classChosen = true;
    f.allClasses = all;
    return f;
}

// Reads the class master from disk, so stikkafixture::writeMasters must have run on the same env
// first.
ClassList event1Classes(const testsupport::TestEnv &env)
{
    return classListOf(common::readClassMaster(env.home(), 1));
}

// Collects the texts of one column from top to bottom. Row 0 holds the headings, so data starts at
// row 1; the blank rows kept below the last rider are left out.
QStringList column(const RiderGrid &g, int col)
{
    QStringList out;
    for (int r = 1; r <= g.lastDataRow(); ++r)
        out << g.grid().textMatrix(r, col);
    return out;
}

} // namespace

using Places = std::vector<LabelPlace>;
// QFETCH and addColumn need these types known to the meta-type system. The declarations have to
// stand at global scope, outside the unnamed namespace and before the first use in a data
// function.
Q_DECLARE_METATYPE(LabelLayout)
Q_DECLARE_METATYPE(Places)

class TestStikkaLogic : public QObject
{
    Q_OBJECT

private slots:
    // Follows one sheet file through creation, reading, changing and writing back. The file holds
    // the quoted printer name, the paper kind, seven values for continuous paper and eight for
    // single sheets; continuous paper has no line for its top, which is derived from the vertical
    // gap.
    void sheetFileDefaultsAndRoundTrip()
    {
        testsupport::TestEnv env;
        const QString path = labelSheetPath(env.home());
        QVERIFY(path.endsWith(QStringLiteral("/Label01.txt")));
        // The printer name is used only because no file exists yet. It is expected in CP932, and
        // each line ends with CR LF.
        QVERIFY(ensureLabelSheet(path, QStringLiteral("ラベルプリンタ")));
        QCOMPARE(readAll(path), testsupport::cp932(QStringLiteral("\"ラベルプリンタ\"\r\n")) +
                                    QByteArray("1\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n"
                                               "15\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n"));
        // An existing file is kept as it is.
        writeAll(path, "\"P\"\r\n2\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"
                       "12.5\r\n9\r\n10\r\n11\r\n12\r\n13\r\n2\r\n4\r\n");
        // The differing printer name shows whether the file was touched: reading it below must
        // still give "P".
        QVERIFY(ensureLabelSheet(path, QStringLiteral("other")));
        LabelSheet sheet;
        QCOMPARE(readLabelSheet(path, sheet), SheetRead::Ok);
        QCOMPARE(sheet.printer, QStringLiteral("P"));
        QCOMPARE(sheet.paperKind, 2);
        QCOMPARE(sheet.values[SingleTop], 12.5);
        QCOMPARE(sheet.values[SingleDown], 4.0);
        // Paper kind 2 selects the last eight values of the file, so left is 9 and not the 1 of
        // the continuous block.
        const LabelLayout single = sheet.layout();
        QVERIFY(!single.continuous);
        QCOMPARE(single.top, 12.5);
        QCOMPARE(single.left, 9.0);
        QCOMPARE(single.width, 12.0);
        QCOMPARE(single.across, 2);
        QCOMPARE(single.down, 4);
        // Written back whole, numbers in their shortest form.
        sheet.values[ContLeft] = 0.1;
        // Only ContLeft was changed, so only the third line may differ from the bytes written
        // above. 0.1 must come out as "0.1", without digits from its binary form.
        QVERIFY(writeLabelSheet(path, sheet));
        QCOMPARE(readAll(path), QByteArray("\"P\"\r\n2\r\n0.1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"
                                           "12.5\r\n9\r\n10\r\n11\r\n12\r\n13\r\n2\r\n4\r\n"));
        // Continuous paper: the first row half a vertical gap below the top.
        sheet.paperKind = 1;
        // The vertical gap of the continuous block is 3, so the top is 3 / 2 = 1.5. The switch of
        // paperKind alone changes the result; the single sheet values stay in the sheet.
        QCOMPARE(sheet.layout().top, 1.5);
        QCOMPARE(sheet.layout().across, 6);
    }

    void sheetFileDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("short") << QByteArray("\"P\"\r\n1\r\n15\r\n10\r\n") << 5;
        QTest::newRow("text for a number")
            << QByteArray("\"P\"\r\n1\r\n15\r\n10\r\nabc\r\n80\r\n50\r\n5\r\n5\r\n"
                          "15\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n")
            << 5;
        QTest::newRow("no paper kind") << QByteArray("\"P\"\r\n") << 2;
    }
    // A damaged file still leaves a usable sheet, and the message names both the line and the
    // path.
    void sheetFileDamaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        testsupport::TestEnv env;
        const QString path = env.writeFile(QStringLiteral("Label01.txt"), bytes);
        LabelSheet sheet;
        QString error;
        QCOMPARE(readLabelSheet(path, sheet, &error), SheetRead::Damaged);
        QVERIFY2(error.contains(QStringLiteral("%1 行目").arg(line)), qPrintable(error));
        QVERIFY(error.contains(path));
        // What could be read is kept, the rest are the defaults.
        QCOMPARE(sheet.printer, QStringLiteral("P"));
        QCOMPARE(sheet.values[SingleWidth], 80.0);
        // A file that does not exist is told apart from a damaged one by its own result.
        QCOMPARE(readLabelSheet(env.file(QStringLiteral("none.txt")), sheet, &error),
                 SheetRead::Missing);
    }

    // An empty problem text means the layout is accepted. The other rows each break one rule, so
    // that the expected message belongs to that rule alone.
    void layoutChecks_data()
    {
        QTest::addColumn<LabelLayout>("layout");
        QTest::addColumn<QString>("problem");
        const QString counts =
            QStringLiteral("シールの列数と行数は 1 から 255 までで指定して下さい。");
        QTest::newRow("default") << layoutOf(true, 5, 15, 10, 10, 80, 50, 5, 5) << QString();
        // The upper bound is inclusive: 255 rows pass here and 256 fail below. The zeros also show
        // that a start position and a gap of 0 are allowed, while width and height must be above
        // 0.
        QTest::newRow("255 down") << layoutOf(false, 0, 0, 0, 0, 1, 1, 1, 255) << QString();
        QTest::newRow("0 across") << layoutOf(false, 15, 15, 10, 10, 80, 50, 0, 4) << counts;
        QTest::newRow("0 down") << layoutOf(false, 15, 15, 10, 10, 80, 50, 2, 0) << counts;
        QTest::newRow("256 down") << layoutOf(false, 0, 0, 0, 0, 1, 1, 1, 256) << counts;
        QTest::newRow("negative across") << layoutOf(false, 0, 0, 0, 0, 1, 1, -2, 3) << counts;
        QTest::newRow("no width") << layoutOf(false, 15, 15, 10, 10, 0, 50, 2, 4)
                                  << QStringLiteral(
                                         "シールの横長と縦長は 0 より大きく指定して下さい。");
        QTest::newRow("negative gap")
            << layoutOf(false, 15, 15, -1, 10, 80, 50, 2, 4)
            << QStringLiteral("開始位置と間隔は 0 以上で指定して下さい。");
    }
    void layoutChecks()
    {
        QFETCH(LabelLayout, layout);
        QFETCH(QString, problem);
        QCOMPARE(layoutProblem(layout), problem);
    }

    // Checks the size of the label block against the paper. The extent counts the start position,
    // the labels and the gaps between them, but no gap after the last label.
    void paperFit()
    {
        const LabelLayout sheet2x4 = layoutOf(false, 15, 15, 10, 10, 80, 50, 2, 4);
        // Across: 15 + 2 * 80 + 1 * 10 = 185. Down: 15 + 4 * 50 + 3 * 10 = 245.
        QCOMPARE(labelsExtent(sheet2x4), QSizeF(185, 245));
        QCOMPARE(paperProblem(sheet2x4, QSizeF(210, 297), QPointF(0, 0)), QString());
        // The printable area starts 30 mm in: the right column no longer fits.
        const QString off = paperProblem(sheet2x4, QSizeF(210, 297), QPointF(30, 4));
        // The offset is added to the extent: 185 + 30 = 215 mm is wider than the 210 mm paper,
        // while 245 + 4 = 249 mm still fits its height. One side too long is enough for the
        // message, which names both.
        QCOMPARE(off,
                 QStringLiteral("シールが用紙に収まりません。\r"
                                "シールの範囲 横 215 mm × 縦 249 mm、用紙 横 210 mm × 縦 297 mm"));
        const LabelLayout continuous = layoutOf(true, 5, 15, 10, 10, 80, 50, 5, 5);
        QVERIFY(!paperProblem(continuous, QSizeF(210, 297), QPointF(0, 0)).isEmpty());
        // PDF pages: A4 when the labels fit on it, else the labels with their margins.
        QCOMPARE(pdfPageSize(sheet2x4), QSizeF(210, 297));
        // The block is 15 + 5 * 80 + 4 * 10 = 455 mm wide and 5 + 5 * 50 + 4 * 10 = 295 mm high.
        // The left and top margins are repeated on the far sides, giving 470 by 300.
        QCOMPARE(pdfPageSize(continuous), QSizeF(470, 300));
    }

    // labelOrigin takes the column before the row, both counted from 1. One step is the label plus
    // its gap: 80 + 10 = 90 mm across gives x = 105 for column 2, and 50 + 10 = 60 mm down gives y
    // = 65 for row 2.
    void labelCorners()
    {
        const LabelLayout d = layoutOf(true, 5, 15, 10, 10, 80, 50, 5, 5);
        QCOMPARE(labelOrigin(d, 1, 1), QPointF(15, 5));
        QCOMPARE(labelOrigin(d, 2, 1), QPointF(105, 5));
        QCOMPARE(labelOrigin(d, 1, 2), QPointF(15, 65));
        // A sheet that was never read from a file already carries the default values, here those
        // of single sheets with a top of 15.
        LabelSheet sheet;
        sheet.paperKind = 2;
        QCOMPARE(labelOrigin(sheet.layout(), 1, 1), QPointF(15, 15));
        // The five lines of the default label start 2.5, 10, 15, 21.5 and 32.5 mm down.
        const double expected[5] = {2.5, 10, 15, 21.5, 32.5};
        // heightPart is a fraction of the label's height, so the lines move with the label size;
        // 50 is the height of the default label in mm.
        for (std::size_t i = 0; i < kLabelLines.size(); ++i)
            QCOMPARE(kLabelLines[i].heightPart * 50, expected[i]);
    }

    // Each expected place is page, column, row, counted from 1. Cells fill from left to right,
    // then downwards, then on the next page.
    void startPlaces_data()
    {
        QTest::addColumn<LabelLayout>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<Places>("places");
        const LabelLayout s2x4 = layoutOf(false, 15, 15, 10, 10, 80, 50, 2, 4);
        const LabelLayout s5x5 = layoutOf(true, 5, 15, 10, 10, 80, 50, 5, 5);
        Places nine;
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 2; ++c)
                nine.push_back({1, c, r});
        // A 2x4 sheet has eight cells, so the ninth label opens page 2.
        nine.push_back({2, 1, 1});
        QTest::newRow("9 on 2x4") << s2x4 << 9 << 1 << 1 << nine;
        // The start cell counts for the first page only: after row 4 the next label goes to column
        // 1, row 1 of page 2, not to 2,3 again.
        QTest::newRow("start 2,3 on 2x4")
            << s2x4 << 4 << 2 << 3 << Places{{1, 2, 3}, {1, 1, 4}, {1, 2, 4}, {2, 1, 1}};
        // Only the first row begins at column 3. After column 5 the run goes on at column 1 of row
        // 3.
        QTest::newRow("start 3,2 on 5x5")
            << s5x5 << 4 << 3 << 2 << Places{{1, 3, 2}, {1, 4, 2}, {1, 5, 2}, {1, 1, 3}};
        // A start outside the sheet is drawn back to its last cell, 9,9 becoming 2,4. Page 1 then
        // takes one label and the second moves to page 2.
        QTest::newRow("start beyond the sheet")
            << s2x4 << 2 << 9 << 9 << Places{{1, 2, 4}, {2, 1, 1}};
        QTest::newRow("none") << s2x4 << 0 << 1 << 1 << Places{};
    }
    void startPlaces()
    {
        QFETCH(LabelLayout, layout);
        QFETCH(int, count);
        QFETCH(int, startCol);
        QFETCH(int, startRow);
        QFETCH(Places, places);
        QVERIFY(placeLabels(layout, count, startCol, startRow) == places);
    }

    // The edge between a full page and the next: 25 labels end in the last cell of page 1, and
    // just the 26th goes to page 2.
    void fullSheets()
    {
        const LabelLayout s5x5 = layoutOf(true, 5, 15, 10, 10, 80, 50, 5, 5);
        const Places p25 = placeLabels(s5x5, 25, 1, 1);
        QCOMPARE(p25.back(), (LabelPlace{1, 5, 5}));
        const Places p26 = placeLabels(s5x5, 26, 1, 1);
        QCOMPARE(p26[24], (LabelPlace{1, 5, 5}));
        QCOMPARE(p26[25], (LabelPlace{2, 1, 1}));
    }

    void labelTexts()
    {
        LabelText t = labelText(
            QStringLiteral("123-4567 "),
            QStringLiteral("東京都千代田区１　⇔　丸の内ビル ") + QStringLiteral(" "),
            QStringLiteral("山田太郎  "), QStringLiteral("IA  "), QStringLiteral(" 07"), true);
        QCOMPARE(t.postal, QStringLiteral("〒123-4567"));
        QCOMPARE(t.address1, QStringLiteral("東京都千代田区１"));
        QCOMPARE(t.address2, QStringLiteral("丸の内ビル"));
        QCOMPARE(t.name, QStringLiteral("山田太郎　様"));
        QCOMPARE(t.classLine, QStringLiteral("IA 07"));
        // Missing parts: an empty postal code still leaves the "〒" mark, an address without the
        // separator leaves the second line empty, and false empties the class line although a
        // class and a bib are given.
        t = labelText(QString(), QStringLiteral("大阪府大阪市北区  "), QStringLiteral("佐藤"),
                      QStringLiteral("IB"), QStringLiteral("123"), false);
        QCOMPARE(t.postal, QStringLiteral("〒"));
        QCOMPARE(t.address1, QStringLiteral("大阪府大阪市北区"));
        QCOMPARE(t.address2, QString());
        QCOMPARE(t.classLine, QString());
    }

    // Stored numbers from 1000 on stand for bibs written with a leading zero, so 7 and 1007 are
    // different bibs: "  7" and " 07". Texts are padded to three places, 1010 giving "010". Zero
    // and negative numbers mean no bib and give an empty text.
    void bibTexts_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << 7 << "  7";
        QTest::newRow("12") << 12 << " 12";
        QTest::newRow("999") << 999 << "999";
        QTest::newRow("1000") << 1000 << "000";
        QTest::newRow("1007") << 1007 << " 07";
        QTest::newRow("1010") << 1010 << "010";
        QTest::newRow("1045") << 1045 << "045";
        QTest::newRow("1099") << 1099 << "099";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("negative") << -3 << "";
    }
    void bibTexts()
    {
        QFETCH(int, stored);
        QFETCH(QString, text);
        QCOMPARE(labelBibText(stored), text);
    }

    // Four riders cover the choices of the reader: two classes in the event, an entry in another
    // event first, a class that is not offered, and no entry in event 1 at all. The last one must
    // appear in no result.
    void ridersOfEventAndClass()
    {
        testsupport::TestEnv env;
        stikkafixture::writeMasters(env.home());
        testsupport::EventFileBuilder b;
        b.notSetUp().event(1);
        stikkafixture::addRider(b, QStringLiteral("二クラス  "), QStringLiteral("0001  "),
                                QStringLiteral("100-0001"), QStringLiteral("東京都"),
                                QStringLiteral("千代田区"))
            .inClass(3, 12)
            .inClass(5, 1007);
        // The entry 301 belongs to event 3 and comes first. It must be passed over, so that the
        // rider is listed under NA, his class in event 1.
        stikkafixture::addRider(b, QStringLiteral("他種目"), QStringLiteral("000002"),
                                QStringLiteral("200-0002"), QStringLiteral("神奈川県"))
            .entry(301, 4)
            .inClass(7, 30);
        stikkafixture::addRider(b, QStringLiteral("非表示クラス"), QStringLiteral("000003"),
                                QString(), QStringLiteral("埼玉県"))
            .inClass(9, 5);
        stikkafixture::addRider(b, QStringLiteral("種目3だけ"), QStringLiteral("000004"), QString(),
                                QString())
            .entry(304, 8);
        const QString path = b.write(env.file(QStringLiteral("VEKDATA/meet.vek")));
        const ClassList classes = event1Classes(env);
        // Class 9 is not offered and drops out of the list. ClassPos gives the 0-based position of
        // a class code in that list, so code 5 is at 1.
        QCOMPARE(classes.codes, (QList<int>{3, 5, 7}));
        QCOMPARE(int(classes.ClassPos[5]), 1);

        // All classes: each rider once, with his first entry in the event.
        RiderRead all = readRiders(path, filterOf(1, 0, true), classes);
        QCOMPARE(int(all.rows.size()), 3);
        // The header is record 1 and the four riders follow, which makes 5 the last record.
        QCOMPARE(all.lastRecordNo, qint64(5));
        QCOMPARE(all.rows[0].className, QStringLiteral("IA"));
        QCOMPARE(all.rows[0].bibText, QStringLiteral(" 12"));
        // The licence keeps its trailing blanks, while the name below is trimmed.
        QCOMPARE(all.rows[0].licence, QStringLiteral("0001  "));
        QCOMPARE(all.rows[0].name, QStringLiteral("二クラス"));
        QCOMPARE(all.rows[0].postal, QStringLiteral("100-0001"));
        QCOMPARE(all.rows[0].address, QStringLiteral("東京都　⇔　千代田区"));
        QCOMPARE(all.rows[1].className, QStringLiteral("NA"));
        QCOMPARE(all.rows[1].address, QStringLiteral("神奈川県"));
        // A class the combo does not list: its master name, sorted after the listed classes.
        QCOMPARE(all.rows[2].className, QStringLiteral("NB"));
        // The listed classes take the keys 0 to 2, so a larger key puts the rider after all of
        // them.
        QVERIFY(all.rows[2].classSortKey > 2);

        // One class: its own bib.
        RiderRead ib = readRiders(path, filterOf(1, 5, false), classes);
        // The rider with two classes is now found by his second entry, with the bib of that class:
        // stored 1007, shown as " 07".
        QCOMPARE(int(ib.rows.size()), 1);
        QCOMPARE(ib.rows[0].className, QStringLiteral("IB"));
        QCOMPARE(ib.rows[0].bibText, QStringLiteral(" 07"));
        QCOMPARE(ib.rows[0].storedBib, 1007);

        // No class chosen (an event without offered classes): nobody, also in all classes.
        RiderFilter none = filterOf(3, 0, true);
        // filterOf sets classChosen, so it is cleared here. The cleared flag must win over
        // allClasses.
        none.classChosen = false;
        QVERIFY(readRiders(path, none, classListOf(common::readClassMaster(env.home(), 3)))
                    .rows.empty());
        QVERIFY(classListOf(common::readClassMaster(env.home(), 3)).empty());
    }

    // Names and addresses with the extension kanji CP932 keeps at lead bytes FA-FC, put into the
    // event file as bytes (one address line in the NEC-selected ED/EE form): the rider list and
    // the label show their characters.
    void extensionKanjiOnTheLabel()
    {
        testsupport::TestEnv env;
        stikkafixture::writeMasters(env.home());
        testsupport::EventFileBuilder b;
        b.notSetUp().event(1);
        stikkafixture::addRider(b, QStringLiteral("仮"), QStringLiteral("000001"),
                                QStringLiteral("100-0001"), QStringLiteral("仮"),
                                QStringLiteral("仮"))
            .inClass(3, 12);
        const QString path = b.write(env.file(QStringLiteral("VEKDATA/meet.vek")));
        // Record 2 is the first rider, after the header. The bytes are put in after the file is
        // written, over the placeholder texts, so they reach the reader without passing through
        // the builder's text conversion.
        QVERIFY(testsupport::putRiderFieldBytes(path, 2, "RiderName",
                                                QByteArray("\xFB\xFC\x8B\xB4\x91\xBE\x98\x59")));
        QVERIFY(testsupport::putRiderFieldBytes(path, 2, "Address1",
                                                QByteArray("\x8E\x52\xFA\xB1\x92\xAC")));
        QVERIFY(
            testsupport::putRiderFieldBytes(path, 2, "Address2", QByteArray("\xED\x9E\x93\x87")));
        const RiderRead read = readRiders(path, filterOf(1, 0, true), event1Classes(env));
        QCOMPARE(int(read.rows.size()), 1);
        const auto &row = read.rows[0];
        QCOMPARE(row.name, QStringLiteral("髙橋太郎"));
        QCOMPARE(row.address, QStringLiteral("山﨑町　⇔　德島"));
        const LabelText t =
            labelText(row.postal, row.address, row.name, row.className, row.bibText, true);
        QCOMPARE(t.name, QStringLiteral("髙橋太郎　様"));
        QCOMPARE(t.address1, QStringLiteral("山﨑町"));
        QCOMPARE(t.address2, QStringLiteral("德島"));
    }

    // Checks that LastRecordNo in the header, not the file's length, bounds the reading, and what
    // is reported when the two disagree. N counts the header as record 1.
    void recordsOfTheHeader()
    {
        testsupport::TestEnv env;
        stikkafixture::writeMasters(env.home());
        const ClassList classes = event1Classes(env);
        // N = 1: no riders.
        testsupport::EventFileBuilder empty;
        empty.notSetUp().event(1);
        const QString emptyPath = empty.write(env.file(QStringLiteral("empty.vek")));
        RiderRead r = readRiders(emptyPath, filterOf(1, 0, true), classes);
        QVERIFY(r.rows.empty());
        QVERIFY(!r.shortFile);

        // Records after N are never read.
        testsupport::EventFileBuilder b;
        b.notSetUp().event(1);
        b.rider(QStringLiteral("一人目")).inClass(3, 1);
        b.rider(QStringLiteral("二人目")).inClass(3, 2);
        QByteArray bytes = b.bytes();
        common::EventHeader h = common::EventHeader::fromBytes(bytes.left(512));
        // 2 covers the header and one rider. The second rider is still in the bytes as record 3
        // but must not be read.
        h.LastRecordNo = 2;
        const common::RecordBytes head = h.toBytes();
        bytes.replace(0, 512, QByteArray(head.data(), 512));
        const QString path = env.writeFile(QStringLiteral("after.vek"), bytes);
        r = readRiders(path, filterOf(1, 0, true), classes);
        QCOMPARE(int(r.rows.size()), 1);
        QCOMPARE(r.rows[0].name, QStringLiteral("一人目"));

        // A header naming more records than the file holds: only those present, reported.
        h.LastRecordNo = 9;
        const common::RecordBytes head9 = h.toBytes();
        bytes.replace(0, 512, QByteArray(head9.data(), 512));
        const QString longer = env.writeFile(QStringLiteral("short.vek"), bytes);
        r = readRiders(longer, filterOf(1, 0, true), classes);
        QVERIFY(r.shortFile);
        QCOMPARE(r.lastRecordNo, qint64(9));
        QCOMPARE(r.recordsRead, qint64(2));
        QCOMPARE(int(r.rows.size()), 2);

        // A file that cannot be opened is reported by the error text, separately from shortFile.
        QVERIFY(!readRiders(env.file(QStringLiteral("missing.vek")), filterOf(1, 0, true), classes)
                     .error.isEmpty());
        // The name's ending decides, in either case of letters; ".vek" in the middle of a name
        // does not count.
        QVERIFY(isRiderFile(QStringLiteral("/a/Rider.VE_")));
        QVERIFY(isRiderFile(QStringLiteral("/a/b.Vek")));
        QVERIFY(!isRiderFile(QStringLiteral("/a/b.vek.txt")));
    }

    // Works on one grid throughout, so each block depends on the order and checks left by the one
    // before it.
    void gridOrdersAndChecks()
    {
        platform::Grid g;
        RiderGrid grid(g);
        grid.setUp();
        // One heading row and a hundred rows for riders, there before a rider is added.
        QCOMPARE(g.rows(), 101);
        QCOMPARE(g.textMatrix(0, RiderGrid::ColCheck), QStringLiteral("印"));
        QCOMPARE(g.colWidth(RiderGrid::ColAddress), 8520);
        QCOMPARE(g.colWidth(RiderGrid::ColReading), 0);
        // The rows are mixed in class, licence and bib, so that no expected order equals the order
        // of adding.
        const struct
        {
            int classKey;
            const char *cls;
            const char *licence;
            int bib;
        } rows[] = {{1, "IB", "000050", 1045}, {0, "IA", "000030", 7},   {1, "IB", "000010", 1007},
                    {1, "IB", "000040", 12},   {0, "IA", "000020", 999}, {1, "IB", "000060", 999}};
        for (const auto &r : rows) {
            RiderRow row;
            row.classSortKey = r.classKey;
            row.className = QString::fromUtf8(r.cls);
            row.licence = QString::fromUtf8(r.licence);
            row.storedBib = r.bib;
            row.bibText = labelBibText(r.bib);
            row.name = row.licence;
            grid.append(row);
        }
        QCOMPARE(grid.lastDataRow(), 6);
        grid.sort(RiderGrid::Order::ClassAndBib, false);
        // Within a class the stored number decides, not the text shown: 12, 999, 1007, 1045 puts "
        // 07" after "999".
        QCOMPARE(column(grid, RiderGrid::ColBib),
                 (QStringList{"  7", "999", " 12", "999", " 07", "045"}));
        QCOMPARE(column(grid, RiderGrid::ColClass),
                 (QStringList{"IA", "IA", "IB", "IB", "IB", "IB"}));
        // Descending turns both keys around, the class as well as the bib.
        grid.sort(RiderGrid::Order::ClassAndBib, true);
        QCOMPARE(column(grid, RiderGrid::ColBib),
                 (QStringList{"999", "  7", "045", " 07", "999", " 12"}));
        grid.sort(RiderGrid::Order::Licence, false);
        QCOMPARE(column(grid, RiderGrid::ColLicence),
                 (QStringList{"000010", "000020", "000030", "000040", "000050", "000060"}));
        // Licence 000030 was added second, so a 3 here shows that the row numbers are given anew
        // after sorting and do not travel with the riders.
        QCOMPARE(g.textMatrix(3, RiderGrid::ColRowNo), QStringLiteral("3"));

        // Checks: a click toggles and colours; re-sorting recolours by the checks.
        QVERIFY(grid.clickCheck(2));
        QVERIFY(grid.checked(2));
        QCOMPARE(grid.rowColour(2), RiderGrid::kGreen);
        QVERIFY(!grid.clickCheck(7)); // no data: locked
        // The range is cut at the last rider, so rows 4 to 6 are ticked. Setting checks in bulk
        // does not colour: row 5 stays white until recolourByChecks.
        grid.setChecks(4, 500, true);
        QCOMPARE(grid.rowColour(5), RiderGrid::kWhite);
        // Checks move with their riders but colours have to be brought up to date, hence the
        // recolouring after the sort. Ticked are 000020 from the click and 000040 to 000060 from
        // the range, which now stand in rows 5 and 3 to 1.
        grid.sort(RiderGrid::Order::Licence, true);
        grid.recolourByChecks();
        QStringList green;
        for (int r = 1; r <= 6; ++r)
            if (grid.rowColour(r) == RiderGrid::kGreen)
                green << g.textMatrix(r, RiderGrid::ColLicence);
        QCOMPARE(green, (QStringList{"000060", "000050", "000040", "000020"}));
        // Row 1 is 000060, already ticked, so this click clears the check and turns the row white
        // at once.
        QVERIFY(grid.clickCheck(1));
        QCOMPARE(grid.rowColour(1), RiderGrid::kWhite);
        // The search window's cyan stays on its row, ticked or not, when the others are
        // recoloured.
        grid.setRowColour(3, RiderGrid::kCyan);
        for (const bool on : {true, false}) {
            grid.setChecks(1, 6, on);
            grid.recolourByChecks();
            QCOMPARE(grid.rowColour(3), RiderGrid::kCyan);
            QCOMPARE(grid.rowColour(4), on ? RiderGrid::kGreen : RiderGrid::kWhite);
        }

        // The grid grows a row at a time beyond its first hundred.
        grid.empty();
        // Emptying removes the riders, their texts and the row colours, including the cyan set
        // above.
        QCOMPARE(grid.lastDataRow(), 0);
        QCOMPARE(grid.rowColour(1), RiderGrid::kWhite);
        QCOMPARE(g.textMatrix(1, RiderGrid::ColLicence), QString());
        for (int i = 0; i < 103; ++i)
            grid.append(RiderRow{});
        // The heading, the hundred prepared rows and three more make 104. The added rows have a
        // height of 252 and the prepared ones 255, which shows where the growth began.
        QCOMPARE(g.rows(), 104);
        QCOMPARE(g.rowHeight(103), 252);
        QCOMPARE(g.rowHeight(100), 255);
        QCOMPARE(g.textMatrix(103, RiderGrid::ColRowNo), QStringLiteral("103"));
    }

    // findNameRow looks from the given row downwards, that row included, and returns the first
    // match or -1. It does not start over at the top, and it finds the text anywhere in the name
    // without regard to upper and lower case.
    void nameSearch()
    {
        platform::Grid g;
        RiderGrid grid(g);
        grid.setUp();
        const QStringList names{"佐藤", "YAMADA Taro", "鈴木",       "高橋",
                                "田中", "伊藤",        "Yamada Jiro"};
        for (const QString &n : names) {
            RiderRow row;
            row.name = n;
            grid.append(row);
        }
        QCOMPARE(findNameRow(grid, 1, QStringLiteral("yamada")), 2);
        // Row 2 matches too but lies above the start, so the second Yamada in row 7 is found.
        QCOMPARE(findNameRow(grid, 3, QStringLiteral("yamada")), 7);
        // Row 8 is past the seven names: the result is -1, not a return to row 2.
        QCOMPARE(findNameRow(grid, 8, QStringLiteral("yamada")), -1);
        QCOMPARE(findNameRow(grid, 1, QStringLiteral("藤")), 1);
        // An empty text matches every name, so the start row itself is returned.
        QCOMPARE(findNameRow(grid, 4, QString()), 4);
        QCOMPARE(findNameRow(grid, 1, QStringLiteral("渡辺")), -1);
    }
};

// Runs the private slots as tests in the order they are declared. A slot whose name ends in _data
// supplies the rows of the test named before the ending and is not run as a test itself.
QTEST_MAIN(TestStikkaLogic)
#include "tst_stikka_logic.moc"
