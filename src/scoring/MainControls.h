#pragma once
// The controls of the scoring main window as they stand at design time, with the names the
// program's parts and the layout table know them by. Only the window's wiring sees this whole
// set; each part is handed the few controls it works on.
#include "CompetitionState.h"

#include <QList>
#include <array>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QSerialPort;
class QTimer;
class QToolBar;
class QWidget;

namespace platform {
class GridView;
class UpDown;
} // namespace platform
namespace wakoyo {
class Us6NenGow;
}

namespace scoring {

struct WorkingGrids;
class MainCommands;

// The menu bar, the main toolbar and the scoring toolbar's actions.
struct MainMenus
{
    QMenu *File = nullptr;
    QMenu *MenuKeireki = nullptr;   // the file history submenu
    QAction *MenuFiles10 = nullptr; // the separator above 履歴削除
    QMenu *ScreenSelect = nullptr;
    std::array<QAction *, 5> ScreenSet{};
    QMenu *CardSet = nullptr;
    QMenu *Hensyu = nullptr;
    QMenu *HelpV = nullptr;
    QToolBar *Toolbar1 = nullptr;
};

struct MainControls
{
    QWidget *central = nullptr;
    // The class lists, lap rankings and counters.
    QFrame *Frame2 = nullptr;
    QLabel *lblRiderMax = nullptr;
    QLabel *lblClassName = nullptr;
    QLabel *lblSecLap = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *lblTryAll = nullptr;
    std::array<QLabel *, kMaxLaps> lblTryCunt{};
    std::array<platform::GridView *, kLapLists> flxRiderShow{};
    std::array<platform::GridView *, kClassSlots> flxTryShow{};
    QToolBar *tolBarLap = nullptr;
    std::array<QAction *, kMaxLaps> lapButtons{}; // "1LAP".."4LAP"
    // The score card, the rider and the penalty boxes.
    QFrame *Frame1 = nullptr;
    std::array<QLabel *, 2> lblPG{};
    std::array<QLineEdit *, 2> txtPG{};
    std::array<QPushButton *, kClassSlots + 1> cmdClass{}; // 1..6
    std::array<QLineEdit *, 5> txtRider{};
    QCheckBox *chk9100 = nullptr;
    QLabel *lbl9100 = nullptr;
    platform::UpDown *updRider = nullptr;
    platform::GridView *MSFlexGrid1 = nullptr;
    platform::GridView *flxTotal = nullptr;
    QToolBar *tolBarScor = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    // The card-error panel and the hidden receive box of card messages.
    QFrame *picCardErrMsg = nullptr;
    QLabel *lblErrMsg = nullptr;
    QLineEdit *txtRecept = nullptr;
    // The banner that names the competition opened automatically.
    QFrame *frmAutoLood = nullptr;
    QLabel *lblAutoLoadMSG = nullptr;
    QLabel *imgAutoMsg = nullptr;
    wakoyo::Us6NenGow *Us6NenGow1 = nullptr; // hidden: formats the meeting date
    QTimer *Timer1 = nullptr;
    QTimer *TimerSendMsg = nullptr;
    QSerialPort *MSComm1 = nullptr;
};

// Builds the menus and toolbars into the window and registers every command's action.
MainMenus buildMainMenus(QMainWindow &window, MainCommands &commands);
// Builds the controls of the window's surface over the working grids.
MainControls buildMainControls(QMainWindow &window, WorkingGrids &grids, MainCommands &commands);

} // namespace scoring
