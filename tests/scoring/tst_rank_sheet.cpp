// The ranking sheet printed on real PDF output and drawn on preview pictures: pagination, the
// header, rider blocks and footer texts and where they land, the provisional mark, retired,
// disqualified and special-section riders, the printer failure in a page header, and margins
// that leave no room for a rider block.
#include "EventFileBuilder.h"
#include "FailingPrinter.h"
#include "FitCheck.h"
#include "LoadedMeeting.h"
#include "PdfProbe.h"
#include "RetirementMarks.h"
#include "TestSupport.h"
#include "platform/print/PrintJob.h"
#include "scoring/print/RankSheet.h"

#include <QtTest>

using namespace platform::print;
using loadedmeeting::Meeting;
using scoring::RankSheet;
using scoring::RankSheetOptions;
using scoring::RankSheetResult;
using testsupport::EventFileBuilder;
using testsupport::MsgBoxRecorder;
using testsupport::TestEnv;

namespace {

const std::array<QString, 6> kClassNames{"国際Ａ級", "国内Ｂ級", "", "", "", ""};
const QDateTime kPrintedAt(QDate(2008, 5, 11), QTime(14, 5));

// Rider k (1..) of the full class scores k - 1 points over three laps.
QByteArray spreadMarks(int k, int lap)
{
    const int total = k - 1;
    const int share = total / 3;
    return testsupport::marksWorth(lap < 3 ? share : total - 2 * share);
}

// 45 riders of a three-lap class of 10 sections, every lap ridden.
QString writeFullClass(TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 3, 10).slot(1, 2, 3, 10);
    for (int k = 1; k <= 45; ++k) {
        auto r = b.rider(QStringLiteral("選手%1").arg(k, 2, 10, QLatin1Char('0')));
        r.inClass(1, k)
            .club(QStringLiteral("クラブ%1").arg(k))
            .machine(QStringLiteral("ＧＡＳＧＡＳ"));
        for (int lap = 1; lap <= 3; ++lap)
            r.lap(lap, spreadMarks(k, lap));
    }
    b.rider(QStringLiteral("別クラス")).inClass(2, 1);
    return b.write(env.file(QStringLiteral("VekData/Meet2008.vek")));
}

RankSheetOptions a4Options()
{
    RankSheetOptions o;
    o.pageHeight = scoring::kPageHeightWithCaptions;
    o.printedAt = kPrintedAt;
    o.printTime = true;
    o.timeNow = true;
    o.supplier = QStringLiteral("協賛 トライアル商会");
    return o;
}

struct PdfRun
{
    JobOutcome outcome;
    RankSheetResult result;
    int flag;
};

// Prints pages p0..p1 of a slot after a lap onto a PDF file through a print job.
PdfRun printToPdf(Meeting &m, RankSheetOptions &o, PrintTarget &target, int slot, int lap, int p0,
                  int p1, int top = 350, int bottom = 500, int flag = 0)
{
    RankSheet sheet(m.state, *m.grids, kClassNames, o);
    PrintJob job(target);
    PdfRun run{JobOutcome::Failed, RankSheetResult::Drawn, flag};
    if (!job.applyPaper(kPaperA4, QStringLiteral("PK98")))
        return run;
    job.setOrientation(Orientation::Portrait);
    run.outcome = job.print(QStringLiteral("PK98"), [&](DrawSurface &s) {
        run.result = sheet.PrintStart(s, 1.0f, slot, p0, p1, 500, top, bottom, lap, run.flag);
    });
    return run;
}

// The preview picture of one page at a zoom step, as the preview window draws it.
QImage previewPage(Meeting &m, RankSheetOptions &o, int slot, int lap, int page, int *pages,
                   RankSheetResult *result = nullptr, int top = 350, int bottom = 500)
{
    const QSizeF size = previewPictureSize(100, double(o.zoomFactor), kRankingBasePage);
    QImage picture = newPreviewPicture(size.width(), size.height());
    RankSheet sheet(m.state, *m.grids, kClassNames, o);
    {
        DrawSurface s(picture);
        int flag = 0;
        const RankSheetResult r =
            sheet.PrintStart(s, 1.0f, slot, page, page, 500, top, bottom, lap, flag);
        if (result)
            *result = r;
    }
    *pages = sheet.pageCount();
    return picture;
}

