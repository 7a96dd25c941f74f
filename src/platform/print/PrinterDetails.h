#pragma once
// What the system tells of an installed printer: its description, place, model and state, the
// paper sizes it takes and starts with, and its duplex, colour and resolution choices. The
// printer setup lists the papers from here and the printer properties show all of it.
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform::print {

struct PrinterDetails
{
    // False when the system knows no printer of that name.
    bool found = false;
    QString name;
    QString description;
    QString location;
    QString makeAndModel;
    // "待機中", "印刷中", "中止" or "エラー".
    QString state;
    QList<QPageSize> pageSizes;
    QPageSize defaultPageSize;
    bool customSizes = false;
    QStringList duplexModes;
    QStringList colorModes;
    QList<int> resolutions; // dots per inch
};

// The details of a printer by name, from the system (a test puts its own source here).
std::function<PrinterDetails(const QString &printer)> &printerDetailsSource();

// The standard papers (A3, B4, A4, B5 as their codes) a printer takes, in that order: all four
// for the PDF file and for a printer that lists no sizes.
QList<int> standardPapersOf(const QString &printer);

} // namespace platform::print
