// bench_entry_index [riders] [runs]: a working copy of 30 000 riders. Prints, each beside one
// read of the same file measured in the same run, the time to decode every record through the
// record codec in one pass (bound: 20 times the read) and to copy the file in and rebuild both
// indexes with LoadWorkFile (bound: 10 times the read). Reading the whole file into a list of
// records (readEventFile) is shown too: beyond the decoding it fills some 36 MB of fresh memory,
// whose first touch costs what the machine's page faults cost.
// Medians of the runs; the wall-clock time and the CPU time of the thread (which a machine
// shared with other work does not inflate) are both shown, and the bounds are judged on the CPU
// time: all of it is single-threaded work on a file held in the page cache.
#include "common/EventFile.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double kDecodeBound = 20.0;
constexpr double kLoadBound = 10.0;

struct Figure
{
    double wallMs = 0;
    double cpuMs = 0;
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Medians over the runs; false when a run failed.
bool measure(int runs, const std::function<bool()> &work, Figure *figure)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double c0 = threadCpuMs();
        t.start();
        if (!work())
            return false;
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - c0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    figure->wallMs = wall[wall.size() / 2];
    figure->cpuMs = cpu[cpu.size() / 2];
    return true;
}

bool writeEventFile(const QString &event, int riders)
{
    common::EventHeader header;
    header.LastRecordNo = riders + 1;
    header.FilePath = event;
    QByteArray bytes(512 * (riders + 1), '\0');
    const common::RecordBytes h = header.toBytes();
    std::copy(h.begin(), h.begin() + common::kHeaderViewSize, bytes.begin());
    for (int i = 0; i < riders; ++i) {
        common::RiderRecord r;
        r.RiderName = QStringLiteral("選手%1").arg(i);
        r.NameReading = QStringLiteral("ｾﾝｼｭ%1").arg(i);
        r.Address1 = QStringLiteral("東京都千代田区%1").arg(i % 100);
        r.Club = QStringLiteral("クラブ%1").arg(i % 50);
        r.LicenceNo = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        r.EntryCodes[0] = std::int16_t(100 * (1 + i % 25) + 1 + (i / 25) % 25);
        r.EntryBibs[0] = std::int16_t(1 + i % 999);
        r.EntryCodes[1] = std::int16_t(100 * (1 + (i + 7) % 25) + 1 + (i / 7) % 25);
        r.EntryBibs[1] = std::int16_t(1001 + i % 99);
        const common::RecordBytes rb = r.toBytes();
        std::copy(rb.begin(), rb.end(), bytes.begin() + 512 * (i + 1));
    }
    QFile f(event);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

void printRatio(const char *what, const Figure &f, const Figure &floor, double bound)
{
    const double ratio = f.cpuMs / floor.cpuMs;
    std::printf("%-40s %9.1f ms wall %9.1f ms CPU   ratio %6.1f (bound %.0f) %s\n", what, f.wallMs,
                f.cpuMs, ratio, bound, ratio <= bound ? "within" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int riders = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (riders < 1 || riders > 32766) {
        std::fprintf(stderr, "riders: 1..32766\n");
        return 2;
    }
    QTemporaryDir home;
    entry::WorkStore store(home.path());
    const QString event = home.filePath("bench.vek");
    if (!store.ensureWorkFolder() || !writeEventFile(event, riders)) {
        std::fprintf(stderr, "bench_entry_index: cannot write %s\n", qPrintable(event));
        return 1;
    }

    Figure read, decode, keepAll, load;
    qint64 total = 0;
    const bool ok =
        measure(
            runs,
            [&] {
                // One read of the file as a program reads it: record by record.
                QFile in(event);
                if (!in.open(QIODevice::ReadOnly))
                    return false;
                std::vector<char> buf(512);
                total = 0;
                while (in.read(buf.data(), 512) == 512)
                    total += 512;
                return true;
            },
            &read) &&
        measure(
            runs,
            [&] {
                common::RecordReader reader(event, common::kPassBlockRecords);
                common::RiderRecord rider;
                int named = 0;
                for (int k = 2; k <= riders + 1; ++k) {
                    if (!reader.readRider(k, rider))
                        return false;
                    named += !rider.RiderName.isEmpty();
                }
                return named == riders;
            },
            &decode) &&
        measure(
            runs,
            [&] {
                common::EventHeader hh;
                std::vector<common::RiderRecord> all;
                return common::readEventFile(event, hh, all) && int(all.size()) == riders;
            },
            &keepAll) &&
        measure(
            runs,
            [&] {
                entry::RecordList list;
                if (!store.emptyIndexes() || !store.copyIn(event))
                    return false;
                const auto res = store.LoadWorkFile(event, list);
                return res.ok && list.count() == riders;
            },
            &load);
    if (!ok) {
        std::fprintf(stderr, "bench_entry_index: a run failed\n");
        return 1;
    }

    std::printf("riders %d (%lld bytes), %d runs each, median\n", riders,
                static_cast<long long>(total), runs);
    std::printf("%-40s %9.1f ms wall %9.1f ms CPU\n", "read the file once, 512-byte records",
                read.wallMs, read.cpuMs);
    printRatio("decode every record (codec, one pass)", decode, read, kDecodeBound);
    std::printf("%-40s %9.1f ms wall %9.1f ms CPU   ratio %6.1f\n",
                "readEventFile, every record kept", keepAll.wallMs, keepAll.cpuMs,
                keepAll.cpuMs / read.cpuMs);
    printRatio("copy in and LoadWorkFile (both indexes)", load, read, kLoadBound);
    return 0;
}
