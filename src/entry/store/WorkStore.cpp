/*
 * Manages the working copy of an event file and the licence and class indexes that point into it.
 * LoadWorkFile and rebuildIndexes read the header, settle the last record number with
 * checkedLastRecord and let buildIndexes read the riders and write their record numbers into both
 * indexes. Building adds entries and clears none, so the indexes must be emptied first.
 * indexedRecord looks up a rider and rebuilds the indexes when the answer does not fit the copy.
 * WorkCopyKeep moves the present files aside and puts them back unless commit is called.
 */
#include "WorkStore.h"

#include "common/FilePaths.h"
#include "entry/store/RecordList.h"
#include "platform/QtSafeSave.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace entry {
namespace {

std::string s(const QString &q)
{
    return q.toStdString();
}

QString q(const std::string &str)
{
    return QString::fromStdString(str);
}

// Bytes per record, as the size check in checkedLastRecord counts them.
constexpr qint64 kSlot = 512;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString tooManyRecordsMessage(std::int32_t lastRecordNo)
{
    return QStringLiteral("このファイルの最終レコード番号 (%1) は扱える上限の %2 を超えています。\n"
                          "ファイルが壊れている可能性があるため、読み込みを中止しました。")
        .arg(lastRecordNo)
        .arg(kMaxRecordNo);
}

bool toRecordNo(std::int32_t lastRecordNo, std::int16_t &recordNo, QString *error)
{
    // The limit is tested before narrowing to 16 bits, and recordNo stays untouched on refusal.
    // Numbers below 1 become 1, meaning no riders.
    if (lastRecordNo > kMaxRecordNo) {
        setError(error, tooManyRecordsMessage(lastRecordNo));
        return false;
    }
    recordNo = std::int16_t(lastRecordNo < 1 ? 1 : lastRecordNo);
    return true;
}

// Accepts the header's number when it lies between 1 and the number of slots the file size holds;
// otherwise the size decides. A file of 5120 bytes holds 10 slots: a header saying 7 gives 7, one
// saying 50 gives 10 and a notice that 9 riders are read. The file at path is measured, while
// shownPath is just the name put in the message.
LastRecord checkedLastRecord(const QString &path, std::int32_t lastRecordNo,
                             const QString &shownPath)
{
    LastRecord r;
    const qint64 size = QFileInfo(path).size();
    // Rounds up, so a partly written last slot counts as a record: 1025 bytes give 3. An empty
    // file, or a missing one, whose size Qt gives as 0, counts as 1.
    const qint64 held = size <= kSlot ? 1 : (size + kSlot - 1) / kSlot;
    qint64 n = lastRecordNo;
    if (lastRecordNo < 1 || lastRecordNo > held) {
        n = held;
        r.damaged = QStringLiteral("ファイル 「%1」 のヘッダーが壊れています。"
                                   "最終レコード番号 (%2) がファイルの大きさと合いません。\r"
                                   "ファイルにある %3 人の選手を読み込みます。")
                        .arg(QDir::toNativeSeparators(shownPath))
                        .arg(lastRecordNo)
                        .arg(held - 1);
    }
    // The limit applies to the number from the header and to the one from the size alike. The
    // damage notice is dropped so that the caller gets a refusal alone, and the clamp keeps a huge
    // size within the 32-bit message argument.
    if (n > kMaxRecordNo) {
        r.error = tooManyRecordsMessage(std::int32_t(std::min<qint64>(n, INT32_MAX)));
        r.damaged.clear();
        return r;
    }
    r.ok = true;
    r.RcodEnd = std::int16_t(n);
    return r;
}

WorkStore::WorkStore(const QString &programFolder)
    : programFolder_(programFolder.isEmpty() ? q(platform::paths::programFolder()) : programFolder)
{
}

QString WorkStore::workFolder() const
{
    return common::workCopyFolder(programFolder_);
}

bool WorkStore::ensureWorkFolder(QString *error) const
{
    const QString folder = workFolder();
    QString reason;
    if (common::makeFolder(folder, &reason))
        return true;
    setError(error, QStringLiteral("フォルダ %1 を作成できません。\r%2")
                        .arg(QDir::toNativeSeparators(folder), reason));
    return false;
}

// The name is resolved against the folder at each call, so the path can change once a file with
// another spelling appears there. WorkCopyKeep::giveBack relies on this.
QString WorkStore::inWork(const char *name) const
{
    return q(platform::paths::findNoCase(s(workFolder()), name));
}

QString WorkStore::riderFile() const
{
    return inWork("Rider.ve_");
}
QString WorkStore::licenceIndexFile() const
{
    return inWork("dblicen1.dbs");
}
QString WorkStore::classIndexFile() const
{
    return inWork("dbclass1.dbs");
}
QString WorkStore::referenceRiderFile() const
{
    return inWork("Rider0.ve_");
}
QString WorkStore::referenceLicenceIndexFile() const
{
    return inWork("dblicen0.dbs");
}
QString WorkStore::referenceClassIndexFile() const
{
    return inWork("dbclass0.dbs");
}
QString WorkStore::mergeRiderFile() const
{
    return inWork("LinkBak_.vek");
}
QString WorkStore::mergeLicenceIndexFile() const
{
    return inWork("LnkLicen1.dbs");
}
QString WorkStore::mergeClassIndexFile() const
{
    return inWork("LnkClass1.dbs");
}

// Templates are looked up in common::workFolder, while inWork uses the folder from
// common::workCopyFolder.
QString WorkStore::licenceTemplate() const
{
    return q(platform::paths::findNoCase(s(common::workFolder(programFolder_)), "dblicen.dbs"));
}

QString WorkStore::classTemplate() const
{
    return q(platform::paths::findNoCase(s(common::workFolder(programFolder_)), "dbclass.dbs"));
}

LicenceIndex WorkStore::licenceIndex() const
{
    return LicenceIndex(s(licenceIndexFile()));
}

ClassIndex WorkStore::classIndex() const
{
    return ClassIndex(s(classIndexFile()));
}

// A missing template is no error: the index then becomes a file of length zero.
bool WorkStore::emptyIndex(const QString &index, const QString &templ, QString *error)
{
    if (QFile::exists(templ))
        return copyFile(templ, index, error);
    return platform::saveWholeFile(index, QByteArray(), error);
}

// The class index is left as it was when emptying the licence index fails.
bool WorkStore::emptyIndexes(QString *error) const
{
    return emptyIndex(licenceIndexFile(), licenceTemplate(), error) &&
           emptyIndex(classIndexFile(), classTemplate(), error);
}

bool WorkStore::createNewWorkCopy(const QString &eventPath, QString *error) const
{
    common::EventHeader header;
    header.LastRecordNo = 1;
    header.FilePath = eventPath;
    header.UntitledFlag = 1;
    // A new working copy holds only the header view; the old one stays when it cannot be written.
    return common::createEventFile(riderFile(), header, nullptr, error);
}

bool WorkStore::copyFile(const QString &from, const QString &to, QString *error)
{
    return platform::copyWholeFile(from, to, error);
}

bool WorkStore::readHeaderView(common::EventHeader &header, QString *error) const
{
    return common::readHeader(riderFile(), header, error);
}

bool WorkStore::writeHeaderView(common::EventHeader &header, platform::UnwritableText *refused,
                                QString *error) const
{
    return common::writeHeaderView(riderFile(), header, refused, error);
}

// Expects the event file to be already copied to riderFile() and both indexes to be emptied;
// neither is done here. Lines are appended to dataList, which is not cleared first.
WorkStore::LoadResult WorkStore::LoadWorkFile(const QString &OpenEventPath, RecordList &dataList,
                                              const Progress &progress) const
{
    LoadResult result;
    const QString work = riderFile();
    common::EventHeader header;
    if (!common::readHeader(work, header, &result.error))
        return result;
    const LastRecord last = checkedLastRecord(work, header.LastRecordNo, OpenEventPath);
    if (!last.ok) {
        result.error = last.error;
        return result;
    }
    result.RcodEnd = last.RcodEnd;
    // The header is written back when it names another path or its count was corrected, so later
    // reads of the working copy find the path being edited and a count that matches the file.
    if (header.FilePath != OpenEventPath || !last.damaged.isEmpty()) {
        header.FilePath = OpenEventPath;
        header.LastRecordNo = last.RcodEnd;
        if (!common::writeHeaderView(work, header, nullptr, &result.error))
            return result;
    }
    LoadResult built =
        buildIndexes(work, last.RcodEnd, licenceIndexFile(), classIndexFile(), &dataList, progress);
    // buildIndexes returns a fresh result, so the damage notice has to be added after it.
    built.damagedHeader = last.damaged;
    return built;
}

QString indexRebuiltMessage()
{
    return QStringLiteral("索引ファイルが壊れていたため作り直しました。");
}

QString indexNotOpenedMessage(const IndexFile::Session &index)
{
    return QStringLiteral("索引ファイル 「%1」 を開けません。(%2)")
        .arg(QDir::toNativeSeparators(q(index.path())),
             q(platform::safesave::reasonText(index.error())));
}

QString indexNotWrittenMessage(const IndexFile::Session &index)
{
    return indexNotWrittenMessage(index.path(), index.error());
}

QString indexNotWrittenMessage(const std::string &path, int error)
{
    return QStringLiteral("索引ファイル 「%1」 に書き込めません。(%2)")
        .arg(QDir::toNativeSeparators(q(path)), q(platform::safesave::reasonText(error)));
}

WorkStore::IndexedRecord
WorkStore::indexedRecord(std::int16_t RcodEnd,
                         const std::function<std::int16_t(const WorkStore &)> &lookup) const
{
    return indexedRecordIn(riderFile(), licenceIndexFile(), classIndexFile(), RcodEnd, lookup);
}

// lookup must search the indexes named by licencePath and classPath, since those are the ones
// rebuilt when its answer does not fit. It runs once when the first answer fits and at most twice
// otherwise.
WorkStore::IndexedRecord
WorkStore::indexedRecordIn(const QString &riderPath, const QString &licencePath,
                           const QString &classPath, std::int16_t last,
                           const std::function<std::int16_t(const WorkStore &)> &lookup) const
{
    IndexedRecord out;
    out.record = lookup(*this);
    if (indexRecordFits(out.record, last))
        return out;
    out.rebuilt = true;
    out.record = 0;
    LoadResult built;
    // Emptying comes first because old entries would survive the build wherever no rider
    // overwrites them. If either step fails, the build is skipped and built.error holds the
    // reason.
    if (emptyIndex(licencePath, licenceTemplate(), &built.error) &&
        emptyIndex(classPath, classTemplate(), &built.error))
        built = buildIndexes(riderPath, last, licencePath, classPath, nullptr, {});
    if (!built.ok) {
        out.error = built.error;
        return out;
    }
    // Asks again with the fresh indexes. An answer that still does not fit becomes 0 instead of
    // starting another rebuild.
    const std::int16_t again = lookup(*this);
    out.record = indexRecordFits(again, last) ? again : std::int16_t(0);
    return out;
}

// Unlike LoadWorkFile, this leaves the rider file's header as it is, even when the count was
// damaged; the corrected count is found in the result alone. The caller empties both indexes
// beforehand.
WorkStore::LoadResult WorkStore::rebuildIndexes(const QString &riderPath,
                                                const QString &licencePath,
                                                const QString &classPath, RecordList *dataList,
                                                const Progress &progress)
{
    LoadResult result;
    common::EventHeader header;
    if (!common::readHeader(riderPath, header, &result.error))
        return result;
    const LastRecord last = checkedLastRecord(riderPath, header.LastRecordNo, riderPath);
    if (!last.ok) {
        result.error = last.error;
        return result;
    }
    result = buildIndexes(riderPath, last.RcodEnd, licencePath, classPath, dataList, progress);
    result.damagedHeader = last.damaged;
    return result;
}

// Reads the records in ascending order and writes each record number at the offset derived from
// its key. Two riders with the same key share an offset, so the higher record number overwrites
// the lower. A null dataList builds the indexes without filling a list.
WorkStore::LoadResult WorkStore::buildIndexes(const QString &riderPath, std::int16_t last,
                                              const QString &licencePath, const QString &classPath,
                                              RecordList *dataList, const Progress &progress)
{
    LoadResult result;
    result.RcodEnd = last;
    result.ok = true;
    // Without riders this succeeds before a file is opened or a progress callback is run.
    if (last <= 1)
        return result;
    const std::int32_t n = last;
    common::RecordReader reader(riderPath, common::kPassBlockRecords);
    IndexFile::Session licences(s(licencePath));
    IndexFile::Session classes(s(classPath));
    if (!reader.isOpen()) {
        result.ok = false;
        result.error = QStringLiteral("%1 を開けません。(%2)")
                           .arg(QDir::toNativeSeparators(riderPath), reader.errorString());
        return result;
    }
    if (!licences.isOpen() || !classes.isOpen()) {
        result.ok = false;
        result.error = indexNotOpenedMessage(licences.isOpen() ? classes : licences);
        return result;
    }
    // Called after the open checks have passed, so the early returns above need no matching hide;
    // the paths from here on all reach it.
    if (progress.show)
        progress.show(1, n);
    QStringList names;
    std::vector<std::int16_t> records;
    names.reserve(n - 1);
    records.reserve(std::size_t(n - 1));
    common::RiderKeys rider;
    for (std::int32_t r = 2; r <= n; ++r) {
        if (progress.setValue)
            progress.setValue(r);
        // A read failure leaves the loop but not the method: the sessions are still closed, the
        // progress display is hidden, and the riders read so far reach the list.
        if (!reader.readRiderKeys(r, rider)) {
            result.ok = false;
            result.error = QStringLiteral("%1 を読み込めません。(%2)")
                               .arg(QDir::toNativeSeparators(riderPath), reader.errorString());
            break;
        }
        const auto rec = std::int16_t(r);
        // names and records grow together, so both hold the rider of record r at position r - 2.
        names.append(rider.RiderName);
        records.push_back(rec);
        // Riders whose licence has no positive value are listed but get no entry in the licence
        // index.
        const std::int32_t licence = licenceValue(s(rider.LicenceNo));
        if (licence > 0)
            licences.write(LicenceIndex::offset(licence), rec);
        for (int e = 0; e < common::kEntries; ++e) {
            const std::int16_t code = rider.EntryCodes[e];
            // Code 0 ends the rider's entries, whereas a bib of 0 below skips just that entry and
            // reading goes on with the next.
            if (code == 0)
                break;
            const std::int16_t bib = rider.EntryBibs[e];
            if (bib == 0)
                continue;
            // A negative offset means the code and bib have no place in the index; the rider stays
            // in the list all the same.
            const std::int32_t at = ClassIndex::offsetOfEntry(code, bib);
            if (at >= 0)
                classes.write(at, rec);
        }
    }
    // Both index files are closed whatever the first one gives.
    const bool licencesClosed = licences.close();
    const bool classesClosed = classes.close();
    const bool written = licencesClosed && classesClosed;
    if (progress.hide)
        progress.hide();
    if (dataList)
        dataList->append(names, records);
    // An earlier read error takes precedence over a write error. When both closes failed, the
    // licence index is the one named.
    if (result.ok && !written) {
        result.ok = false;
        result.error = indexNotWrittenMessage(licencesClosed ? classes : licences);
    }
    // Counts the riders actually read, which is fewer than last - 1 after a read error.
    result.riders = int(names.size());
    return result;
}

// An empty result means the file may be read in. Truncated files are let through too: when the
// header claims more records than the size holds, checkedLastRecord takes the count from the size.
QString refusalToReadIn(const QString &path)
{
    const common::EventFileCheck check = common::checkEventFile(path);
    switch (check.verdict) {
    case common::EventFileCheck::Verdict::EventFile:
    case common::EventFileCheck::Verdict::Truncated:
        return QString();
    case common::EventFileCheck::Verdict::NotEventFile:
        return common::notEventFileText(QDir::toNativeSeparators(path));
    case common::EventFileCheck::Verdict::Unreadable:
        break;
    }
    return QStringLiteral("ファイル 「%1」 を読み込めません。\r%2")
        .arg(QDir::toNativeSeparators(path), check.error);
}

// Nothing is moved yet: each file starts as LeftAlone, so destroying the object without take()
// changes nothing. The path getter is stored beside the path because giveBack has to resolve the
// name again.
WorkCopyKeep::WorkCopyKeep(const WorkStore &store) : store_(store)
{
    for (QString (WorkStore::*name)() const :
         {&WorkStore::riderFile, &WorkStore::licenceIndexFile, &WorkStore::classIndexFile}) {
        const QString path = (store_.*name)();
        files_.push_back({path, path + QStringLiteral(".keep"), name, Was::LeftAlone});
    }
}

// Errors are dropped here; a caller that wants to report them calls giveBack itself first. That
// call marks the files LeftAlone, so this one then finds nothing to do.
WorkCopyKeep::~WorkCopyKeep()
{
    if (!committed_)
        giveBack();
}

namespace {

// On failure errno is taken right after the call, before another library call can change it.
bool renameOver(const QString &from, const QString &to, int *why)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *why = errno;
    return false;
}

} // namespace

