// The working copy Rider.ve_ and the rebuild of its two indexes from generated event files.
#include "TestSupport.h"
#include "common/EventFile.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace entry;

namespace {

// One generated rider as a test states it; makeEventFile turns the rider at list position i into
// record i + 2, because record 1 is the header.
struct Rider
{
    QString name;
    QString licence;
    // The order matters: pairs go into the record's entry slots in list order, so a {0, 0} pair
    // can stand in the middle to test where the scan of a rider's entries ends.
    QList<QPair<int, int>> entries; // entry code, stored bib
};

// A file that cannot be opened gives the same empty array as a file of length 0, so a size check
// of 0 does not prove that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads one little-endian 16-bit slot of an index file, where the slot's position is the key and
// its value is the rider's record number.
std::int16_t valueAt(const QByteArray &bytes, int offset)
{
    // An index file ends at the last slot written, so a slot past the end reads as 0, meaning no
    // rider.
    if (offset + 1 >= bytes.size())
        return 0;
    // Each byte goes through quint8 first; a plain signed char of 0x80 or more would sign-extend
    // and spoil the other half.
    return std::int16_t(quint8(bytes.at(offset)) | (quint8(bytes.at(offset + 1)) << 8));
}

// An event file as the entry program writes it: the 230-byte header view, then the riders.
// scoringTail fills header bytes 230..511 as the scoring program's setup would.
QString makeEventFile(const QString &path, const QList<Rider> &riders, bool scoringTail = false)
{
    // Tests pass paths in folders that do not exist yet, such as VEKDATA.
    QDir().mkpath(QFileInfo(path).absolutePath());
    common::EventHeader h;
    // The count includes the header record: three riders give 4, which is also the number of the
    // last rider's record.
    h.LastRecordNo = 1 + int(riders.size());
    // Deliberately not the file's real path, so a test can tell that loading replaced it with the
    // path it was given.
    h.FilePath = QStringLiteral("C:/old/place.vek");
    h.Venue = QStringLiteral("もてぎ");
    h.MeetingYear = 2026;
    h.MeetingFromMonth = 5;
    h.MeetingFromDay = 3;
    QFile::remove(path);
    // Failure is reported as an empty path, which a caller can check before using the file.
    if (!common::createEventFile(path, h))
        return {};
    for (int i = 0; i < riders.size(); ++i) {
        common::RiderRecord r;
        r.RiderName = riders[i].name;
        r.LicenceNo = riders[i].licence;
        for (int e = 0; e < riders[i].entries.size(); ++e) {
            // There is no bounds check here, so a rider's list must not be longer than the
            // record's entry slots.
            r.EntryCodes[e] = std::int16_t(riders[i].entries[e].first);
            r.EntryBibs[e] = std::int16_t(riders[i].entries[e].second);
        }
        // Data the indexes do not use gets non-zero values too, so a byte comparison of the
        // records would show it being lost.
        r.LapMarks[0] = QByteArray("00123510000000000000");
        r.Disqualified = 1;
        if (!common::writeRider(path, i + 2, r))
            return {};
    }
    if (scoringTail) {
        QFile f(path);
        // ReadWrite keeps the header and riders already written; WriteOnly alone would truncate
        // the file.
        if (!f.open(QIODevice::ReadWrite))
            return {};
        f.seek(230);
        // 230 + 282 = 512, so the tail fills the header's record exactly and stops where rider
        // record 2 begins.
        QByteArray tail(282, '\0');
        // Neighbouring bytes differ (1, 8, 15, ...), so a tail that was shifted, cleared or partly
        // overwritten does not compare equal.
        for (int i = 0; i < tail.size(); ++i)
            tail[i] = char(i * 7 + 1);
        f.write(tail);
    }
    return path;
}

} // namespace