// One meeting with its program folder, message boxes and print options.
struct SheetCase
{
    explicit SheetCase(const std::function<QString(TestEnv &)> &write)
        : meeting(std::make_unique<Meeting>(write(env)))
    {
    }
    Meeting &m() { return *meeting; }
    // Prints slot 0 after a lap to a PDF file of the program folder.
    PdfRun printPdf(const QString &name, int lap, int p0, int p1, int top = 350, int bottom = 500,
                    int flag = 0)
    {
        target = PdfTarget::open(env.file(name), nullptr);
        return printToPdf(*meeting, o, *target, 0, lap, p0, p1, top, bottom, flag);
    }
    QString pdf(const QString &name) const { return env.file(name); }

    TestEnv env;
    MsgBoxRecorder boxes;
    std::unique_ptr<Meeting> meeting;
    RankSheetOptions o = a4Options();
    std::unique_ptr<PdfTarget> target;
};

// A print that drew nothing: the sheet's result, no job output, the caller's flag kept, no PDF.
bool nothingPrinted(const SheetCase &t, const PdfRun &run, RankSheetResult result, int flag,
                    const QString &pdf)
{
    return run.result == result && run.outcome == JobOutcome::NothingDrawn && run.flag == flag &&
           !QFile::exists(t.pdf(pdf)) && t.boxes.count() == 0;
}

QString writeNoLaps(TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 3, 10);
    b.rider(QStringLiteral("未走")).inClass(1, 1);
    return b.write(env.file(QStringLiteral("VekData/Empty.vek")));
}

int countColour(const QImage &img, const QRect &area, const QColor &colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixelColor(x, y) == colour;
    return n;
}

// x of a text on a PDF of scale 1 with the left margin 500, in points.
double sheetX(double x)
{
    return (500 + x) / 20.0;
}

} // namespace

class TestRankSheet : public QObject
{
    Q_OBJECT

private slots:
    void pagination()
    {
        QCOMPARE(scoring::rankBlockHeight(1), 666);
        QCOMPARE(scoring::rankBlockHeight(3), 666);
        QCOMPARE(scoring::rankBlockHeight(4), 836);
        const int h3 = 666, h4 = 836;
        // A4 at 100 % with margins 350 and 500.
        QCOMPARE(scoring::rankRowsPerPage(14430, 350, 500, scoring::rankRowPitch(h3, 100, 100)),
                 20);
        QCOMPARE(scoring::rankRowsPerPage(14430, 350, 500, scoring::rankRowPitch(h4, 100, 100)),
                 16);
        QCOMPARE(scoring::rankRowsPerPage(15000, 350, 500, scoring::rankRowPitch(h3, 100, 100)),
                 21);
        QCOMPARE(scoring::rankRowsPerPage(15000, 350, 500, h4), 16);
        // Zoom 90 on A4: pitch 599, 22 blocks; zoom 75: 499.5 rounds to the even 500.
        QCOMPARE(scoring::rankRowPitch(h3, 100, 90), 599);
        QCOMPARE(scoring::rankRowsPerPage(14430, 350, 500, 599), 22);
        QCOMPARE(scoring::rankRowPitch(h3, 100, 75), 500);
        QCOMPARE(scoring::rankPageCount(27, scoring::rankRowsPerPage(14430, 350, 500, 500)), 2);
        QCOMPARE(scoring::rankPageCount(26, 26), 1);
        // A3 at 50 %: the zoom relative to the paper is 65.
        QCOMPARE(scoring::rankRowPitch(h3, 141, 50), 433);
        // A3 at 100 % fits as many as A4 at 100 %.
        QCOMPARE(scoring::rankRowPitch(h3, 141, 100), 666);
        // Four laps, 31 riders, margins 500 and 500.
        QCOMPARE(scoring::rankPageCount(31, scoring::rankRowsPerPage(15000, 500, 500, h4)), 2);
        QCOMPARE(scoring::rankPageCount(31, scoring::rankRowsPerPage(14430, 500, 500, h4)), 3);
        QCOMPARE(scoring::rankPageCount(45, 20), 3);
        QCOMPARE(scoring::rankPageCount(0, 20), 0);
        // No room, or a zoom that leaves no pitch: no block and no page, no division by zero.
        QCOMPARE(scoring::rankRowsPerPage(14430, 7000, 7000, 666), 0);
        QCOMPARE(scoring::rankRowPitch(h3, 100, 0), 0);
        QCOMPARE(scoring::rankRowsPerPage(14430, 350, 500, 0), 0);
        QCOMPARE(scoring::rankPageCount(45, 0), 0);
        // Blocks that fill the room exactly all fit; one twip less leaves the last one out (the
        // page keeps 100 twips besides the margins).
        const struct
        {
            int room, pitch, rows;
        } fits[] = {{666, 666, 1}, {665, 666, 0}, {1332, 666, 2}, {1331, 666, 1}, {1, 1, 1}};
        for (const auto &f : fits)
            QCOMPARE(scoring::rankRowsPerPage(100 + 350 + 500 + f.room, 350, 500, f.pitch), f.rows);
    }

