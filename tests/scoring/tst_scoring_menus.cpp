// The menus and toolbar of the scoring main window: file history, the history editor, the
// settings switches (also on a read-only settings file), the dialog bracket (also against a serial
// line), the backup, the result-command checks and the small windows.
#include "EventFileBuilder.h"
#include "FileDialogDriver.h"
#include "FileFailures.h"
#include "FitCheck.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "NotEventFiles.h"
#include "TestSupport.h"
#include "UnreadableHistory.h"
#include "common/mdlKeireki.h"
#include "common/mdlTryal.h"
#include "common/widgets/fomAnima.h"
#include "common/widgets/fomFileKeireki.h"
#include "common/widgets/mdlResibu.h"
#include "platform/Grid.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "scoring/CompetitionState.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/WorkingGrids.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"
#include "scoring/menus/BackupSave.h"
#include "scoring/menus/MenuCommands.h"
#include "scoring/menus/ResultsReady.h"
#include "scoring/menus/fomGenKigou.h"
#include "scoring/menus/fomVerjon.h"
#include "scoring/setup/fomSyuClassSet.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSet>
#include <QStorageInfo>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace scoring;
using platform::MsgResult;
using scoringtest::ui;

namespace {
QString iniValue(const char *section, const char *key)
{
    return QString::fromStdString(common::mdlResibu::GetIniString(
        section, key, common::mdlTryal::settingsFilePath().toStdString()));
}

// Points the nine COM ports at one device path (a missing one: no reader).
void mapComPorts(const testsupport::TestEnv &env, const QString &device)
{
    for (int n = 1; n <= 9; ++n)
        common::mdlTryal::PutIniString("ComPort", QStringLiteral("COM%1").arg(n),
                                       n == 1 ? device : env.file("nodev"));
}

// Masters of event 5 and a set-up meeting with one rider of class 1.
QString writeMeeting(const testsupport::TestEnv &env, const QString &name)
{
    env.writeFile("OZR.FIL", testsupport::cp932("5,#TRUE#,\"地方選手権\"\r\n"));
    env.writeFile("OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IA\"\r\n"));
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 4, 10);
    b.rider(QStringLiteral("山田")).inClass(1, 5);
    return b.write(env.file(name));
}

// A main window started without a file and with the commands of the menus module.
struct MenuWindow
{
    fomTrComMain w;
    explicit MenuWindow(const testsupport::TestEnv &env, const QString &device = {})
    {
        mapComPorts(env, device.isEmpty() ? env.file("nodev") : device);
        common::mdlTryal::PutIniString("OtherSet", "ComErrMsg", "False");
        if (!w.Form_Load(QString()))
            qFatal("start-up failed");
        w.show();
    }
};

// Opens path with the open command, answering its file dialog; when the dialog keeps the path
// out, the dialog is cancelled.
void openThroughDialog(fomTrComMain &w, const QString &path)
{
    QTimer::singleShot(0, [path] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        dlg->selectFile(path);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        if (dlg->isVisible())
            dlg->reject();
    });
    ui(w).FileOpen->trigger();
}

// The history file's lines of paths, each quoted with CR LF.
QByteArray quoted(const QStringList &paths)
{
    QByteArray out;
    for (const QString &p : paths)
        out += testsupport::cp932("\"" + p + "\"\r\n");
    return out;
}

QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// What the window shows of its meeting and what it recorded of its files, one line each.
QStringList shownAndRecorded(fomTrComMain &w, const testsupport::TestEnv &env)
{
    auto &u = ui(w);
    QStringList out;
    out << "caption=" + w.windowTitle()
        << "CurrentEventPath=" + QString::fromStdString(u.mdl.CurrentEventPath)
        << "BackupPath=" + QString::fromStdString(u.form.BackupPath)
        << "ResultFilePath=" + QString::fromStdString(u.form.ResultFilePath)
        << QStringLiteral("NoEventLoaded=%1").arg(u.mdl.NoEventLoaded)
        << "lblRiderMax=" + u.lblRiderMax->text() << "lblTryAll=" + u.lblTryAll->text()
        << "lblClassName=" + u.lblClassName->text()
        << QStringLiteral("Scor=%1 Reg=%2")
               .arg(u.toolbarButton("Scor")->isEnabled())
               .arg(u.toolbarButton("Reg")->isEnabled());
    for (int k = 1; k <= kClassSlots; ++k)
        out << QStringLiteral("cmdClass%1=%2 %3")
                   .arg(k)
                   .arg(u.cmdClass[std::size_t(k)]->text())
                   .arg(u.cmdClass[std::size_t(k)]->isEnabled());
    for (const QLineEdit *t : u.txtRider)
        out << "txtRider=" + t->text();
    const auto gridText = [](const platform::Grid &g) {
        QStringList cells;
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                cells << g.textMatrix(r, c);
        return cells.join(u'|');
    };
    out << "score card=" + gridText(u.grids.MSFlexGrid1);
    for (int slot = 0; slot < kClassSlots; ++slot) {
        out << QStringLiteral("class list %1=").arg(slot) +
                   gridText(u.grids.flxTryShow[std::size_t(slot)]);
        for (int lap = 1; lap <= kMaxLaps; ++lap)
            out << QStringLiteral("ranking %1/%2=").arg(slot).arg(lap) +
                       gridText(u.grids.rankingList(slot, lap));
    }
    out << "history menu=" + captions(u.MenuKeireki->actions()).join(u'|')
        << QStringLiteral("history menu shown=%1").arg(u.MenuKeireki->menuAction()->isVisible())
        << "MenuTR.txt=" + QString::fromLatin1(env.readFile("MenuTR.txt").toHex())
        << "MenuFeTR.ini=" + QString::fromLatin1(env.readFile("MenuFeTR.ini").toHex())
        << "TargetFileNM=" + iniValue("Pk98Hwnd", "TargetFileNM");
    return out;
}
// Started on a file the loader refuses: after prepare (which may spoil the file) and the start,
// told checks the boxes; the window shows and records what a start without a file does, with the
// default current file.
void startedOnRefusedFile(const testsupport::TestEnv &env, testsupport::MsgBoxRecorder &rec,
                          const QString &file, const std::function<void()> &prepare,
                          const std::function<void()> &told)
{
    QStringList before;
    {
        MenuWindow fresh(env);
        before = shownAndRecorded(fresh.w, env);
    }
    if (prepare)
        prepare();
    rec.clear();
    fomTrComMain w;
    QVERIFY(w.Form_Load(file));
    told();
    QCOMPARE(shownAndRecorded(w, env), before);
    QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath),
             QString::fromStdString(platform::paths::programFolder()) + "/VekData/Users1.vek");
}
} // namespace

class TestScoringMenus : public QObject
{
    Q_OBJECT
private slots:
    void historyOfTenFiles();
    void historyMovesExistingEntryAndKeepsCase();
    void historyFileWithBlankAndExtraLines();
    void historyFileItems_data();
    void historyFileItems();
    void historyThroughTheWindow();
    void closeKeepsHistoryWrittenMeanwhile();
    void historyEntryWhoseFileIsGone();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void historyEditorFromTheMenu();
    void pathCodePageCannotHoldRefused_data();
    void pathCodePageCannotHoldRefused();
    void settingsFilesFoundInAnyCase_data();
    void settingsFilesFoundInAnyCase();
    void refusedRecordsAreTold_data();
    void refusedRecordsAreTold();
    void unreadableHistoryIsKept_data();
    void unreadableHistoryIsKept();
    void editorEndKeepsAllTitleBarRemovesTicked();
    void editorDeleteAll();
    void switchesClickedTwice();
    void switchesLoadedFromSettings();
    void readOnlySettingsFile();
    void bracketRestoresAfterException();
    void menuTreeAndToolbar();
    void ctrlXEndsAfterTestPanel_data();
    void ctrlXEndsAfterTestPanel();
    void toolbarsShowPicturesNotKeys();
    void bracketedDialogAnswersNoSerialHandshake();
    void versionLines_data();
    void versionLines();
    void legendReopensWhereLeft();
    void busyWindowSwitchesClip();
    void backupNames_data();
    void backupNames();
    void backupSavesVekAndReplacesAfterCopy();
    void backupRefusesOwnNameInOtherCase();
    void backupFailureReported();
    void backupFailureKeepsOldBackup();
    void backupSpaceCheck();
    void backupFromTheWindow();
    void confirmResultsReady();
    void unresolvedTies();
};

