#include "scoring/files/MeetingLoad.h"

#include "scoring/EventFileError.h"
#include "scoring/MainCommands.h"
#include "scoring/MeetingSummary.h"
#include "scoring/files/EventFileCheck.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include "common/EventFile.h"
#include "common/Masters.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/QtText.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace scoring {

using platform::Grid;

namespace {

void call(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

MeetingLoader::MeetingLoader(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                             Controls controls, MainCommands &commands, Hooks hooks,
                             QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls), commands_(commands),
      hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("MeetingLoader"));
}

ScoreCardGrids MeetingLoader::cardGrids()
{
    return ScoreCardGrids{&grids_.MSFlexGrid1, c_.MSFlexGrid1, &grids_.flxTotal, c_.flxTotal};
}

// Nothing of the window has changed when a refusal is told here.
bool MeetingLoader::readForLoad(const QString &path, common::EventHeader &header,
                                EventFileCheck &check)
{
    // The file records its own path, and the card chain finds the current meeting by it: a path
    // those records cannot hold would give a meeting that can never be set up or registered.
    if (const platform::UnwritableText bad = platform::unwritableText(QString(), path);
        bad.found()) {
        platform::msgBox(unwritablePathText(path, bad.character), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, kNotEventFileTitle, 1, c_.window);
        return false;
    }
    check = checkEventFile(path);
    if (check.verdict == EventFileCheck::Verdict::NotEventFile) {
        platform::msgBox(notEventFileText(path), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, kNotEventFileTitle, 1, c_.window);
        return false;
    }
    QString error;
    if (!common::readHeader(path, header, &error)) {
        showEventFileError(c_.window, EventFileAccess::Read, path, error);
        return false;
    }
    return true;
}

bool MeetingLoader::mayLoad(const QString &path)
{
    common::EventHeader header;
    EventFileCheck check;
    return readForLoad(path, header, check);
}

QString MeetingLoader::OldFileLoad()
{
    const QString path = QString::fromStdString(mdl_.CurrentEventPath);
    // Nothing is written into a file before it is known to be an event file, and the meeting
    // shown stays until the file is known to be one that can be read.
    common::EventHeader header;
    EventFileCheck check;
    if (!readForLoad(path, header, check))
        return {};
    resetWindow();
    QString error;
    if (check.verdict == EventFileCheck::Verdict::Truncated)
        platform::msgBox(truncatedFileText(path, check.claimedRiders, check.presentRiders),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         kTruncatedFileTitle, 1, c_.window);
    // The path stored in the file follows the file. A file that cannot take it is told now, as
    // no lap could be registered into it either; the meeting is still shown.
    if (header.FilePath != path) {
        header.FilePath = path;
        if (!common::writeHeader(path, header, common::HeaderWrite::AsRead, nullptr, &error))
            showEventFileError(c_.window, EventFileAccess::Write, path, error);
    }
    takeClassTables(header);
    const QString summary = summaryOf(header);
    mdl_.LoadedEventCode = header.EventCode;
    mdl_.TieBreakDepth = 3;
    mdl_.PenaltyOverPoints = {291, 291};
    ClassNameLoad();
    if (header.neverSetUp())
        showNeverSetUpMeeting();
    else
        showStoredMeeting(header.LastRecordNo);
    // The rider up-down steps through the class shown (not at all without riders), so its value
    // always names the selected rider.
    const int shownRiders = mdl_.NoEventLoaded ? 0 : mdl_.RidersPerClass[mdl_.CurrentClassSlot];
    if (hooks_.setRiderSpinnerMax)
        hooks_.setRiderSpinnerMax(std::max(0, shownRiders - 1));
    return summary;
}

