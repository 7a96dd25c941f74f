/*
 * Merges the riders of the working copy into another event file by way of work files. mergeInto
 * checks the target, copies it, has indexes built for the copy and runs LinkAppendOnly or
 * LinkAppendUpdate; only a successful result is copied over the target. Both modes drive a Run:
 * open() checks the files, forEachRider() walks the source and looks up the licences, a lambda
 * decides what happens to the rider, and finish() writes back. The indexes must be complete before
 * a Run exists, because its sessions read them while it is constructed.
 */
#include "entry/store/LinkMerge.h"

#include "platform/QtFileError.h"

#include "common/EventFile.h"
#include "platform/QtSafeSave.h"

#include <QDir>
#include <QFile>

namespace entry::link {

namespace {

// Record k fills the bytes from (k - 1) * kSlot up to k * kSlot. Record 1 is the header, so riders
// start at record 2.
constexpr qint64 kSlot = common::kRecordSize;

QString cannotOpen(const QString &path, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" inside the path is not taken for the place of
    // the reason.
    return QStringLiteral("%1 を開けません。(%2)").arg(QDir::toNativeSeparators(path), reason);
}

// The target copy, held in memory while the riders are merged and written back whole.
class TargetCopy
{
public:
    bool load(const QString &path, QString *error)
    {
        path_ = path;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = cannotOpen(path, platform::fileErrorReason(f));
            return false;
        }
        bytes_ = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            *error = cannotOpen(path, platform::fileErrorReason(f));
            return false;
        }
        header_ = common::EventHeader::fromBytes(bytes_.left(kSlot));
        return true;
    }

    std::int32_t lastRecordNo() const { return header_.LastRecordNo; }

    common::RiderRecord rider(std::int32_t k) const
    {
        return common::RiderRecord::fromBytes(bytes_.mid((k - 1) * kSlot, kSlot));
    }

    void put(std::int32_t k, const common::RecordBytes &record)
    {
        const qint64 at = (k - 1) * kSlot;
        // The buffer grows only when record k lies past its end; bytes left over behind the last
        // counted record are overwritten as the appends reach them.
        if (bytes_.size() < at + kSlot)
            bytes_.resize(at + kSlot, '\0');
        std::copy(record.begin(), record.end(), bytes_.begin() + at);
    }

    void putRider(std::int32_t k, const common::RiderRecord &r) { put(k, r.toBytes()); }

    // LastRecordNo = last, the rest of the header as it was; then the copy goes back to disk.
    bool save(std::int32_t last, QString *error)
    {
        header_.LastRecordNo = last;
        // Until this put, record 1 in bytes_ is still the old header; the new count lives in
        // header_ alone, so this has to come before saveWholeFile.
        put(1, header_.toBytes());
        return platform::saveWholeFile(path_, bytes_, error);
    }

private:
    QString path_;
    QByteArray bytes_;
    common::EventHeader header_;
};

// Everything one mode works with: the source, the copy, the indexes, the counts.
struct Run
{
    const Files &files;
    bool licensedOnly;
    Counts &counts;
    const Hooks &hooks;
    QString *error;

    TargetCopy target;
    IndexFile::Session licences;
    IndexFile::Session classes;
    std::unique_ptr<common::RecordReader> source;
    std::int16_t sourceLast = 1;
    std::int32_t targetLast = 1;
    std::int32_t targetBefore = 1;

    // The sessions open in this initializer list, which cannot return a failure; open() asks both
    // for isOpen() before a rider is handled. files, counts and hooks are references and must
    // outlive the Run.
    Run(const Files &f, bool licensed, Counts &c, const Hooks &h, QString *e)
        : files(f), licensedOnly(licensed), counts(c), hooks(h), error(e),
          licences(f.licenceIndex.toStdString()), classes(f.classIndex.toStdString())
    {
    }

    bool fail(const QString &text)
    {
        if (error)
            *error = text;
        return false;
    }