    // 45 riders, 3 laps, A4, margins 350/500: three pages of 20, 20 and 5 blocks on PDF and on
    // the preview.
    void fullClassOnPdfAndPreview()
    {
        TestEnv env;
        MsgBoxRecorder boxes;
        Meeting m(writeFullClass(env));
        QCOMPARE(m.ranking(0, 3).rows(), 46);
        RankSheetOptions o = a4Options();
        const QString pdf = env.file(QStringLiteral("rank.pdf"));
        auto target = PdfTarget::open(pdf, nullptr);
        QVERIFY(target);
        const PdfRun run = printToPdf(m, o, *target, 0, 3, 0, 2);
        QCOMPARE(run.outcome, JobOutcome::Printed);
        QCOMPARE(run.result, RankSheetResult::Drawn);
        QCOMPARE(run.flag, 0);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(testsupport::pdfPageCount(pdf), 3);
        testsupport::keepFile(pdf, QStringLiteral("rank.pdf"));

        const QString page1 = testsupport::pdfText(pdf, 1);
        // pdftotext drops the narrow blanks inside the column titles.
        QString compact = page1;
        compact.remove(u' ');
        for (const QString &t : {QStringLiteral("順位"), QStringLiteral("ライダー"),
                                 QStringLiteral("車両"), QStringLiteral("セクション")})
            QVERIFY2(compact.contains(t), qPrintable(t));
        for (const QString &t :
             {QStringLiteral("Meet2008"), QStringLiteral("Page1"),
              QStringLiteral("リザルト／国際Ａ級"), QStringLiteral("10ｾｸｼｮﾝ3ﾗｯﾌﾟ"),
              QStringLiteral("Print 2008.05.11"), QStringLiteral("ｾﾞｯｹﾝ"),
              QStringLiteral("チーム名"), QStringLiteral("Ｌ別"), QStringLiteral("TP"),
              QStringLiteral("AP"), QStringLiteral("Ｇ計"), QStringLiteral("Ｃ計"),
              QStringLiteral("審査委員長"), QStringLiteral("競技監督"),
              QStringLiteral("掲示 14時05分"), QStringLiteral("協賛 トライアル商会"),
              QStringLiteral("GASGAS")})
            QVERIFY2(page1.contains(t), qPrintable(t));
        QVERIFY(!page1.contains(QStringLiteral("暫定")));
        QVERIFY(!page1.contains(QStringLiteral("計時長")));
        QVERIFY(testsupport::pdfText(pdf, 3).contains(QStringLiteral("Page3")));

        // Riders in ranking order, 20, 20 and 5 to a page.
        const QStringList names = loadedmeeting::rowsOf(m.ranking(0, 3), {scoring::ridercol::Name});
        QCOMPARE(names.size(), 45);
        const QList<testsupport::PdfWord> words = testsupport::pdfWords(pdf);
        for (int i = 0; i < 45; ++i) {
            const auto found = testsupport::pdfWordsNamed(words, names[i]);
            QCOMPARE(found.size(), 1);
            QCOMPARE(found[0].page, i / 20 + 1);
        }
        // The rank column of page 3 reads 41 to 45, right-aligned in four characters from x = 100.
        QMap<double, QString> rankByY;
        for (const auto &w : words)
            if (w.page == 3 && w.box.left() > sheetX(100) && w.box.right() < sheetX(607) &&
                w.box.top() > (350 + 1316) / 20.0)
                rankByY.insert(w.box.top(), w.text);
        QCOMPARE(rankByY.values(), (QStringList{"41", "42", "43", "44", "45"}));
        // Each block 666 twips below the one before.
        const auto first = testsupport::pdfWordsNamed(words, names[0]);
        const auto second = testsupport::pdfWordsNamed(words, names[1]);
        QVERIFY(qAbs((second[0].box.top() - first[0].box.top()) - 666 / 20.0) < 0.2);
        QVERIFY(qAbs(first[0].box.left() - sheetX(1200)) < 0.6);
        // The date ends at x = 10650; the section numbers 11 to 20 of a 10-section class read "--".
        const auto date = testsupport::pdfWordsNamed(words, QStringLiteral("2008.05.11"), 1);
        QCOMPARE(date.size(), 1);
        QVERIFY(qAbs(date[0].box.right() - sheetX(10650)) < 0.6);
        for (int col = 10; col <= 20; ++col) {
            bool found = false;
            for (const auto &w : testsupport::pdfWordsNamed(
                     words, col == 10 ? QStringLiteral("10") : QStringLiteral("--"), 1))
                found = found || qAbs(w.box.left() - sheetX(4300 + 210 * (col - 1))) < 0.6;
            QVERIFY2(found, qPrintable(QString::number(col)));
        }
        // "Page3" ends at x = 10650.
        const auto page3 = testsupport::pdfWordsNamed(words, QStringLiteral("Page3"), 3);
        QCOMPARE(page3.size(), 1);
        QVERIFY2(qAbs(page3[0].box.right() - sheetX(10650)) < 0.6,
                 qPrintable(QString::number(page3[0].box.right())));

        // The same routine on the preview picture counts the same pages.
        for (int page = 0; page < 3; ++page) {
            int pages = 0;
            const QImage picture = previewPage(m, o, 0, 3, page, &pages);
            QCOMPARE(pages, 3);
            if (page == 2) {
                // The first footer rule of the third page lies 50 twips below the fifth block.
                const int bottom = 350 + 1316 + 5 * 666;
                const int ruleY = int(std::nearbyint((bottom + 50) / 15.0));
                QVERIFY(countColour(picture, QRect(50, ruleY, 500, 1), RankSheet::CL_COLOR_LINE) >
                        400);
                QCOMPARE(
                    countColour(picture, QRect(50, ruleY + 3, 500, 1), RankSheet::CL_COLOR_LINE),
                    0);
            }
            if (page == 0)
                QVERIFY(picture.save(env.file(QStringLiteral("preview.png"))));
        }
        if (!qEnvironmentVariableIsEmpty("TRIAL_GRAB_DIR")) {
            int pages = 0;
            testsupport::savePicture(previewPage(m, o, 0, 3, 0, &pages),
                                     QStringLiteral("rank_preview"));
            o.zoomFactor = 1.55f;
            testsupport::savePicture(previewPage(m, o, 0, 3, 2, &pages),
                                     QStringLiteral("rank_preview_zoom"));
        }
    }

