#pragma once
// Merging the riders of the working copy into another event file, without widgets. The target is
// copied to LinkBak_.vek in the work folder with its two indexes LnkLicen1.dbs and LnkClass1.dbs;
// riders are matched by licence; the finished copy replaces the target through the safe whole-file
// save (temporary file in the target's folder) and the three work files are deleted. The working
// copy is only read, and the target changes only when the whole merge succeeded. A target that is
// not a sound event file is refused before anything is written.
#include "entry/store/WorkStore.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace entry::link {

// The target may hold the header and 32000 riders.
inline constexpr std::int32_t kMaxTargetRecords = 32001;

enum class Mode {
    AppendOnly, // "追加のみ行う": riders the target lacks are added; target bibs win
    AppendUpdate, // "追加と新しいデータに更新": also replaces riders it holds; incoming bibs win
};

struct Counts
{
    int added = 0;
    int updated = 0;
    bool limitReached = false; // a rider was not added because the target was full
};

struct Hooks
{
    WorkStore::Progress progress;
    // Called once when the target is full (before the rider that does not fit).
    std::function<void()> limitReached;
};

// The four files one merge mode works on.
struct Files
{
    QString source;       // the working copy
    QString targetCopy;   // LinkBak_.vek
    QString licenceIndex; // LnkLicen1.dbs
    QString classIndex;   // LnkClass1.dbs
};

// Builds both indexes of the target copy (the indexes should have been emptied first).
WorkStore::LoadResult LinkIndexBuild(const QString &targetCopy, const QString &licenceIndex,
                                     const QString &classIndex,
                                     const WorkStore::Progress &progress = {});

// The two modes on a target copy whose indexes were built: every rider of the source with a
// licence (or every rider when licensedOnly is false) is merged; the copy's LastRecordNo is
// written at the end. False with *error when a file cannot be read or written; the copy is then
// not to be used.
bool LinkAppendOnly(const Files &files, bool licensedOnly, Counts &counts, const Hooks &hooks,
                    QString *error = nullptr);
bool LinkAppendUpdate(const Files &files, bool licensedOnly, Counts &counts, const Hooks &hooks,
                      QString *error = nullptr);

// Clears the class-index entries of target rider `record` (where they still name it), so that its
// own bibs do not count as conflicts when an incoming rider replaces it.
void LinkClearEntries(const common::RiderRecord &targetRider, std::int16_t record,
                      IndexFile::Session &classIndex);

// The result area's text after a merge.
QString resultText(Mode mode, const Counts &counts);
// The result area's text when the working copy holds no rider.
QString nothingToMergeText();

// Why the chosen target cannot take riders, naming it; empty when it is a sound event file: a
// plain file with a header of either layout that counts 1..32767 records, every one of them
// present (a file of the header alone with the count 1 is sound).
QString refusedTarget(const QString &targetPath);

struct Outcome
{
    bool ok = false;     // the target was replaced by the merged copy (or there was nothing)
    bool merged = false; // riders were merged into the target
    QString error;       // what to tell the operator when !ok; the target is unchanged then
    QString result;      // the result area's text
    Counts counts;
};

// The whole merge of the working copy into targetPath ("実行").
Outcome mergeInto(const WorkStore &store, const QString &targetPath, Mode mode, bool licensedOnly,
                  const Hooks &hooks = {});

} // namespace entry::link
