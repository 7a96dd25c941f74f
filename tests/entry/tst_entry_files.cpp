// The entry window's file commands: default names of new files, save as with its forced ".vek",
// saving and reopening, the save question with its cancel paths, a failed save, a read-only
// event file, the free-space check, a full disk while a file's indexes are built, the file
// history and the exit, and the working copy a killed run leaves behind.
#include "EventFileBuilder.h"
#include "FileDialogDriver.h"
#include "FileFailures.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "ModalWindow.h"
#include "UnreadableHistory.h"

#include "VekManParts.h"
#include "common/EventFile.h"
#include "common/mdlKeireki.h"
#include "common/widgets/fomFileKeireki.h"
#include "entry/files/FileCommands.h"
#include "entry/store/WorkStore.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using entry::FileCommands;
using entry::fomVekMan;
using filefixture::answerFileDialog;
using filefixture::openFile;
using filefixture::riderSlots;
using platform::MsgResult;

namespace {

// The questions and messages of the file commands.
const QString kSaveQuestionText = QStringLiteral("作成中のファイルが保存されていません。\r"
                                                 "保存しますか。\r"
                                                 "「いいえ」を選択すると消去します。");
const QString kCardEditedText = QStringLiteral("表示のｶｰﾄﾞは編集が行われています。\r"
                                               "この内容を有効にしますか？");
const QString kNoRoomText = QStringLiteral("空き領域が不足しています。\r"
                                           "他のデスクを選択してください。");

QString riderFile(const testsupport::TestEnv &env)
{
    return env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_"));
}

QStringList historyLines(const testsupport::TestEnv &env)
{
    QStringList out;
    for (const QByteArray &l :
         filefixture::readAll(env.file(QStringLiteral("MenuVK.txt"))).split('\n'))
        if (!l.trimmed().isEmpty())
            out << QString::fromUtf8(l.trimmed());
    return out;
}

// Starts the window on VEKDATA/meet.vek holding riders `names` and registers one rider more, so
// the working copy holds unsaved work. Returns the event file's path.
QString startEdited(const testsupport::TestEnv &env, fomVekMan &w, const QStringList &names)
{
    const QString source = filefixture::startOn(env, w, names);
    if (!source.isEmpty())
        filefixture::addRider(w);
    return source;
}

} // namespace

class TestEntryFiles : public QObject
{
    Q_OBJECT
private slots:
    void newFileTakesSmallestFreeName();
    void saveAsForcesVekExtension_data();
    void saveAsForcesVekExtension();
    void saveAsThroughDialog();
    void saveAndReopenGivesIdenticalRiders();
    void newKeepsWorkWhenSaveAsCancelled();
    void pendingCardOfferedBeforeNew();
    void openAnsweredNoThenCancelledKeepsWorkCopy();
    void failedSaveIsReported();
    void tooLittleRoomStopsSave();
    void writeFailureKeepsOldFileAndWork_data();
    void writeFailureKeepsOldFileAndWork();
    void readFailureKeepsWorkCopy();
    void readOnlyEventFileIsNotReplaced();
    void fullDiskWhileIndexing();
    void failedOpenRemovesTheIndexItMade();
    void historyKeepsNineNewestFirst();
    void historyEntryOfMissingFile();
    void closeKeepsHistoryWrittenMeanwhile();
    void fifoAndProcAreNoEventFiles();
    void fullFileFromHistoryRefusesNewCard();
    void historyEditorRemovesTicked();
    void refusedHistoryIsTold_data();
    void refusedHistoryIsTold();
    void unreadableHistoryIsKept_data();
    void unreadableHistoryIsKept();
    void exitAsksAgainUntilAnswered();
    void killedRunIsRecovered();
    void recoveredCopyWithDamagedCount();
    void damagedFileOpensSafely_data();
    void damagedFileOpensSafely();
};

void TestEntryFiles::newFileTakesSmallestFreeName()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile(QStringLiteral("VEKDATA/Users1.vek"), "x");
    env.writeFile(QStringLiteral("VEKDATA/USERS3.VEK"), "x");
    env.writeFile(QStringLiteral("VEKDATA/Users5.txt"), "x");
    fomVekMan w;
    QVERIFY(w.Form_Load());
    QCOMPARE(w.files->openPath(), env.file(QStringLiteral("VEKDATA/Users2.vek")));
    QCOMPARE(w.windowTitle(), QStringLiteral("Users2"));

    // New with nothing unsaved asks nothing and leaves a header-only working copy.
    env.writeFile(QStringLiteral("VEKDATA/users2.vek"), "x");
    w.menus->toolbar1Buttons[1]->trigger();
    QCOMPARE(rec.count(), 0);
    QCOMPARE(w.files->openPath(), env.file(QStringLiteral("VEKDATA/Users4.vek")));
    QCOMPARE(QFileInfo(riderFile(env)).size(), 230);
    common::EventHeader h;
    QVERIFY(common::readHeader(riderFile(env), h));
    QCOMPARE(h.FilePath, w.files->openPath());
    QCOMPARE(h.UntitledFlag, std::int16_t(1));
    QCOMPARE(w.files->untitledFile(), std::int16_t(1));
    QVERIFY(!w.toolbar->toolbar2Buttons[10]->isEnabled()); // a new card: nothing to delete
}

void TestEntryFiles::saveAsForcesVekExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("empty");
    QTest::newRow("other extension") << "/d/meet.dat"
                                     << "/d/meet.vek" << false;
    QTest::newRow("dot in folder") << "C:\\a.b\\meet.dat"
                                   << "C:\\a.b\\meet.vek" << false;
    QTest::newRow("no dot") << "/d/meet"
                            << "/d/meet.vek" << false;
    QTest::newRow("two dots") << "/d/meet.2024.old"
                              << "/d/meet.vek" << false;
    QTest::newRow("already vek") << "/d/Meet.VEK"
                                 << "/d/Meet.vek" << false;
    QTest::newRow("name only dot") << "/d/.vek"
                                   << "/d/.vek" << true;
}

void TestEntryFiles::saveAsForcesVekExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QFETCH(bool, empty);
    bool emptyName = !empty;
    QCOMPARE(entry::forceVekExtension(chosen, &emptyName), stored);
    QCOMPARE(emptyName, empty);
}