// After success the plain files are gone from their usual paths and stand under their .keep names,
// so new ones have to be written. Something that is not a plain file stays in place and is not
// restored later.
bool WorkCopyKeep::take(QString *error)
{
    for (File &f : files_) {
        const QFileInfo info(f.path);
        int why = 0;
        // QFileInfo::exists follows links and gives false for one whose target is gone; the second
        // test keeps such a link from being recorded as Missing.
        if (!info.exists() && !info.isSymLink()) {
            f.was = Was::Missing;
        } else if (!platform::safesave::isPlainFile(s(f.path))) {
            f.was = Was::LeftAlone;
        } else if (renameOver(f.path, f.keep, &why)) {
            // Moved aside whole: it needs no room on the disk and cannot be half written.
            f.was = Was::Kept;
        } else {
            setError(error, QStringLiteral("ファイル 「%1」 を保存できません。(%2)")
                                .arg(QDir::toNativeSeparators(f.path),
                                     q(platform::safesave::reasonText(why))));
            // Returns the files moved earlier in this loop. The one that failed is still LeftAlone
            // and is not touched.
            giveBack();
            return false;
        }
    }
    return true;
}

// Makes the new files final by deleting the kept ones. Marking each file LeftAlone also turns a
// later giveBack into a no-op.
void WorkCopyKeep::commit()
{
    committed_ = true;
    for (File &f : files_) {
        if (f.was == Was::Kept)
            QFile::remove(f.keep);
        f.was = Was::LeftAlone;
    }
}

