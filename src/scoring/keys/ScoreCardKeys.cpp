/*
 * Handles keys, cell changes and mouse presses on the score card, with PendingCorrection deciding
 * where the input goes. When it is empty, marks go into the grid, CardChanged is set and the range
 * FirstEditedLap to LastEditedLap records which laps were touched. While a section mark or a lap
 * is awaited, the choice goes into TRDat instead, and a section mark then restarts the section
 * decoding. Moving the current cell from code can call MSFlexGrid1_EnterCell again, which
 * SuppressGridEvents and inEnterCell_ keep in check.
 */
#include "ScoreCardKeys.h"

#include "MarkKeys.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "scoring/cardintake/CardDecode.h"

namespace scoring {

namespace pending = card::pending;
using keys::MarkKey;

// The competition, form and grids are held by reference and must outlive this object. Hooks can be
// filled in later through hooks(); each is tested before it is called, so an empty one just skips
// its step.
ScoreCardKeys::ScoreCardKeys(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                             ScoreCardKeyHooks hooks)
    : mdl_(mdl), form_(form), grids_(grids), hooks_(std::move(hooks))
{
}

bool ScoreCardKeys::pending(const QString &what) const
{
    return form_.PendingCorrection == what.toStdString();
}

int ScoreCardKeys::lapsDone() const
{
    // The stored selection is one less than the rider's row in the class list.
    const platform::Grid &list = grids_.flxTryShow[std::size_t(slot())];
    return int(list.value(form_.SelectedRowPerClass[std::size_t(slot())] + 1, trycol::LapsDone));
}

void ScoreCardKeys::moveQuietly(int row, int col)
{
    if (!card().validCell(row, col))
        return;
    // The earlier value is put back, not simply false, so a caller that had already suppressed
    // events keeps them suppressed.
    const bool before = form_.SuppressGridEvents;
    form_.SuppressGridEvents = true;
    card().setCurrentCell(row, col);
    form_.SuppressGridEvents = before;
}

// Must run while the edited cell is still the current cell, because the colour goes to the current
// column.
void ScoreCardKeys::markEdit()
{
    if (hooks_.CloseCommPort)
        hooks_.CloseCommPort();
    form_.CardChanged = true;
    if (hooks_.editStarted)
        hooks_.editStarted();
    // The lap's points and cleans no longer hold for what is being typed.
    const int row = card().row();
    card().setTextMatrix(row, cardcol::LapPoints, QString());
    card().setTextMatrix(row, cardcol::Cleans, QString());
    card().setCellForeColor(row, card().col(), kTypedMarkColor);
}

void ScoreCardKeys::widenEditedRange(int row)
{
    if (form_.FirstEditedLap > row)
        form_.FirstEditedLap = std::uint8_t(row);
    if (form_.LastEditedLap < row)
        form_.LastEditedLap = std::uint8_t(row);
}

void ScoreCardKeys::MSFlexGrid1_KeyPress(int keyAscii)
{
    // A first lap of 0 means that no range is open. Starting from the highest lap lets
    // widenEditedRange lower it to the edited row, while the last lap starts at the laps already
    // registered. With 2 laps done, a key in lap 1 gives the range 1 to 2, and a key in lap 3
    // gives 3 to 3.
    if (form_.FirstEditedLap == 0) {
        form_.FirstEditedLap = kMaxLaps;
        form_.LastEditedLap = std::uint8_t(std::clamp(lapsDone(), 0, kMaxLaps));
    }
    // A code outside the range becomes the null character, which matches no mark, digit or blank.
    const QChar typed = keyAscii > 0 && keyAscii <= 0xFFFF ? QChar(keyAscii) : QChar();
    const std::optional<MarkKey> key = keys::lookupMarkKey(typed);
    const int row = card().row();
    const int col = card().col();
    const bool noCorrection = form_.PendingCorrection.empty();
    const bool lapRow = row >= 1 && row <= laps();

    if (pending(pending::Penalty)) {
        // The card-error panel waits for this section's mark; other keys do nothing here.
        if (key)
            correctSection(keyAscii);
    } else if (noCorrection && lapRow &&
               (col == cardcol::TimePenalty || col == cardcol::AddedPenalty) &&
               keys::penaltyCellAfterKey(QString(), typed)) {
        // The condition tried the key on an empty cell only to learn whether it is a digit or a
        // blank, so the optional read below always holds a text.
        markEdit();
        widenEditedRange(row);
        card().setTextMatrix(row, col,
                             *keys::penaltyCellAfterKey(card().textMatrix(row, col), typed));
    } else if (noCorrection && lapRow && col >= cardcol::FirstSection && col <= sections() + 1 &&
               key) {
        // Zero-based: column 2 is section 0. With 10 sections the marks go into columns 2 to 11.
        const int section = col - cardcol::FirstSection;
        if (key->mark == QLatin1Char('R') && !keys::startRetirementAllowed(row, section)) {
            // Refused before anything is touched: the card stays as it was, not even marked as
            // edited.
            platform::msgBox(keys::startRetirementRefusal(), platform::MsgButtons::Ok,
                             platform::MsgIcon::Critical, QStringLiteral("PK98"));
        } else {
            markEdit();
            form_.CurrentSection = section;
            widenEditedRange(row);
            // For example, "-" in section 5 of lap 2, in a class of 10 sections and 3 laps, fills
            // columns 6 to 11 of row 2 and columns 2 to 11 of row 3.
            if (keys::isRetirementMark(key->mark)) {
                // The rest of this lap and every later lap of the class take the mark.
                const int last = sections() + 1;
                auto put = [&](int r, int c) {
                    card().setTextMatrix(r, c, QString(key->mark));
                    card().setCellForeColor(r, c, kTypedMarkColor);
                };
                for (int c = col; c <= last; ++c)
                    put(row, c);
                for (int r = row + 1; r <= laps(); ++r)
                    for (int c = cardcol::FirstSection; c <= last; ++c)
                        put(r, c);
                card().setCol(last);
            } else {
                card().setTextMatrix(row, col, QString(key->mark));
                // The section is zero-based and sits in column section + 2, so this steps to the
                // next cell; after section 20 that is the time penalty.
                card().setCol(section + 3);
            }
        }
    }

    // Reached by every key, including those that changed nothing; only Enter passes true.
    if (hooks_.RegisterEnteredLap)
        hooks_.RegisterEnteredLap(0, keyAscii == kKeyEnter);
    if (hooks_.ReopenCommPort)
        hooks_.ReopenCommPort();
    // Tested after the registration, which may have cleared CardChanged. When ScoreEntry::SaveGen
    // itself sent the Enter, its inSaveGen_ flag turns this nested call away.
    if (form_.PenaltiesChanged && !form_.CardChanged && hooks_.saveGen)
        hooks_.saveGen();
    // A key that started no edit (or whose edit has just been registered) leaves no edited range
    // behind for a later registration of this or another rider.
    if (form_.PendingCorrection.empty() && !form_.CardChanged && !form_.PenaltiesChanged) {
        form_.FirstEditedLap = 0;
        form_.LastEditedLap = 0;
    }
}

void ScoreCardKeys::correctSection(int keyAscii)
{
    // The caller has already found a mark for this key, so the lookup is dereferenced without a
    // test.
    const std::optional<MarkKey> key = keys::lookupMarkKey(QChar(keyAscii));
    const int s = form_.CurrentSection;
    if (!keys::writeSectionCorrection(form_.TRDat, s, *key, form_.CurrentLap))
        platform::msgBox(keys::startRetirementRefusal(), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, QStringLiteral("PK98 入力"));
    if (hooks_.LapRowClear)
        hooks_.LapRowClear(form_.CurrentLap);
    // Cleared before the decoding step runs, since that step may open the panel again and set a
    // new pending correction, which a later clear would wipe out.
    form_.PendingCorrection.clear();
    if (hooks_.CardGentenRead)
        hooks_.CardGentenRead();
}

void ScoreCardKeys::MSFlexGrid1_KeyDown(int key)
{
    if (key != Qt::Key_Delete && key != Qt::Key_Backspace)
        return;
    const int row = card().row();
    const int col = card().col();
    if (col != cardcol::TimePenalty && col != cardcol::AddedPenalty)
        return;
    if (row < 1 || row > laps())
        return;
    if (!form_.PendingCorrection.empty() && !pending(pending::Penalty))
        return;
    markEdit();
    form_.FirstEditedLap = std::uint8_t(row);
    // With 3 laps done, emptying a cell in lap 2 gives the range 2 to 3; with 1 lap done it gives
    // 2 to 2.
    form_.LastEditedLap = std::uint8_t(std::max(std::clamp(lapsDone(), 0, kMaxLaps), row));
    card().setTextMatrix(row, col, QString());
}

void ScoreCardKeys::MSFlexGrid1_EnterCell()
{
    if (form_.SuppressGridEvents || inEnterCell_)
        return;
    inEnterCell_ = true;
    if (pending(pending::Penalty)) {
        // The cell of the unreadable section stays the current cell.
        moveQuietly(form_.CurrentLap, form_.CorrectionColumn);
    } else if (pending(pending::Lap)) {
        form_.CurrentLap = std::uint8_t(card().row());
    } else {
        // A cell outside the section and penalty columns is pulled to the nearest one, so column 1
        // becomes 2. The inner max keeps the row bounds in order for a class with no laps.
        const int col = std::clamp(card().col(), cardcol::FirstSection, cardcol::AddedPenalty);
        const int row = std::clamp(card().row(), 1, std::max(1, laps()));
        if (row != card().row() || col != card().col())
            moveQuietly(row, col);
        // Read after the move, so the current lap is the corrected row.
        form_.CurrentLap = std::uint8_t(card().row());
    }
    inEnterCell_ = false;
}

void ScoreCardKeys::MSFlexGrid1_Click()
{
    if (hooks_.closeProgressList)
        hooks_.closeProgressList();
    if (pending(pending::Lap) && card().row() > laps()) {
        // The button is released before the row changes, because the row still names the lap to
        // release.
        if (hooks_.setLapButton)
            hooks_.setLapButton(card().row(), false);
        card().setRow(laps());
        if (hooks_.setLapButton)
            hooks_.setLapButton(laps(), true);
    }
}

void ScoreCardKeys::MSFlexGrid1_MouseDown()
{
    if (!form_.PendingCorrection.empty()) {
        QString message;
        if (refusesRetiredRider(message)) {
            form_.PendingCorrection = pending::Retired.toStdString();
            if (hooks_.CardErrMsgShow)
                hooks_.CardErrMsgShow(message);
            return;
        }
    }
    // Row 0 and rows past the last possible lap have no lap button.
    const int lap = card().row();
    if (lap < 1 || lap > kMaxLaps)
        return;
    if (hooks_.setLapButton)
        hooks_.setLapButton(lap, true);
    tolBarLap_ButtonClick(lap);
}

void ScoreCardKeys::MSFlexGrid1_MouseUp()
{
    card().setCurrentCell(card().row(), card().col());
}

void ScoreCardKeys::tolBarLap_ButtonClick(int lap)
{
    if (!form_.PendingCorrection.empty()) {
        QString message;
        if (refusesRetiredRider(message)) {
            // Unlike a press on the card, which sets the retired state, a refused lap button
            // leaves the lap choice open. The return comes before the current lap or the record is
            // touched.
            form_.PendingCorrection = pending::Lap.toStdString();
            if (hooks_.bringPanelToFront)
                hooks_.bringPanelToFront();
            if (hooks_.CardErrMsgShow)
                hooks_.CardErrMsgShow(message);
            return;
        }
    }
    if (card().validCell(lap, card().col()))
        card().setRow(lap);
    // While a section mark is awaited, CurrentLap must stay on the card's own lap, because
    // correctSection uses it to choose the row to clear and to judge an "R".
    if (!pending(pending::Penalty))
        form_.CurrentLap = std::uint8_t(lap);
    if (hooks_.showLapRanking)
        hooks_.showLapRanking(lap);
    if (hooks_.bringPanelToFront)
        hooks_.bringPanelToFront();
    // Shows CurrentLap, so it has to follow the assignment above.
    showHeading();
    if (pending(pending::Lap))
        keys::writeLapCorrection(form_.TRDat, lap);
    if (hooks_.showCardRecord)
        hooks_.showCardRecord();
}

void ScoreCardKeys::showHeading()
{
    if (!hooks_.setClassHeading)
        return;
    const QString caption = hooks_.classCaption ? hooks_.classCaption() : QString();
    hooks_.setClassHeading(caption + QStringLiteral("  ") + QString::number(form_.CurrentLap) +
                           QStringLiteral("Lap"));
}

bool ScoreCardKeys::refusesRetiredRider(QString &message) const
{
    // A rider with no registered lap is not refused.
    const int m = lapsDone();
    if (m < 1 || m > kMaxLaps)
        return false;
    const platform::Grid &list = grids_.flxTryShow[std::size_t(slot())];
    const int row = form_.SelectedRowPerClass[std::size_t(slot())] + 1;
    // The class list holds, for each lap, the rider's row in that lap's ranking list. Zero for the
    // last registered lap means that he has no row there; with 2 laps done the column read is
    // FirstLapRow + 1.
    if (int(list.value(row, trycol::FirstLapRow + m - 1)) != 0)
        return false;
    message = card::text::retired(hooks_.riderName ? hooks_.riderName() : QString(), m);
    return true;
}

} // namespace scoring