    // Riders who retired, were disqualified, missed a special section, scored an X, have a lap
    // cut short by a NUL, or a time penalty, after lap 3 of 3 and after lap 2. The retirement is
    // stored as "-", or as "/" (older files), which is read as a "-" and printed as stored.
    void riderBlocks_data() { retirementmarks::rows(); }
    void riderBlocks()
    {
        QFETCH(char, mark);
        const QByteArray outMarks(10, mark);
        TestEnv env;
        MsgBoxRecorder boxes;
        EventFileBuilder b;
        b.event(3).slot(0, 1, 3, 10);
        b.rider(QStringLiteral("通常太郎"))
            .inClass(1, 1)
            .lap(1, "0010000000")
            .lapPenalties(1, 12, 0)
            .lap(2, "0000000000")
            .lap(3, "0000000000")
            .licence(QStringLiteral("123456"));
        b.rider(QStringLiteral("棄権次郎"))
            .inClass(1, 2)
            .lap(1, "0000000000")
            .lap(2, "00" + outMarks)
            .lap(3, outMarks);
        b.rider(QStringLiteral("失格三郎"))
            .inClass(1, 3)
            .lap(1, "1000000000")
            .lap(2, "0000000000")
            .lap(3, "0000000000")
            .disqualified();
        b.rider(QStringLiteral("特区四郎"))
            .inClass(1, 4)
            .lap(1, "0000000000")
            .lap(2, "0000000000")
            .lap(3, "00*0000000");
        b.rider(QStringLiteral("十点五郎"))
            .inClass(1, 5)
            .lap(1, "X000000000")
            .lap(2, "0000000000")
            .lap(3, "0000000000");
        auto cut = b.rider(QStringLiteral("途中六郎"));
        cut.inClass(1, 6).lap(1, "2000000000").lap(2, "0000000000").lap(3, "0000000000");
        cut.record().LapMarks[1] = QByteArray("333", 3) + QByteArray(17, '\0');
        const QString path = b.write(env.file(QStringLiteral("VekData/Blocks.vek")));
        Meeting m(path);
        RankSheetOptions o = a4Options();
        o.licence = true;
        const QString pdf = env.file(QStringLiteral("blocks.pdf"));
        auto target = PdfTarget::open(pdf, nullptr);
        const PdfRun run = printToPdf(m, o, *target, 0, 3, 0, 0);
        QCOMPARE(run.outcome, JobOutcome::Printed);
        QCOMPARE(testsupport::pdfPageCount(pdf), 1);
        const QList<testsupport::PdfWord> words = testsupport::pdfWords(pdf);
        // The top T (points) of a rider's block: his name lies on the line of lap 1, 94 twips down.
        const auto blockTop = [&](const QString &name) {
            const auto w = testsupport::pdfWordsNamed(words, name);
            return w.size() == 1 ? w[0].box.top() - 94 / 20.0 : -1000.0;
        };
        // Words of a block whose text cell starts `line` twips below its top (any line when
        // line < 0), between two sheet x values.
        const auto at = [&](double top, double line, double left, double right) {
            QStringList out;
            for (const auto &w : words) {
                const double y = w.box.top() - top;
                const bool onLine =
                    line < 0 ? (y > -1 && y < 666 / 20.0) : qAbs(y - line / 20.0) < 2.0;
                if (onLine && w.box.left() >= sheetX(left) - 0.6 && w.box.left() < sheetX(right))
                    out << w.text;
            }
            return out;
        };
        const double lap1 = 94, lap2 = 94 + 169.92, lap3 = 94 + 2 * 169.92;
        const double middle = 222;

        // The retired rider: "ﾘﾀｲｱ" without leading blanks at x = 100, lap rank and points only
        // in lap 1, the marks of laps 2 and 3, no totals.
        const double retired = blockTop(QStringLiteral("棄権次郎"));
        QCOMPARE(at(retired, middle, 100, 120), QStringList{QStringLiteral("ﾘﾀｲｱ")});
        QCOMPARE(at(retired, -1, 3850, 4300), QStringList{QStringLiteral("1")});
        QCOMPARE(at(retired, -1, 9200, 9600), QStringList{QStringLiteral("0")});
        QVERIFY(at(retired, -1, 9600, 10700).isEmpty());
        QCOMPARE(at(retired, lap2, 4300, 8500).join(QString()), "00" + QString(outMarks.left(8)));
        QCOMPARE(at(retired, lap3, 4300, 8500).join(QString()), QString(outMarks));

        // The disqualified rider: "失格", no lap ranks; lap points and totals printed.
        const double dq = blockTop(QStringLiteral("失格三郎"));
        QCOMPARE(at(dq, middle, 100, 120), QStringList{QStringLiteral("失格")});
        QVERIFY(at(dq, -1, 3850, 4300).isEmpty());
        QCOMPARE(at(dq, -1, 9200, 9600), (QStringList{"1", "0", "0"}));
        QCOMPARE(at(dq, -1, 9600, 10130), QStringList{"1"});
        QCOMPARE(at(dq, -1, 10130, 10650), QStringList{"29"});

        // The special section: "ＳＳ不出場" in lap 3 at x = 4405, no lap rank or points there.
        const double sp = blockTop(QStringLiteral("特区四郎"));
        QCOMPARE(at(sp, lap3, 4300, 8500), QStringList{QStringLiteral("ＳＳ不出場")});
        QCOMPARE(at(sp, lap3, 4405, 4500), QStringList{QStringLiteral("ＳＳ不出場")});
        QCOMPARE(at(sp, -1, 9200, 9600).size(), 2);
        QCOMPARE(at(sp, -1, 3850, 4300).size(), 2);
        QCOMPARE(at(sp, -1, 9600, 10130), QStringList{"0"});

        // "X" prints as "10", 52 twips into its section column, and counts 10.
        const double ten = blockTop(QStringLiteral("十点五郎"));
        QCOMPARE(at(ten, lap1, 4352, 4400), QStringList{"10"});
        QCOMPARE(at(ten, lap1, 4615, 4700), QStringList{"0"}); // other marks 105 twips in
        QCOMPARE(at(ten, lap1, 9200, 9600), QStringList{"10"});

        // A lap cut short by a NUL: three sections print, the rest is blank and adds nothing.
        const double cutTop = blockTop(QStringLiteral("途中六郎"));
        QCOMPARE(at(cutTop, lap2, 4300, 8500).join(QString()), QStringLiteral("333"));
        QCOMPARE(at(cutTop, lap2, 9200, 9600), QStringList{"9"});

        // A time penalty of 12 from x = 8530 (a blank, then 12); lap 1 counts 13.
        const double normal = blockTop(QStringLiteral("通常太郎"));
        QCOMPARE(at(normal, lap1, 8530, 8850), QStringList{"12"});
        QVERIFY(at(normal, lap1, 8530, 8600).isEmpty()); // the leading blank
        QCOMPARE(at(normal, lap1, 9200, 9600), QStringList{"13"});
        QCOMPARE(at(normal, -1, 3420, 3500), QStringList{"123456"});
    }

