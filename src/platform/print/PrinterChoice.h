#pragma once
// The printers a print window offers: the installed printers in the system's order and, last,
// the PDF file. The chosen one is the program's own choice; the system's default printer is
// never changed.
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
// The printer to use for a wanted name: the wanted one when it is offered, else the system's
// default printer, else the PDF file.
QString currentPrinterFor(const QString &wanted);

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