// The score card, the competition state and the lists before a file is read.
void MeetingLoader::resetWindow()
{
    call(hooks_.disableScoreEntry);
    commands_.setEnabled(Command::ScorButton, true);
    commands_.setEnabled(Command::RegButton, true);
    grids_.MSFlexGrid1.setRedraw(false);
    grids_.MSFlexGrid1.clearData();
    c_.flxTotal->setVisible(false);
    grids_.flxTotal.clear();
    call(hooks_.reopenCommPort);
    mdl_.NoEventLoaded = true;
    mdl_.RidersPerClass.fill(0);
    form_.SelectedRowPerClass.fill(0);
    form_.CardChanged = false;
    form_.PenaltiesChanged = false;
    form_.CurrentLap = 1;
    mdl_.CurrentClassSlot = 0;
    c_.lblRiderMax->setText(QStringLiteral("選手数：  "));
    c_.lblTryAll->clear();
    for (auto &row : mdl_.LapProgress)
        row.fill(0);
    for (auto *l : c_.lblTryCunt)
        l->clear();
    for (int s = 0; s < kClassSlots; ++s) {
        grids_.flxTryShow[std::size_t(s)].setRows(1);
        for (int lap = 1; lap <= kMaxLaps; ++lap)
            grids_.rankingList(s, lap).setRows(1);
        c_.cmdClass[std::size_t(s + 1)]->setEnabled(false);
        form_.ClassButtonEnabled[std::size_t(s + 1)] = false;
    }
    c_.chk9100->setChecked(false);
    c_.chk9100->setEnabled(false);
    for (auto *t : c_.txtRider)
        t->clear();
    c_.txtPG[0]->clear();
    c_.txtPG[1]->clear();
    c_.lblClassName->clear();
}

void MeetingLoader::takeClassTables(const common::EventHeader &header)
{
    mdl_.SlotClassCode.fill(0);
    for (int s = 0; s < kClassSlots; ++s) {
        const bool inLayout = s < header.slotCount();
        mdl_.SlotClassCode[std::size_t(s)] = inLayout ? header.SlotClassCodes[std::size_t(s)] : 0;
        // A damaged header may claim more laps or sections than a rider record holds: the
        // lists, counters and lap fields are sized for at most four laps of 20 sections.
        mdl_.SlotLapCount[std::size_t(s)] =
            std::uint8_t(inLayout ? std::min(header.slotLaps(s), kMaxLaps) : kMaxLaps);
        mdl_.SlotSectionCount[std::size_t(s)] =
            std::uint8_t(inLayout ? std::min(header.slotSections(s), kMaxSections) : kMaxSections);
        mdl_.ClassRegulationKey[std::size_t(s)] =
            inLayout ? double(header.SlotSectionCounts[std::size_t(s)]) * 100000000.0 +
                           double(header.SlotLapCounts[std::size_t(s)]) * 10000000.0 +
                           double(header.PenaltyOverLimits[0]) * 10000.0 +
                           double(header.PenaltyOverLimits[1]) * 10.0 + double(header.RankingOption)
                     : 0.0;
    }
    mdl_.LowBibsFirst = header.LowBibsFirst;
}

// The meeting date as text, and the summary with the date as the era date box writes it.
QString MeetingLoader::summaryOf(const common::EventHeader &header)
{
    form_.MeetingDateText =
        meetingDateText(header.MeetingYear, header.MeetingFromMonth, header.MeetingFromDay)
            .toStdString();
    c_.frmAutoLood->setVisible(false);
    const QString eraDate = eraDateText(
        meetingEraInput(header.MeetingYear, header.MeetingFromMonth, header.MeetingFromDay));
    return meetingSummary(eraDate, header.Venue);
}

// A meeting never set up for scoring: the default card, then the setup dialog.
void MeetingLoader::showNeverSetUpMeeting()
{
    grids_.MSFlexGrid1.setForeColor(1);
    grids_.MSFlexGrid1.setForeColorFixed(1);
    grids_.MSFlexGrid1.setBackColorFixed(12632256);
    QFont cardFont(QStringLiteral("ＭＳ Ｐゴシック"));
    cardFont.setPointSizeF(9.75);
    c_.MSFlexGrid1->setFont(cardFont);
    c_.flxTotal->setFont(cardFont);
    ScoreCardSettings empty;
    FlxLayout(empty, 0, mdl_, cardGrids());
    mdl_.PenaltyOverPoints = {291, 291};
    grids_.MSFlexGrid1.setRedraw(true);
    c_.flxTotal->setVisible(true);
    call(hooks_.secLapLabelSet);
    call(hooks_.competitionSetup);
}

