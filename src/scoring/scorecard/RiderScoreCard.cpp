#include "scoring/scorecard/RiderScoreCard.h"

#include "scoring/EventFileError.h"
#include "scoring/MainCommands.h"
#include "scoring/keys/ScoreEntry.h"
#include "scoring/scorecard/ScoreCardRules.h"

#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/UpDown.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <algorithm>
#include <array>

namespace scoring {

using platform::Grid;
using namespace scorecard;

namespace {

int num(const Grid &g, int r, int c)
{
    return leadingNumber(g.textMatrix(r, c));
}

// The commands that need a rider on the card.
constexpr Command kEntryCommands[] = {
    Command::LapDelButton, Command::BakUpSaveButton, Command::RegButton,
    Command::NewName,      Command::MakeXlaFile,     Command::HenGenten,
    Command::DelGenten,    Command::AllDelGenten,    Command::ClassDelGenten,
    Command::Flxhyozi,     Command::SyumokuClassSet,
};

QString classDeletionCaption(const QString &classCaption)
{
    return classCaption + QStringLiteral("クラスの　全減点を削除");
}

} // namespace

RiderScoreCard::RiderScoreCard(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                               Controls controls, MainCommands &commands, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls), commands_(commands),
      riders_(mdl), ranking_(mdl, form, rankingGridsOf(grids), riders_)
{
    setObjectName(QStringLiteral("RiderScoreCard"));
    for (int k = 1; k <= kClassSlots; ++k)
        connect(c_.cmdClass[std::size_t(k)], &QPushButton::clicked, this,
                [this, k] { cmdClass_Click(k); });
    connect(c_.updRider, &QAbstractSlider::valueChanged, this, [this] { updRider_Change(); });
    for (QLineEdit *box : c_.txtRider) {
        box->setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(this);
    }
    // "KeyLock" is pressed while no rider is shown (hand entry makes the pair exclusive).
    for (Command key : {Command::KeyLock, Command::KeyUnLock}) {
        if (QAction *a = commands_.action(key))
            a->setCheckable(true);
    }
    c_.lbl9100->setVisible(false);
}

RiderScoreCard::~RiderScoreCard() = default;

void RiderScoreCard::joinHandEntry(ScoreEntry &entry)
{
    entry.RegisterEnteredLap = [this](int mode, bool enterPressed) {
        RegisterEnteredLap(mode, enterPressed);
    };
    entry.ResetScoreGridColors = [this] { ResetScoreGridColors(); };
}

bool RiderScoreCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < int(c_.txtRider.size()); ++i) {
            if (watched == c_.txtRider[std::size_t(i)]) {
                txtRider_Click(i);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool RiderScoreCard::riderShown() const
{
    return !c_.txtRider[1]->text().isEmpty();
}

void RiderScoreCard::setRiderSpinner(int value)
{
    const bool was = form_.SuppressGridEvents;
    form_.SuppressGridEvents = true;
    c_.updRider->setValue(value);
    form_.SuppressGridEvents = was;
}

void RiderScoreCard::setRiderSpinnerMax(int max)
{
    form_.SuppressGridEvents = true;
    c_.updRider->setMinimum(0);
    c_.updRider->setMaximum(max);
    form_.SuppressGridEvents = false;
}

void RiderScoreCard::LockClassButtons(bool restore)
{
    for (int k = 1; k <= kClassSlots; ++k)
        c_.cmdClass[std::size_t(k)]->setEnabled(restore &&
                                                form_.ClassButtonEnabled[std::size_t(k)]);
}

void RiderScoreCard::showLapCounters(int slot)
{
    if (slot < 0)
        slot = mdl_.CurrentClassSlot;
    int onCourse = 0;
    for (int k = 0; k < mdl_.SlotLapCount[std::size_t(slot)] && k < kMaxLaps; ++k) {
        const int n = mdl_.LapProgress[std::size_t(slot)][std::size_t(k)];
        c_.lblTryCunt[std::size_t(k)]->setText(QString::number(n));
        onCourse += n;
    }
    c_.lblTryAll->setText(QStringLiteral("競技中 ") + QString::number(onCourse) +
                          QStringLiteral("台"));
}

void RiderScoreCard::Timer1_Timer()
{
    c_.lblTime->setText(QTime::currentTime().toString(QStringLiteral("H:mm:ss")));
    QPalette pal = c_.lblSecLap->palette();
    if (pal.color(QPalette::WindowText) == QColor(Qt::white)) {
        QColor back = pal.color(QPalette::Window);
        back.setRed(back.red() ^ 0xFF);
        pal.setColor(QPalette::Window, back);
        c_.lblSecLap->setPalette(pal);
        c_.lblSecLap->update();
    }
    if (form_.PressLap1Pending) {
        c_.lapButtons[0]->setChecked(true);
        form_.PressLap1Pending = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Class selection.

void RiderScoreCard::cmdClass_Click(int index)
{
    if (index < 1 || index > kClassSlots)
        return;
    // An unregistered hand edit keeps the class.
    if (form_.CardChanged || form_.PenaltiesChanged) {
        platform::beep();
        c_.MSFlexGrid1->setFocus();
        return;
    }
    const QString caption = c_.cmdClass[std::size_t(index)]->text();
    commands_.setText(Command::ClassDelGenten, classDeletionCaption(caption));
    mdl_.CurrentClassSlot = std::uint8_t(index - 1);
    const int slot = mdl_.CurrentClassSlot;
    const int laps = mdl_.SlotLapCount[std::size_t(slot)];
    form_.SuppressGridEvents = true;
    Grid &card = grids_.MSFlexGrid1;
    if (card.col() > cardcol::AddedPenalty)
        card.setCol(cardcol::AddedPenalty);
    if (card.row() > laps)
        card.setRow(laps);
    SecLapLabelSet();
    enableLapButtonsOf(laps);
    showClassHeading();
    c_.lblRiderMax->setText(QStringLiteral("選手数：") +
                            QString::number(mdl_.RidersPerClass[std::size_t(slot)]));
    if (placeLapCountLabels)
        placeLapCountLabels();
    showLapCounters();
    const Grid &list = grids_.flxTryShow[std::size_t(slot)];
    const int selected = form_.SelectedRowPerClass[std::size_t(slot)];
    mdl_.CurrentBib = num(list, selected + 1, trycol::BibKey);
    c_.txtRider[0]->setText(caption);
    const int riders = mdl_.RidersPerClass[std::size_t(slot)];
    c_.updRider->setMinimum(0);
    c_.updRider->setMaximum(std::max(0, riders - 1));
    c_.updRider->setValue(riders - 1 - selected);
    form_.SuppressGridEvents = false;
    RiderScoreShow();
    if (form_.PendingCorrection == "クラス")
        correctCardClass(index);
    raiseShownLists();
    if ((mdl_.OpenSideForms & kSideProgressList) && refreshProgressList)
        refreshProgressList();
}

// Lap buttons of the class; a pressed button beyond its laps moves to its last lap.
void RiderScoreCard::enableLapButtonsOf(int laps)
{
    for (int k = 1; k <= kMaxLaps; ++k) {
        QAction *b = c_.lapButtons[std::size_t(k - 1)];
        if (k <= laps) {
            b->setEnabled(true);
            continue;
        }
        if (b->isChecked()) {
            pressLapButton(laps);
            form_.CurrentLap = std::uint8_t(laps);
        }
        b->setEnabled(false);
    }
}

// The card-error panel asked for the card's class: the class marks of the record become those of
// the chosen class and the card is decoded again.
void RiderScoreCard::correctCardClass(int index)
{
    std::string &trDat = form_.TRDat;
    if (trDat.size() < 6)
        trDat.resize(6, '0');
    trDat.replace(2, 4, "0000");
    if (index <= 4) {
        trDat[std::size_t(index + 1)] = '9';
    } else {
        trDat[5] = '9';
        trDat[index == 5 ? 2 : 3] = '9';
    }
    if (pressErrorPanelOk)
        pressErrorPanelOk();
    if (showCardRecord)
        showCardRecord(QString::fromStdString(form_.TRDat));
}

// The displayed class's list and lap ranking in front, the error panel above them.
void RiderScoreCard::raiseShownLists()
{
    const int slot = mdl_.CurrentClassSlot;
    c_.flxTryShow[std::size_t(slot)]->raise();
    const int lap = std::clamp<int>(form_.CurrentLap, 1, kMaxLaps);
    c_.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)]->raise();
    if (bringErrorPanelToFront)
        bringErrorPanelToFront();
}

void RiderScoreCard::showClassHeading()
{
    const int slot = mdl_.CurrentClassSlot;
    c_.lblClassName->setText(c_.cmdClass[std::size_t(slot + 1)]->text() + QStringLiteral("  ") +
                             QString::number(form_.CurrentLap) + QStringLiteral("Lap"));
}

void RiderScoreCard::pressLapButton(int lap)
{
    for (int k = 1; k <= kMaxLaps; ++k)
        c_.lapButtons[std::size_t(k - 1)]->setChecked(k == lap);
}

void RiderScoreCard::SecLapLabelSet()
{
    const int slot = mdl_.CurrentClassSlot;
    const int sections = mdl_.SlotSectionCount[std::size_t(slot)];
    const int laps = mdl_.SlotLapCount[std::size_t(slot)];
    c_.lblSecLap->setText(QString::number(sections) + QStringLiteral("ｾｸｼｮﾝ / ") +
                          QString::number(laps) + QStringLiteral("ﾗｯﾌﾟ"));
    const Grid &card = grids_.MSFlexGrid1;
    const bool hidesLaps = card.rowHeight(4) == 0 && mdl_.GridMaxLaps < laps;
    const bool hidesSections =
        card.colWidth(cardcol::FirstSection + 19) == 0 && mdl_.GridMaxSections < sections;
    QPalette pal = c_.lblSecLap->palette();
    if (hidesLaps || hidesSections) {
        pal.setColor(QPalette::Window, QColor(255, 0, 0));
        pal.setColor(QPalette::WindowText, Qt::white);
    } else {
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
    }
    c_.lblSecLap->setPalette(pal);
}

// ---------------------------------------------------------------------------------------------
// The score card of the selected rider.

void RiderScoreCard::RiderScoreShow()
{
    const int slot = mdl_.CurrentClassSlot;
    Grid &list = grids_.flxTryShow[std::size_t(slot)];
    const int row = form_.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (row < 1 || row >= list.rows())
        return;
    // The class list points at the rider the card shows.
    if (list.row() != row)
        list.setRow(row);
    // The card is rebuilt from the file: whatever was typed and not registered is gone.
    ResetEditedLaps();

    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    common::RiderRecord rec;
    QString error;
    if (!common::readRider(path, num(list, row, trycol::RecordNo), rec, &error)) {
        showEventFileError(c_.window, EventFileAccess::Read, path, error);
        return;
    }
    // The card has 20 section columns; a damaged header may claim more.
    const int sections = std::min<int>(mdl_.SlotSectionCount[std::size_t(slot)], kMaxSections);
    const int laps = mdl_.SlotLapCount[std::size_t(slot)];
    showRiderFields(list, row, rec);
    int lapsDone = num(list, row, trycol::LapsDone);
    Grid &total = grids_.flxTotal;
    total.setTextMatrix(0, 0, QString());
    total.setTextMatrix(0, 1, QString());
    // A retired or disqualified rider counts as through all laps. A rider disqualified before
    // riding any lap keeps 0, as the load lists him: there is no lap to take back.
    const bool anyLap = std::any_of(rec.LapMarks.begin(), rec.LapMarks.end(),
                                    [](const QByteArray &m) { return !lapNeverWritten(m); });
    const auto retiredIn = [&](int lap) {
        return isRetiredLap(QString::fromLatin1(rec.LapMarks[std::size_t(lap - 1)].left(sections)));
    };
    if ((lapsDone > 0 && lapsDone <= kMaxLaps && retiredIn(lapsDone)) ||
        (rec.Disqualified == 1 && anyLap)) {
        lapsDone = laps;
        list.setTextMatrix(row, trycol::LapsDone, QString::number(laps));
    }
    Grid &card = grids_.MSFlexGrid1;
    card.setRedraw(false);
    form_.SuppressGridEvents = true;
    char endMark = '\0';
    for (int L = 1; L <= std::min(lapsDone, kMaxLaps); ++L)
        showLapRow(L, rec, num(list, row, trycol::FirstLapRow + L - 1), sections, endMark);
    showDisqualification(rec.Disqualified == 1);
    showPenalties(rec, laps, lapsDone);
    form_.SuppressGridEvents = false;
    card.setRedraw(true);
    c_.txtRider[3]->setText(ageText(rec.BirthDate, today()));
}

void RiderScoreCard::showRiderFields(const Grid &list, int row, const common::RiderRecord &rec)
{
    c_.txtRider[1]->setText(list.textMatrix(row, trycol::Bib));
    c_.txtRider[1]->repaint();
    c_.txtRider[2]->setText(list.textMatrix(row, trycol::Name));
    mdl_.CurrentBib = num(list, row, trycol::BibKey);
    c_.txtRider[4]->setText(rec.Machine1);
}

// One registered lap on the card: its marks, and rank, points and cleans from its ranking row.
void RiderScoreCard::showLapRow(int L, const common::RiderRecord &rec, int rankRow, int sections,
                                char &endMark)
{
    Grid &card = grids_.MSFlexGrid1;
    Grid &total = grids_.flxTotal;
    const Grid &ranking = grids_.rankingList(mdl_.CurrentClassSlot, L);
    const QByteArray marks = carriedLapMarks(rec.LapMarks[std::size_t(L - 1)], sections, endMark);
    form_.WorkLapMarks = marks.toStdString();
    for (int s = 0; s < sections; ++s) {
        const char c = marks.at(s);
        card.setTextMatrix(L, cardcol::FirstSection + s,
                           c == '\0' ? QString() : QString(QChar::fromLatin1(c)));
    }
    for (int c = sections + cardcol::FirstSection; c <= mdl_.GridMaxSections + 2; ++c)
        card.setTextMatrix(L, c, QString());
    if (rankRow > 0 && rankRow < ranking.rows()) {
        card.setTextMatrix(L, cardcol::Rank, ranking.textMatrix(rankRow, ridercol::Rank));
        card.setTextMatrix(L, cardcol::LapPoints,
                           ranking.textMatrix(rankRow, ridercol::LapPoints) + QStringLiteral(" "));
        card.setTextMatrix(L, cardcol::Cleans,
                           ranking.textMatrix(rankRow, ridercol::LapCleans) + QStringLiteral(" "));
        total.setTextMatrix(
            0, 0, ranking.textMatrix(rankRow, ridercol::TotalPoints) + QStringLiteral(" "));
        total.setTextMatrix(
            0, 1, ranking.textMatrix(rankRow, ridercol::TotalCleans) + QStringLiteral(" "));
    } else {
        card.setTextMatrix(L, cardcol::Rank, rankmark::Retired);
        card.setTextMatrix(L, cardcol::LapPoints, QString());
        card.setTextMatrix(L, cardcol::Cleans, QString());
        total.setTextMatrix(0, 0, QString());
        total.setTextMatrix(0, 1, QString());
    }
}

// The disqualification box, without registering anything.
void RiderScoreCard::showDisqualification(bool disqualified)
{
    form_.SuppressDqClick = true;
    c_.chk9100->setChecked(disqualified);
    c_.lbl9100->setVisible(disqualified);
    form_.SuppressDqClick = false;
}

// The overall penalty boxes and each lap's time and added penalties show what the record holds,
// so a registration keeps them; laps not yet ridden are empty, penalties included.
void RiderScoreCard::showPenalties(const common::RiderRecord &rec, int laps, int lapsDone)
{
    for (int i = 0; i < 2; ++i) {
        const int p = rec.OverallPenalty[std::size_t(i)];
        c_.txtPG[std::size_t(i)]->setText(p != 0 ? QString::number(p) : QString());
    }
    Grid &card = grids_.MSFlexGrid1;
    for (int B = 1; B <= std::min(laps, kMaxLaps); ++B) {
        const int t = rec.LapTimePenalty[std::size_t(B - 1)];
        const int a = rec.LapAddedPenalty[std::size_t(B - 1)];
        card.setTextMatrix(B, cardcol::TimePenalty, t > 0 ? QString::number(t) : QString());
        card.setTextMatrix(B, cardcol::AddedPenalty, a > 0 ? QString::number(a) : QString());
    }
    for (int r = lapsDone + 1; r <= mdl_.GridMaxLaps; ++r) {
        for (int c = cardcol::Rank; c <= mdl_.GridMaxSections + 2; ++c)
            card.setTextMatrix(r, c, QString());
        for (int c = cardcol::TimePenalty; c <= cardcol::Cleans; ++c)
            card.setTextMatrix(r, c, QString());
    }
}

void RiderScoreCard::EnableScoreEntry()
{
    if (!riderShown())
        return;
    // A command whose window is not part of the program stays disabled; one that another part
    // of the window has already enabled stays enabled.
    const auto enable = [this](Command c) {
        if (!commands_.isEnabled(c))
            commands_.setEnabled(c, true);
    };
    const bool locked = commands_.isChecked(Command::KeyLock);
    enable(Command::KeyLock);
    enable(Command::KeyUnLock);
    enable(Command::NotSave);
    if (locked)
        commands_.setEnabled(Command::SaveGen, false);
    else
        enable(Command::SaveGen);
    c_.MSFlexGrid1->setEnabled(!locked);
    for (Command c : kEntryCommands)
        enable(c);
}

void RiderScoreCard::DisableScoreEntry()
{
    if (!riderShown())
        commands_.setChecked(Command::KeyLock, true);
    for (Command c : {Command::KeyLock, Command::KeyUnLock, Command::NotSave, Command::SaveGen})
        commands_.setEnabled(c, false);
    for (Command c : kEntryCommands)
        commands_.setEnabled(c, false);
    const int slot = mdl_.CurrentClassSlot;
    commands_.setText(Command::ClassDelGenten,
                      classDeletionCaption(c_.cmdClass[std::size_t(slot + 1)]->text()));
}

void RiderScoreCard::ResetScoreGridColors()
{
    Grid &card = grids_.MSFlexGrid1;
    const int sections = std::min<int>(mdl_.SlotSectionCount[mdl_.CurrentClassSlot], kMaxSections);
    form_.SuppressGridEvents = true;
    card.setRedraw(false);
    for (int r = 1; r <= kMaxLaps && r < card.rows(); ++r) {
        for (int c = cardcol::FirstSection; c <= sections + 1; ++c)
            card.setCellForeColor(r, c, 0);
        // Typed time and added penalties are red as well until the card is shown again; left
        // red they would mark the next rider's penalties as unregistered.
        card.setCellForeColor(r, cardcol::TimePenalty, 0);
        card.setCellForeColor(r, cardcol::AddedPenalty, 0);
    }
    card.setRedraw(true);
    form_.SuppressGridEvents = false;
}

void RiderScoreCard::updRider_Change()
{
    if (form_.SuppressGridEvents)
        return;
    const int slot = mdl_.CurrentClassSlot;
    const int riders = mdl_.RidersPerClass[std::size_t(slot)];
    int &selected = form_.SelectedRowPerClass[std::size_t(slot)];
    if (form_.CardChanged || form_.PenaltiesChanged) {
        platform::beep();
        // The selection stays, and the up-down shows it again.
        setRiderSpinner(riders - 1 - selected);
        return;
    }
    const int row = riders - c_.updRider->value() - 1;
    if (row == selected) {
        platform::beep();
        return;
    }
    selected = row;
    RiderScoreShow();
}

void RiderScoreCard::txtRider_Click(int index)
{
    QPushButton *button = c_.cmdClass[std::size_t(mdl_.CurrentClassSlot + 1)];
    if (button->isEnabled()) {
        button->setFocus();
        return;
    }
    QLineEdit *box = c_.txtRider[std::size_t(index)];
    box->setEnabled(false);
    box->setEnabled(true);
}

void RiderScoreCard::ResetEditedLaps()
{
    form_.FirstEditedLap = 0;
    form_.LastEditedLap = 0;
}

void RiderScoreCard::NoOpLapHook(LapScore &, int, int, int) {}

// ---------------------------------------------------------------------------------------------
// Registration.

void RiderScoreCard::RegisterEnteredLap(int mode, bool enterPressed)
{
    const int slot = mdl_.CurrentClassSlot;
    const Grid &list = grids_.flxTryShow[std::size_t(slot)];
    const int classRow = form_.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (classRow < 1 || classRow >= list.rows())
        return;
    const int shownLap = widenEditedLaps(classRow);
    if (form_.PendingCorrection == "減点" || !enterPressed)
        return;
    if (!form_.CardChanged) {
        // Enter on a card without edits: nothing to register, and the range ends here.
        ResetEditedLaps();
        return;
    }
    const int lapsDone =
        std::clamp(std::max(num(list, classRow, trycol::LapsDone), 1), 1, kMaxLaps);
    const int lastLap = lapsToRegister(classRow, std::min<int>(form_.LastEditedLap, kMaxLaps));
    // Start from the first lap without a ranking row.
    for (int lap = 1; lap <= lastLap - 1; ++lap) {
        if (num(list, classRow, trycol::FirstLapRow + lap - 1) == 0 && form_.FirstEditedLap != 0) {
            form_.FirstEditedLap = std::uint8_t(lap);
            break;
        }
    }
    const TypedEntry typed = takeTypedEntry();
    std::array<QString, kMaxLaps + 1> lapText;
    if (confirmRegistration(lastLap, lapText)) {
        offerTimeDisqualification(lastLap);
        RecordWriteCheck writes(mdl_);
        const bool registered = registerLaps(classRow, lapsDone, lastLap, mode, lapText);
        // A refused record (the rider's, or the hand order of a rider tied with him): the lists
        // show what the file holds.
        if (writes.refused())
            takeRankingsFromFile();
        if (!registered) {
            // The card keeps what was typed, still to be registered.
            putTypedEntryBack(typed);
            return;
        }
        // The counters as the file now counts them.
        ranking_.recountProgress(slot);
    }
    // Whatever the answer: the card shows the file again.
    showCardAfterRegistration(shownLap);
}

RiderScoreCard::TypedEntry RiderScoreCard::takeTypedEntry() const
{
    TypedEntry t;
    const Grid &card = grids_.MSFlexGrid1;
    for (int r = 1; r <= kMaxLaps && r < card.rows(); ++r) {
        for (int c = cardcol::FirstSection; c <= cardcol::Cleans && c < card.cols(); ++c)
            t.cells.push_back({r, c, card.textMatrix(r, c), card.cellForeColor(r, c)});
    }
    for (std::size_t i = 0; i < t.penalties.size(); ++i) {
        t.penalties[i] = c_.txtPG[i]->text();
        t.penaltyPalettes[i] = c_.txtPG[i]->palette();
    }
    t.disqualified = c_.chk9100->isChecked();
    t.firstEditedLap = form_.FirstEditedLap;
    t.lastEditedLap = form_.LastEditedLap;
    t.cardChanged = form_.CardChanged;
    t.penaltiesChanged = form_.PenaltiesChanged;
    t.row = card.row();
    t.col = card.col();
    return t;
}

// The card as the operator left it before Enter: the typed marks and penalties (red where they
// were typed), the penalty boxes and the disqualification box, with the edit still pending, so
// that Enter registers the same laps again.
void RiderScoreCard::putTypedEntryBack(const TypedEntry &t)
{
    Grid &card = grids_.MSFlexGrid1;
    form_.SuppressGridEvents = true;
    card.setRedraw(false);
    for (const TypedEntry::Cell &cell : t.cells) {
        card.setTextMatrix(cell.row, cell.col, cell.text);
        card.setCellForeColor(cell.row, cell.col, cell.foreColor);
    }
    card.setCurrentCell(t.row, t.col);
    card.setRedraw(true);
    form_.SuppressGridEvents = false;
    for (std::size_t i = 0; i < t.penalties.size(); ++i) {
        c_.txtPG[i]->setText(t.penalties[i]);
        c_.txtPG[i]->setPalette(t.penaltyPalettes[i]);
    }
    showDisqualification(t.disqualified);
    form_.FirstEditedLap = t.firstEditedLap;
    form_.LastEditedLap = t.lastEditedLap;
    form_.CardChanged = t.cardChanged;
    form_.PenaltiesChanged = t.penaltiesChanged;
    c_.MSFlexGrid1->setFocus();
}

void RiderScoreCard::takeRankingsFromFile()
{
    const LoadOutcome outcome = ReloadRankingsFromFile(mdl_, grids_);
    if (!outcome.read)
        showEventFileError(c_.window, EventFileAccess::Read,
                           QString::fromStdString(mdl_.CurrentEventPath), outcome.error);
    // A file changed meanwhile may list fewer riders.
    for (int s = 0; s < kClassSlots; ++s) {
        const int riders = mdl_.RidersPerClass[std::size_t(s)];
        int &selected = form_.SelectedRowPerClass[std::size_t(s)];
        selected = std::clamp(selected, 0, std::max(0, riders - 1));
    }
    const int slot = mdl_.CurrentClassSlot;
    const int riders = mdl_.RidersPerClass[std::size_t(slot)];
    setRiderSpinnerMax(std::max(0, riders - 1));
    setRiderSpinner(riders - 1 - form_.SelectedRowPerClass[std::size_t(slot)]);
    showLapCounters();
    RiderScoreShow();
    raiseShownLists();
    if ((mdl_.OpenSideForms & kSideProgressList) && refreshProgressList)
        refreshProgressList();
}

// The edited range grows with the lap row worked on; returns that row.
int RiderScoreCard::widenEditedLaps(int classRow)
{
    const int slot = mdl_.CurrentClassSlot;
    const Grid &list = grids_.flxTryShow[std::size_t(slot)];
    const int laps = std::clamp<int>(mdl_.SlotLapCount[std::size_t(slot)], 1, kMaxLaps);
    const int f = std::clamp(std::max(num(list, classRow, trycol::LapsDone), 1), 1, kMaxLaps);
    if (form_.FirstEditedLap == 0) {
        form_.FirstEditedLap = kMaxLaps;
        form_.LastEditedLap = std::uint8_t(f);
    }
    const int r = std::clamp(grids_.MSFlexGrid1.row(), 1, laps);
    form_.FirstEditedLap = std::uint8_t(std::min<int>(form_.FirstEditedLap, r));
    form_.LastEditedLap = std::uint8_t(std::max<int>(form_.LastEditedLap, r));
    return r;
}

// A disqualified rider stands in every lap of the class after the last one he rode, without
// marks of its own: those laps are registered only where the card holds marks or penalties,
// whether he stands disqualified in the file or the box is ticked now (the row shown on the card
// when it is ticked does not count as typed on). A rider who rode no lap enters lap 1.
int RiderScoreCard::lapsToRegister(int classRow, int lastLap) const
{
    const Grid &list = grids_.flxTryShow[std::size_t(mdl_.CurrentClassSlot)];
    common::RiderRecord rec;
    if (!common::readRider(QString::fromStdString(mdl_.CurrentEventPath),
                           num(list, classRow, trycol::RecordNo), rec) ||
        (rec.Disqualified != 1 && !c_.chk9100->isChecked()))
        return lastLap;
    int lastRidden = 1;
    for (int lap = 1; lap <= kMaxLaps; ++lap) {
        if (rec.lapRegistered(lap))
            lastRidden = lap;
    }
    const Grid &card = grids_.MSFlexGrid1;
    const auto untouched = [&](int lap) {
        for (int c = cardcol::FirstSection; c <= cardcol::AddedPenalty; ++c) {
            if (!card.textMatrix(lap, c).isEmpty())
                return false;
        }
        return true;
    };
    while (lastLap > lastRidden && untouched(lastLap))
        --lastLap;
    return lastLap;
}

// Takes the texts of laps 1..lastLap off the card and asks the operator; laps left with every
// section closed before a retirement are named in the question.
bool RiderScoreCard::confirmRegistration(int lastLap, std::array<QString, kMaxLaps + 1> &lapText)
{
    const int slot = mdl_.CurrentClassSlot;
    const int sections = std::min<int>(mdl_.SlotSectionCount[std::size_t(slot)], kMaxSections);
    Grid &card = grids_.MSFlexGrid1;
    QString closedLaps;
    bool endMet = false;
    for (int lap = 1; lap <= lastLap; ++lap) {
        QString &text = lapText[std::size_t(lap)];
        text = takeLapText(card, lap, sections);
        if (endMet)
            continue;
        if (isRetiredLap(text))
            endMet = true;
        else if (text.trimmed().isEmpty())
            closedLaps += circledLapNumber(lap) + QStringLiteral(",");
    }
    platform::MsgResult answer;
    if (!closedLaps.isEmpty())
        answer =
            platform::msgBox(closedLaps + kAllClosedText + QStringLiteral("\r") + kAllClosedAsk,
                             platform::MsgButtons::OkCancel, platform::MsgIcon::Exclamation,
                             kRegisterTitle, 1, c_.window);
    else
        answer = platform::msgBox(kRegisterAsk, platform::MsgButtons::OkCancel,
                                  platform::MsgIcon::None, kRegisterTitle, 1, c_.window);
    return answer == platform::MsgResult::Ok;
}

// A time penalty over the limit disqualifies, when the operator agrees.
void RiderScoreCard::offerTimeDisqualification(int lastLap)
{
    const int limit = ReadDsqTimeLimit();
    const Grid &card = grids_.MSFlexGrid1;
    for (int lap = 1; lap <= lastLap; ++lap) {
        if (enteredNumber(card.textMatrix(lap, cardcol::TimePenalty)) > limit &&
            !c_.chk9100->isChecked()) {
            const platform::MsgResult yes = platform::msgBox(
                kTimeDisqualifyAsk + QStringLiteral("\r\n"), platform::MsgButtons::YesNo,
                platform::MsgIcon::Question, kRegisterTitle, 1, c_.window);
            if (yes == platform::MsgResult::Yes)
                showDisqualification(true);
        }
    }
}

// Every registered lap leaves its ranking and is entered again with the card's texts; the rider
// record takes the laps, penalties and the disqualification. A rider who goes out of the
// competition (a retirement, or the disqualification) stands so in every later lap of the class
// (enterLapsAfterOut): retired, those laps hold the retirement's mark in the file as well;
// disqualified, they are not written, as a fresh open enters him there without marks.
bool RiderScoreCard::registerLaps(int classRow, int lapsDone, int lastLap, int mode,
                                  const std::array<QString, kMaxLaps + 1> &lapText)
{
    const int slot = mdl_.CurrentClassSlot;
    const Grid &list = grids_.flxTryShow[std::size_t(slot)];
    Grid &card = grids_.MSFlexGrid1;
    const int lapCount = std::clamp<int>(mdl_.SlotLapCount[std::size_t(slot)], 1, kMaxLaps);
    const int sections = std::min<int>(mdl_.SlotSectionCount[std::size_t(slot)], kMaxSections);
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    const int recordNo = num(list, classRow, trycol::RecordNo);
    const int bibKey = num(list, classRow, trycol::BibKey);
    common::RiderRecord rec;
    QString error;
    if (!common::readRider(path, recordNo, rec, &error)) {
        showEventFileError(c_.window, EventFileAccess::Read, path, error);
        return false;
    }
    renewRegulationStamp(rec, common::regulationStamp(mdl_.ClassRegulationKey[std::size_t(slot)]));
    LapScore score;
    score.PenaltyOne = qint16(enteredNumber(c_.txtPG[0]->text()));
    score.PenaltyTwo = qint16(enteredNumber(c_.txtPG[1]->text()));
    const bool disqualified = c_.chk9100->isChecked();
    for (int lap = lapsDone; lap >= 1; --lap) {
        ranking_.RemoveLapFromRanking(lap);
        // A lap never written and not registered now stays so (a disqualified rider stands in
        // laps he never rode).
        if (lap <= lastLap || !lapNeverWritten(rec.LapMarks[std::size_t(lap - 1)]))
            rec.LapMarks[std::size_t(lap - 1)] =
                cutLapMarks(rec.LapMarks[std::size_t(lap - 1)], sections);
    }
    const auto cardPenalty = [&](int lap, int col) {
        return qint16(enteredNumber(card.textMatrix(lap, col)));
    };
    // The hand order of the rider's row in a lap's ranking list, 0 without a row; the next lap
    // is entered with it.
    int handOrder = 0;
    const auto keepHandOrder = [&](int lap) {
        const Grid &g = grids_.rankingList(slot, lap);
        const int p = num(list, classRow, trycol::FirstLapRow + lap - 1);
        handOrder = (p >= 1 && p < g.rows()) ? num(g, p, ridercol::FixedOrder) : 0;
        rec.LapFixedOrder[std::size_t(lap - 1)] = qint16(handOrder);
    };
    bool out = false;    // out of the competition from a registered lap on
    char endMark = '\0'; // the mark the later laps stand with
    int lastEntered = 0;
    for (int lap = 1; lap <= lastLap; ++lap) {
        const QString &text = lapText[std::size_t(lap)];
        score.TimePenalty = cardPenalty(lap, cardcol::TimePenalty);
        score.AddedPenalty = cardPenalty(lap, cardcol::AddedPenalty);
        score.Disqualified = disqualified ? 1 : 0;
        form_.WorkLapMarks = text.toStdString();
        if (lap == lastLap)
            NoOpLapHook(score, mode, lap, 0);
        if (isRetiredLap(text) || disqualified)
            out = true;
        if (isRetiredLap(text) && !disqualified) // written into the later laps
            endMark = text.contains(u'R') ? 'R' : retirementMark(text);
        else if (const char mark = retirementMark(text.left(sections)))
            endMark = mark; // carried into them at opening, as they are not written
        mdl_.CurrentBib = bibKey;
        ranking_.ComputeLapScore(text, score, lap, out);
        ranking_.LapJunUpdate(score, lap, handOrder, 0);
        ranking_.RankLap(slot, lap);
        rec.LapMarks[std::size_t(lap - 1)] =
            putLapText(rec.LapMarks[std::size_t(lap - 1)], text, sections);
        keepHandOrder(lap);
        lastEntered = lap;
        if (out && !disqualified) {
            // Retired: what the card shows in the later laps does not count.
            card.setTextMatrix(lap, cardcol::Rank, QString());
            break;
        }
    }
    if (out) {
        const QString outMarks =
            endMark != '\0' ? QString(sections, QChar::fromLatin1(endMark)) : QString();
        mdl_.CurrentBib = bibKey;
        ranking_.enterLapsAfterOut(
            score, lastEntered + 1, outMarks,
            [&](int lap) {
                return LapRanking::LaterLap{cardPenalty(lap, cardcol::TimePenalty),
                                            cardPenalty(lap, cardcol::AddedPenalty), handOrder};
            },
            [&](int lap) {
                if (!disqualified)
                    rec.LapMarks[std::size_t(lap - 1)] =
                        putLapText(rec.LapMarks[std::size_t(lap - 1)], outMarks, sections);
                keepHandOrder(lap);
                return true;
            });
    }
    rec.OverallPenalty = {score.PenaltyOne, score.PenaltyTwo};
    for (int lap = 1; lap <= lapCount; ++lap) {
        rec.LapTimePenalty[std::size_t(lap - 1)] = cardPenalty(lap, cardcol::TimePenalty);
        rec.LapAddedPenalty[std::size_t(lap - 1)] = cardPenalty(lap, cardcol::AddedPenalty);
    }
    rec.Disqualified = disqualified ? 1 : 0;
    if (common::writeRider(path, recordNo, rec, common::TextPad::Blank, nullptr, &error))
        return true;
    tellRefusedRecord(mdl_, c_.window, path, error);
    return false;
}

void RiderScoreCard::showCardAfterRegistration(int r)
{
    const int slot = mdl_.CurrentClassSlot;
    showLapCounters();
    RiderScoreShow();
    ResetScoreGridColors();
    c_.flxRiderShow[std::size_t(slot * kMaxLaps + r - 1)]->raise();
    pressLapButton(r);
    form_.CurrentLap = std::uint8_t(r);
    showClassHeading();
    form_.CardChanged = false;
    form_.PenaltiesChanged = false;
    ResetEditedLaps();
    c_.cmdClass[std::size_t(slot + 1)]->setFocus();
    form_.SuppressGridEvents = true;
    grids_.MSFlexGrid1.setRow(0);
    form_.SuppressGridEvents = false;
    EnableScoreEntry();
    commands_.setEnabled(Command::SyumokuClassSet, true);
}

bool RiderScoreCard::RiderScorePut(int lap, int classRow, bool orderOnly)
{
    const int slot = mdl_.CurrentClassSlot;
    const Grid &list = grids_.flxTryShow[std::size_t(slot)];
    if (lap < 1 || lap > kMaxLaps || classRow < 1 || classRow >= list.rows())
        return false;
    const Grid &g = grids_.rankingList(slot, lap);
    const int recordNo = num(list, classRow, trycol::RecordNo);
    const int p = num(list, classRow, trycol::FirstLapRow + lap - 1);
    const int handOrder = (p >= 1 && p < g.rows()) ? num(g, p, ridercol::FixedOrder) : 0;
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    common::RiderRecord rec;
    QString error;
    if (!common::readRider(path, recordNo, rec, &error)) {
        showEventFileError(c_.window, EventFileAccess::Read, path, error);
        return false;
    }
    if (!orderOnly) {
        const int sections = mdl_.SlotSectionCount[std::size_t(slot)];
        rec.LapMarks[std::size_t(lap - 1)] = putLapText(
            rec.LapMarks[std::size_t(lap - 1)],
            QString::fromLatin1(form_.WorkLapMarks.data(), qsizetype(form_.WorkLapMarks.size())),
            sections);
        rec.OverallPenalty = {qint16(enteredNumber(c_.txtPG[0]->text())),
                              qint16(enteredNumber(c_.txtPG[1]->text()))};
        rec.Disqualified = c_.chk9100->isChecked() ? 1 : 0;
        const Grid &card = grids_.MSFlexGrid1;
        for (int k = 1; k <= mdl_.SlotLapCount[std::size_t(slot)] && k <= kMaxLaps; ++k) {
            rec.LapTimePenalty[std::size_t(k - 1)] =
                qint16(enteredNumber(card.textMatrix(k, cardcol::TimePenalty)));
            rec.LapAddedPenalty[std::size_t(k - 1)] =
                qint16(enteredNumber(card.textMatrix(k, cardcol::AddedPenalty)));
        }
    }
    renewRegulationStamp(rec, common::regulationStamp(mdl_.ClassRegulationKey[std::size_t(slot)]));
    rec.LapFixedOrder[std::size_t(lap - 1)] = qint16(handOrder);
    if (common::writeRider(path, recordNo, rec, common::TextPad::Blank, nullptr, &error))
        return true;
    tellRefusedRecord(mdl_, c_.window, path, error);
    return false;
}

} // namespace scoring
