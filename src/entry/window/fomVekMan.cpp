/*
 * Creates the parts of the entry window and joins them with pointers and lambdas, all of them
 * around the one VekState held by the window. The parts are built first; the later steps then fill
 * in the hooks through which one part reaches another that it was not given. Form_Load starts the
 * finished window and can fail, which a constructor could not report by a return value. On
 * destruction the keyboard and the central area are taken down by hand, ahead of the rest.
 */
#include "fomVekMan.h"

#include "entry/card/CardKeyboard.h"
#include "entry/card/CardRegister.h"
#include "entry/card/CardToolbar.h"
#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/files/FileCommands.h"
#include "entry/lookups/ClubLookup.h"
#include "entry/lookups/PostalLookup.h"
#include "entry/panes/CardToolbarDock.h"
#include "entry/panes/ListPane.h"
#include "entry/panes/ListPaneCommands.h"
#include "entry/print/EntryListCommands.h"
#include "entry/reference/ReferenceMatching.h"
#include "entry/reference/fomLinkFile.h"
#include "entry/search/SearchLists.h"
#include "entry/shared/MainMenus.h"
#include "entry/window/EntryStartup.h"
#include "entry/window/MainCommands.h"
#include "entry/window/WindowLayout.h"

#include "controls/wakoyo/Us6NenGow.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