// The display block, the class lists and the stored laps.
void MeetingLoader::showStoredMeeting(int lastRecordNo)
{
    ScoreCardSettings settings;
    FlxSetLoad(settings, mdl_.CurrentEventPath, mdl_, cardGrids());
    FlxLayout(settings, 0, mdl_, cardGrids());
    mdl_.NonStartersPerClass.fill(0);
    showClassLists(lastRecordNo);
}

void MeetingLoader::setListsVisible(bool on)
{
    for (auto *v : c_.flxTryShow)
        v->setVisible(on);
    for (auto *v : c_.flxRiderShow)
        v->setVisible(on);
}

void MeetingLoader::showClassLists(int lastRecordNo)
{
    // Reading the riders, class lists and the stored laps: two passes on the progress bar.
    c_.ProgressBar1->setRange(1, std::max(2, 2 * std::min(lastRecordNo, common::kMaxRecordNo)));
    c_.ProgressBar1->setVisible(true);
    setListsVisible(false);
    const LoadOutcome outcome = FinishClassListsAndReplay(mdl_, form_, grids_, [this](int value) {
        if (c_.ProgressBar1->maximum() < value)
            c_.ProgressBar1->setMaximum(value);
        c_.ProgressBar1->setValue(value);
    });
    if (!outcome.read || outcome.lastRecordNo < 2) {
        c_.ProgressBar1->setVisible(false);
        setListsVisible(true);
        grids_.MSFlexGrid1.setRedraw(true);
        c_.flxTotal->setVisible(true);
        if (hooks_.setRiderSpinnerMax)
            hooks_.setRiderSpinnerMax(0);
        if (!outcome.read)
            showEventFileError(c_.window, EventFileAccess::Read,
                               QString::fromStdString(mdl_.CurrentEventPath), outcome.error);
        return;
    }
    showFirstClass(outcome.firstSlot);
    showShownClass();
    showListsAgain();
}

// Class buttons and the first class: the lowest slot with riders.
void MeetingLoader::showFirstClass(int first)
{
    const bool anyRiders = first >= 0;
    if (hooks_.lockClassButtons)
        hooks_.lockClassButtons(true);
    if (anyRiders) {
        if (hooks_.setRiderSpinnerMax)
            hooks_.setRiderSpinnerMax(mdl_.RidersPerClass[std::size_t(first)] - 1);
        const Grid &list = grids_.flxTryShow[std::size_t(first)];
        c_.txtRider[0]->setText(c_.cmdClass[std::size_t(first + 1)]->text());
        c_.txtRider[1]->setText(list.textMatrix(1, trycol::Bib));
        c_.txtRider[2]->setText(list.textMatrix(1, trycol::Name));
    }
    commands_.setEnabled(Command::KeyUnLock, anyRiders);
    commands_.setEnabled(Command::Flxhyozi, true);
    commands_.setEnabled(Command::SyumokuClassSet, true);
    if (anyRiders)
        call(hooks_.enableScoreEntry);
    else
        c_.MSFlexGrid1->setEnabled(false);
}

