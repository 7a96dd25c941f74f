/*
 * Decides which printer and paper a print uses and opens its target. The choice made in the setup
 * is kept in one static record in memory, written by setProgramPrinter and read by programPrinter
 * and printerPaperCode. Names are checked against printerChoices at each request, so the answer
 * follows printers that come and go. The lists come through replaceable source functions.
 */
#include "PrinterChoice.h"

#include "PrintJob.h"
#include "PrinterDetails.h"
#include "platform/FileDialog.h"

#include <QPdfWriter>

namespace platform::print {

// Returns a reference to the static function, so assigning to the result replaces the source for
// all later calls.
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

namespace {

struct ProgramChoice
{
    QString printer;
    int paperCode = 0;
};

ProgramChoice &programChoice()
{
    static ProgramChoice choice;
    return choice;
}

} // namespace

QString currentPrinterFor(const QString &wanted)
{
    if (!wanted.isEmpty() && printerChoices().contains(wanted))
        return wanted;
    return programPrinter();
}

// A chosen printer that is no longer offered is passed over but not forgotten: it is used again
// once it is back in the list.
QString programPrinter()
{
    const QStringList offered = printerChoices();
    const QString chosen = programChoice().printer;
    if (!chosen.isEmpty() && offered.contains(chosen))
        return chosen;
    const QString system = defaultPrinterSource()();
    return system.isEmpty() || !offered.contains(system) ? kPdfFilePrinter : system;
}

void setProgramPrinter(const QString &printer, int paperCode)
{
    // An empty name drops the paper code as well, so no paper stays behind without its printer.
    programChoice() = {printer, printer.isEmpty() ? 0 : paperCode};
}

int printerPaperCode(const QString &printer)
{
    // The stored paper counts only for the printer it was chosen with, and only when it is not 0.
    // This comes before the PDF case, so B4 chosen for the PDF file wins over its A4.
    if (!printer.isEmpty() && printer == programChoice().printer && programChoice().paperCode)
        return programChoice().paperCode;
    if (printer == kPdfFilePrinter)
        return kPaperA4;
    return paperCodeOfPageSize(printerDetailsSource()(printer).defaultPageSize);
}

std::unique_ptr<PrintTarget>
openPrintTarget(const QString &printer, const std::function<QString()> &choosePdfFile,
                const std::function<void(const QString &)> &printerFailed, bool *cancelled)
{
    // Cleared first, so that after a null result the caller can tell a failure (false) from a
    // cancelled file choice (true).
    if (cancelled)
        *cancelled = false;
    if (printer == kPdfFilePrinter) {
        // A missing chooser gives an empty path and so counts as cancelled.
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
    // The ending is compared without regard to case: "list" becomes "list.pdf", while "list.PDF"
    // stays as it is.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace platform::print
