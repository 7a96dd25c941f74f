#pragma once
// The main window of the entry program. It builds its parts and wires them together: the menus
// and main toolbar (MainMenus), the list pane (ListPane), the entry card (EntryCard) with its
// class list and entry lines (ClassEntries) and keyboard (CardKeyboard), the registration of
// cards (CardRegister) and the card toolbar (CardToolbar), the file commands (FileCommands), the
// start-up (EntryStartup), the docking of the card toolbar (CardToolbarDock), the layout
// (WindowLayout), the window's own commands (MainCommands), the entry list's commands
// (EntryListCommands), the card's club and postal lookups (ClubLookup, PostalLookup) and the
// search command with the search list (SearchLists), and closing and reopening the lists
// (ListPaneCommands).
#include "entry/store/VekState.h"

#include <QMainWindow>

class QLabel;

namespace entry {

class CardKeyboard;
class CardRegister;
class CardToolbar;
class CardToolbarDock;
class ClassEntries;
class ClubLookup;
class EntryCard;
class EntryStartup;
class FileCommands;
class ListPane;
class ListPaneCommands;
class MainCommands;
class MainMenus;
class PostalLookup;
class SearchLists;
class ReferenceMatching;
class WindowLayout;
namespace print {
class EntryListCommands;
}

class fomVekMan : public QMainWindow
{
    Q_OBJECT
public:
    explicit fomVekMan(QWidget *parent = nullptr);
    ~fomVekMan() override;

    // Start-up of the window. False when start-up had to stop (the operator was told why); the
    // window must then not be shown.
    bool Form_Load();

    MainMenus *menus = nullptr;
    ListPane *lists = nullptr;
    EntryCard *card = nullptr;
    ClassEntries *classes = nullptr;
    CardKeyboard *keyboard = nullptr;
    CardRegister *registration = nullptr;
    CardToolbar *toolbar = nullptr;
    FileCommands *files = nullptr;
    EntryStartup *startup = nullptr;
    CardToolbarDock *dock = nullptr;
    WindowLayout *layout = nullptr;
    MainCommands *commands = nullptr;
    print::EntryListCommands *entryList = nullptr;
    ClubLookup *clubs = nullptr;
    PostalLookup *postal = nullptr;
    SearchLists *search = nullptr;
    ListPaneCommands *panes = nullptr;
    ReferenceMatching *matching = nullptr;
    QLabel *statusPanel1 = nullptr;
    QLabel *statusPanel2 = nullptr; // the typing mode
    QLabel *statusPanel4 = nullptr; // the reference file

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The state the parts share.
    VekState st;

    void buildParts();
    void buildStatusBar();
    void wireFileCommands();
    void wireCardCommands();
    void wireSettings();
    void buildLookups();
    void buildSearch();
    void buildPaneCommands();
    void buildMatching();
};

} // namespace entry
