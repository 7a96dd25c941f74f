#include "scoring/ranking/LapReplay.h"

#include <QFileInfo>

#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/GridModel.h"
#include "scoring/ranking/RankingSearch.h"

#include <algorithm>
#include <optional>

namespace scoring {

namespace {

using platform::Grid;

const common::RiderRecord *recordAt(const std::vector<common::RiderRecord> &riders, int recordNo)
{
    const int i = recordNo - 2;
    if (i < 0 || i >= int(riders.size()))
        return nullptr;
    return &riders[std::size_t(i)];
}

// One replayed lap of one rider, waiting to be entered into the lap's ranking list.
struct PendingLap
{
    int row;       // class-list row
    QString order; // where the row goes in the ranking list
    QByteArray marks;
    int handOrder;
    bool disqualified;
};

} // namespace

bool lapNeverWritten(const QByteArray &field)
{
    return std::all_of(field.begin(), field.end(), [](char c) { return c == '\0'; });
}

char endMarkOf(const QByteArray &counted)
{
    return retirementMark(QString::fromLatin1(counted));
}

QByteArray carriedLapMarks(const QByteArray &stored, int sections, char &endMark)
{
    QByteArray marks = stored;
    marks.resize(common::kLapMarksWidth, '\0');
    if (lapNeverWritten(marks) && endMark != '\0') {
        marks = QByteArray(sections, endMark);
        marks.resize(common::kLapMarksWidth, '\0');
    } else if (const char mark = endMarkOf(marks.left(sections))) {
        // Only the class's sections count: marks beyond them are left from a larger section
        // count.
        endMark = mark;
    }
    return marks;
}

bool lapRidden(const QByteArray &marks)
{
    return !lapNeverWritten(marks);
}

std::vector<ListedLap> listedLaps(const common::RiderRecord &rider, int sections, int laps)
{
    std::vector<ListedLap> out;
    char endMark = '\0';
    for (int l = 0; l < laps && l < common::kLaps; ++l) {
        ListedLap lap;
        lap.marks = carriedLapMarks(rider.LapMarks[std::size_t(l)], sections, endMark);
        lap.ridden = lapRidden(lap.marks);
        out.push_back(std::move(lap));
    }
    return out;
}

int storedHandOrder(const common::RiderRecord &r, int lap, std::int32_t classStamp)
{
    if (lap < 1 || lap > common::kLaps)
        return 0;
    const int stored = r.LapFixedOrder[std::size_t(lap - 1)];
    return r.RegulationStamp == classStamp ? stored : stored % ranksearch::kHandFixedOrder;
}

void renewRegulationStamp(common::RiderRecord &r, std::int32_t stamp)
{
    for (int lap = 1; lap <= common::kLaps; ++lap)
        r.LapFixedOrder[std::size_t(lap - 1)] = std::int16_t(storedHandOrder(r, lap, stamp));
    r.RegulationStamp = stamp;
}

void markOutFromStart(Grid &classList, int row)
{
    classList.setTextMatrix(row, trycol::FirstLap, kDroppedLapMark);
    for (int col = 0; col <= 5; ++col) {
        classList.setCellBackColor(row, col, rankmark::Black);
        classList.setCellForeColor(row, col, rankmark::Red);
    }
}

int SortADD(Grid &classList, int count, int key)
{
    int lo = 1, hi = count + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (leadingNumber(classList.textMatrix(mid, trycol::BibKey)) > key)
            hi = mid;
        else
            lo = mid + 1;
    }
    classList.addItem(QString(), lo < classList.rows() ? lo : -1);
    return lo;
}

QString LoadedRiderAccess::lapMarks(int recordNo, int lap)
{
    const common::RiderRecord *r = recordAt(riders_, recordNo);
    if (!r || lap < 1 || lap > common::kLaps)
        return QString();
    const QByteArray &m = r->LapMarks[std::size_t(lap - 1)];
    return lapNeverWritten(m) ? QString() : QString::fromLatin1(m);
}

void LoadedRiderAccess::putLapFixedOrder(int, int, int, std::int32_t) {}

