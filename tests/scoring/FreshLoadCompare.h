#pragma once
// The main window's lists and counters set beside those a fresh open of its event file builds:
// every lap ranking list, every class list and the progress counters, and the result outputs
// made from both (the result text file, the result table's rows, the result Web CSV files). A
// difference is reported with the slot, the list and the row texts of both sides.
#include "LoadedMeeting.h"
#include "MainWindowUi.h"

#include "common/EventFile.h"
#include "platform/sjis.h"
#include "scoring/results/ResultSource.h"
#include "scoring/results/ResultTable.h"
#include "scoring/results/ResultTextFile.h"
#include "scoring/results/WebCsvOutput.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTest>

namespace freshload {

inline const QList<int> kRankingCols = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};

// Rows 1.. of a lap's ranking list.
inline QStringList rankingRows(const platform::Grid &g)
{
    return loadedmeeting::rowsOf(g, kRankingCols);
}

// Rows 1.. of a class list. The link to a ranking row reads as the bib of the row it names; the
// laps done as a number (a load leaves it empty before lap 1, a deletion writes 0).
inline QStringList classRows(scoring::WorkingGrids &grids, int slot)
{
    using namespace scoring;
    const platform::Grid &g = grids.flxTryShow[std::size_t(slot)];
    QStringList rows;
    for (int r = 1; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = trycol::Bib; c <= trycol::BibKey; ++c)
            cells << g.textMatrix(r, c);
        for (int lap = 1; lap <= kMaxLaps; ++lap) {
            const platform::Grid &list = grids.rankingList(slot, lap);
            const int p = int(g.value(r, trycol::FirstLapRow + lap - 1));
            const bool ranked = p >= 1 && p < list.rows();
            cells << (ranked ? "->" + list.textMatrix(p, ridercol::Bib) + "@" +
                                   list.textMatrix(p, ridercol::TryShowRow)
                             : QStringLiteral("none"));
            cells << g.textMatrix(r, trycol::FirstLapRank + lap - 1);
        }
        cells << "done=" + QString::number(g.value(r, trycol::LapsDone));
        rows << cells.join(u'|');
    }
    return rows;
}

// The first difference between the window and a fresh open of path, or an empty text.
inline QString differenceFromFreshLoad(scoring::fomTrComMain &w, const QString &path)
{
    using namespace scoring;
    loadedmeeting::Meeting fresh(path);
    if (!fresh.outcome.read)
        return QStringLiteral("the file did not load: ") + fresh.outcome.error;
    auto &live = scoringtest::ui(w);
    const auto differ = [](const QString &what, const QStringList &a, const QStringList &b) {
        return what + QStringLiteral("\n live:  ") + a.join(QStringLiteral("\n        ")) +
               QStringLiteral("\n fresh: ") + b.join(QStringLiteral("\n        "));
    };
    for (int slot = 0; slot < kClassSlots; ++slot) {
        for (int lap = 1; lap <= kMaxLaps; ++lap) {
            const QStringList a = rankingRows(live.grids.rankingList(slot, lap));
            const QStringList b = rankingRows(fresh.ranking(slot, lap));
            if (a != b)
                return differ(QStringLiteral("slot %1 lap %2 ranking").arg(slot).arg(lap), a, b);
        }
        const QStringList a = classRows(live.grids, slot);
        const QStringList b = classRows(*fresh.grids, slot);
        if (a != b)
            return differ(QStringLiteral("slot %1 class list").arg(slot), a, b);
    }
    if (live.mdl.LapProgress != fresh.state.LapProgress) {
        QStringList a, b;
        for (int s = 0; s < kClassSlots; ++s) {
            for (int k = 0; k <= kMaxLaps; ++k) {
                a << QString::number(live.mdl.LapProgress[std::size_t(s)][std::size_t(k)]);
                b << QString::number(fresh.state.LapProgress[std::size_t(s)][std::size_t(k)]);
            }
        }
        return differ(QStringLiteral("progress counters"), {a.join(u' ')}, {b.join(u' ')});
    }
    if (live.mdl.NonStartersPerClass != fresh.state.NonStartersPerClass)
        return QStringLiteral("non-starter counts differ");
    return QString();
}

// The result outputs of one side as texts: the result text file (tab-separated), every class's
// rows of the result table (per-section layout, its database in folder) and every class's result
// Web CSV file.
inline QStringList resultOutputs(const scoring::results::ResultSource &src, const QString &folder)
{
    using namespace scoring::results;
    const auto text = [](const QByteArray &bytes) {
        return QString::fromStdString(platform::sjis::decode(bytes.toStdString()));
    };
    QStringList out;
    QByteArray bytes;
    QString error;
    out << (resultFileBytes(src, u'\t', bytes, &error) ? text(bytes) : "not written: " + error);
    QDir().mkpath(folder);
    ResultTable table;
    common::RecordReader records(src.eventPath);
    if (!table.create(folder + QStringLiteral("/result.db"), TableLayout::PerSection) ||
        !table.addAllRows(src, records))
        return out << "no table: " + table.errorString();
    for (int slot = 0; slot < scoring::kClassSlots; ++slot) {
        QVector<QVector<QVariant>> rows;
        if (!table.classRows(slot, src.state.SlotSectionCount[std::size_t(slot)], rows))
            return out << "no rows: " + table.errorString();
        for (const QVector<QVariant> &row : rows) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << QStringLiteral("table %1: ").arg(slot) + fields.join(u'|');
        }
        if (classRiders(src.grids, slot) == 0)
            continue;
        CsvFile csv;
        out << QStringLiteral("csv %1: ").arg(slot) +
                   (resultCsvFile(src, slot, csv, &error) ? text(csv.bytes) : error);
    }
    return out;
}

// The window's result outputs beside those of a fresh open of its event file; the first
// differing line, or an empty text.
inline QString differenceInResultOutputs(scoring::fomTrComMain &w, const QString &path,
                                         const QString &folder)
{
    using namespace scoring;
    auto &live = scoringtest::ui(w);
    loadedmeeting::Meeting fresh(path);
    fresh.state.CurrentEventPath = path.toStdString();
    std::array<QString, kClassSlots> names;
    for (int s = 0; s < kClassSlots; ++s)
        names[std::size_t(s)] = live.cmdClass[std::size_t(s + 1)]->text();
    const QString day = QString::fromStdString(live.form.MeetingDateText);
    const QStringList a =
        resultOutputs(results::ResultSource{live.mdl, live.grids, names, path, day}, folder + "/a");
    const QStringList b = resultOutputs(
        results::ResultSource{fresh.state, *fresh.grids, names, path, day}, folder + "/b");
    if (a == b)
        return QString();
    return QStringLiteral("result outputs\n live:  ") + a.join(QStringLiteral("\n        ")) +
           QStringLiteral("\n fresh: ") + b.join(QStringLiteral("\n        "));
}

} // namespace freshload