// Each test makes its own TestEnv before its WorkStore, since the default constructor takes its
// folder from the environment. The usual order is then ensureWorkFolder, emptyIndexes, copyIn and
// LoadWorkFile: the load reads the working copy, not the event file, and adds to whatever the
// indexes hold.
class TestEntryWorkCopy : public QObject
{
    Q_OBJECT
private slots:
    void foldersAndFilesFoundWithoutRegardToCase();
    void newWorkCopyIsTheHeaderView();
    void loadWorkFileBuildsBothIndexes();
    void loadWorkFileEdgeCases();
    void noRidersLeavesEverythingEmpty();
    void recordNumbersAbove32767AreRefused();
    void damagedLastRecordNoBelowOne();
    void damagedCountIsTakenFromTheRecordsHeld_data();
    void damagedCountIsTakenFromTheRecordsHeld();
    void headerViewKeepsTheScoringSetup();
    void copyBackAndTemplates();
    void recordReaderMatchesSingleReads();
    void referenceCopyIndexes();
};

// Names found on disk are returned in the case they have there; a file that is absent gets its
// default name inside the folder that was found. That is why DBLicen1.dbs keeps its capitals while
// dbclass1.dbs, which was not created, is in lower case.
void TestEntryWorkCopy::foldersAndFilesFoundWithoutRegardToCase()
{
    testsupport::TestEnv env;
    QDir(env.home()).mkpath("Base/VekBase");
    env.writeFile("Base/VekBase/DBLicen1.dbs", QByteArray(4, '\0'));
    env.writeFile("Base/DbClass.DBS", QByteArray(8, '\0'));
    WorkStore store; // the program folder from TRIAL_HOME
    QCOMPARE(store.programFolder(), env.home());
    QCOMPARE(store.workFolder(), env.home() + "/Base/VekBase");
    QCOMPARE(store.licenceIndexFile(), env.home() + "/Base/VekBase/DBLicen1.dbs");
    QCOMPARE(store.classIndexFile(), env.home() + "/Base/VekBase/dbclass1.dbs");
    QCOMPARE(store.classTemplate(), env.home() + "/Base/DbClass.DBS");
    QCOMPARE(store.riderFile(), env.home() + "/Base/VekBase/Rider.ve_");
    QCOMPARE(store.referenceRiderFile(), env.home() + "/Base/VekBase/Rider0.ve_");
    QCOMPARE(store.mergeRiderFile(), env.home() + "/Base/VekBase/LinkBak_.vek");
    QCOMPARE(store.mergeClassIndexFile(), env.home() + "/Base/VekBase/LnkClass1.dbs");

    testsupport::TestEnv fresh;
    WorkStore blank(fresh.home());
    // Nothing exists in this home, so the default upper-case path is returned first and the folder
    // is created only by ensureWorkFolder.
    QCOMPARE(blank.workFolder(), fresh.home() + "/BASE/VEKBASE");
    QVERIFY(blank.ensureWorkFolder());
    QVERIFY(QDir(fresh.home() + "/BASE/VEKBASE").exists());
}

void TestEntryWorkCopy::newWorkCopyIsTheHeaderView()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    // Five records long, so leftovers would show in the size check if the new copy were written
    // over the old one without shortening it.
    env.writeFile("BASE/VEKBASE/Rider.ve_", QByteArray(5 * 512, 'x')); // an old copy is replaced
    const QString path = env.home() + "/VEKDATA/Users1.vek";
    QVERIFY(store.createNewWorkCopy(path));
    const QByteArray b = fileBytes(store.riderFile());
    QCOMPARE(b.size(), 230);
    // The expected header is built byte by byte: the count 1 in byte 0, the code page 932 path
    // padded with spaces to 176 bytes at 22..197, the untitled flag at 222, and zero elsewhere.
    QByteArray expected(230, '\0');
    expected[0] = 1;
    const QByteArray p = testsupport::cp932(path);
    expected.replace(22, 176, p + QByteArray(176 - p.size(), ' '));
    expected[222] = 1;
    QCOMPARE(b, expected);
    common::EventHeader h;
    QVERIFY(store.readHeaderView(h));
    QCOMPARE(h.LastRecordNo, 1);
    QCOMPARE(h.UntitledFlag, std::int16_t(1));
    QCOMPARE(h.FilePath, path);
}

