#include "scoring/scorecard/RiderScoreCard.h"

#include "scoring/EventFileError.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"
#include "scoring/keys/ScoreEntry.h"
#include "scoring/scorecard/ScoreCardRules.h"

#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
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

QAction *scorButton(const fomTrComMain &w, const char *key)
{
    return w.tolBarScor->findChild<QAction *>(QString::fromLatin1(key));
}

} // namespace

RiderScoreCard::RiderScoreCard(fomTrComMain &w)
    : QObject(&w), w_(w), riders_(w.mdl), ranking_(w.mdl, w.form, rankingGridsOf(w.grids), riders_)
{
}

RiderScoreCard::~RiderScoreCard() = default;

RiderScoreCard *RiderScoreCard::attach(fomTrComMain &w)
{
    auto *card = new RiderScoreCard(w);
    for (int k = 1; k <= kClassSlots; ++k)
        connect(w.cmdClass[std::size_t(k)], &QPushButton::clicked, card,
                [card, k] { card->cmdClass_Click(k); });
    connect(w.updRider, &QAbstractSlider::valueChanged, card, [card] { card->updRider_Change(); });
    for (QLineEdit *box : w.txtRider) {
        box->setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(card);
    }
    // "KeyLock" is pressed while no rider is shown (hand entry makes the pair exclusive).
    for (const char *key : {"KeyLock", "KeyUnLock"}) {
        if (QAction *a = scorButton(w, key))
            a->setCheckable(true);
    }
    w.lbl9100->setVisible(false);

    MainWindowHooks &hooks = mainWindowHooks();
    hooks.riderScoreShow = [](fomTrComMain &win) {
        if (win.scoreCard)
            win.scoreCard->RiderScoreShow();
    };
    hooks.enableScoreEntry = [](fomTrComMain &win) {
        if (win.scoreCard)
            win.scoreCard->EnableScoreEntry();
    };
    hooks.disableScoreEntry = [](fomTrComMain &win) {
        if (win.scoreCard)
            win.scoreCard->DisableScoreEntry();
    };
    hooks.secLapLabelSet = [](fomTrComMain &win) {
        if (win.scoreCard)
            win.scoreCard->SecLapLabelSet();
    };
    return card;
}

void RiderScoreCard::joinHandEntry(ScoreEntry &entry)
{
    entry.RegisterEnteredLap = [this](int mode, int keyCode) { RegisterEnteredLap(mode, keyCode); };
    entry.ResetScoreGridColors = [this] { ResetScoreGridColors(); };
}

