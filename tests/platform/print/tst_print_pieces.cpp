// The pieces the print windows of both programs share: the printer choice (the installed
// printers and the PDF entry, the printer a wanted name gives, opening the target of a print)
// and the preview pane (the page picture placed and scrolled inside the base picture, the page
// message) driven on a real window.
#include "PdfProbe.h"
#include "TestSupport.h"
#include "platform/Grid.h"
#include "platform/print/DrawSurface.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrinterChoice.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using namespace platform::print;
using platform::twipsToPixels;
using testsupport::MsgBoxRecorder;
using testsupport::TestEnv;

class TestPrintPieces : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        installedPrinterSource() = [] { return QStringList(); };
        defaultPrinterSource() = [] { return QString(); };
    }

    void choicesEndWithThePdfFile()
    {
        installedPrinterSource() = [] { return QStringList{"本部", "事務所"}; };
        QCOMPARE(printerChoices(), (QStringList{"本部", "事務所", "PDFファイル"}));
        QCOMPARE(currentPrinterFor(QStringLiteral("事務所")), QStringLiteral("事務所"));
        QCOMPARE(currentPrinterFor(kPdfFilePrinter), kPdfFilePrinter);
        installedPrinterSource() = [] { return QStringList(); };
        QCOMPARE(printerChoices(), QStringList{kPdfFilePrinter});
        QCOMPARE(currentPrinterFor(QStringLiteral("本部")), kPdfFilePrinter);
    }

    // A printer no longer installed, or none wanted: the system's default when it is one of the
    // choices, else the PDF file.
    void fallbackPrinter_data()
    {
        QTest::addColumn<QString>("systemDefault");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("printer");
        QTest::newRow("default installed, wanted one gone") << "本部"
                                                            << "撤去済み"
                                                            << "本部";
        QTest::newRow("default installed, none wanted") << "事務所"
                                                        << ""
                                                        << "事務所";
        QTest::newRow("default installed, wanted one there") << "本部"
                                                             << "事務所"
                                                             << "事務所";
        QTest::newRow("default gone") << "撤去済み"
                                      << "撤去済み"
                                      << "PDFファイル";
        QTest::newRow("default gone, none wanted") << "撤去済み"
                                                   << ""
                                                   << "PDFファイル";
        QTest::newRow("no default") << ""
                                    << "撤去済み"
                                    << "PDFファイル";
        QTest::newRow("no default, none wanted") << ""
                                                 << ""
                                                 << "PDFファイル";
    }
    void fallbackPrinter()
    {
        QFETCH(QString, systemDefault);
        QFETCH(QString, wanted);
        QFETCH(QString, printer);
        installedPrinterSource() = [] { return QStringList{"本部", "事務所"}; };
        defaultPrinterSource() = [systemDefault] { return systemDefault; };
        QCOMPARE(currentPrinterFor(wanted), printer);
    }

    void openingTheTarget()
    {
        TestEnv env;
        MsgBoxRecorder boxes;
        QStringList failures;
        const auto failed = [&failures](const QString &why) { failures << why; };

        // The PDF file: the path chosen, or nothing and no word when the choice is cancelled.
        bool cancelled = false;
        auto none = openPrintTarget(
            kPdfFilePrinter, [] { return QString(); }, failed, &cancelled);
        QVERIFY(!none);
        QVERIFY(cancelled);
        const QString path = env.file(QStringLiteral("out.pdf"));
        auto pdf = openPrintTarget(
            kPdfFilePrinter, [&path] { return path; }, failed, &cancelled);
        QVERIFY(pdf);
        QVERIFY(!cancelled);
        QCOMPARE(pdf->name(), path);

        // A printer that cannot be found: the reason goes to the caller, nothing else is told.
        auto lost =
            openPrintTarget(QStringLiteral("no such printer 7"), nullptr, failed, &cancelled);
        QVERIFY(!lost);
        QVERIFY(!cancelled);
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures.first().contains(QStringLiteral("no such printer 7")));
        QCOMPARE(boxes.count(), 0);
        // ... or, with a title, the forced-end message under it.
        QVERIFY(!openPrintTarget(QStringLiteral("no such printer 7"), nullptr,
                                 QStringLiteral("PK98"), &cancelled));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("(frmOBJPrin) にエラーが発生、強制終了します。"));
        QCOMPARE(boxes.last().title, QStringLiteral("PK98"));
    }

    // The pane on a window of 12000 x 9000 twips: the base picture below the toolbar, a page
    // wider and higher than it with both bars, the bars moving only the page picture.
    void paneScrollsThePage_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("messageTop");
        QTest::newRow("ranking sheet") << 100 << 3810;
        QTest::newRow("entry list") << 200 << int(PreviewPaneLook::kMessageMidBase);
    }
    void paneScrollsThePage()
    {
        QFETCH(int, origin);
        QFETCH(int, messageTop);
        QWidget window;
        window.resize(twipsToPixels(12000), twipsToPixels(9000));
        PreviewPane pane(&window, {kRankingPreviewFrame, QStringLiteral("picPage"), 21.75, true,
                                   messageTop, origin});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::kWaitMs));
        pane.windowResized();
        QCOMPARE(pane.picPrevue->objectName(), QStringLiteral("picPage"));
        QCOMPARE(pane.picBase->geometry(),
                 QRect(twipsToPixels(75), twipsToPixels(480), twipsToPixels(12000 - 100 - 150),
                       twipsToPixels(9000 - 1050)));

        // 11800 x 17000 twips: 50 wider than the base picture (11750), 9050 higher (7950): with
        // steps of 1000 twips, 2 steps across and 11 down.
        const QSizeF page(11800, 17000);
        QImage picture = newPreviewPicture(page.width(), page.height());
        pane.setPageSize(page);
        pane.setPicture(picture);
        QVERIFY(pane.HScroll1->isVisible());
        QVERIFY(pane.VScroll1->isVisible());
        QCOMPARE(pane.HScroll1->maximum(), 2);
        QCOMPARE(pane.VScroll1->maximum(), 11);
        QCOMPARE(pane.picPrevue->pos(), QPoint(twipsToPixels(100), twipsToPixels(200)));
        QCOMPARE(pane.picPrevue->size(), picture.size());

        QTest::mouseClick(pane.HScroll1, Qt::LeftButton, {},
                          QPoint(pane.HScroll1->width() - 3, pane.HScroll1->height() / 2));
        QCOMPARE(pane.HScroll1->value(), 1);
        QCOMPARE(pane.picPrevue->x(), twipsToPixels(origin - 1000));
        pane.VScroll1->setValue(3);
        QCOMPARE(pane.picPrevue->y(), twipsToPixels(200 - 3000));
        QCOMPARE(pane.scroll().pageTop, 200 - 3000);

        // The page message: centred across the window, at its top or half way down the base.
        pane.showPageMessage(2);
        QVERIFY(pane.frmMsg->isVisible());
        QCOMPARE(pane.lblMsg->text(), QStringLiteral(" 3ペ－ジ "));
        QCOMPARE(pane.frmMsg->size(), pane.lblMsg->size());
        QVERIFY(qAbs(pane.frmMsg->geometry().center().x() - window.width() / 2) <= 1);
        QCOMPARE(pane.frmMsg->y(), messageTop == PreviewPaneLook::kMessageMidBase
                                       ? pane.picBase->height() / 2
                                       : twipsToPixels(messageTop));
        pane.hidePageMessage();
        QVERIFY(!pane.frmMsg->isVisible());

        // A window lower than 1300 twips changes nothing.
        const QRect base = pane.picBase->geometry();
        window.resize(twipsToPixels(12000), twipsToPixels(1200));
        pane.windowResized();
        QCOMPARE(pane.picBase->geometry(), base);
    }
};

QTEST_MAIN(TestPrintPieces)
#include "tst_print_pieces.moc"
