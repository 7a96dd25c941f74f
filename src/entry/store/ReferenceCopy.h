#pragma once
// The reference file (照合ファイル) without widgets: its private copy Rider0.ve_ in the work folder
// with the licence index dblicen0.dbs and the class index dbclass0.dbs, and the two lookups that
// find a reference rider by licence or by event, class and bib. The reference file itself is only
// ever read.
#include "entry/store/WorkStore.h"

#include <QString>
#include <cstdint>

namespace common {
struct RiderRecord;
}

namespace entry::reference {

struct LoadResult
{
    bool ok = false;
    QString error;         // what to tell the operator when !ok
    QString damaged;       // when ok: the copy's rider count was damaged and taken from its size
    std::int16_t last = 1; // N of the copy (1 = no riders)
};

// Builds the reference copy: empties both reference indexes from their templates, copies the
// reference file over Rider0.ve_ and indexes records 2..N (the later of two riders with the same
// key wins). On failure the indexes are left empty, so no stale entry can point into a copy that
// does not belong to it.
LoadResult loadCopy(const WorkStore &store, const QString &referencePath,
                    const WorkStore::Progress &progress = {});

// The record of the reference rider holding the licence typed on the card; 0 when none (also for
// a licence of value 0 or a text that does not start with a digit).
std::int16_t findLicence(const WorkStore &store, const QString &licenceText);

// The stored bib a typed bib stands for in a match: the value of the bib field's text, plus 1000
// when the bib column (last three characters) of the entry line of the event being matched
// begins with "0" or " 0" (a bib written with a leading zero). 0 when the text holds no bib.
std::int32_t storedBibForMatch(const QString &bibText, const QString &eventLine);

// The record of the reference rider holding stored bib B in class C of event E; 0 when none or
// when a code or the bib is out of range.
std::int16_t findBib(const WorkStore &store, std::int32_t event, std::int32_t cls,
                     std::int32_t storedBib);

// Reads reference rider `record` from Rider0.ve_ (text fields cut at their first NUL).
bool readRider(const WorkStore &store, std::int16_t record, common::RiderRecord &rider,
               QString *error = nullptr);

} // namespace entry::reference
