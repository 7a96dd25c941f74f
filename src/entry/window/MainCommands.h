#pragma once
// The main window's own commands: the dispatch of the main toolbar, the menu items that open the
// meeting dialog or start the sibling programs, the display-size command with its restart, the
// docking of the card toolbar, the window split and the resize layout.
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace entry {

class fomVekMan;

class MainCommands : public QObject
{
    Q_OBJECT
public:
    explicit MainCommands(fomVekMan &window);

    // Starts a program without waiting for it; false when it could not be started.
    std::function<bool(const QString &program, const QStringList &arguments)> StartProgram;
    // Ends the program after the restart was started.
    std::function<void()> QuitProgram;
    // Folder of the program files (this program, the label and club master programs, the index
    // tool): the folder of the running executable.
    QString ProgramsFolder;

    // --- main toolbar ---
    void Toolbar1_ButtonClick(int index);

    // --- launchers and dialogs ---
    void AddPrint_Click();    // Stikka
    void ClabMstMent_Click(); // Memora
    void newDbsFile_Click();  // Indexa
    void Kaisai_Click();      // the meeting date and venue dialog

    // --- edit interrupt ---
    // Menu "編集中断(&I)" and button 9: while on, the card is not saved or started anew.
    void EditInterrupt_Click();

    // --- display size ---
    void ScreenSet_Click(int Index);

    // --- card toolbar, list pane, layout ---
    void comToolbar2_Click();
    void SnapFloatingToolbar();
    void WindowSplit_Click();
    void ToggleListPane();
    void Form_Resize();
    bool toolbarDocked() const;

    QToolButton *comToolbar2 = nullptr;
    QFrame *PicMenuBar = nullptr; // the floating card toolbar's frame
    QLabel *lblMenuBar = nullptr; // its drag bar
    QWidget *dockSlot = nullptr;  // the place of main toolbar button 25
    QAction *WindowSplit = nullptr;
    QAction *EditInterrupt = nullptr;
    QLabel *PicStop = nullptr; // shown while the edit interrupt is on
    QAction *Kaisai = nullptr;
    QAction *AddPrint = nullptr;
    QAction *newDbsFile = nullptr;
    QAction *ClabMstMent = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void launch(const QString &name, const QString &what);
    QString programPath(const QString &name) const;
    int mainToolbarBottom() const;
    void dock();
    void floatBar();

    fomVekMan &w;
    QPoint dragOffset_;
    bool dragging_ = false;
};

} // namespace entry
