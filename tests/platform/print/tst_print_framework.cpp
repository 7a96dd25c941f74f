// The print and preview framework: paper and scale tables, the preview scroll and resize rules,
// the boxes, and the print job on real PDF output (pages, paper refusal, printer failures, the
// end of every document).
#include "FailingPrinter.h"
#include "PdfProbe.h"
#include "TestSupport.h"
#include "platform/print/DrawSurface.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PreviewRules.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintTarget.h"

#include <QFile>
#include <QPdfWriter>
#include <QtTest>

using namespace platform::print;
using testsupport::MsgBoxRecorder;
using testsupport::TestEnv;

namespace {

using testsupport::FailingPrinter;
using TestTarget = FailingPrinter;

// Draws n pages the way a sheet routine does: a text, then an advance after every page.
void drawPages(DrawSurface &s, int n)
{
    // The loop also calls newPage after the last page, so a caller asking for 3 pages makes three
    // advances. pagesOnPdf relies on this to check that the closing advance adds no fourth page.
    for (int i = 1; i <= n; ++i) {
        s.setFont(QStringLiteral("ＭＳ Ｐゴシック"), 11);
        s.printText(1440, 1440, QStringLiteral("ページ%1").arg(i));
        s.newPage();
    }
}

} // namespace

// Qt Test runs the private slots as test cases and feeds a slot such as scales from the rows of
// its scales_data partner, so the two names must stay paired. The tests that need files or message
// boxes build their own TestEnv and MsgBoxRecorder, so no state passes from one test to the next
// through the class.
class TestPrintFramework : public QObject
{
    Q_OBJECT

private slots:
    void paperList()
    {
        QStringList texts;
        QList<int> codes;
        for (const PaperChoice &p : PaperList()) {
            texts << p.text;
            codes << p.code;
        }
        QCOMPARE(texts, (QStringList{"Ａ３ 297×420㎜", "Ｂ４ 257×364㎜", "Ａ４ 210×297㎜",
                                     "Ｂ５ 182×257㎜", "ﾌﾘｰｻｲｽﾞ(A3=100%)"}));
        // The codes stand in the same order as the texts above, and paperRowOfCode depends on that
        // order: 8 is row 0, 12 row 1, 9 row 2 and 13 row 3. A code outside the list gives -1.
        QCOMPARE(codes, (QList<int>{8, 12, 9, 13, 256}));
        QCOMPARE(paperRowOfCode(13), 3);
        QCOMPARE(paperRowOfCode(7), -1);
        // The B sizes must be the JIS ones. The list promises 257×364 for B4, while the ISO B4 of
        // Qt is 250×353.
        QCOMPARE(pageSizeOfCode(12).id(), QPageSize::JisB4);
        QCOMPARE(pageSizeOfCode(13).id(), QPageSize::JisB5);
        QVERIFY(!pageSizeOfCode(1).isValid());
        // The free size takes the dimensions of A3, in line with its text in the list, so code 256
        // still yields a valid page size.
        QCOMPARE(pageSizeOfCode(256).size(QPageSize::Millimeter), QSizeF(297, 420));
    }

    // The expected scales come from adding the two percentages and taking off 100, not from
    // multiplying them. For 141 and 90 that is 141 + 90 - 100 = 131, so 1.31, where a product
    // would give 1.269. For 84 and 50 it is 34, so 0.34.
    void scales_data()
    {
        QTest::addColumn<int>("paperPercent");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<float>("scale");
        QTest::newRow("A4 100") << 100 << 100 << 1.0f;
        QTest::newRow("A3 90 ranking") << 141 << 90 << 1.31f;
        QTest::newRow("B5 100 ranking") << 86 << 100 << 0.86f;
        QTest::newRow("A3 50 ranking") << 141 << 50 << 0.91f;
        QTest::newRow("B5 50 headquarters") << 84 << 50 << 0.34f;
        QTest::newRow("A4 90") << 100 << 90 << 0.9f;
    }
    void scales()
    {
        QFETCH(int, paperPercent);
        QFETCH(int, zoom);
        QFETCH(float, scale);
        QCOMPARE(sheetScale(paperPercent, zoom), scale);
    }