    void provisionalMark()
    {
        TestEnv env;
        MsgBoxRecorder boxes;
        EventFileBuilder b;
        b.event(3).slot(0, 1, 3, 10);
        b.rider(QStringLiteral("走者一"))
            .inClass(1, 1)
            .lap(1, "0000000000")
            .lap(2, "0000000000")
            .lap(3, "0000000000");
        b.rider(QStringLiteral("走者二")).inClass(1, 2).lap(1, "1000000000").lap(2, "0000000000");
        Meeting m(b.write(env.file(QStringLiteral("VekData/Prov.vek"))));
        RankSheetOptions o = a4Options();
        o.printTime = true;
        o.timeNow = false;
        o.supplier.clear();

        // Lap 2 of 3: provisional, only "計時長"; the handwriting time.
        auto t1 = PdfTarget::open(env.file(QStringLiteral("lap2.pdf")), nullptr);
        printToPdf(m, o, *t1, 0, 2, 0, 0);
        const QString lap2 = testsupport::pdfText(env.file(QStringLiteral("lap2.pdf")));
        QVERIFY(lap2.contains(QStringLiteral("リザルト（暫定）／国際Ａ級")));
        QVERIFY(lap2.contains(QStringLiteral("計時長")));
        QVERIFY(!lap2.contains(QStringLiteral("審査委員長")));
        QVERIFY(lap2.contains(QStringLiteral("掲示")));
        QVERIFY(lap2.contains(QStringLiteral("時")));
        QVERIFY(lap2.contains(QStringLiteral("分")));
        QVERIFY(!lap2.contains(QStringLiteral("協賛")));

        // Lap 3 while one rider is still on course: provisional too.
        auto t2 = PdfTarget::open(env.file(QStringLiteral("lap3.pdf")), nullptr);
        printToPdf(m, o, *t2, 0, 3, 0, 0);
        QVERIFY(testsupport::pdfText(env.file(QStringLiteral("lap3.pdf")))
                    .contains(QStringLiteral("リザルト（暫定）")));

        // Everyone finished (the second rider's counter moved to the finish): final.
        m.state.LapProgress[0] = {0, 0, 0, 2, 0};
        o.printTime = false;
        auto t3 = PdfTarget::open(env.file(QStringLiteral("final.pdf")), nullptr);
        printToPdf(m, o, *t3, 0, 3, 0, 0);
        const QString fin = testsupport::pdfText(env.file(QStringLiteral("final.pdf")));
        QVERIFY(fin.contains(QStringLiteral("リザルト／国際Ａ級")));
        QVERIFY(fin.contains(QStringLiteral("審査委員長")));
        QVERIFY(fin.contains(QStringLiteral("競技監督")));
        QVERIFY(!fin.contains(QStringLiteral("掲示")));
    }