void ListClassRiders(CompetitionState &state, const RankingGrids &grids,
                     const std::vector<common::RiderRecord> &riders, const LoadProgress &progress)
{
    const bool lowFirst = state.LowBibsFirst == 1;
    for (int i = 0; i < int(riders.size()); ++i) {
        const int recordNo = i + 2;
        if (progress)
            progress(recordNo);
        const common::RiderRecord &r = riders[std::size_t(i)];
        for (int e = 0; e < common::kEntries; ++e) {
            const int code = r.EntryCodes[std::size_t(e)];
            if (code == 0)
                break;
            const int bib = r.EntryBibs[std::size_t(e)];
            if (bib <= 0 || code / 100 != state.LoadedEventCode)
                continue;
            const int classCode = code % 100;
            int slot = -1;
            for (int s = 0; s < kClassSlots && slot < 0; ++s) {
                if (state.SlotClassCode[std::size_t(s)] == classCode)
                    slot = s;
            }
            if (slot < 0)
                continue;
            Grid &cl = *grids.tryShow[std::size_t(slot)];
            const int key = common::ZnoSwap1099(bib, lowFirst);
            int &count = state.RidersPerClass[std::size_t(slot)];
            const int row = SortADD(cl, count, key);
            ++count;
            cl.setTextMatrix(row, trycol::Bib, common::ZnoCH099(bib));
            cl.setTextMatrix(row, trycol::Name, r.RiderName);
            cl.setTextMatrix(row, trycol::FirstLap, kNextLapMark);
            cl.setTextMatrix(row, trycol::RecordNo, QString::number(recordNo));
            cl.setTextMatrix(row, trycol::BibKey, QString::number(key));
        }
    }
}

int ChooseFirstClass(CompetitionState &state, const RankingGrids &grids)
{
    int first = -1;
    for (int s = kClassSlots - 1; s >= 0; --s) {
        const int n = state.RidersPerClass[std::size_t(s)];
        if (n > 0) {
            const Grid &cl = *grids.tryShow[std::size_t(s)];
            state.CurrentBib = leadingNumber(cl.textMatrix(1, trycol::BibKey));
            state.CurrentClassSlot = static_cast<std::uint8_t>(s);
            first = s;
        }
        state.LapProgress[std::size_t(s)][0] = n;
    }
    return first;
}

namespace {

// One class list as the replay goes through its laps; per row (1..count): its rider's record,
// its bib key, the mark a rider out of the competition carries into later laps, whether the
// rider is out from the start, and the rider's working score. A lap that is not scored keeps
// the keys of the same rider's last scored lap, never another rider's.
struct ClassReplay
{
    ClassReplay(const Grid &classList, int count, const std::vector<common::RiderRecord> &riders)
        : record(std::size_t(count) + 1, nullptr), key(std::size_t(count) + 1, 0),
          carry(std::size_t(count) + 1, '\0'), stopped(std::size_t(count) + 1, 0),
          scores(std::size_t(count) + 1)
    {
        for (int k = 1; k <= count; ++k) {
            record[std::size_t(k)] =
                recordAt(riders, leadingNumber(classList.textMatrix(k, trycol::RecordNo)));
            key[std::size_t(k)] = leadingNumber(classList.textMatrix(k, trycol::BibKey));
        }
    }