void TestEntryFiles::saveAsThroughDialog()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    const QString dir = env.file(QStringLiteral("VEKDATA"));

    // Save on an untitled file runs save as; a name that is only ".vek" brings the dialog back.
    filefixture::DialogSeen first, second;
    answerFileDialog(dir + QStringLiteral("/.vek"), &first,
                     [&] { answerFileDialog(dir + QStringLiteral("/meet.dat"), &second); });
    QVERIFY(w.files->ChengFile_Click());
    QCOMPARE(first.title, QStringLiteral("名前を付けて保存"));
    QCOMPARE(QFileInfo(first.offered).fileName(), QStringLiteral("Users1.vek"));
    QCOMPARE(second.shown, 1);

    const QString saved = dir + QStringLiteral("/meet.vek");
    QVERIFY(QFileInfo::exists(saved));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/meet.dat")));
    QCOMPARE(w.files->openPath(), saved);
    QCOMPARE(w.files->untitledFile(), std::int16_t(0));
    QCOMPARE(w.windowTitle(), QStringLiteral("meet"));
    common::EventHeader h;
    QVERIFY(common::readHeader(saved, h));
    QCOMPARE(h.FilePath, saved);
    QCOMPARE(h.UntitledFlag, std::int16_t(0));
    QCOMPARE(filefixture::readAll(saved), filefixture::readAll(riderFile(env)));
    QCOMPARE(w.files->history(), QStringList{saved});
    QVERIFY(w.files->historyMenu->menuAction()->isVisible());
    QCOMPARE(w.files->MenuFiles[0]->text(), QStringLiteral("(&1)  meet"));

    // Saving under an existing name asks first; No shows the dialog again, cancelling it keeps
    // the file and its name.
    rec.answer(MsgResult::No);
    filefixture::DialogSeen again, cancel;
    answerFileDialog(saved, &again, [&] { answerFileDialog(QString(), &cancel); });
    QVERIFY(!w.files->NewName_Click());
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.last().text.contains(QStringLiteral("上書きしますか")));
    QCOMPARE(cancel.shown, 1);
    QCOMPARE(w.files->openPath(), saved);
}

void TestEntryFiles::saveAndReopenGivesIdenticalRiders()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString source = filefixture::writeRiders(
        env.file(QStringLiteral("VEKDATA/source.vek")),
        {QStringLiteral("山田"), QStringLiteral("佐藤"), QStringLiteral("鈴木")});
    fomVekMan w;
    QVERIFY(w.Form_Load());

    auto *bar = w.card->Frame1->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    QVERIFY(bar);
    QList<int> steps;
    connect(bar, &QProgressBar::valueChanged, this, [&steps](int v) { steps << v; });
    filefixture::DialogSeen seen;
    answerFileDialog(source, &seen);
    w.menus->toolbar1Buttons[2]->trigger();
    QCOMPARE(steps, (QList<int>{2, 3, 4})); // record by record, then hidden
    QVERIFY(bar->isHidden());
    QCOMPARE(seen.title, QStringLiteral("既存のファイルを開く"));
    QCOMPARE(w.files->openPath(), source);
    QCOMPARE(w.lists->dataListModel->count(), 3);
    QCOMPARE(w.lists->dataListModel->text(2), QStringLiteral("鈴木"));
    QCOMPARE(w.lists->lblDSLmsg[0]->text(), QStringLiteral("0/ 3"));
    QCOMPARE(w.registration->lastRecord(), std::int16_t(4));
    QCOMPARE(w.windowTitle(), QStringLiteral("source"));
    QCOMPARE(riderSlots(riderFile(env)), riderSlots(source));

    // A rider registered on the card, then saved under another name: the saved riders are the
    // working copy's, byte for byte.
    filefixture::addRider(w, QStringLiteral("高橋"));
    const QByteArray registered = riderSlots(riderFile(env));
    QCOMPARE(registered.size(), 4 * 512);
    QCOMPARE(registered.left(3 * 512), riderSlots(source));
    const QString copy = env.file(QStringLiteral("VEKDATA/copy.vek"));
    answerFileDialog(copy);
    QVERIFY(w.files->NewName_Click());
    QCOMPARE(riderSlots(copy), registered);

    // A new file, then the saved copy opened again: the same rider bytes in the working copy.
    w.files->newFILE_Click();
    QCOMPARE(w.lists->dataListModel->count(), 0);
    openFile(w, copy);
    QCOMPARE(riderSlots(riderFile(env)), registered);
    QCOMPARE(w.lists->dataListModel->count(), 4);
    QCOMPARE(w.lists->dataListModel->text(3), QStringLiteral("高橋"));
    QCOMPARE(w.files->history(), (QStringList{copy, source}));
    QCOMPARE(rec.count(), 0);
}

void TestEntryFiles::newKeepsWorkWhenSaveAsCancelled()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    const QString source = startEdited(env, w, {QStringLiteral("山田"), QStringLiteral("佐藤")});
    QVERIFY(!source.isEmpty());
    const QByteArray work = filefixture::readAll(riderFile(env));

    // Yes to saving, then the save-as dialog cancelled: nothing is discarded.
    rec.answer(MsgResult::Yes);
    answerFileDialog(QString());
    w.files->newFILE_Click();
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, kSaveQuestionText);
    QCOMPARE(rec.last().buttons, platform::MsgButtons::YesNoCancel);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(filefixture::readAll(riderFile(env)), work);
    QCOMPARE(w.files->openPath(), source);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));
    QCOMPARE(w.lists->dataListModel->count(), 3);

    // Cancel to the question: nothing happens either.
    rec.answer(MsgResult::Cancel);
    w.files->newFILE_Click();
    QCOMPARE(filefixture::readAll(riderFile(env)), work);

    // Yes and a name: the named file holds the old work, the new working copy only its header.
    rec.answer(MsgResult::Yes);
    const QString kept = env.file(QStringLiteral("VEKDATA/kept.vek"));
    answerFileDialog(kept);
    w.files->newFILE_Click();
    QCOMPARE(filefixture::readAll(kept).mid(512), work.mid(512));
    QCOMPARE(common::lastRecordNo(kept), 4);
    QCOMPARE(QFileInfo(riderFile(env)).size(), 230);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(0));
    QCOMPARE(w.files->headerEdited(), std::int16_t(0));
    QCOMPARE(w.lists->dataListModel->count(), 0);
    QCOMPARE(w.files->untitledFile(), std::int16_t(1));
    QCOMPARE(w.files->openPath(), env.file(QStringLiteral("VEKDATA/Users1.vek")));

    // No drops the work.
    openFile(w, source);
    filefixture::addRider(w);
    rec.answer(MsgResult::No);
    w.files->newFILE_Click();
    QCOMPARE(QFileInfo(riderFile(env)).size(), 230);
    QCOMPARE(riderSlots(source).size(), 1024); // the event file itself is untouched
}