    // No riders after the lap: the printer gets nothing; the preview shows the header and the
    // red message.
    void noRiders()
    {
        SheetCase t(writeNoLaps);
        const PdfRun run = t.printPdf(QStringLiteral("empty.pdf"), 1, 0, 0, 350, 500, 7);
        QVERIFY(
            nothingPrinted(t, run, RankSheetResult::NothingDrawn, 7, QStringLiteral("empty.pdf")));

        int pages = -1;
        RankSheetResult result;
        const QImage picture = previewPage(t.m(), t.o, 0, 1, 0, &pages, &result);
        QCOMPARE(result, RankSheetResult::Drawn);
        QCOMPARE(pages, 0);
        // The red message at (3000, 350 + 3100), 100 twips further right on the picture.
        const QRect message(int((600 + 3000) / 15.0), int(3450 / 15.0), 150, 20);
        int red = 0;
        for (int y = message.top(); y <= message.bottom(); ++y)
            for (int x = message.left(); x <= message.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 120 && c.blue() < 120;
            }
        QVERIFY(red > 30);
        // Header rules drawn, no footer: nothing in the line colour below the header.
        QVERIFY(countColour(picture, QRect(40, int((350 + 766) / 15.0), 600, 1),
                            RankSheet::CL_COLOR_LINE) > 500);
        QCOMPARE(countColour(picture,
                             QRect(0, int((350 + 1400) / 15.0), picture.width(),
                                   picture.height() - int((350 + 1400) / 15.0)),
                             RankSheet::CL_COLOR_LINE),
                 0);
    }

