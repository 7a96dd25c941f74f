#pragma once
// The entry program's file store: it never edits an event file in place. The event file is copied
// into the working copy Rider.ve_ in BASE/VEKBASE of the program folder, two index files beside it
// map a licence and an (event, class, bib) triple to a record number, every change is written to
// the working copy and the indexes at once, and saving copies the working copy back.
#include "common/EventFile.h"
#include "entry/store/IndexFiles.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace entry {

class RecordList;

// Highest record number the 16-bit record numbers can hold.
inline constexpr std::int32_t kMaxRecordNo = 32767;

// Message for a working copy whose LastRecordNo the 16-bit record numbers cannot hold.
QString tooManyRecordsMessage(std::int32_t lastRecordNo);

// The 16-bit record number of a header's LastRecordNo: false with tooManyRecordsMessage() in
// *error when it is above 32767 (it would wrap); a value below 1 (a damaged header) gives 1, so the
// next record written is never the header.
bool toRecordNo(std::int32_t lastRecordNo, std::int16_t &recordNo, QString *error = nullptr);

// N of a copy (the last used record) checked against the copy's size. A header whose
// LastRecordNo is below 1, or beyond the 512-byte slots the file holds (a cut last slot counts as
// held), is damaged: N is then the number of slots the file holds, so that no rider present is
// ever written over, and `damaged` tells the operator. A file holding more slots than N is sound
// (deleting a rider leaves the last slot behind).
struct LastRecord
{
    bool ok = false;          // false: more records than record numbers can hold; see error
    std::int16_t RcodEnd = 1; // N
    QString damaged;          // not empty: the header was damaged (the operator's message)
    QString error;
};
// path: the copy; shownPath: the file named in the message (the event file it came from).
LastRecord checkedLastRecord(const QString &path, std::int32_t lastRecordNo,
                             const QString &shownPath);

// Whether a record number read from an index of the working copy can stand for one of its riders:
// 0 (none) or 2..RcodEnd. Any other value means the index is damaged; it must not be used.
inline bool indexRecordFits(std::int16_t recordNo, std::int16_t RcodEnd)
{
    return recordNo == 0 || (recordNo >= 2 && recordNo <= RcodEnd);
}

// What the operator is told once after a damaged index was rebuilt.
QString indexRebuiltMessage();

// An index file that could not be opened, or whose changes could not be written: the file and
// the reason, for the operator.
QString indexNotOpenedMessage(const IndexFile::Session &index);
QString indexNotWrittenMessage(const IndexFile::Session &index);
QString indexNotWrittenMessage(const std::string &path, int error);

class WorkStore
{
public:
    // programFolder: the program's folder (platform::paths::programFolder() when empty).
    explicit WorkStore(const QString &programFolder = QString());

    QString programFolder() const { return programFolder_; }
    // BASE/VEKBASE of the program folder, each part found without regard to case.
    QString workFolder() const;
    // Creates the work folder when it is missing.
    bool ensureWorkFolder(QString *error = nullptr) const;

    // Files of the store (found in their folder without regard to case).
    QString riderFile() const;                 // Rider.ve_: the working copy
    QString licenceIndexFile() const;          // dblicen1.dbs
    QString classIndexFile() const;            // dbclass1.dbs
    QString referenceRiderFile() const;        // Rider0.ve_: copy of the reference file
    QString referenceLicenceIndexFile() const; // dblicen0.dbs
    QString referenceClassIndexFile() const;   // dbclass0.dbs
    QString mergeRiderFile() const;            // LinkBak_.vek: copy of a merge target
    QString mergeLicenceIndexFile() const;     // LnkLicen1.dbs
    QString mergeClassIndexFile() const;       // LnkClass1.dbs
    QString licenceTemplate() const;           // base/dblicen.dbs: empty index template
    QString classTemplate() const;             // base/dbclass.dbs

    LicenceIndex licenceIndex() const;
    ClassIndex classIndex() const;

    // Empties an index by copying its template over it; without a template the index becomes an
    // empty file (every entry of it reads as 0 all the same).
    static bool emptyIndex(const QString &index, const QString &templ, QString *error = nullptr);
    // Empties both indexes of the working copy.
    bool emptyIndexes(QString *error = nullptr) const;

    // Makes Rider.ve_ hold only a new 230-byte header: LastRecordNo 1, FilePath eventPath,
    // UntitledFlag 1, everything else zero.
    bool createNewWorkCopy(const QString &eventPath, QString *error = nullptr) const;
    // Copies a file over another through the safe whole-file save: the target is either the old
    // file, byte for byte, or the whole new one; *error names the file and the reason. Used to take
    // an event file in, to save the working copy back and to empty an index from its template.
    static bool copyFile(const QString &from, const QString &to, QString *error = nullptr);
    bool copyIn(const QString &eventPath, QString *error = nullptr) const
    {
        return copyFile(eventPath, riderFile(), error);
    }
    bool copyBack(const QString &eventPath, QString *error = nullptr) const
    {
        return copyFile(riderFile(), eventPath, error);
    }

