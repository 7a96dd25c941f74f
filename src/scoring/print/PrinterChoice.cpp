/*
 * Lists the printers a print can go to, settles which one to use, and opens the matching target.
 * currentPrinterFor checks names against the list from printerChoices, and openPrintTarget then
 * takes the chosen name. The PDF entry is compared by its text, so it needs no printer of the
 * system.
 */
#include "scoring/print/PrinterChoice.h"

#include "platform/print/PrintJob.h"

#include <QFileDialog>
#include <QPdfWriter>

namespace scoring {

std::function<QStringList()> &installedPrinterSource()
{
    // One shared source: assigning to the returned reference changes the list for later calls.
    static std::function<QStringList()> source = [] {
        return platform::print::installedPrinters();
    };
    return source;
}

QStringList printerChoices()
{
    QStringList out = installedPrinterSource()();
    out << kPdfFilePrinter;
    return out;
}

QString currentPrinterFor(const QString &wanted)
{
    const QStringList offered = printerChoices();
    if (!wanted.isEmpty() && offered.contains(wanted))
        return wanted;
    const QString system = platform::print::defaultPrinterName();
    return system.isEmpty() || !offered.contains(system) ? kPdfFilePrinter : system;
}

std::unique_ptr<platform::print::PrintTarget>
openPrintTarget(const QString &printer, const std::function<QString()> &choosePdfFile,
                const QString &title, bool *cancelled)
{
    *cancelled = false;
    if (printer == kPdfFilePrinter) {
        // An absent callback ends like a cancelled dialog.
        const QString path = choosePdfFile ? choosePdfFile() : QString();
        if (path.isEmpty()) {
            *cancelled = true;
            return nullptr;
        }
        return platform::print::PdfTarget::open(path);
    }
    QString error;
    auto target = platform::print::PrinterTarget::open(printer, &error);
    if (!target)
        platform::print::showForcedEnd(title);
    return target;
}

QString choosePdfFileDialog(QWidget *parent)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("PDFファイルに印刷"),
                                                QString(), QStringLiteral("PDF (*.pdf)"));
    // "rank" becomes "rank.pdf" and "RANK.PDF" stays; an empty path stays empty, so
    // openPrintTarget still sees the cancel.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace scoring