    // A printer failure in the header of page 2 of 3: page 1 is complete, nothing more is
    // drawn, Flag is True, the job is ended and the operator told.
    void printerFailureInHeader()
    {
        SheetCase t(writeFullClass);
        t.o.zoomFactor = 0.53f;
        const QString pdf = t.pdf(QStringLiteral("fail.pdf"));
        testsupport::FailingPrinter printer(pdf, 2);
        const PdfRun run = printToPdf(t.m(), t.o, printer, 0, 3, 0, 2);
        QCOMPARE(run.result, RankSheetResult::PrinterError);
        QCOMPARE(run.flag, -1);
        QCOMPARE(run.outcome, JobOutcome::Failed);
        QCOMPARE(t.o.zoomFactor, 0.53f);
        QVERIFY(printer.finished);
        QCOMPARE(t.boxes.count(), 1);
        QVERIFY(t.boxes.last().text.startsWith(QStringLiteral("プリンターでエラーが発生したため")));
        QCOMPARE(testsupport::pdfPageCount(pdf), 1);
        const QString text = testsupport::pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Page1")));
        QVERIFY(text.contains(QStringLiteral("審査委員長")));
        QVERIFY(!text.contains(QStringLiteral("Page2")));
    }

    // Margins that leave no room for a rider block, or a zoom that leaves no block height: no
    // page anywhere, and the caller is told.
    void noRoomForABlock()
    {
        SheetCase t(writeFullClass);
        const PdfRun run = t.printPdf(QStringLiteral("noroom.pdf"), 3, 0, 0, 7000, 7000, 5);
        QVERIFY(nothingPrinted(t, run, RankSheetResult::NoRoom, 5, QStringLiteral("noroom.pdf")));

        t.o.zoomText = QStringLiteral("0");
        int pages = -1;
        RankSheetResult result;
        const QImage picture = previewPage(t.m(), t.o, 0, 3, 0, &pages, &result);
        QCOMPARE(result, RankSheetResult::NoRoom);
        QCOMPARE(pages, 0);
        QCOMPARE(countColour(picture, picture.rect(), QColor(Qt::white)),
                 picture.width() * picture.height());
        QVERIFY(scoring::rankSheetNoRoomText().contains(QStringLiteral("余白")));
    }

