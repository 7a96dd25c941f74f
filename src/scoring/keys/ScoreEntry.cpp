#include "ScoreEntry.h"

#include "scoring/EventFileError.h"
#include "scoring/EventFileRiderAccess.h"
#include "scoring/MainCommands.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"
#include "scoring/ranking/RankingSearch.h"
#include "scoring/scorecard/ScoreCardRules.h"

#include "common/BibRules.h"
#include "common/EventFile.h"
#include "common/mdlTryal.h"
#include "common/widgets/ByteLimitKeyFilter.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>

namespace scoring {

namespace {

const QString kKeyLock = QStringLiteral("KeyLock");
const QString kKeyUnLock = QStringLiteral("KeyUnLock");
const QString kNotSave = QStringLiteral("NotSave");
const QString kSaveGen = QStringLiteral("SaveGen");
const QString kEntryOffCaption = QStringLiteral("減点,ペナルティを手入力");
const QString kEntryOnCaption = QStringLiteral("手入力を禁止");
// The width of a penalty box, in code page 932 bytes.
constexpr int kPenaltyBoxBytes = 3;

void setTextColor(QLineEdit *box, const QColor &color)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Text, color);
    box->setPalette(pal);
}

// The character code a key event types, in the way the key handlers receive it: 13 Enter,
// 8 Backspace, the character for printable keys, 0 for keys that type nothing (Delete, arrows,
// function keys, control characters).
int typedCode(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyEnter;
    case Qt::Key_Backspace:
        return kKeyBackspace;
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    if (e->text().isEmpty())
        return 0;
    const QChar c = e->text().at(0);
    return c.unicode() >= 32 && c.unicode() != 127 ? c.unicode() : 0;
}

// The editing keys the key-down handlers look at (Delete and Backspace), or 0.
int keyDownCode(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace)
        return e->key();
    return 0;
}

Command scorCommand(const QString &key)
{
    if (key == kKeyLock)
        return Command::KeyLock;
    if (key == kKeyUnLock)
        return Command::KeyUnLock;
    if (key == kNotSave)
        return Command::NotSave;
    return Command::SaveGen;
}

} // namespace

ScoreEntry::ScoreEntry(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                       Controls controls, MainCommands &commands, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls), commands_(commands),
      hooks_(std::move(hooks)), keys_(mdl, form, grids)
{
    setObjectName(QStringLiteral("ScoreEntry"));
    keys_.hooks() = cardHooks();
    bind();
}

ScoreCardKeyHooks ScoreEntry::cardHooks()
{
    ScoreCardKeyHooks h;
    h.CloseCommPort = hooks_.closeCommPort;
    h.ReopenCommPort = hooks_.reopenCommPort;
    h.editStarted = [this] {
        commands_.setEnabled(Command::KeyLock, false);
        commands_.setEnabled(Command::HenGenten, false);
        commands_.setEnabled(Command::SyumokuClassSet, false);
    };
    h.RegisterEnteredLap = [this](int mode, bool enterPressed) {
        if (RegisterEnteredLap)
            RegisterEnteredLap(mode, enterPressed);
    };
    h.saveGen = [this] { tolBarScor_ButtonClick(kSaveGen); };
    h.CardGentenRead = hooks_.cardGentenRead;
    h.LapRowClear = hooks_.lapRowClear;
    h.CardErrMsgShow = hooks_.cardErrMsgShow;
    h.bringPanelToFront = hooks_.bringPanelToFront;
    h.setLapButton = [this](int lap, bool pressed) {
        if (lap < 1 || lap > kMaxLaps)
            return;
        if (pressed)
            pressLapButton(lap);
        else
            c_.lapButtons[std::size_t(lap - 1)]->setChecked(false);
    };
    h.showLapRanking = [this](int lap) {
        if (lap >= 1 && lap <= kMaxLaps)
            c_.flxRiderShow[std::size_t(mdl_.CurrentClassSlot * kMaxLaps + lap - 1)]->raise();
    };
    h.setClassHeading = [this](const QString &text) { c_.lblClassName->setText(text); };
    h.classCaption = [this] { return c_.cmdClass[std::size_t(mdl_.CurrentClassSlot + 1)]->text(); };
    h.riderName = [this] { return c_.riderName->text(); };
    h.showCardRecord = [this] {
        if (hooks_.showCardRecord)
            hooks_.showCardRecord(QString::fromStdString(form_.TRDat));
    };
    h.closeProgressList = hooks_.closeProgressList;
    return h;
}

