#include "PrinterChoice.h"

#include "PrintJob.h"
#include "platform/FileDialog.h"

#include <QPdfWriter>

namespace platform::print {

std::function<QStringList()> &installedPrinterSource()
{
    static std::function<QStringList()> source = [] { return installedPrinters(); };
    return source;
}

std::function<QString()> &defaultPrinterSource()
{
    static std::function<QString()> source = [] { return defaultPrinterName(); };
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
    const QString system = defaultPrinterSource()();
    return system.isEmpty() || !offered.contains(system) ? kPdfFilePrinter : system;
}

std::unique_ptr<PrintTarget>
openPrintTarget(const QString &printer, const std::function<QString()> &choosePdfFile,
                const std::function<void(const QString &)> &printerFailed, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (printer == kPdfFilePrinter) {
        const QString path = choosePdfFile ? choosePdfFile() : QString();
        if (path.isEmpty()) {
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
        return PdfTarget::open(path);
    }
    QString error;
    auto target = PrinterTarget::open(printer, &error);
    if (!target && printerFailed)
        printerFailed(error);
    return target;
}

std::unique_ptr<PrintTarget> openPrintTarget(const QString &printer,
                                             const std::function<QString()> &choosePdfFile,
                                             const QString &title, bool *cancelled)
{
    return openPrintTarget(
        printer, choosePdfFile, [&title](const QString &) { showForcedEnd(title); }, cancelled);
}

QString choosePdfFileDialog(QWidget *parent, const QString &offered)
{
    FileDialog dialog(parent, QStringLiteral("PDFファイルに印刷"), offered,
                      QStringLiteral("PDF (*.pdf)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString path = dialog.selectedFiles().constFirst();
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace platform::print
