// The result commands (result file and transfer) with their checks and save dialog, and the Web
// CSV window, driven as the operator drives them.
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "ResultFixture.h"
#include "TestSupport.h"

#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "scoring/menus/ResultsReady.h"
#include "scoring/results/ResultCommands.h"
#include "scoring/results/fomWebCsv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace scoring::results;
using platform::MsgResult;

namespace {

// Command hooks that log every call; the save dialog answers with `choose`.
struct CommandLog
{
    // Each hook appends its entry as it runs, so comparing the whole list checks which steps ran
    // and their order. Opened workbooks and tie texts go to lists of their own and do not appear
    // here as such.
    QStringList calls;
    // An empty path stands for a cancelled save dialog.
    QString choose;
    // False makes the space check refuse, which ends the command before a file is written.
    bool room = true;
    // Runs inside the tie hook, while the command is waiting for its dialog. Left unset, the
    // dialog closes with the tie as it was, which the command takes as a cancel.
    std::function<void(int)> onTie;
    QStringList opened;
    QStringList tieMessages;

    // The lambdas keep a pointer to this log, so it must outlive the hooks and stay where it is. A
    // test may ask for fresh hooks for every command; they all write to the same lists, which is
    // why tests clear calls between runs.
    ResultCommandHooks hooks(const testsupport::TestEnv &env)
    {
        ResultCommandHooks h;
        h.lockClassButtons = [this](bool restore) { calls << (restore ? "restore" : "lock"); };
        h.closeProgressList = [this] { calls << "closeList"; };
        h.closeCommPort = [this] { calls << "closePort"; };
        h.reopenCommPort = [this] { calls << "reopenPort"; };
        h.enableMainWindow = [this](bool on) { calls << (on ? "enable" : "disable"); };
        // The entry holds the offered path without its extension and the filter index, so "choose
        // /x/r 2" means that "/x/r" was offered with the CSV type selected.
        h.chooseFile = [this](const QString &offered, int index) {
            calls << QStringLiteral("choose %1 %2").arg(offered).arg(index);
            return choose;
        };
        h.checkSpace = [this](const QString &path) {
            calls << "space " + path;
            return room;
        };
        h.showTieDialog = [this](int slot, const QString &message) {
            calls << QStringLiteral("tie %1").arg(slot);
            tieMessages << message;
            if (onTie)
                onTie(slot);
        };
        h.closeHeadquartersSetup = [this] { calls << "closeHonb"; };
        h.workbook.busy = [](const QString &, const QString &, const QString &) {};
        // Returning true reports that the workbook opened, so no spreadsheet program is needed for
        // the test.
        h.workbook.openWorkbook = [this](const QString &path) {
            opened << path;
            return true;
        };
        h.workbook.programFolder = env.home();
        h.workbook.transferFolder = env.file("transfer");
        QDir().mkpath(env.file("Base"));
        QDir().mkpath(env.file("transfer"));
        return h;
    }
};

// Slot 0 "IA" (1 lap, 3 sections) with riders 1 and 2 tied on "000" and rider 3 behind them.
QString writeTiedMeeting(const testsupport::TestEnv &env)
{
    // The lap strings give one digit per section. "000" is 0 points with 3 clean sections for both
    // 甲 and 乙, so neither points nor cleans separate them; "010" costs 丙 one point in section 2
    // and leaves that rider third.
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 1, 3);
    b.rider(QStringLiteral("甲")).inClass(1, 1).lap(1, "000");
    b.rider(QStringLiteral("乙")).inClass(1, 2).lap(1, "000");
    b.rider(QStringLiteral("丙")).inClass(1, 3).lap(1, "010");
    return b.write(env.file("tie.vek"));
}

} // namespace

// Qt Test calls the private slots in the order declared here. A slot with the suffix _data fills a
// table first, and the slot of the same name then runs once per row, fetching its columns by name
// and type.
class TestResultCommands : public QObject
{
    Q_OBJECT
private slots:
    void resultPaths_data();
    void resultPaths();
    void resultFileByExtension_data();
    void resultFileByExtension();
    void resultFileStopsEarly();
    void freeSpaceAndNetworkPaths();
    void tiesAreSettledFirst();
    void transferNeverAsksForAFile();
    void saveDialog();
    void webCsvWindow();
    void webCsvEntryRun();
    void webCsvResultRun();
    void webCsvFailureKeepsWindowOpen();
    void webCsvRealDialog();
};

