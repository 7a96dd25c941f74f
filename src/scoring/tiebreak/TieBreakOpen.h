#pragma once
// Opening the tie-break dialog from the main window: a press on the rank cell of a tied rider in
// the shown lap ranking, and a press on a row of the shown class list, which selects that rider.
// The window is reached only through the controls and functions below.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QObject>
#include <array>
#include <functional>

class QWidget;

namespace platform {
class GridView;
}

namespace scoring {

class TieBreakOpener : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window = nullptr;                                  // parent of the dialog
        platform::GridView *MSFlexGrid1 = nullptr;                  // the score card
        std::array<platform::GridView *, kLapLists> flxRiderShow{}; // the lap ranking lists
        std::array<platform::GridView *, kClassSlots> flxTryShow{}; // the class lists
    };
    struct Hooks
    {
        // The card-error panel is up.
        std::function<bool()> errorPanelVisible;
        // Shows the selected rider of the shown class on the score card.
        std::function<void()> riderScoreShow;
        // Puts the rider up-down on a value without reacting to it.
        std::function<void(int value)> setRiderSpinner;
        // Shows a class again (class button index 1..6).
        std::function<void(int index)> showClass;
        std::function<void()> closeCommPort;
        std::function<void()> reopenCommPort;
    };

    TieBreakOpener(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                   Controls controls, Hooks hooks, QObject *parent = nullptr);

    // A press on a lap ranking list (row and column of the cell) and on a class list.
    void flxRiderShow_MouseDown(int Index, Qt::MouseButton Button, int row, int col);
    void flxTryShow_MouseDown(int Index, Qt::MouseButton Button, int row);

private:
    // A press while the card holds unregistered edits is refused with a beep.
    bool refuseWhileEditing();
    bool sectionCorrectionPending() const;
    // Makes a class-list row the selected rider of the shown class and shows him.
    void selectRiderFromList(int classRow);
    void openDialog();

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    Controls c_;
    Hooks hooks_;
};

} // namespace scoring
