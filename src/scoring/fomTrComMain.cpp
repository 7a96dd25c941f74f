/*
 * Builds the main scoring window, starts it and takes it down. The constructor makes the menus,
 * controls and working parts, and joins the parts through hook functions, so that one part reaches
 * another only through this window's private data. Form_Load then registers the window for
 * messages, adds card intake and hand entry, reads the settings and lays out an idle score card
 * before a file named on the command line is opened. Form_Unload runs once, from the close event
 * or the destructor, and stops incoming cards before it saves and clears up. The parts share one
 * ScoringModel, and most hooks look up their target when called, so a part may refer to one that
 * is made later.
 */
#include "fomTrComMain.h"

#include "MainCommands.h"
#include "MainControls.h"
#include "MainWindowHooks.h"
#include "ScreenSize.h"
#include "StartupLogic.h"
#include "fomSplash.h"
#include "scoring/bridge/BridgeRequests.h"
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/cardintake/CardReaderPort.h"
#include "scoring/cardintake/CardSettings.h"
#include "scoring/cardintake/TakenCards.h"
#include "scoring/files/EventFileOpen.h"
#include "scoring/files/MeetingLoad.h"
#include "scoring/keys/ScoreEntry.h"
#include "scoring/lapdelete/DeletionCommands.h"
#include "scoring/mdlTryalFlx.h"
#include "scoring/menus/MenuCommands.h"
#include "scoring/menus/SettingCommands.h"
#include "scoring/menus/SideWindowCommands.h"
#include "scoring/print/PrintCommands.h"
#include "scoring/results/ResultOutputCommands.h"
#include "scoring/scorecard/RiderScoreCard.h"
#include "scoring/setup/SetupCommands.h"
#include "scoring/tiebreak/TieBreakOpen.h"

#include "common/mdlTryal.h"
#include "common/widgets/SettingsNotice.h"
#include "common/widgets/mdlResibu.h"
#include "platform/ClearPlace.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/UpDown.h"
#include "platform/messaging.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/safesave.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <stdexcept>

namespace scoring {

// The object is made on the first call and shared by every caller. The competitionSetup and
// showProgressList entries, when set, are called in place of the window's own parts.
MainWindowHooks &mainWindowHooks()
{
    static MainWindowHooks hooks;
    return hooks;
}

namespace {

// An error that ends the start-up with its number and description.
struct StartupError : std::runtime_error
{
    // The text is kept as UTF-8 in the base class. Form_Load turns it back with fromStdString, so
    // Japanese messages come through whole.
    StartupError(int n, const QString &what, const QString &path = QString())
        : std::runtime_error(what.toStdString()), number(n), file(path)
    {
    }
    int number;
    QString file; // the file the error is about, when it names one
};

std::string settingsFile()
{
    return common::mdlTryal::settingsFilePath().toStdString();
}

} // namespace

// Holds the model, the controls and the parts. The part pointers are filled by buildParts, except
// intake and entry, which stay null until Form_Load; hooks that can run before then have to test
// intake first.
struct fomTrComMain::Private
{
    ScoringModel model;
    MainCommands commands;
    MainMenus menus;
    MainControls ui;

    CardReaderPort *port = nullptr;
    RiderScoreCard *scoreCard = nullptr;
    ScreenSize *screen = nullptr;
    MeetingLoader *loader = nullptr;
    EventFileOpen *files = nullptr;
    MenuCommands *history = nullptr;
    SetupCommands *setup = nullptr;
    SettingCommands *settings = nullptr;
    DeletionCommands *deletions = nullptr;
    TieBreakOpener *tieBreak = nullptr;
    results::ResultOutputCommands *resultOutputs = nullptr;
    PrintCommands *printing = nullptr;
    SideWindowCommands *side = nullptr;
    // Made at start-up, when the window takes card messages.
    CardIntake *intake = nullptr;
    ScoreEntry *entry = nullptr;
    BridgeRequests *bridge = nullptr;

    // Zero stands for a window that has no registration. Form_Load and Form_Unload test it before
    // they touch the message hook.
    qint64 hwnd = 0;
    qint64 receptHwnd = 0;
    // Together these two flags let Form_Unload run once: loaded is set as Form_Load begins,
    // unloaded as Form_Unload begins.
    bool loaded = false;
    bool unloaded = false;

    ScreenSize::Hooks screenHooks();
    MeetingLoader::Hooks loaderHooks();
    EventFileOpen::Hooks fileHooks();
    MenuCommands::Hooks historyHooks();
    SetupCommands::Hooks setupHooks();
    DeletionCommands::Hooks deletionHooks();
    TieBreakOpener::Hooks tieBreakHooks();
    results::ResultOutputCommands::Hooks resultHooks();
    SideWindowCommands::Hooks sideHooks();