void TestEntryFiles::pendingCardOfferedBeforeNew()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(entryfixture::startShown(w));
    auto typeName = [&w](const QString &name) {
        w.activateWindow(); // back from a file dialog
        QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
        w.card->txtRiderDt[entry::field::RiderName]->setFocus();
        testsupport::typeText(w.card->txtRiderDt[entry::field::RiderName], name);
    };

    // A typed card, not yet registered: Yes registers it and saves (save as for a new file)
    // before the new file starts.
    typeName(QStringLiteral("山田"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    t.rec.answer(MsgResult::Yes);
    const QString first = t.env.file(QStringLiteral("VEKDATA/first.vek"));
    answerFileDialog(first);
    w.menus->toolbar1Buttons[1]->trigger();
    QCOMPARE(t.rec.count(), 1);
    QCOMPARE(t.rec.last().text, kCardEditedText);
    QCOMPARE(t.rec.last().buttons, platform::MsgButtons::YesNo);
    common::RiderRecord r;
    QVERIFY(common::readRider(first, 2, r));
    QCOMPARE(r.RiderName, QStringLiteral("山田"));
    QCOMPARE(common::lastRecordNo(first), 2);
    QCOMPARE(QFileInfo(riderFile(t.env)).size(), 230);
    QCOMPARE(w.files->openPath(), t.env.file(QStringLiteral("VEKDATA/Users1.vek")));

    // A registered rider in a new file: Yes to saving and the dialog cancelled keeps him.
    typeName(QStringLiteral("佐藤"));
    QTest::keyClick(w.card->txtRiderDt[entry::field::RiderName], Qt::Key_F1);
    QCOMPARE(w.lists->dataListModel->count(), 1);
    const QByteArray work = filefixture::readAll(riderFile(t.env));
    QVERIFY(work.size() > 512);
    t.rec.clear();
    t.rec.answer(MsgResult::Yes);
    answerFileDialog(QString());
    w.files->newFILE->trigger();
    QCOMPARE(t.rec.count(), 1);
    QCOMPARE(t.rec.last().text, kSaveQuestionText);
    QCOMPARE(filefixture::readAll(riderFile(t.env)), work);
    QCOMPARE(w.lists->dataListModel->count(), 1);

    // No to the card and No to saving: both riders' work is dropped.
    typeName(QStringLiteral("木村"));
    t.rec.clear();
    t.rec.answer(MsgResult::No);
    t.rec.answer(MsgResult::No);
    w.files->newFILE->trigger();
    QCOMPARE(t.rec.count(), 2);
    QCOMPARE(QFileInfo(riderFile(t.env)).size(), 230);
    QCOMPARE(w.lists->dataListModel->count(), 0);
    QVERIFY(w.card->txtRiderDt[entry::field::RiderName]->text().isEmpty());
}

void TestEntryFiles::openAnsweredNoThenCancelledKeepsWorkCopy()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString other = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/other.vek")),
                                                   {QStringLiteral("木村")});
    fomVekMan w;
    const QString source = startEdited(env, w, {QStringLiteral("山田"), QStringLiteral("佐藤")});
    QVERIFY(!source.isEmpty());
    const QByteArray work = filefixture::readAll(riderFile(env));

    rec.answer(MsgResult::No);
    filefixture::DialogSeen seen;
    answerFileDialog(QString(), &seen);
    w.files->OldFile_Click();
    QCOMPARE(seen.shown, 1);
    QCOMPARE(QFileInfo(seen.offered).fileName(), QStringLiteral("meet.vek"));
    // The working copy, the list and the file name are still the previous file's.
    QCOMPARE(filefixture::readAll(riderFile(env)), work);
    QCOMPARE(w.lists->dataListModel->count(), 3);
    QCOMPARE(w.files->openPath(), source);
    // ...and a save still writes them to that file.
    QVERIFY(w.files->ChengFile_Click());
    QCOMPARE(filefixture::readAll(source), work);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(0));

    // Yes to saving: the save-as dialog, and the file is not opened afterwards.
    filefixture::addRider(w);
    rec.answer(MsgResult::Yes);
    filefixture::DialogSeen saveAs;
    answerFileDialog(env.file(QStringLiteral("VEKDATA/saved.vek")), &saveAs);
    w.files->OldFile_Click();
    QCOMPARE(saveAs.title, QStringLiteral("名前を付けて保存"));
    QCOMPARE(w.files->openPath(), env.file(QStringLiteral("VEKDATA/saved.vek")));
    QCOMPARE(common::lastRecordNo(env.file(QStringLiteral("VEKDATA/saved.vek"))), 5);

    // No and a chosen file: the chosen file replaces the working copy.
    filefixture::addRider(w);
    rec.answer(MsgResult::No);
    answerFileDialog(other);
    w.files->OldFile_Click();
    QCOMPARE(riderSlots(riderFile(env)), riderSlots(other));
    QCOMPARE(w.lists->dataListModel->count(), 1);
}

void TestEntryFiles::failedSaveIsReported()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    const QString source = startEdited(env, w, {QStringLiteral("山田")});
    QVERIFY(!source.isEmpty());
    // The event file's name is taken by a folder: the save cannot replace it.
    QVERIFY(QFile::remove(source));
    QVERIFY(QDir().mkpath(source));
    QVERIFY(!w.files->ChengFile_Click());
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.last().text.contains(QStringLiteral("保存できませんでした")));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));
    QVERIFY(QFileInfo(source).isDir());
    // No half-written file is left beside it.
    QCOMPARE(QDir(env.file(QStringLiteral("VEKDATA"))).entryList(QDir::Files), QStringList{});
}

void TestEntryFiles::tooLittleRoomStopsSave()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    const QString source = startEdited(env, w, {QStringLiteral("山田"), QStringLiteral("佐藤")});
    QVERIFY(!source.isEmpty());
    // The event file's own size counts as room: one rider more fits in one slot of free space.
    w.files->DiskSpace = [](const QString &) { return 512.0; };
    QVERIFY(w.files->ChengFile_Click());
    QCOMPARE(rec.count(), 0);

    // A working copy larger than the file and the free space together does not.
    QFile::resize(source, 512);
    filefixture::addRider(w);
    QVERIFY(!w.files->ChengFile_Click());
    QCOMPARE(rec.last().text, kNoRoomText);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(QFileInfo(source).size(), 512);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));

    // Save as on a full disk keeps the old name.
    answerFileDialog(env.file(QStringLiteral("VEKDATA/new.vek")));
    QVERIFY(!w.files->NewName_Click());
    QCOMPARE(w.files->openPath(), source);
    QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("VEKDATA/new.vek"))));
}

