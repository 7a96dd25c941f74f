#pragma once
// The settings commands of the main window: the four switches of the settings menu
// (ErrCardAutoDel, AutoBoot, DosWinBak, ComMsg) kept in Pk98setUp.ini, the printer setup
// PrinterSet (its choice is the program's printer, which every print window follows where no
// printer is stored), the calibration program GetSize (Sizora) and the end command END.
#include "scoring/menus/DialogBracket.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace scoring {

class MainCommands;

class SettingCommands : public QObject
{
    Q_OBJECT
public:
    SettingCommands(QWidget *window, MainCommands &commands,
                    std::function<DialogBracket()> dialogBracket, QObject *parent = nullptr);

    // Reads the four switches into their check marks; the two [OtherSet] keys are written back
    // when missing.
    void readSwitches();
    bool comMessage() const;
    bool deleteErrorImages() const;

    void PrinterSet_Click();
    void GetSize_Click();
    void END_Click();

private:
    QWidget *window_;
    MainCommands &commands_;
    std::function<DialogBracket()> dialogBracket_;
};

} // namespace scoring