    void tables()
    {
        // The percentages follow the row order of the paper list: A3, B4, A4, B5, free size. The
        // free size repeats the A3 value in both tables.
        QCOMPARE(rankingPaperPercent(), (PaperPercents{141, 122, 100, 86, 141}));
        QCOMPARE(headquartersPaperPercent(), (PaperPercents{138, 120, 98, 84, 138}));
        QCOMPARE(rankingZoomSteps().size(), std::size_t(7));
        QCOMPARE(rankingZoomSteps()[0], 1.55f);
        QCOMPARE(rankingZoomSteps()[6], 0.3f);
        QCOMPARE(headquartersZoomSteps()[2], 0.6f);
        // The picture of A3 at the zoom step 0.53, and of the headquarters form on A4 at 1.34.
        const QSizeF a3 = previewPictureSize(141, double(0.53f), kRankingBasePage);
        // The preview multiplies paper percentage and zoom, unlike sheetScale, which adds them.
        // Here 1.41 × 0.53 × 11980 gives about 8953 twips. The expected value widens the same
        // float 0.53f, because its rounding error times the page size would exceed the tolerance
        // of 1e-6.
        QVERIFY(qAbs(a3.width() - 1.41 * double(0.53f) * 11980) < 1e-6);
        QVERIFY(qAbs(a3.height() - 1.41 * double(0.53f) * 17000) < 1e-6);
        const QSizeF hq = previewPictureSize(98, double(1.34f), kHeadquartersBasePage);
        QVERIFY(qAbs(hq.height() - 0.98 * double(1.34f) * 11880) < 1e-6);
    }

    void scrollSetting()
    {
        // A page exactly 450 twips narrower than the base picture is centred 150 twips left.
        PreviewScroll s{9000, 12000, 8550, 11000, 0, 0, {}, {}};
        scrollSet(s);
        QVERIFY(!s.hBar.visible);
        // The free width is 9000 - 8550 = 450 twips, half of it is 225, and the shift of 150 to
        // the left leaves 75.
        QCOMPARE(s.pageLeft, 75);
        // Without a horizontal bar the vertical one gives up 45 twips of the base height. Once the
        // horizontal bar shows, as for the third page below, it gives up 285.
        QCOMPARE(s.vBar.height, 12000 - 45);
        QVERIFY(!s.vBar.visible);
        QCOMPARE(s.pageTop, 200);
        QCOMPARE(s.vBar.max, 1); // (-1000 + 980) / 1000 + 1 = 0.98
        QCOMPARE(s.vBar.value, 0);
        // Well inside the base picture: the vertical maximum stays at 0 and the page at its top.
        s.pageHeight = 3000;
        scrollSet(s);
        // The formula gives (-9000 + 980) / 1000 + 1 = -7.02 here, so the maximum is held at 0
        // instead of going negative.
        QCOMPARE(s.vBar.max, 0);
        QCOMPARE(s.pageTop, 200);

        // A page exactly 300 twips lower does not fit: the vertical bar shows with maximum 2.
        PreviewScroll t{9000, 12000, 8000, 11700, 0, 500, {}, {}};
        scrollSet(t);
        QVERIFY(t.vBar.visible);
        // (-300 + 980) / 1000 + 1 = 1.68, which is rounded to 2, not cut to 1.
        QCOMPARE(t.vBar.max, 2);
        QCOMPARE(t.pageTop, 500); // left where it was

        // 20 twips wider: horizontal maximum 2; moving to 2 puts the page's left edge at -1900.
        PreviewScroll u{9000, 12000, 9020, 20000, 0, 0, {}, {}};
        scrollSet(u);
        QVERIFY(u.hBar.visible);
        QCOMPARE(u.hBar.max, 2);
        // With the horizontal bar shown the page is no longer centred: at bar value 0 its left
        // edge stands at 100, and a bar step moves it 1000 twips to the left.
        QCOMPARE(u.pageLeft, 100);
        QCOMPARE(u.vBar.height, 12000 - 285);
        horizontalBarChanged(u, 2);
        QCOMPARE(u.pageLeft, -1900);
        QCOMPARE(u.vBar.max, 10); // (8000 + 980) / 1000 + 1 = 9.98

        // A smaller page lowers the vertical maximum below the value: the page follows.
        verticalBarChanged(u, 9);
        QCOMPARE(u.pageTop, 200 - 9000);
        u.pageHeight = 14000;
        scrollSet(u);
        // (2000 + 980) / 1000 + 1 = 3.98 gives the maximum 4. The old value 9 is pulled down to
        // it, and the page top is worked out again from the new value as 200 - 4000 = -3800.
        QCOMPARE(u.vBar.max, 4);
        QCOMPARE(u.vBar.value, 4);
        QCOMPARE(u.pageTop, 200 - 4000);
    }