    // The 230-byte header view of the working copy.
    bool readHeaderView(common::EventHeader &header, QString *error = nullptr) const;
    bool writeHeaderView(common::EventHeader &header, platform::UnwritableText *refused = nullptr,
                         QString *error = nullptr) const;

    // Progress of LoadWorkFile: shown with a range, moved record by record, hidden at the end.
    struct Progress
    {
        std::function<void(int minimum, int maximum)> show;
        std::function<void(int value)> setValue;
        std::function<void()> hide;
    };

    struct LoadResult
    {
        bool ok = false;          // false: refused or failed; nothing was indexed
        QString error;            // what to tell the operator when !ok
        QString damagedHeader;    // when ok: the header's count was damaged and N was taken
                                  // from the records the file holds; tell the operator
        std::int16_t RcodEnd = 1; // N, the last used record (1 = no riders)
        int riders = 0;           // N - 1
    };

    // Rebuilds both indexes and the data list from the working copy, which was just copied in from
    // OpenEventPath, with both indexes just emptied and the lists cleared. Writes OpenEventPath
    // into the header when it differs. Every rider goes into dataList (its name, item data its
    // record number); a rider whose licence value is above 0 into the licence index; every entry up
    // to the first zero code that has a bib into the class index. The later of two riders with the
    // same licence or bib wins. A damaged count (checkedLastRecord) is replaced by the records the
    // copy holds, also in the working copy's header. More records than 32767 are refused.
    LoadResult LoadWorkFile(const QString &OpenEventPath, RecordList &dataList,
                            const Progress &progress = {}) const;

    // The same rebuild for any copy and its two indexes (the reference copy Rider0.ve_ with
    // dblicen0.dbs and dbclass0.dbs, a merge target's copy): reads LastRecordNo from the copy's
    // header, checked as by checkedLastRecord, and indexes records 2..N; the indexes should have
    // been emptied first. dataList may be null. The header is not written.
    static LoadResult rebuildIndexes(const QString &riderPath, const QString &licencePath,
                                     const QString &classPath, RecordList *dataList = nullptr,
                                     const Progress &progress = {});

    // A record number looked up in the working copy's indexes (lookup reads them). One that
    // cannot stand for a rider of 2..RcodEnd has both indexes emptied and rebuilt from the
    // working copy (the data list is left alone) and the lookup made again;
    // `rebuilt` tells that the operator is to be told, `error` that the rebuild failed (then the
    // record is 0).
    struct IndexedRecord
    {
        std::int16_t record = 0;
        bool rebuilt = false;
        QString error;
    };
    IndexedRecord indexedRecord(std::int16_t RcodEnd,
                                const std::function<std::int16_t(const WorkStore &)> &lookup) const;
    // The same check for another copy with its two indexes (the reference copy): records
    // 2..last; a damaged index pair is emptied from the templates and rebuilt from riderPath.
    IndexedRecord
    indexedRecordIn(const QString &riderPath, const QString &licencePath, const QString &classPath,
                    std::int16_t last,
                    const std::function<std::int16_t(const WorkStore &)> &lookup) const;

private:
    static LoadResult buildIndexes(const QString &riderPath, std::int16_t last,
                                   const QString &licencePath, const QString &classPath,
                                   RecordList *dataList, const Progress &progress);
    QString inWork(const char *name) const;
    QString programFolder_;
};

// Why a file may not be read in as an event file (opened, taken from the history, chosen as the
// reference file, left behind as the working copy): empty when it may. A file the shared
// event-file check finds to be no event file gets the shared refusal naming it; one that cannot
// be read, its name and the reason. A file whose header counts more riders than it holds may be
// read in; its count is mended as checkedLastRecord says.
QString refusalToReadIn(const QString &path);

// The working copy and its two indexes as they were before an open replaced them: moved aside
// ("<name>.keep") before the open writes them, put back whole when the open fails, removed once it
// has succeeded. An index whose place holds no plain file (a folder) is never written and so left
// alone.
class WorkCopyKeep
{
public:
    explicit WorkCopyKeep(const WorkStore &store);
    // Gives the kept files back unless the open was committed.
    ~WorkCopyKeep();
    WorkCopyKeep(const WorkCopyKeep &) = delete;
    WorkCopyKeep &operator=(const WorkCopyKeep &) = delete;

    // Moves the three files aside; false with *error when one cannot be moved (those already
    // moved are put back).
    bool take(QString *error = nullptr);
    // The open succeeded: the kept files go.
    void commit();
    // Puts every kept file back over what the open wrote, and removes a file the open made where
    // there was none. False with *error naming the first file that could not be put back; its
    // kept copy then stays where it is.
    bool giveBack(QString *error = nullptr);

private:
    enum class Was : std::uint8_t { Missing, Kept, LeftAlone };
    struct File
    {
        QString path;
        QString keep;
        QString (WorkStore::*name)() const; // how the store finds it
        Was was = Was::LeftAlone;
    };
    WorkStore store_;
    std::vector<File> files_;
    bool committed_ = false;
};

} // namespace entry
