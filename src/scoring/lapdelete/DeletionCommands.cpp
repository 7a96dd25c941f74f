#include "scoring/lapdelete/DeletionCommands.h"

#include "scoring/EventFileError.h"
#include "scoring/EventFileRiderAccess.h"
#include "scoring/MainCommands.h"
#include "scoring/lapdelete/LapDelete.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace scoring {

namespace {

using platform::Grid;

int cellNumber(const Grid &g, int r, int c)
{
    return leadingNumber(g.textMatrix(r, c));
}

// The lap a last-lap deletion takes back, at most lap: the laps after a retired lap ("-", "R"
// or "/") hold its mark and are no laps of their own (a fresh open would carry the mark into
// them again), so a retired rider's retirement lap; the laps after the last one a disqualified
// rider rode were never ridden, so his last ridden lap.
int lapToTakeBack(const common::RiderRecord &r, int lap, int sections)
{
    for (int l = 1; l < lap; ++l) {
        if (!r.lapRegistered(l))
            continue;
        if (isRetiredLap(QString::fromLatin1(r.LapMarks[std::size_t(l - 1)].left(sections))))
            return l;
    }
    if (r.Disqualified == 1) {
        int ridden = 0;
        for (int l = 1; l <= lap; ++l) {
            if (r.lapRegistered(l))
                ridden = l;
        }
        if (ridden >= 1)
            return ridden;
    }
    return lap;
}

} // namespace

DeletionCommands::DeletionCommands(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                                   Controls controls, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("DeletionCommands"));
}

void DeletionCommands::connectCommands(MainCommands &commands)
{
    commands.connect(Command::DelGenten, this, [this] { DelGenten_Click(); });
    commands.connect(Command::LapDelButton, this, [this] { DelGenten_Click(); });
    commands.connect(Command::AllDelGenten, this, [this] { AllDelGenten_Click(); });
    commands.connect(Command::ClassDelGenten, this, [this] { ClassDelGenten_Click(); });
    for (QLabel *counter : c_.lblTryCunt) {
        if (counter)
            counter->installEventFilter(this);
    }
}

bool DeletionCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < kMaxLaps; ++k) {
            if (watched == c_.lblTryCunt[std::size_t(k)])
                lblTryCunt_Click(k);
        }
    }
    return QObject::eventFilter(watched, event);
}

void DeletionCommands::runDeletion(const std::function<void()> &work)
{
    if (form_.CardChanged || form_.PenaltiesChanged) {
        platform::beep();
        return;
    }
    RecordWriteCheck writes(mdl_);
    if (hooks_.dialogBracket)
        hooks_.dialogBracket().run(work);
    else
        work();
    // A record the deletion could not write (the rider's, or the hand order of a rider tied
    // with him): the lists, counters and card as the file holds them.
    if (writes.refused() && hooks_.takeRankingsFromFile)
        hooks_.takeRankingsFromFile();
}

// The class-list row of the shown class's selected rider; 0 when the class has no riders.
int DeletionCommands::selectedRiderRow() const
{
    const int slot = mdl_.CurrentClassSlot;
    const Grid &cl = grids_.flxTryShow[std::size_t(slot)];
    const int c = form_.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (mdl_.RidersPerClass[std::size_t(slot)] == 0 || c < 1 || c >= cl.rows())
        return 0;
    return c;
}

// A number typed into a penalty box, as the registration reads it.
int DeletionCommands::boxNumber(int index) const
{
    const double v = Grid::leadingNumber(c_.txtPG[std::size_t(index)]->text());
    return int(std::clamp(std::lround(v), -32768L, 32767L));
}

void DeletionCommands::showLapCounters()
{
    if (hooks_.showLapCounters)
        hooks_.showLapCounters();
}

void DeletionCommands::DelGenten_Click()
{
    runDeletion([this] { LastLapDel(0); });
}

void DeletionCommands::LastLapDel(int Silent)
{
    const int slot = mdl_.CurrentClassSlot;
    const Grid &cl = grids_.flxTryShow[std::size_t(slot)];
    const int c = selectedRiderRow();
    if (c == 0)
        return;
    const int lapsDone = std::min(cellNumber(cl, c, trycol::LapsDone), kMaxLaps);
    if (lapsDone <= 0)
        return;
    int lap = std::min<int>(lapsDone, mdl_.SlotLapCount[std::size_t(slot)]);
    if (lap < 1)
        return;
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    common::RiderRecord rec;
    QString error;
    if (!common::readRider(path, cellNumber(cl, c, trycol::RecordNo), rec, &error)) {
        showEventFileError(c_.window, EventFileAccess::Read, path, error);
        return;
    }
    lap = lapToTakeBack(rec, lap, mdl_.SlotSectionCount[std::size_t(slot)]);

    Grid &card = grids_.MSFlexGrid1;
    const bool cardRedraw = card.redraw();
    for (int col = 1; col <= 23 && col < card.cols(); ++col)
        card.setCellForeColor(lap, col, rankmark::Red);
    const bool confirmed =
        Silent != 0 ||
        platform::msgBox(lapdelete::lastLapQuestion(c_.riderName->text(), lap),
                         platform::MsgButtons::OkCancel, platform::MsgIcon::None,
                         lapdelete::kConfirmTitle, 1, c_.window) == platform::MsgResult::Ok;
    card.setRedraw(false);
    const bool deleted = confirmed && deleteLastLapOf(c, lapsDone, lap, rec.Disqualified == 1);
    form_.SuppressGridEvents = true;
    for (int col = 1; col <= 25 && col < card.cols(); ++col)
        card.setCellForeColor(lap, col, 0);
    form_.SuppressGridEvents = false;
    showLapCounters();
    card.setRedraw(cardRedraw);
    // A rider still disqualified stands so in the laps taken back and every later one: the card
    // shows him as the file and the lists now hold him, as a fresh open shows him.
    if (deleted && rec.Disqualified == 1 && hooks_.riderScoreShow)
        hooks_.riderScoreShow();
}

