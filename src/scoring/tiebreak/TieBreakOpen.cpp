// Opening the tie-break dialog from the main window: a press on the rank cell of a tied rider in
// the shown lap ranking, a press on a class-list row, and the output checks.
#include "scoring/fomTrComMain.h"
#include "scoring/scorecard/RiderScoreCard.h"
#include "scoring/tiebreak/TieBreak.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "scoring/ranking/LapScore.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>

namespace scoring {

namespace {

// A press on the score card's guard: unregistered edits refuse with a beep.
bool refuseWhileEditing(fomTrComMain &w)
{
    if (w.MSFlexGrid1->isEnabled() && (w.form.CardChanged || w.form.PenaltiesChanged)) {
        platform::beep();
        w.MSFlexGrid1->setFocus();
        return true;
    }
    return false;
}

bool sectionCorrectionPending(const fomTrComMain &w)
{
    return w.picCardErrMsg->isVisible() && w.form.PendingCorrection == "減点";
}

} // namespace

void fomTrComMain::connectTieBreak()
{
    for (int i = 0; i < kLapLists; ++i) {
        connect(flxRiderShow[std::size_t(i)], &platform::GridView::cellPressed, this,
                [this, i](int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers) {
                    flxRiderShow_MouseDown(i, button, row, col);
                });
    }
    for (int s = 0; s < kClassSlots; ++s) {
        connect(flxTryShow[std::size_t(s)], &platform::GridView::cellPressed, this,
                [this, s](int row, int, Qt::MouseButton button, Qt::KeyboardModifiers) {
                    flxTryShow_MouseDown(s, button, row);
                });
    }
}

void fomTrComMain::selectRiderFromList(int classRow)
{
    const int slot = mdl.CurrentClassSlot;
    const platform::Grid &cl = grids.flxTryShow[std::size_t(slot)];
    if (classRow < 1 || classRow >= cl.rows())
        return;
    form.SelectedRowPerClass[std::size_t(slot)] = classRow - 1;
    mdl.CurrentBib = leadingNumber(cl.textMatrix(classRow, trycol::BibKey));
    if (scoreCard)
        scoreCard->RiderScoreShow();
    form.SuppressGridEvents = true;
    updRider->setValue(mdl.RidersPerClass[std::size_t(slot)] - 1 -
                       form.SelectedRowPerClass[std::size_t(slot)]);
    form.SuppressGridEvents = false;
}

void fomTrComMain::flxRiderShow_MouseDown(int Index, Qt::MouseButton /*Button*/, int row, int col)
{
    const int slot = mdl.CurrentClassSlot;
    if (Index != slot * kMaxLaps + form.CurrentLap - 1)
        return; // only the list that is shown
    if (refuseWhileEditing(*this) || sectionCorrectionPending(*this))
        return;
    platform::Grid &g = grids.flxRiderShow[std::size_t(Index)];
    if (g.rows() < 2 || row < 1 || row >= g.rows())
        return;
    g.setRow(row);
    selectRiderFromList(leadingNumber(g.textMatrix(row, ridercol::TryShowRow)));

    if (col != ridercol::Rank || picCardErrMsg->isVisible())
        return;
    if (g.rows() - 1 < 2 || !tiebreak::isTiedRow(g, row))
        return;
    CloseCommPort();
    {
        fomJUNSET dialog(mdl, grids, this);
        dialog.LapCyary(form.CurrentLap);
        dialog.setWidthTwips(dialog.listWindowWidthTwips());
        const QPoint list = flxRiderShow[0]->mapToGlobal(QPoint(0, 0));
        dialog.move(list.x() + platform::twipsToPixels(2500),
                    list.y() + platform::twipsToPixels(500));
        dialog.alignButtonsWithList();
        dialog.exec();
    }
    // The class shown again with the rider's new rank.
    if (scoreCard)
        scoreCard->cmdClass_Click(slot + 1);
    if (form.CommPortNo != 0)
        ReopenCommPort();
}

void fomTrComMain::flxTryShow_MouseDown(int Index, Qt::MouseButton /*Button*/, int row)
{
    if (Index != mdl.CurrentClassSlot)
        return;
    if (refuseWhileEditing(*this) || sectionCorrectionPending(*this))
        return;
    const platform::Grid &cl = grids.flxTryShow[std::size_t(Index)];
    if (cl.rows() < 2 || row < 1 || row >= cl.rows())
        return;
    selectRiderFromList(row);
}

} // namespace scoring
