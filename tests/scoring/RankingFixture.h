#pragma once
// A competition held in plain grids for the ranking tests: class lists and lap ranking lists set
// up with their columns, an in-memory rider file, and helpers that register laps the way the
// program does (score, enter into the ranking list, renumber the lap ranks).
#include "platform/Grid.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapScore.h"

#include <QMap>
#include <QStringList>
#include <memory>
#include <vector>

namespace rankfixture {

struct StoredRider
{
    QString laps[4];
    int fixedOrder[4] = {};
    std::int32_t stamp = 0;
    int orderWrites = 0;
};

class MemoryRiders : public scoring::RiderRecordAccess
{
public:
    QMap<int, StoredRider> records;
    QString lapMarks(int recordNo, int lap) override
    {
        return records.value(recordNo).laps[lap - 1];
    }
    void putLapFixedOrder(int recordNo, int lap, int value, std::int32_t stamp) override
    {
        StoredRider &r = records[recordNo];
        r.fixedOrder[lap - 1] = value;
        r.stamp = stamp;
        ++r.orderWrites;
    }
};

class Competition
{
public:
    explicit Competition(int sections = 10, int laps = 3)
    {
        for (int s = 0; s < scoring::kClassSlots; ++s) {
            scoring::setupTryShowGrid(working.flxTryShow[std::size_t(s)], 1.0);
            state.SlotSectionCount[std::size_t(s)] = std::uint8_t(sections);
            state.SlotLapCount[std::size_t(s)] = std::uint8_t(laps);
        }
        for (platform::Grid &g : working.flxRiderShow)
            scoring::setupRiderShowGrid(g, 1.0);
        grids = scoring::rankingGridsOf(working);
        ranking = std::make_unique<scoring::LapRanking>(state, form, grids, riders);
    }

    platform::Grid &cl(int slot = 0) { return *grids.tryShow[std::size_t(slot)]; }
    platform::Grid &lap(int lapNo, int slot = 0)
    {
        return *grids.riderShow[std::size_t(slot * 4 + lapNo - 1)];
    }

    // Lists a rider in the slot's class list (in bib-key order, as the loader does).
    void addRider(int slot, int bib, const QString &name = QString())
    {
        platform::Grid &g = cl(slot);
        int row = 1;
        while (row < g.rows() && g.value(row, 7) <= bib)
            ++row;
        const int recordNo = nextRecord++;
        g.addItem(QString(), row < g.rows() ? row : -1);
        g.setTextMatrix(row, 0, QString::number(bib).rightJustified(2, u' '));
        g.setTextMatrix(row, 1, name.isEmpty() ? QStringLiteral("R%1").arg(bib) : name);
        g.setTextMatrix(row, 2, QStringLiteral("⇒"));
        g.setTextMatrix(row, 6, QString::number(recordNo));
        g.setTextMatrix(row, 7, QString::number(bib));
        state.RidersPerClass[std::size_t(slot)]++;
        riders.records[recordNo];
        recordOfBib[slot * 10000 + bib] = recordNo;
    }

    // Registers one lap of a rider as the program does (live: width 0).
    void registerLap(int slot, int bib, int lapNo, const QString &marks, int time = 0,
                     bool disqualified = false, int handOrder = 0, int width = 0)
    {
        state.CurrentClassSlot = std::uint8_t(slot);
        state.CurrentBib = bib;
        scoring::LapScore &s = scores[slot * 10000 + bib];
        s.TimePenalty = qint16(time);
        s.AddedPenalty = 0;
        s.Disqualified = disqualified ? 1 : 0;
        form.WorkLapMarks = marks.toStdString();
        riders.records[recordOfBib.value(slot * 10000 + bib)].laps[lapNo - 1] = marks;
        const bool retire = scoring::isRetiredLap(marks) || disqualified;
        ranking->ComputeLapScore(marks, s, lapNo, retire);
        ranking->LapJunUpdate(s, lapNo, handOrder, width);
        ranking->RankLap(slot, lapNo);
    }

    int classRowOf(int slot, int bib)
    {
        for (int r = 1; r < cl(slot).rows(); ++r)
            if (cl(slot).value(r, 7) == bib)
                return r;
        return -1;
    }

    // Selects a rider (as the class list click does) and removes one lap.
    void removeLap(int slot, int bib, int lapNo)
    {
        state.CurrentClassSlot = std::uint8_t(slot);
        state.CurrentBib = bib;
        form.SelectedRowPerClass[std::size_t(slot)] = classRowOf(slot, bib) - 1;
        ranking->RemoveLapFromRanking(lapNo);
    }

    // One column of a lap ranking list, rows 1.. as a list.
    QStringList column(int lapNo, int col, int slot = 0)
    {
        QStringList out;
        platform::Grid &g = lap(lapNo, slot);
        for (int r = 1; r < g.rows(); ++r)
            out << g.textMatrix(r, col);
        return out;
    }
    QStringList classColumn(int col, int slot = 0)
    {
        QStringList out;
        for (int r = 1; r < cl(slot).rows(); ++r)
            out << cl(slot).textMatrix(r, col);
        return out;
    }
    StoredRider &stored(int slot, int bib)
    {
        return riders.records[recordOfBib.value(slot * 10000 + bib)];
    }

    scoring::WorkingGrids working;
    scoring::CompetitionState state;
    scoring::MainFormState form;
    scoring::RankingGrids grids;
    MemoryRiders riders;
    std::unique_ptr<scoring::LapRanking> ranking;
    QMap<int, scoring::LapScore> scores;
    QMap<int, int> recordOfBib;
    int nextRecord = 2;
};

} // namespace rankfixture