void TestScoringMenus::historyOfTenFiles()
{
    testsupport::TestEnv env;
    QStringList history = common::mdlKeireki::loadHistory();
    QVERIFY(history.isEmpty());
    QVERIFY(QFile::exists(env.file("MenuTR.txt")));
    for (int i = 1; i <= 10; ++i) {
        const QString path = QStringLiteral("/data/大会%1.vek").arg(i);
        common::mdlKeireki::addToHistory(history, path);
        common::mdlKeireki::recordCurrentFile(path);
    }
    QVERIFY(common::mdlKeireki::saveHistory(history));
    const QByteArray bytes = env.readFile("MenuTR.txt");
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 10); // nine lines and the empty rest after the last LF
    for (int i = 0; i < 9; ++i)
        QCOMPARE(lines[i],
                 testsupport::cp932(QStringLiteral("\"/data/大会%1.vek\"\r").arg(10 - i)));
    QCOMPARE(common::mdlKeireki::loadHistory().first(), QStringLiteral("/data/大会10.vek"));
    QCOMPARE(env.readFile("MenuFeTR.ini"),
             testsupport::cp932(QStringLiteral("\"/data/大会10.vek\"\r\n")));
    QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), QStringLiteral("/data/大会10.vek"));

    // A list whose writes fail (the file-size limit stands in for a full disk) stays as it was.
    common::mdlKeireki::addToHistory(history, QStringLiteral("/data/新しい大会.vek"));
    {
        testsupport::FileSizeLimit limit(40);
        QVERIFY(!common::mdlKeireki::saveHistory(history));
    }
    QCOMPARE(env.readFile("MenuTR.txt"), bytes);
    QCOMPARE(testsupport::entriesIn(env.home()).filter(QStringLiteral(".~")), QStringList());

    // A path Shift-JIS cannot hold is never written as "?": the list and the current-file
    // records are refused whole, the message names the character.
    const QString yoshi = QStringLiteral("/data/\U00020BB7.vek");
    const QByteArray current = env.readFile("MenuFeTR.ini");
    const QByteArray settings = env.readFile("Pk98setUp.ini");
    common::mdlKeireki::addToHistory(history, yoshi);
    const common::SaveOutcome refused = common::mdlKeireki::saveHistory(history);
    QVERIFY(!refused);
    QVERIFY(refused.failures.first().message.contains(QStringLiteral("(U+20BB7)")));
    QVERIFY(!common::mdlKeireki::recordCurrentFile(yoshi));
    QCOMPARE(env.readFile("MenuTR.txt"), bytes);
    QCOMPARE(env.readFile("MenuFeTR.ini"), current);
    QCOMPARE(env.readFile("Pk98setUp.ini"), settings);
}

void TestScoringMenus::historyMovesExistingEntryAndKeepsCase()
{
    QStringList h{"a", "b", "c", "d", "e"};
    common::mdlKeireki::addToHistory(h, "c");
    QCOMPARE(h, QStringList({"c", "a", "b", "d", "e"}));
    common::mdlKeireki::addToHistory(h, "C");
    QCOMPARE(h, QStringList({"C", "c", "a", "b", "d", "e"}));
    QStringList full{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    common::mdlKeireki::addToHistory(full, "9");
    QCOMPARE(full, QStringList({"9", "1", "2", "3", "4", "5", "6", "7", "8"}));
}

void TestScoringMenus::historyFileWithBlankAndExtraLines()
{
    testsupport::TestEnv env;
    QByteArray bytes = "\"/x/a.vek\"\r\n\r\n\"\"\r\n";
    for (int i = 0; i < 12; ++i)
        bytes += QByteArray("\"/x/f") + QByteArray::number(i) + ".vek\"\r\n";
    env.writeFile("MenuTR.txt", bytes);
    const QStringList h = common::mdlKeireki::loadHistory();
    QCOMPARE(h.size(), 9);
    QCOMPARE(h[0], QStringLiteral("/x/a.vek"));
    QCOMPARE(h[1], QStringLiteral("/x/f0.vek"));
    QCOMPARE(h[8], QStringLiteral("/x/f7.vek"));
}

void TestScoringMenus::historyFileItems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("CR only") << QByteArray("\"/x/a.vek\"\r\"/x/b.vek\"\r\"/x/c.vek\"\r")
                             << QStringList({"/x/a.vek", "/x/b.vek", "/x/c.vek"});
    QTest::newRow("LF only, no last break")
        << QByteArray("\"/x/a.vek\"\n\"/x/b.vek\"") << QStringList({"/x/a.vek", "/x/b.vek"});
    QTest::newRow("two items a line")
        << QByteArray("\"/x/a,1.vek\",\"/x/b.vek\"\r\n\"/x/c.vek\"\r\n")
        << QStringList({"/x/a,1.vek", "/x/b.vek", "/x/c.vek"});
    QTest::newRow("unquoted and unclosed")
        << QByteArray("  /x/a.vek  \r\n\"/x/b.vek\r\n\"/x/c.vek\" \r\n")
        << QStringList({"/x/a.vek", "/x/b.vek", "/x/c.vek"});
    QTest::newRow("code page 932")
        << testsupport::cp932("\"C:\\大会\\表示.vek\"\r\n") << QStringList({"C:\\大会\\表示.vek"});
}

// Each entry of the history file is one item of the quoted form, whatever separates the items;
// nothing after the first entry is lost because of odd line breaks.
void TestScoringMenus::historyFileItems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    testsupport::TestEnv env;
    env.writeFile("MenuTR.txt", bytes);
    QCOMPARE(common::mdlKeireki::loadHistory(), entries);
}

void TestScoringMenus::historyThroughTheWindow()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QStringList files;
    for (int i = 1; i <= 10; ++i)
        files << writeMeeting(env, QStringLiteral("VekData/大会%1.vek").arg(i));
    {
        MenuWindow mw(env);
        fomTrComMain &w = mw.w;
        // A missing history file is created empty; the submenu is hidden.
        QVERIFY(QFile::exists(env.file("MenuTR.txt")));
        QVERIFY(!ui(w).MenuKeireki->menuAction()->isVisible());
        for (const QString &f : files)
            openThroughDialog(w, f);
        QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath), files[9]);
        QVERIFY(ui(w).MenuKeireki->menuAction()->isVisible());
        QCOMPARE(ui(w).MenuFiles().size(), 9);
        QCOMPARE(captions(ui(w).MenuKeireki->actions()).mid(0, 2),
                 QStringList({"(&1)  大会10", "(&2)  大会9"}));
        QCOMPARE(captions(ui(w).MenuKeireki->actions()).mid(8),
                 QStringList({"(&9)  大会2", "-", "履歴削除(&E)"}));
        QCOMPARE(env.readFile("MenuFeTR.ini"), testsupport::cp932("\"" + files[9] + "\"\r\n"));
        QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), files[9]);

        // Entry 3 through the history menu: it becomes entry 1 and is the open file.
        ui(w).MenuFiles()[2]->trigger();
        QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath), files[7]);
        QCOMPARE(QString::fromStdString(ui(w).form.BackupPath), files[7]);
        QCOMPARE(w.windowTitle(), QStringLiteral("大会8"));
        QCOMPARE(ui(w).cmdClass[1]->text(), QStringLiteral("IA"));
        QCOMPARE(captions(ui(w).MenuKeireki->actions()).mid(0, 4),
                 QStringList({"(&1)  大会8", "(&2)  大会10", "(&3)  大会9", "(&4)  大会7"}));
        QCOMPARE(env.readFile("MenuFeTR.ini"), testsupport::cp932("\"" + files[7] + "\"\r\n"));
        QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), files[7]);
        ui(w).END->trigger();
    }
    // Shutdown wrote the nine entries, newest first, each quoted with CR LF.
    QByteArray expected;
    for (int i : {8, 10, 9, 7, 6, 5, 4, 3, 2})
        expected += testsupport::cp932(
            "\"" + env.file(QStringLiteral("VekData/大会%1.vek").arg(i)) + "\"\r\n");
    QCOMPARE(env.readFile("MenuTR.txt"), expected);

    // The next start shows them again; a longer file is read no further than nine entries.
    env.writeFile("MenuTR.txt", expected + "\"/x/ten.vek\"\r\n\"/x/eleven.vek\"\r\n");
    MenuWindow again(env);
    QCOMPARE(ui(again.w).MenuFiles().size(), 9);
    QCOMPARE(ui(again.w).MenuFiles()[0]->text(), QStringLiteral("(&1)  大会8"));
    // A file opened from the command line is not recorded.
    fomTrComMain auto_;
    QVERIFY(auto_.Form_Load(files[0]));
    QCOMPARE(ui(auto_).MenuFiles()[0]->text(), QStringLiteral("(&1)  大会8"));
    QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), files[7]);
}

// Another copy of the program (or the entry program's menu, or a hand) rewrites MenuTR.txt while
// the window is open: the close writes back what the file holds then, nine entries at most and
// without its empty lines, never the entries the window read before.
void TestScoringMenus::closeKeepsHistoryWrittenMeanwhile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString a = writeMeeting(env, "VekData/A.vek");
    const QString b = writeMeeting(env, "VekData/B.vek");
    QStringList meanwhile{env.file("VekData/C.vek"), a};
    for (int i = 1; i <= 9; ++i)
        meanwhile << QStringLiteral("/x/f%1.vek").arg(i);
    {
        MenuWindow mw(env);
        fomTrComMain &w = mw.w;
        openThroughDialog(w, a);
        openThroughDialog(w, b);
        QCOMPARE(env.readFile("MenuTR.txt"), quoted({b, a}));
        env.writeFile("MenuTR.txt",
                      quoted(meanwhile.mid(0, 1)) + "\r\n" + quoted(meanwhile.mid(1)));
        ui(w).END->trigger();
    }
    QCOMPARE(rec.count(), 0);
    QCOMPARE(env.readFile("MenuTR.txt"), quoted(meanwhile.mid(0, 9)));
}

void TestScoringMenus::historyEntryWhoseFileIsGone()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString kept = writeMeeting(env, "VekData/Kept.vek");
    const QString gone = writeMeeting(env, "VekData/Gone.vek");
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    openThroughDialog(w, kept);
    openThroughDialog(w, gone);
    QFile::remove(gone);
    rec.clear();
    // The entry of the open file itself: the box, and nothing is loaded.
    ui(w).MenuFiles()[0]->trigger();
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("PK98 ファイル"));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(rec.last().text,
             QStringLiteral("履歴の 『Gone』 は\r下記のフォルダにありません。\r\r") +
                 env.file("VekData"));
    QCOMPARE(ui(w).MenuFiles()[0]->text(), QStringLiteral("(&1)  Gone"));

    // A folder that is not there.
    QDir(env.file("VekData")).removeRecursively();
    ui(w).MenuFiles()[1]->trigger();
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.last().title, QStringLiteral("PK98 エラー"));
    QCOMPARE(rec.last().text, QStringLiteral("履歴のファイル 「Kept」 の\r\n"
                                             "フォルダが無いか、デバイスが準備されていません。"));
    QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath), gone);
}

