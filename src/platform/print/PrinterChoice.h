#pragma once
// The printers a print window offers: the installed printers in the system's order and, last,
// the PDF file. The chosen one is the program's own choice; the system's default printer is
// never changed. The printer setup (PrintSetupDialog) gives the program a printer of its own,
// with its paper, which the program's printing follows wherever no printer is stored.
#include "PrintTarget.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace platform::print {

// The entry that prints to a PDF file chosen at each print.
inline const QString kPdfFilePrinter = QStringLiteral("PDFファイル");

QStringList printerChoices();
// Where the installed printers come from (the system's list; a test puts its own list here).
std::function<QStringList()> &installedPrinterSource();
// Where the system's default printer comes from (defaultPrinterName(); a test puts its own here).
std::function<QString()> &defaultPrinterSource();
// The printer to use for a wanted name: the wanted one when it is offered, else the program's
// printer (programPrinter).
QString currentPrinterFor(const QString &wanted);

// The program's printer: the one last chosen in the printer setup while it is still offered,
// else the system's default printer when offered, else the PDF file.
QString programPrinter();
// Makes a printer, with the paper code chosen for it (0 = none), the program's printer for the
// rest of the run; an empty name goes back to the system's default printer.
void setProgramPrinter(const QString &printer, int paperCode);
// The paper code of a printer: the one chosen with it in the printer setup, else the paper the
// printer itself starts with when it is one of the standard papers (A4 for the PDF file); 0 when
// none is known.
int printerPaperCode(const QString &printer);

// Opens the target of a print for the chosen printer. For the PDF file choosePdfFile gives the
// path ("" = cancelled: null, *cancelled set, nothing told). A printer whose information cannot
// be obtained gives null after printerFailed was called with the reason.
std::unique_ptr<PrintTarget>
openPrintTarget(const QString &printer, const std::function<QString()> &choosePdfFile,
                const std::function<void(const QString &)> &printerFailed,
                bool *cancelled = nullptr);
// The same, a printer failure told by the forced-end message under the title.
std::unique_ptr<PrintTarget> openPrintTarget(const QString &printer,
                                             const std::function<QString()> &choosePdfFile,
                                             const QString &title, bool *cancelled);

// The save dialog for a PDF file as the print windows show it, offering a file name; the path
// chosen ends in ".pdf" ("" when cancelled).
QString choosePdfFileDialog(QWidget *parent, const QString &offered = QString());

} // namespace platform::print