void TestEntryFiles::writeFailureKeepsOldFileAndWork_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("save as over another file") << true;
    QTest::newRow("save") << false;
}

// A save whose writes fail part way (the file-size limit of the process stands in for a full
// disk: the first 4096 bytes go, then the writes fail) keeps the old file byte for byte, leaves no
// temporary file, keeps the unsaved flags, the name, the caption, the history and the working
// copy, and tells the operator which file and why. Leaving the program then asks about the work.
void TestEntryFiles::writeFailureKeepsOldFileAndWork()
{
    QFETCH(bool, saveAs);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QStringList names;
    for (int i = 0; i < 22; ++i)
        names << QStringLiteral("選手%1").arg(i);
    const QString source = startEdited(env, w, names);
    QVERIFY(!source.isEmpty());
    const QString big = env.file(QStringLiteral("VEKDATA/big.vek"));
    filefixture::writeRiders(big, names + QStringList{QStringLiteral("選手22")});
    const QString target = saveAs ? big : source;
    const QByteArray old = filefixture::readAll(target);
    QCOMPARE(old.size(), saveAs ? 12288 : 11776);
    const QByteArray work = filefixture::readAll(riderFile(env));
    QVERIFY(work.size() > 4096 * 2);
    const QString caption = w.windowTitle();
    const QStringList history = w.files->history();
    const QStringList folder = testsupport::entriesIn(env.file(QStringLiteral("VEKDATA")));
    rec.clear();

    bool saved = true;
    {
        testsupport::FileSizeLimit limit(4096);
        if (saveAs) {
            rec.answer(MsgResult::Yes); // replace big.vek
            answerFileDialog(big);
            saved = w.files->NewName_Click();
        } else {
            saved = w.files->ChengFile_Click();
        }
    }
    QVERIFY(!saved);
    QCOMPARE(rec.count(), saveAs ? 2 : 1);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(rec.last().text, QStringLiteral("ファイル 「%1」 に保存できませんでした。\r"
                                             "ファイル 「%1」 に書き込めませんでした。"
                                             "(ファイルの大きさが許される上限を超えました)")
                                  .arg(target));
    QCOMPARE(filefixture::readAll(target), old);
    QCOMPARE(testsupport::entriesIn(env.file(QStringLiteral("VEKDATA"))), folder);
    QCOMPARE(filefixture::readAll(riderFile(env)), work);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));
    QCOMPARE(w.files->openPath(), source);
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.files->history(), history);

    // Leaving asks about the unsaved work; No keeps the event file as it was.
    rec.answer(MsgResult::No);
    w.files->VekEnd->trigger();
    QCOMPARE(rec.last().text, entry::filetext::kSaveQuestion);
    QCOMPARE(filefixture::readAll(target), old);
}

// Taking a file in whose copy cannot be written keeps the working copy, its lists and its name.
void TestEntryFiles::readFailureKeepsWorkCopy()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QStringList names;
    for (int i = 0; i < 23; ++i)
        names << QStringLiteral("選手%1").arg(i);
    const QString other =
        filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/other.vek")), names);
    const QString source = filefixture::startOn(env, w, {QStringLiteral("山田")});
    QVERIFY(!source.isEmpty());
    const QByteArray work = filefixture::readAll(riderFile(env));
    const QString workFolder = env.file(QStringLiteral("BASE/VEKBASE"));
    const QStringList workFiles = testsupport::entriesIn(workFolder);
    rec.clear();
    {
        testsupport::FileSizeLimit limit(4096);
        openFile(w, other);
    }
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QVERIFY2(rec.last().text.contains(QStringLiteral("「%1」 に書き込めませんでした。"
                                                     "(ファイルの大きさが許される上限を超えました)")
                                          .arg(riderFile(env))),
             qPrintable(rec.last().text));
    QCOMPARE(filefixture::readAll(riderFile(env)), work);
    QCOMPARE(w.files->openPath(), source);
    QCOMPARE(w.lists->dataListModel->count(), 1);
    QCOMPARE(testsupport::entriesIn(workFolder), workFiles);
}

// Saving onto an event file that its owner may not write (save and save as) leaves it as it
// is, whoever runs the program: the save's message with the reason, the work stays unsaved.
void TestEntryFiles::readOnlyEventFileIsNotReplaced()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    const QString source = startEdited(env, w, {QStringLiteral("山田")});
    QVERIFY(!source.isEmpty());
    const QString other = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/other.vek")),
                                                   {QStringLiteral("佐藤")});
    QVERIFY(testsupport::makeReadOnly(source));
    QVERIFY(testsupport::makeReadOnly(other));
    const int readOnly = testsupport::modeOf(source);
    const QByteArray sourceBytes = filefixture::readAll(source);
    const QByteArray otherBytes = filefixture::readAll(other);
    const QStringList folder = testsupport::entriesIn(env.file(QStringLiteral("VEKDATA")));
    rec.clear();

    QVERIFY(!w.files->ChengFile_Click());
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(rec.last().text, QStringLiteral("ファイル 「%1」 に保存できませんでした。\r"
                                             "ファイル 「%1」 に書き込めませんでした。"
                                             "(読取り専用のファイルです)")
                                  .arg(source));
    rec.answer(MsgResult::Yes); // replace other.vek
    answerFileDialog(other);
    QVERIFY(!w.files->NewName_Click());
    QCOMPARE(rec.last().text, QStringLiteral("ファイル 「%1」 に保存できませんでした。\r"
                                             "ファイル 「%1」 に書き込めませんでした。"
                                             "(読取り専用のファイルです)")
                                  .arg(other));
    QCOMPARE(filefixture::readAll(source), sourceBytes);
    QCOMPARE(filefixture::readAll(other), otherBytes);
    QCOMPARE(testsupport::modeOf(source), readOnly);
    QCOMPARE(testsupport::modeOf(other), readOnly);
    QCOMPARE(testsupport::entriesIn(env.file(QStringLiteral("VEKDATA"))), folder);
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));
    QCOMPARE(w.files->openPath(), source);
}