bool RiderScoreCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < int(w_.txtRider.size()); ++i) {
            if (watched == w_.txtRider[std::size_t(i)]) {
                txtRider_Click(i);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool RiderScoreCard::riderShown() const
{
    return !w_.txtRider[1]->text().isEmpty();
}

void RiderScoreCard::setRiderSpinner(int value)
{
    const bool was = w_.form.SuppressGridEvents;
    w_.form.SuppressGridEvents = true;
    w_.updRider->setValue(value);
    w_.form.SuppressGridEvents = was;
}

// ---------------------------------------------------------------------------------------------
// Class selection.

void RiderScoreCard::cmdClass_Click(int index)
{
    CompetitionState &mdl = w_.mdl;
    MainFormState &form = w_.form;
    if (index < 1 || index > kClassSlots)
        return;
    // 1. An unregistered hand edit keeps the class.
    if (form.CardChanged || form.PenaltiesChanged) {
        platform::beep();
        w_.MSFlexGrid1->setFocus();
        return;
    }
    const QString caption = w_.cmdClass[std::size_t(index)]->text();
    // 2.-3.
    w_.ClassDelGenten->setText(caption + QStringLiteral("クラスの　全減点を削除"));
    mdl.CurrentClassSlot = std::uint8_t(index - 1);
    const int slot = mdl.CurrentClassSlot;
    const int laps = mdl.SlotLapCount[std::size_t(slot)];
    // 4.-5.
    form.SuppressGridEvents = true;
    Grid &card = w_.grids.MSFlexGrid1;
    if (card.col() > cardcol::AddedPenalty)
        card.setCol(cardcol::AddedPenalty);
    if (card.row() > laps)
        card.setRow(laps);
    SecLapLabelSet();
    // 6. Lap buttons of the class; a pressed button beyond its laps moves to its last lap.
    for (int k = 1; k <= kMaxLaps; ++k) {
        QAction *b = w_.lapButtons[std::size_t(k - 1)];
        if (k <= laps) {
            b->setEnabled(true);
            continue;
        }
        if (b->isChecked()) {
            pressLapButton(laps);
            form.CurrentLap = std::uint8_t(laps);
        }
        b->setEnabled(false);
    }
    // 7.-9.
    showClassHeading();
    w_.lblRiderMax->setText(QStringLiteral("選手数：") +
                            QString::number(mdl.RidersPerClass[std::size_t(slot)]));
    w_.PlaceLapCountLabels();
    w_.showLapCounters();
    // 10.-11.
    const Grid &list = w_.grids.flxTryShow[std::size_t(slot)];
    const int selected = form.SelectedRowPerClass[std::size_t(slot)];
    mdl.CurrentBib = num(list, selected + 1, trycol::BibKey);
    w_.txtRider[0]->setText(caption);
    const int riders = mdl.RidersPerClass[std::size_t(slot)];
    w_.updRider->setMinimum(0);
    w_.updRider->setMaximum(std::max(0, riders - 1));
    w_.updRider->setValue(riders - 1 - selected);
    // 12.
    form.SuppressGridEvents = false;
    RiderScoreShow();
    // 13. The card-error panel asked for the card's class: the class marks of the record become
    // those of the chosen class and the card is decoded again.
    if (form.PendingCorrection == "クラス") {
        std::string &trDat = form.TRDat;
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
        if (w_.cardIntake && w_.cardIntake->txtTest())
            w_.cardIntake->txtTest()->setPlainText(QString::fromStdString(form.TRDat));
    }
    // 14. The displayed class's list and lap ranking in front, the error panel above them.
    w_.flxTryShow[std::size_t(slot)]->raise();
    const int lap = std::clamp<int>(form.CurrentLap, 1, kMaxLaps);
    w_.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)]->raise();
    w_.picCardErrMsg->raise();
    // 15.
    if ((mdl.OpenSideForms & kSideProgressList) && refreshProgressList)
        refreshProgressList();
}

void RiderScoreCard::showClassHeading()
{
    const int slot = w_.mdl.CurrentClassSlot;
    w_.lblClassName->setText(w_.cmdClass[std::size_t(slot + 1)]->text() + QStringLiteral("  ") +
                             QString::number(w_.form.CurrentLap) + QStringLiteral("Lap"));
}

void RiderScoreCard::pressLapButton(int lap)
{
    for (int k = 1; k <= kMaxLaps; ++k)
        w_.lapButtons[std::size_t(k - 1)]->setChecked(k == lap);
}

void RiderScoreCard::SecLapLabelSet()
{
    const CompetitionState &mdl = w_.mdl;
    const int slot = mdl.CurrentClassSlot;
    const int sections = mdl.SlotSectionCount[std::size_t(slot)];
    const int laps = mdl.SlotLapCount[std::size_t(slot)];
    w_.lblSecLap->setText(QString::number(sections) + QStringLiteral("ｾｸｼｮﾝ / ") +
                          QString::number(laps) + QStringLiteral("ﾗｯﾌﾟ"));
    const Grid &card = w_.grids.MSFlexGrid1;
    const bool hidesLaps = card.rowHeight(4) == 0 && mdl.GridMaxLaps < laps;
    const bool hidesSections =
        card.colWidth(cardcol::FirstSection + 19) == 0 && mdl.GridMaxSections < sections;
    QPalette pal = w_.lblSecLap->palette();
    if (hidesLaps || hidesSections) {
        pal.setColor(QPalette::Window, QColor(255, 0, 0));
        pal.setColor(QPalette::WindowText, Qt::white);
    } else {
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
    }
    w_.lblSecLap->setPalette(pal);
}

// ---------------------------------------------------------------------------------------------
// The score card of the selected rider.

