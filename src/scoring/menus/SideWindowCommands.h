#pragma once
// The side windows of the main window and the commands that open them: the progress list
// fomTryList (toolbar "Sinkou" and the lap counters), the reading-accuracy window fomCardSeid
// (CardReadChek and the toolbar's "Card"; also shown for a card that arrives while no file is
// open) and the score-card display settings fomFlxHyozi (Flxhyozi and the toolbar's "Scor").
// Each window announces itself in OpenSideForms while it is open.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/cardintake/fomCardSeid.h"
#include "scoring/mdlTryalFlx.h"
#include "scoring/menus/DialogBracket.h"
#include "scoring/progress/fomTryList.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace scoring {

class MainCommands;

class SideWindowCommands : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<DialogBracket()> dialogBracket;
        // The class name of a slot (the caption of its class button).
        std::function<QString(int slot)> classCaption;
        // The score card and totals line for the display settings.
        std::function<ScoreCardGrids()> cardGrids;
        // The main window fitted around the score card; the section and lap label set again.
        std::function<void()> meWidthRset;
        std::function<void()> secLapLabelSet;
        // The card-error panel's buttons laid out again with OK enabled.
        std::function<void()> offerErrorPanelOk;
    };

    SideWindowCommands(CompetitionState &mdl, WorkingGrids &grids, QWidget *window,
                       MainCommands &commands, Hooks hooks, QObject *parent = nullptr);

    // The progress list for the shown class, opened without waiting (drawn again when open).
    void showProgressList();
    // Draws the open progress list for the shown class.
    void refreshProgressList();
    // Closes the progress list when it is open.
    void unloadProgressList();
    fomTryList *progressList() const { return tryList_; }

    // The reading-accuracy window, modal; the serial port stays open, its cards go there.
    void showCardSeid();
    // Shows LastCardData in the open reading-accuracy window.
    void CardSeidDat();
    fomCardSeid *cardSeid() const { return cardSeid_; }
    void CardReadChek_Click();

    // The display settings dialog inside the dialog bracket.
    void Flxhyozi_Click();

    // Every side window closed (the main window unloads).
    void unloadSideWindows();

private:
    CompetitionState &mdl_;
    WorkingGrids &grids_;
    QWidget *window_;
    Hooks hooks_;
    QPointer<fomTryList> tryList_;
    QPointer<fomCardSeid> cardSeid_;
};

} // namespace scoring
