// File history, the history editor, the settings switches, the dialog bracket, the backup and the
// result-command checks of the scoring main window.
#include "TestSupport.h"
#include "common/mdlResibu.h"
#include "common/mdlTryal.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/menus/BackupSave.h"
#include "scoring/menus/MainMenus.h"
#include "scoring/menus/ResultsReady.h"
#include "scoring/menus/fomFileKeireki.h"
#include "scoring/menus/mdlKeireki.h"

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace scoring;
using platform::MsgResult;

namespace {
QString iniValue(const char *section, const char *key)
{
    return QString::fromStdString(common::mdlResibu::GetIniString(
        section, key, common::mdlTryal::settingsFilePath().toStdString()));
}
} // namespace

class TestScoringMenus : public QObject
{
    Q_OBJECT
private slots:
    void historyOfTenFiles();
    void historyMovesExistingEntryAndKeepsCase();
    void historyFileWithBlankAndExtraLines();
    void historyMenuEntries();
    void editorEndKeepsAllTitleBarRemovesTicked();
    void editorDeleteAll();
    void switchesClickedTwice();
    void switchesLoadedFromSettings();
    void bracketRestoresAfterException();
    void toolbarDispatch();
    void backupNames_data();
    void backupNames();
    void backupSavesVekAndReplacesAfterCopy();
    void backupRefusesOwnNameInOtherCase();
    void backupFailureReported();
    void confirmResultsReady();
    void unresolvedTies();
};

void TestScoringMenus::historyOfTenFiles()
{
    testsupport::TestEnv env;
    QStringList history = mdlKeireki::loadHistory();
    QVERIFY(history.isEmpty());
    QVERIFY(QFile::exists(env.file("MenuTR.txt")));
    for (int i = 1; i <= 10; ++i) {
        const QString path = QStringLiteral("/data/大会%1.vek").arg(i);
        mdlKeireki::addToHistory(history, path);
        mdlKeireki::recordCurrentFile(path);
    }
    QVERIFY(mdlKeireki::saveHistory(history));
    const QByteArray bytes = env.readFile("MenuTR.txt");
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 10); // nine lines and the empty rest after the last LF
    for (int i = 0; i < 9; ++i)
        QCOMPARE(lines[i],
                 testsupport::cp932(QStringLiteral("\"/data/大会%1.vek\"\r").arg(10 - i)));
    QCOMPARE(mdlKeireki::loadHistory().first(), QStringLiteral("/data/大会10.vek"));
    QCOMPARE(env.readFile("MenuFeTR.ini"),
             testsupport::cp932(QStringLiteral("\"/data/大会10.vek\"\r\n")));
    QCOMPARE(iniValue("Pk98Hwnd", "TargetFileNM"), QStringLiteral("/data/大会10.vek"));
}