    void resize()
    {
        PreviewResize r;
        r.scroll.pageWidth = 8000;
        r.scroll.pageHeight = 11000;
        r.scroll.baseWidth = 123;
        // A window height of 1299 is refused. The odd width 123 set beforehand shows that a
        // refused resize leaves the old layout alone.
        QVERIFY(!resizePreview(r, kRankingPreviewFrame, 20000, 1299));
        QCOMPARE(r.scroll.baseWidth, 123);

        QVERIFY(resizePreview(r, kRankingPreviewFrame, 20000, 13000));
        QCOMPARE(r.scroll.baseHeight, 13000 - 1050);
        QCOMPARE(r.scroll.baseWidth, 20000 - 100 - 150);
        QCOMPARE(r.hBarPlace.left, 5);
        // The bars are placed inside the base picture, 285 twips in from its far edge, which is
        // the bar's 240 plus 45. They get their places even though this page is narrower than the
        // base and needs no horizontal bar.
        QCOMPARE(r.hBarPlace.top, 13000 - 1050 - 285);
        QCOMPARE(r.hBarPlace.width, 20000 - 250 - 285);
        QCOMPARE(r.vBarPlace.left, 20000 - 250 - 285);
        QCOMPARE(r.vBarPlace.top, 5);
        QCOMPARE(r.vBarPlace.width, 240);
        // The resize also applies the scroll rules to the new base: (19750 - 8000) / 2 - 150 =
        // 5725 centres the page again.
        QCOMPARE(r.scroll.pageLeft, (19750 - 8000) / 2 - 150);

        // 1300 is the lowest height accepted, and it leaves a base picture just 350 twips high.
        // The second frame takes other margins off: 950 in height and 400 in width.
        QVERIFY(resizePreview(r, kHeadquartersPreviewFrame, 20000, 1300));
        QCOMPARE(r.scroll.baseHeight, 1300 - 950);
        QCOMPARE(r.scroll.baseWidth, 20000 - 100 - 300);
    }

