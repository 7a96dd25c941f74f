#pragma once
// The result outputs as commands of the main window: the result file (MakeXlaFile and the
// toolbar's "Xea"), the transfer (SendExl and "Exl") and the two Web CSV windows (EntCsv,
// ResultCsv). The part reads the competition, the working grids and the class buttons; the
// window lends it the class-button lock, the card reader's port and the progress list.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/results/ResultCommands.h"

#include <QObject>
#include <array>
#include <functional>

class QPushButton;
class QWidget;

namespace scoring {

class MainCommands;

namespace results {

class fomWebCsv;

class ResultOutputCommands : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window = nullptr; // dialogs' parent; disabled while the transfer runs
        std::array<QPushButton *, kClassSlots + 1> cmdClass{}; // 1..6, captions = class names
    };
    struct Hooks
    {
        std::function<void(bool restore)> lockClassButtons;
        std::function<void()> closeCommPort;
        std::function<void()> reopenCommPort;
        std::function<void()> closeProgressList;
    };

    ResultOutputCommands(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                         Controls controls, MainCommands &commands, Hooks hooks,
                         QObject *parent = nullptr);

    void MakeXlaFile_Click();
    void SendExl_Click();
    // The Web CSV window, type 0 (entry) or 1 (result).
    void showWebCsv(int type);

    // What the commands call beyond the window's hooks: the save dialog, the free-space check,
    // the tie-break dialog and the workbook's desktop opening. Tests replace parts of it.
    ResultCommandHooks &commandHooks() { return commandHooks_; }
    // Called with the Web CSV window before it is shown (tests answer its save dialog).
    std::function<void(fomWebCsv &)> prepareWebCsv;

private:
    ResultSource source();

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    Controls c_;
    ResultCommandHooks commandHooks_;
};

} // namespace results
} // namespace scoring
