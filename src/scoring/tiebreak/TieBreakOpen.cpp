#include "scoring/tiebreak/TieBreakOpen.h"

#include "scoring/ranking/LapScore.h"
#include "scoring/tiebreak/TieBreak.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"

namespace scoring {

TieBreakOpener::TieBreakOpener(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                               Controls controls, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("TieBreakOpener"));
    for (int i = 0; i < kLapLists; ++i) {
        connect(c_.flxRiderShow[std::size_t(i)], &platform::GridView::cellPressed, this,
                [this, i](int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers) {
                    flxRiderShow_MouseDown(i, button, row, col);
                });
    }
    for (int s = 0; s < kClassSlots; ++s) {
        connect(c_.flxTryShow[std::size_t(s)], &platform::GridView::cellPressed, this,
                [this, s](int row, int, Qt::MouseButton button, Qt::KeyboardModifiers) {
                    flxTryShow_MouseDown(s, button, row);
                });
    }
}

bool TieBreakOpener::refuseWhileEditing()
{
    if (c_.MSFlexGrid1->isEnabled() && (form_.CardChanged || form_.PenaltiesChanged)) {
        platform::beep();
        c_.MSFlexGrid1->setFocus();
        return true;
    }
    return false;
}

bool TieBreakOpener::sectionCorrectionPending() const
{
    return hooks_.errorPanelVisible && hooks_.errorPanelVisible() &&
           form_.PendingCorrection == "減点";
}

void TieBreakOpener::selectRiderFromList(int classRow)
{
    const int slot = mdl_.CurrentClassSlot;
    const platform::Grid &cl = grids_.flxTryShow[std::size_t(slot)];
    if (classRow < 1 || classRow >= cl.rows())
        return;
    form_.SelectedRowPerClass[std::size_t(slot)] = classRow - 1;
    mdl_.CurrentBib = leadingNumber(cl.textMatrix(classRow, trycol::BibKey));
    if (hooks_.riderScoreShow)
        hooks_.riderScoreShow();
    if (hooks_.setRiderSpinner)
        hooks_.setRiderSpinner(mdl_.RidersPerClass[std::size_t(slot)] - 1 -
                               form_.SelectedRowPerClass[std::size_t(slot)]);
}

void TieBreakOpener::flxRiderShow_MouseDown(int Index, Qt::MouseButton /*Button*/, int row, int col)
{
    const int slot = mdl_.CurrentClassSlot;
    if (Index != slot * kMaxLaps + form_.CurrentLap - 1)
        return; // only the list that is shown
    if (refuseWhileEditing() || sectionCorrectionPending()) {
        // The list keeps pointing at the rider on the score card.
        c_.flxRiderShow[std::size_t(Index)]->refusePress();
        return;
    }
    platform::Grid &g = grids_.flxRiderShow[std::size_t(Index)];
    if (g.rows() < 2 || row < 1 || row >= g.rows())
        return;
    g.setRow(row);
    selectRiderFromList(leadingNumber(g.textMatrix(row, ridercol::TryShowRow)));

    if (col != ridercol::Rank || (hooks_.errorPanelVisible && hooks_.errorPanelVisible()))
        return;
    if (g.rows() - 1 < 2 || !tiebreak::isTiedRow(g, row))
        return;
    openDialog();
}

void TieBreakOpener::openDialog()
{
    const int slot = mdl_.CurrentClassSlot;
    if (hooks_.closeCommPort)
        hooks_.closeCommPort();
    {
        fomJUNSET dialog(mdl_, grids_, c_.window);
        dialog.LapCyary(form_.CurrentLap);
        dialog.setWidthTwips(dialog.listWindowWidthTwips());
        const QPoint list = c_.flxRiderShow[0]->mapToGlobal(QPoint(0, 0));
        dialog.move(list.x() + platform::twipsToPixels(2500),
                    list.y() + platform::twipsToPixels(500));
        dialog.alignButtonsWithList();
        dialog.exec();
    }
    // The class shown again with the rider's new rank.
    if (hooks_.showClass)
        hooks_.showClass(slot + 1);
    if (form_.CommPortNo != 0 && hooks_.reopenCommPort)
        hooks_.reopenCommPort();
}

void TieBreakOpener::flxTryShow_MouseDown(int Index, Qt::MouseButton /*Button*/, int row)
{
    if (Index != mdl_.CurrentClassSlot)
        return;
    if (refuseWhileEditing() || sectionCorrectionPending()) {
        // The list keeps pointing at the rider on the score card.
        c_.flxTryShow[std::size_t(Index)]->refusePress();
        return;
    }
    const platform::Grid &cl = grids_.flxTryShow[std::size_t(Index)];
    if (cl.rows() < 2 || row < 1 || row >= cl.rows())
        return;
    selectRiderFromList(row);
}

} // namespace scoring