void ScoreEntry::bind()
{
    // The score card: typed characters, editing keys, cell changes and the mouse.
    platform::GridView *card = c_.MSFlexGrid1;
    card->installEventFilter(this);
    card->viewport()->installEventFilter(this);
    card->setAttribute(Qt::WA_InputMethodEnabled);
    connect(&grids_.MSFlexGrid1, &platform::Grid::currentCellChanged, this,
            [this] { keys_.MSFlexGrid1_EnterCell(); });
    connect(card, &platform::GridView::cellPressed, this, [this](int row, int col) {
        // The row of a click is known when the button goes down.
        platform::Grid &g = grids_.MSFlexGrid1;
        if (g.validCell(row, col) && !g.isFixedCell(row, col))
            g.setCurrentCell(row, col);
        keys_.MSFlexGrid1_MouseDown();
    });
    connect(card, &platform::GridView::cellClicked, this, [this] { keys_.MSFlexGrid1_Click(); });

    // The lap buttons: one pressed at a time.
    for (int lap = 1; lap <= kMaxLaps; ++lap) {
        QAction *button = c_.lapButtons[std::size_t(lap - 1)];
        connect(button, &QAction::triggered, this, [this, lap] {
            pressLapButton(lap);
            keys_.tolBarLap_ButtonClick(lap);
        });
    }

    // The scoring toolbar: KeyLock and KeyUnLock form a group; KeyLock is pressed at start.
    QAction *lock = scorButton(kKeyLock);
    QAction *unlock = scorButton(kKeyUnLock);
    auto *group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction *a : {lock, unlock}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    lock->setChecked(true);
    for (const QString &key : {kKeyLock, kKeyUnLock, kNotSave, kSaveGen})
        commands_.connect(scorCommand(key), this, [this, key] { tolBarScor_ButtonClick(key); });
    commands_.connect(Command::HenGenten, this, [this] { HenGenten_Click(); });

    // Penalty boxes and the disqualification box. Typed keys go through the box's key handlers
    // (overwrite within three bytes, digits only); the box's rule holds the same for a paste, a
    // drop, the middle button and the input method, and any character entered by those roads
    // marks the penalties changed as a typed one does.
    for (int i = 0; i < 2; ++i) {
        QLineEdit *box = c_.txtPG[std::size_t(i)];
        box->installEventFilter(this);
        auto *rule = new platform::DigitsValidator(box, kPenaltyBoxBytes);
        rule->setQuiet(platform::FieldValidator::QuietRefusedWithinLimit);
        rule->setOnOperatorAdds([this, i] { penaltyEditStarted(i); });
    }
    if (c_.lbl9100->text().isEmpty()) {
        c_.lbl9100->setText(QStringLiteral("失格者"));
        c_.lbl9100->setStyleSheet(QStringLiteral("color: red;"));
    }
    c_.lbl9100->setVisible(c_.chk9100->isChecked());
    connect(c_.chk9100, &QCheckBox::toggled, c_.lbl9100, &QLabel::setVisible);
    // Only the operator's click registers; the display setting the box does not.
    connect(c_.chk9100, &QCheckBox::clicked, this, &ScoreEntry::chk9100_Click);
}

QAction *ScoreEntry::scorButton(const QString &key) const
{
    return commands_.action(scorCommand(key));
}

bool ScoreEntry::manualEntryOn() const
{
    const QAction *unlock = scorButton(kKeyUnLock);
    return unlock && unlock->isChecked();
}

// ---------------------------------------------------------------------------------------------
// Events.