namespace entry {

fomVekMan::fomVekMan(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fomVekMan"));
    buildParts();
    wireFileCommands();
    wireCardCommands();
    wireSettings();
    buildLookups();
    buildSearch();
    buildPaneCommands();
    buildMatching();
}

fomVekMan::~fomVekMan()
{
    // The card's keyboard watches the application's focus: it goes before the card's controls.
    delete keyboard;
    keyboard = nullptr;
    // takeCentralWidget gives up ownership, so the widgets under the central area are deleted
    // here, while st still exists. Left to the base class they would go after the members, st
    // among them.
    delete takeCentralWidget();
}

void fomVekMan::buildParts()
{
    menus = new MainMenus(this);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    setCentralWidget(central);
    lists = new ListPane(central, &st.EntryScreenScale);
    card = new EntryCard(central, st);
    // The card frame's left edge lies under the list pane, whose close buttons stand there: the
    // pane is in front.
    lists->FraDataList->raise();
    // The keyboard below is handed statusPanel2, so the status bar must be filled before it is
    // built.
    buildStatusBar();
    // From here on the order follows the constructor arguments: the keyboard needs classes, the
    // registration needs classes and lists, the toolbar needs the registration, and the start-up
    // needs toolbar and files. A part moved above one it uses would be given a null pointer or a
    // reference made from one.
    classes = new ClassEntries(*card, st, this);
    keyboard = new CardKeyboard(*card, *classes, st, statusPanel2);
    registration = new CardRegister(*card, *classes, *lists, st, this);
    toolbar = new CardToolbar(this, *card, *classes, *lists, *registration, st);
    files = new FileCommands({this, menus, lists, card->ProgressBar1}, st);
    startup = new EntryStartup({this, menus, card, classes, lists, toolbar, files}, st);
    dock = new CardToolbarDock({this, menus->Toolbar1, menus->tool(MainTool(1)),
                                menus->tool(MainTool::DockPlace), toolbar->Toolbar2, card->Frame1,
                                lists->FraDataList, card->field(field::Licence)});
    layout = new WindowLayout(
        {this, menus->Toolbar1, menus->split, menus->showSearchList, card, lists, dock}, st);
    // The screen size goes in as two functions, so the index is read from the start-up at each
    // call and not copied once here.
    commands = new MainCommands({this, menus, files, toolbar, lists, layout, card->Frame1,
                                 [this](std::uint8_t size, QString *storeFailure) {
                                     return startup->ApplyScreenSize(size, storeFailure);
                                 },
                                 [this] { return startup->ScreenSizeIndex; }},
                                st);
    // The sign belongs to commands and the dragging to layout, so this can only be done once both
    // exist.
    layout->makeEditStopMovable(commands->PicStop);
    // The start-up is built before layout and dock, and so gets its way to them afterwards. Both
    // hooks must be in place before Form_Load runs.
    startup->showListPane = [this] { layout->ToggleListPane(); };
    startup->floatCardToolbar = [this] { dock->floatAtDockingPlace(); };
    entryList = new print::EntryListCommands(
        {this, card->cmbSyumoku, menus->entryPrint, menus->tool(MainTool::Print), menus->webCsv},
        st);
}

void fomVekMan::buildStatusBar()
{
    statusPanel1 = new QLabel(this);
    statusPanel2 = new QLabel(this);
    statusPanel2->setObjectName(QStringLiteral("StatusBar1Panel2"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The stretch of 1 gives this panel the free width, while the permanent panels stay at the
    // right end in the order they are added.
    statusBar()->addWidget(statusPanel1, 1);
    statusBar()->addPermanentWidget(statusPanel2);
    statusPanel4 = new QLabel(this);
    statusPanel4->setObjectName(QStringLiteral("StatusBar1Panel4"));
    statusBar()->addPermanentWidget(statusPanel4);
}

void fomVekMan::wireFileCommands()
{
    // The outcome is read after the registration has run, so the file commands get the result of
    // this very call.
    files->RegisterCard = [this] {
        registration->RegisterCard();
        return registration->registerOutcome();
    };
    // A reference, so the assignments below reach the hooks of files itself; a copy would lose
    // them.
    FileCommands::Hooks &h = files->hooks;
    h.cardHasName = [this] { return !card->field(field::RiderName)->text().isEmpty(); };
    // Runs the licence field's lost-focus handling directly, without the focus having to move.
    h.leaveLicence = [this] { keyboard->txtRiderDt_LostFocus(field::Licence); };
    h.startNewFile = [this] { startup->StartNewFile(); };
    h.clearCard = [this] {
        classes->ClearCard();
        card->SetCardForeColor(0);
    };
    h.setNewCardState = [this](bool isNew) { toolbar->SetNewCardState(isNew); };
    h.applyNewCardLimit = [this] { toolbar->ApplyNewCardLimit(); };
    h.showNewCardText = [this] { toolbar->showNewCardText(); };
    // The two parts call each other: files registers a card through the registration, and the
    // registration saves through files.
    registration->SaveCommand = [this] { files->ChengFile_Click(); };
}

void fomVekMan::wireCardCommands()
{
    // Enables the command together with attaching its handler. With the window as context, the
    // connection ends when the window does.
    auto wire = [this](QAction *a, auto handler) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    wire(menus->newCard, [this] { toolbar->MenuBarNew_Click(); });
    wire(menus->cancelCard, [this] { toolbar->AllCancel_Click(); });
    // The menu item and the toolbar button are separate actions, so each one is wired to the same
    // function.
    wire(menus->eraseBibs, [this] { registration->EraseAllBibs(); });
    wire(menus->tool(MainTool::EraseBibs), [this] { registration->EraseAllBibs(); });
    keyboard->searchModeOn = [this] { return toolbar->searchMode(); };
}

void fomVekMan::wireSettings()
{
    auto wire = [this](QAction *a, auto handler) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    wire(menus->eventLock, [this] { classes->SyumokuRock_Click(); });
    wire(menus->tool(MainTool::EventLock), [this] { classes->SyumokuRock_Click(); });
    // The button's tick follows the lock state that classes reports, whichever command changed it.
    // setChecked does not emit triggered, so the click handler is not run again.
    connect(classes, &ClassEntries::eventLockChanged, menus->tool(MainTool::EventLock),
            &QAction::setChecked);
    wire(menus->eventSettings, [this] { classes->SetKoumoku_Click(); });
    wire(menus->tool(MainTool::EventSettings), [this] { classes->SetKoumoku_Click(); });
    auto eraTable = [this] {
        card->txtNenGetu[0]->MainteNance();
        card->txtNenGetu[1]->ReSet();
    };
    wire(menus->eraSettings, eraTable);
    wire(menus->tool(MainTool::EraSettings), eraTable);
    // Unlike the era settings above, this also calls ReSet on the first field, after its
    // MainteNance has returned.
    wire(menus->eraMaintenance, [this] {
        card->txtNenGetu[0]->MainteNance();
        card->txtNenGetu[0]->ReSet();
        card->txtNenGetu[1]->ReSet();
    });
}

void fomVekMan::buildLookups()
{
    clubs = new ClubLookup(this, *card, st);
    // Any command of the card toolbar takes the club message away.
    connect(toolbar->Toolbar2, &QToolBar::actionTriggered, clubs, &ClubLookup::hideMessage);
    PostalLookup::Hooks hooks;
    // The hooks ask for the tick and the typing mode when called, so the lookup sees their present
    // state.
    hooks.prefectureCopy = [this] { return menus->prefectureCopy->isChecked(); };
    hooks.insertMode = [this] { return int(keyboard->InsertMode); };
    hooks.toggleInsertMode = [this] { keyboard->ToggleInsertMode(); };
    postal = new PostalLookup(this, *card, st, hooks);
    // The result of the lookup goes back to the keyboard, which made the call.
    keyboard->addressKey = [this](int index, int key) {
        return postal->addressLineKey(index, key);
    };
}

void fomVekMan::buildSearch()
{
    search = new SearchLists({this, card, lists, registration, toolbar, menus->searchMode,
                              menus->tool(MainTool::SearchMode)},
                             st);
}

void fomVekMan::buildMatching()
{
    matching = new ReferenceMatching({this, menus, card, classes, statusPanel4}, st);
    // The hooks run both ways: matching leaves a field through the keyboard, and the keyboard
    // hands a field to matching and gets its answer back.
    matching->leaveField = [this](int index) { keyboard->txtRiderDt_LostFocus(index); };
    keyboard->enterMatch = [this](int index) { return matching->enterInField(index); };
    // The link window gets the loading as a callback, so it needs to know nothing of matching.
    auto linkFile = [this] {
        fomLinkFile::LinkFile_Click(this, st, [this] { matching->SanSyoFileLoad(); });
    };
    for (QAction *a : {menus->appendToFile, menus->tool(MainTool::Append)}) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, linkFile);
    }
}

void fomVekMan::buildPaneCommands()
{
    ListPaneCommands::Parts pane;
    pane.pane = lists->FraDataList;
    // Index 0 is the data list and index 1 the search list, in the caption, message and button
    // arrays alike. A changed order here would join one list to the other's controls.
    for (std::size_t i = 0; i < 2; ++i)
        pane.lists[i] = {lists->LblDSLcap[i], lists->lblDSLmsg[i], lists->comDSList[i],
                         i == 0 ? lists->DataList : lists->SerchList};
    pane.splitter = lists->UpDownBar;
    pane.showDataList = menus->showDataList;
    pane.showSearchList = menus->showSearchList;
    pane.splitTool = menus->tool(MainTool::Split);
    pane.splitMenu = menus->split;
    pane.LayoutListPanes = [this] { lists->LayoutListPanes(); };
    // Goes through WindowSplit_Click and not the layout's own ToggleListPane, so that the menu's
    // tick and a floating toolbar follow the pane.
    pane.ToggleListPane = [this] { layout->WindowSplit_Click(); };
    pane.SnapFloatingToolbar = [this] {
        if (dock->floating())
            dock->SnapFloatingToolbar();
    };
    panes = new ListPaneCommands(pane, this);
}

bool fomVekMan::Form_Load()
{
    // A stopped start-up returns before any reference file is loaded.
    if (!startup->Form_Load())
        return false;
    // A reference file kept from the last run is matched against again. One that is refused now
    // is not in use, while the kept choice stays as it was.
    if (!st.VekSanSyoF.isEmpty() && !matching->SanSyoFileLoad())
        st.VekSanSyoF.clear();
    // A refused reference file does not stop the start; only the start-up above can.
    return true;
}

// Reached by presses that no child widget has accepted.
void fomVekMan::mousePressEvent(QMouseEvent *event)
{
    // Form_Click: a click on the window closes the class pop-up.
    if (card->List1->isVisible())
        classes->txtRiderDt_Click(field::ClassName);
    QMainWindow::mousePressEvent(event);
}

} // namespace entry