// Follows three riders through a whole load: progress calls, list rows, both index files by raw
// offset, the header rewrite and the copy back. Raw offsets are checked besides the accessors, so
// an error shared by the index's reading and writing code cannot cancel itself out.
void TestEntryWorkCopy::loadWorkFileBuildsBothIndexes()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    const QString event = makeEventFile(env.file("VEKDATA/大会.vek"),
                                        {{QStringLiteral("山田太郎"), "000123", {{2525, 1099}}},
                                         {QStringLiteral("鈴木"), "4567", {{2018, 7}, {1625, 1}}},
                                         {QStringLiteral("佐藤花子"), "", {{203, 15}}}},
                                        true);
    QVERIFY(!event.isEmpty());
    // Taken before the load, to show afterwards which bytes of the working copy differ from the
    // event file.
    const QByteArray original = fileBytes(event);
    QVERIFY(store.emptyIndexes());
    QVERIFY(store.copyIn(event));
    RecordList list;
    QList<int> shown;
    int maximum = 0;
    bool hidden = false;
    int minimum = 0;
    // The three callbacks receive the range, each step and the end. Steps are record numbers, so
    // three riders run from 2 to 4 within a range of 1 to 4.
    WorkStore::Progress progress{[&](int lo, int hi) {
                                     minimum = lo;
                                     maximum = hi;
                                 },
                                 [&](int v) { shown.append(v); }, [&] { hidden = true; }};
    const auto res = store.LoadWorkFile(event, list, progress);
    QVERIFY2(res.ok, qPrintable(res.error));
    QCOMPARE(res.RcodEnd, std::int16_t(4));
    QCOMPARE(res.riders, 3);
    QCOMPARE(minimum, 1);
    QCOMPARE(maximum, 4);
    QCOMPARE(shown, (QList<int>{2, 3, 4}));
    QVERIFY(hidden);

    QCOMPARE(list.count(), 3);
    QCOMPARE(list.text(0), QStringLiteral("山田太郎"));
    QCOMPARE(list.text(2), QStringLiteral("佐藤花子"));
    // A row's data is its record number, which is the row plus 2 because rows start at 0 and
    // riders at record 2.
    QCOMPARE(list.itemData(0), std::int16_t(2));
    QCOMPARE(list.itemData(2), std::int16_t(4));

    const QByteArray cls = fileBytes(store.classIndexFile());
    QCOMPARE(cls.size(), 1375022);
    // An entry code is event * 100 + class. The offsets checked here all fit 2 * ((event - 1) *
    // 27500 + (class - 1) * 1100 + bib + 11). Code 203 with bib 15 gives 2 * (27500 + 2200 + 26) =
    // 59452, and code 2525 with bib 1099 gives 1375020, whose two bytes end the file at 1375022.
    QCOMPARE(valueAt(cls, 1375020), std::int16_t(2));
    QCOMPARE(valueAt(cls, 1082436), std::int16_t(3));
    QCOMPARE(valueAt(cls, 877824), std::int16_t(3));
    QCOMPARE(valueAt(cls, 59452), std::int16_t(4));
    // Four entries were stored, each with a record number below 256, so exactly one byte of each
    // slot is non-zero; a higher count would mean a stray write.
    int nonZero = 0;
    for (char c : cls)
        nonZero += c != 0;
    QCOMPARE(nonZero, 4);
    QCOMPARE(store.classIndex().get(20, 18, 7), std::int16_t(3));

    const QByteArray lic = fileBytes(store.licenceIndexFile());
    // A licence number n sits at 2 * (n - 1): "000123" is read as 123 and lands at 244. The rider
    // without a licence adds nothing, so the file ends right after slot 4567.
    QCOMPARE(valueAt(lic, 244), std::int16_t(2));
    QCOMPARE(valueAt(lic, 2 * (4567 - 1)), std::int16_t(3));
    QCOMPARE(lic.size(), 2 * 4567);
    QCOMPARE(store.licenceIndex().get(123), std::int16_t(2));

    // The path was written into the header view only; the riders and the scoring setup kept.
    const QByteArray work = fileBytes(store.riderFile());
    QCOMPARE(work.size(), original.size());
    QCOMPARE(work.mid(230), original.mid(230));
    // The path field covers bytes 22..197, so the header is compared on both sides of it: 0..21
    // here and 198..229 on the next line.
    QCOMPARE(work.left(22), original.left(22));
    QCOMPARE(work.mid(198, 32), original.mid(198, 32));
    common::EventHeader h;
    QVERIFY(store.readHeaderView(h));
    QCOMPARE(h.FilePath, event);
    QCOMPARE(h.Venue, QStringLiteral("もてぎ"));
    // Copying back gives the event file the working copy's bytes.
    QVERIFY(store.copyBack(event));
    QCOMPARE(fileBytes(event), work);
}