void RiderScoreCard::RiderScoreShow()
{
    CompetitionState &mdl = w_.mdl;
    MainFormState &form = w_.form;
    const int slot = mdl.CurrentClassSlot;
    Grid &list = w_.grids.flxTryShow[std::size_t(slot)];
    const int row = form.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (row < 1 || row >= list.rows())
        return;
    // The card is rebuilt from the file: whatever was typed and not registered is gone.
    ResetEditedLaps();

    // 1.
    const QString path = QString::fromStdString(mdl.CurrentEventPath);
    common::RiderRecord rec;
    QString error;
    if (!common::readRider(path, num(list, row, trycol::RecordNo), rec, &error)) {
        showEventFileError(&w_, EventFileAccess::Read, path, error);
        return;
    }
    // The card has 20 section columns; a damaged header may claim more.
    const int sections = std::min<int>(mdl.SlotSectionCount[std::size_t(slot)], kMaxSections);
    const int laps = mdl.SlotLapCount[std::size_t(slot)];
    // 2.
    w_.txtRider[1]->setText(list.textMatrix(row, trycol::Bib));
    w_.txtRider[1]->repaint();
    w_.txtRider[2]->setText(list.textMatrix(row, trycol::Name));
    int lapsDone = num(list, row, trycol::LapsDone);
    mdl.CurrentBib = num(list, row, trycol::BibKey);
    w_.txtRider[4]->setText(rec.Machine1);
    // 3.
    Grid &total = w_.grids.flxTotal;
    total.setTextMatrix(0, 0, QString());
    total.setTextMatrix(0, 1, QString());
    // 4. A retired or disqualified rider counts as through all laps. A rider disqualified
    // before riding any lap keeps 0, as the load lists him: there is no lap to take back.
    const bool anyLap = std::any_of(rec.LapMarks.begin(), rec.LapMarks.end(),
                                    [](const QByteArray &m) { return !lapNeverWritten(m); });
    if ((lapsDone > 0 && lapsDone <= kMaxLaps &&
         (rec.LapMarks[std::size_t(lapsDone - 1)].contains('R') ||
          rec.LapMarks[std::size_t(lapsDone - 1)].contains('-'))) ||
        (rec.Disqualified == 1 && anyLap)) {
        lapsDone = laps;
        list.setTextMatrix(row, trycol::LapsDone, QString::number(laps));
    }
    // 5.
    Grid &card = w_.grids.MSFlexGrid1;
    card.setRedraw(false);
    form.SuppressGridEvents = true;
    char endMark = '\0';
    for (int L = 1; L <= std::min(lapsDone, kMaxLaps); ++L) {
        const Grid &ranking = w_.grids.rankingList(slot, L);
        const int rankRow = num(list, row, trycol::FirstLapRow + L - 1);
        const QByteArray marks =
            carriedLapMarks(rec.LapMarks[std::size_t(L - 1)], sections, endMark);
        form.WorkLapMarks = marks.toStdString();
        for (int s = 0; s < sections; ++s) {
            const char c = marks.at(s);
            card.setTextMatrix(L, cardcol::FirstSection + s,
                               c == '\0' ? QString() : QString(QChar::fromLatin1(c)));
        }
        for (int c = sections + cardcol::FirstSection; c <= mdl.GridMaxSections + 2; ++c)
            card.setTextMatrix(L, c, QString());
        if (rankRow > 0 && rankRow < ranking.rows()) {
            card.setTextMatrix(L, cardcol::Rank, ranking.textMatrix(rankRow, ridercol::Rank));
            card.setTextMatrix(L, cardcol::LapPoints,
                               ranking.textMatrix(rankRow, ridercol::LapPoints) +
                                   QStringLiteral(" "));
            card.setTextMatrix(L, cardcol::Cleans,
                               ranking.textMatrix(rankRow, ridercol::LapCleans) +
                                   QStringLiteral(" "));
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
    // 6. The disqualification box, without registering anything.
    form.SuppressDqClick = true;
    w_.chk9100->setChecked(rec.Disqualified == 1);
    w_.lbl9100->setVisible(rec.Disqualified == 1);
    form.SuppressDqClick = false;
    // The overall penalty boxes show what the record holds, so a registration keeps them.
    for (int i = 0; i < 2; ++i) {
        const int p = rec.OverallPenalty[std::size_t(i)];
        w_.txtPG[std::size_t(i)]->setText(p != 0 ? QString::number(p) : QString());
    }
    // 7.
    for (int B = 1; B <= std::min(laps, kMaxLaps); ++B) {
        const int t = rec.LapTimePenalty[std::size_t(B - 1)];
        const int a = rec.LapAddedPenalty[std::size_t(B - 1)];
        card.setTextMatrix(B, cardcol::TimePenalty, t > 0 ? QString::number(t) : QString());
        card.setTextMatrix(B, cardcol::AddedPenalty, a > 0 ? QString::number(a) : QString());
    }
    // 8. Laps not yet ridden are empty, penalties included.
    for (int r = lapsDone + 1; r <= mdl.GridMaxLaps; ++r) {
        for (int c = cardcol::Rank; c <= mdl.GridMaxSections + 2; ++c)
            card.setTextMatrix(r, c, QString());
        for (int c = cardcol::TimePenalty; c <= cardcol::Cleans; ++c)
            card.setTextMatrix(r, c, QString());
    }
    // 9.
    form.SuppressGridEvents = false;
    card.setRedraw(true);
    // 10.
    w_.txtRider[3]->setText(ageText(rec.BirthDate, today()));
}

void RiderScoreCard::EnableScoreEntry()
{
    if (!riderShown())
        return;
    // A command whose window is not part of the program stays disabled; one that another part
    // of the window has already enabled stays enabled.
    const auto enable = [this](QAction *a) {
        if (a && !a->isEnabled())
            w_.setCommandEnabled(a, true);
    };
    QAction *keyLock = scorButton(w_, "KeyLock");
    const bool locked = keyLock && keyLock->isChecked();
    enable(keyLock);
    enable(scorButton(w_, "KeyUnLock"));
    enable(scorButton(w_, "NotSave"));
    if (locked)
        w_.setCommandEnabled(scorButton(w_, "SaveGen"), false);
    else
        enable(scorButton(w_, "SaveGen"));
    w_.MSFlexGrid1->setEnabled(!locked);
    for (const char *key : {"LapDel", "BakUpSave", "Reg"})
        enable(w_.toolbarButton(QString::fromLatin1(key)));
    for (QAction *a : {w_.NewName, w_.MakeXlaFile, w_.HenGenten, w_.DelGenten, w_.AllDelGenten,
                       w_.ClassDelGenten, w_.Flxhyozi, w_.SyumokuClassSet})
        enable(a);
}

void RiderScoreCard::DisableScoreEntry()
{
    QAction *keyLock = scorButton(w_, "KeyLock");
    if (keyLock && !riderShown())
        keyLock->setChecked(true);
    w_.setCommandEnabled(keyLock, false);
    w_.setCommandEnabled(scorButton(w_, "KeyUnLock"), false);
    w_.setCommandEnabled(scorButton(w_, "NotSave"), false);
    w_.setCommandEnabled(scorButton(w_, "SaveGen"), false);
    for (const char *key : {"LapDel", "BakUpSave", "Reg"})
        w_.setCommandEnabled(w_.toolbarButton(QString::fromLatin1(key)), false);
    for (QAction *a : {w_.NewName, w_.MakeXlaFile, w_.HenGenten, w_.DelGenten, w_.AllDelGenten,
                       w_.ClassDelGenten, w_.Flxhyozi, w_.SyumokuClassSet})
        w_.setCommandEnabled(a, false);
    const int slot = w_.mdl.CurrentClassSlot;
    w_.ClassDelGenten->setText(w_.cmdClass[std::size_t(slot + 1)]->text() +
                               QStringLiteral("クラスの　全減点を削除"));
}

void RiderScoreCard::ResetScoreGridColors()
{
    MainFormState &form = w_.form;
    Grid &card = w_.grids.MSFlexGrid1;
    const int sections =
        std::min<int>(w_.mdl.SlotSectionCount[w_.mdl.CurrentClassSlot], kMaxSections);
    form.SuppressGridEvents = true;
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
    form.SuppressGridEvents = false;
}

void RiderScoreCard::updRider_Change()
{
    MainFormState &form = w_.form;
    if (form.SuppressGridEvents)
        return;
    const int slot = w_.mdl.CurrentClassSlot;
    const int riders = w_.mdl.RidersPerClass[std::size_t(slot)];
    int &selected = form.SelectedRowPerClass[std::size_t(slot)];
    if (form.CardChanged || form.PenaltiesChanged) {
        platform::beep();
        // The selection stays, and the up-down shows it again.
        setRiderSpinner(riders - 1 - selected);
        return;
    }
    const int row = riders - w_.updRider->value() - 1;
    if (row == selected) {
        platform::beep();
        return;
    }
    selected = row;
    RiderScoreShow();
}

void RiderScoreCard::txtRider_Click(int index)
{
    QPushButton *button = w_.cmdClass[std::size_t(w_.mdl.CurrentClassSlot + 1)];
    if (button->isEnabled()) {
        button->setFocus();
        return;
    }
    QLineEdit *box = w_.txtRider[std::size_t(index)];
    box->setEnabled(false);
    box->setEnabled(true);
}

void RiderScoreCard::ResetEditedLaps()
{
    w_.form.FirstEditedLap = 0;
    w_.form.LastEditedLap = 0;
}

void RiderScoreCard::NoOpLapHook(LapScore &, int, int, int) {}

// ---------------------------------------------------------------------------------------------
// Registration.

void RiderScoreCard::RegisterEnteredLap(int mode, int keyCode)
{
    CompetitionState &mdl = w_.mdl;
    MainFormState &form = w_.form;
    const int slot = mdl.CurrentClassSlot;
    Grid &list = w_.grids.flxTryShow[std::size_t(slot)];
    Grid &card = w_.grids.MSFlexGrid1;
    const int classRow = form.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (classRow < 1 || classRow >= list.rows())
        return;
    const int laps = std::clamp<int>(mdl.SlotLapCount[std::size_t(slot)], 1, kMaxLaps);
    const int sections = std::min<int>(mdl.SlotSectionCount[std::size_t(slot)], kMaxSections);

    // 1. The edited range grows with the lap row worked on.
    int f = num(list, classRow, trycol::LapsDone);
    if (f == 0)
        f = 1;
    f = std::clamp(f, 1, kMaxLaps);
    if (form.FirstEditedLap == 0) {
        form.FirstEditedLap = kMaxLaps;
        form.LastEditedLap = std::uint8_t(f);
    }
    const int r = std::clamp(card.row(), 1, laps);
    form.FirstEditedLap = std::uint8_t(std::min<int>(form.FirstEditedLap, r));
    form.LastEditedLap = std::uint8_t(std::max<int>(form.LastEditedLap, r));

    // 2.
    if (form.PendingCorrection == "減点" || keyCode != 13)
        return;
    if (!form.CardChanged) {
        // Enter on a card without edits: nothing to register, and the range ends here.
        ResetEditedLaps();
        return;
    }
    const int last = std::min<int>(form.LastEditedLap, kMaxLaps);

    // 3. Start from the first lap without a ranking row.
    for (int d = 1; d <= last - 1; ++d) {
        if (num(list, classRow, trycol::FirstLapRow + d - 1) == 0 && form.FirstEditedLap != 0) {
            form.FirstEditedLap = std::uint8_t(d);
            break;
        }
    }
    const int first = form.FirstEditedLap;

    // 4.-5. The lap texts, and the laps left with every section closed.
    std::array<QString, kMaxLaps + 1> text;
    QString closedLaps;
    bool endMet = false;
    for (int m = 1; m <= last; ++m) {
        text[std::size_t(m)] = takeLapText(card, m, sections);
        if (endMet)
            continue;
        if (holdsEndMark(text[std::size_t(m)]))
            endMet = true;
        else if (text[std::size_t(m)].trimmed().isEmpty())
            closedLaps += circledLapNumber(m) + QStringLiteral(",");
    }
    if (first >= 1 && first <= kMaxLaps && holdsEndMark(text[std::size_t(first)])) {
        for (int m = last + 1; m <= laps; ++m)
            text[std::size_t(m)] = takeLapText(card, m, sections);
    }

    // 6. Confirm.
    platform::MsgResult answer;
    if (!closedLaps.isEmpty())
        answer = platform::msgBox(
            closedLaps + kAllClosedText + QStringLiteral("\r") + kAllClosedAsk,
            platform::MsgButtons::OkCancel, platform::MsgIcon::Exclamation, kRegisterTitle, 1, &w_);
    else
        answer = platform::msgBox(kRegisterAsk, platform::MsgButtons::OkCancel,
                                  platform::MsgIcon::None, kRegisterTitle, 1, &w_);

    if (answer == platform::MsgResult::Ok) {
        // 7.1 A time penalty over the limit disqualifies, when the operator agrees.
        const int limit = ReadDsqTimeLimit();
        for (int k = 1; k <= last; ++k) {
            if (enteredNumber(card.textMatrix(k, cardcol::TimePenalty)) > limit &&
                !w_.chk9100->isChecked()) {
                const platform::MsgResult yes = platform::msgBox(
                    kTimeDisqualifyAsk + QStringLiteral("\r\n"), platform::MsgButtons::YesNo,
                    platform::MsgIcon::Question, kRegisterTitle, 1, &w_);
                if (yes == platform::MsgResult::Yes) {
                    form.SuppressDqClick = true;
                    w_.chk9100->setChecked(true);
                    w_.lbl9100->setVisible(true);
                    form.SuppressDqClick = false;
                }
            }
        }
        // 7.2
        const QString path = QString::fromStdString(mdl.CurrentEventPath);
        const int recordNo = num(list, classRow, trycol::RecordNo);
        common::RiderRecord rec;
        QString error;
        if (!common::readRider(path, recordNo, rec, &error)) {
            showEventFileError(&w_, EventFileAccess::Read, path, error);
        } else {
            LapScore score;
            score.PenaltyOne = qint16(enteredNumber(w_.txtPG[0]->text()));
            score.PenaltyTwo = qint16(enteredNumber(w_.txtPG[1]->text()));
            const int dq = w_.chk9100->isChecked() ? 1 : 0;
            // 7.3 Every registered lap leaves its ranking; it is entered again below.
            for (int n = f; n >= 1; --n) {
                ranking_.RemoveLapFromRanking(n);
                rec.LapMarks[std::size_t(n - 1)] =
                    cutLapMarks(rec.LapMarks[std::size_t(n - 1)], sections);
            }
            // 7.4
            auto rowIn = [&](int lap) {
                const Grid &g = w_.grids.rankingList(slot, lap);
                const int p = num(list, classRow, trycol::FirstLapRow + lap - 1);
                return (p >= 1 && p < g.rows()) ? num(g, p, ridercol::FixedOrder) : 0;
            };
            bool retireFlag = false;
            int h = 0;
            for (int k = 1; k <= last; ++k) {
                score.TimePenalty = qint16(enteredNumber(card.textMatrix(k, cardcol::TimePenalty)));
                score.AddedPenalty =
                    qint16(enteredNumber(card.textMatrix(k, cardcol::AddedPenalty)));
                score.Disqualified = qint16(dq);
                const QString &lapText = text[std::size_t(k)];
                form.WorkLapMarks = lapText.toStdString();
                if (k == last)
                    NoOpLapHook(score, mode, k, 0);
                if (lapText.contains(u'R') || lapText.contains(u'-') || dq == 1)
                    retireFlag = true;
                // The selected rider is this one; LapJunUpdate finds him by CurrentBib.
                mdl.CurrentBib = num(list, classRow, trycol::BibKey);
                ranking_.ComputeLapScore(lapText, score, k, retireFlag);
                ranking_.LapJunUpdate(score, k, h, 0);
                ranking_.RankLap(slot, k);
                rec.LapMarks[std::size_t(k - 1)] =
                    putLapText(rec.LapMarks[std::size_t(k - 1)], lapText, sections);
                h = rowIn(k);
                rec.LapFixedOrder[std::size_t(k - 1)] = qint16(h);
                if (retireFlag && dq != 1) {
                    // Retired: every later lap keeps the retirement mark.
                    for (int m = k + 1; m <= laps; ++m)
                        rec.LapMarks[std::size_t(m - 1)] = putLapText(
                            rec.LapMarks[std::size_t(m - 1)], text[std::size_t(m)], sections);
                    card.setTextMatrix(k, cardcol::Rank, QString());
                    list.setTextMatrix(classRow, trycol::LapsDone, QString::number(k));
                    break;
                }
            }
            // 7.5 The rider stands in the last lap's ranking as retired or disqualified.
            if (retireFlag) {
                form.WorkLapMarks = text[std::size_t(laps)].toStdString();
                mdl.CurrentBib = num(list, classRow, trycol::BibKey);
                ranking_.ComputeLapScore(text[std::size_t(laps)], score, laps, retireFlag);
                ranking_.LapJunUpdate(score, laps, h, 0);
                ranking_.RankLap(slot, laps);
            }
            // 7.6
            rec.OverallPenalty = {score.PenaltyOne, score.PenaltyTwo};
            for (int k = 1; k <= laps; ++k) {
                rec.LapTimePenalty[std::size_t(k - 1)] =
                    qint16(enteredNumber(card.textMatrix(k, cardcol::TimePenalty)));
                rec.LapAddedPenalty[std::size_t(k - 1)] =
                    qint16(enteredNumber(card.textMatrix(k, cardcol::AddedPenalty)));
            }
            rec.Disqualified = qint16(dq);
            rec.RegulationStamp =
                common::regulationStamp(mdl.ClassRegulationKey[std::size_t(slot)]);
            if (!common::writeRider(path, recordNo, rec, common::TextPad::Blank, nullptr, &error))
                showEventFileError(&w_, EventFileAccess::Write, path, error);
        }
    }

    // 8. Whatever the answer: the card shows the file again.
    w_.showLapCounters();
    RiderScoreShow();
    ResetScoreGridColors();
    w_.flxRiderShow[std::size_t(slot * kMaxLaps + r - 1)]->raise();
    pressLapButton(r);
    form.CurrentLap = std::uint8_t(r);
    showClassHeading();
    form.CardChanged = false;
    form.PenaltiesChanged = false;
    ResetEditedLaps();
    w_.cmdClass[std::size_t(slot + 1)]->setFocus();
    form.SuppressGridEvents = true;
    card.setRow(0);
    form.SuppressGridEvents = false;
    EnableScoreEntry();
    w_.setCommandEnabled(w_.SyumokuClassSet, true);
}

void RiderScoreCard::RiderScorePut(int lap, int classRow, bool orderOnly)
{
    CompetitionState &mdl = w_.mdl;
    const int slot = mdl.CurrentClassSlot;
    const Grid &list = w_.grids.flxTryShow[std::size_t(slot)];
    if (lap < 1 || lap > kMaxLaps || classRow < 1 || classRow >= list.rows())
        return;
    const Grid &g = w_.grids.rankingList(slot, lap);
    const int recordNo = num(list, classRow, trycol::RecordNo);
    const int p = num(list, classRow, trycol::FirstLapRow + lap - 1);
    const int handOrder = (p >= 1 && p < g.rows()) ? num(g, p, ridercol::FixedOrder) : 0;
    const QString path = QString::fromStdString(mdl.CurrentEventPath);
    common::RiderRecord rec;
    QString error;
    if (!common::readRider(path, recordNo, rec, &error)) {
        showEventFileError(&w_, EventFileAccess::Read, path, error);
        return;
    }
    if (!orderOnly) {
        const int sections = mdl.SlotSectionCount[std::size_t(slot)];
        rec.LapMarks[std::size_t(lap - 1)] =
            putLapText(rec.LapMarks[std::size_t(lap - 1)],
                       QString::fromLatin1(w_.form.WorkLapMarks.data(),
                                           qsizetype(w_.form.WorkLapMarks.size())),
                       sections);
        rec.OverallPenalty = {qint16(enteredNumber(w_.txtPG[0]->text())),
                              qint16(enteredNumber(w_.txtPG[1]->text()))};
        rec.Disqualified = w_.chk9100->isChecked() ? 1 : 0;
        const Grid &card = w_.grids.MSFlexGrid1;
        for (int k = 1; k <= mdl.SlotLapCount[std::size_t(slot)] && k <= kMaxLaps; ++k) {
            rec.LapTimePenalty[std::size_t(k - 1)] =
                qint16(enteredNumber(card.textMatrix(k, cardcol::TimePenalty)));
            rec.LapAddedPenalty[std::size_t(k - 1)] =
                qint16(enteredNumber(card.textMatrix(k, cardcol::AddedPenalty)));
        }
    }
    rec.LapFixedOrder[std::size_t(lap - 1)] = qint16(handOrder);
    rec.RegulationStamp = common::regulationStamp(mdl.ClassRegulationKey[std::size_t(slot)]);
    if (!common::writeRider(path, recordNo, rec, common::TextPad::Blank, nullptr, &error))
        showEventFileError(&w_, EventFileAccess::Write, path, error);
}

} // namespace scoring