void TestResultCommands::resultPaths_data()
{
    // The extension is expected in lower case, the stem untouched. The index is the place of the
    // type in the save dialog: 1 text, 2 CSV, 3 workbook. Any other extension gives 0, and that
    // includes ".xls".
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("index");
    QTest::newRow("txt") << "/d/meet.txt"
                         << ".txt"
                         << "/d/meet" << 1;
    QTest::newRow("CSV") << "/d/meet.CSV"
                         << ".csv"
                         << "/d/meet" << 2;
    QTest::newRow("xlsx") << "/d/meet.xlsx"
                          << ".xlsx"
                          << "/d/meet" << 3;
    QTest::newRow("xls") << "/d/meet.xls"
                         << ".xls"
                         << "/d/meet" << 0;
    // Just the last dot starts the extension, so "a.b.dat" keeps "a.b" as its stem.
    QTest::newRow("dat") << "/d/a.b.dat"
                         << ".dat"
                         << "/d/a.b" << 0;
    // A dot in a folder name must not count. Cutting at the last dot of the whole path would turn
    // "/d.x/meet" into "/d"; the next row asks the same of backslash paths.
    QTest::newRow("none") << "/d.x/meet"
                          << ""
                          << "/d.x/meet" << 0;
    QTest::newRow("backslashes") << "C:\\d.x\\meet"
                                 << ""
                                 << "C:\\d.x\\meet" << 0;
}

// For "/d/meet.CSV" the extension is ".csv", the stem "/d/meet" and the index 2. The event path
// then becomes "/e/大会.CSV", because path.mid(7) takes the extension as typed, not the lower-case
// form. A path without an extension falls back to ".txt".
void TestResultCommands::resultPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QFETCH(QString, stem);
    QFETCH(int, index);
    QCOMPARE(fileExtension(path), extension);
    QCOMPARE(withoutExtension(path), stem);
    QCOMPARE(resultFilterIndex(path), index);
    // After opening an event file the result path follows it with the extension kept whole.
    QCOMPARE(resultPathForEvent("/e/大会.vek", path),
             "/e/大会" + (extension.isEmpty() ? QStringLiteral(".txt") : path.mid(stem.size())));
}

void TestResultCommands::resultFileByExtension_data()
{
    // The first bytes tell which writer ran: a tab after the class name for text, a comma and a
    // quoted meeting name for CSV, and "PK", the start of a zip package, for the workbook. The
    // "dat" row shows that an unknown extension goes to the workbook writer, and "TXT" that case
    // does not matter.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firstBytes");
    QTest::newRow("txt") << "r.txt"
                         << "全日本,大会\r\nRESULT／IA\t";
    QTest::newRow("TXT") << "r.TXT"
                         << "全日本,大会\r\nRESULT／IA\t";
    QTest::newRow("csv") << "r.csv"
                         << "\"全日本,大会\"\r\nRESULT／IA,";
    QTest::newRow("xlsx") << "r.xlsx"
                          << "PK";
    QTest::newRow("dat") << "r.dat"
                         << "PK";
}

void TestResultCommands::resultFileByExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, firstBytes);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    // Class IB still has a rider on course: the question comes first.
    boxes.answer(MsgResult::Yes);
    boxes.answer(MsgResult::No); // the workbook's "open it?" question
    CommandLog log;
    log.choose = env.file(name);
    // The path is passed by reference and serves both ways. Its stem and type are what the dialog
    // offers, here index 1 for ".txt", and the chosen path replaces it afterwards.
    std::string resultPath = env.file("VekData/全日本,大会.txt").toStdString();
    MakeXlaFile_Click(m.source(), resultPath, log.hooks(env));
    QCOMPARE(QString::fromStdString(resultPath), env.file(name));
    QVERIFY(loadedmeeting::fileBytes(env.file(name)).startsWith(testsupport::cp932(firstBytes)));
    QCOMPARE(boxes.boxes().first().text,
             QStringLiteral("競技進行中ですが、現在の順位で\r\nリザルトを作成しますか？"));
    // The same list holds for every row, text or workbook. The port is closed before the dialog
    // opens and comes back near the end; the space check gets the chosen path, not the offered
    // one. The buttons are restored once after the writing and again as the last step.
    QCOMPARE(log.calls, QStringList({"lock", "closeList", "closePort",
                                     "choose " + env.file("VekData/全日本,大会") + " 1",
                                     "space " + env.file(name), "restore", "closeHonb",
                                     "reopenPort", "restore"}));
    // The workbook rows answer No to the question about opening, and the text rows have no
    // workbook to open.
    QVERIFY(log.opened.isEmpty());
}

