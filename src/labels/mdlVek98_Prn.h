#pragma once
// The label program's module: its folders, the choice the print dialog hands to the print
// routine, and the program's current printer.
#include <QString>

#include <cstdint>

namespace labels {

struct mdlVek98_Prn
{
    // The program folder, ending in "/".
    QString LblProgramFolder;
    // Its "BASE/VEKBASE/" folder (any case), where the entry program keeps its working copy.
    QString LblWorkFolder;

    // Set by the print dialog, read by the print routine.
    std::int16_t LblPrintOk = 0; // -1 after "印刷"
    std::int16_t LblStartCol = 1;
    std::int16_t LblStartRow = 1;
    std::uint8_t LblPrintClass = 1;

    // The printer labels go to: the system's default printer at start; "" when none is
    // installed (labels are then written to a PDF file).
    QString currentPrinter;

    // Folders of a program folder (with or without its trailing "/"); the current printer is
    // the default printer.
    explicit mdlVek98_Prn(const QString &programFolder);

    QString labelSheetPath() const;
    QString workingCopyPath() const; // LblWorkFolder + "Rider.ve_"
    QString vekDataFolder() const;   // LblProgramFolder + "VEKDATA"
    // Makes the installed printer of that device name the current printer; false (current
    // printer unchanged) when none has that name.
    bool selectPrinter(const QString &deviceName);
    // Whether the current printer is an installed printer.
    bool hasPrinter() const;
};

} // namespace labels
