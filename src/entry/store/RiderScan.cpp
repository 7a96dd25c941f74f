/*
 * Finds riders by class, event or name in one sequential pass over the rider file. The three
 * public scans share scan(), which drives the reader and hands the keys of each record to a
 * lambda; the lambda appends matches to a vector of its caller, which is moved into the result at
 * the end. A read failure part-way therefore gives ok false together with the hits found before
 * it.
 */
#include "entry/store/RiderScan.h"

#include "common/EventFile.h"

namespace entry::search {

namespace {

// Every rider record 2..RcodEnd read in order; take(keys, record) adds its lines.
ScanResult scan(const QString &riderFile, std::int16_t RcodEnd,
                const std::function<void(const common::RiderKeys &, std::int16_t)> &take,
                const std::function<void(int)> &progress = {})
{
    ScanResult out;
    // Riders start at record 2, so a file without riders is a successful empty result and is not
    // even opened.
    if (RcodEnd < 2)
        return out;
    common::RecordReader reader(riderFile, common::kPassBlockRecords);
    if (!reader.isOpen()) {
        out.ok = false;
        out.error = reader.errorString();
        return out;
    }
    common::RiderKeys keys;
    // The counter is 32 bits wide because a 16-bit one could not pass an RcodEnd of 32767 to end
    // the loop.
    for (std::int32_t k = 2; k <= RcodEnd; ++k) {
        if (progress)
            progress(int(k));
        if (!reader.readRiderKeys(k, keys)) {
            out.ok = false;
            out.error = reader.errorString();
            return out;
        }
        take(keys, std::int16_t(k));
    }
    return out;
}

} // namespace

ScanResult scanByClass(const QString &riderFile, std::int16_t RcodEnd, int event, int cls)
{
    // Event 3 and class 5 give code 305.
    const int wanted = event * 100 + cls;
    std::vector<Hit> hits;
    ScanResult out = scan(riderFile, RcodEnd, [&](const common::RiderKeys &r, std::int16_t k) {
        for (std::int16_t code : r.EntryCodes) {
            if (code <= 0)
                break;
            if (code == wanted)
                hits.push_back({r.RiderName, k});
        }
    });
    out.hits = std::move(hits);
    return out;
}

ScanResult scanByEvent(const QString &riderFile, std::int16_t RcodEnd, int event)
{
    std::vector<Hit> hits;
    ScanResult out = scan(riderFile, RcodEnd, [&](const common::RiderKeys &r, std::int16_t k) {
        for (std::int16_t code : r.EntryCodes) {
            // Integer division turns codes 1 to 99 into event 0, so they end the list here, while
            // scanByClass reads on past them. Code 305 belongs to event 3.
            if (code / 100 <= 0)
                break;
            if (code / 100 == event)
                hits.push_back({r.RiderName, k});
        }
    });
    out.hits = std::move(hits);
    return out;
}

ScanResult scanByName(const QString &riderFile, std::int16_t RcodEnd, const QString &term,
                      NameMode mode, const std::function<void(int)> &progress)
{
    std::vector<Hit> hits;
    ScanResult out = scan(
        riderFile, RcodEnd,
        [&](const common::RiderKeys &r, std::int16_t k) {
            if (nameMatches(r.RiderName, term, mode))
                hits.push_back({r.RiderName, k});
        },
        progress);
    out.hits = std::move(hits);
    return out;
}

} // namespace entry::search