// Wherever the command stops, the buttons must come back, and the port must be reopened if it was
// closed. The on-course question comes before the port is closed, so a No leaves nothing to
// reopen.
void TestResultCommands::resultFileStopsEarly()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    CommandLog log;
    std::string resultPath = env.file("r.csv").toStdString();
    // No to the on-course question: nothing else happens.
    boxes.answer(MsgResult::No);
    MakeXlaFile_Click(m.source(), resultPath, log.hooks(env));
    QCOMPARE(log.calls, QStringList({"lock", "closeList", "restore"}));
    // No result path (the file came from the command line): silent end after the question.
    log.calls.clear();
    // An empty path means there is no name to offer, so the command ends before it closes the port
    // or opens the dialog.
    std::string none;
    MakeXlaFile_Click(m.source(), none, log.hooks(env));
    QCOMPARE(log.calls, QStringList({"lock", "closeList", "restore"}));
    // The dialog cancelled: the port reopens, the buttons come back, the path stays.
    log.calls.clear();
    log.choose.clear();
    boxes.answer(MsgResult::Yes);
    MakeXlaFile_Click(m.source(), resultPath, log.hooks(env));
    QCOMPARE(log.calls, QStringList({"lock", "closeList", "closePort",
                                     "choose " + env.file("r") + " 2", "reopenPort", "restore"}));
    // A cancel must not overwrite the remembered path with the empty answer.
    QCOMPARE(QString::fromStdString(resultPath), env.file("r.csv"));
    QVERIFY(!QFile::exists(env.file("r.csv")));
    // Nothing registered: only that message, never a dialog.
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 4);
    // The rider is entered in the class but has no lap, so there is no ranking to write.
    b.rider("A").inClass(1, 1);
    resultfixture::Meeting empty(b.write(env.file("e.vek")));
    boxes.clear();
    log.calls.clear();
    // Both commands run on the empty meeting, so the count of 2 is one message from each. Neither
    // gets as far as closing the port or disabling the main window.
    MakeXlaFile_Click(empty.source(), resultPath, log.hooks(env));
    SendExl_Click(empty.source(), log.hooks(env));
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, QStringLiteral("順位データが未登録です。"));
    QCOMPARE(log.calls,
             QStringList({"lock", "closeList", "restore", "lock", "closeList", "restore"}));
}

void TestResultCommands::freeSpaceAndNetworkPaths()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    // Every class finished: no question.
    m.loaded.state.LapProgress[1] = {0, 0, 0, 2, 0};
    // With the progress of both classes set this way no rider counts as on course, so no box comes
    // up and no answer has to be queued.
    m.loaded.state.LapProgress[2] = {0, 1, 0, 0, 0};
    CommandLog log;
    log.room = false;
    log.choose = env.file("r.txt");
    std::string resultPath = env.file("r.txt").toStdString();
    MakeXlaFile_Click(m.source(), resultPath, log.hooks(env));
    QCOMPARE(boxes.count(), 0);
    // mid(3) skips lock, closeList and closePort, which come before the dialog. After a refusal
    // the buttons return before the port does, and closeHonb is absent because nothing was
    // written. The command shows no box of its own; telling the operator is left to the hook.
    QCOMPARE(log.calls.mid(3),
             QStringList({"choose " + env.file("r") + " 1", "space " + env.file("r.txt"), "restore",
                          "reopenPort"}));
    QVERIFY(!QFile::exists(env.file("r.txt")));
    // A network path skips the check.
    log.calls.clear();
    // The hook would still refuse, since room stays false. Getting as far as the writer therefore
    // proves that the check was skipped for a path starting with "//", not that it was passed.
    log.choose = QStringLiteral("//server/share/r.txt");
    MakeXlaFile_Click(m.source(), resultPath, log.hooks(env));
    QVERIFY(!log.calls.join(u'|').contains("space"));
    QCOMPARE(boxes.count(), 1); // the writer's own failure message: no such server here
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 順位成績ﾌｧｲﾙ"));
    QVERIFY(boxes.last().text.contains(QStringLiteral(" 又は //server/share/r.txt\r")));
}