bool DeletionCommands::deleteLastLapOf(int c, int lapsDone, int lap, bool disqualified)
{
    const int slot = mdl_.CurrentClassSlot;
    Grid &cl = grids_.flxTryShow[std::size_t(slot)];
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    QString error;
    // The file first: when it cannot be written, the lists stay as the file has them.
    if (!lapdelete::deleteLapsFrom(
            path, cellNumber(cl, c, trycol::RecordNo), lap, mdl_.SlotLapCount[std::size_t(slot)],
            common::regulationStamp(mdl_.ClassRegulationKey[std::size_t(slot)]), &error)) {
        tellRefusedRecord(mdl_, c_.window, path, error);
        return false;
    }
    EventFileRiderAccess riders(mdl_);
    LapRanking ranking(mdl_, form_, rankingGridsOf(grids_), riders);
    for (int o = lapsDone; o >= lap; --o) {
        ranking.RemoveLapFromRanking(o);
        if (o < kMaxLaps)
            cl.setTextMatrix(c, trycol::FirstLap + o, QString());
    }
    if (disqualified && lap == 1) {
        // Disqualified without a lap left: out from the start, as a fresh open lists him.
        markOutFromStart(cl, c);
    } else if (disqualified) {
        // Still disqualified with the laps before: he stands so again in the lap taken back and
        // every later one, with the totals of the laps left (their penalties and hand orders are
        // 0 in the file now). The laps left hold no retired lap (lapToTakeBack takes back the
        // first), so, as a fresh open reads them, those laps carry no mark.
        LapScore score;
        score.Disqualified = 1;
        mdl_.CurrentBib = cellNumber(cl, c, trycol::BibKey);
        ranking.enterLapsAfterOut(score, lap, QString(), {});
    }
    // Counted again from the file as it is now, as a fresh load counts.
    ranking.recountProgress(slot);
    Grid &card = grids_.MSFlexGrid1;
    for (int l = lap; l <= kMaxLaps; ++l) {
        card.setTextMatrix(l, 22, QString());
        card.setTextMatrix(l, 23, QString());
    }
    for (int l = lap; l <= lapsDone; ++l) {
        for (int col = 1; col <= 25 && col < card.cols(); ++col)
            card.setTextMatrix(l, col, QString());
    }
    showTotalsBefore(c, lap);
    return true;
}

