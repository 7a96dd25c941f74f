// The printer setup and the printer properties on real windows: the setup lists the installed
// printers and the PDF file with the standard papers each takes, OK makes the choice the
// program's printer (which a print window follows where no printer is stored) and キャンセル
// changes nothing; neither window has a print button. The properties show what the system tells
// of a printer, or say that there is nothing to show. Run on every screen of the fit check.
#include "FitCheck.h"
#include "ModalWindow.h"
#include "TestSupport.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PrintSetupDialog.h"
#include "platform/print/PrinterChoice.h"
#include "platform/print/PrinterDetails.h"
#include "platform/print/PrinterProperties.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace platform::print;
using testsupport::MsgBoxRecorder;

namespace {

const QString kOffice = QStringLiteral("事務所");
const QString kHq = QStringLiteral("本部");
const QString kGone = QStringLiteral("旧型");

// Three installed printers: the office one with long texts and A3 first, headquarters with the
// JIS papers, and one the system has no details of.
void installPrinters()
{
    installedPrinterSource() = [] { return QStringList{kOffice, kHq, kGone}; };
    printerDetailsSource() = [](const QString &name) {
        PrinterDetails d;
        if (name == kOffice) {
            d.found = true;
            d.name = kOffice;
            d.makeAndModel = QStringLiteral("Office Laser 5000 Series PostScript 3 互換");
            d.location = QStringLiteral("本部テント横 計時係の机の上 (延長コード 3 本目の先)");
            d.description = QStringLiteral("成績表と順位表の印刷用 白黒レーザープリンター");
            d.state = QStringLiteral("待機中");
            d.pageSizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A3),
                           QPageSize(QPageSize::Letter)};
            d.defaultPageSize = QPageSize(QPageSize::A3);
            d.duplexModes = {QStringLiteral("片面"), QStringLiteral("長辺とじ")};
            d.colorModes = {QStringLiteral("白黒")};
            d.resolutions = {300, 600};
        } else if (name == kHq) {
            d.found = true;
            d.name = kHq;
            d.state = QStringLiteral("印刷中");
            d.pageSizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::JisB5),
                           QPageSize(QPageSize::JisB4)};
            d.defaultPageSize = QPageSize(QPageSize::JisB4);
        }
        return d;
    };
}

QList<int> papersListed(const PrintSetupDialog &d)
{
    QList<int> codes;
    for (int i = 0; i < d.cmbPaper->count(); ++i)
        codes << d.cmbPaper->itemData(i).toInt();
    return codes;
}

QStringList buttonTexts(const QWidget *w)
{
    QStringList out;
    for (const QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisible())
            out << b->text();
    return out;
}

void choose(QComboBox *box, const QString &text)
{
    const int at = box->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    box->setCurrentIndex(at);
}

} // namespace

