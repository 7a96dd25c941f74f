#pragma once
// The main window's own commands: the dispatch of the main toolbar, the edit interrupt, the menu
// items that open the meeting dialog and the version window or start the sibling programs, the
// prefecture-copy setting and the display-size command with its restart.
#include "entry/store/VekState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QWidget;

namespace entry {

class CardToolbar;
class FileCommands;
class ListPane;
class MainMenus;
class WindowLayout;

class MainCommands : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QMainWindow *window = nullptr; // closed for a restart; parent of dialogs
        MainMenus *menus = nullptr;
        FileCommands *files = nullptr;
        CardToolbar *toolbar = nullptr;
        ListPane *lists = nullptr;
        WindowLayout *layout = nullptr;
        QWidget *cardFrame = nullptr; // shows PicStop
        // Switches the display size (1..5); false when that size is already in effect, or (with
        // the message in the QString) when the settings file does not take it.
        std::function<bool(std::uint8_t, QString *)> applyScreenSize;
        // The display size in force (1..5).
        std::function<int()> screenSizeIndex;
    };
    MainCommands(const Parts &parts, VekState &state);

    // Starts a program without waiting for it; false when it could not be started.
    std::function<bool(const QString &program, const QStringList &arguments)> StartProgram;
    // Ends the program after the restart was started.
    std::function<void()> QuitProgram;
    // Folder of the program files (this program, the label and club master programs, the index
    // tool): the folder of the running executable. The launchers of the label and club master
    // programs are enabled only while their program is there; the outside index tool's launcher
    // stays enabled and says when the tool is missing.
    void setProgramsFolder(const QString &folder);
    const QString &programsFolder() const { return programsFolder_; }
    // The launchers enabled for the programs the folder holds.
    void refreshLaunchers();

    // --- main toolbar ---
    void Toolbar1_ButtonClick(int index);

    // --- launchers and dialogs ---
    void AddPrint_Click();    // Stikka
    void ClabMstMent_Click(); // Memora
    void newDbsFile_Click();  // Indexa
    void Kaisai_Click();      // the meeting date and venue dialog
    // Menu "バージョン情報(&A)...": the version window, modal.
    void Verjon_Click();
    // The version window's title in this program.
    static const QString kVersionTitle;

    // --- edit interrupt ---
    // Menu "編集中断(&I)" and button 9: while on, the card is not saved or started anew. In search
    // mode (the card toolbar shows "検索終了") it changes nothing but the pressed look of buttons 9
    // and 18 and the menu tick, which then show the search mode's suspension.
    void EditInterrupt_Click();

    // --- settings ---
    // Menu "所属県の自動転送(&C)": the tick and [OtherSet] TofuKen follow each other.
    void Syozoku_Click();
    void ScreenSet_Click(int Index);

    QLabel *PicStop = nullptr; // shown while the edit interrupt is on
    // 1 while the edit interrupt is on.
    std::uint8_t editSuspended() const { return st.EditSuspended; }

private:
    void wireMenus();
    void wireToolbar();
    void buildEditStop();
    void saveKeepingCard();
    void showSuspended();
    void launch(const QString &name, const QString &what);
    QString programPath(const QString &name) const;
    void restartWithSize(int Index);

    Parts p;
    VekState &st;
    QString programsFolder_;
};

} // namespace entry
