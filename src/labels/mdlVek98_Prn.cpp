/*
 * Holds the label program's folders and its current printer. The constructor stores both folders
 * ending in a slash, and the path methods chop that slash off before a lookup. The printer starts
 * as the system default, and selectPrinter replaces it only with a name from the installed list.
 */
#include "labels/mdlVek98_Prn.h"

#include "common/FilePaths.h"
#include "labels/LabelSheet.h"
#include "platform/paths.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/PrinterChoice.h"

namespace labels {

namespace {

QString noCase(const QString &folder, const char *name)
{
    return QString::fromStdString(platform::paths::findNoCase(folder.toStdString(), name));
}

} // namespace

mdlVek98_Prn::mdlVek98_Prn(const QString &programFolder)
{
    QString folder = programFolder;
    // Several trailing slashes go too, and the size test keeps a lone "/" from becoming empty.
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    LblProgramFolder = folder + QLatin1Char('/');
    // The entry program's folder, found as the entry program finds it.
    LblWorkFolder = common::workCopyFolder(folder) + QLatin1Char('/');
    currentPrinter = platform::print::defaultPrinterName();
}

QString mdlVek98_Prn::labelSheetPath() const
{
    return labels::labelSheetPath(LblProgramFolder.chopped(1));
}

QString mdlVek98_Prn::workingCopyPath() const
{
    return noCase(LblWorkFolder.chopped(1), "Rider.ve_");
}

QString mdlVek98_Prn::vekDataFolder() const
{
    return noCase(LblProgramFolder.chopped(1), "VEKDATA");
}

bool mdlVek98_Prn::selectPrinter(const QString &deviceName)
{
    // The name must match an installed one exactly, letter case included.
    if (deviceName.isEmpty() || !platform::print::installedPrinterSource()().contains(deviceName))
        return false;
    currentPrinter = deviceName;
    return true;
}

bool mdlVek98_Prn::hasPrinter() const
{
    // The installed list is asked on each call; an empty name is answered without it.
    return !currentPrinter.isEmpty() &&
           platform::print::installedPrinterSource()().contains(currentPrinter);
}

} // namespace labels
