#include "ScoreEntry.h"

#include "scoring/EventFileError.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"
#include "scoring/scorecard/ScoreCardRules.h"

#include "common/BibRules.h"
#include "common/EventFile.h"
#include "common/mdlTryal.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace scoring {

namespace {

const QString kKeyLock = QStringLiteral("KeyLock");
const QString kKeyUnLock = QStringLiteral("KeyUnLock");
const QString kNotSave = QStringLiteral("NotSave");
const QString kSaveGen = QStringLiteral("SaveGen");
const QString kEntryOffCaption = QStringLiteral("減点,ペナルティを手入力");
const QString kEntryOnCaption = QStringLiteral("手入力を禁止");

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

// The key-down code of the editing keys the handlers look at.
int keyDownCode(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Delete)
        return kKeyDelete;
    if (e->key() == Qt::Key_Backspace)
        return kKeyBackspace;
    return 0;
}

} // namespace

ScoreEntry::ScoreEntry(fomTrComMain &w) : QObject(&w), w_(w), keys_(w.mdl, w.form, w.grids)
{
    setObjectName(QStringLiteral("ScoreEntry"));
    keys_.hooks() = cardHooks();
}

ScoreEntry *ScoreEntry::attach(fomTrComMain &w)
{
    auto *entry = new ScoreEntry(w);
    entry->bind();
    return entry;
}

ScoreCardKeyHooks ScoreEntry::cardHooks()
{
    ScoreCardKeyHooks h;
    h.CloseCommPort = [this] { w_.CloseCommPort(); };
    h.ReopenCommPort = [this] { w_.ReopenCommPort(); };
    h.editStarted = [this] {
        if (QAction *lock = scorButton(kKeyLock))
            lock->setEnabled(false);
        w_.HenGenten->setEnabled(false);
        w_.SyumokuClassSet->setEnabled(false);
    };
    h.RegisterEnteredLap = [this](int mode, int keyCode) {
        if (RegisterEnteredLap)
            RegisterEnteredLap(mode, keyCode);
    };
    h.saveGen = [this] { tolBarScor_ButtonClick(kSaveGen); };
    h.CardGentenRead = [this] {
        if (w_.cardIntake && w_.cardIntake->steps().hooks().CardGentenRead)
            w_.cardIntake->steps().hooks().CardGentenRead();
    };
    h.LapRowClear = [this](int lap) {
        if (w_.cardIntake && w_.cardIntake->errPanel())
            w_.cardIntake->errPanel()->LapRowClear(lap);
    };
    h.CardErrMsgShow = [this](const QString &text) {
        if (w_.cardIntake && w_.cardIntake->steps().hooks().CardErrMsgShow)
            w_.cardIntake->steps().hooks().CardErrMsgShow(text);
    };
    h.bringPanelToFront = [this] { w_.picCardErrMsg->raise(); };
    h.setLapButton = [this](int lap, bool pressed) {
        if (lap < 1 || lap > kMaxLaps)
            return;
        if (pressed)
            pressLapButton(lap);
        else
            w_.lapButtons[std::size_t(lap - 1)]->setChecked(false);
    };
    h.showLapRanking = [this](int lap) {
        if (lap >= 1 && lap <= kMaxLaps)
            w_.flxRiderShow[std::size_t(w_.mdl.CurrentClassSlot * kMaxLaps + lap - 1)]->raise();
    };
    h.setClassHeading = [this](const QString &text) { w_.lblClassName->setText(text); };
    h.classCaption = [this] {
        return w_.cmdClass[std::size_t(w_.mdl.CurrentClassSlot + 1)]->text();
    };
    h.riderName = [this] { return w_.txtRider[2]->text(); };
    h.showCardRecord = [this] {
        if (w_.cardIntake && w_.cardIntake->txtTest())
            w_.cardIntake->txtTest()->setPlainText(QString::fromStdString(w_.form.TRDat));
    };
    h.closeProgressList = [this] {
        if (w_.cardIntake && w_.cardIntake->hooks.unloadProgressList)
            w_.cardIntake->hooks.unloadProgressList();
    };
    return h;
}

