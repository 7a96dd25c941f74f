// Opening a meeting: listing the riders and replaying every stored lap into the lap rankings.
// Generates event files of 500 and 2,000 riders in 6 classes with 4 laps each, and prints the time
// of the replay beside the time to read the same file's bytes. The replay should grow close to
// n log n: four times the riders should cost a little more than four times the time, not sixteen.
#include "EventFileBuilder.h"
#include "common/BibRules.h"
#include "common/EventFile.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The generator is seeded with the rider count, so a given size yields the same random marks on
// every run and timings stay comparable.
QString makeFile(const QString &path, int riders)
{
    testsupport::EventFileBuilder b;
    b.event(3);
    // Slots 0 to 5 take class codes 1 to 6; the 4 and 15 match the laps and marks per lap written
    // below.
    for (int s = 0; s < 6; ++s)
        b.slot(s, s + 1, 4, 15);
    QRandomGenerator rng(riders);
    const char marks[] = "000000111235EX";
    for (int i = 0; i < riders; ++i) {
        // Riders are dealt out in turn and numbered within their class: i = 13 goes to class 2 as
        // number 3, so no class and number pair repeats.
        const int cls = 1 + i % 6;
        auto r = b.rider(QStringLiteral("R%1").arg(i));
        r.inClass(cls, 1 + i / 6);
        for (int lap = 1; lap <= 4; ++lap) {
            QByteArray m;
            // sizeof counts the closing NUL, so the bound is 14 and the index runs from 0 to 13.
            // Six of the 14 marks are '0', which makes it the commonest.
            for (int s = 0; s < 15; ++s)
                m += marks[rng.bounded(int(sizeof marks) - 1)];
            // About one lap in 200 gets '-' in place of its fourth mark.
            if (rng.bounded(200) == 0)
                m[3] = '-';
            r.lap(lap, m);
        }
        if (rng.bounded(100) == 0)
            r.disqualified();
    }
    return b.write(path);
}

// Best times in milliseconds. The huge starting values let the first measured round replace them
// through std::min.
struct Times
{
    double readBytes = 1e9;
    double replay = 1e9;
};

Times measure(const QString &path)
{
    Times t;
    // The fastest of five rounds is kept, since other load on the machine can only lengthen a
    // round.
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return t;
        const QByteArray bytes = f.readAll();
        t.readBytes = std::min(t.readBytes, clock.nsecsElapsed() / 1e6);
        Q_UNUSED(bytes);

        // Fresh objects each round, so no round starts from the rankings of the one before; they
        // are built before the clock restarts and stay out of the figure.
        scoring::WorkingGrids working;
        scoring::CompetitionState state;
        scoring::MainFormState form;
        clock.restart();
        common::EventHeader header;
        std::vector<common::RiderRecord> riders;
        common::readEventFile(path, header, riders);
        // The state takes its class codes, laps, sections and regulation keys from the header
        // before the riders are listed and the laps replayed against it.
        state.LoadedEventCode = header.EventCode;
        state.LowBibsFirst = header.LowBibsFirst;
        for (int s = 0; s < scoring::kClassSlots; ++s) {
            state.SlotClassCode[std::size_t(s)] = header.SlotClassCodes[std::size_t(s)];
            state.SlotLapCount[std::size_t(s)] = std::uint8_t(header.slotLaps(s));
            state.SlotSectionCount[std::size_t(s)] = std::uint8_t(header.slotSections(s));
            state.ClassRegulationKey[std::size_t(s)] = common::ClassRegulationKey(header, s);
        }
        const scoring::RankingGrids grids = scoring::rankingGridsOf(working);
        scoring::ListClassRiders(state, grids, riders);
        scoring::ChooseFirstClass(state, grids);
        scoring::LoadedRiderAccess access(riders);
        scoring::LapRanking ranking(state, form, grids, access);
        scoring::ReplayStoredLaps(ranking, state, form, riders);
        // This figure includes readEventFile, so it covers reading and decoding the file as well
        // as the listing and the replay.
        t.replay = std::min(t.replay, clock.nsecsElapsed() / 1e6);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int sizes[] = {500, 2000};
    Times results[2];
    for (int i = 0; i < 2; ++i) {
        const QString path =
            makeFile(dir.filePath(QStringLiteral("bench%1.vek").arg(sizes[i])), sizes[i]);
        results[i] = measure(path);
        std::printf(
            "%5d riders, 6 classes, 4 laps: read bytes %8.3f ms, list and replay %8.3f ms\n",
            sizes[i], results[i].readBytes, results[i].replay);
    }
    // For n log n the expected ratio is 4 * ln 2000 / ln 500 = 4 * 7.60 / 6.21, about 4.9.
    const double ratio = results[1].replay / results[0].replay;
    std::printf("replay 2000 / 500: %.2f (n log n: about 4.9, n squared: 16)\n", ratio);
    return 0;
}
