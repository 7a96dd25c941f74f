#pragma once
// How the main window reaches the competition setup dialog: modally from the loader for a
// meeting never set up, and from the menu command SyumokuClassSet
// ("種目名及びレギュレーション(&R)") and the toolbar button "Reg" for a loaded file.
#include "scoring/CompetitionState.h"
#include "scoring/menus/DialogBracket.h"
#include "scoring/setup/fomSyuClassSet.h"

#include <QObject>
#include <functional>

class QWidget;

namespace scoring {

class MainCommands;

class SetupCommands : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<DialogBracket()> dialogBracket;
        // What the dialog needs of the window: class captions, the card's look and a reload.
        fomSyuClassSet::Hooks dialog;
    };

    SetupCommands(CompetitionState &mdl, QWidget *window, MainCommands &commands, Hooks hooks,
                  QObject *parent = nullptr);

    // Shows fomSyuClassSet modally over the main window (its OK writes the header and loads the
    // file again).
    void ShowCompetitionSetup();
    // The menu command and toolbar button: the class buttons are locked and the card reader's
    // port closed while the dialog is open, and both restored on every way out.
    void SyumokuClassSet_Click();

private:
    CompetitionState &mdl_;
    QWidget *window_;
    Hooks hooks_;
};

} // namespace scoring