// Covers the entries and licences that must be skipped or overwritten, then counts the non-zero
// bytes to prove that nothing else reached the class index.
void TestEntryWorkCopy::loadWorkFileEdgeCases()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    const QString event = makeEventFile(
        env.file("e.vek"),
        {{"A", "000042", {{101, 5}, {102, 0}, {0, 0}, {103, 9}}}, // bib 0, then the list ends
         {"B", "X00042", {{101, 1005}}},                          // no licence: no entry
         {"C", "000042", {{101, 5}}},                             // same licence and bib: wins
         {"D", "0", {{2699, 3}, {126, 3}, {-101, 3}}}});          // codes out of range
    QVERIFY(store.emptyIndexes());
    QVERIFY(store.copyIn(event));
    RecordList list;
    const auto res = store.LoadWorkFile(event, list);
    QVERIFY(res.ok);
    QCOMPARE(res.RcodEnd, std::int16_t(5));
    const ClassIndex cls = store.classIndex();
    // Riders A and C share event 1, class 1, bib 5; records are indexed in ascending order, so C's
    // record 4 replaces A's record 2.
    QCOMPARE(cls.get(1, 1, 5), std::int16_t(4));
    // Rider B's licence cannot be indexed, yet his entry is: the two indexes are filled
    // independently.
    QCOMPARE(cls.get(1, 1, 1005), std::int16_t(3));
    // The pair {103, 9} comes after the {0, 0} that ends rider A's list, so it is never reached.
    QCOMPARE(cls.get(1, 3, 9), std::int16_t(0));
    const QByteArray bytes = fileBytes(store.classIndexFile());
    int nonZero = 0;
    for (char c : bytes)
        nonZero += c != 0;
    // Just the slots for bibs 5 and 1005 are filled. Bib 0 and rider D's codes (event 26, class 26
    // and a negative code) leave no trace.
    QCOMPARE(nonZero, 2);
    QCOMPARE(store.licenceIndex().get(42), std::int16_t(4));
    // 84 = 2 * 42, so licence 42 is the last slot, and the "0" of rider D wrote nothing.
    QCOMPARE(fileBytes(store.licenceIndexFile()).size(), 84);
}

void TestEntryWorkCopy::noRidersLeavesEverythingEmpty()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    const QString event = makeEventFile(env.file("none.vek"), {});
    QCOMPARE(fileBytes(event).size(), 230);
    QVERIFY(store.emptyIndexes());
    QVERIFY(store.copyIn(event));
    RecordList list;
    bool shown = false;
    // The step callback is left empty while the other two set the flag, so the test fails if a
    // load without riders shows or hides the progress display.
    WorkStore::Progress progress{[&](int, int) { shown = true; }, {}, [&] { shown = true; }};
    const auto res = store.LoadWorkFile(event, list, progress);
    QVERIFY(res.ok);
    QCOMPARE(res.RcodEnd, std::int16_t(1));
    QCOMPARE(list.count(), 0);
    QVERIFY(!shown);
    QCOMPARE(fileBytes(store.licenceIndexFile()).size(), 0);
    QCOMPARE(fileBytes(store.classIndexFile()).size(), 0);
    // Only the path changed, and the file stays 230 bytes long.
    const QByteArray work = fileBytes(store.riderFile());
    QCOMPARE(work.size(), 230);
    common::EventHeader h;
    QVERIFY(store.readHeaderView(h));
    QCOMPARE(h.FilePath, event);
}