    std::vector<const common::RiderRecord *> record;
    std::vector<int> key;
    std::vector<char> carry;
    std::vector<char> stopped;
    std::vector<LapScore> scores;
};

// What a class's laps are replayed with.
struct ClassRules
{
    int slot;
    int count;
    int sections;
    int lapCount;
    std::int32_t stamp; // of the class's regulation
};

bool rodeBefore(const common::RiderRecord &r, int lap)
{
    for (int l = 1; l < lap; ++l) {
        if (!lapNeverWritten(r.LapMarks[std::size_t(l - 1)]))
            return true;
    }
    return false;
}

// The lap of the row's rider scored, and the place it takes in the lap's ranking list; nullopt
// when the lap was never written.
std::optional<PendingLap> scoredLap(LapRanking &ranking, CompetitionState &state,
                                    ClassReplay &replay, const ClassRules &rules, int k, int lap)
{
    const common::RiderRecord *r = replay.record[std::size_t(k)];
    // A rider out of the competition keeps that mark in every later lap.
    QByteArray marks = carriedLapMarks(r->LapMarks[std::size_t(lap - 1)], rules.sections,
                                       replay.carry[std::size_t(k)]);
    const int handOrder = storedHandOrder(*r, lap, rules.stamp);
    LapScore &s = replay.scores[std::size_t(k)];
    s.PenaltyOne = r->OverallPenalty[0];
    s.PenaltyTwo = r->OverallPenalty[1];
    s.TimePenalty = r->LapTimePenalty[std::size_t(lap - 1)];
    s.AddedPenalty = r->LapAddedPenalty[std::size_t(lap - 1)];
    s.Disqualified = r->Disqualified;
    const bool dq = r->Disqualified == 1;
    if (!lapRidden(marks)) {
        // A disqualified rider who has ridden stands as disqualified in every later lap, entered
        // without marks and with the totals of the laps he rode, as the registration enters him.
        if (!dq || !rodeBefore(*r, lap))
            return std::nullopt;
        marks.clear();
    }

    const QString text = QString::fromLatin1(marks);
    state.CurrentBib = replay.key[std::size_t(k)];
    ranking.classRowHint = k;
    ranking.ComputeLapScore(text, s, lap, dq);
    const QString shown = text.left(rules.sections);
    int status = 0;
    if (dq)
        status = ranksearch::kStatusDisqualified;
    else if (isRetiredLap(shown))
        status = ranksearch::kStatusRetired;
    const QString key = ranksearch::orderKey(status, s.CumulativeKey);
    return PendingLap{k, key + ranksearch::handOrderText(handOrder, 4), marks, handOrder, dq};
}

// Every rider's lap of the class, in the order they go into the lap's ranking list.
std::vector<PendingLap> lapInOrder(LapRanking &ranking, CompetitionState &state,
                                   ClassReplay &replay, const ClassRules &rules, int lap)
{
    Grid &cl = ranking.classList(rules.slot);
    std::vector<PendingLap> pending;
    pending.reserve(std::size_t(rules.count));
    for (int k = 1; k <= rules.count; ++k) {
        const common::RiderRecord *r = replay.record[std::size_t(k)];
        if (!r || replay.stopped[std::size_t(k)])
            continue;
        if (std::optional<PendingLap> p = scoredLap(ranking, state, replay, rules, k, lap)) {
            pending.push_back(std::move(*p));
        } else if (lap == 1 && r->Disqualified == 1) {
            markOutFromStart(cl, k);
            replay.stopped[std::size_t(k)] = 1;
        }
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const PendingLap &a, const PendingLap &b) { return a.order < b.order; });
    return pending;
}

void enterLap(LapRanking &ranking, CompetitionState &state, MainFormState &form,
              ClassReplay &replay, const std::vector<PendingLap> &pending, int lap)
{
    for (const PendingLap &p : pending) {
        state.CurrentBib = replay.key[std::size_t(p.row)];
        ranking.classRowHint = p.row;
        form.WorkLapMarks = p.marks.toStdString();
        // The last argument (the disqualified state) is LapJunUpdate's flag, which it does not
        // act on: the disqualification reaches the ranking through the score.
        ranking.LapJunUpdate(replay.scores[std::size_t(p.row)], lap, p.handOrder, 4,
                             p.disqualified ? 1 : 0);
    }
}

// The stored laps of one class entered lap by lap into its lap rankings.
void replayClass(LapRanking &ranking, CompetitionState &state, MainFormState &form,
                 const std::vector<common::RiderRecord> &riders, int slot)
{
    const int lapCount = state.SlotLapCount[std::size_t(slot)];
    const ClassRules rules{slot, state.RidersPerClass[std::size_t(slot)],
                           state.SlotSectionCount[std::size_t(slot)], lapCount,
                           common::regulationStamp(state.ClassRegulationKey[std::size_t(slot)])};
    state.CurrentClassSlot = static_cast<std::uint8_t>(slot);
    ClassReplay replay(ranking.classList(slot), rules.count, riders);
    for (int lap = 1; lap <= lapCount; ++lap)
        enterLap(ranking, state, form, replay, lapInOrder(ranking, state, replay, rules, lap), lap);
}

} // namespace