    // Bundles what a dialog needs around it: locking the class buttons, closing the port and
    // reopening it. The two pointers are copied when this is called, so the score card and the
    // port must exist by then; the hooks therefore build a new bracket at each request.
    DialogBracket dialogBracket() const
    {
        return DialogBracket{[card = scoreCard](bool restore) { card->LockClassButtons(restore); },
                             [p = port] { p->CloseCommPort(); },
                             [p = port] { p->ReopenCommPort(); }};
    }
};

// ---------------------------------------------------------------------------------------------
// Building and wiring.

fomTrComMain::fomTrComMain(QWidget *parent) : QMainWindow(parent), d(new Private)
{
    setObjectName(QStringLiteral("fomTrComMain"));
    setWindowTitle(QStringLiteral("Pakal98"));
    // The order matters: the controls are made over the model's grids, and buildParts hands menu
    // entries and controls on to the parts, so both sets must be filled before it runs.
    d->menus = buildMainMenus(*this, d->commands);
    d->ui = buildMainControls(*this, d->model.grids, d->commands);
    buildParts();
    wireScoreCard();
    // A box shown without a parent stands above this window, also while it is kept on top.
    platform::setMsgBoxMainWindow(this);
    publishWorkedParts();
}

// What the operator works with, which other programs' windows (the card dispatcher's boxes)
// leave uncovered, the first first where the screen leaves no room for all: the card-error panel
// while it shows, the class list while the panel asks him to pick a rider from it, the menus,
// the toolbar, and the score card with the rider's line, the class buttons and the penalty
// boxes.
void fomTrComMain::publishWorkedParts()
{
    MainControls &c = d->ui;
    QList<QWidget *> card;
    card << c.MSFlexGrid1 << c.flxTotal << c.tolBarScor << c.chk9100 << c.lbl9100 << c.updRider
         << c.Frame1 << c.ProgressBar1;
    for (QWidget *w : c.txtRider)
        card << w;
    // Entries of this array can be null. The class buttons are addressed from index 1, so the
    // button of class slot 0 is cmdClass[1].
    for (QWidget *w : c.cmdClass)
        if (w)
            card << w;
    const QList<QWidget *> menus{menuBar()};
    const QList<QWidget *> toolbar{d->menus.Toolbar1};
    const QList<QWidget *> panel{c.picCardErrMsg};
    // The class lists lie one over the other, the current class's on top.
    QList<QWidget *> classList;
    for (QWidget *w : c.flxTryShow)
        classList << w;
    // Asked afresh on each evaluation, since the pending correction changes while the window
    // stands still. The class list counts only while the panel is visible and waits for a bib or a
    // retired rider.
    const auto panelAsksForRider = [this] {
        const QString pending = QString::fromStdString(d->model.form.PendingCorrection);
        return d->ui.picCardErrMsg->isVisible() &&
               (pending == card::pending::Bib || pending == card::pending::Retired);
    };
    // The order of the groups is their priority. The class list carries the condition above, the
    // other groups have none.
    platform::publishKeptClear(
        this, {{panel}, {classList, panelAsksForRider}, {menus}, {toolbar}, {card}});
}

fomTrComMain::~fomTrComMain()
{
    // Covers a window that goes without a close event. After a failed start loaded is already set,
    // so startProgram's delete comes through here and unloads too.
    if (!d->unloaded && d->loaded)
        Form_Unload();
    // The parts watch the window's controls and hold pointers to them: they go before the
    // controls do, so that no event of a control being deleted reaches a part.
    deleteParts();
}

// Deletes parts by hand, ahead of Qt's own deletion of children. A QObject deleted this way leaves
// its parent's list, so it is not deleted a second time.
void fomTrComMain::deleteParts()
{
    // The panel was built with a reference to the intake and is reached through it, so it has to
    // go before the intake does.
    if (d->intake)
        delete d->intake->errPanel();
    delete d->bridge;
    d->bridge = nullptr;
    // Hand entry and the intake lead the list, since their hooks call the score card, the port and
    // the side windows, which are still there while these two go.
    const QList<QObject *> parts = {
        d->entry,   d->intake, d->side,   d->tieBreak, d->deletions, d->settings, d->setup,
        d->history, d->files,  d->loader, d->screen,   d->scoreCard, d->port};
    for (QObject *part : parts)
        delete part;
    // Hooks test intake for null, so the pointer must not keep the address of a deleted object.
    d->entry = nullptr;
    d->intake = nullptr;
}

ScoringModel &fomTrComMain::model()
{
    return d->model;
}

// Zero until Form_Load has registered the window, and also when the registration failed. The
// number is not reset when Form_Unload withdraws the registration.
qint64 fomTrComMain::windowHandle() const
{
    return d->hwnd;
}

qint64 fomTrComMain::receptHandle() const
{
    return d->receptHwnd;
}

// Makes the parts and gives each its controls and hooks. The control lists in braces are matched
// by position, so a new control must go in at the same place here and in the part's own structure.
void fomTrComMain::buildParts()
{
    ScoringModel &m = d->model;
    const MainControls &ui = d->ui;
    // The port comes first although its callbacks name the side windows, the settings and the
    // intake. They read these pointers only when called, so none of them may be called before the
    // part it uses exists.
    d->port = new CardReaderPort(m.form, ui.MSComm1, this);
    d->port->closeSideWindows = [this] { d->side->unloadProgressList(); };
    d->port->comMessage = [this] { return d->settings->comMessage(); };
    // Before Form_Load has made the intake no card can be in hand, so the answer is false.
    d->port->cardInHand = [this] { return d->intake && d->intake->cardInHand(); };
    // The counterpart of the intake's holdRecords hook: records are held while the port is telling
    // the operator something, and this lets them through afterwards.
    d->port->told = [this] {
        if (d->intake)
            d->intake->takeHeldRecords();
    };
    // Empties the reader's buffer, so that the remains of a record from the ended connection are
    // not joined to the first bytes of the next one.
    d->port->connectionEnded = [this] {
        if (d->intake)
            d->intake->reader()->buffer().clear();
    };
    d->scoreCard = new RiderScoreCard(
        m.mdl, m.form, m.grids,
        {this, ui.cmdClass, ui.txtRider, ui.txtPG, ui.chk9100, ui.lbl9100, ui.updRider,
         ui.MSFlexGrid1, ui.lblClassName, ui.lblSecLap, ui.lblRiderMax, ui.lblTime, ui.lblTryAll,
         ui.lblTryCunt, ui.lapButtons, ui.flxRiderShow, ui.flxTryShow},
        d->commands, this);
    // The loader does not exist yet here, so the cardGrids hook must not be called while
    // ScreenSize is being constructed.
    d->screen =
        new ScreenSize(m.mdl, m.grids,
                       {this, ui.central, d->menus.ScreenSet, ui.Frame2, ui.txtRecept,
                        ui.MSFlexGrid1, ui.flxTotal, ui.updRider, ui.tolBarScor, ui.lblTryAll,
                        ui.lblTryCunt, ui.flxRiderShow, ui.flxTryShow, d->menus.Toolbar1},
                       d->commands, d->screenHooks(), this);
    d->loader = new MeetingLoader(m.mdl, m.form, m.grids,
                                  {this, ui.cmdClass, ui.txtRider, ui.txtPG, ui.chk9100,
                                   ui.lblRiderMax, ui.lblTryAll, ui.lblClassName, ui.lblTryCunt,
                                   ui.MSFlexGrid1, ui.flxTotal, ui.ProgressBar1, ui.flxRiderShow,
                                   ui.flxTryShow, ui.lapButtons, ui.frmAutoLood, ui.Us6NenGow1},
                                  d->commands, d->loaderHooks(), this);
    d->files = new EventFileOpen(m.mdl, m.form,
                                 {this, d->menus.Toolbar1, ui.frmAutoLood, ui.lblAutoLoadMSG,
                                  ui.imgAutoMsg, ui.lapButtons[0]},
                                 d->commands, d->fileHooks(), this);
    d->history = new MenuCommands(m.mdl, m.form, {this, d->menus.MenuKeireki, d->menus.MenuFiles10},
                                  d->commands, d->historyHooks(), this);
    d->setup = new SetupCommands(m.mdl, this, d->commands, d->setupHooks(), this);
    d->settings = new SettingCommands(
        this, d->commands, [this] { return d->dialogBracket(); }, this);
    d->deletions = new DeletionCommands(m.mdl, m.form, m.grids,
                                        {this, ui.txtRider[2], ui.txtPG, ui.chk9100, ui.lblTryCunt},
                                        d->deletionHooks(), this);
    // The deletions part is not given the commands in its constructor, so it has to be connected
    // to them in a step of its own.
    d->deletions->connectCommands(d->commands);
    d->tieBreak = new TieBreakOpener(m.mdl, m.form, m.grids,
                                     {this, ui.MSFlexGrid1, ui.flxRiderShow, ui.flxTryShow},
                                     d->tieBreakHooks(), this);
    d->resultOutputs = new results::ResultOutputCommands(
        m.mdl, m.form, m.grids, {this, ui.cmdClass}, d->commands, d->resultHooks(), this);
    d->printing = new PrintCommands(
        m.mdl, m.grids, {this, ui.cmdClass}, d->commands, [this] { return d->dialogBracket(); },
        this);
    d->side = new SideWindowCommands(m.mdl, m.grids, this, d->commands, d->sideHooks(), this);
    // The toolbar command takes the same path as lblTryCunt_Click with index 0. It is enabled at
    // once, while prepareScoreCard keeps ScorButton and RegButton disabled.
    d->commands.connect(Command::SinkouButton, this, [this] { d->deletions->lblTryCunt_Click(0); });
    d->commands.setEnabled(Command::SinkouButton, true);
    // Made here with the other parts, but it takes no requests until registerWindows has a window
    // handle to publish for it.
    d->bridge = new BridgeRequests(
        {ui.cmdClass,
         {ui.txtRider[0], ui.txtRider[1], ui.txtRider[2]},
         ui.updRider,
         ui.MSFlexGrid1,
         ui.lapButtons},
        d->commands,
        [this] {
            // Opens the first entry of the history menu as if it had been picked. An empty list or
            // a hidden first entry gives false, and nothing is opened.
            const QList<QAction *> &entries = d->history->MenuFiles();
            if (entries.isEmpty() || !entries.first()->isVisible())
                return false;
            entries.first()->trigger();
            return true;
        },
        this);
}

ScreenSize::Hooks fomTrComMain::Private::screenHooks()
{
    ScreenSize::Hooks h;
    h.cardGrids = [this] { return loader->cardGrids(); };
    // A hidden panel is left alone, and before Form_Load there is no intake to ask for one.
    h.relayoutErrorPanel = [this] {
        if (ui.picCardErrMsg->isVisible() && intake && intake->errPanel())
            intake->errPanel()->relayout();
    };
    return h;
}

// The loader changes the score card, the port and the screen layout only through these functions.
// They capture the private data and not the single parts, because the pointers are read at each
// call.
MeetingLoader::Hooks fomTrComMain::Private::loaderHooks()
{
    MeetingLoader::Hooks h;
    h.disableScoreEntry = [this] { scoreCard->DisableScoreEntry(); };
    h.enableScoreEntry = [this] { scoreCard->EnableScoreEntry(); };
    h.secLapLabelSet = [this] { scoreCard->SecLapLabelSet(); };
    h.riderScoreShow = [this] { scoreCard->RiderScoreShow(); };
    h.reopenCommPort = [this] { port->ReopenCommPort(); };
    h.lockClassButtons = [this](bool restore) { scoreCard->LockClassButtons(restore); };
    h.setRiderSpinnerMax = [this](int max) { scoreCard->setRiderSpinnerMax(max); };
    h.setRiderSpinner = [this](int value) { scoreCard->setRiderSpinner(value); };
    h.showLapCounters = [this](int slot) { scoreCard->showLapCounters(slot); };
    h.setupLapColumns = [this] { screen->SetupLapColumns(); };
    h.meWidthRset = [this] { screen->MeWidthRset(); };
    // The replacement is looked up at each call, so it may be set or removed after the window has
    // been built.
    h.competitionSetup = [this] {
        if (const auto &replacement = mainWindowHooks().competitionSetup)
            replacement();
        else
            setup->ShowCompetitionSetup();
    };
    return h;
}

EventFileOpen::Hooks fomTrComMain::Private::fileHooks()
{
    EventFileOpen::Hooks h;
    h.lockClassButtons = [this](bool restore) { scoreCard->LockClassButtons(restore); };
    h.closeCommPort = [this] { port->CloseCommPort(); };
    h.reopenCommPort = [this] { port->ReopenCommPort(); };
    h.dialogBracket = [this] { return dialogBracket(); };
    h.mayLoad = [this](const QString &path) { return loader->mayLoad(path); };
    h.loadEventFile = [this] { return loader->OldFileLoad(); };
    h.fileRekiAdd = [this](const QString &path) { history->FileRekiAdd(path); };
    return h;
}

MenuCommands::Hooks fomTrComMain::Private::historyHooks()
{
    MenuCommands::Hooks h;
    h.dialogBracket = [this] { return dialogBracket(); };
    // Hides the card-error panel at once, then closes the progress list through the intake's hook,
    // which leads to the side windows. Without an intake only the panel is hidden.
    h.closeCardPanelAndLists = [this] {
        ui.picCardErrMsg->setVisible(false);
        if (intake && intake->hooks.unloadProgressList)
            intake->hooks.unloadProgressList();
    };
    h.openEventFile = [this](const QString &path) { return files->openFromHistory(path); };
    return h;
}

SetupCommands::Hooks fomTrComMain::Private::setupHooks()
{
    SetupCommands::Hooks h;
    h.dialogBracket = [this] { return dialogBracket(); };
    // Slots count from 0 and buttons from 1: the caption for slot 2 goes to cmdClass[3]. A slot
    // outside 0 to kClassSlots - 1 is ignored.
    h.dialog.setClassCaption = [this](int slot, const QString &caption) {
        if (slot >= 0 && slot < kClassSlots)
            ui.cmdClass[std::size_t(slot + 1)]->setText(caption);
    };
    h.dialog.cardLook = [this] { return cardLook(loader->cardGrids()); };
    h.dialog.reload = [this] { loader->OldFileLoad(); };
    return h;
}

DeletionCommands::Hooks fomTrComMain::Private::deletionHooks()
{
    DeletionCommands::Hooks h;
    // The slot is not checked here, unlike in setClassCaption, so the caller must pass one from 0
    // to kClassSlots - 1.
    h.classCaption = [this](int slot) { return ui.cmdClass[std::size_t(slot + 1)]->text(); };
    h.showLapCounters = [this] { scoreCard->showLapCounters(); };
    h.dialogBracket = [this] { return dialogBracket(); };
    h.errorPanelVisible = [this] { return ui.picCardErrMsg->isVisible(); };
    h.showProgressList = [this] {
        if (const auto &replacement = mainWindowHooks().showProgressList)
            replacement();
        else
            side->showProgressList();
    };
    h.takeRankingsFromFile = [this] { scoreCard->takeRankingsFromFile(); };
    h.riderScoreShow = [this] { scoreCard->RiderScoreShow(); };
    return h;
}

// The tie-break part gets the port's close and reopen as two separate hooks and not as a dialog
// bracket, so it must pair the calls itself.
TieBreakOpener::Hooks fomTrComMain::Private::tieBreakHooks()
{
    TieBreakOpener::Hooks h;
    h.errorPanelVisible = [this] { return ui.picCardErrMsg->isVisible(); };
    h.riderScoreShow = [this] { scoreCard->RiderScoreShow(); };
    h.setRiderSpinner = [this](int value) { scoreCard->setRiderSpinner(value); };
    h.showClass = [this](int index) { scoreCard->cmdClass_Click(index); };
    h.closeCommPort = [this] { port->CloseCommPort(); };
    h.reopenCommPort = [this] { port->ReopenCommPort(); };
    return h;
}

results::ResultOutputCommands::Hooks fomTrComMain::Private::resultHooks()
{
    results::ResultOutputCommands::Hooks h;
    h.lockClassButtons = [this](bool restore) { scoreCard->LockClassButtons(restore); };
    h.closeCommPort = [this] { port->CloseCommPort(); };
    h.reopenCommPort = [this] { port->ReopenCommPort(); };
    // Goes through the intake's hook like historyHooks does, so it does nothing until card intake
    // has been wired.
    h.closeProgressList = [this] {
        if (intake && intake->hooks.unloadProgressList)
            intake->hooks.unloadProgressList();
    };
    return h;
}

SideWindowCommands::Hooks fomTrComMain::Private::sideHooks()
{
    SideWindowCommands::Hooks h;
    h.dialogBracket = [this] { return dialogBracket(); };
    h.classCaption = [this](int slot) { return ui.cmdClass[std::size_t(slot + 1)]->text(); };
    h.cardGrids = [this] { return loader->cardGrids(); };
    h.meWidthRset = [this] { screen->MeWidthRset(); };
    h.secLapLabelSet = [this] { scoreCard->SecLapLabelSet(); };
    // Does nothing while there is no intake or panel, so the side windows may call it at any time
    // after the start.
    h.offerErrorPanelOk = [this] {
        if (intake && intake->errPanel())
            intake->errPanel()->offerOkAgain();
    };
    return h;
}

// The parts the score card calls.
void fomTrComMain::wireScoreCard()
{
    RiderScoreCard *card = d->scoreCard;
    card->placeLapCountLabels = [this] { d->screen->PlaceLapCountLabels(); };
    card->refreshProgressList = [this] { d->side->refreshProgressList(); };
    card->bringErrorPanelToFront = [this] { d->ui.picCardErrMsg->raise(); };
    // The record is only displayed, in the intake's test box; without an intake or such a box it
    // is dropped.
    card->showCardRecord = [this](const QString &record) {
        if (d->intake && d->intake->txtTest())
            d->intake->txtTest()->setPlainText(record);
    };
    // With the card as the connection's context object, Qt ends the connection when the card is
    // deleted, so a late tick cannot reach it.
    connect(d->ui.Timer1, &QTimer::timeout, card, [card] { card->Timer1_Timer(); });
}

// Card messages, the serial reader, the card steps and the card-error panel.
void fomTrComMain::wireCardIntake()
{
    ScoringModel &m = d->model;
    const MainControls &ui = d->ui;
    RiderScoreCard *card = d->scoreCard;
    auto *in = new CardIntake(m.mdl, m.form, m.grids,
                              {this, ui.central, ui.txtRecept, ui.TimerSendMsg, ui.MSComm1}, this);
    d->intake = in;
    CardIntakeHooks &h = in->hooks;
    h.keyLockEnabled = [this] { return d->commands.isEnabled(Command::KeyLock); };
    h.errorPanelVisible = [this] { return d->ui.picCardErrMsg->isVisible(); };
    h.unloadProgressList = [this] { d->side->unloadProgressList(); };
    h.CardSeidDat = [this] { d->side->CardSeidDat(); };
    h.showCardSeid = [this] { d->side->showCardSeid(); };
    h.CloseCommPort = [this] { d->port->CloseCommPort(); };
    h.ReopenCommPort = [this] { d->port->ReopenCommPort(); };
    // While this is true the intake keeps its records back. The port's told callback, set in
    // buildParts, releases them.
    h.holdRecords = [this] { return d->port->telling(); };

    CardStepHooks &s = in->steps().hooks();
    s.classCaption = [this](int slot) { return d->ui.cmdClass[std::size_t(slot + 1)]->text(); };
    s.cmdClass_Click = [card](int index) { card->cmdClass_Click(index); };
    s.txtRider = [this](int i) { return d->ui.txtRider[std::size_t(i)]->text(); };
    s.RiderScoreShow = [card] { card->RiderScoreShow(); };
    s.setRiderSpinner = [this](int value) { d->ui.updRider->setValue(value); };
    s.enableRiderSpinner = [this] { d->ui.updRider->setEnabled(true); };
    // Narrows the score card to the choice of a lap: the class buttons, the penalty box and the
    // rider spinner are locked, and the score grid stays open.
    s.lapChooserMode = [this] {
        const MainControls &c = d->ui;
        d->model.grids.MSFlexGrid1.setCol(21);
        for (int k = 1; k <= kClassSlots; ++k)
            c.cmdClass[std::size_t(k)]->setEnabled(false);
        c.chk9100->setChecked(false);
        c.chk9100->setEnabled(false);
        c.updRider->setEnabled(false);
        c.MSFlexGrid1->setEnabled(true);
    };
    s.showLap = [this] {
        const MainControls &c = d->ui;
        const int slot = d->model.mdl.CurrentClassSlot;
        const int lap = d->model.form.CurrentLap;
        // The button's text, two spaces and the lap: for a button "A" and lap 2 the label reads "A
        // 2Lap".
        c.lblClassName->setText(c.cmdClass[std::size_t(slot + 1)]->text() + QStringLiteral("  ") +
                                QString::number(lap) + QStringLiteral("Lap"));
        // The lists lie slot after slot with kMaxLaps places each. Slot 0, lap 1 gives index 0,
        // and slot 1, lap 2 gives kMaxLaps + 1. Laps count from 1, so a lap of 0 would point at
        // another slot's list or before the first.
        c.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)]->raise();
        // Checks the button of the current lap and clears the others: for lap 2 that is the button
        // at index 1.
        for (int k = 0; k < kMaxLaps; ++k)
            c.lapButtons[std::size_t(k)]->setChecked(k == lap - 1);
        // Grid rows carry the lap number itself, so here nothing is subtracted, unlike for the
        // list and the buttons above.
        d->model.grids.MSFlexGrid1.setRow(lap);
    };
    s.enableScoreCard = [this] { d->ui.MSFlexGrid1->setEnabled(true); };
    s.bringPanelToFront = [this] { d->ui.picCardErrMsg->raise(); };

    // The panel takes over the steps' failures and runs the section step; a card's lap is
    // written by the score card's record writer, and the class chosen on the score card for an
    // unreadable class mark presses the panel's OK.
    auto *panel =
        new CardErrPanel(m.mdl, m.form, m.grids,
                         {this, ui.picCardErrMsg, ui.lblErrMsg, ui.TimerSendMsg, ui.cmdClass,
                          ui.chk9100, ui.updRider, ui.MSFlexGrid1, ui.txtRider[1], ui.txtPG},
                         d->commands, *in, this);
    in->setErrPanel(panel);
    // What the panel asks for decides whether the class list is kept uncovered.
    CardStepHooks &steps = in->steps().hooks();
    // Wraps the function installed at this moment, so it has to come after the panel is in place.
    // A function assigned later would replace the wrapper, and the uncovered areas would no longer
    // be published again when a message shows.
    steps.CardErrMsgShow = [this, show = steps.CardErrMsgShow](const QString &text) {
        show(text);
        platform::republishKeptClear(this);
    };
    // The panel passes a number where the record writer takes a yes or no: 0 becomes false and
    // anything else true.
    panel->hooks.riderScorePut = [card](int lap, int classRow, int orderOnly) {
        return card->RiderScorePut(lap, classRow, orderOnly != 0);
    };
    panel->hooks.takeRankingsFromFile = [card] { card->takeRankingsFromFile(); };
    panel->hooks.disableScoreEntry = [card] { card->DisableScoreEntry(); };
    panel->hooks.enableScoreEntry = [card] { card->EnableScoreEntry(); };
    panel->hooks.showLapCounters = [card](int slot) { card->showLapCounters(slot); };
    // Can be set only now, since it holds the panel's own pointer.
    card->pressErrorPanelOk = [panel] { panel->cmdErrMsg_Click(1); };
}