bool ScoreEntry::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled control takes no keys (a filter sees events the control itself would drop).
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && !widget->isEnabled())
        return false;
    if (watched == c_.MSFlexGrid1) {
        if (event->type() == QEvent::KeyPress)
            return cardKey(event);
        if (event->type() == QEvent::InputMethod) {
            // Characters an input method commits arrive as typed keys, one by one.
            const QString text = static_cast<QInputMethodEvent *>(event)->commitString();
            for (const QChar c : text)
                keys_.MSFlexGrid1_KeyPress(c.unicode());
            return true;
        }
        return false;
    }
    if (watched == c_.MSFlexGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            keys_.MSFlexGrid1_MouseUp();
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != c_.txtPG[std::size_t(i)])
            continue;
        if (event->type() == QEvent::KeyPress)
            return penaltyBoxKey(i, event);
        if (platform::leftClickReleased(event)) {
            txtPG_Click(i);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ScoreEntry::cardKey(QEvent *event)
{
    const auto *e = static_cast<QKeyEvent *>(event);
    const int down = keyDownCode(e);
    if (down)
        keys_.MSFlexGrid1_KeyDown(down);
    const int typed = typedCode(e);
    if (typed)
        keys_.MSFlexGrid1_KeyPress(typed);
    // Moving keys (arrows, Tab, Home...) are left to the card, which moves its current cell.
    return typed != 0 || down != 0;
}

bool ScoreEntry::penaltyBoxKey(int index, QEvent *event)
{
    const auto *e = static_cast<QKeyEvent *>(event);
    const int down = keyDownCode(e);
    const bool cancelled = down != 0 && txtPG_KeyDown(index, down);
    const int typed = typedCode(e);
    if (typed == 0)
        return cancelled;
    const bool passes = txtPG_KeyPress(index, typed);
    return cancelled || !passes;
}

// ---------------------------------------------------------------------------------------------
// Scoring toolbar.

void ScoreEntry::tolBarScor_ButtonClick(const QString &key)
{
    if (key == kKeyLock || key == kKeyUnLock) {
        if (QAction *a = scorButton(key))
            a->setChecked(true);
        if (key == kKeyLock)
            KeyLock();
        else
            KeyUnLock();
    } else if (key == kNotSave) {
        NotSave();
    } else if (key == kSaveGen) {
        SaveGen();
    }
}

void ScoreEntry::HenGenten_Click()
{
    const QAction *lock = scorButton(kKeyLock);
    const QString pressed = lock && lock->isChecked() ? kKeyUnLock : kKeyLock;
    scorButton(pressed)->setChecked(true);
    c_.chk9100->setEnabled(pressed == kKeyUnLock);
    tolBarScor_ButtonClick(pressed);
}

void ScoreEntry::KeyLock()
{
    focusClassButton();
    c_.MSFlexGrid1->setEnabled(false);
    commands_.setText(Command::HenGenten, kEntryOffCaption);
    c_.Frame1->setEnabled(false);
    c_.chk9100->setEnabled(false);
}

void ScoreEntry::KeyUnLock()
{
    c_.MSFlexGrid1->setEnabled(true);
    c_.MSFlexGrid1->setFocus();
    if (QAction *save = scorButton(kSaveGen))
        save->setEnabled(true);
    commands_.setText(Command::HenGenten, kEntryOnCaption);
    c_.Frame1->setEnabled(true);
    c_.chk9100->setEnabled(true);
}

void ScoreEntry::NotSave()
{
    riderScoreShow();
    if (ResetScoreGridColors)
        ResetScoreGridColors();
    c_.MSFlexGrid1->viewport()->update();
    enableScoreEntry();
    commands_.setEnabled(Command::SyumokuClassSet, true);
    form_.CardChanged = false;
    // The discarded edits leave no edited range behind.
    form_.FirstEditedLap = 0;
    form_.LastEditedLap = 0;
    commonEnd();
}

void ScoreEntry::SaveGen()
{
    if (inSaveGen_)
        return;
    inSaveGen_ = true;
    const auto done = qScopeGuard([this] { inSaveGen_ = false; });

    focusClassButton();
    const int slot = mdl_.CurrentClassSlot;
    const platform::Grid &list = grids_.flxTryShow[std::size_t(slot)];
    const int lapsDone = int(list.value(classRow(), trycol::LapsDone));
    const int recordNo = int(list.value(classRow(), trycol::RecordNo));
    if (form_.CardChanged) {
        // Typed marks pending: Enter on the card registers them with their own confirmation.
        keys_.MSFlexGrid1_KeyPress(kKeyEnter);
        // Still pending: the registration could not write the rider's record, and the card
        // keeps what was typed.
        if (form_.CardChanged)
            return;
    } else if (form_.PenaltiesChanged) {
        if (!confirmSave()) {
            NotSave();
            return;
        }
        RecordWriteCheck writes(mdl_);
        const bool saved = lapsDone > 0 ? savePenaltiesAfterLap(lapsDone, recordNo)
                                        : savePenaltiesBeforeFirstLap(recordNo);
        if (!saved) {
            // The rider's record keeps what it held; the typed penalties stay, red and pending,
            // to be saved again.
            reopenCommPort();
            return;
        }
        // Saved, but another rider's hand order was refused: the lists as the file has them.
        if (writes.refused() && hooks_.takeRankingsFromFile)
            hooks_.takeRankingsFromFile();
    }

    const int lapsNow = int(list.value(classRow(), trycol::LapsDone));
    const bool overall = boxNumber(0) + boxNumber(1) > 0;
    grids_.flxTotal.setCellForeColor(
        0, 0, overall && lapsNow == mdl_.SlotLapCount[std::size_t(slot)] ? rankmark::Red : 0);
    if (hooks_.showLapCounters)
        hooks_.showLapCounters();
    enableScoreEntry();
    commands_.setEnabled(Command::SyumokuClassSet, true);
    commonEnd();
}

bool ScoreEntry::confirmSave()
{
    return platform::msgBox(scorecard::kRegisterAsk, platform::MsgButtons::OkCancel,
                            platform::MsgIcon::None, scorecard::kRegisterTitle, 1,
                            c_.window) == platform::MsgResult::Ok;
}

bool ScoreEntry::savePenaltiesAfterLap(int lapsDone, int recordNo)
{
    const int slot = mdl_.CurrentClassSlot;
    common::RiderRecord rec;
    // The record is read and written before the rider leaves the ranking, so that a file that
    // cannot be read or written leaves the rankings as they were.
    if (!readRider(recordNo, rec))
        return false;
    const int lap = std::clamp(lapsDone, 1, kMaxLaps);
    score_.PenaltyOne = qint16(boxNumber(0));
    score_.PenaltyTwo = qint16(boxNumber(1));
    rec.OverallPenalty = {score_.PenaltyOne, score_.PenaltyTwo};
    score_.TimePenalty = 0;
    score_.AddedPenalty = 0;
    if (lapsDone >= 1 && lapsDone <= kMaxLaps) {
        score_.TimePenalty = qint16(cellNumber(lapsDone, cardcol::TimePenalty));
        score_.AddedPenalty = qint16(cellNumber(lapsDone, cardcol::AddedPenalty));
        rec.LapTimePenalty[std::size_t(lap - 1)] = score_.TimePenalty;
        rec.LapAddedPenalty[std::size_t(lap - 1)] = score_.AddedPenalty;
    }
    const bool disqualified = c_.chk9100->isChecked();
    rec.Disqualified = disqualified ? 1 : 0;
    renewRegulationStamp(rec, common::regulationStamp(mdl_.ClassRegulationKey[std::size_t(slot)]));
    // The lap is entered again without a decision by hand: the record drops it as well.
    const int handOrder = rec.LapFixedOrder[std::size_t(lap - 1)] % ranksearch::kHandFixedOrder;
    rec.LapFixedOrder[std::size_t(lap - 1)] = qint16(handOrder);
    if (!writeRider(recordNo, rec))
        return false;

    // A lap that is not scored (a retirement) goes back with the keys and totals it stands with,
    // which are those of the rider's last scored lap, as a fresh open enters it.
    const platform::Grid &lapList = grids_.rankingList(slot, lap);
    const int p =
        int(grids_.flxTryShow[std::size_t(slot)].value(classRow(), trycol::FirstLapRow + lap - 1));
    if (p >= 1 && p < lapList.rows()) {
        score_.CumulativeKey = lapList.textMatrix(p, ridercol::CumulativeKey);
        score_.LapKey = lapList.textMatrix(p, ridercol::LapKey);
        // A disqualified rider's row shows the totals: its cleans, and its points as the key's
        // less the special-section points of that last scored lap.
        if (!lapList.textMatrix(p, ridercol::TotalPoints).isEmpty()) {
            score_.CumulativeCleans =
                qint16(leadingNumber(lapList.textMatrix(p, ridercol::TotalCleans)));
            score_.SpecialPoints =
                qint16(leadingNumber(score_.CumulativeKey.left(4)) -
                       leadingNumber(lapList.textMatrix(p, ridercol::TotalPoints)));
        }
    }
    EventFileRiderAccess access(mdl_, c_.window);
    LapRanking ranking(mdl_, form_, rankingGridsOf(grids_), access);
    ranking.RemoveLapFromRanking(lapsDone);
    score_.Disqualified = disqualified ? 1 : 0;
    // The lap's marks as a fresh open reads them: a lap never written after a retired lap holds
    // its mark ("-", "R" or "/"); a disqualified rider's lap he never rode holds none.
    const QByteArray stored =
        listedLaps(rec, mdl_.SlotSectionCount[std::size_t(slot)], lap).back().marks;
    form_.WorkLapMarks = stored.toStdString();
    ranking.ComputeLapScore(QString::fromLatin1(stored), score_, lap, disqualified);
    ranking.LapJunUpdate(score_, lap, handOrder, 0);
    ranking.RankLap(slot, lap);

    riderScoreShow();
    pressLapButton(lap);
    form_.CurrentLap = std::uint8_t(lap);
    c_.lblClassName->setText(c_.cmdClass[std::size_t(slot + 1)]->text() + QStringLiteral("  ") +
                             QString::number(lap) + QStringLiteral("Lap"));
    c_.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)]->raise();
    return true;
}