    bool open()
    {
        // A real string for the called functions to fill, since the caller's error may be null;
        // fail() passes the text on when there is somewhere to put it.
        QString text;
        common::EventHeader header;
        if (!common::readHeader(files.source, header, &text))
            return fail(text);
        const LastRecord src = checkedLastRecord(files.source, header.LastRecordNo, files.source);
        if (!src.ok)
            return fail(src.error);
        sourceLast = src.RcodEnd;
        if (!target.load(files.targetCopy, &text))
            return fail(text);
        const LastRecord tgt =
            checkedLastRecord(files.targetCopy, target.lastRecordNo(), files.targetCopy);
        if (!tgt.ok)
            return fail(tgt.error);
        targetLast = targetBefore = tgt.RcodEnd;
        source = std::make_unique<common::RecordReader>(files.source, common::kPassBlockRecords);
        if (!source->isOpen())
            return fail(cannotOpen(files.source, source->errorString()));
        if (!licences.isOpen() || !classes.isOpen())
            return fail(indexNotOpenedMessage(licences.isOpen() ? classes : licences));
        return true;
    }

    // Runs `each` for every rider that takes part, with the target record of its licence (0 when
    // absent); `each` returns false to stop the loop.
    template <typename Each> bool forEachRider(Each each)
    {
        if (hooks.progress.show)
            hooks.progress.show(1, sourceLast);
        bool ok = true;
        // A source with the header alone has sourceLast 1 and runs no round. r is wider than
        // sourceLast, so the loop also ends when sourceLast is 32767, the top of std::int16_t.
        for (std::int32_t r = 2; r <= sourceLast; ++r) {
            if (hooks.progress.setValue)
                hooks.progress.setValue(r);
            common::RiderRecord rider;
            if (!source->readRider(r, rider)) {
                ok = fail(QStringLiteral("%1 を読み込めません。(%2)")
                              .arg(QDir::toNativeSeparators(files.source), source->errorString()));
                break;
            }
            const std::int32_t licence = licenceValue(rider.LicenceNo.toStdString());
            if (licensedOnly && licence < 1)
                continue;
            // The merge only reads the licence index, so present tells what the target held before
            // the merge. A rider without a usable licence gets 0 and is handled as absent.
            const std::int16_t present =
                licence >= 1 ? licences.read(LicenceIndex::offset(licence)) : std::int16_t(0);
            // Stopping here is no error: ok stays true, so a full target still leads to finish(),
            // which saves the riders merged so far.
            if (!each(rider, present))
                break;
        }
        if (hooks.progress.hide)
            hooks.progress.hide();
        return ok;
    }

    // False (the operator told once) when no further rider fits.
    bool roomForOne()
    {
        // With targetLast at 32000 the next rider becomes record 32001 and fits; at 32001 there is
        // no room. The limit also keeps new record numbers within std::int16_t, the type of the
        // index entries.
        if (targetLast + 1 <= kMaxTargetRecords)
            return true;
        counts.limitReached = true;
        if (hooks.limitReached)
            hooks.limitReached();
        return false;
    }

    void append(const common::RiderRecord &rider)
    {
        ++targetLast;
        target.putRider(targetLast, rider);
    }

    // The incoming rider takes each of its bibs: a target rider holding one loses it, and the
    // class index names `record`, the place the incoming rider gets.
    void takeBibs(const common::RiderRecord &rider, std::int16_t record)
    {
        for (int e = 0; e < common::kEntries; ++e) {
            const std::int16_t code = rider.EntryCodes[std::size_t(e)];
            if (code == 0)
                break;
            const std::int32_t at =
                ClassIndex::offsetOfEntry(code, rider.EntryBibs[std::size_t(e)]);
            if (rider.EntryBibs[std::size_t(e)] == 0 || at < 0)
                continue;
            const std::int16_t holder = classes.read(at);
            if (holder > 0) {
                common::RiderRecord other = target.rider(holder);
                // The holder may have this event and class at another entry position, so it is
                // looked up by code. Its entry stays and only the bib goes: code 203 with bib 10
                // becomes code 203 with bib 0.
                const int k = other.entryIndexOf(code);
                if (k >= 0) {
                    other.EntryBibs[std::size_t(k)] = 0;
                    target.putRider(holder, other);
                }
                classes.write(at, record);
            }
        }
    }

