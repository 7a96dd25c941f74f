// The entry list's windows driven for real: the print window (event and classes, the count and
// class table, page boxes, margins and zoom, the settings kept in [VekPrinter], the print run on
// PDF output and the paper refusal), the preview window (paging, sizes, boxes written back, the
// paper, printing the shown page), the Web entry CSV window (dialogs, files, messages) and the
// entry window's menu commands that open them.
#include "EntryListFixture.h"
#include "FailingPrinter.h"
#include "FileDialogDriver.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "LongJobWatch.h"
#include "PdfProbe.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "common/mdlTryal.h"
#include "entry/card/EntryCard.h"
#include "entry/print/EntryListCommands.h"
#include "entry/print/fomEntCsv.h"
#include "entry/print/fomOBJPrin.h"
#include "entry/print/fomVekPrint.h"
#include "entry/shared/MainMenus.h"
#include "entry/store/WorkStore.h"
#include "entry/window/fomVekMan.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/PrinterChoice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace entry::print;
using entrylist::Rider;
using platform::MsgIcon;
using platform::MsgResult;
using testsupport::MsgBoxRecorder;
using testsupport::TestEnv;

namespace {

template <typename Context> Context contextOf(const TestEnv &env, int eventCode = 3)
{
    const entry::WorkStore store(env.home());
    Context c;
    c.programFolder = env.home();
    c.riderFile = store.riderFile();
    c.classIndexFile = store.classIndexFile();
    c.eventCode = eventCode;
    c.meetingName = QStringLiteral("Users1");
    return c;
}

void shoot(QWidget *w, const QString &name)
{
    testsupport::saveGrab(w, testsupport::onThisScreen(name));
}

// Ticks the class list rows with the keyboard (Space on the current row).
void tick(QListWidget *list, const QList<int> &rows)
{
    list->setFocus();
    for (int r : rows) {
        list->setCurrentRow(r);
        QTest::keyClick(list, Qt::Key_Space);
    }
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Types into a box (its text replaced) and leaves it with Tab.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

void click(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

void clickItem(fomOBJPrin *pv, int item)
{
    QTest::mouseClick(pv->Toolbar1->widgetForAction(pv->items[std::size_t(item)]), Qt::LeftButton);
}

// A print window over a working copy with 61 entries (or first) in 国際Ａ級, 31 in 国際Ｂ級 and
// none in 空き/クラス, shown, with those three ticked and counted.
struct PrintWindow
{
    TestEnv env;
    PrnSelection sel;
    std::unique_ptr<fomVekPrint> w;
    QString pdf;

    explicit PrintWindow(bool count = true, int first = 61)
    {
        // Only the PDF entry is offered, whatever printers the machine has.
        platform::print::installedPrinterSource() = [] { return QStringList(); };
        entrylist::writeMasters(env);
        entrylist::makeWorkCopy(env, entrylist::riders(first, 1, 1, "甲") +
                                         entrylist::riders(31, 2, 1, "乙"));
        pdf = env.file("out.pdf");
        w = std::make_unique<fomVekPrint>(contextOf<fomVekPrint::Context>(env), sel);
        w->openPrintTarget =
            [this](const QString &) -> std::unique_ptr<platform::print::PrintTarget> {
            return platform::print::PdfTarget::open(pdf);
        };
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get(), testsupport::kWaitMs));
        if (count) {
            tick(w->lstClass, {0, 1, 3});
            click(w->Command1[0]);
        }
    }
};

} // namespace