// Record numbers are kept as 16-bit signed values, so 32767 is the last one that fits. The test
// tries the first number above it, then the limit itself.
void TestEntryWorkCopy::recordNumbersAbove32767AreRefused()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    const QString event = makeEventFile(env.file("big.vek"), {{"A", "000001", {{101, 1}}}});
    QFile f(event);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.write(QByteArray("\x00\x80\x00\x00", 4)); // LastRecordNo 32768: would wrap to -32768
    // The size has to match the count: with fewer slots the header would count as damaged, and the
    // number would be taken from the slots held instead of being refused.
    QVERIFY(f.resize(qint64(32768) * 512));     // and the file holds that many slots
    f.close();
    QVERIFY(store.emptyIndexes());
    QVERIFY(store.copyIn(event));
    const QByteArray before = fileBytes(store.riderFile());
    RecordList list;
    // This path differs from the one in the header, so the byte comparison below would reveal a
    // header rewritten before the refusal.
    const auto res = store.LoadWorkFile(QStringLiteral("/other/path.vek"), list);
    QVERIFY(!res.ok);
    QVERIFY(res.error.contains("32768"));
    QVERIFY(res.error.contains("32767"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(fileBytes(store.riderFile()), before);
    QCOMPARE(fileBytes(store.licenceIndexFile()).size(), 0);
    QCOMPARE(fileBytes(store.classIndexFile()).size(), 0);

    // 32767 itself is a valid record number.
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.write(QByteArray("\xff\x7f\x00\x00", 4));
    QVERIFY(f.resize(qint64(32767) * 512));
    f.close();
    // The refused load left the list and the indexes empty, so only the working copy has to be
    // replaced.
    QVERIFY(store.copyIn(event));
    const auto ok = store.LoadWorkFile(event, list);
    QVERIFY(ok.ok);
    QCOMPARE(ok.RcodEnd, std::int16_t(32767));
    // Records 2 to 32767 make 32766 riders, in rows 0 to 32765.
    QCOMPARE(list.count(), 32766);
    QCOMPARE(list.itemData(32765), std::int16_t(32767));
    QCOMPARE(list.text(32765), QString()); // an all-zero record
    QVERIFY(ok.damagedHeader.isEmpty());
}

void TestEntryWorkCopy::damagedLastRecordNoBelowOne()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    // One zeroed header record and no riders: the stored count is 0.
    env.writeFile("BASE/VEKBASE/Rider.ve_", QByteArray(512, '\0'));
    RecordList list;
    const auto res = store.LoadWorkFile(QStringLiteral("/x/y.vek"), list);
    QVERIFY(res.ok);
    QCOMPARE(res.RcodEnd, std::int16_t(1)); // never 0: the next record must not be the header

    std::int16_t rec = 99;
    QString error;
    // Values below 1 are raised to 1 and count as success; values above 32767 fail, set the error
    // and leave the output alone.
    QVERIFY(toRecordNo(-5, rec, &error));
    QCOMPARE(rec, std::int16_t(1));
    QVERIFY(toRecordNo(32767, rec, &error));
    QCOMPARE(rec, std::int16_t(32767));
    QVERIFY(!toRecordNo(70000, rec, &error));
    QCOMPARE(rec, std::int16_t(32767)); // left as it was
    QVERIFY(error.contains("70000"));
}

void TestEntryWorkCopy::damagedCountIsTakenFromTheRecordsHeld_data()
{
    // Written over the first four bytes of the header, in place of the correct count of 4.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("cut"); // bytes cut off the end of a file of three riders
    QTest::addColumn<int>("rcodEnd");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound") << 4 << 0 << 4 << false;
    QTest::newRow("negative") << -5 << 0 << 4 << true;
    QTest::newRow("zero") << 0 << 0 << 4 << true;
    QTest::newRow("beyond the file") << 7 << 0 << 4 << true;
    // 2048 - 100 = 1948 bytes still reach into the fourth slot; a partly filled slot counts as
    // held, so the stored 4 stands.
    QTest::newRow("last rider cut short") << 4 << 100 << 4 << false;
    // Only three slots remain, so a stored 4 points past the end and is replaced by 3.
    QTest::newRow("last rider gone") << 4 << 512 << 3 << true;
    // A count below the number of slots is accepted as it is, and the rider in the slot after it
    // is left out.
    QTest::newRow("slot left by a deletion") << 3 << 0 << 3 << false;
}