// Hand entry on the score card and the scoring toolbar.
void fomTrComMain::wireHandEntry()
{
    ScoringModel &m = d->model;
    const MainControls &ui = d->ui;
    RiderScoreCard *card = d->scoreCard;
    ScoreEntry::Hooks h;
    h.closeCommPort = [this] { d->port->CloseCommPort(); };
    h.reopenCommPort = [this] { d->port->ReopenCommPort(); };
    h.riderScoreShow = [card] { card->RiderScoreShow(); };
    h.enableScoreEntry = [card] { card->EnableScoreEntry(); };
    h.showLapCounters = [card] { card->showLapCounters(); };
    // The step's function is fetched when needed, and an empty one is skipped, so one assigned
    // later is still found.
    h.cardGentenRead = [this] {
        if (const auto &read = d->intake->steps().hooks().CardGentenRead)
            read();
    };
    h.lapRowClear = [this](int lap) {
        if (d->intake->errPanel())
            d->intake->errPanel()->LapRowClear(lap);
    };
    // Fetched at call time, this reaches the wrapped function from wireCardIntake, so messages
    // from hand entry publish the uncovered areas again too.
    h.cardErrMsgShow = [this](const QString &text) {
        if (const auto &show = d->intake->steps().hooks().CardErrMsgShow)
            show(text);
    };
    h.bringPanelToFront = [this] { d->ui.picCardErrMsg->raise(); };
    h.showCardRecord = [this](const QString &record) {
        if (d->intake->txtTest())
            d->intake->txtTest()->setPlainText(record);
    };
    h.closeProgressList = [this] {
        if (d->intake->hooks.unloadProgressList)
            d->intake->hooks.unloadProgressList();
    };
    h.takeRankingsFromFile = [card] { card->takeRankingsFromFile(); };
    d->entry =
        new ScoreEntry(m.mdl, m.form, m.grids,
                       {this, ui.MSFlexGrid1, ui.lapButtons, ui.txtPG, ui.Frame1, ui.chk9100,
                        ui.lbl9100, ui.lblClassName, ui.cmdClass, ui.txtRider[2], ui.flxRiderShow},
                       d->commands, std::move(h), this);
    // The score card was built long before hand entry, so the two are joined here, once the entry
    // object exists.
    card->joinHandEntry(*d->entry);
}