class TestEntryListWindows : public QObject
{
    Q_OBJECT

private slots:
    void printWindowOpensOnTheMainWindowsEvent()
    {
        PrintWindow p(false);
        fomVekPrint &w = *p.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        QCOMPARE(w.windowTitle(), QStringLiteral("印刷"));
        QCOMPARE(w.cmbSyumoku->count(), 2);
        QCOMPARE(w.cmbSyumoku->currentText(), QStringLiteral("トライアル"));
        QCOMPARE(itemTexts(w.lstClass),
                 (QStringList{"国際Ａ級", "国際Ｂ級", "国内Ｂ級", "空き/クラス"}));
        // First opening: the defaults.
        QCOMPARE(w.txtSetUp[0]->text(), QStringLiteral("500"));
        QCOMPARE(w.txtSetUp[1]->text(), QStringLiteral("200"));
        QCOMPARE(w.txtSetUp[2]->text(), QStringLiteral("100"));
        QCOMPARE(w.cmbPaperSize->currentText(), QStringLiteral("Ａ４ 210×297mm"));
        QVERIFY(!w.chkKana->isChecked());
        QVERIFY(!w.chkZ01->isChecked());
        QCOMPARE(p.sel.PrnPreviewSiz, std::int16_t(3));
        QVERIFY(!w.lblPrinterName->text().isEmpty());
        QVERIFY(!w.cmdPrinterName->isEnabled());
        TRIAL_VERIFY_FITS(&w);
        shoot(&w, "fomVekPrint_selection");
        // Another event: its classes, none ticked.
        w.cmbSyumoku->setFocus();
        QTest::keyClick(w.cmbSyumoku, Qt::Key_Up);
        QCOMPARE(w.cmbSyumoku->currentText(), QStringLiteral("モトクロス"));
        QCOMPARE(itemTexts(w.lstClass), QStringList{"ＭＸ"});
    }

