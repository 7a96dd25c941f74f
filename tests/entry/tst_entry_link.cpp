// Merging the working copy into another event file: the two modes with their result texts, the
// bib conflicts, the licence check box, the 32000-rider limit, a target that cannot be written
// (left as it was, no success reported), targets that are no sound event file (refused before
// anything is written) and one of the header alone, the disk filling while indexing, and the
// dialog fomLinkFile opened from the main window, reloading the reference copy after a merge
// into the reference file.
#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "VekManParts.h"

#include "common/EventFile.h"
#include "entry/reference/ReferenceMatching.h"
#include "entry/reference/fomLinkFile.h"
#include "entry/store/LinkMerge.h"
#include "entry/store/WorkStore.h"
#include "platform/profile.h"
#include "platform/safesave.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using entry::link::Mode;

namespace {

// A rider of a fixture: licence (empty: none) and entries as entry code and stored bib.
struct Rider
{
    QString licence;
    QList<QPair<int, int>> entries;
    QString name;
};

QString writeFile(const QString &path, const QList<Rider> &riders)
{
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2);
    int n = 0;
    for (const Rider &r : riders) {
        testsupport::RiderRef ref =
            b.rider(r.name.isEmpty() ? QStringLiteral("選手%1").arg(++n) : r.name);
        if (!r.licence.isEmpty())
            ref.licence(r.licence);
        for (const auto &e : r.entries)
            ref.entry(e.first, e.second);
        // Scoring bytes of the rider travel with it.
        ref.lap(1, QByteArrayLiteral("0123"));
    }
    return b.write(path);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray slotOf(const QByteArray &file, int k)
{
    return file.mid((k - 1) * 512, 512);
}

common::RiderRecord riderOf(const QByteArray &file, int k)
{
    return common::RiderRecord::fromBytes(slotOf(file, k));
}

struct Fixture
{
    testsupport::TestEnv env;
    entry::WorkStore store{env.home()};
    QString target;
    int limitMessages = 0;

    Fixture(const QList<Rider> &source, const QList<Rider> &targetRiders)
    {
        QDir().mkpath(store.workFolder());
        writeFile(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")), source);
        target = writeFile(env.file(QStringLiteral("VEKDATA/target.vek")), targetRiders);
    }

    entry::link::Outcome merge(Mode mode, bool licensedOnly = true)
    {
        entry::link::Hooks hooks;
        hooks.limitReached = [this] { ++limitMessages; };
        return entry::link::mergeInto(store, target, mode, licensedOnly, hooks);
    }

    QByteArray source() const { return readAll(store.riderFile()); }
    QByteArray targetBytes() const { return readAll(target); }
    bool workFilesGone() const
    {
        return !QFile::exists(store.mergeRiderFile()) &&
               !QFile::exists(store.mergeLicenceIndexFile()) &&
               !QFile::exists(store.mergeClassIndexFile());
    }
};

// Grows an event file to `last` records (the added ones empty) and sets its LastRecordNo.
void growTo(const QString &path, int last)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(qint64(last) * 512));
    common::EventHeader header;
    QVERIFY(common::readHeader(path, header));
    header.LastRecordNo = last;
    f.close();
    QVERIFY(common::writeHeader(path, header, common::HeaderWrite::AsRead));
}

const QString kHead = QStringLiteral(" <結果>\r\n");

} // namespace

class TestLink : public QObject
{
    Q_OBJECT
private slots:
    void resultTexts_data();
    void resultTexts();
    void addOnlyAndAddUpdate();
    void bibConflicts_data();
    void bibConflicts();
    void licenceCheckBox();
    void limitOf32000Riders();
    void nothingToMerge();
    void targetThatCannotBeWritten();
    void targetsThatAreNoSoundEventFile_data();
    void targetsThatAreNoSoundEventFile();
    void headerOnlyTargetTakesTheRiders();
    void fullDiskWhileIndexingTheTarget();
    void dialogFromTheMainWindow();
    void dialogMessages();
};

void TestLink::resultTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("updated");
    QTest::addColumn<QString>("text");
    QTest::newRow("add only, none") << 0 << 0 << 0 << "  追加に該当するデータはありませんでした。";
    QTest::newRow("add only, 1") << 0 << 1 << 0 << "  1名が追加されました。";
    QTest::newRow("update, none") << 1 << 0 << 0
                                  << "  追加及び更新に該当するデータはありませんでした。";
    QTest::newRow("update, 3 and 2") << 1 << 3 << 2 << "  3名が追加  2名が更新されました。";
    QTest::newRow("update, added only") << 1 << 4 << 0 << "  4名が追加されました。";
    QTest::newRow("update, updated only") << 1 << 0 << 2 << "  2名が更新されました。";
}

