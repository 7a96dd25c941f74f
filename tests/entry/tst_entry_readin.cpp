// What the entry program reads in as an event file: a file that is no event file (random bytes, a
// CSV list renamed ".vek", an empty file) is refused on every road that reads one in (the open
// command, the file history, the reference file chosen or kept from the last run, the working
// copy a killed run left), naming it, and nothing changes; a sound file cut short still opens with
// its message; an open that fails half-way gives back the working copy and its indexes byte for
// byte, and the next rider goes into the working copy as it was.
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "FileFixture.h"
#include "NotEventFiles.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "common/EventFile.h"
#include "entry/files/FileCommands.h"
#include "entry/reference/ReferenceMatching.h"
#include "platform/profile.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using entry::fomVekMan;
using filefixture::readAll;
using platform::MsgResult;

namespace {

enum class Road { Open, History, Reference, KeptReference, LeftWorkCopy };

QString workFile(const testsupport::TestEnv &env, const QString &name)
{
    return env.file(QStringLiteral("BASE/VEKBASE/") + name);
}

const QStringList kWorkCopy = {QStringLiteral("BASE/VEKBASE/Rider.ve_"),
                               QStringLiteral("BASE/VEKBASE/dblicen1.dbs"),
                               QStringLiteral("BASE/VEKBASE/dbclass1.dbs")};
const QStringList kReferenceCopy = {QStringLiteral("BASE/VEKBASE/Rider0.ve_"),
                                    QStringLiteral("BASE/VEKBASE/dblicen0.dbs"),
                                    QStringLiteral("BASE/VEKBASE/dbclass0.dbs")};

// A checksum of each file whose content must not change (a folder in a file's place stays one).
QStringList checksums(const testsupport::TestEnv &env, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        const QFileInfo info(env.file(name));
        QString sum = QStringLiteral("none");
        if (info.isDir())
            sum = QStringLiteral("folder");
        else if (info.exists())
            sum = QString::fromLatin1(
                QCryptographicHash::hash(readAll(info.filePath()), QCryptographicHash::Sha256)
                    .toHex());
        out << name + QLatin1Char(' ') + sum;
    }
    return out;
}

// Within a run: the working copy, its indexes, the reference copy, the settings and the names in
// the work folder.
QStringList fingerprint(const testsupport::TestEnv &env)
{
    return checksums(env,
                     kWorkCopy + kReferenceCopy + QStringList{QStringLiteral("Pk98setUp.ini")}) +
           testsupport::entriesIn(env.file(QStringLiteral("BASE/VEKBASE")));
}

// What the window shows of the file and the reference file.
QStringList shown(const fomVekMan &w)
{
    QStringList out{w.windowTitle(),
                    w.files->openPath(),
                    w.statusPanel4->text(),
                    QString::number(w.matching->MatchActive),
                    w.lists->lblDSLmsg[0]->text(),
                    w.files->history().join(u'|')};
    for (int i = 0; i < w.lists->dataListModel->count(); ++i)
        out << w.lists->dataListModel->text(i);
    return out;
}

QString settingOf(const testsupport::TestEnv &env)
{
    return QString::fromStdString(platform::profile::getString(
        env.file(QStringLiteral("Pk98setUp.ini")).toStdString(), "OtherSet", "SyoGoFile"));
}

void chooseReference(fomVekMan &w, const QString &path)
{
    filefixture::answerFileDialog(path);
    w.menus->matchOpen->trigger();
}

void writeHistory(const testsupport::TestEnv &env, const QString &path)
{
    env.writeFile(QStringLiteral("MenuVK.txt"),
                  testsupport::cp932(QStringLiteral("\"%1\"\r\n").arg(path)));
}

// A file of three riders and a reference file of two, both sound.
struct Meeting
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QString meet = filefixture::writeRiders(
        env.file(QStringLiteral("VEKDATA/meet.vek")),
        {QStringLiteral("山田"), QStringLiteral("佐藤"), QStringLiteral("鈴木")});
    QString reference =
        filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/ref.vek")),
                                 {QStringLiteral("参照一"), QStringLiteral("参照二")});

    // Starts on meet.vek with ref.vek as the reference file.
    bool start(fomVekMan &w)
    {
        if (!w.Form_Load())
            return false;
        w.show();
        filefixture::openFile(w, meet);
        chooseReference(w, reference);
        return w.files->openPath() == meet && settingOf(env) == reference;
    }
};

} // namespace

class TestEntryReadIn : public QObject
{
    Q_OBJECT
private slots:
    void notEventFileIsRefused_data();
    void notEventFileIsRefused();
    void shortFileIsTakenWithItsMessage();
    void failedOpenGivesBackTheWorkCopy_data();
    void failedOpenGivesBackTheWorkCopy();
};