    void countShowsTheClassTable()
    {
        PrintWindow p;
        fomVekPrint &w = *p.w;
        QVERIFY(!w.Frame1[0]->isVisible());
        QVERIFY(w.Frame1[1]->isVisible());
        QCOMPARE(w.Frame1[1]->title(), QStringLiteral(" トライアル "));
        QCOMPARE(p.sel.PrnClassLast, std::int16_t(2));
        const QStringList from{w.Text1[0]->text(), w.Text1[1]->text(), w.Text1[2]->text()};
        const QStringList to{w.Text2[0]->text(), w.Text2[1]->text(), w.Text2[2]->text()};
        QCOMPARE(from, (QStringList{"1", "1", "0"}));
        QCOMPARE(to, (QStringList{"3", "2", "0"}));
        QVERIFY(w.Text1[1]->isEnabled());
        QVERIFY(!w.Text1[2]->isEnabled());
        QVERIFY(!w.Text2[2]->isEnabled());
        QVERIFY(w.Command1[2]->isEnabled());
        QVERIFY(w.Command1[4]->hasFocus());
        QVERIFY(!w.ProgressBar1->isVisible());
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"Text1_0", "Text1_1"},
                            {"Text1_1", "Text1_2"},
                            {"Text2_0", "Text2_1"},
                            {"Text2_1", "Text2_2"}};
        // The margins and the zoom as the dialog reads them to print and store.
        fit.roads.reads = [&w] {
            return QStringLiteral("%1 %2 %3").arg(w.boxValue(0)).arg(w.boxValue(1)).arg(
                w.boxValue(2));
        };
        TRIAL_VERIFY_FITS(&w, fit);
        shoot(&w, "fomVekPrint_table");

        // Page boxes: a from-page beyond the pages, a to-page below the from-page.
        typeInto(w.Text1[1], QStringLiteral("3"));
        QCOMPARE(w.Text1[1]->text(), QStringLiteral("2"));
        QCOMPARE(w.Text2[1]->text(), QStringLiteral("2"));
        typeInto(w.Text2[0], QStringLiteral("0"));
        QCOMPARE(w.Text2[0]->text(), QStringLiteral("1"));
        typeInto(w.Text1[0], QStringLiteral("2"));
        QCOMPARE(w.Text2[0]->text(), QStringLiteral("2"));

        // 戻る, then OK with no class: the red message, nothing to print or preview.
        click(w.Command1[3]);
        QVERIFY(w.Frame1[0]->isVisible());
        QVERIFY(!w.Text1[0]->isVisible());
        QCOMPARE(w.Text1.size(), 1);
        click(w.Command1[6]);
        tick(w.lstClass, {});
        for (int i = 0; i < w.lstClass->count(); ++i)
            QCOMPARE(w.lstClass->item(i)->checkState(), Qt::Unchecked);
        click(w.Command1[0]);
        QCOMPARE(p.sel.PrnClassLast, std::int16_t(-1));
        QVERIFY(!w.Command1[2]->isEnabled());
        QVERIFY(!w.Command1[4]->isEnabled());
        QVERIFY(w.Command1[3]->hasFocus());
    }

    void manyClassesScroll()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        QByteArray master = testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n"));
        for (int c = 1; c <= 8; ++c)
            master += testsupport::cp932(QStringLiteral("%1,#TRUE#,\"クラス%1\"\r\n").arg(c));
        env.writeFile(QStringLiteral("OzrClass.F03"), master);
        entrylist::makeWorkCopy(env, entrylist::riders(5, 8, 1, "甲"));
        PrnSelection sel;
        fomVekPrint w(contextOf<fomVekPrint::Context>(env), sel);
        w.show();
        click(w.Command1[5]);
        click(w.Command1[0]);
        QVERIFY(w.VScroll1->isVisible());
        QCOMPARE(w.VScroll1->maximum(), 2);
        const int top = w.Text1[0]->mapTo(&w, QPoint()).y();
        w.VScroll1->setValue(1);
        QCOMPARE(w.Text1[0]->mapTo(&w, QPoint()).y(), top - platform::twipsToPixels(250));
        QCOMPARE(w.Text2[7]->text(), QStringLiteral("1"));
    }

    void marginsZoomAndSettingsKept()
    {
        PrintWindow p;
        fomVekPrint &w = *p.w;
        typeInto(w.txtSetUp[2], QStringLiteral("74"));
        QCOMPARE(w.txtSetUp[2]->text(), QStringLiteral("75"));
        QCOMPARE(w.UpDown1->value(), 75);
        typeInto(w.txtSetUp[2], QStringLiteral("101"));
        QCOMPARE(w.txtSetUp[2]->text(), QStringLiteral("100"));
        typeInto(w.txtSetUp[0], QStringLiteral("7000"));
        QCOMPARE(w.txtSetUp[0]->text(), QStringLiteral("6500"));
        typeInto(w.txtSetUp[1], QStringLiteral("4500"));
        QCOMPARE(w.txtSetUp[1]->text(), QStringLiteral("4000"));
        // Emptying a box puts its minimum in at once.
        w.txtSetUp[2]->setFocus();
        w.txtSetUp[2]->selectAll();
        QTest::keyClick(w.txtSetUp[2], Qt::Key_Delete);
        QCOMPARE(w.txtSetUp[2]->text(), QStringLiteral("75"));
        w.cmbPaperSize->setFocus();
        QTest::keyClick(w.cmbPaperSize, Qt::Key_Up);
        QCOMPARE(w.PaperIndex, 1);
        click(w.chkKana);
        w.close();
        const QByteArray ini = p.env.readFile(QStringLiteral("Pk98setUp.ini"));
        for (const char *line : {"[VekPrinter]", "Top=6500", "Left=4000", "Zoom=75", "PaperNum= 1",
                                 "Kana=1", "Z499over=0", "PreviewSiz= 3"})
            QVERIFY2(ini.contains(line), line);

        PrnSelection sel;
        fomVekPrint again(contextOf<fomVekPrint::Context>(p.env), sel);
        QCOMPARE(again.txtSetUp[0]->text(), QStringLiteral("6500"));
        QCOMPARE(again.cmbPaperSize->currentIndex(), 1);
        QVERIFY(again.chkKana->isChecked());
    }

    // The margin's and the zoom's rule is the box's, whatever road changed the text: letters
    // and a minus brought into a margin holding 0 leave what typing them leaves (each character
    // that leaves the number 0 puts 0 back, selected, and the next one replaces it), a 0 into
    // an empty zoom box leaves 75 (the up-down follows), and the settings stored are what the
    // boxes show.
    void boxRulesHoldByEveryRoad()
    {
        for (textroads::Road road : textroads::kEveryRoad) {
            const QByteArray name(textroads::roadName(road));
            PrintWindow p;
            fomVekPrint &w = *p.w;
            w.txtSetUp[0]->setText(QStringLiteral("0"));
            QVERIFY2(textroads::enter(w.txtSetUp[0], road, QStringLiteral("ab-6")),
                     name.constData());
            QVERIFY2(w.txtSetUp[0]->text() == QStringLiteral("6"),
                     qPrintable(name + ": " + w.txtSetUp[0]->text()));
            w.txtSetUp[2]->setText(QString());
            QVERIFY2(textroads::enter(w.txtSetUp[2], road, QStringLiteral("0")), name.constData());
            QVERIFY2(w.txtSetUp[2]->text() == QStringLiteral("75"),
                     qPrintable(name + ": " + w.txtSetUp[2]->text()));
            QVERIFY2(w.UpDown1->value() == 75, name.constData());
            w.close();
            const QByteArray ini = p.env.readFile(QStringLiteral("Pk98setUp.ini"));
            QVERIFY2(ini.contains("Top=6\n") || ini.contains("Top=6\r\n"), name.constData());
            QVERIFY2(ini.contains("Zoom=75"), name.constData());
        }
    }

    // Numbers typed with the input method composing (full-width digits, key releases reaching
    // the box while it composes, then the commit) go in as the same keys typed with it off, in
    // the print window and in its preview.
    void composedNumbersGoInAsTyped()
    {
        PrintWindow p;
        fomVekPrint &w = *p.w;
        const auto compose = [](QLineEdit *box, const QString &keys) {
            box->setFocus();
            QTest::mouseClick(box, Qt::LeftButton); // selects the number
            QVERIFY(textroads::composeDigits(box, keys));
            QCOMPARE(box->text(), keys);
        };
        compose(w.txtSetUp[0], QStringLiteral("800"));
        compose(w.txtSetUp[2], QStringLiteral("80"));
        QTest::keyClick(w.txtSetUp[2], Qt::Key_Tab);
        QCOMPARE(w.UpDown1->value(), 80);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            fomOBJPrin *pv = w.preview();
            QVERIFY(pv);
            compose(pv->txtSetUp[1], QStringLiteral("300"));
            QTest::keyClick(pv->txtSetUp[1], Qt::Key_Return); // validated as on leaving
            ran = true;
            pv->close();
        });
        click(w.Command1[4]);
        QVERIFY(ran);
        QCOMPARE(w.txtSetUp[1]->text(), QStringLiteral("300"));
        w.close();
        const QByteArray ini = p.env.readFile(QStringLiteral("Pk98setUp.ini"));
        for (const char *line : {"Top=800", "Left=300", "Zoom=80"})
            QVERIFY2(ini.contains(line), line);
    }

    void printRunOnPdf()
    {
        PrintWindow p;
        fomVekPrint &w = *p.w;
        MsgBoxRecorder boxes;
        click(w.Command1[2]);
        QCOMPARE(boxes.count(), 0);
        // 国際Ａ級 3 pages, 国際Ｂ級 2 pages, 空き/クラス none.
        QCOMPARE(testsupport::pdfPageCount(p.pdf), 5);
        QVERIFY(w.Frame1[0]->isVisible());
        QCOMPARE(p.sel.PrnEntryPos.size(), std::size_t(0));

        // Pages 2 to 3 of 国際Ａ級 only.
        click(w.Command1[6]);
        tick(w.lstClass, {0});
        click(w.Command1[0]);
        typeInto(w.Text1[0], QStringLiteral("2"));
        click(w.Command1[2]);
        QCOMPARE(testsupport::pdfPageCount(p.pdf), 2);
        QVERIFY(testsupport::pdfText(p.pdf, 2).contains(QStringLiteral("甲61")));
    }

    // A print of many pages: the window's bar is drawn partly filled as the pages are printed,
    // under the busy pointer; the window closed meanwhile stays; the PDF holds every page.
    void longPrintShowsHowFarItIs()
    {
        constexpr int kRiders = 900;
        PrintWindow p(true, kRiders);
        fomVekPrint &w = *p.w;
        MsgBoxRecorder boxes;
        QList<int> painted;
        testsupport::LongJobWatch watch(
            w.ProgressBar1, [&w] { return w.ProgressBar1->isVisible(); },
            [&] { painted << w.ProgressBar1->value(); });
        watch.tryAgainAndClose(w.Command1[2], &w);
        click(w.Command1[2]);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!w.ProgressBar1->isVisible());
        const int pages = w.ProgressBar1->maximum();
        QVERIFY2(pages >= 20, qPrintable(QString::number(pages)));
        QVERIFY(std::count_if(painted.begin(), painted.end(),
                              [pages](int v) { return v > 0 && v < pages; }) >= 2);
        QVERIFY(std::is_sorted(painted.begin(), painted.end()));
        QVERIFY(watch.waitPointer);
        QVERIFY(watch.tried);
        QVERIFY(!watch.closedUnderTheJob);
        QCOMPARE(watch.extraDialogs, 0);
        QVERIFY(w.isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(testsupport::pdfPageCount(p.pdf), pages);
        const QString text = testsupport::pdfText(p.pdf);
        for (const QString &name :
             {QStringLiteral("甲1"), QStringLiteral("甲%1").arg(kRiders), QStringLiteral("乙31")})
            QVERIFY2(text.contains(name), qPrintable(name));
    }

    void paperRefused()
    {
        PrintWindow p;
        fomVekPrint &w = *p.w;
        w.openPrintTarget = [&p](const QString &) -> std::unique_ptr<platform::print::PrintTarget> {
            return std::make_unique<testsupport::FailingPrinter>(p.env.file("refused.pdf"), 99,
                                                                 true);
        };
        MsgBoxRecorder boxes;
        click(w.Command1[2]);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("使用のプリンターは、指定の用紙サイズを\r"
                                                   "サポートしていません。\r"
                                                   "用紙の設定をフリーサイズに変更して下さい。"));
        QCOMPARE(boxes.last().icon, MsgIcon::Critical);
        QVERIFY(w.Frame1[1]->isVisible());
        QVERIFY(w.Command1[2]->isEnabled());
    }

    void pdfChosenInTheFileDialog()
    {
        PrintWindow p;
        fomVekPrint &w = *p.w;
        w.openPrintTarget = nullptr;
        QCOMPARE(w.currentPrinter(), platform::print::kPdfFilePrinter);
        // The suite's dialog: a name in a missing folder is refused and the dialog stays; a name
        // without ".pdf" gets it.
        MsgBoxRecorder boxes;
        const QString missing = p.env.file("missing/x.pdf");
        bool suiteDialog = false, stayed = false;
        QString title;
        testsupport::onFileDialog([&](QFileDialog *dlg) {
            suiteDialog = qobject_cast<platform::FileDialog *>(dlg) != nullptr;
            title = dlg->windowTitle();
            shoot(dlg, QStringLiteral("pdf_dialog"));
            // Typed into the name box and Save pressed, as the operator does.
            stayed = testsupport::typeIntoFileDialog(dlg, missing);
            testsupport::typeIntoFileDialog(dlg, p.env.file("chosen"));
        });
        click(w.Command1[2]);
        QVERIFY(suiteDialog);
        QCOMPARE(title, QStringLiteral("PDFファイルに印刷"));
        QVERIFY(stayed);
        QVERIFY2(boxes.count() >= 1 &&
                     boxes.boxes().first().text.startsWith(p.env.file("missing") + "\r"),
                 qPrintable(boxes.count() ? boxes.boxes().first().text : QString()));
        QVERIFY(!QFileInfo::exists(p.env.file("missing")));
        QCOMPARE(testsupport::pdfPageCount(p.env.file("chosen.pdf")), 5);
    }

    void previewWindow()
    {
        PrintWindow p;
        fomVekPrint &w = *p.w;
        MsgBoxRecorder boxes;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            fomOBJPrin *pv = w.preview();
            QVERIFY(pv);
            previewChecks(p, *pv, boxes);
            ran = true;
            pv->close();
        });
        click(w.Command1[4]);
        QVERIFY(ran);
        QVERIFY(w.preview() == nullptr);
        // What the preview changed stands in the print window.
        QCOMPARE(w.txtSetUp[2]->text(), QStringLiteral("100"));
        QCOMPARE(w.txtSetUp[0]->text(), QStringLiteral("6500"));
        QCOMPARE(w.cmbPaperSize->currentIndex(), 1);
        QVERIFY(w.chkKana->isChecked());
        QCOMPARE(p.sel.PrnPreviewSiz, std::int16_t(2));
        QCOMPARE(p.sel.PrnShowClass, std::int16_t(0));
        QCOMPARE(p.sel.PrnShowPage, std::int16_t(2));

        // Opened again without a new count: the same class and page.
        QTimer::singleShot(0, [&] {
            fomOBJPrin *pv = w.preview();
            QCOMPARE(pv->shownPage(), 2);
            QCOMPARE(pv->cmbClass->currentIndex(), 0);
            pv->close();
        });
        click(w.Command1[4]);
    }

    void csvWindowWritesFiles()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        QList<Rider> list = entrylist::riders(2, 1, 1, "己");
        list[0].bib = 1012;
        entrylist::makeWorkCopy(env, list);
        PrnSelection sel;
        fomEntCsv w(contextOf<fomEntCsv::Context>(env), sel);
        w.today = [] { return QDate(2026, 1, 10); };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        QCOMPARE(w.windowTitle(), QStringLiteral("エントリーCSV出力"));
        QCOMPARE(w.cmbSyumoku->currentText(), QStringLiteral("トライアル"));
        TRIAL_VERIFY_FITS(&w);
        shoot(&w, "fomEntCsv");

        MsgBoxRecorder boxes;
        click(w.Command1[0]);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("クラスを選択してください。"));
        QCOMPARE(boxes.last().icon, MsgIcon::Exclamation);

        tick(w.lstClass, {0, 3});
        QDir().mkpath(env.file("web"));
        const QString first = env.file("web/a.csv");
        const QString second = env.file("web/b.csv");
        filefixture::DialogSeen seen1, seen2;
        filefixture::answerFileDialog(first, &seen1,
                                      [&] { filefixture::answerFileDialog(second, &seen2); });
        click(w.Command1[0]);
        QCOMPARE(seen1.title, QStringLiteral("エントリー報告CSVファイルの保存"));
        QCOMPARE(QFileInfo(seen1.offered).fileName(), QStringLiteral("Users1_国際Ａ級_ENTRY.csv"));
        QCOMPARE(QFileInfo(seen2.offered).fileName(),
                 QStringLiteral("Users1_空き_クラス_ENTRY.csv"));
        QCOMPARE(QFileInfo(seen2.offered).absolutePath(), env.file("web"));
        QCOMPARE(
            filefixture::readAll(first),
            testsupport::cp932(QStringLiteral("000102,己2,2,IA,34,東京,チームA,助手,備考\r\n"
                                              "000101,己1,012,IA,34,東京,チームA,助手,備考\r\n")));
        QVERIFY(QFileInfo::exists(second));
        QCOMPARE(QFileInfo(second).size(), 0);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("エントリー報告CSVファイルの作成が終了しました。"));
        QCOMPARE(boxes.last().icon, MsgIcon::Information);
        QVERIFY(env.readFile(QStringLiteral("Pk98setUp.ini"))
                    .contains(testsupport::cp932("CsvOutPath=" + env.file("web"))));
        QVERIFY(!w.isVisible());
    }

    void csvWriteFailureKeepsTheWindow()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        entrylist::makeWorkCopy(env, entrylist::riders(2, 1, 1, "己"));
        QDir().mkpath(env.file("web"));
        common::mdlTryal::PutIniString("OtherSet", "CsvOutPath", env.file("web"));
        PrnSelection sel;
        fomEntCsv w(contextOf<fomEntCsv::Context>(env), sel);
        w.show();
        tick(w.lstClass, {0, 1});
        // A folder that does not exist is refused by the dialog, which stays open; /proc exists
        // but takes no file.
        const QString missing = env.file("web/missing/blocked.csv");
        const QString blocked = QStringLiteral("/proc/blocked.csv");
        MsgBoxRecorder boxes;
        bool stayed = false;
        testsupport::onFileDialog([&](QFileDialog *dlg) {
            dlg->selectFile(missing);
            QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
            stayed = dlg->isVisible();
            dlg->selectFile(blocked);
            QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        });
        click(w.Command1[0]);
        QVERIFY(stayed);
        QCOMPARE(boxes.count(), 2);
        QVERIFY(boxes.boxes().first().text.startsWith(env.file("web/missing") + "\r"));
        QCOMPARE(boxes.last().icon, MsgIcon::Critical);
        // The reason, " 又は ", the path and the read-only line.
        const QString text = boxes.last().text;
        QVERIFY2(QRegularExpression(QStringLiteral("^.+ 又は /proc/blocked\\.csv\r"
                                                   " は読取り専用のため上書きできません。$"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        QVERIFY(w.isVisible());
        // The missing folder was never remembered.
        QVERIFY(!env.readFile(QStringLiteral("Pk98setUp.ini")).contains("missing"));
        QVERIFY(!QFileInfo::exists(env.file("web/missing")));
    }

    // The entry window's menu opens both windows over it, on its own event.
    void menuCommands()
    {
        TestEnv env;
        entrylist::writeMasters(env);
        const QString path = entrylist::writeEventFile(env, entrylist::riders(3, 1, 1, "庚"));
        entry::fomVekMan w;
        QVERIFY(entryfixture::startShown(w));
        filefixture::openFile(w, path);
        QVERIFY(w.menus->entryPrint->isEnabled());
        QVERIFY(w.menus->webCsv->isEnabled());
        QVERIFY(w.menus->tool(entry::MainTool::Print)->isEnabled());
        w.card->cmbSyumoku->setCurrentIndex(
            w.card->cmbSyumoku->findText(QStringLiteral("トライアル")));
        QStringList seen;
        w.entryList->beforeShow = [&](QWidget *win) {
            QTimer::singleShot(0, [&seen, win] {
                if (auto *print = qobject_cast<fomVekPrint *>(win))
                    seen << print->windowTitle() + ":" + print->cmbSyumoku->currentText();
                if (auto *csv = qobject_cast<fomEntCsv *>(win))
                    seen << csv->windowTitle() + ":" + csv->cmbSyumoku->currentText();
                win->close();
            });
        };
        w.menus->entryPrint->trigger();
        w.menus->tool(entry::MainTool::Print)->trigger();
        w.menus->webCsv->trigger();
        QCOMPARE(seen, (QStringList{"印刷:トライアル", "印刷:トライアル",
                                    "エントリーCSV出力:トライアル"}));
    }

private:
    static void previewChecks(PrintWindow &p, fomOBJPrin &pv, MsgBoxRecorder &boxes)
    {
        QCOMPARE(pv.windowTitle(), QStringLiteral("印刷プレビュー"));
        QVERIFY(pv.isMaximized());
        const QSize shown = pv.picture().size();
        QCOMPARE(shown, QSize(qRound(0.93 * 11970 / 15), qRound(0.93 * 16644 / 15)));
        QCOMPARE(pv.cmbClass->count(), 3);
        QCOMPARE(pv.lblMsg->text(), QStringLiteral(" 1ページ "));
        QVERIFY(!pv.items[5]->isEnabled());
        QVERIFY(pv.items[6]->isEnabled());
        QCOMPARE(pv.Combo1->currentText(), QStringLiteral("Ａ４ 210×297mm"));
        // Checked once the window system has shown it maximised. The page picture is larger
        // than the window and scrolls beneath the bars.
        QVERIFY(QTest::qWaitForWindowExposed(&pv, testsupport::kWaitMs));
        testsupport::FitOptions fit;
        fit.allowOutside = {"picPrevew"};
        fit.allowOverlap = {{"picPrevew", "HScroll1"}, {"picPrevew", "VScroll1"}};
        TRIAL_VERIFY_FITS(&pv, fit);
        shoot(&pv, "fomOBJPrin");

        clickItem(&pv, 6);
        QCOMPARE(pv.shownPage(), 2);
        QCOMPARE(pv.lblMsg->text(), QStringLiteral(" 2ペ－ジ "));
        QVERIFY(pv.items[5]->isEnabled());
        clickItem(&pv, 6);
        clickItem(&pv, 5);
        QCOMPARE(pv.shownPage(), 2);

        // Boxes: a zoom of 120 left as 100, the top margin capped, both written back.
        pv.txtSetUp[2]->setFocus();
        pv.txtSetUp[2]->selectAll();
        QTest::keyClicks(pv.txtSetUp[2], "120");
        QTest::keyClick(pv.txtSetUp[2], Qt::Key_Return);
        QCOMPARE(pv.txtSetUp[2]->text(), QStringLiteral("100"));
        pv.txtSetUp[0]->setFocus();
        pv.txtSetUp[0]->selectAll();
        QTest::keyClicks(pv.txtSetUp[0], "7000");
        clickItem(&pv, 2); // validates the box first, then shrinks
        QCOMPARE(pv.txtSetUp[0]->text(), QStringLiteral("6500"));
        QCOMPARE(p.sel.PrnPreviewSiz, std::int16_t(2));
        QCOMPARE(pv.picture().width(), qRound(0.6 * 11970 / 15));

        // The paper and the readings go back to the print window.
        pv.Combo1->setFocus();
        QTest::keyClick(pv.Combo1, Qt::Key_Up);
        QCOMPARE(pv.Combo1->currentIndex(), 1);
        QCOMPARE(pv.picture().width(), qRound(1.2 * 0.6 * 11970 / 15));
        click(pv.chkKana);

        // The shown page printed after the question; Cancel prints nothing.
        boxes.answer(MsgResult::Cancel);
        clickItem(&pv, 8);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("表示の名簿を印刷します。\r用紙サイズは Ｂ４ "
                                "257×364mm です。\rこのレイアウトで実行します。"));
        QVERIFY(!QFileInfo::exists(p.pdf));
        boxes.answer(MsgResult::Ok);
        clickItem(&pv, 8);
        QCOMPARE(testsupport::pdfPageCount(p.pdf), 1);
        QVERIFY(testsupport::pdfText(p.pdf).contains(QStringLiteral("甲31")));
        QVERIFY(pv.isVisible());
    }
};

QTEST_MAIN(TestEntryListWindows)
#include "tst_entry_listwin.moc"