void TestLink::resultTexts()
{
    QFETCH(int, mode);
    QFETCH(int, added);
    QFETCH(int, updated);
    QFETCH(QString, text);
    entry::link::Counts counts;
    counts.added = added;
    counts.updated = updated;
    QCOMPARE(entry::link::resultText(mode == 0 ? Mode::AppendOnly : Mode::AppendUpdate, counts),
             kHead + text);
}

void TestLink::addOnlyAndAddUpdate()
{
    const QList<Rider> source{{"000002", {{203, 21}}, "新2"}, {"000003", {{203, 31}}, "新3"}};
    const QList<Rider> target{{"000001", {{203, 11}}, "旧1"}, {"000002", {{203, 12}}, "旧2"}};
    {
        Fixture f(source, target);
        const QByteArray before = f.targetBytes();
        const QByteArray work = f.source();
        const entry::link::Outcome out = f.merge(Mode::AppendOnly);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.result, kHead + QStringLiteral("  1名が追加されました。"));
        const QByteArray after = f.targetBytes();
        QCOMPARE(after.size(), 4 * 512);
        QCOMPARE(common::lastRecordNo(f.target), 4);
        // Rider 2 stays as it was; rider 3 comes whole, its scoring bytes included.
        QCOMPARE(slotOf(after, 2), slotOf(before, 2));
        QCOMPARE(slotOf(after, 3), slotOf(before, 3));
        QCOMPARE(slotOf(after, 4), slotOf(work, 3));
        // The header keeps everything but its count.
        QCOMPARE(slotOf(after, 1).mid(4), slotOf(before, 1).mid(4));
        QCOMPARE(f.source(), work);
        QVERIFY(f.workFilesGone());
    }
    {
        Fixture f(source, target);
        const QByteArray work = f.source();
        const entry::link::Outcome out = f.merge(Mode::AppendUpdate);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.result, kHead + QStringLiteral("  1名が追加  1名が更新されました。"));
        const QByteArray after = f.targetBytes();
        QCOMPARE(common::lastRecordNo(f.target), 4);
        QCOMPARE(slotOf(after, 3), slotOf(work, 2));
        QCOMPARE(slotOf(after, 4), slotOf(work, 3));
        QCOMPARE(riderOf(after, 2).RiderName, QStringLiteral("旧1"));
        QVERIFY(f.workFilesGone());
    }
}

void TestLink::bibConflicts_data()
{
    // The target holds 旧A (licence 1) with bib 15 of event 2 class 3 and bib 7 of event 20 class
    // 18, and 旧B (licence 2) with bib 15 of event 2 class 4. What each rider holds after a merge:
    // the bibs of the entries listed in order.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("sourceEntries"); // pairs: entry code, bib
    QTest::addColumn<QString>("sourceLicence");
    QTest::addColumn<QList<int>>("holderBibs");   // bibs of 旧A after the merge
    QTest::addColumn<QList<int>>("incomingBibs"); // bibs of the merged rider
    QTest::addColumn<int>("incomingAt");

    QTest::newRow("add only: the incoming rider loses the bib")
        << 0 << QList<int>{203, 15, 204, 16} << "000009" << QList<int>{15, 7} << QList<int>{0, 16}
        << 4;
    QTest::newRow("add and update, added: the target rider loses it")
        << 1 << QList<int>{203, 15, 204, 16} << "000009" << QList<int>{0, 7} << QList<int>{15, 16}
        << 4;
    QTest::newRow("add and update, class 18 of event 20")
        << 1 << QList<int>{2018, 7} << "000009" << QList<int>{15, 0} << QList<int>{7} << 4;
    QTest::newRow("add only, class 18 of event 20")
        << 0 << QList<int>{2018, 7} << "000009" << QList<int>{15, 7} << QList<int>{0} << 4;
    QTest::newRow("updated rider keeping its own bibs")
        << 1 << QList<int>{203, 15, 2018, 7} << "000001" << QList<int>{15, 7} << QList<int>{15, 7}
        << 2;
    QTest::newRow("updated rider taking another's bib")
        << 1 << QList<int>{204, 15} << "000001" << QList<int>{15} << QList<int>{15} << 2;
}