void TestScoringMenus::unreadableFileChangesNothing_data()
{
    QTest::addColumn<QString>("kind");  // what the file has become: fifo, loop or noise
    QTest::addColumn<QString>("road");  // history, dialog, loader or command line
    QTest::addColumn<QString>("title"); // of the one box the operator sees ("" for none)
    QTest::addColumn<QString>("text");  // its text; %1 is the file's path
    const QString error = QStringLiteral("PK98 エラー");
    const QString unreadable = QStringLiteral("大会ファイルを読み込めません。\r\n%1\r\n");
    const QString notEventFile = QStringLiteral(
        "%1\r\n\r\nこのファイルは大会ファイルではありません。開くことはできません。");
    const QString loop =
        QStringLiteral("シンボリックリンクが循環しているか、たどる段数が多すぎます");
    const QString dialog = QStringLiteral("既存のﾌｧｲﾙを開く");
    QTest::newRow("history, FIFO")
        << "fifo"
        << "history" << error << unreadable + QStringLiteral("通常のファイルではありません");
    QTest::newRow("history, looping link") << "loop"
                                           << "history" << error << unreadable + loop;
    QTest::newRow("history, random bytes") << "noise"
                                           << "history" << error << notEventFile;
    QTest::newRow("open dialog, FIFO")
        << "fifo"
        << "dialog" << dialog << QStringLiteral("%1\rこれはファイルではないため使えません。");
    QTest::newRow("open dialog, looping link")
        << "loop"
        << "dialog" << dialog << QStringLiteral("%1\rこのファイルは使えません。\r") + loop;
    QTest::newRow("open dialog, random bytes") << "noise"
                                               << "dialog" << error << notEventFile;
    // The loader itself (the setup dialog's OK loads again through it) checks the file before it
    // empties the window.
    QTest::newRow("loader, FIFO") << "fifo"
                                  << "loader" << error
                                  << unreadable + QStringLiteral("通常のファイルではありません");
    QTest::newRow("loader, looping link") << "loop"
                                          << "loader" << error << unreadable + loop;
    QTest::newRow("loader, random bytes") << "noise"
                                          << "loader" << error << notEventFile;
    // Started on a file that is none: silently for what is no plain file, as for a missing one.
    QTest::newRow("command line, FIFO") << "fifo"
                                        << "command line"
                                        << ""
                                        << "";
    QTest::newRow("command line, looping link") << "loop"
                                                << "command line"
                                                << ""
                                                << "";
    QTest::newRow("command line, random bytes") << "noise"
                                                << "command line" << error << notEventFile;
}

// An event file that has become a FIFO, a symbolic link that loops or random bytes is refused
// with one box naming it and why, and nothing changes: the meeting shown with its caption and
// paths, the history menu, MenuTR.txt, MenuFeTR.ini and TargetFileNM are what they were.
void TestScoringMenus::unreadableFileChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, road);
    QFETCH(QString, title);
    QFETCH(QString, text);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    testsupport::QtBoxCloser qtBoxes;
    const QString meet = writeMeeting(env, "VekData/Meet.vek");
    const QString bad = writeMeeting(env, "VekData/Bad.vek");
    const auto spoil = [&] {
        QVERIFY(QFile::remove(bad));
        if (kind == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(bad).constData(), 0600) == 0);
        else if (kind == "loop")
            QVERIFY(QFile::link(bad, bad));
        else
            env.writeFile("VekData/Bad.vek", testsupport::notEventFiles().first().bytes);
    };
    const auto refusedOnce = [&] {
        QVERIFY2(qtBoxes.texts.isEmpty(), qPrintable(qtBoxes.texts.join(u'\n')));
        if (title.isEmpty()) {
            QCOMPARE(rec.count(), 0);
            return;
        }
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, title);
        QCOMPARE(rec.last().text, text.arg(bad));
    };

    if (road == "command line") {
        startedOnRefusedFile(env, rec, bad, spoil, refusedOnce);
        return;
    }

    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    // Bad.vek is in the history; Meet.vek is the meeting shown.
    openThroughDialog(w, bad);
    openThroughDialog(w, meet);
    QCOMPARE(w.windowTitle(), QStringLiteral("Meet"));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    const QByteArray meetBytes = env.readFile("VekData/Meet.vek");
    spoil();
    const QStringList before = shownAndRecorded(w, env);
    rec.clear();
    if (road == "history") {
        QCOMPARE(ui(w).MenuFiles()[1]->text(), QStringLiteral("(&2)  Bad"));
        ui(w).MenuFiles()[1]->trigger();
    } else if (road == "dialog") {
        openThroughDialog(w, bad);
    } else {
        const std::string open = ui(w).mdl.CurrentEventPath;
        ui(w).mdl.CurrentEventPath = bad.toStdString();
        QVERIFY(ui(w).OldFileLoad().isEmpty());
        ui(w).mdl.CurrentEventPath = open;
    }
    refusedOnce();
    QCOMPARE(shownAndRecorded(w, env), before);
    QCOMPARE(env.readFile("VekData/Meet.vek"), meetBytes);
    // The meeting is still the open one: its history entry opens it as before.
    rec.clear();
    ui(w).MenuFiles()[0]->trigger();
    QCOMPARE(rec.count(), 0);
    QCOMPARE(shownAndRecorded(w, env), before);
}

void TestScoringMenus::pathCodePageCannotHoldRefused_data()
{
    QTest::addColumn<QString>("road");  // the open dialog or the command line
    QTest::addColumn<QString>("where"); // the part of the path that holds the character
    const QString yoshi = QString::fromUcs4(U"\U00020BB7");
    QTest::newRow("open dialog, folder") << "dialog"
                                         << "VekData/大会" + yoshi + "/Meet.vek";
    QTest::newRow("open dialog, file name") << "dialog"
                                            << "VekData/" + yoshi + "田.vek";
    QTest::newRow("command line, folder") << "command line"
                                          << "VekData/大会" + yoshi + "/Meet.vek";
}

// An event file whose path holds a character code page 932 cannot hold: neither the file's own
// record of its path nor TargetFileNM and MenuFeTR.ini could keep it. It is refused at the open
// in one box naming the character; the meeting shown before stays with its caption and paths,
// and nothing is written: the file, the history, MenuFeTR.ini and the settings file keep their
// bytes.
void TestScoringMenus::pathCodePageCannotHoldRefused()
{
    QFETCH(QString, road);
    QFETCH(QString, where);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    testsupport::QtBoxCloser qtBoxes;
    const QString meet = writeMeeting(env, "VekData/Meet.vek");
    const QString bad = writeMeeting(env, where);
    const QString yoshi = QString::fromUcs4(U"\U00020BB7");
    QVERIFY(QFileInfo::exists(bad));
    const QByteArray badBytes = env.readFile(where);
    const auto refusedOnce = [&] {
        QVERIFY2(qtBoxes.texts.isEmpty(), qPrintable(qtBoxes.texts.join(u'\n')));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("PK98 エラー"));
        QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(rec.last().text,
                 bad + QStringLiteral("\r\n\r\n「ファイルの場所」の「") + yoshi +
                     QStringLiteral("」(U+20BB7) は Shift-JIS で書けない文字のため、"
                                    "大会ファイルにも設定ファイルにも記録できません。"
                                    "開くことはできません。\r\n"
                                    "フォルダ名とファイル名を Shift-JIS で書ける文字に直してから"
                                    "開いてください。"));
        QCOMPARE(env.readFile(where), badBytes);
    };

    if (road == "command line") {
        startedOnRefusedFile(env, rec, bad, {}, refusedOnce);
        return;
    }

    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    openThroughDialog(w, meet);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Meet"));
    const QStringList before = shownAndRecorded(w, env);
    const QByteArray settings = env.readFile("Pk98setUp.ini");
    const QByteArray meetBytes = env.readFile("VekData/Meet.vek");
    openThroughDialog(w, bad);
    refusedOnce();
    QCOMPARE(shownAndRecorded(w, env), before);
    QCOMPARE(env.readFile("Pk98setUp.ini"), settings);
    QCOMPARE(env.readFile("VekData/Meet.vek"), meetBytes);
    // The meeting shown is still the open one and can be set up: the setup dialog's OK goes
    // through.
    QVERIFY(ui(w).SyumokuClassSet->isEnabled());
    int setups = 0;
    modalwindow::whenShown<fomSyuClassSet>(
        [](fomSyuClassSet *dlg) { QTest::mouseClick(dlg->Command1[0], Qt::LeftButton); }, &setups);
    ui(w).SyumokuClassSet->trigger();
    QCOMPARE(setups, 1);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(rec.count(), 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Meet"));
}

void TestScoringMenus::settingsFilesFoundInAnyCase_data()
{
    QTest::addColumn<QString>("onDisk"); // a settings file as it stands in the program folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("SEIDSET.INI") << "SEIDSET.INI" << QByteArray("5,#TRUE#\r\n");
    QTest::newRow("seidset.ini") << "seidset.ini" << QByteArray("5,#TRUE#\r\n");
    QTest::newRow("PK98SETUP.INI")
        << "PK98SETUP.INI" << QByteArray("[OtherSet]\r\nComErrMsg=False\r\n");
    QTest::newRow("MENUTR.TXT") << "MENUTR.TXT" << QByteArray();
    QTest::newRow("MENUFETR.INI") << "MENUFETR.INI" << QByteArray("\"x.vek\"\r\n");
}