// The working copy and a reference copy take a damaged count from the records they hold; the
// working copy's header gets that count, so the next rider goes after the last one present.
void TestEntryWorkCopy::damagedCountIsTakenFromTheRecordsHeld()
{
    QFETCH(int, stored);
    QFETCH(int, cut);
    QFETCH(int, rcodEnd);
    QFETCH(bool, damaged);
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    const QString event = makeEventFile(
        env.file("d.vek"),
        {{"A", "000001", {{101, 1}}}, {"B", "000002", {{101, 2}}}, {"C", "000003", {{101, 3}}}});
    QFile f(event);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // These are the int's bytes as they lie in memory, which match the header's little-endian
    // count only on a little-endian machine.
    QVERIFY(f.write(QByteArray::fromRawData(reinterpret_cast<const char *>(&stored), 4)) == 4);
    QVERIFY(f.resize(f.size() - cut));
    f.close();

    QVERIFY(store.emptyIndexes());
    QVERIFY(store.copyIn(event));
    RecordList list;
    const auto res = store.LoadWorkFile(event, list);
    QVERIFY(res.ok);
    QCOMPARE(res.RcodEnd, std::int16_t(rcodEnd));
    QCOMPARE(list.count(), rcodEnd - 1);
    QCOMPARE(!res.damagedHeader.isEmpty(), damaged);
    // The message has to quote the bad value in brackets, such as "(-5)", so the user can see what
    // the header held.
    if (damaged)
        QVERIFY(res.damagedHeader.contains(QStringLiteral("(%1)").arg(stored)));
    common::EventHeader h;
    QVERIFY(store.readHeaderView(h));
    // A damaged count is corrected in the working copy's header; a sound one stays as stored.
    QCOMPARE(h.LastRecordNo, damaged ? rcodEnd : stored);

    // The same count for a reference copy, whose header is only read.
    const QString reference = env.file("BASE/VEKBASE/Rider0.ve_");
    // QFile::copy does not overwrite an existing file; this works for each data row because each
    // has its own fresh TestEnv.
    QVERIFY(QFile::copy(event, reference));
    const auto ref = WorkStore::rebuildIndexes(reference, store.referenceLicenceIndexFile(),
                                               store.referenceClassIndexFile());
    QVERIFY(ref.ok);
    QCOMPARE(ref.RcodEnd, std::int16_t(rcodEnd));
    QCOMPARE(ref.riders, rcodEnd - 1);
    QCOMPARE(!ref.damagedHeader.isEmpty(), damaged);
    // The event file still holds the stored count, damaged or not, so equality shows that the
    // reference copy was not corrected.
    QCOMPARE(fileBytes(reference), fileBytes(event));
}

// Reads the header view, changes it and writes it back, then checks that bytes from 230 on and
// everything before the venue are the same as before.
void TestEntryWorkCopy::headerViewKeepsTheScoringSetup()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    const QString event = makeEventFile(env.file("s.vek"), {{"A", "1", {}}}, true);
    QVERIFY(store.copyIn(event));
    const QByteArray before = fileBytes(store.riderFile());
    common::EventHeader h;
    QVERIFY(store.readHeaderView(h));
    h.Venue = QStringLiteral("ツインリンクもてぎ");
    h.MeetingToMonth = 5;
    h.MeetingToDay = 4;
    QVERIFY(store.writeHeaderView(h));
    const QByteArray after = fileBytes(store.riderFile());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.mid(230), before.mid(230));
    QCOMPARE(after.left(198), before.left(198));
    const QByteArray venue = testsupport::cp932(QStringLiteral("ツインリンクもてぎ"));
    // The venue field is 24 bytes filled up with zeros, unlike the path, which is filled with
    // spaces. The nine characters here take 18 bytes, leaving 6 zeros.
    QCOMPARE(after.mid(198, 24), venue + QByteArray(24 - venue.size(), '\0'));
    QCOMPARE(int(after.at(228)), 5);
    QCOMPARE(int(after.at(229)), 4);
}

