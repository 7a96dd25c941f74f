// The Hensyu commands of the main window that take back scores, and the click on the progress
// counters.
#include "scoring/EventFileError.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/fomTrComMain.h"
#include "scoring/lapdelete/LapDelete.h"

#include "common/BibRules.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace scoring {

namespace {

using platform::Grid;

int cellNumber(const Grid &g, int r, int c)
{
    return leadingNumber(g.textMatrix(r, c));
}

// A number typed into a penalty box, as the registration reads it.
int boxNumber(const QLineEdit *box)
{
    const double v = Grid::leadingNumber(box->text());
    return int(std::clamp(std::lround(v), -32768L, 32767L));
}

// Clicks on the progress counters reach the window through this filter.
class CounterClickFilter : public QObject
{
public:
    CounterClickFilter(fomTrComMain *window, int index)
        : QObject(window->lblTryCunt[std::size_t(index)]), window_(window), index_(index)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            window_->lblTryCunt_Click(index_);
        return QObject::eventFilter(watched, event);
    }

private:
    fomTrComMain *window_;
    int index_;
};

// The class-list row of the shown class's selected rider; 0 when the class has no riders.
int selectedRiderRow(const fomTrComMain &w)
{
    const int slot = w.mdl.CurrentClassSlot;
    const Grid &cl = w.grids.flxTryShow[std::size_t(slot)];
    const int c = w.form.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (w.mdl.RidersPerClass[std::size_t(slot)] == 0 || c < 1 || c >= cl.rows())
        return 0;
    return c;
}

} // namespace

void fomTrComMain::connectDeletionCommands()
{
    const std::pair<QAction *, void (fomTrComMain::*)()> commands[] = {
        {DelGenten, &fomTrComMain::DelGenten_Click},
        {AllDelGenten, &fomTrComMain::AllDelGenten_Click},
        {ClassDelGenten, &fomTrComMain::ClassDelGenten_Click},
        {toolbarButton(QStringLiteral("LapDel")), &fomTrComMain::DelGenten_Click},
    };
    for (const auto &[action, handler] : commands) {
        if (!action)
            continue;
        markCommandReady(action);
        connect(action, &QAction::triggered, this, handler);
    }
    for (int k = 0; k < kMaxLaps; ++k)
        lblTryCunt[std::size_t(k)]->installEventFilter(new CounterClickFilter(this, k));
}

// The bracket of the three commands: an unregistered edit only beeps; otherwise the class
// buttons are locked and the card reader's port is closed while the work runs, and both come
// back on every way out.
static void runDeletion(fomTrComMain &w, const std::function<void()> &work)
{
    if (w.form.CardChanged || w.form.PenaltiesChanged) {
        platform::beep();
        return;
    }
    w.dialogBracket().run(work);
}

void fomTrComMain::DelGenten_Click()
{
    runDeletion(*this, [this] { LastLapDel(0); });
}

