#pragma once
// The entry window's menu bar and main toolbar. Every item starts disabled: the part that carries
// out a command enables and connects its item, so a command whose window is not built stays
// disabled. Items are reached by name, toolbar buttons by MainTool.
#include <QObject>
#include <array>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace entry {

// The main toolbar's buttons by position; 1, 6, 13 and 19 are separators, 24 and 25 placeholders
// (25 is where the docked card toolbar sits).
enum class MainTool : int {
    NewFile = 2,
    Open = 3,
    Save = 4,
    Print = 5,
    Split = 7,
    SearchStart = 8,
    EditInterrupt = 9,
    EventLock = 10,
    EventSettings = 11,
    EraSettings = 12,
    MatchOpen = 14,
    MatchSuspend = 15,
    MatchByLicence = 16,
    MatchByBib = 17,
    SearchMode = 18,
    Meeting = 20,
    Append = 21,
    Labels = 22,
    EraseBibs = 23,
    Spare = 24,
    DockPlace = 25,
};

class MainMenus : public QObject
{
    Q_OBJECT
public:
    explicit MainMenus(QMainWindow *window);

    QMenu *fileMenu = nullptr;
    QMenu *settingsMenu = nullptr;

    // "ファイル(&F)"
    QAction *newFile = nullptr;
    QMenu *historyMenu = nullptr; // "ファイル履歴(&H)　⇒", shown while it lists files
    QAction *historyDelete = nullptr;
    QAction *openFile = nullptr;
    QAction *appendToFile = nullptr;
    QAction *eraMaintenance = nullptr; // hidden
    QAction *save = nullptr;
    QAction *saveAs = nullptr;
    QAction *webCsv = nullptr;
    QAction *entryPrint = nullptr;
    QAction *labelPrint = nullptr;
    QAction *exit = nullptr;
    // "環境設定(&C)"
    QAction *eventLock = nullptr;
    QAction *eventSettings = nullptr;
    QAction *eraSettings = nullptr;
    QAction *meeting = nullptr;
    QAction *prefectureCopy = nullptr; // "所属県の自動転送(&C)", ticked
    QAction *rebuildIndexes = nullptr;
    QAction *clubMaster = nullptr;
    // "照合ファイル(&B)"
    QAction *matchOpen = nullptr;
    QAction *matchSuspend = nullptr;
    QAction *matchByLicence = nullptr;
    QAction *matchByBib = nullptr;
    // "編集(&E)"
    QAction *editInterrupt = nullptr;
    QAction *searchMode = nullptr;
    QAction *eraseBibs = nullptr;
    // "追加(F1)"
    QAction *newCard = nullptr;    // F1
    QAction *cancelCard = nullptr; // F4
    // "ウィンドウ(&W)"
    QAction *split = nullptr;
    QAction *showDataList = nullptr;
    QAction *showSearchList = nullptr;
    std::array<QAction *, 5> ScreenSet{}; // the display sizes 1..5
    // "ヘルプ(&H)"
    QAction *version = nullptr;

    QToolBar *Toolbar1 = nullptr;
    std::array<QAction *, 25> toolbar1Buttons{};
    QAction *tool(MainTool t) const { return toolbar1Buttons[std::size_t(int(t) - 1)]; }

protected:
    // Menu shortcuts win over a text box's own key bindings: a key that a box of the window took
    // for itself (Ctrl+A selecting its text, Ctrl+X cutting) runs the enabled menu item instead.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFileMenu(QMenu *menu);
    void buildSettingsMenu(QMenu *menu);
    void buildMatchMenu(QMenu *menu);
    void buildEditMenus(QMenu *edit, QMenu *add);
    void buildWindowMenu(QMenu *menu);
    void buildToolbar(QMainWindow *window);
    QAction *shortcutFor(const QKeySequence &key) const;

    QMainWindow *window_;
    QList<QAction *> shortcutItems_;
};

} // namespace entry