void TestLink::bibConflicts()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, sourceEntries);
    QFETCH(QString, sourceLicence);
    QFETCH(QList<int>, holderBibs);
    QFETCH(QList<int>, incomingBibs);
    QFETCH(int, incomingAt);
    Rider incoming{sourceLicence, {}, QStringLiteral("新")};
    for (int i = 0; i + 1 < sourceEntries.size(); i += 2)
        incoming.entries.append({sourceEntries[i], sourceEntries[i + 1]});
    Fixture f({incoming},
              {{"000001", {{203, 15}, {2018, 7}}, "旧A"}, {"000002", {{204, 15}}, "旧B"}});
    const entry::link::Outcome out = f.merge(mode == 0 ? Mode::AppendOnly : Mode::AppendUpdate);
    QVERIFY2(out.ok, qPrintable(out.error));
    const QByteArray after = f.targetBytes();
    const common::RiderRecord in = riderOf(after, incomingAt);
    QCOMPARE(in.RiderName, QStringLiteral("新"));
    for (int i = 0; i < incomingBibs.size(); ++i) {
        QCOMPARE(int(in.EntryCodes[std::size_t(i)]), sourceEntries[2 * i]);
        QCOMPARE(int(in.EntryBibs[std::size_t(i)]), incomingBibs[i]);
    }
    if (incomingAt != 2) {
        const common::RiderRecord holder = riderOf(after, 2);
        for (int i = 0; i < holderBibs.size(); ++i)
            QCOMPARE(int(holder.EntryBibs[std::size_t(i)]), holderBibs[i]);
    }
    // 旧B keeps its bib unless the incoming rider took bib 15 of event 2 class 4.
    const bool tookB = sourceEntries.mid(0, 2) == QList<int>{204, 15} && mode == 1;
    QCOMPARE(int(riderOf(after, 3).EntryBibs[0]), tookB ? 0 : 15);
}

void TestLink::licenceCheckBox()
{
    const QList<Rider> source{{QString(), {{203, 40}}, "無"}, {"000005", {}, "有"}};
    struct Case
    {
        Mode mode;
        bool licensedOnly;
        const char *result;
        int last;
    };
    for (const Case &c : {Case{Mode::AppendOnly, true, "  1名が追加されました。", 3},
                          Case{Mode::AppendOnly, false, "  2名が追加されました。", 4},
                          Case{Mode::AppendUpdate, true, "  1名が追加されました。", 3},
                          Case{Mode::AppendUpdate, false, "  2名が追加されました。", 4}}) {
        Fixture f(source, {{"000001", {}, "旧"}});
        const entry::link::Outcome out = f.merge(c.mode, c.licensedOnly);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.result, kHead + QString::fromUtf8(c.result));
        QCOMPARE(common::lastRecordNo(f.target), c.last);
        // A rider without a licence never matches: merged again, it is added again.
        if (!c.licensedOnly) {
            QVERIFY(f.merge(c.mode, false).ok);
            QCOMPARE(riderOf(f.targetBytes(), 5).RiderName, QStringLiteral("無"));
        }
    }
    // Nothing that takes part, in the second mode.
    Fixture f({{QString(), {}, "無"}}, {{"000001", {}, "旧"}});
    QCOMPARE(f.merge(Mode::AppendUpdate).result,
             kHead + QStringLiteral("  追加及び更新に該当するデータはありませんでした。"));
    QCOMPARE(f.merge(Mode::AppendOnly).result,
             kHead + QStringLiteral("  追加に該当するデータはありませんでした。"));
}

void TestLink::limitOf32000Riders()
{
    struct Case
    {
        const char *name;
        Mode mode;
        int targetLast;
        const char *result;
        int lastAfter;
    };
    // Source: licence 2 (held by the target), then licences 3 and 4 (new).
    const QList<Rider> source{{"000002", {}, "更"}, {"000003", {}, "新3"}, {"000004", {}, "新4"}};
    for (const Case &c :
         {Case{"full, add only", Mode::AppendOnly, 32001,
               "  追加に該当するデータはありませんでした。", 32001},
          Case{"full, update stays", Mode::AppendUpdate, 32001, "  1名が更新されました。", 32001},
          Case{"one place left", Mode::AppendUpdate, 32000, "  1名が追加  1名が更新されました。",
               32001}}) {
        Fixture f(source, {{"000002", {}, "旧"}});
        growTo(f.target, c.targetLast);
        const entry::link::Outcome out = f.merge(c.mode);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(f.limitMessages, 1);
        QVERIFY(out.counts.limitReached);
        QCOMPARE(out.result, kHead + QString::fromUtf8(c.result));
        QCOMPARE(common::lastRecordNo(f.target), c.lastAfter);
        const QByteArray after = f.targetBytes();
        QCOMPARE(after.size(), qint64(c.lastAfter) * 512);
        QCOMPARE(riderOf(after, 2).RiderName,
                 QString::fromUtf8(c.mode == Mode::AppendUpdate ? "更" : "旧"));
        QVERIFY(f.workFilesGone());
    }
}