// A settings file found under another case than the programs give it is the one written: the
// start (card settings, window handles, switches), an open (history, current-file records) and
// the close write no second file beside it.
void TestScoringMenus::settingsFilesFoundInAnyCase()
{
    QFETCH(QString, onDisk);
    QFETCH(QByteArray, bytes);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    for (const QString &name : QDir(env.home()).entryList(QDir::Files)) {
        if (name.compare(onDisk, Qt::CaseInsensitive) == 0)
            QVERIFY(QFile::remove(env.file(name)));
    }
    env.writeFile(onDisk, bytes);
    const QString meet = writeMeeting(env, "VekData/Meet.vek");
    {
        MenuWindow mw(env);
        openThroughDialog(mw.w, meet);
        QCOMPARE(rec.count(), 0);
        ui(mw.w).END->trigger();
    }
    const QStringList names = {"SeidSet.ini", "Pk98setUp.ini", "MenuTR.txt", "MenuFeTR.ini"};
    const QStringList listed = QDir(env.home()).entryList(QDir::Files);
    for (const QString &name : names) {
        QStringList found;
        for (const QString &entry : listed) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                found << entry;
        }
        const QString expected = name.compare(onDisk, Qt::CaseInsensitive) == 0 ? onDisk : name;
        QCOMPARE(found, QStringList{expected});
    }
    // What was written went into the file found.
    if (onDisk.compare("SeidSet.ini", Qt::CaseInsensitive) == 0)
        QCOMPARE(env.readFile(onDisk), QByteArray("6,#FALSE#\r\n"));
    else if (onDisk.compare("MenuFeTR.ini", Qt::CaseInsensitive) == 0 ||
             onDisk.compare("MenuTR.txt", Qt::CaseInsensitive) == 0)
        QCOMPARE(env.readFile(onDisk), quoted({meet}));
    else
        QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), meet);
}

void TestScoringMenus::ctrlXEndsAfterTestPanel_data()
{
    QTest::addColumn<bool>("typed");   // a record typed into the panel's text box
    QTest::addColumn<bool>("meeting"); // a meeting open
    QTest::newRow("panel opened and hidden") << false << false;
    QTest::newRow("record typed into the panel") << true << false;
    QTest::newRow("record typed, a meeting open") << true << true;
}

// The hidden test panel (Shift+Ctrl+right click) shown and hidden again, its text box used or
// not: Ctrl+X, pressed where the keys go, ends the program at once.
void TestScoringMenus::ctrlXEndsAfterTestPanel()
{
    QFETCH(bool, typed);
    QFETCH(bool, meeting);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString meet = writeMeeting(env, "VekData/Meet.vek");
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    if (meeting) {
        openThroughDialog(w, meet);
        // The window manager gives the keys back to the window the dialog belonged to.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    }
    QWidget *surface = w.centralWidget();
    QVERIFY(surface);
    // A spot of the surface itself, with no control over it.
    QPoint spot;
    for (int y = surface->height() - 5; y > 0 && spot.isNull(); y -= 7) {
        for (int x = surface->width() - 5; x > 0 && spot.isNull(); x -= 7) {
            if (!surface->childAt(x, y))
                spot = QPoint(x, y);
        }
    }
    QVERIFY(!spot.isNull());
    scoring::CardIntake *intake = ui(w).cardIntake();
    QVERIFY(intake);
    const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    QTest::mouseClick(surface, Qt::RightButton, shiftCtrl, spot);
    QVERIFY(intake->txtTest()->isVisible());
    if (typed) {
        intake->txtTest()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(intake->txtTest()->hasFocus(), testsupport::kWaitMs);
        intake->txtTest()->selectAll();
        QTest::keyClicks(intake->txtTest(), QStringLiteral("000800000600"));
    }
    testsupport::saveGrab(&w, QStringLiteral("test-panel"));
    QTest::mouseClick(surface, Qt::RightButton, shiftCtrl, spot);
    QVERIFY(!intake->txtTest()->isVisible());
    QVERIFY(!intake->cmdTest()->isVisible());
    // The keys go to the focus widget, or to the window when none of its controls has it.
    QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QVERIFY2(keys->isVisible(), qPrintable(keys->objectName()));
    QTest::keyClick(keys, Qt::Key_X, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), testsupport::kWaitMs);
    QCOMPARE(rec.count(), 0);
}

void TestScoringMenus::historyEditorFromTheMenu()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile("MenuTR.txt", "\"/d/a.vek\"\r\n\"/d/b.vek\"\r\n\"/d/c.vek\"\r\n");
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    QCOMPARE(ui(w).MenuFiles().size(), 3);
    QVERIFY(ui(w).MenuRekiDel->isEnabled());

    // "終了" after ticking keeps every entry.
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<common::fomFileKeireki *>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("読込履歴削除"));
        for (int i = 0; i < editor->lstFileKeireki->count(); ++i)
            listed << editor->lstFileKeireki->item(i)->text();
        editor->lstFileKeireki->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(editor->cmdKeireki[2], Qt::LeftButton);
    });
    ui(w).MenuRekiDel->trigger();
    QCOMPARE(listed, QStringList({"/d/a.vek", "/d/b.vek", "/d/c.vek"}));
    QCOMPARE(ui(w).MenuFiles().size(), 3);

    // Closed by its title bar: the ticked entries go, the menu is read again.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<common::fomFileKeireki *>(QApplication::activeModalWidget());
        QVERIFY(editor);
        editor->lstFileKeireki->item(0)->setCheckState(Qt::Checked);
        editor->lstFileKeireki->item(2)->setCheckState(Qt::Checked);
        editor->close();
    });
    ui(w).MenuRekiDel->trigger();
    QCOMPARE(ui(w).MenuFiles().size(), 1);
    QCOMPARE(ui(w).MenuFiles()[0]->text(), QStringLiteral("(&1)  b"));
    QCOMPARE(ui(w).form.FileHistory[0], std::string("/d/b.vek"));
    QCOMPARE(ui(w).form.FileHistory[1], std::string());

    // "全削除": the submenu disappears.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<common::fomFileKeireki *>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QTest::mouseClick(editor->cmdKeireki[0], Qt::LeftButton);
    });
    ui(w).MenuRekiDel->trigger();
    QCOMPARE(ui(w).MenuFiles().size(), 0);
    QVERIFY(!ui(w).MenuKeireki->menuAction()->isVisible());
    QCOMPARE(env.readFile("MenuTR.txt"), QByteArray());
}

void TestScoringMenus::switchesClickedTwice()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    mapComPorts(env, env.file("nodev"));
    fomTrComMain w;
    QVERIFY(w.Form_Load(QStringLiteral("x")));
    QCOMPARE(iniValue("OtherSet", "ComErrMsg"), QStringLiteral("True"));
    QCOMPARE(iniValue("OtherSet", "ErrCardDel"), QStringLiteral("False"));
    QCOMPARE(iniValue("Pk98Hwnd", "AutoBoot"), QString()); // not written back
    struct Case
    {
        QAction *action;
        const char *section, *key, *first;
    };
    const Case cases[] = {{ui(w).ComMsg, "OtherSet", "ComErrMsg", "True"},
                          {ui(w).ErrCardAutoDel, "OtherSet", "ErrCardDel", "False"},
                          {ui(w).AutoBoot, "Pk98Hwnd", "AutoBoot", "False"},
                          {ui(w).DosWinBak, "Pk98Hwnd", "DosWinBak", "False"}};
    for (const Case &c : cases) {
        QVERIFY(c.action->isEnabled());
        const bool before = c.action->isChecked();
        c.action->trigger();
        QCOMPARE(c.action->isChecked(), !before);
        QCOMPARE(iniValue(c.section, c.key),
                 before ? QStringLiteral("False") : QStringLiteral("True"));
        c.action->trigger();
        QCOMPARE(c.action->isChecked(), before);
        QCOMPARE(iniValue(c.section, c.key), QString::fromLatin1(c.first));
    }
}

void TestScoringMenus::switchesLoadedFromSettings()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    mapComPorts(env, env.file("nodev"));
    common::mdlTryal::PutIniString("Pk98Hwnd", "AutoBoot", "True");
    common::mdlTryal::PutIniString("OtherSet", "ComErrMsg", "False");
    fomTrComMain w;
    QVERIFY(w.Form_Load(QString()));
    QVERIFY(ui(w).AutoBoot->isChecked());
    QVERIFY(!ui(w).ComMsg->isChecked());
    QVERIFY(!ui(w).DosWinBak->isChecked());
    QCOMPARE(rec.count(), 0); // no port box while the switch is off
}

// A settings file made read-only, whoever runs the program: the start tells once that settings
// will not be kept and that cards cannot reach the program (its handles are not published); a
// switch and a display size keep their tick on what the file holds, with the message; the file
// keeps its bytes and mode.
void TestScoringMenus::readOnlySettingsFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    mapComPorts(env, env.file("nodev"));
    common::mdlTryal::PutIniString("OtherSet", "ComErrMsg", "False");
    common::mdlTryal::PutIniString("OtherSet", "ErrCardDel", "False");
    common::mdlTryal::PutIniString("Pk98Hwnd", "ReadCard", " 6");
    common::mdlTryal::PutIniString("Pk98Hwnd", "Z499over", "False");
    const QString path = common::mdlTryal::settingsFilePath();
    const QByteArray held = env.readFile("Pk98setUp.ini");
    QVERIFY(testsupport::makeReadOnly(path));
    const int readOnly = testsupport::modeOf(path);
    fomTrComMain w;
    QVERIFY(w.Form_Load(QString()));
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text,
             QStringLiteral("設定ファイル %1 は読取り専用のため、設定は保存されません。\r"
                            "ウインドウハンドルを公開できないため、"
                            "読み取ったカードはこのプログラムに届きません。")
                 .arg(QDir::toNativeSeparators(path)));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    const QString refused = QDir::toNativeSeparators(path) +
                            QStringLiteral(" に書き込めません。\r") +
                            QStringLiteral("ファイル 「%1」 に書き込めませんでした。"
                                           "(読取り専用のファイルです)")
                                .arg(path);

    QVERIFY(!ui(w).ErrCardAutoDel->isChecked());
    ui(w).ErrCardAutoDel->trigger();
    QVERIFY(!ui(w).ErrCardAutoDel->isChecked());
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.last().text, refused);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);

    const float scale = ui(w).mdl.ScreenScale;
    std::array<bool, 5> ticks{};
    for (std::size_t k = 0; k < ticks.size(); ++k)
        ticks[k] = ui(w).ScreenSet[k]->isChecked();
    std::size_t other = 4;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        if (!ticks[k] && ui(w).ScreenSet[k]->isEnabled())
            other = k;
    QVERIFY(!ticks[other]);
    ui(w).ScreenSet[other]->trigger();
    QCOMPARE(rec.count(), 3);
    QCOMPARE(rec.last().text, refused);
    QCOMPARE(ui(w).mdl.ScreenScale, scale);
    for (std::size_t k = 0; k < ticks.size(); ++k)
        QCOMPARE(ui(w).ScreenSet[k]->isChecked(), ticks[k]);

    QCOMPARE(env.readFile("Pk98setUp.ini"), held);
    QCOMPARE(testsupport::modeOf(path), readOnly);
}