    bool finish()
    {
        QString text;
        // Both index files are closed whatever the first one gives.
        const bool licencesClosed = licences.close();
        const bool classesClosed = classes.close();
        const bool indexes = licencesClosed && classesClosed;
        if (!target.save(targetLast, &text))
            return fail(text);
        if (!indexes)
            return fail(indexNotWrittenMessage(licencesClosed ? classes : licences));
        counts.added = targetLast - targetBefore;
        return true;
    }
};

} // namespace

WorkStore::LoadResult LinkIndexBuild(const QString &targetCopy, const QString &licenceIndex,
                                     const QString &classIndex, const WorkStore::Progress &progress)
{
    return WorkStore::rebuildIndexes(targetCopy, licenceIndex, classIndex, nullptr, progress);
}

bool LinkAppendOnly(const Files &files, bool licensedOnly, Counts &counts, const Hooks &hooks,
                    QString *error)
{
    Run run(files, licensedOnly, counts, hooks, error);
    if (!run.open())
        return false;
    const bool read = run.forEachRider([&run](common::RiderRecord &rider, std::int16_t present) {
        if (present != 0)
            return true;
        // The target keeps its bibs: the incoming rider's entry stays, without its bib.
        for (int e = 0; e < common::kEntries; ++e) {
            const std::int16_t code = rider.EntryCodes[std::size_t(e)];
            if (code == 0)
                break;
            const std::int16_t bib = rider.EntryBibs[std::size_t(e)];
            const std::int32_t at = ClassIndex::offsetOfEntry(code, bib);
            // If the index names record 57 for code 203 and bib 10, the incoming rider keeps code
            // 203 and gets bib 0. Only the rider in memory changes; the source file does not.
            if (bib != 0 && at >= 0 && run.classes.read(at) > 0)
                rider.EntryBibs[std::size_t(e)] = 0;
        }
        if (!run.roomForOne())
            return false;
        run.append(rider);
        return true;
    });
    return read && run.finish();
}

bool LinkAppendUpdate(const Files &files, bool licensedOnly, Counts &counts, const Hooks &hooks,
                      QString *error)
{
    Run run(files, licensedOnly, counts, hooks, error);
    if (!run.open())
        return false;
    const bool read = run.forEachRider([&run](common::RiderRecord &rider, std::int16_t present) {
        if (present < 1) {
            if (!run.roomForOne())
                return false;
            // append() raises targetLast before it stores the rider, so targetLast + 1 is the
            // number the rider will get: with targetLast at 300 both calls use 301. After append()
            // the same expression would be one too high.
            run.takeBibs(rider, std::int16_t(run.targetLast + 1));
            run.append(rider);
            return true;
        }
        // Reads the old entries from the target copy, so it has to run before putRider overwrites
        // that record, and before takeBibs, which looks for holders in the same index.
        LinkClearEntries(run.target.rider(present), present, run.classes);
        run.takeBibs(rider, present);
        ++run.counts.updated;
        run.target.putRider(present, rider);
        return true;
    });
    return read && run.finish();
}

void LinkClearEntries(const common::RiderRecord &targetRider, std::int16_t record,
                      IndexFile::Session &classIndex)
{
    for (int e = 0; e < common::kEntries; ++e) {
        const std::int16_t code = targetRider.EntryCodes[std::size_t(e)];
        if (code == 0)
            break;
        const std::int16_t bib = targetRider.EntryBibs[std::size_t(e)];
        const std::int32_t at = ClassIndex::offsetOfEntry(code, bib);
        // An entry that names another record is left alone: clearing it would hide that rider's
        // bib from later conflict checks.
        if (bib != 0 && at >= 0 && classIndex.read(at) == record)
            classIndex.write(at, 0);
    }
}