    void boxesAndMessage()
    {
        // The page index counts from 0, so index 2 is announced as page 3.
        QCOMPARE(pageMessage(2), QStringLiteral(" 3ペ－ジ "));
        // (1001 - 200) / 2 is 400.5, and the half twip is dropped.
        QCOMPARE(pageMessageLeft(1001, 200), 400);
        // Halves go to the even neighbour: 12.5 becomes 12 while 13.5 becomes 14. Leading blanks
        // and a trailing unit are ignored, text without a number counts as 0, and large values
        // stop at 32767.
        QCOMPARE(boxNumber(QStringLiteral(" 12.5mm")), 12);
        QCOMPARE(boxNumber(QStringLiteral("13.5")), 14);
        QCOMPARE(boxNumber(QStringLiteral("abc")), 0);
        QCOMPARE(boxNumber(QStringLiteral("99999")), 32767);
        // Zero or an empty zoom box becomes 50, but -5 and 9 are left as typed. The margin box
        // below differs: empty or negative text becomes 0, and a fraction such as 0.5 stays.
        QCOMPARE(zoomBoxAfterKey(QStringLiteral("0")), QStringLiteral("50"));
        QCOMPARE(zoomBoxAfterKey(QString()), QStringLiteral("50"));
        QCOMPARE(zoomBoxAfterKey(QStringLiteral("-5")), QStringLiteral("-5"));
        QCOMPARE(zoomBoxAfterKey(QStringLiteral("9")), QStringLiteral("9"));
        QCOMPARE(marginBoxAfterKey(QString()), QStringLiteral("0"));
        QCOMPARE(marginBoxAfterKey(QStringLiteral("-3")), QStringLiteral("0"));
        QCOMPARE(marginBoxAfterKey(QStringLiteral("0.5")), QStringLiteral("0.5"));
    }

    // An advance after every page, the last included, leaves no empty page; text lands where
    // its twips say.
    void pagesOnPdf()
    {
        TestEnv env;
        MsgBoxRecorder boxes;
        const QString path = env.file(QStringLiteral("out.pdf"));
        QString error;
        auto target = PdfTarget::open(path, &error);
        QVERIFY2(target, qPrintable(error));
        PrintJob job(*target);
        QVERIFY(job.applyPaper(kPaperA4, QStringLiteral("PK98")));
        // An accepted paper leaves PaperInUse at kNoPaperInUse. A refused one sets kPaperRefused,
        // as paperRefused checks.
        QCOMPARE(job.PaperInUse(), kNoPaperInUse);
        job.setOrientation(Orientation::Portrait);
        QCOMPARE(job.print(QStringLiteral("PK98"), [](DrawSurface &s) { drawPages(s, 3); }),
                 JobOutcome::Printed);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(testsupport::pdfPageCount(path), 3);
        const auto words = testsupport::pdfWords(path);
        const auto third = testsupport::pdfWordsNamed(words, QStringLiteral("ページ3"), 3);
        QCOMPARE(third.size(), 1);
        // 1440 twips are one inch, which is 72 points in the PDF. The top of the word may lie a
        // little below that height, since the glyph box need not start exactly at the text
        // position.
        QVERIFY2(qAbs(third[0].box.left() - 72.0) < 0.5,
                 qPrintable(QString::number(third[0].box.left())));
        QVERIFY(third[0].box.top() > 72.0 && third[0].box.top() < 76.0);
        QVERIFY(testsupport::pdfText(path).contains(QStringLiteral("ページ1")));
    }