void TestScoringMenus::refusedRecordsAreTold_data()
{
    QTest::addColumn<QStringList>("refused"); // files made read-only before the command
    QTest::addColumn<bool>("unreadable");     // mode 000 instead, and read as a plain user
    QTest::addColumn<QString>("command");     // open, close (after an open) or editor; "open,
                                              // new key": open, TargetFileNM not there before
    QTest::addColumn<QString>("told");        // the one box; %1 is the program folder
    const QString notWritten =
        QStringLiteral("ファイル 「%1/%2」 に書き込めませんでした。(読取り専用のファイルです)");
    const QString history = QStringLiteral("ファイル履歴を保存できませんでした。\r") +
                            notWritten.arg(QStringLiteral("%1"), QStringLiteral("MenuTR.txt"));
    const QString records = QStringLiteral("現在の大会ファイルの記録を保存できませんでした。\r");
    const QString menuFeTR = records + notWritten.arg(QStringLiteral("%1"), "MenuFeTR.ini");
    QTest::newRow("MenuTR.txt, open") << QStringList{"MenuTR.txt"} << false << "open" << history;
    QTest::newRow("MenuFeTR.ini, open")
        << QStringList{"MenuFeTR.ini"} << false << "open" << menuFeTR;
    QTest::newRow("MenuFeTR.ini mode 000, open")
        << QStringList{"MenuFeTR.ini"} << true << "open" << menuFeTR;
    // The key the open added to the settings file is taken out again.
    QTest::newRow("MenuFeTR.ini, open, no TargetFileNM")
        << QStringList{"MenuFeTR.ini"} << false << "open, new key" << menuFeTR;
    QTest::newRow("MenuFeTR.ini mode 000, open, no TargetFileNM")
        << QStringList{"MenuFeTR.ini"} << true << "open, new key" << menuFeTR;
    QTest::newRow("Pk98setUp.ini, open")
        << QStringList{"Pk98setUp.ini"} << false << "open"
        << records + notWritten.arg(QStringLiteral("%1"), "Pk98setUp.ini");
    QTest::newRow("MenuTR.txt and MenuFeTR.ini, open")
        << QStringList{"MenuTR.txt", "MenuFeTR.ini"} << false << "open"
        << history + QStringLiteral("\r") + menuFeTR;
    QTest::newRow("MenuTR.txt, close") << QStringList{"MenuTR.txt"} << false << "close" << history;
    QTest::newRow("MenuTR.txt, 履歴削除")
        << QStringList{"MenuTR.txt"} << false << "editor" << history;
}

// A history or current-file record that cannot be written: one box per command names each file
// refused and why; MenuFeTR.ini and TargetFileNM still name the same file (both the old one; a
// TargetFileNM that was not there is not there after, the settings file as it was), and the
// history file keeps what it held.
void TestScoringMenus::refusedRecordsAreTold()
{
    QFETCH(QStringList, refused);
    QFETCH(bool, unreadable);
    QFETCH(QString, command);
    QFETCH(QString, told);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString a = writeMeeting(env, "VekData/A.vek");
    const QString b = writeMeeting(env, "VekData/B.vek");
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    openThroughDialog(w, a);
    QCOMPARE(rec.count(), 0);
    // Saved at once, not only at the close.
    QCOMPARE(env.readFile("MenuTR.txt"), quoted({a}));
    const bool newKey = command == QStringLiteral("open, new key");
    if (newKey) {
        QVERIFY(platform::profile::removeKey(env.file("Pk98setUp.ini").toStdString(), "Pk98Hwnd",
                                             "TargetFileNM"));
        command = QStringLiteral("open");
    }
    const QByteArray settings = env.readFile("Pk98setUp.ini");
    std::optional<testsupport::UnreadableFile> noRead;
    for (const QString &f : refused) {
        if (unreadable) {
            noRead.emplace(env.file(f));
            QVERIFY(noRead->ok());
        } else {
            QVERIFY(testsupport::makeReadOnly(env.file(f)));
        }
    }
    if (command == QStringLiteral("close")) {
        openThroughDialog(w, b);
        QCOMPARE(rec.count(), 1);
        rec.clear();
    }
    if (command == QStringLiteral("open")) {
        openThroughDialog(w, b);
        QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath), b);
        QCOMPARE(ui(w).MenuFiles()[0]->text(), QStringLiteral("(&1)  B"));
    } else if (command == QStringLiteral("close")) {
        ui(w).END->trigger();
    } else {
        QTimer::singleShot(0, [&] {
            auto *editor =
                qobject_cast<common::fomFileKeireki *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QTest::mouseClick(editor->cmdKeireki[0], Qt::LeftButton); // "全削除"
        });
        ui(w).MenuRekiDel->trigger();
        // The menu is what the file holds, as at a fresh start.
        QCOMPARE(ui(w).MenuFiles().size(), 1);
        QCOMPARE(ui(w).form.FileHistory[0], a.toStdString());
    }
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, told.arg(env.home()));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    noRead.reset();

    // Both current-file records name the same file: the one opened last unless either refused.
    const bool recordsRefused =
        refused.contains("MenuFeTR.ini") || refused.contains("Pk98setUp.ini");
    const QString current = recordsRefused || command == QStringLiteral("editor") ? a : b;
    QCOMPARE(env.readFile("MenuFeTR.ini"), quoted({current}));
    if (newKey)
        QCOMPARE(env.readFile("Pk98setUp.ini"), settings);
    else
        QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), current);
    const bool historyRefused = refused.contains("MenuTR.txt");
    QCOMPARE(env.readFile("MenuTR.txt"),
             quoted(historyRefused || command == QStringLiteral("editor") ? QStringList{a}
                                                                          : QStringList{b, a}));
}

void TestScoringMenus::unreadableHistoryIsKept_data()
{
    unreadablehistory::addRows(false);
}

// A history file that cannot be read is never taken as empty: every command that changes the
// history reads it first, whatever an earlier read gave. The start-up, 履歴削除, an open and a
// history choice each say so in one box naming the file and why; the editor is not shown, the menu
// keeps the entries the file held when last read, the meeting opened is the current file, and
// nothing is written to the history, at the close neither (which says nothing). Once it can be
// read again, the next open puts the meeting above the entries the file held.
void TestScoringMenus::unreadableHistoryIsKept()
{
    QFETCH(bool, fromStart);
    QFETCH(unreadablehistory::Blocker, blocker);
    QFETCH(QString, reason);
    QFETCH(QStringList, commands);
    namespace uh = unreadablehistory;
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString a = writeMeeting(env, "VekData/A.vek");
    const QString b = writeMeeting(env, "VekData/B.vek");
    const QString old = env.file("VekData/Old.vek");
    env.writeFile("MenuTR.txt", quoted({a, old}));
    const QString told = uh::toldText(env.file("MenuTR.txt"), reason);
    const QStringList kept{QStringLiteral("(&1)  A"), QStringLiteral("(&2)  Old")};
    const QStringList held = fromStart ? QStringList{} : kept;
    uh::Unreadable history(env.file("MenuTR.txt"), blocker);
    {
        if (fromStart)
            QVERIFY(history.make());
        MenuWindow mw(env);
        fomTrComMain &w = mw.w;
        if (fromStart)
            QVERIFY(uh::toldOnce(rec, told));
        else
            QVERIFY(history.make());
        QCOMPARE(rec.count(), 0);
        QCOMPARE(captions(ui(w).MenuFiles()), held);
        for (const QString &command : commands) {
            QString current; // the meeting the command opens
            if (command == uh::kEditor) {
                // The box instead of the editor (an editor would be closed with Esc).
                QCOMPARE(modalwindow::shownDuring<common::fomFileKeireki>(
                             [&] { ui(w).MenuRekiDel->trigger(); }),
                         0);
            } else if (command == uh::kOpen) {
                openThroughDialog(w, b);
                current = b;
            } else if (command == uh::kChoice) {
                ui(w).MenuFiles()[0]->trigger();
                current = a;
            } else {
                ui(w).END->trigger();
                QCOMPARE(rec.count(), 0);
                break;
            }
            QVERIFY2(uh::toldOnce(rec, told), qPrintable(command));
            QCOMPARE(captions(ui(w).MenuFiles()), held);
            QCOMPARE(ui(w).MenuKeireki->menuAction()->isVisible(), !held.isEmpty());
            QVERIFY(history.untouched());
            if (!current.isEmpty()) {
                QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath), current);
                QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), current);
                QCOMPARE(env.readFile("MenuFeTR.ini"), quoted({current}));
            }
        }
    }
    QVERIFY(history.readable());
    QCOMPARE(env.readFile("MenuTR.txt"), quoted({a, old}));

    // Readable again: the entries are all there, and an open puts the meeting above them.
    MenuWindow mw(env);
    QCOMPARE(captions(ui(mw.w).MenuFiles()), kept);
    openThroughDialog(mw.w, b);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(captions(ui(mw.w).MenuFiles()),
             QStringList({QStringLiteral("(&1)  B"), QStringLiteral("(&2)  A"),
                          QStringLiteral("(&3)  Old")}));
    QCOMPARE(env.readFile("MenuTR.txt"), quoted({b, a, old}));
}

