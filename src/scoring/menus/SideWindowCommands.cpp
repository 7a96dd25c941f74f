/*
 * Creates, redraws and closes the side windows and connects four commands of the main window to
 * them. The progress list is made on first use and stays open beside the main window, while the
 * reading-accuracy window exists only as a local object during its modal loop. Both are reached
 * through guarded pointers that turn null when the window is destroyed, so the refresh and close
 * methods may be called at any time.
 */
#include "scoring/menus/SideWindowCommands.h"

#include "scoring/MainCommands.h"
#include "scoring/cardintake/fomCardSeid.h"
#include "scoring/progress/fomTryList.h"
#include "scoring/setup/fomFlxHyozi.h"

#include <QWidget>

namespace scoring {

SideWindowCommands::SideWindowCommands(CompetitionState &mdl, WorkingGrids &grids, QWidget *window,
                                       MainCommands &commands, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), grids_(grids), window_(window), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("SideWindowCommands"));
    for (const Command c : {Command::CardReadChek, Command::CardButton}) {
        commands.connect(c, this, [this] { CardReadChek_Click(); });
        // Enabled from the start, unlike the display settings commands below.
        commands.setEnabled(c, true);
    }
    // Enabled with a loaded file (the loader and the score card switch them).
    for (const Command c : {Command::Flxhyozi, Command::ScorButton})
        commands.connect(c, this, [this] { Flxhyozi_Click(); });
}

void SideWindowCommands::showProgressList()
{
    if (!tryList_)
        tryList_ = new fomTryList(mdl_, grids_, hooks_.classCaption, window_);
    // Form() fills the list before it is shown, and also redraws a list that is already open.
    tryList_->Form();
    tryList_->show();
    tryList_->raise();
}

void SideWindowCommands::refreshProgressList()
{
    if (tryList_)
        tryList_->Form();
}

void SideWindowCommands::unloadProgressList()
{
    if (tryList_)
        tryList_->close();
}

void SideWindowCommands::showCardSeid()
{
    // The modal loop below keeps handling events, so a second request can arrive while the window
    // is open; it is dropped here.
    if (cardSeid_)
        return;
    fomCardSeid window(mdl_, grids_, {hooks_.classCaption, hooks_.offerErrorPanelOk}, window_);
    // Must be set before exec(), because CardSeidDat() is called from inside that loop. It clears
    // itself when the local window is destroyed on return.
    cardSeid_ = &window;
    window.exec();
}

void SideWindowCommands::CardSeidDat()
{
    if (cardSeid_)
        cardSeid_->CardSeidDat();
}

void SideWindowCommands::CardReadChek_Click()
{
    unloadProgressList();
    showCardSeid();
}

void SideWindowCommands::Flxhyozi_Click()
{
    // With no hook the dialog still runs, inside a default bracket.
    const DialogBracket bracket = hooks_.dialogBracket ? hooks_.dialogBracket() : DialogBracket{};
    bracket.run(
        [this] {
            fomFlxHyozi dialog(mdl_, hooks_.cardGrids ? hooks_.cardGrids() : ScoreCardGrids{},
                               {hooks_.meWidthRset}, window_);
            dialog.exec();
        },
        [this] {
            if (hooks_.secLapLabelSet)
                hooks_.secLapLabelSet();
        });
}

void SideWindowCommands::unloadSideWindows()
{
    unloadProgressList();
    // Only ends the exec() loop in showCardSeid(); the window itself is destroyed when that
    // function returns.
    if (cardSeid_)
        cardSeid_->reject();
}

} // namespace scoring