// The totals line shows the totals of the laps still registered.
void DeletionCommands::showTotalsBefore(int c, int lap)
{
    const int slot = mdl_.CurrentClassSlot;
    const Grid &cl = grids_.flxTryShow[std::size_t(slot)];
    Grid &total = grids_.flxTotal;
    const int before = lap - 1;
    bool shown = false;
    if (before > 0) {
        bool isNumber = false;
        const int row =
            cl.textMatrix(c, trycol::FirstLapRow + before - 1).trimmed().toInt(&isNumber);
        const Grid &list = grids_.rankingList(slot, before);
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

void DeletionCommands::clearOverallPenaltyBoxes()
{
    c_.txtPG[0]->clear();
    c_.txtPG[1]->clear();
    form_.SuppressDqClick = true;
    c_.chk9100->setChecked(false);
    form_.SuppressDqClick = false;
}

void DeletionCommands::AllDelGenten_Click()
{
    runDeletion([this] {
        const int slot = mdl_.CurrentClassSlot;
        Grid &cl = grids_.flxTryShow[std::size_t(slot)];
        const int c = selectedRiderRow();
        if (c == 0)
            return;
        const int pen = boxNumber(0) + boxNumber(1);
        const int lapsDone = std::min(cellNumber(cl, c, trycol::LapsDone), kMaxLaps);
        if (lapsDone == 0 && pen == 0)
            return;
        if (platform::msgBox(lapdelete::riderScoresQuestion(c_.riderName->text()),
                             platform::MsgButtons::OkCancel, platform::MsgIcon::Exclamation,
                             lapdelete::kConfirmTitle, 1, c_.window) != platform::MsgResult::Ok)
            return;
        const QString path = QString::fromStdString(mdl_.CurrentEventPath);
        QString error;
        if (!lapdelete::clearPenalties(path, cellNumber(cl, c, trycol::RecordNo), &error)) {
            tellRefusedRecord(mdl_, c_.window, path, error);
            return;
        }
        clearOverallPenaltyBoxes();
        for (int i = 0; i < lapsDone; ++i)
            LastLapDel(-1);
        if (lapsDone < 2) {
            // Back to the state before lap 1.
            clearClassRow(c);
            EventFileRiderAccess riders(mdl_);
            LapRanking(mdl_, form_, rankingGridsOf(grids_), riders).recountProgress(slot);
            showLapCounters();
        }
    });
}

// A class-list row without registered laps: no laps, the next-lap mark on lap 1, default colours.
void DeletionCommands::clearClassRow(int row)
{
    Grid &cl = grids_.flxTryShow[mdl_.CurrentClassSlot];
    cl.setTextMatrix(row, trycol::LapsDone, QStringLiteral("0"));
    cl.setTextMatrix(row, trycol::FirstLap, kNextLapMark);
    for (int col = 0; col <= 5; ++col) {
        cl.setCellBackColor(row, col, 0);
        cl.setCellForeColor(row, col, 0);
    }
}

void DeletionCommands::ClassDelGenten_Click()
{
    runDeletion([this] {
        const int slot = mdl_.CurrentClassSlot;
        if (grids_.flxTryShow[std::size_t(slot)].rows() < 2)
            return;
        const QString caption = hooks_.classCaption ? hooks_.classCaption(slot) : QString();
        if (platform::msgBox(lapdelete::classScoresQuestion(caption),
                             platform::MsgButtons::OkCancel, platform::MsgIcon::Exclamation,
                             lapdelete::kConfirmTitle, 1, c_.window) != platform::MsgResult::Ok)
            return;
        QString error;
        if (!clearClassScores(error)) {
            // The riders cleared before the refusal stay cleared in the file; the lists are
            // taken from the file when the command ends.
            tellRefusedRecord(mdl_, c_.window, QString::fromStdString(mdl_.CurrentEventPath),
                              error);
            return;
        }
        for (int lap = 1; lap <= kMaxLaps; ++lap)
            grids_.rankingList(slot, lap).setRows(1);
        for (int k = 0; k < kMaxLaps; ++k) {
            c_.lblTryCunt[std::size_t(k)]->clear();
            mdl_.LapProgress[std::size_t(slot)][std::size_t(k)] = 0;
        }
        mdl_.LapProgress[std::size_t(slot)][kMaxLaps] = 0;
        // The counters and the non-starters as a fresh load counts them.
        EventFileRiderAccess riders(mdl_);
        LapRanking(mdl_, form_, rankingGridsOf(grids_), riders).recountProgress(slot);
        // Lap 1 shows its riders; the later laps show nothing until a lap is registered.
        showLapCounters();
        for (int k = 1; k < kMaxLaps; ++k)
            c_.lblTryCunt[std::size_t(k)]->clear();
        clearCardAfterClassDeletion();
    });
}

// Every rider of the shown class with registered laps loses them in the file and in the class
// list; false (with error) when a record could not be written.
bool DeletionCommands::clearClassScores(QString &error)
{
    Grid &cl = grids_.flxTryShow[mdl_.CurrentClassSlot];
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    const bool redraw = cl.redraw();
    cl.setRedraw(false);
    bool written = true;
    for (int i = 1; i < cl.rows(); ++i) {
        const int done = std::min(cellNumber(cl, i, trycol::LapsDone), kMaxLaps);
        if (done <= 0)
            continue; // nothing registered: neither the row nor the record changes
        written = lapdelete::clearScores(path, cellNumber(cl, i, trycol::RecordNo), &error);
        if (!written)
            break;
        cl.setRow(i);
        clearClassRow(i);
        for (int l = 2; l <= kMaxLaps; ++l)
            cl.setTextMatrix(i, trycol::FirstLap + l - 1, QString());
        for (int l = 1; l <= kMaxLaps; ++l) {
            cl.setTextMatrix(i, trycol::FirstLapRow + l - 1, QString());
            cl.setTextMatrix(i, trycol::FirstLapRank + l - 1, QString());
        }
    }
    cl.setRedraw(redraw);
    return written;
}

void DeletionCommands::clearCardAfterClassDeletion()
{
    Grid &card = grids_.MSFlexGrid1;
    const int lapCount = mdl_.SlotLapCount[mdl_.CurrentClassSlot];
    for (int l = 1; l <= lapCount && l < card.rows(); ++l) {
        for (int col = 1; col <= 25 && col < card.cols(); ++col)
            card.setTextMatrix(l, col, QString());
    }
    grids_.flxTotal.setTextMatrix(0, 0, QString());
    grids_.flxTotal.setTextMatrix(0, 1, QString());
    clearOverallPenaltyBoxes();
}

void DeletionCommands::lblTryCunt_Click(int /*Index*/)
{
    if (hooks_.errorPanelVisible && hooks_.errorPanelVisible())
        return;
    if (hooks_.showProgressList)
        hooks_.showProgressList();
}

} // namespace scoring