// The disk fills while the indexes of a file being opened are built: the message names the index
// file and the reason.
void TestEntryFiles::fullDiskWhileIndexing()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(!filefixture::startOn(env, w, {QStringLiteral("山田")}).isEmpty());
    // The licence index entry of 900000 lies 1.8 MB into the file; the event file is small.
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2);
    b.rider(QStringLiteral("佐藤")).licence("900000");
    const QString other = b.write(env.file(QStringLiteral("VEKDATA/other.vek")));
    const QByteArray bytes = filefixture::readAll(other);
    rec.clear();
    {
        testsupport::FileSizeLimit limit(64 * 1024);
        openFile(w, other);
    }
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.boxes().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(rec.boxes().first().text,
             QStringLiteral("ファイル 「%1」 を開けませんでした。\r").arg(other) +
                 QStringLiteral("索引ファイル 「%1」 に書き込めません。(%2)")
                     .arg(QDir::toNativeSeparators(
                              env.file(QStringLiteral("BASE/VEKBASE/dblicen1.dbs"))),
                          QStringLiteral("ファイルの大きさが許される上限を超えました")));
    QCOMPARE(filefixture::readAll(other), bytes);
}

// An index missing when an open begins (removed meanwhile) is made by the open; when the open then
// fails, the index it made goes again: the folder holds what it held before, and the working copy
// and the other index are given back as they were.
void TestEntryFiles::failedOpenRemovesTheIndexItMade()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(!filefixture::startOn(env, w, {QStringLiteral("山田")}).isEmpty());
    const QString base = env.file(QStringLiteral("BASE/VEKBASE"));
    QVERIFY(QFile::remove(base + QStringLiteral("/dbclass1.dbs")));
    const QStringList entries = testsupport::entriesIn(base);
    const QByteArray work = filefixture::readAll(riderFile(env));
    const QByteArray licences = filefixture::readAll(base + QStringLiteral("/dblicen1.dbs"));
    // The licence index entry of 900000 lies 1.8 MB into the file: its write fails.
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2);
    b.rider(QStringLiteral("佐藤")).licence("900000");
    const QString other = b.write(env.file(QStringLiteral("VEKDATA/other.vek")));
    rec.clear();
    {
        testsupport::FileSizeLimit limit(64 * 1024);
        openFile(w, other);
    }
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.last().text.startsWith(
        QStringLiteral("ファイル 「%1」 を開けませんでした。\r").arg(other)));
    QCOMPARE(testsupport::entriesIn(base), entries);
    QVERIFY(!QFileInfo::exists(base + QStringLiteral("/dbclass1.dbs")));
    QCOMPARE(filefixture::readAll(riderFile(env)), work);
    QCOMPARE(filefixture::readAll(base + QStringLiteral("/dblicen1.dbs")), licences);
    QCOMPARE(w.lists->dataListModel->text(0), QStringLiteral("山田"));
}

void TestEntryFiles::historyKeepsNineNewestFirst()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QStringList files;
    for (int i = 1; i <= 10; ++i)
        files << filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/f%1.vek").arg(i)),
                                          {QStringLiteral("R%1").arg(i)});
    {
        fomVekMan w;
        QVERIFY(w.Form_Load());
        QVERIFY(!w.files->historyMenu->menuAction()->isVisible());
        for (const QString &f : files)
            openFile(w, f);
        QCOMPARE(w.files->history().size(), 9);
        QCOMPARE(w.files->history().first(), files.last());
        QVERIFY(!w.files->history().contains(files.first()));
        QCOMPARE(w.files->MenuFiles[0]->text(), QStringLiteral("(&1)  f10"));
        QCOMPARE(w.files->MenuFiles[8]->text(), QStringLiteral("(&9)  f2"));
        // Opening a listed file again moves it to the top.
        openFile(w, files.at(4));
        QCOMPARE(w.files->history().first(), files.at(4));
        QCOMPARE(w.files->history().at(1), files.last());
        QCOMPARE(w.files->history().size(), 9);
        // A history item opens its file.
        w.files->MenuFiles[1]->trigger();
        QCOMPARE(w.files->openPath(), files.last());
        QCOMPARE(w.lists->dataListModel->text(0), QStringLiteral("R10"));
        QCOMPARE(w.files->history().first(), files.last());
        QVERIFY(w.close());
    }
    const QStringList lines = historyLines(env);
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.first(), QStringLiteral("\"") + files.last() + QStringLiteral("\""));
    QVERIFY(!QFileInfo::exists(riderFile(env)));

    // The next start shows the history again.
    fomVekMan w2;
    QVERIFY(w2.Form_Load());
    QVERIFY(w2.files->historyMenu->menuAction()->isVisible());
    QCOMPARE(w2.files->history().size(), 9);
    QCOMPARE(w2.files->MenuFiles[0]->text(), QStringLiteral("(&1)  f10"));
}

void TestEntryFiles::historyEntryOfMissingFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString gone = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/gone.vek")),
                                                  {QStringLiteral("山田")});
    const QString lost = env.file(QStringLiteral("LOST/lost.vek"));
    env.writeFile(QStringLiteral("MenuVK.txt"),
                  testsupport::cp932(QStringLiteral("\"%1\"\r\n\"%2\"\r\n").arg(gone, lost)));
    fomVekMan w;
    QVERIFY(w.Form_Load());
    QVERIFY(QFile::remove(gone));
    const QByteArray work = filefixture::readAll(riderFile(env));
    w.files->MenuFiles_Click(0);
    QCOMPARE(rec.last().text,
             QStringLiteral("履歴のファイル 「gone」 は\r下記のフォルダにありません。\r") +
                 QDir::toNativeSeparators(env.file(QStringLiteral("VEKDATA"))));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    w.files->MenuFiles_Click(1);
    QCOMPARE(rec.last().text, QStringLiteral("履歴のファイル 「lost」 のフォルダが無いか\r"
                                             "デバイスが準備されていません。"));
    QCOMPARE(filefixture::readAll(riderFile(env)), work);
}

// Another copy of the program (or a hand) rewrites MenuVK.txt while the window is open: the close
// writes back what the file holds then, nine entries at most and without its empty lines, never
// the entries the window read before.
void TestEntryFiles::closeKeepsHistoryWrittenMeanwhile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString a = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/a.vek")), {"A"});
    const QString b = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/b.vek")), {"B"});
    QStringList meanwhile{env.file(QStringLiteral("VEKDATA/c.vek")), a};
    for (int i = 1; i <= 9; ++i)
        meanwhile << QStringLiteral("/x/f%1.vek").arg(i);
    const auto quoted = [](const QStringList &paths) {
        return testsupport::cp932(QLatin1Char('"') + paths.join(QStringLiteral("\"\r\n\"")) +
                                  QStringLiteral("\"\r\n"));
    };
    {
        fomVekMan w;
        QVERIFY(w.Form_Load());
        openFile(w, a);
        openFile(w, b);
        QCOMPARE(w.files->history(), QStringList({b, a}));
        env.writeFile(QStringLiteral("MenuVK.txt"),
                      quoted(meanwhile.mid(0, 1)) + "\r\n" + quoted(meanwhile.mid(1)));
        QVERIFY(w.close());
    }
    QCOMPARE(rec.count(), 0);
    QCOMPARE(filefixture::readAll(env.file(QStringLiteral("MenuVK.txt"))),
             quoted(meanwhile.mid(0, 9)));
}