bool ScoreEntry::savePenaltiesBeforeFirstLap(int recordNo)
{
    const int slot = mdl_.CurrentClassSlot;
    common::RiderRecord rec;
    if (!readRider(recordNo, rec))
        return false;
    rec.OverallPenalty = {qint16(boxNumber(0)), qint16(boxNumber(1))};
    for (int lap = 1; lap <= mdl_.SlotLapCount[std::size_t(slot)]; ++lap) {
        rec.LapTimePenalty[std::size_t(lap - 1)] = qint16(cellNumber(lap, cardcol::TimePenalty));
        rec.LapAddedPenalty[std::size_t(lap - 1)] = qint16(cellNumber(lap, cardcol::AddedPenalty));
    }
    rec.Disqualified = c_.chk9100->isChecked() ? 1 : 0;
    renewRegulationStamp(rec, common::regulationStamp(mdl_.ClassRegulationKey[std::size_t(slot)]));
    if (!writeRider(recordNo, rec))
        return false;
    // The rider is still to ride lap 1; disqualified, he stays out from the start, as a fresh
    // open lists him.
    platform::Grid &list = grids_.flxTryShow[std::size_t(slot)];
    const int row = classRow();
    if (rec.Disqualified == 1) {
        markOutFromStart(list, row);
        return true;
    }
    list.setTextMatrix(row, trycol::FirstLap, kNextLapMark);
    for (int c = trycol::Bib; c <= trycol::FirstLap + kMaxLaps - 1; ++c) {
        list.setCellBackColor(row, c, 0);
        list.setCellForeColor(row, c, 0);
    }
    return true;
}