void ReplayStoredLaps(LapRanking &ranking, CompetitionState &state, MainFormState &form,
                      const std::vector<common::RiderRecord> &riders, const LoadProgress &progress)
{
    const std::uint8_t keptSlot = state.CurrentClassSlot;
    // Entering a lap selects its rider; the selection the load made stays.
    const auto keptSelection = form.SelectedRowPerClass;
    int totalListed = 0;
    for (int n : state.RidersPerClass)
        totalListed += n;
    const int base = 2 * (int(riders.size()) + 1) - totalListed;
    int done = 0;

    ranking.deferCounters = true;
    for (int slot = 0; slot < kClassSlots; ++slot) {
        const int count = state.RidersPerClass[std::size_t(slot)];
        const int lapCount = state.SlotLapCount[std::size_t(slot)];
        replayClass(ranking, state, form, riders, slot);
        if (progress) {
            for (int k = 1; k <= count; ++k)
                progress(base + done + k);
        }
        done += count;
        ranking.recountProgress(slot);
        for (int lap = 1; lap <= lapCount; ++lap)
            ranking.RankLap(slot, lap);
    }
    ranking.deferCounters = false;
    ranking.classRowHint = 0;
    state.CurrentClassSlot = keptSlot;
    form.SelectedRowPerClass = keptSelection;
}

LoadOutcome FinishClassListsAndReplay(CompetitionState &state, MainFormState &form,
                                      WorkingGrids &grids, const LoadProgress &progress)
{
    LoadOutcome out;
    const QString path = QString::fromStdString(state.CurrentEventPath);
    common::EventHeader header;
    std::vector<common::RiderRecord> riders;
    if (!common::readEventFile(path, header, riders, &out.error))
        return out;
    // Only the riders the file holds whole are listed: a truncated file is opened as far as it
    // goes, and no slot beyond its end is ever written.
    const std::size_t present = std::size_t(wholeRiderRecords(QFileInfo(path).size()));
    if (riders.size() > present)
        riders.resize(present);
    out.read = true;
    out.lastRecordNo = int(riders.size()) + 1;
    if (out.lastRecordNo < 2)
        return out;

    const RankingGrids view = rankingGridsOf(grids);
    ListClassRiders(state, view, riders, progress);
    for (int s = 0; s < kClassSlots; ++s) {
        if (state.RidersPerClass[std::size_t(s)] > 0)
            form.ClassButtonEnabled[std::size_t(s + 1)] = true;
    }
    out.firstSlot = ChooseFirstClass(state, view);
    if (out.firstSlot >= 0)
        state.NoEventLoaded = false;

    LoadedRiderAccess access(riders);
    // The score card is filled for the first rider once the load is done.
    RankingGrids replayView = view;
    replayView.scoreCard = nullptr;
    LapRanking ranking(state, form, replayView, access);
    ReplayStoredLaps(ranking, state, form, riders, progress);
    return out;
}

LoadOutcome ReloadRankingsFromFile(CompetitionState &state, WorkingGrids &grids)
{
    const std::uint8_t shownSlot = state.CurrentClassSlot;
    const int shownBib = state.CurrentBib;
    for (int s = 0; s < kClassSlots; ++s) {
        grids.flxTryShow[std::size_t(s)].setRows(1);
        for (int lap = 1; lap <= kMaxLaps; ++lap)
            grids.rankingList(s, lap).setRows(1);
    }
    state.clearCounters();
    // The load's choices (selected riders, class buttons) are not taken over.
    MainFormState loadForm;
    const LoadOutcome out = FinishClassListsAndReplay(state, loadForm, grids);
    state.CurrentClassSlot = shownSlot;
    state.CurrentBib = shownBib;
    return out;
}

} // namespace scoring