// A FIFO and a file of /proc, in the history or chosen in the open dialog, are never read: the
// working copy stays as it was and nothing waits.
void TestEntryFiles::fifoAndProcAreNoEventFiles()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QVERIFY(QDir().mkpath(env.file(QStringLiteral("VEKDATA"))));
    const QString fifo = env.file(QStringLiteral("VEKDATA/pipe.vek"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString kmsg = QStringLiteral("/proc/kmsg");
    env.writeFile(QStringLiteral("MenuVK.txt"),
                  testsupport::cp932(QStringLiteral("\"%1\"\r\n\"%2\"\r\n").arg(fifo, kmsg)));
    fomVekMan w;
    QVERIFY(w.Form_Load());
    const QByteArray work = filefixture::readAll(riderFile(env));
    const QString caption = w.windowTitle();
    for (int i : {0, 1}) {
        rec.clear();
        w.files->MenuFiles_Click(i);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(filefixture::readAll(riderFile(env)), work);
        QCOMPARE(w.windowTitle(), caption);
    }
    QVERIFY(rec.last().text.contains(kmsg));
    for (const QString &refused : {fifo, kmsg}) {
        rec.clear();
        bool stayed = false;
        testsupport::onFileDialog([&](QFileDialog *dlg) {
            dlg->selectFile(refused);
            QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
            stayed = dlg->isVisible();
            dlg->reject();
        });
        w.files->OldFile_Click();
        QVERIFY(stayed);
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.startsWith(refused + QStringLiteral("\r")));
        QCOMPARE(w.windowTitle(), caption);
    }
}

// A file of 32002 records taken from the history shows "新規不可" at once, as when it is opened.
void TestEntryFiles::fullFileFromHistoryRefusesNewCard()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString big = env.file(QStringLiteral("VEKDATA/big.vek"));
    QVERIFY(QDir().mkpath(env.file(QStringLiteral("VEKDATA"))));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(32002) * 512));
    }
    common::EventHeader h;
    h.LastRecordNo = 32002;
    h.FilePath = big;
    QVERIFY(common::writeHeaderView(big, h));
    fomVekMan w;
    const QString small = filefixture::startOn(env, w, {QStringLiteral("山田")});
    QVERIFY(!small.isEmpty());
    openFile(w, big);
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規不可"));
    openFile(w, small);
    QVERIFY(w.card->Frame1->isEnabled());
    QCOMPARE(w.files->history().value(1), big);

    w.files->MenuFiles_Click(1);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(32002));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規不可"));
    QVERIFY(!w.card->Frame1->isEnabled());
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(common::lastRecordNo(riderFile(env)), 32002);
}

void TestEntryFiles::historyEditorRemovesTicked()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString a = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/a.vek")), {"A"});
    const QString b = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/b.vek")), {"B"});
    fomVekMan w;
    QVERIFY(w.Form_Load());
    openFile(w, a);
    openFile(w, b);
    QStringList listed;
    // The entry program's history window passes the fit, roads and keys checks, as the scoring
    // program's does (read once the window is answered).
    QStringList checks;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<common::fomFileKeireki *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        testsupport::saveGrab(dlg, testsupport::onThisScreen(QStringLiteral("entry-history")));
        checks << testsupport::fitFailures(dlg) << testsupport::windowRoadFailures(dlg)
               << testsupport::windowKeyFailures(dlg);
        for (int i = 0; i < dlg->lstFileKeireki->count(); ++i)
            listed << dlg->lstFileKeireki->item(i)->text();
        dlg->lstFileKeireki->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(dlg->cmdKeireki[1], Qt::LeftButton); // "ﾁｴｯｸを削除"
    });
    w.files->MenuRekiDel->trigger();
    QVERIFY2(checks.isEmpty(), qPrintable(checks.join(u'\n')));
    QCOMPARE(listed.size(), 2);
    QCOMPARE(w.files->history(), QStringList{a});
    QCOMPARE(w.files->MenuFiles[0]->text(), QStringLiteral("(&1)  a"));
    QVERIFY(!w.files->MenuFiles[1]->isVisible());
    QCOMPARE(historyLines(env), QStringList{QStringLiteral("\"") + a + QStringLiteral("\"")});
}

void TestEntryFiles::refusedHistoryIsTold_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("open") << "open";
    QTest::newRow("history editor") << "editor";
    QTest::newRow("exit") << "exit";
}

// MenuVK.txt read-only (which holds also for the administrator): each command that would write
// it names the file and why in one box; the file keeps what it held, and the history shown after
// the editor is what a fresh start reads.
void TestEntryFiles::refusedHistoryIsTold()
{
    QFETCH(QString, command);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString a = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/a.vek")), {"A"});
    const QString b = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/b.vek")), {"B"});
    const QString list = env.file(QStringLiteral("MenuVK.txt"));
    fomVekMan w;
    QVERIFY(w.Form_Load());
    openFile(w, a);
    QCOMPARE(rec.count(), 0);
    // Saved at once, not only at the exit.
    QCOMPARE(historyLines(env), QStringList{QStringLiteral("\"") + a + QStringLiteral("\"")});
    const QByteArray held = filefixture::readAll(list);
    QVERIFY(testsupport::makeReadOnly(list));
    const QString told = QStringLiteral("ファイル履歴を保存できませんでした。\r"
                                        "ファイル 「%1」 に書き込めませんでした。"
                                        "(読取り専用のファイルです)")
                             .arg(list);
    if (command == QStringLiteral("open")) {
        openFile(w, b);
        QCOMPARE(w.files->openPath(), b);
        QCOMPARE(w.files->history(), QStringList({b, a}));
    } else if (command == QStringLiteral("editor")) {
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<common::fomFileKeireki *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->lstFileKeireki->item(0)->setCheckState(Qt::Checked);
            QTest::mouseClick(dlg->cmdKeireki[1], Qt::LeftButton); // "ﾁｴｯｸを削除"
        });
        w.files->MenuRekiDel->trigger();
        QCOMPARE(w.files->history(), common::mdlKeireki::loadHistory(QStringLiteral("MenuVK.txt")));
        QCOMPARE(w.files->MenuFiles[0]->text(), QStringLiteral("(&1)  a"));
    } else {
        QVERIFY(w.close());
    }
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, told);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(filefixture::readAll(list), held);
}

