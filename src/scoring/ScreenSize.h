#pragma once
// The screen size of the main window: the size chosen from the menu ScreenSelect or the settings
// file, the controls scaled and placed by the layout table, the lists' columns for the scale, the
// window fitted to the screen and to its lists.
#include "CompetitionState.h"
#include "ScreenLayout.h"
#include "WorkingGrids.h"
#include "mdlTryalFlx.h"

#include <QObject>
#include <array>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QToolBar;
class QWidget;

namespace platform {
class GridView;
class UpDown;
} // namespace platform

namespace scoring {

class MainCommands;

class ScreenSize : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QMainWindow *window = nullptr;
        QWidget *central = nullptr; // the controls of the layout table are found by name there
        std::array<QAction *, 5> ScreenSet{};
        QFrame *Frame2 = nullptr;
        QLineEdit *txtRecept = nullptr;
        platform::GridView *MSFlexGrid1 = nullptr;
        platform::GridView *flxTotal = nullptr;
        platform::UpDown *updRider = nullptr;
        QToolBar *tolBarScor = nullptr;
        QLabel *lblTryAll = nullptr;
        std::array<QLabel *, kMaxLaps> lblTryCunt{};
        std::array<platform::GridView *, kLapLists> flxRiderShow{};
        std::array<platform::GridView *, kClassSlots> flxTryShow{};
        QToolBar *Toolbar1 = nullptr; // the main toolbar, whose button width can fix the scale
    };
    struct Hooks
    {
        // The score card with its totals line, for the display block routines.
        std::function<ScoreCardGrids()> cardGrids;
        // A card-error panel on screen takes the new size.
        std::function<void()> relayoutErrorPanel;
    };

    ScreenSize(CompetitionState &mdl, WorkingGrids &grids, Controls controls,
               MainCommands &commands, Hooks hooks, QObject *parent = nullptr);

    // Chooses size 1..5 (0: from the screen), stores it and ticks its menu entry; false when
    // the factor stays the same. With storeFailure given (a choice from the menu), a size the
    // settings file does not take is not chosen either: false, with the operator's message in
    // *storeFailure.
    bool ChooseScreenScale(int size, QString *storeFailure = nullptr);
    void ScaleMainControls(float &factor);
    void ScreenSet_Click(int index);
    void FitMainWindow();
    void MeWidthRset();
    void SetupRiderShowGrid(int index, float scale);
    void SetupTryShowGrid(int index, float scale);
    void SetupLapColumns();
    void PlaceLapCountLabels();

private:
    bool mainButtonsFixTheScale() const;
    // Whether FitMainWindow maximises the window at the factor in force.
    bool mustBeMaximised() const;
    void placeControl(QWidget *w, const layout::ControlPlace &p, float f);
    void placeScoringToolbar(float f, bool fixedScale);

    CompetitionState &mdl_;
    WorkingGrids &grids_;
    Controls c_;
    MainCommands &commands_;
    Hooks hooks_;
};

} // namespace scoring
