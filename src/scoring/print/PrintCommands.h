#pragma once
// The print commands of the main window: "順位成績を印刷" (menu and the toolbar's "LPrint") opens
// the ranking print dialog and "本部報告成績表" (toolbar "HonbR") the headquarters result form
// setup, each inside the dialog bracket (class buttons locked, card reader closed).
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/menus/DialogBracket.h"

#include <QObject>
#include <array>
#include <functional>

class QPushButton;
class QWidget;

namespace scoring {

class MainCommands;
class fomHonb;
class fomPrint;

class PrintCommands : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window = nullptr;
        std::array<QPushButton *, kClassSlots + 1> cmdClass{}; // 1..6, captions = class names
    };

    PrintCommands(CompetitionState &mdl, WorkingGrids &grids, Controls controls,
                  MainCommands &commands, std::function<DialogBracket()> bracket,
                  QObject *parent = nullptr);

    void JunPrint_Click();
    // "本部報告成績表" (the hidden menu entry and the toolbar's "HonbR").
    void HonbRezult_Click();

    // Called with the print dialog before it is shown (tests drive it from here).
    std::function<void(fomPrint &)> printDialogShown;
    std::function<void(fomHonb &)> honbDialogShown;

private:
    std::array<QString, kClassSlots> captions() const;

    CompetitionState &mdl_;
    WorkingGrids &grids_;
    Controls c_;
    std::function<DialogBracket()> bracket_;
};

} // namespace scoring