void TestEntryFiles::unreadableHistoryIsKept_data()
{
    unreadablehistory::addRows(true);
}

// MenuVK.txt that cannot be read is never taken as empty: every command that changes the history
// reads it first, whatever an earlier read gave. The start-up, 履歴を削除, an open, a history
// choice and save-as each say so in one box naming the file and why; the editor is not shown, the
// history keeps the entries the list held when last read, and nothing is written to the list, at
// the exit neither (which says nothing). Once it can be read again, the next open puts the file
// above the entries the list held.
void TestEntryFiles::unreadableHistoryIsKept()
{
    QFETCH(bool, fromStart);
    QFETCH(unreadablehistory::Blocker, blocker);
    QFETCH(QString, reason);
    QFETCH(QStringList, commands);
    namespace uh = unreadablehistory;
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString a = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/a.vek")), {"A"});
    const QString b = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/b.vek")), {"B"});
    const QString c = env.file(QStringLiteral("VEKDATA/c.vek"));
    const QString old = env.file(QStringLiteral("VEKDATA/old.vek"));
    const QString list = env.file(QStringLiteral("MenuVK.txt"));
    const QByteArray held = testsupport::cp932(QStringLiteral("\"%1\"\r\n\"%2\"\r\n").arg(a, old));
    env.writeFile(QStringLiteral("MenuVK.txt"), held);
    const QString told = uh::toldText(list, reason);
    const QStringList kept{a, old};
    const QStringList shown = fromStart ? QStringList{} : kept;
    uh::Unreadable history(list, blocker);
    {
        if (fromStart)
            QVERIFY(history.make());
        fomVekMan w;
        QVERIFY(w.Form_Load());
        if (fromStart)
            QVERIFY(uh::toldOnce(rec, told));
        else
            QVERIFY(history.make());
        QCOMPARE(rec.count(), 0);
        QCOMPARE(w.files->history(), shown);
        for (const QString &command : commands) {
            QString current; // the file the command leaves open
            if (command == uh::kEditor) {
                // The box instead of the editor (an editor would be closed with Esc).
                QCOMPARE(modalwindow::shownDuring<common::fomFileKeireki>(
                             [&] { w.files->MenuRekiDel->trigger(); }),
                         0);
            } else if (command == uh::kOpen) {
                openFile(w, b);
                current = b;
            } else if (command == uh::kChoice) {
                w.files->MenuFiles[0]->trigger();
                current = a;
            } else if (command == uh::kSaveAs) {
                answerFileDialog(c);
                w.files->NewName->trigger();
                QVERIFY(QFileInfo(c).isFile());
                current = c;
            } else {
                QVERIFY(w.close());
                QCOMPARE(rec.count(), 0);
                break;
            }
            QVERIFY2(uh::toldOnce(rec, told), qPrintable(command));
            QCOMPARE(w.files->history(), shown);
            QCOMPARE(w.files->historyMenu->menuAction()->isVisible(), !shown.isEmpty());
            if (!fromStart)
                QCOMPARE(w.files->MenuFiles[1]->text(), QStringLiteral("(&2)  old"));
            QVERIFY(history.untouched());
            if (!current.isEmpty())
                QCOMPARE(w.files->openPath(), current);
        }
    }
    QVERIFY(history.readable());
    QCOMPARE(filefixture::readAll(list), held);

    // Readable again: the entries are all there, and an open puts the file above them.
    fomVekMan w;
    QVERIFY(w.Form_Load());
    QCOMPARE(w.files->history(), kept);
    openFile(w, b);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(w.files->history(), QStringList({b, a, old}));
    QCOMPARE(filefixture::readAll(list),
             testsupport::cp932(QStringLiteral("\"%1\"\r\n\"%2\"\r\n\"%3\"\r\n").arg(b, a, old)));
}

void TestEntryFiles::exitAsksAgainUntilAnswered()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(!startEdited(env, w, {QStringLiteral("山田")}).isEmpty());

    // Yes, the save-as dialog cancelled: the question comes again; No then closes.
    rec.answer(MsgResult::Yes);
    rec.answer(MsgResult::No);
    answerFileDialog(QString());
    w.files->VekEnd->trigger();
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.boxes().at(1).text, kSaveQuestionText);
    QCOMPARE(rec.boxes().at(1).buttons, platform::MsgButtons::YesNo);
    QVERIFY(!w.isVisible());
    QVERIFY(!QFileInfo::exists(riderFile(env)));
}

void TestEntryFiles::killedRunIsRecovered()
{
    for (const bool yes : {true, false}) {
        testsupport::TestEnv env;
        // A run of the program, killed while its working copy holds two riders.
        QProcess run;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("TRIAL_HOME"), env.home());
        pe.insert(QStringLiteral("TRIAL_RUNTIME"), env.runtime());
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        pe.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
        run.setProcessEnvironment(pe);
        run.start(qEnvironmentVariable("TRIAL_BIN_DIR") + QStringLiteral("/prjVek98"));
        QVERIFY(run.waitForStarted(testsupport::kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(riderFile(env)).size(), 230, testsupport::kWaitMs);
        common::EventHeader h;
        QVERIFY(common::readHeader(riderFile(env), h));
        const QString name = h.FilePath;
        testsupport::EventFileBuilder b;
        b.notSetUp().filePath(name);
        b.rider(QStringLiteral("山田")).entry(201, 5);
        b.rider(QStringLiteral("佐藤")).entry(201, 6);
        common::EventHeader &bh = b.header();
        bh.UntitledFlag = 1;
        QFile f(riderFile(env));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(b.bytes());
        f.close();
        run.kill();
        QVERIFY(run.waitForFinished(testsupport::kWaitMs));

        testsupport::MsgBoxRecorder rec;
        rec.answer(yes ? MsgResult::Yes : MsgResult::No);
        fomVekMan w;
        QVERIFY(w.Form_Load());
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.startsWith(QStringLiteral(
            "何かの原因で確保されていない次のﾌｧｲﾙがあります。  読み込んで編集を行いますか。\r")));
        QVERIFY(rec.last().text.contains(name));
        if (yes) {
            QCOMPARE(w.lists->dataListModel->count(), 2);
            QCOMPARE(w.lists->dataListModel->text(0), QStringLiteral("山田"));
            QCOMPARE(w.files->openPath(), name);
            QCOMPARE(w.files->untitledFile(), std::int16_t(1));
            QCOMPARE(riderSlots(riderFile(env)), b.bytes().mid(512));
        } else {
            QCOMPARE(w.lists->dataListModel->count(), 0);
            QCOMPARE(QFileInfo(riderFile(env)).size(), 230);
            QCOMPARE(w.files->untitledFile(), std::int16_t(1));
        }
    }
}