    // A rider record that cannot be read ends the job; the old PDF stays.
    void unreadableRecordEndsTheJob()
    {
        SheetCase t(writeFullClass);
        t.m().state.CurrentEventPath = t.pdf(QStringLiteral("gone.vek")).toStdString();
        t.env.writeFile(QStringLiteral("keep.pdf"), "old");
        const PdfRun run = t.printPdf(QStringLiteral("keep.pdf"), 3, 0, 2);
        QCOMPARE(run.outcome, JobOutcome::Failed);
        QCOMPARE(t.boxes.count(), 1);
        QVERIFY(t.boxes.last().text.contains(QStringLiteral("gone.vek")));
        QCOMPARE(t.env.readFile(QStringLiteral("keep.pdf")), QByteArray("old"));
    }

    void machineAndNarrowForm()
    {
        QCOMPARE(scoring::rankSheetMachine(QStringLiteral("ＧＡＳＧＡＳ")),
                 QStringLiteral("GASGAS      "));
        QCOMPARE(scoring::rankSheetMachine(QStringLiteral("ホンダ")),
                 QStringLiteral("ﾎﾝﾀﾞ        "));
        QCOMPARE(scoring::rankSheetMachine(QStringLiteral("モンテッサ　コタ４")),
                 QStringLiteral("ﾓﾝﾃｯｻ ｺﾀ4   "));
        QCOMPARE(scoring::rankSheetMachine(QStringLiteral("山田製作所ＸＹＺ")),
                 QStringLiteral("山田製作所XY"));
        QCOMPARE(scoring::rankSheetMachine(QStringLiteral("ベータ")),
                 QStringLiteral("ﾍﾞｰﾀ        "));
        QCOMPARE(scoring::rankSheetMachine(QStringLiteral("パ")), QStringLiteral("ﾊﾟ          "));
        QCOMPARE(scoring::rightInWidth(QStringLiteral("12"), 3), QStringLiteral(" 12"));
        QCOMPARE(scoring::rightInWidth(QStringLiteral("12345"), 4), QStringLiteral("2345"));
    }
};

QTEST_MAIN(TestRankSheet)
#include "tst_rank_sheet.moc"
