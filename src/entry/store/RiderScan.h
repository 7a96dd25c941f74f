#pragma once
// The search dialog's scans of the working copy: the riders entered in a class or in an event,
// and the riders whose name matches a term. Each hit is a line of the result lists: the stored
// name (trailing blanks kept) and the record number, in ascending record order.
#include "entry/store/SearchKeys.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace entry::search {

struct Hit
{
    QString name;
    std::int16_t recordNo = 0;
};

struct ScanResult
{
    bool ok = true; // false: the working copy could not be read (error says why)
    QString error;
    std::vector<Hit> hits;
};

// Records 2..RcodEnd of riderFile with an entry of event x 100 + class. The entries of a record
// are read up to the first code of 0 or less; each entry with that code gives a line.
ScanResult scanByClass(const QString &riderFile, std::int16_t RcodEnd, int event, int cls);
// The same for every entry whose event (code / 100) is `event`; the entries of a record are read
// up to the first code whose event is 0 or less. A rider entered twice in the event gives two
// lines.
ScanResult scanByEvent(const QString &riderFile, std::int16_t RcodEnd, int event);
// Records 2..RcodEnd whose name matches term (nameMatches). progress, when set, is told each
// record number before it is read.
ScanResult scanByName(const QString &riderFile, std::int16_t RcodEnd, const QString &term,
                      NameMode mode, const std::function<void(int)> &progress = {});

} // namespace entry::search