// A working copy left behind whose header counts more riders than it holds is taken over with the
// riders it holds; the operator is told, and the next rider goes after them.
void TestEntryFiles::recoveredCopyWithDamagedCount()
{
    testsupport::TestEnv env;
    QVERIFY(QDir().mkpath(env.file(QStringLiteral("BASE/VEKBASE"))));
    QVERIFY(QDir().mkpath(env.file(QStringLiteral("VEKDATA"))));
    const QString name = env.file(QStringLiteral("VEKDATA/meet.vek"));
    testsupport::EventFileBuilder b;
    b.notSetUp().event(2).filePath(name);
    for (int i = 0; i < 3; ++i)
        b.rider(QStringLiteral("選手%1").arg(i)).entry(201, 10 + i);
    QByteArray bytes = b.bytes();
    qToLittleEndian(std::int32_t(9), bytes.data());
    {
        QFile f(riderFile(env));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    testsupport::MsgBoxRecorder rec;
    rec.answer(MsgResult::Yes);
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(rec.last().text,
             QStringLiteral("ファイル 「%1」 のヘッダーが壊れています。"
                            "最終レコード番号 (9) がファイルの大きさと合いません。\r"
                            "ファイルにある 3 人の選手を読み込みます。")
                 .arg(name));
    QCOMPARE(w.lists->dataListModel->count(), 3);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(4));
    QCOMPARE(common::lastRecordNo(riderFile(env)), 4);

    filefixture::addRider(w, QStringLiteral("新人"));
    common::RiderRecord r;
    for (int k = 2; k <= 4; ++k) {
        QVERIFY(common::readRider(riderFile(env), k, r));
        QCOMPARE(r.RiderName, QStringLiteral("選手%1").arg(k - 2));
    }
    QVERIFY(common::readRider(riderFile(env), 5, r));
    QCOMPARE(r.RiderName, QStringLiteral("新人"));
}

void TestEntryFiles::damagedFileOpensSafely_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused"); // no event file: refused, the file being edited stays
    QTest::addColumn<int>("riders");
    QTest::addColumn<QString>("told"); // the count stated as the header's
    auto header = [](std::int32_t last, int size) {
        QByteArray b(size, '\0');
        qToLittleEndian(last, b.data());
        return b;
    };
    auto withRiders = [](std::int32_t last, int riders) {
        testsupport::EventFileBuilder b;
        b.notSetUp().event(2);
        for (int i = 0; i < riders; ++i)
            b.rider(QStringLiteral("選手%1").arg(i)).entry(201, 10 + i);
        QByteArray bytes = b.bytes();
        qToLittleEndian(last, bytes.data());
        return bytes;
    };
    // Shorter than a header, or a count below 1 or beyond the record numbers: no event file.
    QTest::newRow("empty") << QByteArray() << true << 0 << QString();
    QTest::newRow("shorter than a header") << header(3, 100) << true << 0 << QString();
    QTest::newRow("negative count") << header(-7, 512) << true << 0 << QString();
    QTest::newRow("negative count, three riders present")
        << withRiders(-5, 3) << true << 0 << QString();
    QTest::newRow("zero count, two riders present") << withRiders(0, 2) << true << 0 << QString();
    QTest::newRow("count beyond record numbers") << header(40000, 512) << true << 0 << QString();
    // A count beyond the records the file holds is a damaged header: the operator is told, and
    // the riders are the records the file holds.
    QTest::newRow("count beyond the riders present")
        << withRiders(9, 2) << false << 2 << QStringLiteral("9");
    QTest::newRow("cut in the last rider")
        << withRiders(4, 3).chopped(100) << false << 3 << QString();
    // A slot left behind by a deletion is no damage: the header's count holds.
    QTest::newRow("slot left by a deletion") << withRiders(3, 3) << false << 2 << QString();
}

// An event file that is empty, cut short or holds a damaged count opens without a crash and
// without a rider written over: the operator is told and goes on typing riders into a usable
// working copy, after the riders the file holds. One that is no event file is refused, naming
// it, and the file being edited stays.
void TestEntryFiles::damagedFileOpensSafely()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    QFETCH(int, riders);
    QFETCH(QString, told);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    const QString source = filefixture::startOn(env, w, {QStringLiteral("山田")});
    QVERIFY(!source.isEmpty());
    const QByteArray work = filefixture::readAll(riderFile(env));
    const QString damaged = env.file(QStringLiteral("VEKDATA/damaged.vek"));
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    rec.clear();
    openFile(w, damaged);
    // The damaged file itself is only read.
    QCOMPARE(filefixture::readAll(damaged), bytes);
    if (refused) {
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(rec.last().text, common::notEventFileText(damaged));
        QCOMPARE(filefixture::readAll(riderFile(env)), work);
        QCOMPARE(w.files->openPath(), source);
        QCOMPARE(w.lists->dataListModel->count(), 1);
        return;
    }
    if (told.isEmpty()) {
        QCOMPARE(rec.count(), 0);
    } else {
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(rec.last().text,
                 QStringLiteral("ファイル 「%1」 のヘッダーが壊れています。"
                                "最終レコード番号 (%2) がファイルの大きさと合いません。\r"
                                "ファイルにある %3 人の選手を読み込みます。")
                     .arg(damaged, told)
                     .arg(riders));
    }
    QCOMPARE(w.lists->dataListModel->count(), riders);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(riders + 1));
    QCOMPARE(w.lists->lblDSLmsg[0]->text(), QStringLiteral("0/ %1").arg(riders));
    QVERIFY(QFileInfo(riderFile(env)).size() >= 230);

    filefixture::addRider(w, QStringLiteral("新人"));
    QCOMPARE(common::lastRecordNo(riderFile(env)), riders + 2);
    common::RiderRecord r;
    QVERIFY(common::readRider(riderFile(env), riders + 2, r));
    QCOMPARE(r.RiderName, QStringLiteral("新人"));
    QCOMPARE(w.lists->dataListModel->count(), riders + 1);
    // Every rider the file held is still there.
    for (int k = 2; k <= riders + 1; ++k) {
        QVERIFY(common::readRider(riderFile(env), k, r));
        QCOMPARE(r.RiderName, QStringLiteral("選手%1").arg(k - 2));
    }
}

QTEST_MAIN(TestEntryFiles)
#include "tst_entry_files.moc"
