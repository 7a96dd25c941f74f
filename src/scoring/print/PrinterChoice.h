#pragma once
// The printers a print dialog of the scoring program offers: the installed printers in the
// system's order and, last, the PDF file. The chosen one is this program's own choice; the
// system's default printer is never changed.
#include "platform/print/PrintTarget.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace scoring {

// The entry that prints to a PDF file chosen at each print.
inline const QString kPdfFilePrinter = QStringLiteral("PDFファイル");

QStringList printerChoices();
// Where the installed printers come from (the system's list; a test puts its own list here).
std::function<QStringList()> &installedPrinterSource();
// The printer to use for a wanted name: the wanted one when it is offered, else the system's
// default printer, else the PDF file.
QString currentPrinterFor(const QString &wanted);

// Opens the target of a print for the chosen printer. For the PDF file choosePdfFile gives the
// path ("" = cancelled: null without a message). A printer whose information cannot be obtained
// gives null after the forced-end message with the title.
std::unique_ptr<platform::print::PrintTarget>
openPrintTarget(const QString &printer, const std::function<QString()> &choosePdfFile,
                const QString &title, bool *cancelled);

// The save dialog for a PDF file, as the print dialogs show it.
QString choosePdfFileDialog(QWidget *parent);

} // namespace scoring