// ---------------------------------------------------------------------------------------------
// Start-up.

fomTrComMain *fomTrComMain::startProgram(const QStringList &arguments)
{
    // The lock is claimed before anything is built, so a refused second copy never makes a window.
    // Null is returned both for a refusal and for a failed start.
    const QString commandLine = startup::commandLineText(arguments);
    if (!fomSplash::claimRunningCopy(commandLine))
        return nullptr;
    // The cast holds because the function passed in returns either a fomTrComMain or null. It
    // borrows the command line by reference, so it must have run before this function returns.
    return static_cast<fomTrComMain *>(
        fomSplash::showWhileLoading(new fomSplash, [&commandLine]() -> QWidget * {
            auto *main = new fomTrComMain;
            // Qt deletes the window once it has closed, so the caller must not use the returned
            // pointer after that.
            main->setAttribute(Qt::WA_DeleteOnClose);
            if (!main->Form_Load(commandLine)) {
                delete main;
                return nullptr;
            }
            return main;
        }));
}

// The order of the steps carries the start: messages and hooks first, then settings and layout,
// then the idle display, and a file last. False means that the operator has been told and the
// window is to be deleted.
bool fomTrComMain::Form_Load(const QString &commandLine)
{
    // Set before anything else, so that a start which fails halfway is still unloaded, with its
    // message hook and registrations taken back.
    d->loaded = true;
    registerWindows();
    // Guards against wiring twice, which would leave a second intake and hand entry beside the
    // first.
    if (!d->intake) {
        wireCardIntake();
        wireHandEntry();
    }
    // What the start writes into the settings file; a file that cannot keep it is told once.
    common::mdlTryal::SettingsWriteWatch startWrites;
    // Handles for the card chain, before anything that can fail; from then on card messages
    // reach the program.
    const bool published = HwndIniWrite();
    // HookWindow has no window argument; it relies on HookedHwnd, which registerWindows has set by
    // now.
    if (d->hwnd != 0)
        common::mdlResibu::HookWindow();
    // The defaults fill in the model's folders before seidSetPath and CardSetLoad are given the
    // model.
    setDefaults();
    readScreenSize();
    // The switches are read before the probe below asks the settings part for its serial port
    // message.
    d->settings->readSwitches();
    try {
        // From here on an error ends the program.
        d->port->probe(commandLine, d->settings->comMessage());
        layOutControls();
        // SeidSet.ini refused ends the start; the settings file refused is told below.
        const QString seidSet = QString::fromStdString(seidSetPath(d->model.mdl));
        const common::SaveOutcome cardSettings = CardSetLoad(d->model.mdl);
        // Only a failure that concerns this one file stops the start. The error carries the path
        // as well, so the message can name the file.
        if (const common::SaveFailure *refused = cardSettings.of(seidSet))
            throw StartupError(
                75,
                QStringLiteral("パスまたはファイルにアクセスできません\r\n") +
                    QString::fromStdString(platform::safesave::reasonText(refused->errorNumber)),
                seidSet);
        // The watch has been running since before the handles were written, so a refusal there is
        // reported here together with the later ones. The extra sentence about cards is added only
        // when the handles were not published.
        if (startWrites.failed())
            common::tellSettingsNotKept(
                startWrites.failure(),
                published ? QString()
                          : QStringLiteral("ウインドウハンドルを公開できないため、"
                                           "読み取ったカードはこのプログラムに届きません。"));
        prepareScoreCard();
        showIdleWindow();
        // The history is read before a file is opened, because the file part can add entries to it
        // through its fileRekiAdd hook.
        d->history->FileRekiLoad();
        d->screen->FitMainWindow();
        d->ui.Timer1->start();
        // Left stopped, with an interval of one millisecond, so that a later start fires almost at
        // once when control is back in the event loop.
        d->ui.TimerSendMsg->stop();
        d->ui.TimerSendMsg->setInterval(1);
        // Comes last, because loading fills the score card, the lists and the buttons that the
        // steps above have laid out.
        openCommandLineFile(commandLine);
        // Cards a scoring program took and could not settle or park before it ended (killed,
        // crashed), and cards whose dispatcher ended in their middle, are parked now, once the
        // window shows.
        QTimer::singleShot(0, this, [this] {
            takencards::parkAndTell(
                common::mdlResibu::GetIniString("DovPrg", "DovPath", settingsFile()), false, this);
        });
    } catch (const StartupError &e) {
        // The port is shut down before the message box, which holds the start here until the
        // operator answers.
        d->port->shutDown();
        platform::msgBox(startup::startupErrorText(e.number, QString::fromStdString(e.what()),
                                                   d->model.mdl.PunchThreshold, e.file),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         startup::kStartupErrorTitle);
        return false;
    }
    return true;
}

