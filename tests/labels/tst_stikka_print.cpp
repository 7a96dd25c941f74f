// Label printing read back from PDF files: the pages a run needs, where each label and line sits
// (millimetres from the page's corner, as pdftotext -bbox gives them in points), the start cell,
// the class line, the refusals of sheets that cannot be printed, and nothing printed of a listed
// file that is refused when read again. Runs go through the main
// window: toolbar button 3, the print dialog, and the PDF file dialog (no printer is installed).
#include "FileDialogDriver.h"
#include "FitCheck.h"
#include "LongJobWatch.h"
#include "PdfProbe.h"
#include "StikkaFixture.h"
#include "common/EventFile.h"
#include "labels/LabelDiagram.h"
#include "labels/LabelPrint.h"
#include "labels/LabelSheet.h"
#include "labels/frmStikka03.h"
#include "platform/print/PrintTarget.h"

#include "platform/FileDialog.h"
#include "platform/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

using namespace labels;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

double mm(double points)
{
    return points / kPointsPerMm;
}

// The single-sheet 2 x 4 layout: T 15, L 15, GH 10, GV 10, W 80, H 50.
QByteArray singleSheet2x4()
{
    return "\"\"\r\n2\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n"
           "15\r\n15\r\n10\r\n10\r\n80\r\n50\r\n2\r\n4\r\n";
}

// A meeting of n riders in class IA of event 1 (bibs 1..n, postal codes 100-00nn), listed from
// the working copy.
void writeMeeting(const testsupport::TestEnv &env, int n)
{
    stikkafixture::writeMasters(env.home());
    testsupport::EventFileBuilder b;
    b.notSetUp().event(1);
    for (int i = 1; i <= n; ++i)
        stikkafixture::addRider(b, QStringLiteral("選手%1").arg(i, 2, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                QStringLiteral("100-%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("東京都港区%1").arg(i),
                                i % 2 ? QStringLiteral("芝公園ビル%1").arg(i) : QString())
            .inClass(3, i == 1 ? 1007 : i);
    b.write(env.file(QStringLiteral("Base/VekBase/Rider.ve_")));
}

struct Run
{
    int startCol = 1;
    int startRow = 1;
    bool withClass = true;
};

// Prints the ticked rows through the print dialog into pdf; answer, when given, answers the
// PDF file dialog instead. The file dialog is answered only while the print runs, so that a run
// that asks for no file leaves no answer behind for a later dialog. True when a file was asked
// for.
bool printThroughDialog(frmStikka01 &w, const QString &pdf, const Run &run,
                        const std::function<void(QFileDialog *)> &answer = {})
{
    stikkafixture::whenModal<frmStikka03>([run](frmStikka03 *d) {
        const int n = (run.startRow - 1) * d->diagram->across() + run.startCol;
        QTest::mouseClick(d->diagram, Qt::LeftButton, {}, d->diagram->cellRect(n).center());
        if (!run.withClass)
            d->Check1->setChecked(false);
        QTest::mouseClick(d->cmdItem[2], Qt::LeftButton);
    });
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg || asked)
            return;
        asked = true;
        poll.stop();
        if (answer) {
            answer(dlg);
            return;
        }
        dlg->selectFile(pdf);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    });
    poll.start(10);
    w.Toolbar1_ButtonClick(3);
    return asked;
}

QList<testsupport::PdfWord> postalMarks(const QList<testsupport::PdfWord> &words, int page)
{
    QList<testsupport::PdfWord> out;
    for (const auto &w : words)
        if (w.page == page && w.text.startsWith(QStringLiteral("〒")))
            out << w;
    return out;
}

bool near(double a, double b)
{
    return qAbs(a - b) < 0.5; // mm
}

} // namespace