void TestEntryReadIn::notEventFileIsRefused_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<QByteArray>("bytes");
    const struct
    {
        const char *name;
        Road road;
    } roads[] = {{"open", Road::Open},
                 {"history", Road::History},
                 {"reference", Road::Reference},
                 {"kept reference", Road::KeptReference},
                 {"left working copy", Road::LeftWorkCopy}};
    for (const auto &road : roads)
        for (const testsupport::NotEventFile &file : testsupport::notEventFiles()) {
            // A working copy of 512 bytes or less is never offered: a new file starts.
            if (road.road == Road::LeftWorkCopy && file.bytes.size() <= 512)
                continue;
            QTest::addRow("%s, %s", road.name, file.name) << road.road << file.bytes;
        }
}

// Refused with the same message as in the scoring program, naming the file; the working copy, its
// indexes, the reference copy, the kept settings and the window stay as they were.
void TestEntryReadIn::notEventFileIsRefused()
{
    QFETCH(Road, road);
    QFETCH(QByteArray, bytes);
    Meeting m;
    const QString bad = m.env.writeFile(QStringLiteral("VEKDATA/bad.vek"), bytes);
    QCOMPARE(common::checkEventFile(bad).verdict, common::EventFileCheck::Verdict::NotEventFile);
    QString named = bad; // the file the message names

    if (road == Road::KeptReference || road == Road::LeftWorkCopy) {
        {
            fomVekMan first;
            QVERIFY(m.start(first));
            if (road == Road::LeftWorkCopy) {
                // The run is killed: its working copy stays, holding these bytes.
                named = workFile(m.env, QStringLiteral("Rider.ve_"));
                QVERIFY(first.close());
                m.env.writeFile(QStringLiteral("BASE/VEKBASE/Rider.ve_"), bytes);
            } else {
                QVERIFY(first.close());
                m.env.writeFile(QStringLiteral("VEKDATA/ref.vek"), bytes);
                named = m.reference;
            }
        }
        const QStringList reference = checksums(m.env, kReferenceCopy);
        m.rec.clear();
        fomVekMan w;
        QVERIFY(w.Form_Load());
        QCOMPARE(m.rec.count(), 1);
        QCOMPARE(m.rec.last().icon, platform::MsgIcon::Critical);
        QVERIFY2(m.rec.last().text.startsWith(common::notEventFileText(named)),
                 qPrintable(m.rec.last().text));
        QCOMPARE(checksums(m.env, kReferenceCopy), reference);
        QCOMPARE(settingOf(m.env), m.reference);
        if (road == Road::KeptReference) {
            // No reference file is in use; the choice stays kept.
            QVERIFY(w.statusPanel4->text().isEmpty());
            QCOMPARE(w.matching->MatchActive, std::int16_t(0));
            return;
        }
        // The copy left behind keeps its bytes under another name; a new file starts.
        const QStringList aside = QDir(workFile(m.env, QString()))
                                      .entryList({QStringLiteral("Rider.ve_.*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(workFile(m.env, aside.first())), bytes);
        QVERIFY(m.rec.last().text.contains(workFile(m.env, aside.first())));
        QCOMPARE(QFileInfo(named).size(), 230);
        QCOMPARE(w.lists->dataListModel->count(), 0);
        QCOMPARE(w.files->untitledFile(), std::int16_t(1));
        return;
    }

    if (road == Road::History)
        writeHistory(m.env, bad);
    fomVekMan w;
    QVERIFY(m.start(w));
    const QStringList before = fingerprint(m.env);
    const QStringList window = shown(w);
    m.rec.clear();
    switch (road) {
    case Road::Open:
        filefixture::openFile(w, bad);
        break;
    case Road::History: {
        const int at = int(w.files->history().indexOf(bad));
        QVERIFY(at >= 0);
        w.files->MenuFiles[std::size_t(at)]->trigger();
        break;
    }
    default:
        chooseReference(w, bad);
        break;
    }
    QCOMPARE(m.rec.count(), 1);
    QCOMPARE(m.rec.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(m.rec.last().text, common::notEventFileText(named));
    QCOMPARE(fingerprint(m.env), before);
    QCOMPARE(shown(w), window);
    QCOMPARE(settingOf(m.env), m.reference);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(0));
    QCOMPARE(readAll(bad), bytes);
}

// A sound file whose header counts more riders than it holds is taken as before: the operator is
// told, and the riders it holds are listed or matched against.
void TestEntryReadIn::shortFileIsTakenWithItsMessage()
{
    for (const Road road : {Road::Open, Road::History, Road::Reference}) {
        Meeting m;
        const QString cut = m.env.writeFile(
            QStringLiteral("VEKDATA/cut.vek"),
            testsupport::withRecordCount(readAll(m.meet), 9)); // three riders, nine counted
        QCOMPARE(common::checkEventFile(cut).verdict, common::EventFileCheck::Verdict::Truncated);
        if (road == Road::History)
            writeHistory(m.env, cut);
        fomVekMan w;
        QVERIFY(m.start(w));
        m.rec.clear();
        if (road == Road::Open)
            filefixture::openFile(w, cut);
        else if (road == Road::History)
            w.files->MenuFiles[std::size_t(w.files->history().indexOf(cut))]->trigger();
        else
            chooseReference(w, cut);
        QCOMPARE(m.rec.count(), 1);
        QCOMPARE(m.rec.last().icon, platform::MsgIcon::Exclamation);
        QVERIFY2(
            m.rec.last().text.contains(QStringLiteral("のヘッダーが壊れています。"
                                                      "最終レコード番号 (9) がファイルの大きさと"
                                                      "合いません。\rファイルにある 3 人の選手を"
                                                      "読み込みます。")),
            qPrintable(m.rec.last().text));
        if (road == Road::Reference) {
            QCOMPARE(settingOf(m.env), cut);
            QCOMPARE(w.statusPanel4->text(), QStringLiteral("照合ﾌｧｲﾙ→ ") + cut);
            QCOMPARE(w.matching->ReferenceLast, std::int16_t(4));
        } else {
            QCOMPARE(w.files->openPath(), cut);
            QCOMPARE(w.lists->dataListModel->count(), 3);
            QCOMPARE(common::lastRecordNo(workFile(m.env, QStringLiteral("Rider.ve_"))), 4);
        }
    }
}

void TestEntryReadIn::failedOpenGivesBackTheWorkCopy_data()
{
    QTest::addColumn<bool>("indexIsFolder"); // else the disk fills while the indexes are built
    QTest::addColumn<bool>("fromHistory");
    QTest::newRow("class index taken by a folder, open") << true << false;
    QTest::newRow("class index taken by a folder, history") << true << true;
    QTest::newRow("disk full while indexing, open") << false << false;
    QTest::newRow("disk full while indexing, history") << false << true;
}

// The open fails after it began to replace the working copy: the working copy and its indexes
// are given back byte for byte, the window still shows the file being edited with its unsaved
// rider, and the next rider registered goes after the riders it held.
void TestEntryReadIn::failedOpenGivesBackTheWorkCopy()
{
    QFETCH(bool, indexIsFolder);
    QFETCH(bool, fromHistory);
    Meeting m;
    // The licence index entry of 900000 lies 1.8 MB into the file; the event file is small.
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2);
    b.rider(QStringLiteral("他の人")).licence(QStringLiteral("900000")).entry(201, 3);
    const QString other = b.write(m.env.file(QStringLiteral("VEKDATA/other.vek")));
    if (fromHistory)
        writeHistory(m.env, other);
    fomVekMan w;
    QVERIFY(m.start(w));
    filefixture::addRider(w, QStringLiteral("未保存"));
    const QString rider = workFile(m.env, QStringLiteral("Rider.ve_"));
    QCOMPARE(common::lastRecordNo(rider), 5);
    if (indexIsFolder) {
        // Taken while the program runs.
        QVERIFY(QFile::remove(workFile(m.env, QStringLiteral("dbclass1.dbs"))));
        QVERIFY(QDir().mkpath(workFile(m.env, QStringLiteral("dbclass1.dbs"))));
    }
    const QByteArray work = readAll(rider);
    const QStringList before = fingerprint(m.env);
    const QStringList window = shown(w);
    m.rec.clear();
    m.rec.answer(MsgResult::No); // the save question: the unsaved rider may go
    {
        std::unique_ptr<testsupport::FileSizeLimit> full;
        if (!indexIsFolder)
            full = std::make_unique<testsupport::FileSizeLimit>(64 * 1024);
        if (fromHistory)
            w.files->MenuFiles[std::size_t(w.files->history().indexOf(other))]->trigger();
        else
            filefixture::openFile(w, other);
    }
    QCOMPARE(m.rec.count(), 2);
    QCOMPARE(m.rec.boxes().first().text.left(9), QStringLiteral("作成中のファイルが"));
    QCOMPARE(m.rec.last().icon, platform::MsgIcon::Critical);
    const QString failedIndex = workFile(m.env, indexIsFolder ? QStringLiteral("dbclass1.dbs")
                                                              : QStringLiteral("dblicen1.dbs"));
    QVERIFY2(m.rec.last().text.startsWith(
                 QStringLiteral("ファイル 「%1」 を開けませんでした。\r").arg(other)),
             qPrintable(m.rec.last().text));
    QVERIFY2(m.rec.last().text.contains(failedIndex), qPrintable(m.rec.last().text));
    QCOMPARE(fingerprint(m.env), before);
    QCOMPARE(shown(w), window);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));

    filefixture::addRider(w, QStringLiteral("次の人"));
    QCOMPARE(common::lastRecordNo(rider), 6);
    QCOMPARE(readAll(rider).left(5 * 512).mid(512), work.left(5 * 512).mid(512));
    common::RiderRecord r;
    QVERIFY(common::readRider(rider, 6, r));
    QCOMPARE(r.RiderName, QStringLiteral("次の人"));
    QCOMPARE(w.lists->dataListModel->count(), 5);
    QCOMPARE(w.lists->dataListModel->text(3), QStringLiteral("未保存"));
    QCOMPARE(w.files->openPath(), m.meet);
}

QTEST_MAIN(TestEntryReadIn)
#include "tst_entry_readin.moc"