void TestScoringMenus::editorEndKeepsAllTitleBarRemovesTicked()
{
    testsupport::TestEnv env;
    const QStringList entries{"/d/a.vek", "/d/b.vek", "/d/c.vek"};
    {
        common::fomFileKeireki f(QStringLiteral("MenuTR.txt"));
        f.setEntries(entries);
        f.show();
        QVERIFY(!f.cmdKeireki[1]->isEnabled());
        f.lstFileKeireki->item(1)->setCheckState(Qt::Checked);
        QVERIFY(f.cmdKeireki[1]->isEnabled());
        QTest::mouseClick(f.cmdKeireki[2], Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(common::mdlKeireki::loadHistory(), entries);
    }
    {
        common::fomFileKeireki f(QStringLiteral("MenuTR.txt"));
        f.setEntries(entries);
        f.show();
        f.lstFileKeireki->item(0)->setCheckState(Qt::Checked);
        f.lstFileKeireki->item(2)->setCheckState(Qt::Checked);
        f.close(); // as by the title bar
        QCOMPARE(common::mdlKeireki::loadHistory(), QStringList{"/d/b.vek"});
    }
    {
        common::fomFileKeireki f(QStringLiteral("MenuTR.txt"));
        f.setEntries(entries);
        f.show();
        f.lstFileKeireki->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(f.cmdKeireki[1], Qt::LeftButton);
        QCOMPARE(common::mdlKeireki::loadHistory(), QStringList({"/d/b.vek", "/d/c.vek"}));
    }
}

void TestScoringMenus::editorDeleteAll()
{
    testsupport::TestEnv env;
    common::fomFileKeireki f(QStringLiteral("MenuTR.txt"));
    f.setEntries({"/d/a.vek"});
    f.show();
    QVERIFY(f.cmdKeireki[0]->isEnabled());
    QTest::mouseClick(f.cmdKeireki[0], Qt::LeftButton);
    QVERIFY(common::mdlKeireki::loadHistory().isEmpty());
    QCOMPARE(env.readFile("MenuTR.txt"), QByteArray());
}

void TestScoringMenus::bracketRestoresAfterException()
{
    QStringList calls;
    DialogBracket b;
    b.lockClassButtons = [&](bool on) { calls << (on ? "unlock" : "lock"); };
    b.closeCommPort = [&] { calls << "close"; };
    b.reopenCommPort = [&] { calls << "reopen"; };
    b.run([&] { calls << "show"; }, [&] { calls << "after"; });
    QCOMPARE(calls, QStringList({"lock", "close", "show", "after", "reopen", "unlock"}));
    calls.clear();
    try {
        b.run([&] { throw std::runtime_error("x"); });
    } catch (const std::exception &) {
    }
    QCOMPARE(calls, QStringList({"lock", "close", "reopen", "unlock"}));
}

void TestScoringMenus::menuTreeAndToolbar()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    QStringList menus;
    for (const QAction *a : w.menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, QStringList({"ファイル(&F)", "表示ｻｲｽﾞ(&S)", "設定項目(&C)", "編集(&E)",
                                 "ヘルプ(&H)"}));
    QCOMPARE(captions(ui(w).File->actions()),
             QStringList({"ファイル履歴 ⇒", "ファイルを開く(&O)", "バックアップ保存(&S)", "-",
                          "順位成績を印刷(&P)", "Web報告エントリーCSV出力(&N)...",
                          "Web報告成績結果CSV出力(&R)...", "本部報告成績表(&I)",
                          "プリンター設定(&Y)", "-", "順位成績をエクセルに転送(&E)",
                          "順位成績ファイル作成 (ﾃｷｽﾄ、CSV、ｴｸｾﾙ)(&T)", "-", "Pakal'98終了(&X)"}));
    QCOMPARE(captions(ui(w).CardSet->actions()),
             QStringList({"種目名及びレギュレーション(&R)", "減点スコアのカスタム設定(&C)",
                          "パンチカードの読取り精度(&P)", "画像の(裏表)確認と範囲を設定(&S)", "-",
                          "エラー画像を ＰＫ９８ 終了時に削除する(&E)",
                          "ＰＫ９８をスキャナーから自動起動する(&A)", "DOS窓を隠す(&D)",
                          "COMポート確認メッセージ(&M)"}));
    QCOMPARE(captions(ui(w).ScreenSelect->actions()),
             QStringList({"縮小 (800×600)(&S)", "標準 (1024×788)(&M)", "拡大① (1200×900)(&B)",
                          "拡大② (1600×1200)(&A)", "画面の高さに合わせる(&F)"}));
    QCOMPARE(captions(ui(w).Hensyu->actions()).mid(0, 4),
             QStringList({"減点,ペナルティを 手入力(&H)", "-", "最終ラップの　減点を削除(&L)",
                          "スコアに表示の　全減点を削除(&R)"}));
    QCOMPARE(captions(ui(w).HelpV->actions()),
             QStringList({"トライアル減点の記号(&M)", "バージョン情報(&V)"}));
    const struct
    {
        QAction *action;
        QKeySequence key;
    } shortcuts[] = {{ui(w).FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
                     {ui(w).NewName, QKeySequence(Qt::CTRL | Qt::Key_B)},
                     {ui(w).JunPrint, QKeySequence(Qt::CTRL | Qt::Key_P)},
                     {ui(w).PrinterSet, QKeySequence(Qt::CTRL | Qt::Key_S)},
                     {ui(w).END, QKeySequence(Qt::CTRL | Qt::Key_X)},
                     {ui(w).DelGenten, QKeySequence(Qt::CTRL | Qt::Key_D)},
                     {ui(w).AllDelGenten, QKeySequence(Qt::CTRL | Qt::Key_C)},
                     {ui(w).ClassDelGenten, QKeySequence(Qt::CTRL | Qt::Key_A)}};
    for (const auto &s : shortcuts)
        QCOMPARE(s.action->shortcut(), s.key);
    QVERIFY(!ui(w).HonbRezult->isVisible());
    // The progress list, the reading-accuracy window, the ranking print dialog and the
    // headquarters form are there.
    QVERIFY(ui(w).toolbarButton("Sinkou")->isEnabled());
    QVERIFY(ui(w).toolbarButton("Card")->isEnabled());
    QVERIFY(ui(w).CardReadChek->isEnabled());
    // (The hidden 本部報告成績表 entry is reached through its toolbar button.)
    QVERIFY(ui(w).JunPrint->isEnabled());
    for (const char *key : {"LPrint", "HonbR"})
        QVERIFY(ui(w).toolbarButton(key)->isEnabled());
    // The result outputs are there; the result-file entry waits for a shown rider.
    for (QAction *a : {ui(w).EntCsv, ui(w).ResultCsv, ui(w).SendExl})
        QVERIFY(a->isEnabled());
    QVERIFY(!ui(w).MakeXlaFile->isEnabled());
    for (const char *key : {"Exl", "Xea"})
        QVERIFY(ui(w).toolbarButton(key)->isEnabled());
    QVERIFY(ui(w).GenKigou->isEnabled());
    QVERIFY(ui(w).Ver->isEnabled());

    QStringList keys, hints;
    for (const QAction *a : ui(w).Toolbar1->actions()) {
        keys << a->objectName();
        hints << a->toolTip();
    }
    QCOMPARE(keys, QStringList({"OpenFile", "LPrint", "HonbR", "BakUpSave", "LapDel", "Card",
                                "Scor", "Reg", "Sinkou", "Exl", "Xea"}));
    QCOMPARE(hints,
             QStringList({"ファイルを開く", "印刷", "本部報告成績表", "バックアップ保存",
                          "最終ラップを削除", "パンチカードの読取り精度",
                          "減点スコアのカスタム設定", "種目名及びレギュレーション", "進行状況",
                          "順位成績をエクセルに転送", "順位成績ファイル作成 (Tab、ｶﾝﾏ区切り)"}));

    // Dispatch by key: exact keys only; an unknown key does nothing.
    int dialogs = 0;
    auto rejectDialog = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                ++dialogs;
                dlg->reject();
            }
        });
    };
    rejectDialog();
    ui(w).Toolbar1_ButtonClick(QStringLiteral("OpenFile"));
    QCOMPARE(dialogs, 1);
    for (const char *key : {"openfile", "Nothing", ""}) {
        rejectDialog();
        ui(w).Toolbar1_ButtonClick(QString::fromLatin1(key));
        QApplication::processEvents();
    }
    QCOMPARE(dialogs, 1);
}