void TestResultCommands::tiesAreSettledFirst()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(writeTiedMeeting(env));
    // Row 1 is the first rider row. This makes sure the meeting starts with an open tie, without
    // which the rest of the test would prove nothing.
    QCOMPARE(scoring::findUnresolvedTieRow(*m.loaded.grids, m.loaded.state, 0), 1);
    CommandLog log;
    log.choose = env.file("r.txt");
    std::string resultPath = env.file("r.txt").toStdString();
    // The dialog is cancelled: nothing is written, the chosen path stays remembered.
    MakeXlaFile_Click(m.source(), resultPath, log.hooks(env));
    // One entry shows that the dialog is not offered a second time after the cancel.
    QCOMPARE(log.calls.filter("tie"), QStringList{"tie 0"});
    QCOMPARE(log.tieMessages, QStringList{"(IA) 1ラップ目\r\r同順位が未確定です。\r"
                                          "順位の移動は選手を該当順位\rにドラックして下さい。"});
    QVERIFY(!QFile::exists(env.file("r.txt")));
    QCOMPARE(QString::fromStdString(resultPath), env.file("r.txt"));
    QCOMPARE(log.calls.last(), QStringLiteral("restore"));
    // Left undetermined: written, those riders without a rank.
    log.calls.clear();
    // The state is changed from within the hook, as the dialog would do it. The command looks at
    // the tie again when the hook returns and goes on because the order now counts as confirmed,
    // although the ranks were never filled in.
    log.onTie = [&](int) { m.loaded.state.TieOrderConfirmed = true; };
    MakeXlaFile_Click(m.source(), resultPath, log.hooks(env));
    QCOMPARE(log.calls.filter("tie"), QStringList{"tie 0"});
    const QByteArray bytes = loadedmeeting::fileBytes(env.file("r.txt"));
    // The line starts with a tab, so the rank of 甲 is empty. Then come number, name, an empty
    // machine, lap 1, three sections of 0, empty time and added points, 0 for the lap, 0 in total
    // and 3 cleans. 丙 keeps rank 3 and does not move up.
    QVERIFY(bytes.contains(testsupport::cp932("\r\n\t  1\t甲\t\t1\t0\t0\t0\t\t\t0\t0\t3\r\n")));
    QVERIFY(bytes.contains(testsupport::cp932("\r\n3\t  3\t丙\t")));
}

void TestResultCommands::transferNeverAsksForAFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    boxes.answer(MsgResult::Yes);
    CommandLog log;
    // The transfer has no port, dialog or space entry: it writes to the transfer folder under the
    // meeting's name with ".xlsx". It disables the main window while it works, and has to enable
    // it again on the tie exit below as well.
    SendExl_Click(m.source(), log.hooks(env));
    QCOMPARE(log.calls,
             QStringList({"lock", "closeList", "disable", "closeHonb", "enable", "restore"}));
    QCOMPARE(log.opened, QStringList{env.file("transfer/全日本,大会.xlsx")});
    // A tie left open stops the transfer.
    resultfixture::Meeting tied(writeTiedMeeting(env));
    log.calls.clear();
    log.opened.clear();
    // onTie is unset, so the tie stays open. Without closeHonb in the list and with nothing
    // opened, the command is known to have stopped before the workbook.
    SendExl_Click(tied.source(), log.hooks(env));
    QCOMPARE(log.calls,
             QStringList({"lock", "closeList", "disable", "tie 0", "enable", "restore"}));
    QVERIFY(log.opened.isEmpty());
}