void TestLink::nothingToMerge()
{
    Fixture f({}, {{"000001", {}, "旧"}});
    const QByteArray before = f.targetBytes();
    const entry::link::Outcome out = f.merge(Mode::AppendUpdate);
    QVERIFY(out.ok);
    QVERIFY(!out.merged);
    QCOMPARE(out.result, kHead + QStringLiteral("  追加するデータがありません。"));
    QCOMPARE(f.targetBytes(), before);
    QVERIFY(f.workFilesGone());
}

void TestLink::targetThatCannotBeWritten()
{
    {
        // The merged copy is longer than any file may grow: the target stays as it was.
        Fixture f({{"000003", {}, "新"}}, {{"000001", {}, "旧"}});
        const QByteArray before = f.targetBytes();
        const QStringList folder = testsupport::entriesIn(QFileInfo(f.target).path());
        entry::link::Outcome out;
        {
            testsupport::FileSizeLimit limit(before.size() + 100);
            out = f.merge(Mode::AppendOnly);
        }
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QVERIFY(out.result.isEmpty());
        QCOMPARE(f.targetBytes(), before);
        QCOMPARE(testsupport::entriesIn(QFileInfo(f.target).path()), folder);
        QVERIFY(f.workFilesGone());
    }
    {
        // The target vanished before the merge.
        Fixture f({{"000003", {}, "新"}}, {{"000001", {}, "旧"}});
        QVERIFY(QFile::remove(f.target));
        const entry::link::Outcome out = f.merge(Mode::AppendOnly);
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QVERIFY(!QFile::exists(f.target));
        QVERIFY(f.workFilesGone());
    }
}

// A chosen file that is not a sound event file is refused before anything is written: neither
// the target nor the working copy changes, no work file is made, and the message names the file
// the operator chose (not the work copy). Through the dialog the same refusal is shown.
void TestLink::targetsThatAreNoSoundEventFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QByteArray counted;
    {
        testsupport::TestEnv env;
        const QString path = writeFile(env.file(QStringLiteral("t.vek")),
                                       {{"000001", {}, "旧1"}, {"000004", {}, "旧4"}});
        common::EventHeader header;
        common::readHeader(path, header);
        header.LastRecordNo = 9; // 8 riders counted, 2 present
        common::writeHeader(path, header, common::HeaderWrite::AsRead);
        counted = readAll(path);
    }
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("は大会ファイルではありません");
    QTest::newRow("count past the end") << counted << QStringLiteral("選手 8 人");
    QTest::newRow("text file renamed")
        << testsupport::cp932(QStringLiteral("ライセンス,氏名,クラブ\r\n000001,山田,A\r\n"))
               .repeated(20)
        << QStringLiteral("は大会ファイルではありません");
}

void TestLink::targetsThatAreNoSoundEventFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    Fixture f({{"000003", {{203, 5}}, "新"}}, {});
    QFile::remove(f.target);
    f.env.writeFile(QStringLiteral("VEKDATA/target.vek"), bytes);
    const QByteArray work = f.source();
    const QByteArray sum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const QStringList workFolder = testsupport::entriesIn(f.store.workFolder());
    for (const Mode mode : {Mode::AppendOnly, Mode::AppendUpdate}) {
        const entry::link::Outcome out = f.merge(mode);
        QVERIFY(!out.ok);
        QVERIFY(!out.merged);
        QVERIFY2(
            out.error.contains(QStringLiteral("「%1」").arg(QDir::toNativeSeparators(f.target))),
            qPrintable(out.error));
        QVERIFY2(out.error.contains(why), qPrintable(out.error));
        QVERIFY(!out.error.contains(QStringLiteral("LinkBak_")));
        QCOMPARE(QCryptographicHash::hash(f.targetBytes(), QCryptographicHash::Sha256), sum);
        QCOMPARE(f.source(), work);
        QCOMPARE(testsupport::entriesIn(f.store.workFolder()), workFolder);
        QCOMPARE(testsupport::entriesIn(QFileInfo(f.target).path()),
                 QStringList{QStringLiteral("target.vek")});
    }

    // The dialog says so, naming the chosen file.
    testsupport::MsgBoxRecorder rec;
    entry::VekState state;
    state.ProgramFolder = f.env.home() + QLatin1Char('/');
    state.VekSanSyoF = f.target;
    entry::fomLinkFile d(state, QStringLiteral("meet"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, testsupport::kWaitMs));
    QTest::mouseClick(d.Command1[0], Qt::LeftButton);
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QVERIFY(rec.last().text.startsWith(
        QStringLiteral("追加できませんでした。追加先ファイルは変更されていません。\r")));
    QVERIFY(rec.last().text.contains(QDir::toNativeSeparators(f.target)));
    QCOMPARE(d.resultText(), kHead + QStringLiteral("  追加先ファイルは変更されていません。"));
    QCOMPARE(QCryptographicHash::hash(f.targetBytes(), QCryptographicHash::Sha256), sum);
}

// A new file of the entry program holds the 230 bytes of its header alone, with the count 1: a
// sound target, which takes the riders.
void TestLink::headerOnlyTargetTakesTheRiders()
{
    Fixture f({{"000003", {{203, 5}}, "新3"}, {"000004", {}, "新4"}}, {});
    common::EventHeader header;
    header.LastRecordNo = 1;
    header.FilePath = f.target;
    header.UntitledFlag = 1;
    QVERIFY(common::createEventFile(f.target, header));
    QCOMPARE(QFileInfo(f.target).size(), qint64(common::kHeaderViewSize));
    const entry::link::Outcome out = f.merge(Mode::AppendOnly);
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(out.result, kHead + QStringLiteral("  2名が追加されました。"));
    QCOMPARE(common::lastRecordNo(f.target), 3);
    const QByteArray after = f.targetBytes();
    QCOMPARE(riderOf(after, 2).RiderName, QStringLiteral("新3"));
    QCOMPARE(riderOf(after, 3).RiderName, QStringLiteral("新4"));
    QVERIFY(f.workFilesGone());
}

// The disk fills while the target's indexes are built: the message names the index file and
// the reason, and the target stays as it was.
void TestLink::fullDiskWhileIndexingTheTarget()
{
    // The class index entry of event 25 lies beyond 1.3 MB; the copy of the target is small.
    Fixture f({{"000003", {}, "新"}}, {{"000001", {{2525, 900}}, "旧"}});
    const QByteArray before = f.targetBytes();
    entry::link::Outcome out;
    {
        testsupport::FileSizeLimit limit(64 * 1024);
        out = f.merge(Mode::AppendOnly);
    }
    QVERIFY(!out.ok);
    QCOMPARE(out.error, QStringLiteral("索引ファイル 「%1」 に書き込めません。(%2)")
                            .arg(QDir::toNativeSeparators(f.store.mergeClassIndexFile()),
                                 QString::fromStdString(platform::safesave::reasonText(EFBIG))));
    QCOMPARE(f.targetBytes(), before);
    QVERIFY(f.workFilesGone());
}