bool ScoreEntry::readRider(int recordNo, common::RiderRecord &rec)
{
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    QString error;
    if (common::readRider(path, recordNo, rec, &error))
        return true;
    showEventFileError(c_.window, EventFileAccess::Read, path, error);
    return false;
}

bool ScoreEntry::writeRider(int recordNo, common::RiderRecord &rec)
{
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    QString error;
    if (common::writeRider(path, recordNo, rec, common::TextPad::Blank, nullptr, &error))
        return true;
    tellRefusedRecord(mdl_, c_.window, path, error);
    return false;
}

void ScoreEntry::commonEnd()
{
    form_.PenaltiesChanged = false;
    for (QLineEdit *box : c_.txtPG)
        setTextColor(box, Qt::black);
    reopenCommPort();
}

// ---------------------------------------------------------------------------------------------
// Penalty boxes and the disqualification box.

void ScoreEntry::txtPG_Click(int index)
{
    if (hooks_.closeProgressList)
        hooks_.closeProgressList();
    c_.txtPG[std::size_t(index)]->setSelection(0, 3);
}

bool ScoreEntry::txtPG_KeyDown(int index, int key)
{
    QLineEdit *box = c_.txtPG[std::size_t(index)];
    const bool wholeSelected = box->hasSelectedText() && box->selectedText() == box->text();
    if (!(boxNumber(index) < 10 || wholeSelected))
        return false;
    if (key == Qt::Key_Backspace) {
        form_.PenaltiesChanged = true;
        box->setText(QStringLiteral("0"));
        box->setSelection(0, 3);
        dropNextPenaltyKey_ = true;
        return true;
    }
    if (key == Qt::Key_Delete) {
        form_.PenaltiesChanged = true;
        box->setText(QStringLiteral("0"));
        box->setSelection(0, 3);
        setTextColor(box, Qt::red);
        if (QAction *lock = scorButton(kKeyLock))
            lock->setEnabled(false);
        commands_.setEnabled(Command::HenGenten, false);
        return true;
    }
    return false;
}