void TestScoringMenus::bracketedDialogAnswersNoSerialHandshake()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    testsupport::PtyPair pair(env);
    QString why;
    QVERIFY2(pair.start(&why), qPrintable(why));
    const QString a = pair.a(), b = pair.b();
    QSerialPort reader;
    reader.setPortName(b);
    QVERIFY(reader.open(QIODevice::ReadWrite));

    const QString meeting = writeMeeting(env, "VekData/Meet.vek");
    MenuWindow mw(env, a);
    fomTrComMain &w = mw.w;
    QCOMPARE(int(ui(w).form.CommPortNo), 1);
    openThroughDialog(w, meeting);
    QVERIFY(ui(w).cmdClass[1]->isEnabled());

    auto handshake = [&](int waitMs) {
        reader.readAll();
        reader.write("D");
        reader.flush();
        QByteArray answer;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < waitMs && answer.size() < 2) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            reader.waitForReadyRead(10);
            answer += reader.readAll();
        }
        return answer;
    };
    QCOMPARE(handshake(testsupport::kWaitMs), QByteArray("D\r"));

    // The version window: the port is closed and the class buttons locked while it is up.
    bool portOpenDuring = true;
    bool classButtonEnabled = true;
    QStringList lines;
    QTimer::singleShot(0, [&] {
        auto *ver = qobject_cast<fomVerjon *>(QApplication::activeModalWidget());
        QVERIFY(ver);
        QCOMPARE(ver->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        lines = ver->lines();
        classButtonEnabled = ui(w).cmdClass[1]->isEnabled();
        portOpenDuring = ui(w).MSComm1->isOpen();
        QTest::mouseClick(ver->cmdOK, Qt::LeftButton);
    });
    ui(w).Ver->trigger();
    QVERIFY(!portOpenDuring);
    QVERIFY(!classButtonEnabled);
    QCOMPARE(lines.value(0), QStringLiteral("Pk98 トライアル競技 Ver 4.03.0019 / for Windows"));
    // Afterwards the port is open again and the buttons have their states back.
    QVERIFY(ui(w).MSComm1->isOpen());
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QVERIFY(handshake(testsupport::kWaitMs).endsWith("D\r"));

    w.close();
    reader.close();
}

void TestScoringMenus::versionLines_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("numbers");
    QTest::newRow("this release") << 4 << 3 << 19 << "4.03.0019";
    QTest::newRow("wide") << 10 << 12 << 1234 << "10.12.1234";
    QTest::newRow("zero") << 1 << 0 << 0 << "1.00.0000";
}

void TestScoringMenus::versionLines()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, numbers);
    QCOMPARE(versionLine(major, minor, revision), QStringLiteral("Pk98 トライアル競技 Ver ") +
                                                      numbers + QStringLiteral(" / for Windows"));
}

void TestScoringMenus::legendReopensWhereLeft()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    ui(w).GenKigou->trigger();
    auto *legend = w.findChild<fomGenKigou *>();
    QVERIFY(legend);
    QVERIFY(legend->isVisible());
    QVERIFY(!legend->isModal());
    QCOMPARE(legend->windowTitle(), QStringLiteral("トライアル減点の記号"));
    QVERIFY(ui(w).mdl.OpenSideForms & kSideMarkLegend);
    QCOMPARE(legend->lblKigou.size(), 8);
    QCOMPARE(legend->lblKigou[6]->text(), QStringLiteral("スペース"));
    QCOMPARE(legend->lblImi[6]->text(), QStringLiteral("セクション閉鎖"));
    QVERIFY(legend->lblKigou[6]->isVisible());
    QVERIFY(!legend->lblKigou[7]->isVisible()); // the "＊" row is hidden
    // A second click brings the same window forward.
    ui(w).GenKigou->trigger();
    QCOMPARE(w.findChildren<fomGenKigou *>().size(), 1);

    legend->move(210, 135);
    QTRY_COMPARE_WITH_TIMEOUT(legend->pos(), QPoint(210, 135), testsupport::kWaitMs);
    QTest::mouseClick(legend->cmdClose, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.findChild<fomGenKigou *>(), testsupport::kWaitMs);
    QVERIFY(!(ui(w).mdl.OpenSideForms & kSideMarkLegend));
    QCOMPARE(fomGenKigou::rememberedLeft(), platform::pixelsToTwips(210));

    ui(w).GenKigou->trigger();
    legend = w.findChild<fomGenKigou *>();
    QVERIFY(legend);
    QCOMPARE(legend->pos(), QPoint(210, 135));
    // It closes with the main window.
    w.close();
    QTRY_VERIFY_WITH_TIMEOUT(!w.findChild<fomGenKigou *>(), testsupport::kWaitMs);
    QVERIFY(!(ui(w).mdl.OpenSideForms & kSideMarkLegend));
}

void TestScoringMenus::busyWindowSwitchesClip()
{
    testsupport::TestEnv env;
    common::fomAnima busy;
    busy.xPray = QStringLiteral("Findcomp");
    busy.show();
    busy.setMessage(QStringLiteral(" エクセルを検索中です。（暫くお待ち下さい）"));
    QVERIFY(busy.openedClip().endsWith(QStringLiteral("/PicBmp/Findcomp.avi")));
    QVERIFY(busy.openedClip().startsWith(env.home()));
    // A missing clip: the message alone.
    QVERIFY(!busy.playing());
    QCOMPARE(busy.Label1->text(), QStringLiteral(" エクセルを検索中です。（暫くお待ち下さい）"));
    // The clip changes with the next message, not before.
    busy.xPray = QStringLiteral("Filecopy");
    QVERIFY(busy.openedClip().endsWith(QStringLiteral("/Findcomp.avi")));
    busy.setWindowTitle(QStringLiteral("ﾌｧｲﾙの保存"));
    busy.setMessage(QStringLiteral("XLS形式リザルトを作成中です。"));
    QVERIFY(busy.openedClip().endsWith(QStringLiteral("/PicBmp/Filecopy.avi")));
    busy.xPray = QStringLiteral("Other");
    busy.setMessage(QStringLiteral("リザルトを転送中です。"));
    QCOMPARE(busy.openedClip(), QString());
    QCOMPARE(busy.Label1->text(), QStringLiteral("リザルトを転送中です。"));
}

void TestScoringMenus::backupNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("plain") << "/b/backup"
                           << "/b/backup.vek" << true;
    QTest::newRow("txt") << "/b/backup.txt"
                         << "/b/backup.vek" << true;
    QTest::newRow("two dots") << "/b/a.b.c"
                              << "/b/a.vek" << true;
    QTest::newRow("dotted folder") << "/b.old/backup"
                                   << "/b.old/backup.vek" << true;
    QTest::newRow("windows folder") << "C:\\x.y\\bk.txt"
                                    << "C:\\x.y\\bk.vek" << true;
    QTest::newRow("only dot") << "/b/.txt"
                              << "/b/.vek" << false;
}

void TestScoringMenus::backupNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QFETCH(bool, acceptable);
    QCOMPARE(backupTargetName(chosen), saved);
    QCOMPARE(backupNameAcceptable(backupTargetName(chosen)), acceptable);
}

void TestScoringMenus::backupSavesVekAndReplacesAfterCopy()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString event = env.writeFile("Users1.vek", QByteArray(3000, 'E'));
    env.writeFile("bk/backup.vek", "old");
    QStringList calls;
    BackupHooks hooks;
    hooks.chooseFile = [&](const QString &proposed) {
        calls << "dialog:" + proposed;
        return env.file("bk/backup.txt");
    };
    hooks.bracket.closeCommPort = [&] { calls << "close"; };
    hooks.bracket.reopenCommPort = [&] { calls << "reopen"; };
    hooks.bracket.lockClassButtons = [&](bool on) { calls << (on ? "unlock" : "lock"); };
    QString backupPath = event;

    rec.answer(MsgResult::Cancel); // "already exists": cancel keeps the old backup
    QCOMPARE(NewName_Click(backupPath, event, hooks), BackupResult::Cancelled);
    QCOMPARE(env.readFile("bk/backup.vek"), QByteArray("old"));
    QCOMPARE(rec.last().title, QStringLiteral("PK98 大会名確認"));
    QVERIFY(rec.last().text.startsWith(QStringLiteral("backup　は既に\r\n存在します。")));
    QCOMPARE(calls, QStringList({"lock", "close", "dialog:" + event, "reopen", "unlock"}));

    rec.answer(MsgResult::Yes);
    QCOMPARE(NewName_Click(backupPath, event, hooks), BackupResult::Saved);
    QCOMPARE(env.readFile("bk/backup.vek"), QByteArray(3000, 'E'));
    QCOMPARE(backupPath, env.file("bk/backup.vek"));
    QVERIFY(!QFile::exists(env.file("bk/backup.txt")));
    QCOMPARE(QDir(env.file("bk")).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.vek"});
}

void TestScoringMenus::backupRefusesOwnNameInOtherCase()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString event = env.writeFile("Users1.vek", "EVENT");
    int dialogs = 0;
    BackupHooks hooks;
    hooks.chooseFile = [&](const QString &) {
        ++dialogs;
        return env.file("USERS1.txt");
    };
    QString backupPath = event;
    rec.answer(MsgResult::Retry);
    rec.answer(MsgResult::Cancel);
    QCOMPARE(NewName_Click(backupPath, event, hooks), BackupResult::Cancelled);
    QCOMPARE(dialogs, 2);
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.last().title, QStringLiteral("PK98 バックアップ不可"));
    QCOMPARE(rec.last().text,
             QStringLiteral("同じフォルダ内で、同じファイル名での保存は出来ません。\r"
                            "他のフォルダに変更するか、ファイル名を変えて下さい。"));
    QCOMPARE(rec.last().buttons, platform::MsgButtons::RetryCancel);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(env.readFile("Users1.vek"), QByteArray("EVENT"));
}