// The shown class's heading, counters and selected rider.
void MeetingLoader::showShownClass()
{
    c_.ProgressBar1->setVisible(false);
    const int slot = mdl_.CurrentClassSlot;
    c_.flxRiderShow[std::size_t(slot * kMaxLaps)]->raise();
    c_.flxTryShow[std::size_t(slot)]->raise();
    const QString caption = c_.cmdClass[std::size_t(slot + 1)]->text();
    c_.lblClassName->setText(caption + QStringLiteral("  ") + QString::number(form_.CurrentLap) +
                             QStringLiteral("Lap"));
    commands_.setText(Command::ClassDelGenten, caption + QStringLiteral("クラスの　全減点を削除"));
    c_.lblRiderMax->setText(QStringLiteral("選手数：") +
                            QString::number(mdl_.RidersPerClass[std::size_t(slot)]));
    call(hooks_.setupLapColumns);
    if (hooks_.showLapCounters)
        hooks_.showLapCounters(slot);
    call(hooks_.secLapLabelSet);
    if (grids_.flxTryShow[std::size_t(slot)].rows() > 1 ||
        grids_.rankingList(slot, 1).rows() >= 2) {
        grids_.rankingList(slot, form_.CurrentLap).setCol(ridercol::TryShowRow);
        mdl_.CurrentBib = int(grids_.flxTryShow[std::size_t(slot)].value(1, trycol::BibKey));
        call(hooks_.riderScoreShow);
        if (hooks_.setRiderSpinner)
            hooks_.setRiderSpinner(mdl_.RidersPerClass[std::size_t(slot)] -
                                   form_.SelectedRowPerClass[std::size_t(slot)] - 1);
    }
}

// The lists visible again, the shown class's lists above the others, its laps on the lap bar.
void MeetingLoader::showListsAgain()
{
    const int slot = mdl_.CurrentClassSlot;
    grids_.MSFlexGrid1.setRedraw(true);
    c_.flxTotal->setVisible(true);
    setListsVisible(true);
    c_.flxRiderShow[std::size_t(slot * kMaxLaps)]->raise();
    c_.flxTryShow[std::size_t(slot)]->raise();
    c_.lapButtons[0]->setChecked(true);
    for (int lap = 1; lap <= kMaxLaps; ++lap)
        c_.lapButtons[std::size_t(lap - 1)]->setEnabled(lap <=
                                                        mdl_.SlotLapCount[std::size_t(slot)]);
    call(hooks_.meWidthRset);
}

QString MeetingLoader::eraDateText(const QString &input)
{
    c_.Us6NenGow1->setText(input);
    try {
        return c_.Us6NenGow1->NenItemGet(1);
    } catch (...) {
        // The box refused the date: show it as given.
        return input;
    }
}

void MeetingLoader::ClassNameLoad()
{
    const QString folder = QString::fromStdString(mdl_.MasterFolder);
    QStringList problems;
    common::MasterRead status = common::MasterRead::Ok;
    const QList<common::MasterEntry> events = common::readEventMaster(folder, &status);
    if (status != common::MasterRead::Ok)
        problems << common::eventMasterFileName() + QStringLiteral(" を読み込めません。");
    if (events.isEmpty()) {
        reportMasterProblems(problems);
        return;
    }
    const common::MasterEntry *event = common::findMasterEntry(events, mdl_.LoadedEventCode);
    if (!event)
        event = &events.first();
    const int eventCode = event->code;
    const QList<common::MasterEntry> classes =
        common::readClassMasterOrDefault(folder, eventCode, &status);
    const QString classFile = common::classMasterFileName(eventCode);
    if (status != common::MasterRead::Ok)
        problems << classFile + QStringLiteral(" を読み込めません。");
    for (int s = 0; s < kClassSlots; ++s) {
        const int code = mdl_.SlotClassCode[std::size_t(s)];
        if (const common::MasterEntry *cls = common::findMasterEntry(classes, code))
            c_.cmdClass[std::size_t(s + 1)]->setText(cls->name);
        else if (code != 0 && !classes.isEmpty())
            problems
                << QStringLiteral("クラスコード %1 が %2 にありません。").arg(code).arg(classFile);
    }
    reportMasterProblems(problems);
}

void MeetingLoader::reportMasterProblems(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    platform::msgBox(problems.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("クラス名は表示されない場合があります。"),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     QStringLiteral("PK98 ファイル"), 1, c_.window);
}

} // namespace scoring