class TestStikkaPrint : public QObject
{
    Q_OBJECT

private slots:
    // A long print: the bar is drawn row by row, partly filled, beside the busy pointer, while
    // the labels are drawn; the print button pressed again and the window closed meanwhile are
    // not taken; the PDF holds every label.
    void longPrintShowsItsProgress()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        constexpr int kRiders = 900;
        writeMeeting(env, kRiders);
        auto w = stikkafixture::start(env);
        QTest::mouseClick(w->cmdItem[1], Qt::LeftButton); // 全て選択
        QList<int> painted;
        testsupport::LongJobWatch watch(
            w->progressBar, [&] { return w->progressBar->isVisible(); },
            [&] { painted << w->progressBar->value(); });
        watch.tryAgainAndClose(w->Toolbar1->widgetForAction(w->toolbarButtons[2]), w.window.get());
        const QString pdf = env.file(QStringLiteral("long.pdf"));
        QVERIFY(printThroughDialog(*w, pdf, Run{}));
        QVERIFY(!w->progressBar->isVisible());
        const auto between =
            std::count_if(painted.begin(), painted.end(), [](int v) { return v > 0 && v < 100; });
        QStringList values;
        for (int v : painted)
            values << QString::number(v);
        QVERIFY2(between >= 2, qPrintable(QStringLiteral("painted at ") + values.join(u',')));
        QVERIFY(std::is_sorted(painted.begin(), painted.end()));
        QVERIFY(watch.waitPointer);
        QVERIFY(watch.tried);
        QVERIFY(!watch.closedUnderTheJob);
        QCOMPARE(watch.extraDialogs, 0);
        QVERIFY(w->isVisible());
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!QApplication::overrideCursor());
        // 25 labels a page of the default sheet.
        QCOMPARE(testsupport::pdfPageCount(pdf), kRiders / 25);
        const QString last = testsupport::pdfText(pdf, kRiders / 25);
        QVERIFY2(last.contains(QStringLiteral("選手%1").arg(kRiders)), qPrintable(last));
    }

    void singleSheetTwoPages()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, 9);
        env.writeFile(QStringLiteral("Label01.txt"), singleSheet2x4());
        auto w = stikkafixture::start(env);
        QCOMPARE(w->DataSelectCnt, 9);
        QTest::mouseClick(w->cmdItem[1], Qt::LeftButton); // 全て選択
        const QString pdf = env.file(QStringLiteral("labels.pdf"));
        // The suite's save dialog: a name in a missing folder is refused and the dialog stays; a
        // name without ".pdf" gets it.
        const QString missing = env.file(QStringLiteral("missing"));
        bool suiteDialog = false, stayed = false;
        QString title;
        const bool asked = printThroughDialog(*w, pdf, Run{}, [&](QFileDialog *dlg) {
            suiteDialog = qobject_cast<platform::FileDialog *>(dlg) != nullptr;
            title = dlg->windowTitle();
            stayed = testsupport::typeIntoFileDialog(dlg, missing + QStringLiteral("/x.pdf"));
            testsupport::typeIntoFileDialog(dlg, env.file(QStringLiteral("labels")));
        });
        QVERIFY(asked);
        QVERIFY(suiteDialog);
        QCOMPARE(title, QStringLiteral("ラベルをPDFファイルに保存"));
        QVERIFY(stayed);
        QCOMPARE(boxes.count(), 1); // the missing folder only
        QVERIFY(boxes.last().text.startsWith(missing + QStringLiteral("\r")));
        QVERIFY(!QFileInfo::exists(missing));
        stikkafixture::keep(pdf, QStringLiteral("labels_2x4.pdf"));
        QCOMPARE(testsupport::pdfPageCount(pdf), 2);
        const auto words = testsupport::pdfWords(pdf);
        const auto page1 = postalMarks(words, 1);
        QCOMPARE(page1.size(), 8);
        // Cells (1, 1) and (2, 1): the postal line 5 mm in and 0.05 H down.
        QVERIFY2(
            near(mm(page1[0].box.left()), 20) && near(mm(page1[0].box.top()), 17.5),
            qPrintable(
                QStringLiteral("%1 %2").arg(mm(page1[0].box.left())).arg(mm(page1[0].box.top()))));
        QVERIFY(near(mm(page1[1].box.left()), 110) && near(mm(page1[1].box.top()), 17.5));
        // Grid order: class and bib, so rider 1 (bib "07", stored 1007) comes last.
        QCOMPARE(page1[0].text, QStringLiteral("〒100-0002"));
        QCOMPARE(page1[1].text, QStringLiteral("〒100-0003"));
        // Row 4 at 15 + 3 x 60 mm.
        QVERIFY(near(mm(page1[7].box.top()), 15 + 180 + 2.5));
        const auto page2 = postalMarks(words, 2);
        QCOMPARE(page2.size(), 1);
        QCOMPARE(page2[0].text, QStringLiteral("〒100-0001"));
        QVERIFY(near(mm(page2[0].box.left()), 20) && near(mm(page2[0].box.top()), 17.5));

        // The other lines of label (2, 1): address 1 and 2, the name, class and bib.
        auto at = [&](const QString &text, int page) {
            const auto found = testsupport::pdfWordsNamed(words, text, page);
            return found.isEmpty() ? QPointF(-1, -1)
                                   : QPointF(mm(found[0].box.left()), mm(found[0].box.top()));
        };
        const QPointF lines[] = {at(QStringLiteral("東京都港区3"), 1),
                                 at(QStringLiteral("芝公園ビル3"), 1),
                                 at(QStringLiteral("選手03"), 1)};
        const QPointF expected[] = {{110, 25}, {110, 30}, {110, 36.5}};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(lines[i].x(), expected[i].x()) && near(lines[i].y(), expected[i].y()),
                     qPrintable(QStringLiteral("line %1 at %2, %3")
                                    .arg(i)
                                    .arg(lines[i].x())
                                    .arg(lines[i].y())));
        // An address without a second line leaves it empty; the class line of rider 1.
        QVERIFY(!testsupport::pdfText(pdf, 1).contains(QStringLiteral("芝公園ビル2")));
        QVERIFY(near(at(QStringLiteral("IA"), 2).x(), 50));
        QVERIFY(near(at(QStringLiteral("IA"), 2).y(), 15 + 32.5));
        QVERIFY(testsupport::pdfText(pdf, 2).contains(QStringLiteral("IA 07")));
    }

    void continuousDefaultAndStartCell()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, 3);
        auto w = stikkafixture::start(env);
        QTest::mouseClick(w->cmdItem[1], Qt::LeftButton);
        // Default sheet (created by the dialog): continuous paper, 5 x 5, T = GV / 2.
        const QString pdf = env.file(QStringLiteral("continuous.pdf"));
        // The print runs to its end before the command returns: the file is there, whole.
        QVERIFY(printThroughDialog(*w, pdf, Run{1, 1, false}));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(QFileInfo(pdf).isFile());
        QVERIFY(QFile::exists(env.file(QStringLiteral("Label01.txt"))));
        const auto words = testsupport::pdfWords(pdf);
        const auto marks = postalMarks(words, 1);
        QCOMPARE(marks.size(), 3);
        QVERIFY(near(mm(marks[0].box.left()), 20) && near(mm(marks[0].box.top()), 7.5));
        QVERIFY(near(mm(marks[1].box.left()), 110) && near(mm(marks[2].box.left()), 200));
        // Without the class line there is no class name on the labels.
        QVERIFY(!testsupport::pdfText(pdf).contains(QStringLiteral("IA")));

        // 2 x 4 from (2, 3): (2, 3), (1, 4), (2, 4), then page 2 from (1, 1).
        writeMeeting(env, 4);
        env.writeFile(QStringLiteral("Label01.txt"), singleSheet2x4());
        auto w2 = stikkafixture::start(env);
        QTest::mouseClick(w2->cmdItem[1], Qt::LeftButton);
        const QString pdf2 = env.file(QStringLiteral("start.pdf"));
        boxes.clear();
        QVERIFY(printThroughDialog(*w2, pdf2, Run{2, 3}));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(QFileInfo(pdf2).isFile());
        QString why;
        const int pages = testsupport::pdfPageCount(pdf2, &why);
        QVERIFY2(pages >= 0, qPrintable(why));
        QCOMPARE(pages, 2);
        const auto words2 = testsupport::pdfWords(pdf2);
        const auto first = postalMarks(words2, 1);
        QCOMPARE(first.size(), 3);
        const QPointF cells[3] = {
            {110, 15 + 120 + 2.5}, {20, 15 + 180 + 2.5}, {110, 15 + 180 + 2.5}};
        for (int i = 0; i < 3; ++i)
            QVERIFY(near(mm(first[i].box.left()), cells[i].x()) &&
                    near(mm(first[i].box.top()), cells[i].y()));
        const auto second = postalMarks(words2, 2);
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0].text, QStringLiteral("〒100-0001"));
        QVERIFY(near(mm(second[0].box.left()), 20) && near(mm(second[0].box.top()), 17.5));
    }

    void nothingTickedOrRefused()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        writeMeeting(env, 2);
        auto w = stikkafixture::start(env);
        // Nothing ticked: no page, no file, no question.
        const QString pdf = env.file(QStringLiteral("none.pdf"));
        printThroughDialog(*w, pdf, Run{});
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(boxes.count(), 0);

        // A sheet with no labels down: the dialog says so and does not print.
        env.writeFile(QStringLiteral("Label01.txt"),
                      "\"\"\r\n1\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n0\r\n"
                      "15\r\n15\r\n10\r\n10\r\n80\r\n50\r\n5\r\n5\r\n");
        QTest::mouseClick(w->cmdItem[1], Qt::LeftButton);
        bool printEnabled = true;
        stikkafixture::whenModal<frmStikka03>([&printEnabled](frmStikka03 *d) {
            printEnabled = d->cmdItem[2]->isEnabled();
            d->reject();
        });
        w->Toolbar1_ButtonClick(3);
        QVERIFY(!printEnabled);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("シールの列数と行数は 1 から 255 までで指定して下さい。\r"
                                "「印刷設定」でシールを設定し直して下さい。"));
        QVERIFY(!QFile::exists(pdf));

        // A sheet file that is a folder: the box names the file and the reason in words.
        const QString sheetPath = env.file(QStringLiteral("Label01.txt"));
        QVERIFY(QFile::remove(sheetPath));
        QVERIFY(QDir().mkpath(sheetPath));
        boxes.clear();
        stikkafixture::whenModal<frmStikka03>([](frmStikka03 *d) { d->reject(); });
        w->Toolbar1_ButtonClick(3);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("%1 を読めません。\r同じ名前のフォルダがあります").arg(sheetPath));
        QVERIFY(!QFile::exists(pdf));
    }

    // The listed file cut to 0 bytes after a rider was ticked, then read again for another
    // choice (event, 全クラス, class): the box names the file, and nothing of the earlier choice
    // stays listed or ticked, so nothing is printed under the choice shown. Sound again, the next
    // choice lists it.
    void listedFileRefusedWhenReadAgain_data()
    {
        QTest::addColumn<int>("trigger");
        QTest::newRow("event change") << 0;
        QTest::newRow("all classes ticked") << 1;
        QTest::newRow("class choice") << 2;
    }

    void listedFileRefusedWhenReadAgain()
    {
        QFETCH(int, trigger);
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        stikkafixture::writeMasters(env.home());
        common::writeMaster(common::classMasterPath(env.home(), 3),
                            {common::MasterEntry{4, true, QStringLiteral("A")}});
        testsupport::EventFileBuilder b;
        b.notSetUp().event(1);
        stikkafixture::addRider(b, QStringLiteral("山田太郎"), QStringLiteral("000001"),
                                QStringLiteral("100-0001"), QStringLiteral("東京都港区1"))
            .inClass(3, 1);
        stikkafixture::addRider(b, QStringLiteral("佐藤花子"), QStringLiteral("000002"),
                                QStringLiteral("100-0002"), QStringLiteral("東京都港区2"))
            .entry(304, 2);
        const QString path = b.write(env.file(QStringLiteral("VEKDATA/two.vek")));
        const QByteArray sound = env.readFile(QStringLiteral("VEKDATA/two.vek"));
        auto w = stikkafixture::start(env);
        if (trigger == 0)
            QTest::mouseClick(w->chkItem0, Qt::LeftButton);
        stikkafixture::answerFileDialog(path);
        w->toolbarButtons[2]->trigger();
        QCOMPARE(w->DataSelectCnt, 1);
        QVERIFY(w->riders().clickCheck(1));
        QVERIFY(QFile::resize(path, 0));

        if (trigger == 0)
            w->cmbItem[0]->setCurrentIndex(1);
        else if (trigger == 1)
            QTest::mouseClick(w->chkItem0, Qt::LeftButton);
        else
            w->cmbItem[1]->setCurrentIndex(1);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, common::notEventFileText(path));
        QCOMPARE(w->lblSel->text(), QStringLiteral("全件数 0"));
        QCOMPARE(w->DataSelectCnt, 0);
        QCOMPARE(w->riders().lastDataRow(), 0);
        QCOMPARE(w->ssGrid->textMatrix(1, RiderGrid::ColName), QString());
        QVERIFY(!w->riders().checked(1));
        QCOMPARE(w->ListFilePath, path);
        // 印刷 in the print dialog: no PDF file is asked for, none is written.
        const QString pdf = env.file(QStringLiteral("labels.pdf"));
        QVERIFY(!printThroughDialog(*w, pdf, Run{}));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(boxes.count(), 1);

        // Sound again: the next choice lists the file.
        QVERIFY(QFile::remove(path));
        env.writeFile(QStringLiteral("VEKDATA/two.vek"), sound);
        QTest::mouseClick(w->chkItem0, Qt::LeftButton);
        QCOMPARE(w->DataSelectCnt, 1);
        QCOMPARE(boxes.count(), 1);
    }

    void paperTooSmall()
    {
        // A printer whose paper cannot take the labels refuses the run; shown here on a PDF
        // target of A4 paper with the default continuous sheet (465 mm of labels across).
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        platform::Grid g;
        RiderGrid grid(g);
        grid.setUp();
        RiderRow row;
        row.name = QStringLiteral("選手");
        grid.append(row);
        grid.clickCheck(1);
        const QString pdf = env.file(QStringLiteral("a4.pdf"));
        auto target = platform::print::PdfTarget::open(pdf);
        LabelSheet sheet;
        QCOMPARE(printLabels(*target, sheet.layout(), grid, LabelRun{}, QStringLiteral("Stikka")),
                 LabelPrintResult::Refused);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("シールが用紙に収まりません。")));
        QCOMPARE(boxes.last().title, QStringLiteral("Stikka"));
        // The same sheet on its own PDF page prints.
        auto fitted = platform::print::PdfTarget::open(pdf);
        setPdfPage(*fitted, sheet.layout());
        QCOMPARE(printLabels(*fitted, sheet.layout(), grid, LabelRun{}, QStringLiteral("Stikka")),
                 LabelPrintResult::Printed);
        QCOMPARE(testsupport::pdfPageCount(pdf), 1);
    }
};

QTEST_MAIN(TestStikkaPrint)
#include "tst_stikka_print.moc"