void fomTrComMain::LastLapDel(int Silent)
{
    const int slot = mdl.CurrentClassSlot;
    Grid &cl = grids.flxTryShow[std::size_t(slot)];
    const int c = selectedRiderRow(*this);
    if (c == 0)
        return;
    const int lapsDone = std::min(cellNumber(cl, c, trycol::LapsDone), kMaxLaps);
    if (lapsDone <= 0)
        return;
    const int lapCount = mdl.SlotLapCount[std::size_t(slot)];
    const int lap = std::min(lapsDone, lapCount);
    if (lap < 1)
        return;

    Grid &card = grids.MSFlexGrid1;
    const bool cardRedraw = card.redraw();
    for (int col = 1; col <= 23 && col < card.cols(); ++col)
        card.setCellForeColor(lap, col, rankmark::Red);

    bool confirmed = Silent != 0;
    if (!confirmed) {
        confirmed = platform::msgBox(lapdelete::lastLapQuestion(txtRider[2]->text(), lap),
                                     platform::MsgButtons::OkCancel, platform::MsgIcon::None,
                                     lapdelete::kConfirmTitle, 1, this) == platform::MsgResult::Ok;
    }
    card.setRedraw(false);
    if (confirmed) {
        const QString path = QString::fromStdString(mdl.CurrentEventPath);
        QString error;
        // The file first: when it cannot be written, the lists stay as the file has them.
        if (!lapdelete::deleteLapsFrom(
                path, cellNumber(cl, c, trycol::RecordNo), lap, lapCount,
                common::regulationStamp(mdl.ClassRegulationKey[std::size_t(slot)]), &error)) {
            showEventFileError(this, EventFileAccess::Write, path, error);
        } else {
            EventFileRiderAccess riders(mdl);
            LapRanking ranking(mdl, form, rankingGridsOf(grids), riders);
            for (int o = lapsDone; o >= lap; --o) {
                ranking.RemoveLapFromRanking(o);
                if (o < kMaxLaps)
                    cl.setTextMatrix(c, trycol::FirstLap + o, QString());
            }
            // Counted again from the file as it is now, as a fresh load counts.
            ranking.recountProgress(slot);
            for (int l = lap; l <= kMaxLaps; ++l) {
                card.setTextMatrix(l, 22, QString());
                card.setTextMatrix(l, 23, QString());
            }
            for (int l = lap; l <= lapsDone; ++l) {
                for (int col = 1; col <= 25 && col < card.cols(); ++col)
                    card.setTextMatrix(l, col, QString());
            }
            // The totals of the laps still registered.
            Grid &total = grids.flxTotal;
            const int before = lap - 1;
            bool shown = false;
            if (before > 0) {
                bool isNumber = false;
                const int row =
                    cl.textMatrix(c, trycol::FirstLapRow + before - 1).trimmed().toInt(&isNumber);
                const Grid &list = grids.rankingList(slot, before);
                if (isNumber && row >= 1 && row < list.rows()) {
                    total.setTextMatrix(0, 0, u' ' + list.textMatrix(row, ridercol::TotalPoints));
                    total.setTextMatrix(0, 1, u' ' + list.textMatrix(row, ridercol::TotalCleans));
                    shown = true;
                }
            }
            if (!shown) {
                total.setTextMatrix(0, 0, QString());
                total.setTextMatrix(0, 1, QString());
            }
            total.setCellForeColor(0, 0, 0);
            total.setCellForeColor(0, 1, 0);
        }
    }
    form.SuppressGridEvents = true;
    for (int col = 1; col <= 25 && col < card.cols(); ++col)
        card.setCellForeColor(lap, col, 0);
    form.SuppressGridEvents = false;
    showLapCounters();
    card.setRedraw(cardRedraw);
}

void fomTrComMain::AllDelGenten_Click()
{
    runDeletion(*this, [this] {
        const int slot = mdl.CurrentClassSlot;
        Grid &cl = grids.flxTryShow[std::size_t(slot)];
        const int c = selectedRiderRow(*this);
        if (c == 0)
            return;
        const int pen = boxNumber(txtPG[0]) + boxNumber(txtPG[1]);
        const int lapsDone = std::min(cellNumber(cl, c, trycol::LapsDone), kMaxLaps);
        if (lapsDone == 0 && pen == 0)
            return;
        if (platform::msgBox(lapdelete::riderScoresQuestion(txtRider[2]->text()),
                             platform::MsgButtons::OkCancel, platform::MsgIcon::Exclamation,
                             lapdelete::kConfirmTitle, 1, this) != platform::MsgResult::Ok)
            return;
        const QString path = QString::fromStdString(mdl.CurrentEventPath);
        QString error;
        if (!lapdelete::clearPenalties(path, cellNumber(cl, c, trycol::RecordNo), &error)) {
            showEventFileError(this, EventFileAccess::Write, path, error);
            return;
        }
        txtPG[0]->clear();
        txtPG[1]->clear();
        form.SuppressDqClick = true;
        chk9100->setChecked(false);
        form.SuppressDqClick = false;
        for (int i = 0; i < lapsDone; ++i)
            LastLapDel(-1);
        if (lapsDone < 2) {
            // Back to the state before lap 1.
            cl.setTextMatrix(c, trycol::FirstLap, kNextLapMark);
            cl.setTextMatrix(c, trycol::LapsDone, QStringLiteral("0"));
            for (int col = 0; col <= 5; ++col) {
                cl.setCellBackColor(c, col, 0);
                cl.setCellForeColor(c, col, 0);
            }
            EventFileRiderAccess riders(mdl);
            LapRanking(mdl, form, rankingGridsOf(grids), riders).recountProgress(slot);
            showLapCounters();
        }
    });
}