void TestScoringMenus::historyMovesExistingEntryAndKeepsCase()
{
    QStringList h{"a", "b", "c", "d", "e"};
    mdlKeireki::addToHistory(h, "c");
    QCOMPARE(h, QStringList({"c", "a", "b", "d", "e"}));
    mdlKeireki::addToHistory(h, "C");
    QCOMPARE(h, QStringList({"C", "c", "a", "b", "d", "e"}));
    QStringList full{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    mdlKeireki::addToHistory(full, "9");
    QCOMPARE(full, QStringList({"9", "1", "2", "3", "4", "5", "6", "7", "8"}));
}

void TestScoringMenus::historyFileWithBlankAndExtraLines()
{
    testsupport::TestEnv env;
    QByteArray bytes = "\"/x/a.vek\"\r\n\r\n\"\"\r\n";
    for (int i = 0; i < 12; ++i)
        bytes += QByteArray("\"/x/f") + QByteArray::number(i) + ".vek\"\r\n";
    env.writeFile("MenuTR.txt", bytes);
    const QStringList h = mdlKeireki::loadHistory();
    QCOMPARE(h.size(), 9);
    QCOMPARE(h[0], QStringLiteral("/x/a.vek"));
    QCOMPARE(h[1], QStringLiteral("/x/f0.vek"));
    QCOMPARE(h[8], QStringLiteral("/x/f7.vek"));
}

void TestScoringMenus::historyMenuEntries()
{
    testsupport::TestEnv env;
    QMainWindow w;
    MainMenus menus(&w);
    QVERIFY(!menus.menuKeireki()->menuAction()->isVisible());
    QString chosen;
    menus.onHistoryChosen = [&](const QString &p) { chosen = p; };
    menus.setHistory({"/d/Users1.vek", "/d/Other.vek"});
    QVERIFY(menus.menuKeireki()->menuAction()->isVisible());
    const QList<QAction *> acts = menus.menuKeireki()->actions();
    QCOMPARE(acts[0]->text(), QStringLiteral("(&1)  Users1"));
    QCOMPARE(acts[1]->text(), QStringLiteral("(&2)  Other"));
    QVERIFY(acts[2]->isSeparator());
    QCOMPARE(acts[3]->text(), QStringLiteral("履歴削除(&E)"));
    acts[1]->trigger();
    QCOMPARE(chosen, QStringLiteral("/d/Other.vek"));
    menus.setHistory({});
    QVERIFY(!menus.menuKeireki()->menuAction()->isVisible());
}

void TestScoringMenus::editorEndKeepsAllTitleBarRemovesTicked()
{
    testsupport::TestEnv env;
    const QStringList entries{"/d/a.vek", "/d/b.vek", "/d/c.vek"};
    {
        fomFileKeireki f(QStringLiteral("MenuTR.txt"));
        f.setEntries(entries);
        f.show();
        QVERIFY(!f.cmdKeireki[1]->isEnabled());
        f.lstFileKeireki->item(1)->setCheckState(Qt::Checked);
        QVERIFY(f.cmdKeireki[1]->isEnabled());
        QTest::mouseClick(f.cmdKeireki[2], Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(mdlKeireki::loadHistory(), entries);
    }
    {
        fomFileKeireki f(QStringLiteral("MenuTR.txt"));
        f.setEntries(entries);
        f.show();
        f.lstFileKeireki->item(0)->setCheckState(Qt::Checked);
        f.lstFileKeireki->item(2)->setCheckState(Qt::Checked);
        f.close(); // as by the title bar
        QCOMPARE(mdlKeireki::loadHistory(), QStringList{"/d/b.vek"});
    }
    {
        fomFileKeireki f(QStringLiteral("MenuTR.txt"));
        f.setEntries(entries);
        f.show();
        f.lstFileKeireki->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(f.cmdKeireki[1], Qt::LeftButton);
        QCOMPARE(mdlKeireki::loadHistory(), QStringList({"/d/b.vek", "/d/c.vek"}));
    }
}

void TestScoringMenus::editorDeleteAll()
{
    testsupport::TestEnv env;
    fomFileKeireki f(QStringLiteral("MenuTR.txt"));
    f.setEntries({"/d/a.vek"});
    f.show();
    QVERIFY(f.cmdKeireki[0]->isEnabled());
    QTest::mouseClick(f.cmdKeireki[0], Qt::LeftButton);
    QVERIFY(mdlKeireki::loadHistory().isEmpty());
    QCOMPARE(env.readFile("MenuTR.txt"), QByteArray());
}

void TestScoringMenus::switchesClickedTwice()
{
    testsupport::TestEnv env;
    QMainWindow w;
    MainMenus menus(&w);
    menus.loadSwitches();
    QCOMPARE(iniValue("OtherSet", "ComErrMsg"), QStringLiteral("True"));
    QCOMPARE(iniValue("OtherSet", "ErrCardDel"), QStringLiteral("False"));
    QCOMPARE(iniValue("Pk98Hwnd", "AutoBoot"), QString()); // not written back
    struct Case
    {
        const char *action, *section, *key, *first;
    };
    const Case cases[] = {{"ComMsg", "OtherSet", "ComErrMsg", "True"},
                          {"ErrCardAutoDel", "OtherSet", "ErrCardDel", "False"},
                          {"AutoBoot", "Pk98Hwnd", "AutoBoot", "False"},
                          {"DosWinBak", "Pk98Hwnd", "DosWinBak", "False"}};
    for (const Case &c : cases) {
        QAction *a = menus.action(QString::fromLatin1(c.action));
        const bool before = a->isChecked();
        a->trigger();
        QCOMPARE(a->isChecked(), !before);
        QVERIFY(iniValue(c.section, c.key) != QString::fromLatin1(c.first));
        a->trigger();
        QCOMPARE(a->isChecked(), before);
        QCOMPARE(iniValue(c.section, c.key), QString::fromLatin1(c.first));
    }
}

void TestScoringMenus::switchesLoadedFromSettings()
{
    testsupport::TestEnv env;
    common::mdlTryal::PutIniString("Pk98Hwnd", "AutoBoot", "True");
    common::mdlTryal::PutIniString("OtherSet", "ComErrMsg", "False");
    QMainWindow w;
    MainMenus menus(&w);
    menus.loadSwitches();
    QVERIFY(menus.switchOn("AutoBoot"));
    QVERIFY(!menus.switchOn("ComMsg"));
    QVERIFY(!menus.switchOn("DosWinBak"));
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

void TestScoringMenus::toolbarDispatch()
{
    testsupport::TestEnv env;
    QMainWindow w;
    MainMenus menus(&w);
    int opened = 0, backups = 0;
    QVERIFY(!menus.action("FileOpen")->isEnabled());
    QVERIFY(!menus.action("tb:OpenFile")->isEnabled());
    menus.setHandler("FileOpen", [&] { ++opened; });
    menus.setHandler("NewName", [&] { ++backups; });
    QVERIFY(menus.action("tb:OpenFile")->isEnabled());
    menus.Toolbar1_ButtonClick("OpenFile");
    menus.Toolbar1_ButtonClick("openfile"); // keys are case-sensitive
    menus.Toolbar1_ButtonClick("Nothing");
    menus.action("tb:BakUpSave")->trigger();
    QCOMPARE(opened, 1);
    QCOMPARE(backups, 1);
    menus.setCommandEnabled("NewName", false);
    QVERIFY(!menus.action("NewName")->isEnabled());
    QVERIFY(!menus.action("tb:BakUpSave")->isEnabled());
    // Commands whose windows are not there stay disabled.
    for (const char *n : {"JunPrint", "SendExl", "MakeXlaFile", "EntCsv", "ResultCsv"})
        QVERIFY(!menus.action(n)->isEnabled());
    QVERIFY(!menus.action("HonbRezult")->isVisible());
    QCOMPARE(menus.action("NewName")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    QCOMPARE(menus.action("END")->text(), QStringLiteral("Pakal'98終了(&X)"));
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
    hooks.closeCommPort = [&] { calls << "close"; };
    hooks.reopenCommPort = [&] { calls << "reopen"; };
    hooks.lockClassButtons = [&](bool on) { calls << (on ? "unlock" : "lock"); };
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
    QVERIFY(r == BackupResult::Failed || r == BackupResult::NoSpace);
    QVERIFY(rec.count() >= 1);
    QVERIFY(!QFile::exists(env.file("missing/folder/bk.vek")));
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
             QStringLiteral("同順位が未確定です。\n3ラップ目\n(IA) \n順位の移動は選手を該当順位\n"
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

QTEST_MAIN(TestScoringMenus)
#include "tst_scoring_menus.moc"
