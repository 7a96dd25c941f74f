/*
 * Turns what Qt reports of a printer into a plain PrinterDetails with display texts, and picks the
 * standard papers from it. Callers go through printerDetailsSource, which starts out as
 * systemDetails; standardPapersOf uses it too, so a replaced source also changes the papers
 * offered.
 */
#include "PrinterDetails.h"

#include "PaperTables.h"
#include "PrintTarget.h"
#include "PrinterChoice.h"

#include <QPrinterInfo>

namespace platform::print {

namespace {

// Error leaves the switch and shares the last return with values outside the enum, so the text is
// never empty.
QString stateText(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Idle:
        return QStringLiteral("待機中");
    case QPrinter::Active:
        return QStringLiteral("印刷中");
    case QPrinter::Aborted:
        return QStringLiteral("中止");
    case QPrinter::Error:
        break;
    }
    return QStringLiteral("エラー");
}

QString duplexText(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexNone:
        return QStringLiteral("片面");
    case QPrinter::DuplexAuto:
        return QStringLiteral("自動");
    case QPrinter::DuplexLongSide:
        return QStringLiteral("長辺とじ");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("短辺とじ");
    }
    return QString();
}

// For an empty or unknown name the result keeps its defaults: found is false, the texts and lists
// are empty and the default page size is invalid. Callers have to look at found.
PrinterDetails systemDetails(const QString &printer)
{
    PrinterDetails d;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (printer.isEmpty() || info.isNull())
        return d;
    d.found = true;
    d.name = info.printerName();
    d.description = info.description();
    d.location = info.location();
    d.makeAndModel = info.makeAndModel();
    d.state = stateText(info.state());
    d.pageSizes = info.supportedPageSizes();
    d.defaultPageSize = info.defaultPageSize();
    d.customSizes = info.supportsCustomPageSizes();
    for (QPrinter::DuplexMode mode : info.supportedDuplexModes())
        d.duplexModes << duplexText(mode);
    for (QPrinter::ColorMode mode : info.supportedColorModes())
        d.colorModes << (mode == QPrinter::Color ? QStringLiteral("カラー")
                                                 : QStringLiteral("白黒"));
    d.resolutions = info.supportedResolutions();
    return d;
}

} // namespace

std::function<PrinterDetails(const QString &)> &printerDetailsSource()
{
    static std::function<PrinterDetails(const QString &)> source = systemDetails;
    return source;
}

QList<int> standardPapersOf(const QString &printer)
{
    const QList<int> standard{kPaperA3, kPaperB4, kPaperA4, kPaperB5};
    // The PDF entry is not an installed printer, so it is answered before the source is asked.
    if (printer == kPdfFilePrinter)
        return standard;
    // found is not looked at here: an unknown printer has no page sizes, which paperSupported
    // takes as a yes, so it gets all four papers.
    const PrinterDetails d = printerDetailsSource()(printer);
    QList<int> out;
    for (int code : standard)
        if (paperSupported(code, d.pageSizes, d.customSizes))
            out << code;
    return out;
}

} // namespace platform::print