QString refusedTarget(const QString &targetPath)
{
    const QString shown = QDir::toNativeSeparators(targetPath);
    const common::EventFileCheck check = common::checkEventFile(targetPath);
    switch (check.verdict) {
    case common::EventFileCheck::Verdict::EventFile:
        return QString();
    case common::EventFileCheck::Verdict::Unreadable:
        return QStringLiteral("追加先ファイル 「%1」 を読み込めません。(%2)")
            .arg(shown, check.error);
    case common::EventFileCheck::Verdict::NotEventFile:
        return QStringLiteral("追加先ファイル 「%1」 は大会ファイルではありません。").arg(shown);
    case common::EventFileCheck::Verdict::Truncated:
        break;
    }
    return QStringLiteral(
               "追加先ファイル 「%1」 は壊れています。ヘッダーには選手 %2 人とありますが、"
               "ファイルにあるのは %3 人分です。")
        .arg(shown)
        .arg(check.claimedRiders)
        .arg(check.presentRiders);
}

QString nothingToMergeText()
{
    return QStringLiteral(" <結果>\r\n  追加するデータがありません。");
}

QString resultText(Mode mode, const Counts &counts)
{
    const QString head = QStringLiteral(" <結果>\r\n");
    if (mode == Mode::AppendOnly) {
        if (counts.added <= 0)
            return head + QStringLiteral("  追加に該当するデータはありませんでした。");
        return head + QStringLiteral("  %1名が追加されました。").arg(counts.added);
    }
    if (counts.added <= 0 && counts.updated <= 0)
        return head + QStringLiteral("  追加及び更新に該当するデータはありませんでした。");
    // Three added and two updated give "  3名が追加  2名が更新されました。" below the heading; a part whose
    // count is 0 is left out.
    QString text = head;
    if (counts.added > 0)
        text += QStringLiteral("  %1名が追加").arg(counts.added);
    if (counts.updated > 0)
        text += QStringLiteral("  %1名が更新").arg(counts.updated);
    return text + QStringLiteral("されました。");
}

Outcome mergeInto(const WorkStore &store, const QString &targetPath, Mode mode, bool licensedOnly,
                  const Hooks &hooks)
{
    Outcome out;
    common::EventHeader header;
    if (!store.readHeaderView(header, &out.error))
        return out;
    // Decided before the target is looked at: ok becomes true, merged stays false, and the target
    // path is not even checked.
    if (header.LastRecordNo <= 1) {
        out.ok = true;
        out.result = nothingToMergeText();
        return out;
    }
    out.error = refusedTarget(targetPath);
    if (!out.error.isEmpty())
        return out;
    const Files files{store.riderFile(), store.mergeRiderFile(), store.mergeLicenceIndexFile(),
                      store.mergeClassIndexFile()};
    auto removeWorkFiles = [&files] {
        QFile::remove(files.targetCopy);
        QFile::remove(files.licenceIndex);
        QFile::remove(files.classIndex);
    };
    bool ok = WorkStore::copyFile(targetPath, files.targetCopy, &out.error) &&
              WorkStore::emptyIndex(files.licenceIndex, store.licenceTemplate(), &out.error) &&
              WorkStore::emptyIndex(files.classIndex, store.classTemplate(), &out.error);
    if (ok) {
        const WorkStore::LoadResult built =
            LinkIndexBuild(files.targetCopy, files.licenceIndex, files.classIndex, hooks.progress);
        ok = built.ok;
        if (!ok)
            out.error = built.error;
        // The target changed after it was looked at: it is refused all the same.
        if (ok && !built.damagedHeader.isEmpty()) {
            ok = false;
            // This second look may find a sound file again and return an empty text; the text from
            // the build then keeps out.error from being empty.
            out.error = refusedTarget(targetPath);
            if (out.error.isEmpty())
                out.error = built.damagedHeader;
        }
    }
    if (ok)
        ok = mode == Mode::AppendOnly
                 ? LinkAppendOnly(files, licensedOnly, out.counts, hooks, &out.error)
                 : LinkAppendUpdate(files, licensedOnly, out.counts, hooks, &out.error);
    // The target is replaced only by the finished copy.
    if (ok)
        ok = WorkStore::copyFile(files.targetCopy, targetPath, &out.error);
    // Runs after success and failure alike, and only once the Run is gone: a session with unsaved
    // changes writes its file when destroyed, which would create a removed file again.
    removeWorkFiles();
    if (!ok)
        return out;
    out.ok = true;
    out.merged = true;
    out.result = resultText(mode, out.counts);
    return out;
}

} // namespace entry::link