void ScoreEntry::bind()
{
    // The score card: typed characters, editing keys, cell changes and the mouse.
    platform::GridView *card = w_.MSFlexGrid1;
    card->installEventFilter(this);
    card->viewport()->installEventFilter(this);
    card->setAttribute(Qt::WA_InputMethodEnabled);
    connect(&w_.grids.MSFlexGrid1, &platform::Grid::currentCellChanged, this,
            [this] { keys_.MSFlexGrid1_EnterCell(); });
    connect(card, &platform::GridView::cellPressed, this, [this](int row, int col) {
        // The row of a click is known when the button goes down.
        platform::Grid &g = w_.grids.MSFlexGrid1;
        if (g.validCell(row, col) && !g.isFixedCell(row, col))
            g.setCurrentCell(row, col);
        keys_.MSFlexGrid1_MouseDown();
    });
    connect(card, &platform::GridView::cellClicked, this, [this] { keys_.MSFlexGrid1_Click(); });

    // The lap buttons: one pressed at a time.
    for (int lap = 1; lap <= kMaxLaps; ++lap) {
        QAction *button = w_.lapButtons[std::size_t(lap - 1)];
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
    for (const QString &key : {kKeyLock, kKeyUnLock, kNotSave, kSaveGen}) {
        QAction *a = scorButton(key);
        fomTrComMain::markCommandReady(a);
        connect(a, &QAction::triggered, this, [this, key] { tolBarScor_ButtonClick(key); });
    }
    fomTrComMain::markCommandReady(w_.HenGenten);
    connect(w_.HenGenten, &QAction::triggered, this, &ScoreEntry::HenGenten_Click);

    // Penalty boxes and the disqualification box.
    for (QLineEdit *box : w_.txtPG)
        box->installEventFilter(this);
    if (w_.lbl9100->text().isEmpty()) {
        w_.lbl9100->setText(QStringLiteral("失格者"));
        w_.lbl9100->setStyleSheet(QStringLiteral("color: red;"));
    }
    w_.lbl9100->setVisible(w_.chk9100->isChecked());
    connect(w_.chk9100, &QCheckBox::toggled, w_.lbl9100, &QLabel::setVisible);
    // Only the operator's click registers; the display setting the box does not.
    connect(w_.chk9100, &QCheckBox::clicked, this, &ScoreEntry::chk9100_Click);
}

QAction *ScoreEntry::scorButton(const QString &key) const
{
    return w_.tolBarScor->findChild<QAction *>(key);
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
    if (watched == w_.MSFlexGrid1) {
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
    if (watched == w_.MSFlexGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            keys_.MSFlexGrid1_MouseUp();
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != w_.txtPG[std::size_t(i)])
            continue;
        if (event->type() == QEvent::KeyPress)
            return penaltyBoxKey(i, event);
        if (event->type() == QEvent::MouseButtonRelease) {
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
    w_.chk9100->setEnabled(pressed == kKeyUnLock);
    tolBarScor_ButtonClick(pressed);
}

void ScoreEntry::KeyLock()
{
    focusClassButton();
    w_.MSFlexGrid1->setEnabled(false);
    w_.HenGenten->setText(kEntryOffCaption);
    w_.Frame1->setEnabled(false);
    w_.chk9100->setEnabled(false);
}

void ScoreEntry::KeyUnLock()
{
    w_.MSFlexGrid1->setEnabled(true);
    w_.MSFlexGrid1->setFocus();
    if (QAction *save = scorButton(kSaveGen))
        save->setEnabled(true);
    w_.HenGenten->setText(kEntryOnCaption);
    w_.Frame1->setEnabled(true);
    w_.chk9100->setEnabled(true);
}

void ScoreEntry::NotSave()
{
    riderScoreShow();
    if (ResetScoreGridColors)
        ResetScoreGridColors();
    w_.MSFlexGrid1->viewport()->update();
    enableScoreEntry();
    w_.setCommandEnabled(w_.SyumokuClassSet, true);
    w_.form.CardChanged = false;
    // The discarded edits leave no edited range behind.
    w_.form.FirstEditedLap = 0;
    w_.form.LastEditedLap = 0;
    commonEnd();
}

void ScoreEntry::SaveGen()
{
    if (inSaveGen_)
        return;
    inSaveGen_ = true;
    const auto done = qScopeGuard([this] { inSaveGen_ = false; });

    focusClassButton();
    const int slot = w_.mdl.CurrentClassSlot;
    const platform::Grid &list = w_.grids.flxTryShow[std::size_t(slot)];
    const int lapsDone = int(list.value(classRow(), trycol::LapsDone));
    const int recordNo = int(list.value(classRow(), trycol::RecordNo));
    if (w_.form.CardChanged) {
        // Typed marks pending: Enter on the card registers them with their own confirmation.
        keys_.MSFlexGrid1_KeyPress(kKeyEnter);
    } else if (w_.form.PenaltiesChanged) {
        if (!confirmSave()) {
            NotSave();
            return;
        }
        if (lapsDone > 0)
            savePenaltiesAfterLap(lapsDone, recordNo);
        else
            savePenaltiesBeforeFirstLap(recordNo);
    }

    const int lapsNow = int(list.value(classRow(), trycol::LapsDone));
    const bool overall = boxNumber(0) + boxNumber(1) > 0;
    w_.grids.flxTotal.setCellForeColor(
        0, 0, overall && lapsNow == w_.mdl.SlotLapCount[std::size_t(slot)] ? rankmark::Red : 0);
    w_.showLapCounters();
    enableScoreEntry();
    w_.setCommandEnabled(w_.SyumokuClassSet, true);
    commonEnd();
}

bool ScoreEntry::confirmSave()
{
    return platform::msgBox(scorecard::kRegisterAsk, platform::MsgButtons::OkCancel,
                            platform::MsgIcon::None, scorecard::kRegisterTitle, 1,
                            &w_) == platform::MsgResult::Ok;
}

void ScoreEntry::savePenaltiesAfterLap(int lapsDone, int recordNo)
{
    const int slot = w_.mdl.CurrentClassSlot;
    common::RiderRecord rec;
    // The record is read before the rider leaves the ranking, so that a file that cannot be read
    // leaves the rankings as they were.
    if (!readRider(recordNo, rec))
        return;
    EventFileRiderAccess access(w_.mdl);
    LapRanking ranking(w_.mdl, w_.form, rankingGridsOf(w_.grids), access);
    ranking.RemoveLapFromRanking(lapsDone);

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
    const bool disqualified = w_.chk9100->isChecked();
    rec.Disqualified = disqualified ? 1 : 0;
    rec.RegulationStamp = common::regulationStamp(w_.mdl.ClassRegulationKey[std::size_t(slot)]);
    writeRider(recordNo, rec);

    score_.Disqualified = disqualified ? 1 : 0;
    const int handOrder = rec.LapFixedOrder[std::size_t(lap - 1)] % 10000;
    // The stored marks of the lap; a lap never written (a retired rider's later lap) takes what
    // the card shows for it.
    QByteArray stored = rec.LapMarks[std::size_t(lap - 1)];
    if (!rec.lapRegistered(lap)) {
        stored.clear();
        for (int s = 0; s < common::kLapMarksWidth; ++s)
            stored +=
                w_.grids.MSFlexGrid1.textMatrix(lap, cardcol::FirstSection + s).toLatin1().left(1);
    }
    w_.form.WorkLapMarks = stored.toStdString();
    ranking.ComputeLapScore(QString::fromLatin1(stored), score_, lap, disqualified);
    ranking.LapJunUpdate(score_, lap, handOrder, 0);
    ranking.RankLap(slot, lap);

    riderScoreShow();
    pressLapButton(lap);
    w_.form.CurrentLap = std::uint8_t(lap);
    w_.lblClassName->setText(w_.cmdClass[std::size_t(slot + 1)]->text() + QStringLiteral("  ") +
                             QString::number(lap) + QStringLiteral("Lap"));
    w_.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)]->raise();
}

void ScoreEntry::savePenaltiesBeforeFirstLap(int recordNo)
{
    const int slot = w_.mdl.CurrentClassSlot;
    common::RiderRecord rec;
    if (!readRider(recordNo, rec))
        return;
    rec.OverallPenalty = {qint16(boxNumber(0)), qint16(boxNumber(1))};
    for (int lap = 1; lap <= w_.mdl.SlotLapCount[std::size_t(slot)]; ++lap) {
        rec.LapTimePenalty[std::size_t(lap - 1)] = qint16(cellNumber(lap, cardcol::TimePenalty));
        rec.LapAddedPenalty[std::size_t(lap - 1)] = qint16(cellNumber(lap, cardcol::AddedPenalty));
    }
    rec.Disqualified = w_.chk9100->isChecked() ? 1 : 0;
    rec.RegulationStamp = common::regulationStamp(w_.mdl.ClassRegulationKey[std::size_t(slot)]);
    if (!writeRider(recordNo, rec))
        return;
    // The rider is still to ride lap 1.
    platform::Grid &list = w_.grids.flxTryShow[std::size_t(slot)];
    const int row = classRow();
    list.setTextMatrix(row, trycol::FirstLap, kNextLapMark);
    for (int c = trycol::Bib; c <= trycol::FirstLap + kMaxLaps - 1; ++c) {
        list.setCellBackColor(row, c, 0);
        list.setCellForeColor(row, c, 0);
    }
}

bool ScoreEntry::readRider(int recordNo, common::RiderRecord &rec)
{
    const QString path = QString::fromStdString(w_.mdl.CurrentEventPath);
    QString error;
    if (common::readRider(path, recordNo, rec, &error))
        return true;
    showEventFileError(&w_, EventFileAccess::Read, path, error);
    return false;
}

bool ScoreEntry::writeRider(int recordNo, common::RiderRecord &rec)
{
    const QString path = QString::fromStdString(w_.mdl.CurrentEventPath);
    QString error;
    if (common::writeRider(path, recordNo, rec, common::TextPad::Blank, nullptr, &error))
        return true;
    showEventFileError(&w_, EventFileAccess::Write, path, error);
    return false;
}

void ScoreEntry::commonEnd()
{
    w_.form.PenaltiesChanged = false;
    for (QLineEdit *box : w_.txtPG)
        setTextColor(box, Qt::black);
    w_.ReopenCommPort();
}

// ---------------------------------------------------------------------------------------------
// Penalty boxes and the disqualification box.

void ScoreEntry::txtPG_Click(int index)
{
    if (w_.cardIntake && w_.cardIntake->hooks.unloadProgressList)
        w_.cardIntake->hooks.unloadProgressList();
    w_.txtPG[std::size_t(index)]->setSelection(0, 3);
}

bool ScoreEntry::txtPG_KeyDown(int index, int keyCode)
{
    QLineEdit *box = w_.txtPG[std::size_t(index)];
    const bool wholeSelected = box->hasSelectedText() && box->selectedText() == box->text();
    if (!(boxNumber(index) < 10 || wholeSelected))
        return false;
    if (keyCode == kKeyBackspace) {
        w_.form.PenaltiesChanged = true;
        box->setText(QStringLiteral("0"));
        box->setSelection(0, 3);
        dropNextPenaltyKey_ = true;
        return true;
    }
    if (keyCode == kKeyDelete) {
        w_.form.PenaltiesChanged = true;
        box->setText(QStringLiteral("0"));
        box->setSelection(0, 3);
        setTextColor(box, Qt::red);
        if (QAction *lock = scorButton(kKeyLock))
            lock->setEnabled(false);
        w_.HenGenten->setEnabled(false);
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
                w_.txtPG[std::size_t(i)]->clear();
        focusClassButton();
        return false;
    }
    penaltyEditStarted(index);
    QLineEdit *box = w_.txtPG[std::size_t(index)];
    std::int16_t code = keyAscii == kKeyBackspace
                            ? std::int16_t(kKeyBackspace)
                            : common::mdlTryal::keyAsciiFor(QString(QChar(keyAscii)));
    common::mdlTryal::ByteLimitKeyPress(box, code, 3);
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const bool passes = !dropNextPenaltyKey_ && code != 0 && (keyAscii == kKeyBackspace || digit);
    if (!passes)
        dropNextPenaltyKey_ = false;
    return passes;
}

void ScoreEntry::penaltyEditStarted(int index)
{
    w_.form.PenaltiesChanged = true;
    w_.CloseCommPort();
    setTextColor(w_.txtPG[std::size_t(index)], Qt::red);
    if (QAction *lock = scorButton(kKeyLock))
        lock->setEnabled(false);
    w_.HenGenten->setEnabled(false);
}

void ScoreEntry::chk9100_Click()
{
    w_.lbl9100->setVisible(w_.chk9100->isChecked());
    if (!w_.chk9100->isEnabled() || w_.form.SuppressDqClick || !RegisterEnteredLap)
        return;
    w_.form.CardChanged = true;
    w_.CloseCommPort();
    RegisterEnteredLap(0, kKeyEnter);
    w_.ReopenCommPort();
}

// ---------------------------------------------------------------------------------------------
// Helpers.

void ScoreEntry::riderScoreShow()
{
    if (const auto &show = mainWindowHooks().riderScoreShow)
        show(w_);
}

void ScoreEntry::enableScoreEntry()
{
    if (const auto &enable = mainWindowHooks().enableScoreEntry)
        enable(w_);
}

void ScoreEntry::focusClassButton()
{
    w_.cmdClass[std::size_t(w_.mdl.CurrentClassSlot + 1)]->setFocus();
}

void ScoreEntry::pressLapButton(int lap)
{
    for (int k = 1; k <= kMaxLaps; ++k)
        w_.lapButtons[std::size_t(k - 1)]->setChecked(k == lap);
}

int ScoreEntry::classRow() const
{
    return w_.form.SelectedRowPerClass[std::size_t(w_.mdl.CurrentClassSlot)] + 1;
}

int ScoreEntry::boxNumber(int index) const
{
    return scorecard::enteredNumber(w_.txtPG[std::size_t(index)]->text());
}

int ScoreEntry::cellNumber(int row, int col) const
{
    return scorecard::enteredNumber(w_.grids.MSFlexGrid1.textMatrix(row, col));
}

} // namespace scoring