void TestScoringMenus::backupFailureReported()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString event = env.writeFile("Users1.vek", "EVENT");
    BackupHooks hooks;
    hooks.chooseFile = [&](const QString &) { return env.file("missing/folder/bk"); };
    QString backupPath = event;
    const BackupResult r = NewName_Click(backupPath, event, hooks);
    // The free space is that of the nearest folder that exists: the copy is tried and fails.
    QCOMPARE(r, BackupResult::Failed);
    QCOMPARE(rec.count(), 1);
    QVERIFY2(rec.last().text.startsWith(QStringLiteral("バックアップの保存に失敗しました。\r\n") +
                                        env.file("missing/folder/bk.vek") + "\r\n"),
             qPrintable(rec.last().text));
    QCOMPARE(rec.last().title, QStringLiteral("PK98 エラー"));
    QVERIFY(!QFile::exists(env.file("missing/folder/bk.vek")));
}

void TestScoringMenus::backupFailureKeepsOldBackup()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    // The event file cannot be read any more: the copy fails after the overwrite question.
    const QString event = env.file("Gone.vek");
    env.writeFile("bk/backup.vek", "old");
    BackupHooks hooks;
    hooks.chooseFile = [&](const QString &) { return env.file("bk/backup.vek"); };
    QString backupPath = event;
    rec.answer(MsgResult::Yes);
    QCOMPARE(NewName_Click(backupPath, event, hooks), BackupResult::Failed);
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.last().title, QStringLiteral("PK98 エラー"));
    QVERIFY(rec.last().text.startsWith(QStringLiteral("バックアップの保存に失敗しました。")));
    QCOMPARE(env.readFile("bk/backup.vek"), QByteArray("old"));
    QCOMPARE(QDir(env.file("bk")).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.vek"});

    // Writes that fail part way (the file-size limit stands in for a full disk) keep it too, and
    // the operator is told why.
    const QString big = env.writeFile("Big.vek", QByteArray(12288, 'r'));
    backupPath = big;
    rec.answer(MsgResult::Yes);
    {
        testsupport::FileSizeLimit limit(4096);
        QCOMPARE(NewName_Click(backupPath, big, hooks), BackupResult::Failed);
    }
    QVERIFY(
        rec.last().text.endsWith(QStringLiteral("(ファイルの大きさが許される上限を超えました)")));
    QCOMPARE(env.readFile("bk/backup.vek"), QByteArray("old"));
    QCOMPARE(testsupport::entriesIn(env.file("bk")), QStringList{"backup.vek"});
}

void TestScoringMenus::backupSpaceCheck()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    // A sparse event file larger than the free space of the drive (sizes beyond 32 bits).
    const qint64 free = QStorageInfo(env.home()).bytesAvailable();
    QVERIFY(free > 0);
    const QString event = env.file("Huge.vek");
    {
        QFile f(event);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(free + (qint64(8) << 30)));
    }
    BackupHooks hooks;
    hooks.chooseFile = [&](const QString &) { return env.file("bk/copy"); };
    QDir().mkpath(env.file("bk"));
    QString backupPath = event;
    QCOMPARE(NewName_Click(backupPath, event, hooks), BackupResult::NoSpace);
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("PK98 領域不足"));
    QCOMPARE(rec.last().text,
             QStringLiteral("空き領域が不足しています。\r他のデスクを選択してください。"));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Exclamation);
    QVERIFY(!QFile::exists(env.file("bk/copy.vek")));

    // The old target's size counts as free space.
    {
        QFile f(env.file("bk/copy.vek"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(16) << 30));
    }
    rec.clear();
    QVERIFY(CheckBackupSpace(env.file("bk/copy.vek"), event));
    QCOMPARE(rec.count(), 0);
    // A network path is copied without the test.
    QVERIFY(isNetworkPath(QStringLiteral("\\\\server\\share\\bk.vek")));
    QVERIFY(isNetworkPath(QStringLiteral("//server/share/bk.vek")));
    QVERIFY(!isNetworkPath(QStringLiteral("/home/bk.vek")));
}

void TestScoringMenus::backupFromTheWindow()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString meeting = writeMeeting(env, "VekData/Meet.vek");
    QDir().mkpath(env.file("bk"));
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    openThroughDialog(w, meeting);
    QVERIFY(ui(w).cmdClass[1]->isEnabled());

    // Answers the save dialog with name and records what it proposed and the class buttons.
    QString title, proposed;
    bool classButtonEnabled = true;
    auto answerDialog = [&](const QString &name) {
        QTimer::singleShot(0, [&, name] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            title = dlg->windowTitle();
            proposed = dlg->selectedFiles().value(0);
            classButtonEnabled = ui(w).cmdClass[1]->isEnabled();
            dlg->selectFile(name);
            QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        });
    };
    answerDialog(env.file("bk/backup.txt"));
    ui(w).files()->NewName_Click();
    QCOMPARE(title, QStringLiteral("バッアップ保存"));
    QCOMPARE(proposed, meeting);
    QVERIFY(!classButtonEnabled);
    QCOMPARE(env.readFile("bk/backup.vek"), env.readFile("VekData/Meet.vek"));
    QVERIFY(!QFile::exists(env.file("bk/backup.txt")));
    QCOMPARE(QString::fromStdString(ui(w).form.BackupPath), env.file("bk/backup.vek"));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());

    // The next backup proposes the name chosen last; the open file's own name in other letter
    // case is refused.
    answerDialog(env.file("VekData/MEET.VEK"));
    rec.answer(MsgResult::Cancel);
    ui(w).files()->NewName_Click();
    QCOMPARE(proposed, env.file("bk/backup.vek"));
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("PK98 バックアップ不可"));
    QVERIFY(!QFile::exists(env.file("VekData/MEET.vek")));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
}

void TestScoringMenus::confirmResultsReady()
{
    testsupport::MsgBoxRecorder rec;
    CompetitionState st;
    QVERIFY(!ConfirmResultsReady(st));
    QCOMPARE(rec.last().text, QStringLiteral("順位データが未登録です。"));
    QCOMPARE(rec.last().title, QStringLiteral("PK98 リザルト"));
    QCOMPARE(rec.last().icon, platform::MsgIcon::Information);

    rec.clear();
    st.SlotLapCount[1] = 2;
    st.LapProgress[1][2] = 5; // finished riders only
    QVERIFY(ConfirmResultsReady(st));
    QCOMPARE(rec.count(), 0);

    st.LapProgress[1][1] = 1; // one rider on lap 2
    rec.answer(MsgResult::No);
    QVERIFY(!ConfirmResultsReady(st));
    QCOMPARE(rec.last().text,
             QStringLiteral("競技進行中ですが、現在の順位で\r\nリザルトを作成しますか？"));
    QCOMPARE(rec.last().title, QStringLiteral("PK98 競技中です"));
    QCOMPARE(rec.last().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Information);
    QCOMPARE(rec.last().defaultButton, 2);
    rec.answer(MsgResult::Yes);
    QVERIFY(ConfirmResultsReady(st));
}

void TestScoringMenus::unresolvedTies()
{
    testsupport::MsgBoxRecorder rec;
    CompetitionState st;
    WorkingGrids grids;
    st.SlotLapCount[2] = 3;
    st.CurrentClassSlot = 4;
    platform::Grid &g = grids.rankingList(2, 3);
    g.setRows(4);
    g.setTextMatrix(1, 0, "1");
    g.setTextMatrix(1, 8, "100");
    g.setTextMatrix(2, 0, "");
    g.setTextMatrix(2, 8, "200");
    g.setTextMatrix(3, 0, "");
    g.setTextMatrix(3, 8, "200");
    QCOMPARE(findUnresolvedTieRow(grids, st, 2), 2);
    QString message;
    int dialogSlot = -1;
    const bool stop = CheckUnresolvedTies(
        st, grids, [](int) { return QStringLiteral("IA"); },
        [&](int slot, const QString &m) {
            dialogSlot = slot;
            message = m;
            QCOMPARE(int(st.CurrentClassSlot), 2);
        });
    QVERIFY(stop);
    QCOMPARE(dialogSlot, 2);
    QCOMPARE(g.row(), 2);
    QCOMPARE(message,
             QStringLiteral("(IA) 3ラップ目\r\r同順位が未確定です。\r順位の移動は選手を該当順位\r"
                            "にドラックして下さい。"));
    QCOMPARE(int(st.CurrentClassSlot), 4);
    QCOMPARE(rec.beeps(), 1);
    // The dialog settles the order: the output goes on.
    QVERIFY(!CheckUnresolvedTies(st, grids, {}, [&](int, const QString &) {
        g.setTextMatrix(2, 0, "2");
        g.setTextMatrix(3, 0, "2");
    }));
    QCOMPARE(int(st.CurrentClassSlot), 4);
}

// The buttons of the main toolbar and of the scoring toolbar show a picture, never their key;
// the tool tip names the command in Japanese.
void TestScoringMenus::toolbarsShowPicturesNotKeys()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    MenuWindow mw(env);
    fomTrComMain &w = mw.w;
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    int buttons = 0;
    for (QToolBar *bar : {ui(w).Toolbar1, ui(w).tolBarScor}) {
        for (QAction *a : bar->actions()) {
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
            QVERIFY(button);
            const QString key = a->objectName();
            QVERIFY(!key.isEmpty());
            QVERIFY2(!a->icon().isNull(), qPrintable(key));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY2(a->text() != key, qPrintable(key));
            QVERIFY2(a->toolTip() != key && !a->toolTip().isEmpty(), qPrintable(key));
            // The picture is drawn: more than one colour at the size the button shows.
            const QImage picture = a->icon().pixmap(bar->iconSize()).toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    colours.insert(picture.pixel(x, y));
            QVERIFY2(colours.size() > 3, qPrintable(key));
            ++buttons;
        }
    }
    QCOMPARE(buttons, 15);
    testsupport::saveGrab(ui(w).Toolbar1, QStringLiteral("scoring-toolbar"));
}

QTEST_MAIN(TestScoringMenus)
#include "tst_scoring_menus.moc"