void TestLink::dialogFromTheMainWindow()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    const QString ref =
        writeFile(env.file(QStringLiteral("VEKDATA/ref.vek")), {{"000001", {{203, 15}}, "参照1"}});
    const QString meet = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/meet.vek")),
                                                  {QStringLiteral("山田"), QStringLiteral("佐藤")});
    QVERIFY(platform::profile::putString(env.file(QStringLiteral("Pk98setUp.ini")).toStdString(),
                                         "OtherSet", "SyoGoFile", ref.toStdString()));
    entry::fomVekMan w;
    QVERIFY(entryfixture::startShown(w));
    filefixture::openFile(w, meet);

    // The dialog over the main window: current file, the reference file as the target.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<entry::fomLinkFile *>(QApplication::activeModalWidget());
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d, testsupport::kWaitMs));
        QCOMPARE(d->windowTitle(), QStringLiteral("現在のデータを、他のファイルに追加"));
        QCOMPARE(d->lblLink[0]->text(), QStringLiteral("meet"));
        QCOMPARE(d->lblLink[1]->text(), QStringLiteral("ref"));
        QVERIFY(d->optYusen[0]->isChecked());
        QVERIFY(d->chkLicens->isChecked());
        QVERIFY(d->Command1[0]->isEnabled());
        QVERIFY(!d->ProgressBar1->isVisible());
        TRIAL_VERIFY_FITS(d);
        QTest::mouseClick(d->Command1[0], Qt::LeftButton);
        QCOMPARE(d->resultText(), kHead + QStringLiteral("  2名が追加されました。"));
        QCOMPARE(d->lblLink[4]->text(), QStringLiteral(" <結果>\n  2名が追加されました。"));
        TRIAL_VERIFY_FITS(d);
        testsupport::saveGrab(d, testsupport::onThisScreen(QStringLiteral("fomLinkFile")));
        QTest::mouseClick(d->Command1[1], Qt::LeftButton);
        checked = true;
    });
    w.menus->appendToFile->trigger();
    QVERIFY(checked);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(common::lastRecordNo(ref), 4);
    // The reference copy was built again from the merged file.
    QCOMPARE(readAll(env.file(QStringLiteral("BASE/VEKBASE/Rider0.ve_"))), readAll(ref));

    // Without a reference file, "実行" waits for a target chosen with "参照".
    entry::VekState state;
    state.ProgramFolder = env.home() + QLatin1Char('/');
    state.OpenEventPath = meet;
    entry::fomLinkFile d(state, QStringLiteral("meet"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, testsupport::kWaitMs));
    QVERIFY(!d.Command1[0]->isEnabled());
    QVERIFY(d.lblLink[1]->text().isEmpty());
    filefixture::answerFileDialog(QString());
    QTest::mouseClick(d.Command1[2], Qt::LeftButton);
    QVERIFY(!d.Command1[0]->isEnabled());
    filefixture::answerFileDialog(meet);
    QTest::mouseClick(d.lblLink[1], Qt::LeftButton);
    QCOMPARE(d.TargetPath(), meet);
    QCOMPARE(d.lblLink[1]->text(), QStringLiteral("meet"));
    QVERIFY(d.Command1[0]->isEnabled());
    // Add and update of the file into itself: both riders are updated.
    QTest::mouseClick(d.optYusen[1], Qt::LeftButton, {}, QPoint(8, d.optYusen[1]->height() / 2));
    QVERIFY(d.optYusen[1]->isChecked());
    QTest::mouseClick(d.Command1[0], Qt::LeftButton);
    QCOMPARE(d.resultText(), kHead + QStringLiteral("  2名が更新されました。"));
}

void TestLink::dialogMessages()
{
    // A full target: the limit message, then the result counting what was done.
    Fixture f({{"000001", {}, "更"}, {"000003", {}, "新"}}, {{"000001", {}, "旧"}});
    growTo(f.target, 32001);
    testsupport::MsgBoxRecorder rec;
    entry::VekState state;
    state.ProgramFolder = f.env.home() + QLatin1Char('/');
    state.VekSanSyoF = f.target;
    entry::fomLinkFile d(state, QStringLiteral("meet"));
    int reloads = 0;
    d.reloadReference = [&reloads] { ++reloads; };
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, testsupport::kWaitMs));
    QTest::mouseClick(d.optYusen[1], Qt::LeftButton, {}, QPoint(8, d.optYusen[1]->height() / 2));
    QTest::mouseClick(d.Command1[0], Qt::LeftButton);
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, QStringLiteral("ﾃﾞｰﾀ数が32000を超します\r追加の続行は出来ません"));
    QCOMPARE(rec.last().buttons, platform::MsgButtons::Ok);
    QCOMPARE(d.resultText(), kHead + QStringLiteral("  1名が更新されました。"));
    QCOMPARE(reloads, 1);
    QVERIFY(!d.ProgressBar1->isVisible());

    // A target that cannot be written: told, and no success shown.
    rec.clear();
    const QByteArray before = f.targetBytes();
    {
        testsupport::FileSizeLimit limit(before.size() - 1);
        QTest::mouseClick(d.Command1[0], Qt::LeftButton);
    }
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QVERIFY(rec.last().text.startsWith(
        QStringLiteral("追加できませんでした。追加先ファイルは変更されていません。\r")));
    QCOMPARE(d.resultText(), kHead + QStringLiteral("  追加先ファイルは変更されていません。"));
    QCOMPARE(f.targetBytes(), before);
    QCOMPARE(reloads, 1);
}

QTEST_MAIN(TestLink)
#include "tst_entry_link.moc"