void TestEntryWorkCopy::copyBackAndTemplates()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    // With templates: copying them over empties the indexes.
    env.writeFile("BASE/dblicen.dbs", QByteArray(64, '\0'));
    env.writeFile("BASE/dbclass.dbs", QByteArray(128, '\0'));
    // Values are put in first so that there is something to clear; the different template lengths,
    // 64 and 128, then show that each index received its own template.
    QVERIFY(store.licenceIndex().put(5, 9));
    QVERIFY(store.classIndex().put(1, 1, 1, 9));
    QVERIFY(store.emptyIndexes());
    QCOMPARE(fileBytes(store.licenceIndexFile()), QByteArray(64, '\0'));
    QCOMPARE(fileBytes(store.classIndexFile()), QByteArray(128, '\0'));
    // A failed copy leaves the target as it was.
    const QString target = env.writeFile("keep.vek", "old");
    QVERIFY(!WorkStore::copyFile(env.file("missing.vek"), target));
    QCOMPARE(fileBytes(target), QByteArray("old"));
    QString error;
    // copyFile does not create missing folders; it fails and fills in the error text.
    QVERIFY(!WorkStore::copyFile(target, env.file("no/such/folder/x.vek"), &error));
    QVERIFY(!error.isEmpty());
}

// LoadWorkFile reads through one open reader; it must see exactly what the single reads see.
void TestEntryWorkCopy::recordReaderMatchesSingleReads()
{
    testsupport::TestEnv env;
    const QString event =
        makeEventFile(env.file("r.vek"), {{"A", "1", {{101, 1}}}, {"B", "2", {}}});
    QFile f(event);
    QVERIFY(f.open(QIODevice::Append));
    f.write("tail"); // a short last record
    f.close();
    common::RecordReader reader(event);
    QVERIFY(reader.isOpen());
    // The file holds a header, two riders and the four bytes "tail", so record 4 is short and
    // record 5 lies wholly past the end. Both ways of reading must still succeed there and fill
    // the same 512 bytes.
    for (int k = 1; k <= 5; ++k) {
        common::RecordBytes a, b;
        QVERIFY(reader.read(k, a));
        QVERIFY(common::readRecord(event, k, b));
        QCOMPARE(QByteArray(a.data(), 512), QByteArray(b.data(), 512));
    }
    common::RiderRecord r;
    QVERIFY(reader.readRider(3, r));
    QCOMPARE(r.RiderName, QStringLiteral("B"));
    common::RecordBytes x;
    // Record numbers start at 1, so 0 is refused even on an open reader.
    QVERIFY(!reader.read(0, x));
    common::RecordReader missing(env.file("missing.vek"));
    QVERIFY(!missing.isOpen());
    QVERIFY(!missing.read(2, x));
    QVERIFY(!missing.errorString().isEmpty());
}

// The reference copy is indexed the same way into its own files; its header is left alone.
void TestEntryWorkCopy::referenceCopyIndexes()
{
    testsupport::TestEnv env;
    WorkStore store;
    QVERIFY(store.ensureWorkFolder());
    const QString ref = makeEventFile(env.file("ref.vek"), {{"A", "000123", {{203, 15}}}});
    QVERIFY(WorkStore::copyFile(ref, store.referenceRiderFile()));
    // No templates exist here, and these static calls are given the reference file names, so the
    // working copy's own indexes are never created.
    QVERIFY(WorkStore::emptyIndex(store.referenceLicenceIndexFile(), store.licenceTemplate()));
    QVERIFY(WorkStore::emptyIndex(store.referenceClassIndexFile(), store.classTemplate()));
    const QByteArray before = fileBytes(store.referenceRiderFile());
    const auto res =
        WorkStore::rebuildIndexes(store.referenceRiderFile(), store.referenceLicenceIndexFile(),
                                  store.referenceClassIndexFile());
    QVERIFY(res.ok);
    QCOMPARE(res.riders, 1);
    // The same slots as in the working copy for licence 123 and for code 203 with bib 15; the
    // value is 2 because the only rider is record 2.
    QCOMPARE(valueAt(fileBytes(store.referenceLicenceIndexFile()), 244), std::int16_t(2));
    QCOMPARE(valueAt(fileBytes(store.referenceClassIndexFile()), 59452), std::int16_t(2));
    QCOMPARE(fileBytes(store.referenceRiderFile()), before);
    // The working copy's indexes are not touched.
    QVERIFY(!QFile::exists(store.licenceIndexFile()));
    // A source file that does not exist makes the rebuild report failure.
    QVERIFY(!WorkStore::rebuildIndexes(env.file("none.vek"), env.file("l"), env.file("c")).ok);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included here,
// after the declaration, for the test to link.
QTEST_MAIN(TestEntryWorkCopy)
#include "tst_entry_workcopy.moc"