void TestResultCommands::saveDialog()
{
    testsupport::TestEnv env;
    QString title;
    QStringList filters;
    QString selected;
    // The timer must be armed before the call below, which blocks in the dialog's own event loop;
    // that loop is what fires it. If no file dialog is up the title stays empty and the comparison
    // fails.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        title = dlg->windowTitle();
        filters = dlg->nameFilters();
        selected = dlg->selectedNameFilter();
        dlg->selectFile(QStringLiteral("結果"));
        // QFileDialog keeps accept() protected, so it is called by name. Queued, it runs after
        // this callback has returned.
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    const QString chosen = chooseResultFile(nullptr, env.file("大会"), 2);
    QCOMPARE(title, QStringLiteral("順位成績ファイルの保存"));
    QCOMPARE(filters, QStringList({"テキスト タブ区切り (*.txt)", "CSV カンマ区切り (*.csv)",
                                   "エクセル (*.xlsx)"}));
    QCOMPARE(selected, QStringLiteral("CSV カンマ区切り (*.csv)"));
    // The name was entered as "結果" without an extension; ".csv" comes from the selected type.
    QCOMPARE(chosen, env.file("結果.csv"));
    // Index 0 keeps the type chosen last; the workbook type gives ".xlsx".
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // Read before the type is changed below. It is still CSV from the first dialog, so the two
        // halves of this test depend on their order.
        selected = dlg->selectedNameFilter();
        dlg->selectNameFilter(QStringLiteral("エクセル (*.xlsx)"));
        // Selecting a filter from code does not send filterSelected, as a pick by the operator
        // would, so the test sends it.
        emit dlg->filterSelected(QStringLiteral("エクセル (*.xlsx)"));
        dlg->selectFile(QStringLiteral("book"));
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    QCOMPARE(chooseResultFile(nullptr, env.file("大会"), 0), env.file("book.xlsx"));
    QCOMPARE(selected, QStringLiteral("CSV カンマ区切り (*.csv)"));
}