// Restores what take() found: kept files are moved back, and files that did not exist before are
// deleted. A failure does not stop the loop, so the remaining files are still handled.
bool WorkCopyKeep::giveBack(QString *error)
{
    bool all = true;
    // The text is stored while all is still true, so the first failure is the one reported.
    auto failed = [&](const QString &text) {
        if (all)
            setError(error, text);
        all = false;
    };
    for (File &f : files_) {
        // A file the open wrote under another spelling of the name than the kept one.
        const QString written = (store_.*f.name)();
        // Removed before the old file returns; otherwise two files whose names differ in spelling
        // would stand side by side and the next lookup could pick the wrong one.
        if (f.was != Was::LeftAlone && written != f.path &&
            platform::safesave::isPlainFile(s(written)))
            QFile::remove(written);
        int why = 0;
        // The rename puts the old file in place of one written at the same path meanwhile. If it
        // fails, the message tells the operator under which .keep name the old content remains.
        if (f.was == Was::Kept && !renameOver(f.keep, f.path, &why)) {
            failed(QStringLiteral("ファイル 「%1」 を元に戻せません。(%2)\r"
                                  "元の内容は 「%3」 にあります。")
                       .arg(QDir::toNativeSeparators(f.path),
                            q(platform::safesave::reasonText(why)),
                            QDir::toNativeSeparators(f.keep)));
        } else if (f.was == Was::Missing && platform::safesave::isPlainFile(s(f.path)) &&
                   !QFile::remove(f.path)) {
            failed(QStringLiteral("ファイル 「%1」 を削除できません。")
                       .arg(QDir::toNativeSeparators(f.path)));
        }
        // Given back, or its kept copy is the only old one left and stays where it is.
        f.was = Was::LeftAlone;
    }
    return all;
}

} // namespace entry