bool ScoreEntry::txtPG_KeyPress(int index, int keyAscii)
{
    if (keyAscii == kKeyEnter) {
        tolBarScor_ButtonClick(kSaveGen);
        for (int i = 0; i < 2; ++i)
            if (boxNumber(i) == 0)
                c_.txtPG[std::size_t(i)]->clear();
        focusClassButton();
        return false;
    }
    penaltyEditStarted(index);
    QLineEdit *box = c_.txtPG[std::size_t(index)];
    // A full-width digit (what an input method types) counts as its digit 0-9.
    keyAscii = platform::narrowDigit(QChar(keyAscii)).unicode();
    std::int16_t code = keyAscii == kKeyBackspace
                            ? std::int16_t(kKeyBackspace)
                            : common::mdlTryal::keyAsciiFor(QString(QChar(keyAscii)));
    common::mdlTryal::ByteLimitKeyPress(box, code, kPenaltyBoxBytes);
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const bool passes = !dropNextPenaltyKey_ && code != 0 && (keyAscii == kKeyBackspace || digit);
    if (!passes)
        dropNextPenaltyKey_ = false;
    return passes;
}

void ScoreEntry::penaltyEditStarted(int index)
{
    form_.PenaltiesChanged = true;
    closeCommPort();
    setTextColor(c_.txtPG[std::size_t(index)], Qt::red);
    if (QAction *lock = scorButton(kKeyLock))
        lock->setEnabled(false);
    commands_.setEnabled(Command::HenGenten, false);
}

void ScoreEntry::chk9100_Click()
{
    c_.lbl9100->setVisible(c_.chk9100->isChecked());
    if (!c_.chk9100->isEnabled() || form_.SuppressDqClick || !RegisterEnteredLap)
        return;
    form_.CardChanged = true;
    closeCommPort();
    RegisterEnteredLap(0, true);
    reopenCommPort();
}

// ---------------------------------------------------------------------------------------------
// Helpers.

void ScoreEntry::riderScoreShow()
{
    if (hooks_.riderScoreShow)
        hooks_.riderScoreShow();
}

void ScoreEntry::enableScoreEntry()
{
    if (hooks_.enableScoreEntry)
        hooks_.enableScoreEntry();
}

void ScoreEntry::closeCommPort()
{
    if (hooks_.closeCommPort)
        hooks_.closeCommPort();
}

void ScoreEntry::reopenCommPort()
{
    if (hooks_.reopenCommPort)
        hooks_.reopenCommPort();
}

void ScoreEntry::focusClassButton()
{
    c_.cmdClass[std::size_t(mdl_.CurrentClassSlot + 1)]->setFocus();
}

void ScoreEntry::pressLapButton(int lap)
{
    for (int k = 1; k <= kMaxLaps; ++k)
        c_.lapButtons[std::size_t(k - 1)]->setChecked(k == lap);
}

int ScoreEntry::classRow() const
{
    return form_.SelectedRowPerClass[std::size_t(mdl_.CurrentClassSlot)] + 1;
}

int ScoreEntry::boxNumber(int index) const
{
    return scorecard::enteredNumber(c_.txtPG[std::size_t(index)]->text());
}

int ScoreEntry::cellNumber(int row, int col) const
{
    return scorecard::enteredNumber(grids_.MSFlexGrid1.textMatrix(row, col));
}

} // namespace scoring