// The window's handle and the receive box's: other programs find the window and send to it by
// these numbers. The receive box goes behind every other control.
void fomTrComMain::registerWindows()
{
    namespace msg = platform::messaging;
    d->ui.txtRecept->lower();
    auto *window = msg::WindowRegistration::attach(this, "fomTrComMain");
    // A failed registration leaves 0, which the later steps take as no window.
    d->hwnd = window ? window->handle() : 0;
    if (window) {
        // The card bridge's requests; the card hook goes in front of this procedure.
        window->setHandler([bridge = QPointer<BridgeRequests>(d->bridge)](const msg::Message &m) {
            return bridge ? bridge->handle(m).value_or(0) : 0;
        });
        d->bridge->publish(msg::Handle(d->hwnd));
    }
    auto *recept =
        msg::WindowRegistration::attach(d->ui.txtRecept, "TextBox", msg::Handle(d->hwnd));
    d->receptHwnd = recept ? recept->handle() : 0;
    // Has to be set before Form_Load hooks the window. Form_Unload compares it with its own
    // handle, so that it removes only this window's hook.
    common::mdlResibu::HookedHwnd = msg::Handle(d->hwnd);
}

// Publishes both handles in the settings file and answers true only when both were written. Failed
// registrations are written as 0.
bool fomTrComMain::HwndIniWrite()
{
    const std::string ini = settingsFile();
    // A missing settings file is created empty first, so the two writes below have a file to work
    // on.
    if (!platform::paths::fileExists(ini)) {
        QFile f(QString::fromStdString(ini));
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    // The number is written after a space: handle 1234 becomes " 1234".
    auto handleText = [](qint64 h) { return QStringLiteral(" %1").arg(h); };
    const bool window = common::mdlTryal::PutIniString(
        QStringLiteral("Pk98Hwnd"), QStringLiteral("TrFormHD"), handleText(d->hwnd));
    // Both writes are made before the results are joined, so a refusal of the first does not keep
    // the second from being tried.
    const bool recept = common::mdlTryal::PutIniString(
        QStringLiteral("Pk98Hwnd"), QStringLiteral("ReceptHD"), handleText(d->receptHwnd));
    return window && recept;
}

// The competition defaults before any file is open.
void fomTrComMain::setDefaults()
{
    CompetitionState &mdl = d->model.mdl;
    // Ends in a slash, so file names can be appended to the folders directly.
    const std::string folder = platform::paths::programFolder() + "/";
    mdl.TieBreakDepth = 3;
    mdl.LowBibsFirst = 0;
    mdl.NoEventLoaded = true;
    mdl.SettingsFolder = folder;
    mdl.MasterFolder = folder;
    // Only a starting path: NoEventLoaded stays true, and nothing is opened here.
    mdl.CurrentEventPath = folder + "VekData/Users1.vek";
    mdl.SlotLapCount.fill(kMaxLaps);
}

void fomTrComMain::readScreenSize()
{
    const long long trSize = platform::profile::leadingNumber(
        common::mdlResibu::GetIniString("OtherSet", "TrSize", settingsFile()));
    // Only the lowest eight bits of the setting count: 3 stays 3, 258 becomes 2, and -1 becomes
    // 255.
    d->screen->ChooseScreenScale(int(trSize & 0xFF));
}

// The lists shown, every control placed for the screen size, the card-error panel hidden at
// the score card's left edge.
void fomTrComMain::layOutControls()
{
    const MainControls &ui = d->ui;
    for (auto *g : ui.flxRiderShow)
        g->setVisible(true);
    for (auto *g : ui.flxTryShow)
        g->setVisible(true);
    for (auto *l : ui.lblTryCunt)
        l->setVisible(true);
    // A local copy of the scale is handed over, so the model's own value cannot be changed through
    // this argument.
    float factor = d->model.mdl.ScreenScale;
    d->screen->ScaleMainControls(factor);
    d->screen->SetupLapColumns();
    ui.picCardErrMsg->setVisible(false);
    // Taken after the scaling, because the score card's left edge is not final before it. The
    // panel keeps its own height on the window.
    ui.picCardErrMsg->move(ui.MSFlexGrid1->x(), ui.picCardErrMsg->y());
}

// The score card and its totals line laid out empty with the default display block.
void fomTrComMain::prepareScoreCard()
{
    CompetitionState &mdl = d->model.mdl;
    WorkingGrids &grids = d->model.grids;
    // Comes before the label, which is built from these counts: 10 sections and 3 laps would read
    // "10ｾｸｼｮﾝ / 3ﾗｯﾌﾟ".
    mdl.resetSlotCounts();
    d->ui.lblSecLap->setText(
        QString::number(mdl.SlotSectionCount[mdl.CurrentClassSlot]) + QStringLiteral("ｾｸｼｮﾝ / ") +
        QString::number(mdl.SlotLapCount[mdl.CurrentClassSlot]) + QStringLiteral("ﾗｯﾌﾟ"));
    // The limits are set to their largest values before FlxLayout is given the model at the end of
    // this method.
    mdl.GridMaxSections = kMaxSections;
    mdl.GridMaxLaps = kMaxLaps;
    QFont cardFont(QStringLiteral("ＭＳ Ｐゴシック"));
    // At 96 dots per inch 9.75 points make exactly 13 pixels (9.75 * 96 / 72). Another size would
    // change how the text fits the columns.
    cardFont.setPointSizeF(9.75);
    d->ui.MSFlexGrid1->setFont(cardFont);
    platform::Grid &card = grids.MSFlexGrid1;
    card.setFormatString(QString::fromUtf8(kScoreCardFormat));
    card.setForeColor(1);
    card.setForeColorFixed(1);
    // Its three bytes are equal, so the grey is the same whether red or blue is stored first.
    card.setBackColorFixed(0xC0C0C0);
    card.setCurrentCell(1, 2);
    platform::Grid &total = grids.flxTotal;
    total.setCol(0);
    total.setColAlignment(0, platform::AlignRightCenter);
    total.setColAlignment(1, platform::AlignRightCenter);
    // The totals line only displays, so it takes neither clicks nor the keyboard focus.
    d->ui.flxTotal->setEnabled(false);
    d->commands.setEnabled(Command::ScorButton, false);
    d->commands.setEnabled(Command::RegButton, false);
    ScoreCardSettings startSettings = defaultScoreCardSettings();
    FlxLayout(startSettings, 0, mdl, d->loader->cardGrids());
}

// No file open yet: the test card record, placeholder class captions, the card locked.
void fomTrComMain::showIdleWindow()
{
    // Laps count from 1, and showLap subtracts one to find its list, so 0 would not do as an idle
    // value.
    d->model.form.CurrentLap = 1;
    d->intake->MakeTestCardData();
    // Placeholders run from "ClassName(1)" on cmdClass[1] up to kClassSlots; index 0 is passed
    // over.
    for (int k = 1; k <= kClassSlots; ++k)
        d->ui.cmdClass[std::size_t(k)]->setText(QStringLiteral("ClassName(%1)").arg(k));
    d->ui.MSFlexGrid1->setEnabled(false);
    // Nothing to disqualify until a meeting is loaded.
    d->ui.chk9100->setEnabled(false);
    d->scoreCard->DisableScoreEntry();
    // With a maximum of 0 the spinner has no rider to step to.
    d->scoreCard->setRiderSpinnerMax(0);
}

void fomTrComMain::openCommandLineFile(const QString &commandLine)
{
    // A command line without a path leaves the idle window as it is.
    const QString path = startup::commandLinePath(commandLine);
    if (!path.isEmpty())
        d->files->AutoLoadEventFile(path);
}

// ---------------------------------------------------------------------------------------------
// Shutdown.

void fomTrComMain::closeEvent(QCloseEvent *event)
{
    // Closing cannot be cancelled.
    if (!d->unloaded && d->loaded)
        Form_Unload();
    // Once accepted, the close deletes a window made by startProgram. The destructor then finds
    // unloaded set and does not unload a second time.
    event->accept();
}

// Ends the running of the program in a fixed order: no more cards come in, the history is saved,
// the port and side windows close, and the card folders are emptied last.
void fomTrComMain::Form_Unload()
{
    // Set first, so that another close event, for instance while a message box is open further
    // down, does not start the unloading again.
    d->unloaded = true;
    d->ui.Timer1->stop();
    // The card-message hook goes first.
    if (d->hwnd != 0 && common::mdlResibu::HookedHwnd == platform::messaging::Handle(d->hwnd))
        common::mdlResibu::UnhookWindow();
    // Nothing finds the window any more: a card sent from now on stays with its dispatcher,
    // which parks it once it sees the window gone.
    for (const qint64 h : {d->receptHwnd, d->hwnd})
        if (auto *r = platform::messaging::WindowRegistration::find(platform::messaging::Handle(h)))
            r->unregister();
    // The history must be saved before clearHistoryMenu removes its entries further down.
    d->history->FileRekiSave();
    d->port->CloseCommPort();
    d->side->unloadSideWindows();
    // History entries added at run time go, and the card images of the dispatcher.
    d->history->clearHistoryMenu();
    // A card taken and not registered, and one whose dispatcher ended in its middle, is parked in
    // the error folder, where the emptying leaves it; then the card images of the dispatcher go,
    // but for the cards still marked.
    const std::string dovPath =
        common::mdlResibu::GetIniString("DovPrg", "DovPath", settingsFile());
    // The parked names are kept and passed on, so that the emptying below knows which cards it has
    // to spare.
    const std::set<std::string> parked = takencards::parkAndTell(dovPath, true, this);
    startup::emptyCardFolders(dovPath, d->settings->deleteErrorImages(), parked);
}

} // namespace scoring