namespace {

// A Web CSV window over the fixture, its save dialog answered from a list of paths.
struct WebCsvWindow
{
    // The six flags say which class slots are offered; the three set here give the items IA, ＩＢ
    // and IC. The file hook captures this object, so it must stay in place while the window lives.
    explicit WebCsvWindow(resultfixture::Meeting &m, int type)
        : w(m.source(), {true, true, true, false, false, false})
    {
        // 0 makes the window write entry files, 1 result files. It has to be set before run(),
        // since the title and the texts depend on it.
        w.nPubWebCsvType = type;
        w.chooseFile = [this](const QString &title, const QString &name, const QString &folder) {
            asked << title + "|" + name + "|" + folder;
            // Once the answers are used up the hook returns an empty path, which the window takes
            // as a cancelled dialog. A test can thus cancel at class n by giving n-1 answers.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
    // Runs the window; `drive` acts on it once it is up.
    int run(const std::function<void()> &drive)
    {
        // Queued before exec(), which blocks until the window closes. A failed QCOMPARE inside
        // drive leaves just that lambda, so the click on 終了 still follows and the test cannot hang
        // on an open window. A run that closed the window itself gets no click.
        QTimer::singleShot(0, [this, drive] {
            drive();
            if (w.isVisible())
                w.Command1[1]->click();
        });
        return w.exec();
    }
    // Replaces the whole selection: items not named are unticked. The text must match exactly, so
    // the second class needs its full-width name ＩＢ.
    void tick(const QStringList &items)
    {
        for (int i = 0; i < w.lstClass->count(); ++i)
            w.lstClass->item(i)->setCheckState(
                items.contains(w.lstClass->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    QStringList ticked() const
    {
        QStringList out;
        for (int i = 0; i < w.lstClass->count(); ++i) {
            if (w.lstClass->item(i)->checkState() == Qt::Checked)
                out << w.lstClass->item(i)->text();
        }
        return out;
    }
    fomWebCsv w;
    QStringList answers;
    QStringList asked;
};

// Reads the folder back from the settings file, so it checks what was stored and not what the
// window holds in memory.
QString csvFolder()
{
    return QString::fromStdString(common::mdlResibu::GetIniString(
        "OtherSet", "CsvOutPath", common::mdlTryal::settingsFilePath().toStdString()));
}

} // namespace

void TestResultCommands::webCsvWindow()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    for (int type : {0, 1}) {
        WebCsvWindow win(m, type);
        // Becomes true on the last line of the lambda. A check that fails in there returns early
        // and leaves it false, so the test function fails as well.
        bool checked = false;
        win.run([&] {
            QCOMPARE(win.w.windowTitle(), type == 1 ? QStringLiteral("成績結果CSV出力")
                                                    : QStringLiteral("エントリーCSV出力"));
            QCOMPARE(win.w.Frame1->title(), QStringLiteral(" クラス選択 "));
            QStringList items;
            for (int i = 0; i < win.w.lstClass->count(); ++i)
                items << win.w.lstClass->item(i)->text();
            QCOMPARE(items, QStringList({"IA", "ＩＢ", "IC"}));
            QCOMPARE(win.ticked(), QStringList());
            QCOMPARE(win.w.Command1[0]->text(), QStringLiteral("CSV出力"));
            QCOMPARE(win.w.Command1[1]->text(), QStringLiteral("終了"));
            QCOMPARE(win.w.Command1[5]->text(), QStringLiteral("全て選択"));
            QCOMPARE(win.w.Command1[6]->text(), QStringLiteral("全て解除"));
            TRIAL_VERIFY_FITS(&win.w);
            if (type == 0)
                testsupport::saveGrab(&win.w, QStringLiteral("fomWebCsv"));
            // With nothing ticked the warning comes before any save dialog, which the empty asked
            // list confirms after the run, and the window stays up.
            QTest::mouseClick(win.w.Command1[0], Qt::LeftButton);
            QCOMPARE(boxes.last().text, QStringLiteral("クラスを選択してください。"));
            QCOMPARE(boxes.last().icon, platform::MsgIcon::Exclamation);
            QCOMPARE(boxes.last().title, QString());
            QVERIFY(win.w.isVisible());
            QTest::mouseClick(win.w.Command1[5], Qt::LeftButton);
            QCOMPARE(win.ticked(), QStringList({"IA", "ＩＢ", "IC"}));
            QTest::mouseClick(win.w.Command1[6], Qt::LeftButton);
            QCOMPARE(win.ticked(), QStringList());
            checked = true;
        });
        QVERIFY(checked);
        QVERIFY(win.asked.isEmpty());
    }
}

void TestResultCommands::webCsvEntryRun()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    QDir().mkpath(env.file("web"));
    WebCsvWindow win(m, 0);
    win.answers = {env.file("web/a.csv")}; // the second dialog is cancelled
    const int result = win.run([&] {
        win.tick({"IA", "ＩＢ", "IC"});
        QTest::mouseClick(win.w.Command1[0], Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Three classes are ticked but two dialogs appear: IA is saved, the cancel at ＩＢ ends the run,
    // and IC is never asked for. The first dialog has no folder to offer; the second offers the
    // one IA was just saved in.
    QCOMPARE(win.asked, QStringList({"エントリーCSVファイルの保存|全日本,大会_IA_ENTRY.csv|",
                                     "エントリーCSVファイルの保存|全日本,大会_ＩＢ_ENTRY.csv|" +
                                         env.file("web")}));
    QVERIFY(loadedmeeting::fileBytes(env.file("web/a.csv"))
                .startsWith(testsupport::cp932("A00001,山田太郎,5,IA,24,東京都,東京ＭＣ,")));
    QCOMPARE(csvFolder(), env.file("web"));
    // One message for the whole run. The cancel does not suppress it, because IA had already been
    // written.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("エントリーCSVファイルの作成が終了しました。"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
    QCOMPARE(boxes.last().title, QString());

    // A class with no rider written: no completion message.
    WebCsvWindow only(m, 0);
    only.answers = {env.file("web/c.csv")};
    boxes.clear();
    // Leaves the heading row alone, so class IC has no riders. The file is still created, with 0
    // bytes.
    m.loaded.classList(2).setRows(1);
    only.run([&] {
        only.tick({"IC"});
        QTest::mouseClick(only.w.Command1[0], Qt::LeftButton);
    });
    QCOMPARE(loadedmeeting::fileBytes(env.file("web/c.csv")), QByteArray());
    QVERIFY(QFile::exists(env.file("web/c.csv")));
    QCOMPARE(boxes.count(), 0);
}

void TestResultCommands::webCsvResultRun()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    WebCsvWindow win(m, 1);
    win.answers = {env.file("r.csv")};
    bool refusedOpen = false;
    win.run([&] {
        // Class ＩＢ has riders on course: refused as a whole, the window stays.
        win.tick({"IA", "ＩＢ"});
        // IA is finished, yet it is refused along with ＩＢ. The check covers every ticked class
        // before the first dialog, so no part of the selection gets written.
        QTest::mouseClick(win.w.Command1[0], Qt::LeftButton);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("競技が終了していないので成績結果を出力できません。"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
        QCOMPARE(boxes.last().title, QString());
        refusedOpen = win.w.isVisible();
        QVERIFY(win.asked.isEmpty());
        win.tick({"IA"});
        QTest::mouseClick(win.w.Command1[0], Qt::LeftButton);
    });
    QVERIFY(refusedOpen);
    QCOMPARE(win.asked, QStringList{"成績結果CSVファイルの保存|全日本,大会_IA_RESULT.csv|"});
    // Two lines for four riders: the retired and the disqualified one have no place in the result
    // file. The fields are rank, number, rider code, name and class.
    QCOMPARE(loadedmeeting::fileBytes(env.file("r.csv")),
             testsupport::cp932("1,5,A00001,山田太郎,IA\r\n2,30,A00030,田中,IA\r\n"));
    QCOMPARE(boxes.last().text, QStringLiteral("成績結果CSVファイルの作成が終了しました。"));
    QCOMPARE(csvFolder(), env.home());
}

void TestResultCommands::webCsvFailureKeepsWindowOpen()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    // A folder bearing the target's name makes the write fail without relying on file permissions,
    // which some accounts may override.
    QDir().mkpath(env.file("taken.csv"));
    WebCsvWindow win(m, 0);
    win.answers = {env.file("taken.csv"), env.file("b.csv")};
    bool open = false;
    win.run([&] {
        win.tick({"IA", "ＩＢ"});
        QTest::mouseClick(win.w.Command1[0], Qt::LeftButton);
        open = win.w.isVisible();
    });
    QVERIFY(open);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.endsWith(" 又は " + env.file("taken.csv") +
                                       "\r は読取り専用のため上書きできません。"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
    // The failure ends the loop over the classes, so the second answer is never taken and b.csv
    // does not come into being. The window stays open for another try.
    QCOMPARE(win.asked.size(), 1);
    QVERIFY(!QFile::exists(env.file("b.csv")));
}

void TestResultCommands::webCsvRealDialog()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    QDir().mkpath(env.file("web"));
    // Stored before the window runs, so that the dialog has a folder to open in. chooseFile is
    // left alone in this test, which brings up the real dialog.
    common::mdlTryal::PutIniString("OtherSet", "CsvOutPath", env.file("web"));
    fomWebCsv w(m.source(), {true, false, false, false, false, false});
    QString title, folder, name;
    QTimer::singleShot(0, [&] {
        w.lstClass->item(0)->setCheckState(Qt::Checked);
        // Armed before the click below, because that click does not return until the file dialog
        // closes. The outer timer fires in the window's event loop, this one in the dialog's.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            title = dlg->windowTitle();
            folder = dlg->directory().absolutePath();
            name = dlg->selectedFiles().value(0);
            dlg->selectFile(QStringLiteral("entry"));
            QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
        });
        w.Command1[0]->click();
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QCOMPARE(title, QStringLiteral("エントリーCSVファイルの保存"));
    QCOMPARE(folder, env.file("web"));
    QCOMPARE(QFileInfo(name).fileName(), QStringLiteral("全日本,大会_IA_ENTRY.csv"));
    QVERIFY(QFile::exists(env.file("web/entry.csv")));
}

// Makes the QApplication that the dialogs need, then runs the slots. The moc output is included
// after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestResultCommands)
#include "tst_results_commands.moc"