void fomTrComMain::ClassDelGenten_Click()
{
    runDeletion(*this, [this] {
        const int slot = mdl.CurrentClassSlot;
        Grid &cl = grids.flxTryShow[std::size_t(slot)];
        if (cl.rows() < 2)
            return;
        if (platform::msgBox(
                lapdelete::classScoresQuestion(cmdClass[std::size_t(slot + 1)]->text()),
                platform::MsgButtons::OkCancel, platform::MsgIcon::Exclamation,
                lapdelete::kConfirmTitle, 1, this) != platform::MsgResult::Ok)
            return;
        const QString path = QString::fromStdString(mdl.CurrentEventPath);
        const bool redraw = cl.redraw();
        cl.setRedraw(false);
        QString error;
        bool written = true;
        for (int i = 1; i < cl.rows() && written; ++i) {
            const int done = std::min(cellNumber(cl, i, trycol::LapsDone), kMaxLaps);
            if (done <= 0)
                continue; // nothing registered: neither the row nor the record changes
            written = lapdelete::clearScores(path, cellNumber(cl, i, trycol::RecordNo), &error);
            if (!written)
                break;
            cl.setTextMatrix(i, trycol::LapsDone, QStringLiteral("0"));
            cl.setRow(i);
            for (int col = 0; col <= 5; ++col) {
                cl.setCellBackColor(i, col, 0);
                cl.setCellForeColor(i, col, 0);
            }
            cl.setTextMatrix(i, trycol::FirstLap, kNextLapMark);
            for (int l = 2; l <= kMaxLaps; ++l)
                cl.setTextMatrix(i, trycol::FirstLap + l - 1, QString());
            for (int l = 1; l <= kMaxLaps; ++l) {
                cl.setTextMatrix(i, trycol::FirstLapRow + l - 1, QString());
                cl.setTextMatrix(i, trycol::FirstLapRank + l - 1, QString());
            }
        }
        cl.setRedraw(redraw);
        if (!written) {
            showEventFileError(this, EventFileAccess::Write, path, error,
                               QStringLiteral("大会ファイルを開き直して下さい。"));
            return;
        }
        const int lapCount = mdl.SlotLapCount[std::size_t(slot)];
        for (int lap = 1; lap <= kMaxLaps; ++lap)
            grids.rankingList(slot, lap).setRows(1);
        for (int k = 0; k < kMaxLaps; ++k) {
            lblTryCunt[std::size_t(k)]->clear();
            mdl.LapProgress[std::size_t(slot)][std::size_t(k)] = 0;
        }
        mdl.LapProgress[std::size_t(slot)][kMaxLaps] = 0;
        // The counters and the non-starters as a fresh load counts them.
        EventFileRiderAccess riders(mdl);
        LapRanking(mdl, form, rankingGridsOf(grids), riders).recountProgress(slot);
        // Lap 1 shows its riders; the later laps show nothing until a lap is registered.
        showLapCounters();
        for (int k = 1; k < kMaxLaps; ++k)
            lblTryCunt[std::size_t(k)]->clear();

        Grid &card = grids.MSFlexGrid1;
        for (int l = 1; l <= lapCount && l < card.rows(); ++l) {
            for (int col = 1; col <= 25 && col < card.cols(); ++col)
                card.setTextMatrix(l, col, QString());
        }
        grids.flxTotal.setTextMatrix(0, 0, QString());
        grids.flxTotal.setTextMatrix(0, 1, QString());
        txtPG[0]->clear();
        txtPG[1]->clear();
        form.SuppressDqClick = true;
        chk9100->setChecked(false);
        form.SuppressDqClick = false;
    });
}

void fomTrComMain::lblTryCunt_Click(int /*Index*/)
{
    if (picCardErrMsg->isVisible())
        return;
    MainWindowHooks &hooks = mainWindowHooks();
    if (hooks.showProgressList)
        hooks.showProgressList(*this);
}

} // namespace scoring