    void paperRefused_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("A4") << 9
                            << "使用のプリンターは、指定の用紙サイズを\rサポートしていません。\r"
                               "用紙の設定をフリーサイズに変更して下さい。";
        // The free size needs its own message, because the advice given for the other papers is to
        // change to the free size.
        QTest::newRow("free") << 256
                              << "使用のプリンターは、フリーサイズを\rサポートしていません。\r"
                                 "用紙の設定を変更して下さい。";
    }
    void paperRefused()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        TestEnv env;
        MsgBoxRecorder boxes;
        TestTarget target(env.file(QStringLiteral("refused.pdf")), 99, true);
        {
            // The inner scope destroys the job before the target is examined, so the checks on
            // finished see the state after the whole life of the job. The target is declared
            // outside and must outlive the job.
            PrintJob job(target);
            QVERIFY(!job.applyPaper(code, QStringLiteral("PK98")));
            QCOMPARE(job.PaperInUse(), kPaperRefused);
            QCOMPARE(target.lastPaper, code);
        }
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(boxes.last().title, QStringLiteral("PK98"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
        QVERIFY(target.finished);
        // The target is finished but not marked complete: a refused paper closes it without a
        // completed document.
        QVERIFY(!target.finishedComplete);
    }

    void forcedEnd()
    {
        MsgBoxRecorder boxes;
        // openPrintTarget shows this same text when it is given a title in place of a failure
        // callback.
        showForcedEnd(QStringLiteral("PK98"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("(frmOBJPrin) にエラーが発生、強制終了します。"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::None);
        QCOMPARE(boxes.last().buttons, platform::MsgButtons::Ok);
    }

    // A printer that fails at the advance to page 2: the job ends the document with page 1
    // complete and says so.
    void printerErrorEndsTheJob()
    {
        TestEnv env;
        MsgBoxRecorder boxes;
        const QString path = env.file(QStringLiteral("failing.pdf"));
        TestTarget target(path, 2);
        PrintJob job(target);
        QVERIFY(job.applyPaper(kPaperA4, QStringLiteral("PK98")));
        int drawnPages = 0;
        const JobOutcome outcome = job.print(QStringLiteral("PK98"), [&](DrawSurface &s) {
            for (int i = 1; i <= 3; ++i) {
                s.printText(1440, 1440, QStringLiteral("P%1").arg(i));
                ++drawnPages;
                s.newPage();
            }
        });
        QCOMPARE(outcome, JobOutcome::Failed);
        // The counter rises after printText returns, so 1 proves that the failure left the drawing
        // callback before any text of page 2 was drawn. print catches the exception and turns it
        // into the outcome Failed.
        QCOMPARE(drawnPages, 1);
        QVERIFY(job.surface().ended());
        QVERIFY(job.surface().failed());
        QVERIFY(target.finished);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith(
            QStringLiteral("プリンターでエラーが発生したため、印刷を中止しました。\r")));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
        // The document was ended: the file is a complete PDF of the one page drawn.
        QCOMPARE(testsupport::pdfPageCount(path), 1);
        // Drawing on the failed surface throws again instead of starting a page.
        QVERIFY_THROWS_EXCEPTION(PrintFailure, job.surface().printText(0, 0, QStringLiteral("x")));
    }

    // A job that draws nothing, or whose drawing fails (a rider record that cannot be read),
    // writes no PDF: the file that was there stays as it was; only the failure is told.
    void oldFileStays_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::addColumn<int>("outcome");
        QTest::newRow("nothing drawn") << false << int(JobOutcome::NothingDrawn);
        QTest::newRow("drawing fails") << true << int(JobOutcome::Failed);
    }
    void oldFileStays()
    {
        QFETCH(bool, failing);
        QFETCH(int, outcome);
        TestEnv env;
        MsgBoxRecorder boxes;
        // The file gets known bytes first, so any write to it shows up in the comparison after the
        // job.
        const QString path = env.writeFile(QStringLiteral("keep.pdf"), "old pdf");
        auto target = PdfTarget::open(path, nullptr);
        QVERIFY(target);
        PrintJob job(*target);
        QCOMPARE(int(job.print(QStringLiteral("PK98"),
                               [failing](DrawSurface &s) {
                                   if (!failing) {
                                       // An advance on a page without any drawing does not count
                                       // as a page, so the outcome is NothingDrawn and no message
                                       // appears.
                                       s.newPage();
                                       return;
                                   }
                                   // A whole page is drawn before the exception, which shows that
                                   // finished pages do not reach the file while the job can still
                                   // fail.
                                   drawPages(s, 1);
                                   // This is a plain std::runtime_error, not a PrintFailure. The
                                   // job catches it too, and its text becomes the second line of a
                                   // message different from the one for printer errors.
                                   throw std::runtime_error("record 7 cannot be read");
                               })),
                 outcome);
        QCOMPARE(env.readFile(QStringLiteral("keep.pdf")), QByteArray("old pdf"));
        QVERIFY(job.surface().ended());
        QCOMPARE(boxes.count(), failing ? 1 : 0);
        if (failing)
            QCOMPARE(boxes.last().text,
                     QStringLiteral("印刷中にエラーが発生したため、印刷を中止しました。\r"
                                    "record 7 cannot be read"));
    }

    // A PDF that cannot be written (a folder stands where the file should go): the job fails
    // and says which file.
    void pdfThatCannotBeWritten()
    {
        TestEnv env;
        MsgBoxRecorder boxes;
        const QString path = env.file(QStringLiteral("taken.pdf"));
        QVERIFY(QDir().mkpath(path));
        auto target = PdfTarget::open(path);
        // Opening succeeds although a folder occupies the path. The failure appears in print, so
        // callers must check the outcome of the job and not just the opened target.
        QVERIFY(target);
        PrintJob job(*target);
        QCOMPARE(job.print(QStringLiteral("PK98"), [](DrawSurface &s) { drawPages(s, 1); }),
                 JobOutcome::Failed);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("印刷結果を書き出せませんでした。\r")));
        QVERIFY(boxes.last().text.contains(QStringLiteral("taken.pdf")));
        QVERIFY(QFileInfo(path).isDir());
    }

    void unknownPrinter()
    {
        QString error;
        QVERIFY(!PrinterTarget::open(QStringLiteral("no such printer 42"), &error));
        QVERIFY(error.contains(QStringLiteral("no such printer 42")));
    }

    void paperSupport()
    {
        const QList<QPageSize> a4only{QPageSize(QPageSize::A4)};
        QVERIFY(paperSupported(kPaperA4, a4only, false));
        QVERIFY(!paperSupported(kPaperA3, a4only, false));
        QVERIFY(!paperSupported(kPaperFree, a4only, false));
        QVERIFY(paperSupported(kPaperFree, a4only, true));
        // An empty size list does not rule a paper out: B4 passes here, whereas A3 is refused when
        // the list names A4 alone. Code 1 is refused even so, because it is not a known paper.
        QVERIFY(paperSupported(kPaperB4, {}, false));
        QVERIFY(!paperSupported(1, {}, true));
    }

    // The preview picture: 15 twips a pixel, text drawn at its twips, boxes in pixels.
    void previewPicture()
    {
        QImage picture = newPreviewPicture(3000, 1500);
        QCOMPARE(picture.size(), QSize(200, 100));
        DrawSurface s(picture);
        QVERIFY(!s.isPrinter());
        QCOMPARE(s.twipsPerPixel(), 15.0);
        // Both corners belong to the box: pixels 10 to 19 of row 10 are filled, while column 20
        // and row 11 stay white.
        s.fillBox(QPoint(10, 10), QPoint(19, 10), QColor(0, 0, 139));
        QCOMPARE(picture.pixelColor(10, 10), QColor(0, 0, 139));
        QCOMPARE(picture.pixelColor(19, 10), QColor(0, 0, 139));
        QCOMPARE(picture.pixelColor(20, 10), QColor(Qt::white));
        QCOMPARE(picture.pixelColor(10, 11), QColor(Qt::white));
        s.setFont(QStringLiteral("ＭＳ ゴシック"), 20);
        s.printText(1500, 600, QStringLiteral("順"));
        s.endDocument();
        int inked = 0;
        // The text position of 1500 by 600 twips is pixel (100, 40), where this search area
        // begins. The check asks for more than 20 inked pixels instead of an exact picture, since
        // the glyph's shape depends on the font.
        for (int y = 40; y < 100; ++y)
            for (int x = 100; x < 140; ++x)
                inked += picture.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(inked > 20);
        // Nothing may be inked above row 40, so the given height is the top of the text and not
        // its baseline. The filled box lies left of column 100 and does not disturb this check.
        for (int y = 0; y < 40; ++y)
            for (int x = 100; x < 200; ++x)
                QCOMPARE(picture.pixelColor(x, y), QColor(Qt::white));
    }
};

// The macro supplies main(). The moc file included after it is needed because a Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TestPrintFramework)
#include "tst_print_framework.moc"