class TestPrintSetup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        defaultPrinterSource() = [] { return QString(); };
        installPrinters();
        setProgramPrinter(QString(), 0);
    }
    void cleanup()
    {
        installedPrinterSource() = [] { return QStringList(); };
        printerDetailsSource() = [](const QString &) { return PrinterDetails(); };
        setProgramPrinter(QString(), 0);
    }

    void setupListsThePrintersAndTheirPapers()
    {
        PrintSetupDialog d(kOffice);
        QCOMPARE(d.windowTitle(), QStringLiteral("プリンター設定"));
        QStringList listed;
        for (int i = 0; i < d.cmbPrinter->count(); ++i)
            listed << d.cmbPrinter->itemText(i);
        QCOMPARE(listed, (QStringList{kOffice, kHq, kGone, QStringLiteral("PDFファイル")}));
        // OK and キャンセル, nothing that prints.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, testsupport::kWaitMs));
        QCOMPARE(buttonTexts(&d),
                 (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));

        // Each printer with the standard papers it takes, its own paper chosen.
        struct Case
        {
            QString printer;
            QList<int> papers;
            int chosen;
            QString state;
        };
        const Case cases[] = {
            {kOffice, {kPaperA3, kPaperA4}, kPaperA3, QStringLiteral("待機中")},
            {kHq, {kPaperB4, kPaperA4, kPaperB5}, kPaperB4, QStringLiteral("印刷中")},
            {kPdfFilePrinter,
             {kPaperA3, kPaperB4, kPaperA4, kPaperB5},
             kPaperA4,
             QStringLiteral("印刷のたびにファイル名を指定します")},
            {kGone,
             {kPaperA3, kPaperB4, kPaperA4, kPaperB5},
             kPaperA4,
             QStringLiteral("情報を取得できません")},
        };
        for (const Case &c : cases) {
            choose(d.cmbPrinter, c.printer);
            QCOMPARE(d.printer(), c.printer);
            QCOMPARE(papersListed(d), c.papers);
            QCOMPARE(d.paperCode(), c.chosen);
            QCOMPARE(d.lblState->text(), c.state);
        }
        // The long texts of the office printer fit, cut where the dialog would grow too wide.
        choose(d.cmbPrinter, kOffice);
        QCOMPARE(d.cmbPaper->currentText(), QStringLiteral("Ａ３ 297×420㎜"));
        testsupport::showAndCheckFit(&d, QStringLiteral("print-setup"));
        // A cut text keeps the whole of it in its tip.
        const QString location = printerDetailsSource()(kOffice).location;
        QCOMPARE(d.lblLocation->toolTip().isEmpty() ? d.lblLocation->text()
                                                    : d.lblLocation->toolTip(),
                 location);
    }

    void okMakesTheChoiceTheProgramsPrinterAndCancelChangesNothing()
    {
        // No system default printer here: the PDF file until a printer is chosen.
        const QString before = programPrinter();
        QCOMPARE(before, kPdfFilePrinter);
        {
            PrintSetupDialog d(programPrinter());
            QCOMPARE(d.printer(), before);
            choose(d.cmbPrinter, kHq);
            choose(d.cmbPaper, QStringLiteral("Ｂ５ 182×257㎜"));
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        QCOMPARE(programPrinter(), before);
        QCOMPARE(printerPaperCode(kHq), kPaperB4);
        QCOMPARE(currentPrinterFor(QString()), before);

        {
            PrintSetupDialog d(programPrinter());
            choose(d.cmbPrinter, kHq);
            choose(d.cmbPaper, QStringLiteral("Ｂ５ 182×257㎜"));
            QTest::mouseClick(d.cmdOk, Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(programPrinter(), kHq);
        QCOMPARE(printerPaperCode(kHq), kPaperB5);
        // A print window with no printer stored, or one no longer installed, follows it; a
        // stored printer still installed wins.
        QCOMPARE(currentPrinterFor(QString()), kHq);
        QCOMPARE(currentPrinterFor(QStringLiteral("撤去済み")), kHq);
        QCOMPARE(currentPrinterFor(kOffice), kOffice);
        QCOMPARE(printerPaperCode(kOffice), kPaperA3);
        // The next setup opens on it, with its paper.
        {
            PrintSetupDialog d(programPrinter());
            QCOMPARE(d.printer(), kHq);
            QCOMPARE(d.paperCode(), kPaperB5);
        }
        // Once the printer is gone, the program's printing goes back to the system's choice.
        installedPrinterSource() = [] { return QStringList{kOffice}; };
        QCOMPARE(programPrinter(), before);
    }

    void propertiesShowWhatTheSystemTells()
    {
        MsgBoxRecorder boxes;
        bool shown = false;
        modalwindow::whenShown<PrinterPropertiesDialog>([&shown](PrinterPropertiesDialog *d) {
            shown = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("事務所 のプロパティ"));
            QCOMPARE(d->lblName->text(), kOffice);
            QCOMPARE(d->lblState->text(), QStringLiteral("待機中"));
            QCOMPARE(d->lblDuplex->text(), QStringLiteral("片面、長辺とじ"));
            QCOMPARE(d->lblResolution->text(), QStringLiteral("300dpi、600dpi"));
            QCOMPARE(d->lblDefaultPaper->text(), QStringLiteral("A3 (297×420mm)"));
            QCOMPARE(d->lstPapers->count(), 3);
            QCOMPARE(buttonTexts(d), QStringList{QStringLiteral("閉じる")});
            testsupport::saveGrab(d,
                                  testsupport::onThisScreen(QStringLiteral("printer-properties")));
            TRIAL_VERIFY_FITS(d);
            QTest::mouseClick(d->cmdClose, Qt::LeftButton);
        });
        QVERIFY(showPrinterProperties(kOffice, QStringLiteral("ﾌﾟﾘﾝﾀの設定"), nullptr));
        QVERIFY(shown);
        QCOMPARE(boxes.count(), 0);

        // A printer the system tells nothing of: said so, under the caller's title.
        QVERIFY(!showPrinterProperties(kGone, QStringLiteral("ﾌﾟﾘﾝﾀの設定"), nullptr));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("プリンター \"旧型\" には表示できるプロパティがありません。"));
    }
};

QTEST_MAIN(TestPrintSetup)
#include "tst_print_setup.moc"
