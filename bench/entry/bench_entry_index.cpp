// Rebuilds the two indexes of a working copy of 30 000 riders (LoadWorkFile) and prints the time
// beside the time it takes to read the same file once.
//   bench_entry_index [riders]
#include "common/EventFile.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int riders = argc > 1 ? std::atoi(argv[1]) : 30000;
    if (riders < 1 || riders > 32766) {
        std::fprintf(stderr, "riders: 1..32766\n");
        return 2;
    }
    QTemporaryDir home;
    entry::WorkStore store(home.path());
    if (!store.ensureWorkFolder())
        return 1;

    // An event file of `riders` riders, each with a licence and two entries.
    const QString event = home.filePath("bench.vek");
    common::EventHeader header;
    header.LastRecordNo = riders + 1;
    header.FilePath = event;
    QByteArray bytes(512 * (riders + 1), '\0');
    const common::RecordBytes h = header.toBytes();
    std::copy(h.begin(), h.begin() + common::kHeaderViewSize, bytes.begin());
    for (int i = 0; i < riders; ++i) {
        common::RiderRecord r;
        r.RiderName = QStringLiteral("選手%1").arg(i);
        r.LicenceNo = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        r.EntryCodes[0] = std::int16_t(100 * (1 + i % 25) + 1 + (i / 25) % 25);
        r.EntryBibs[0] = std::int16_t(1 + i % 999);
        r.EntryCodes[1] = std::int16_t(100 * (1 + (i + 7) % 25) + 1 + (i / 7) % 25);
        r.EntryBibs[1] = std::int16_t(1001 + i % 99);
        const common::RecordBytes rb = r.toBytes();
        std::copy(rb.begin(), rb.end(), bytes.begin() + 512 * (i + 1));
    }
    {
        QFile f(event);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }

    QElapsedTimer t;
    t.start();
    QFile in(event);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    std::vector<char> buf(512);
    qint64 total = 0;
    while (in.read(buf.data(), 512) == 512)
        total += 512;
    in.close();
    const double readRecords = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    common::EventHeader hh;
    std::vector<common::RiderRecord> all;
    if (!common::readEventFile(event, hh, all))
        return 1;
    const double decodeAll = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    entry::RecordList list;
    if (!store.emptyIndexes() || !store.copyIn(event))
        return 1;
    const auto res = store.LoadWorkFile(event, list);
    const double load = double(t.nsecsElapsed()) / 1e6;
    if (!res.ok || list.count() != riders) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(res.error));
        return 1;
    }

    std::printf("riders                                   %d (%lld bytes)\n", riders,
                static_cast<long long>(total));
    std::printf("read the file once, 512-byte records     %9.1f ms\n", readRecords);
    std::printf("read and decode every record (codec)     %9.1f ms\n", decodeAll);
    std::printf("copy in and LoadWorkFile (both indexes)  %9.1f ms\n", load);
    return 0;
}
