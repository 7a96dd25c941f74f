// The main window's own commands: the main toolbar's buttons, starting the sibling programs, the
// display-size question with its restart, docking and floating the card toolbar, the list pane
// split and the resize layout.
#include "FileFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "common/Masters.h"
#include "common/widgets/fomVerjon.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/files/FileCommands.h"
#include "entry/panes/CardToolbarDock.h"
#include "entry/window/MainCommands.h"
#include "platform/Grid.h"
#include "platform/profile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using entry::fomVekMan;
using platform::MsgResult;

namespace {

// The questions and messages of the file commands.
const QString kSaveQuestionText = QStringLiteral("作成中のファイルが保存されていません。\r"
                                                 "保存しますか。\r"
                                                 "「いいえ」を選択すると消去します。");
// screenSizeQuestion compares this text whole, so the bare carriage return between the lines and
// the half-width ｶｰﾄﾞ must match the program's message character for character.
const QString kCardEditedText = QStringLiteral("表示のｶｰﾄﾞは編集が行われています。\r"
                                               "この内容を有効にしますか？");

// The colour the card-state box shows in its middle.
QColor shownColour(QWidget *w)
{
    // The sample is taken at half the width but only two image pixels below the top edge. At half
    // the height it could hit a stroke of the box's text and give the text colour instead of the
    // background.
    const QImage image = w->grab().toImage();
    return QColor(image.pixel(image.width() / 2, 2));
}

// One call of the StartProgram hook. The tests that need the path and arguments put a lambda in
// the hook which stores them here instead of launching anything, and compare them after the
// command has returned.
struct Started
{
    QString program;
    QStringList arguments;
};

// Reads the stored display size from the ini file itself, not from the window, so a test can tell
// what was written from what the menu shows. The stored number is one higher than the index in
// ScreenSet: "2" belongs to ScreenSet[1], "4" to ScreenSet[3]. Callers trim the result before
// comparing.
QString vekSize(const testsupport::TestEnv &env)
{
    return QString::fromStdString(platform::profile::getString(
        env.file(QStringLiteral("Pk98setUp.ini")).toStdString(), "OtherSet", "VekSize"));
}

// Both callers store the size before they build the window, because the size in effect and its
// check mark are settled while the window starts up.
void setVekSize(const testsupport::TestEnv &env, const char *value)
{
    platform::profile::putString(env.file(QStringLiteral("Pk98setUp.ini")).toStdString(),
                                 "OtherSet", "VekSize", value);
}

// Finds a menu command by its full text, which must include the mnemonic such as "(&L)" and the
// trailing dots. It looks through the menus below the menu bar, submenus included, and returns the
// first match. Callers use the result without testing it for null, so pass only a text that
// exists.
QAction *menuItem(fomVekMan &w, const QString &text)
{
    for (QMenu *m : w.menuBar()->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

// Returns the index of the checked display size, -1 when none is checked and -2 when several are.
// One comparison with the expected index therefore also proves that no other item kept its mark:
// with items 1 and 2 both checked, found is 1 when item 2 is reached and the result is -2.
int checkedSize(const fomVekMan &w)
{
    int found = -1;
    for (int i = 0; i < int(w.menus->ScreenSet.size()); ++i)
        if (w.menus->ScreenSet[std::size_t(i)]->isChecked()) {
            if (found >= 0)
                return -2; // more than one
            found = i;
        }
    return found;
}

// Gives the widget's top left corner in the coordinates of the window. pos() would not do here: it
// is relative to the parent, and the card toolbar changes its parent when it is docked or floated.
QPoint placeIn(QWidget *w, QWidget *top)
{
    return w->mapTo(top, QPoint(0, 0));
}

} // namespace

// Every test slot builds its own window, so no state passes from one to the next and they can run
// singly. The environment and the message recorder are declared before the window, so they outlive
// it and still serve whatever it does while it is destroyed. Commands that would start a program
// or end the process go through the StartProgram and QuitProgram hooks, which the tests replace. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestEntryCommands : public QObject
{
    Q_OBJECT
private slots:
    void mainToolbarButtons();
    void launchers_data();
    void launchers();
    void labelProgramStarts();
    void editInterrupt();
    void editInterruptOffOnNewCardByMouse();
    void editInterruptWhileSearching();
    void toolbarsNumbered();
    void versionAndEraWindows();
    void screenSizeQuestion();
    void screenSizeRestart();
    void cardToolbarDocksAndFloats();
    void listPaneSplit();
    void resizeKeepsCardAboveMinimum();
    void cardStateColours();
    void menuShortcutsFromCardField_data();
    void menuShortcutsFromCardField();
    void firstFieldHasFocusAtStart();
    void closingWithFocusInDateBox();
};

void TestEntryCommands::mainToolbarButtons()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    const QMap<int, QString> tips = {
        {2, "新規ﾌｧｲﾙ"},         {3, "既存のﾌｧｲﾙを開く"}, {4, "上書き保存"},  {7, "画面分割"},
        {9, "編集を中断、再開"}, {20, "開催日 場所"},     {22, "住所ラベル"}, {23, "ｾﾞｯｹﾝ全削除"}};
    // Positions are counted from 1, as in the tips map, while toolbar1Buttons starts at 0, hence n
    // - 1. Position 4, the save button, is toolbar1Buttons[3].
    for (int n = 1; n <= 25; ++n) {
        QAction *a = w.menus->toolbar1Buttons[std::size_t(n - 1)];
        QCOMPARE(a->isSeparator(), n == 1 || n == 6 || n == 13 || n == 19);
        if (tips.contains(n))
            QCOMPARE(a->toolTip(), tips.value(n));
        const bool hidden = n == 8 || n == 12 || n == 16 || n == 17 || n == 24 || n == 25;
        QCOMPARE(a->isVisible(), !hidden);
    }
    // Working commands are enabled; those whose windows or programs are not part of the
    // program folder are not.
    w.commands->setProgramsFolder(env.file(QStringLiteral("bin")));
    // The programs folder set above is one this test never fills, so only commands that need no
    // program of the suite may be enabled. Position 22, the address labels, needs one and is in
    // the disabled list below.
    for (int n : {2, 3, 4, 5, 7, 9, 10, 14, 20, 21, 23})
        QVERIFY2(w.menus->toolbar1Buttons[std::size_t(n - 1)]->isEnabled(),
                 qPrintable(QString::number(n)));
    // Suspending matching waits for a reference file.
    for (int n : {15, 22})
        QVERIFY2(!w.menus->toolbar1Buttons[std::size_t(n - 1)]->isEnabled(),
                 qPrintable(QString::number(n)));
    for (const char *text : {"住所ラベル印刷(&L)...", "クラブマスターメンテ(&M)..."})
        QVERIFY(!menuItem(w, QString::fromUtf8(text))->isEnabled());
    // The index tool's item is in this list although its program is absent too. Its launcher stays
    // enabled and reports the missing program when chosen, which launchers() checks.
    for (const char *text :
         {"開催日、場所の設定(&D)...", "DBSﾃﾞｰﾀﾌｧｲﾙ再作成(&N)...", "画面分割(&A)",
          "Web報告エントリーCSV出力(&E)...", "エントリー印刷(&P)...", "他のファイルに追加(&T)...",
          "照合ファイルを開く(&W)..."})
        QVERIFY(menuItem(w, QString::fromUtf8(text))->isEnabled());

    // Save keeps a held card's number and clears the lists' selection of a new card.
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    // The "x" is a marker. Only if saving writes the card state anew does the box show "新規ｶｰﾄﾞ"
    // again; without the marker the comparison would also hold if the save left the box alone.
    w.toolbar->Text1->setText(QStringLiteral("x"));
    // The answer must be arranged before the trigger. No file has been opened, so saving asks for
    // a name, and trigger() runs the command to its end before it returns.
    filefixture::answerFileDialog(QString());
    w.menus->toolbar1Buttons[3]->trigger();
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
}

void TestEntryCommands::launchers_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("program");
    // The toolbar position counted from 1, so 22 means toolbar1Buttons[21]. 0 stands for a command
    // without a toolbar button.
    QTest::addColumn<int>("button");
    // Programs of the suite: their launchers wait for the program. The outside index tool
    // says when it is missing.
    QTest::addColumn<bool>("ofTheSuite");
    QTest::newRow("labels") << "住所ラベル印刷(&L)..."
                            << "Stikka" << 22 << true;
    QTest::newRow("club master") << "クラブマスターメンテ(&M)..."
                                 << "Memora" << 0 << true;
    QTest::newRow("index tool") << "DBSﾃﾞｰﾀﾌｧｲﾙ再作成(&N)..."
                                << "Indexa" << 0 << false;
}

// Takes one launcher through three states in a single window: program absent, program present, and
// program present but failing to start. The order matters, because the file created for the second
// state stays in place for the third, and the message count of the first is the base for the later
// ones.
void TestEntryCommands::launchers()
{
    QFETCH(QString, item);
    QFETCH(QString, program);
    QFETCH(int, button);
    QFETCH(bool, ofTheSuite);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    QList<Started> started;
    // Returning true tells the command that the program started, so no message may follow. The
    // list is captured by reference, which is why it is declared ahead of the hook and kept for
    // the whole test.
    w.commands->StartProgram = [&](const QString &p, const QStringList &a) {
        started << Started{p, a};
        return true;
    };
    const QString bin = env.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    w.commands->setProgramsFolder(bin);
    QAction *menu = menuItem(w, item);
    QAction *tool = button ? w.menus->toolbar1Buttons[std::size_t(button - 1)] : nullptr;

    if (ofTheSuite) {
        // Not there: the item and its button stay disabled, and choosing them does nothing.
        QVERIFY(!menu->isEnabled());
        if (tool)
            QVERIFY(!tool->isEnabled());
        menu->trigger();
        if (tool)
            tool->trigger();
        QCOMPARE(started.size(), 0);
        QCOMPARE(rec.count(), 0);
    } else {
        // Not installed: a clear message, nothing started.
        QVERIFY(menu->isEnabled());
        menu->trigger();
        QCOMPARE(started.size(), 0);
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.contains(program));
        QVERIFY(rec.last().text.contains(QStringLiteral("インストールされていません")));
    }
    // The count so far differs between the rows, 0 for the programs of the suite and 1 for the
    // index tool. Later checks are made relative to it, so they hold for both kinds.
    const int messages = rec.count();

    // Installed (its name in another letter case): enabled once the menu opens, started
    // without arguments.
    const QString path = env.writeFile(
        QStringLiteral("bin/") + program.toLower() + QStringLiteral(".exe"), "#!/bin/sh\n");
    // Adds the owner's execute right to the rights the new file already has, so the stub is an
    // executable file and not merely a file with the right name.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    // The launchers are looked at again when their menu is about to open. Emitting that signal by
    // name does this without showing a menu. invokeMethod returns false if the item's parent has
    // no such signal, so the check also confirms that the parent is a menu.
    QVERIFY(QMetaObject::invokeMethod(menu->parent(), "aboutToShow"));
    QVERIFY(menu->isEnabled());
    if (tool)
        QVERIFY(tool->isEnabled());
    menu->trigger();
    if (tool)
        tool->trigger();
    // A row with a toolbar button was started twice, once from the menu and once from the button;
    // the others once. For the labels that gives 2.
    QCOMPARE(started.size(), button ? 2 : 1);
    // The path handed over must be that of the file as it really is, for example bin/stikka.exe,
    // although the command looks for "Stikka". The letter case is ignored in the search but kept
    // in the result.
    QCOMPARE(started.first().program, path);
    QCOMPARE(started.first().arguments, QStringList{});
    QCOMPARE(rec.count(), messages);

    // A program that does not start is reported.
    w.commands->StartProgram = [](const QString &, const QStringList &) { return false; };
    // Only the menu item is chosen here, so exactly one more message is expected, also for the row
    // with a button.
    menu->trigger();
    QCOMPARE(rec.count(), messages + 1);
    QVERIFY(rec.last().text.contains(QStringLiteral("起動できません")));
}

void TestEntryCommands::labelProgramStarts()
{
    // The label program built beside the entry program: its launchers are enabled and start it
    // without arguments; in a program folder without an offered event it tells so and ends.
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    // The master holds a single entry, code 0 with its check off. That leaves the started program
    // no event to offer, so it ends by itself and the wait for its end below can return.
    common::writeMaster(common::eventMasterPath(env.home()),
                        {common::MasterEntry{0, false, QStringLiteral("(なし)")}});
    // The environment variable must name the folder with the built label program. The two checks
    // that follow pass only when the program is found there.
    w.commands->setProgramsFolder(qEnvironmentVariable("TRIAL_BIN_DIR"));
    QAction *menu = menuItem(w, QStringLiteral("住所ラベル印刷(&L)..."));
    QVERIFY(menu->isEnabled());
    QVERIFY(w.menus->toolbar1Buttons[21]->isEnabled());
    // The process object lives in the test and not in the hook, because the child has to go on
    // running after the hook returns. A QProcess destroyed while its program runs would end that
    // program.
    QProcess stikka;
    // The marker tells a hook that was never called from one called with an empty argument list.
    QStringList arguments{QStringLiteral("unset")};
    w.commands->StartProgram = [&](const QString &program, const QStringList &args) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // Nobody can click in the child's windows, so it gets the offscreen platform and writes
        // its message boxes to standard error, where the test reads them once the child has ended.
        // The settings go into a copy of the environment, so the test process keeps its own.
        e.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        stikka.setProcessEnvironment(e);
        arguments = args;
        stikka.start(program, args);
        // A wait of -1 has no time limit. The result goes back to the command, so a child that
        // cannot be started shows up as a message box and fails the count of 0 below.
        return stikka.waitForStarted(-1);
    };
    menu->trigger();
    QCOMPARE(rec.count(), 0);
    QCOMPARE(arguments, QStringList{});
    QVERIFY(stikka.waitForFinished(-1));
    // Checked before the exit code, because the exit code means nothing when the program crashed.
    QCOMPARE(stikka.exitStatus(), QProcess::NormalExit);
    QCOMPARE(stikka.exitCode(), 0);
    const QString said = QString::fromUtf8(stikka.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("MSGBOX title=Stikka")) &&
                 said.contains(QStringLiteral("text=種目データが存在しません。")),
             qPrintable(said));
}

void TestEntryCommands::toolbarsNumbered()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    // Main toolbar: the tool tip of every button by position ("" a separator or placeholder).
    const char *const mainTips[25] = {"",
                                      "新規ﾌｧｲﾙ",
                                      "既存のﾌｧｲﾙを開く",
                                      "上書き保存",
                                      "印刷",
                                      "",
                                      "画面分割",
                                      "検索開始",
                                      "編集を中断、再開",
                                      "種目のﾛｯｸ、解除",
                                      "種目の設定",
                                      "年号の設定",
                                      "",
                                      "照合ﾌｧｲﾙを開く",
                                      "照合の中断、再開",
                                      "ﾗｲｾﾝｽで照合",
                                      "ｾﾞｯｹﾝで照合",
                                      "検索ﾓｰﾄﾞ",
                                      "",
                                      "開催日 場所",
                                      "他のﾌｧｲﾙに追加",
                                      "住所ラベル",
                                      "ｾﾞｯｹﾝ全削除",
                                      "",
                                      ""};
    // Only real separators are skipped. Positions 24 and 25 are hidden placeholders and not
    // separators, so their empty tool tip is compared as well.
    for (int n = 1; n <= 25; ++n) {
        QAction *a = w.menus->toolbar1Buttons[std::size_t(n - 1)];
        if (!a->isSeparator())
            QCOMPARE(a->toolTip(), QString::fromUtf8(mainTips[n - 1]));
    }
    // Card toolbar: key, tool tip and state at start of each position.
    struct CardTool
    {
        const char *key;
        const char *tip;
        bool shown;
        // Compared only where shown is true. For the hidden positions, such as "CrtClear", the
        // value in the table is not checked.
        bool enabled;
    };
    const CardTool cardTools[14] = {{"", "", true, true},
                                    {"LeftT", "先頭に移動", true, true},
                                    {"Left", "前", true, true},
                                    {"", "", true, true},
                                    {"Right", "次", true, true},
                                    {"RightE", "最後に移動", true, true},
                                    {"CrtClear", "画面をｸﾘｱ", false, true},
                                    {"新規", "新しいｶｰﾄﾞに入力", true, true},
                                    {"もとに戻す", "ｷｬﾝｾﾙして再表示", true, true},
                                    {"ｷｬﾝｾﾙ", "ｷｬﾝｾﾙして新規入力", true, true},
                                    {"削除", "表示ｶｰﾄﾞを抹消", true, false},
                                    {"検索開始", "検索開始", false, false},
                                    {"編集", "編集", false, false},
                                    {"検索終了", "検索ﾓｰﾄﾞ終了", false, false}};
    // Visibility is checked for all 14 positions, key and tool tip for all but 1 and 4, which hold
    // other widgets instead of plain buttons. The key is the action's object name.
    for (int n = 1; n <= 14; ++n) {
        const CardTool &want = cardTools[n - 1];
        QAction *a = w.toolbar->toolbar2Buttons[std::size_t(n - 1)];
        const QString at = QStringLiteral("card tool %1").arg(n);
        QVERIFY2(a->isVisible() == want.shown, qPrintable(at));
        if (n == 1 || n == 4)
            continue; // the dock button's place and the card-state box
        QCOMPARE(a->objectName(), QString::fromUtf8(want.key));
        QCOMPARE(a->toolTip(), QString::fromUtf8(want.tip));
        if (want.shown)
            QVERIFY2(a->isEnabled() == want.enabled, qPrintable(at));
    }
    // A new card: "削除" off, the card-state box pink.
    QCOMPARE(shownColour(w.toolbar->Text1), QColor(0xFF, 0x80, 0xFF));
}

void TestEntryCommands::versionAndEraWindows()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(w.menus->version->isEnabled());
    QString title;
    QStringList lines;
    // The window opened by the command is modal, so trigger() returns only after it has closed.
    // The code that inspects it must be queued beforehand and then runs inside the window's own
    // event loop.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<common::fomVerjon *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        // A failed check returns from the lambda at once. The guard clicks the OK button on every
        // way out from here on, since the modal loop would otherwise go on and the test would
        // hang.
        const auto close = qScopeGuard([dlg] { QTest::mouseClick(dlg->cmdOK, Qt::LeftButton); });
        // Title and lines are copied while the window is open, because the comparisons are made
        // after trigger() has returned and the window is closed.
        title = dlg->windowTitle();
        lines = dlg->lines();
        testsupport::saveGrab(dlg, testsupport::onThisScreen(QStringLiteral("fomVerjonM")));
        TRIAL_VERIFY_FITS(dlg);
    });
    w.menus->version->trigger();
    QCOMPARE(title, QStringLiteral("Vek98 ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(lines.value(0), QStringLiteral("Pk98 トライアル競技 Ver 4.03.0019 / for Windows"));
    QVERIFY(!QApplication::activeModalWidget());

    // "年号の設定(&Y)..." and the era button 12 open the era table of the card's date boxes.
    for (QAction *command : {w.menus->eraSettings, w.menus->tool(entry::MainTool::EraSettings)}) {
        // Declared inside the loop so that it starts out empty each time. If the second command
        // opened nothing, the name left by the first could not make the comparison pass.
        QString opened;
        QTimer::singleShot(0, [&] {
            QWidget *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            opened = dlg->objectName();
            dlg->close();
        });
        command->trigger();
        QCOMPARE(opened, QStringLiteral("frmUs6NenList"));
    }
}

void TestEntryCommands::editInterruptWhileSearching()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    QAction *interrupt = w.menus->tool(entry::MainTool::EditInterrupt);
    QAction *searchButton = w.menus->tool(entry::MainTool::SearchMode);
    QAction *searchEnd = w.toolbar->button(entry::CardButton::SearchEnd);
    // Suspended, then the card toolbar in search mode (its "検索終了" shown): the command only
    // shows the suspension on both buttons and the menu; the mode and the card stay as they are.
    interrupt->trigger();
    // Showing this button is all the test does to put the toolbar into search mode; no search is
    // started. Hiding it further down ends the mode again.
    searchEnd->setVisible(true);
    for (QAction *command : {interrupt, w.menus->editInterrupt}) {
        // Takes the mark off by hand, so that the checks below see what the command itself does to
        // it. setChecked does not emit triggered, so this does not run the command.
        interrupt->setChecked(false);
        command->trigger();
        QCOMPARE(w.commands->editSuspended(), std::uint8_t(1));
        QVERIFY(interrupt->isChecked());
        QVERIFY(searchButton->isChecked());
        QVERIFY(w.menus->editInterrupt->isChecked());
        QVERIFY(w.commands->PicStop->isVisible());
        QVERIFY(!w.menus->newCard->isEnabled());
    }
    // Out of search mode the command switches again.
    searchEnd->setVisible(false);
    interrupt->trigger();
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(0));
    QVERIFY(!interrupt->isChecked());
    QVERIFY(!w.commands->PicStop->isVisible());
}

void TestEntryCommands::editInterrupt()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    entry::MainCommands &c = *w.commands;
    QAction *button = w.menus->toolbar1Buttons[8];
    QAction *save = w.files->ChengFile;
    // Each round switches the interruption on with the toolbar button and off with the menu item,
    // which shows that both work on one shared state. The second round proves that switching off
    // restored enough for the whole cycle to work again.
    for (int round = 0; round < 2; ++round) {
        button->trigger();
        QCOMPARE(w.commands->editSuspended(), std::uint8_t(1));
        QVERIFY(w.menus->editInterrupt->isChecked());
        QVERIFY(button->isChecked());
        QVERIFY(c.PicStop->isVisible());
        QVERIFY(!save->isEnabled());
        QVERIFY(!w.menus->newCard->isEnabled());
        QVERIFY(!w.menus->toolbar1Buttons[3]->isEnabled());
        QVERIFY(w.toolbar->toolbar2Buttons[6]->isVisible());  // "CrtClear"
        QVERIFY(!w.toolbar->toolbar2Buttons[7]->isVisible()); // "新規"
        // Indexes 8 to 10 are "もとに戻す", "ｷｬﾝｾﾙ" and "削除".
        for (int i = 8; i <= 10; ++i)
            QVERIFY(!w.toolbar->toolbar2Buttons[std::size_t(i)]->isEnabled());
        // Another button leaves the interrupt button pressed.
        w.menus->toolbar1Buttons[6]->trigger();
        QVERIFY(button->isChecked());
        // The second press brings the list pane back, so the next round starts with the same
        // layout as the first.
        w.menus->toolbar1Buttons[6]->trigger();

        w.menus->editInterrupt->trigger();
        QCOMPARE(w.commands->editSuspended(), std::uint8_t(0));
        QVERIFY(!w.menus->editInterrupt->isChecked());
        QVERIFY(!button->isChecked());
        QVERIFY(!c.PicStop->isVisible());
        QVERIFY(save->isEnabled());
        QVERIFY(w.menus->newCard->isEnabled());
        QVERIFY(w.menus->toolbar1Buttons[3]->isEnabled());
        QVERIFY(!w.toolbar->toolbar2Buttons[6]->isVisible());
        QVERIFY(w.toolbar->toolbar2Buttons[7]->isVisible());
        // These three come back together. For "削除" this differs from the start of the program,
        // where it is off on a new card, as toolbarsNumbered checks.
        QVERIFY(w.toolbar->toolbar2Buttons[8]->isEnabled());
        QVERIFY(w.toolbar->toolbar2Buttons[9]->isEnabled());
        QVERIFY(w.toolbar->toolbar2Buttons[10]->isEnabled()); // "削除", also on a new card
    }
}

// The operator switches the edit interruption on and off with the mouse on a new card: "もとに
// 戻す", "ｷｬﾝｾﾙ" and "削除" come back, and "削除" clears the typed new card.
void TestEntryCommands::editInterruptOffOnNewCardByMouse()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(entryfixture::startShown(w));
    // Clicks at a point of the main window instead of sending the event straight to the button.
    // clickInWindow returns the widget that was hit, and comparing it with the button catches a
    // button that is covered or lies somewhere else.
    auto click = [&w](QToolBar *bar, QAction *a) {
        QWidget *b = bar->widgetForAction(a);
        QVERIFY(b && b->isVisible());
        QCOMPARE(testsupport::clickInWindow(&w, b->mapTo(&w, b->rect().center())), b);
    };
    QAction *interrupt = w.menus->toolbar1Buttons[8];
    QAction *erase = w.toolbar->toolbar2Buttons[10];
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    QVERIFY(!erase->isEnabled());
    click(w.menus->Toolbar1, interrupt);
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(1));
    QVERIFY(!erase->isEnabled());
    click(w.menus->Toolbar1, interrupt);
    QCOMPARE(w.commands->editSuspended(), std::uint8_t(0));
    for (int i = 8; i <= 10; ++i)
        QVERIFY(w.toolbar->toolbar2Buttons[std::size_t(i)]->isEnabled());
    QLineEdit *name = w.card->txtRiderDt[entry::field::RiderName];
    name->setFocus();
    testsupport::typeText(name, QStringLiteral("甲"));
    click(w.toolbar->Toolbar2, erase);
    QVERIFY(name->text().isEmpty());
    QCOMPARE(t.rec.count(), 0);
    // Erasing a typed card must not store it. In cardStateColours the first rider of a file is
    // record 2, so a last record of 1 means that none was added.
    QCOMPARE(w.registration->lastRecord(), std::int16_t(1));
}

void TestEntryCommands::screenSizeQuestion()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    setVekSize(env, "2");
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    int restarts = 0;
    w.commands->StartProgram = [&](const QString &, const QStringList &) {
        ++restarts;
        return true;
    };
    // An empty hook, so that a restart carried out by mistake cannot end the test process. It
    // would still be noticed through the restarts counter.
    w.commands->QuitProgram = [] {};
    QCOMPARE(checkedSize(w), 1);
    const float scale = w.startup->screenScale();

    // The size in effect: no question, nothing changes.
    w.menus->ScreenSet[1]->trigger();
    QCOMPARE(rec.count(), 0);
    QCOMPARE(checkedSize(w), 1);

    // No: the size, its check mark and the stored size stay as they were.
    rec.answer(MsgResult::No);
    // Answers are queued before the command, because the question is asked and answered while
    // trigger() runs.
    w.menus->ScreenSet[2]->trigger();
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text,
             QStringLiteral("拡大① (1200×900)(&L) に表示サイズを変更しますか？\r\r"
                            "「はい(Y)」を実行した場合、今すぐＶｅｋ９８の再起動が行われます。\r"
                            "「いいえ(N)」を選択した場合は、再度「表示サイズ」の変更を\r"
                            " 行ってください。"));
    QCOMPARE(rec.last().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(rec.last().icon, platform::MsgIcon::None);
    QCOMPARE(checkedSize(w), 1);
    QCOMPARE(w.startup->screenScale(), scale);
    QCOMPARE(vekSize(env).trimmed(), QStringLiteral("2"));
    QVERIFY(w.isVisible());

    // Yes, but the window stays open (a card that cannot be registered): no restart, nothing
    // changed.
    w.files->RegisterCard = [] { return std::uint8_t(1); };
    // Typing a name marks the card as edited (-1). Closing the window then asks about the card
    // first, and the RegisterCard hook set above answers 1, which keeps the window open.
    testsupport::typeText(w.card->txtRiderDt[entry::field::RiderName], QStringLiteral("山田"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    rec.answer(MsgResult::Yes);
    // The first Yes goes to the display-size question, the second to the question about the edited
    // card. With the one question asked earlier, the recorder's count reaches 3.
    rec.answer(MsgResult::Yes);
    w.menus->ScreenSet[0]->trigger();
    QCOMPARE(rec.count(), 3);
    QCOMPARE(rec.last().text, kCardEditedText);
    QVERIFY(w.isVisible());
    QCOMPARE(restarts, 0);
    QCOMPARE(checkedSize(w), 1);
    QCOMPARE(w.startup->screenScale(), scale);
    QCOMPARE(vekSize(env).trimmed(), QStringLiteral("2"));
}

void TestEntryCommands::screenSizeRestart()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    setVekSize(env, "1");
    fomVekMan w;
    QVERIFY(!filefixture::startOn(env, w, {QStringLiteral("山田")}).isEmpty());
    // Adding a rider makes the file differ from what is saved, so that closing the window has
    // something to ask about.
    filefixture::addRider(w);
    QList<Started> started;
    int quits = 0;
    w.commands->StartProgram = [&](const QString &p, const QStringList &a) {
        started << Started{p, a};
        return true;
    };
    w.commands->QuitProgram = [&] { ++quits; };
    w.commands->setProgramsFolder(env.file(QStringLiteral("bin")));

    // Yes: the window closes with its save question (answered No), then the program starts
    // again with "ReBoot" and ends.
    rec.answer(MsgResult::Yes);
    // The answers are used in the order they are queued: Yes to the new size, then No to saving
    // the file.
    rec.answer(MsgResult::No);
    w.menus->ScreenSet[3]->trigger();
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.last().text, kSaveQuestionText);
    QVERIFY(!w.isVisible());
    QCOMPARE(started.size(), 1);
    QCOMPARE(QFileInfo(started.first().program).fileName(), QStringLiteral("prjVek98"));
    QCOMPARE(started.first().arguments, QStringList{QStringLiteral("ReBoot")});
    QCOMPARE(quits, 1);
    // Item 3 was chosen and is stored as "4", counted from 1. Here the value is written because
    // the window really closed, unlike in screenSizeQuestion, where "2" had to stay.
    QCOMPARE(vekSize(env).trimmed(), QStringLiteral("4"));
    QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_"))));
}

void TestEntryCommands::cardToolbarDocksAndFloats()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(entryfixture::startShown(w));
    entry::CardToolbarDock &c = *w.dock;
    QVERIFY(c.toolbarDocked());
    QCOMPARE(c.comToolbar2->toolTip(), QStringLiteral("ﾂｰﾙﾊﾞｰを分離"));
    // The place is taken in window coordinates while the toolbar is docked, so that it can be
    // compared after floating and docking again, although the toolbar has changed its parent twice
    // by then.
    const QPoint docked = placeIn(w.toolbar->Toolbar2, &w);
    QVERIFY(w.menus->Toolbar1->isAncestorOf(w.toolbar->Toolbar2));

    QTest::mouseClick(c.comToolbar2, Qt::LeftButton);
    QVERIFY(!c.toolbarDocked());
    QVERIFY(c.PicMenuBar->isVisible());
    QVERIFY(c.PicMenuBar->isAncestorOf(w.toolbar->Toolbar2));
    QCOMPARE(c.comToolbar2->toolTip(), QStringLiteral("ﾂｰﾙﾊﾞｰを格納"));
    QVERIFY(c.PicMenuBar->y() >= w.menus->Toolbar1->geometry().bottom());
    QVERIFY(w.toolbar->Toolbar2->y() >= c.lblMenuBar->geometry().bottom());

    QTest::mouseClick(c.comToolbar2, Qt::LeftButton);
    QVERIFY(c.toolbarDocked());
    QVERIFY(!c.PicMenuBar->isVisible());
    // Lets the pending layout events run; until then the toolbar may still report the position it
    // had before the layout.
    QTest::qWait(0);
    QCOMPARE(placeIn(w.toolbar->Toolbar2, &w), docked);

    // Floating again and dragged by its bar over the main toolbar: on release it snaps into the
    // main toolbar's band, its bar 10 twips above the toolbar's bottom, behind the toolbar.
    QTest::mouseClick(c.comToolbar2, Qt::LeftButton);
    // A point inside the drag bar. The move below goes 40 to the right and 200 up from it, to (45,
    // -197) in the bar's coordinates, far enough to bring the floating bar over the main toolbar.
    const QPoint grab(5, 3);
    QTest::mousePress(c.lblMenuBar, Qt::LeftButton, {}, grab);
    // Built by hand so that the event surely carries the left button as held down and a global
    // position that fits the local one, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(40, -200)),
                     QPointF(c.lblMenuBar->mapToGlobal(grab + QPoint(40, -200))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.lblMenuBar, &move);
    QVERIFY(c.PicMenuBar->y() < w.menus->Toolbar1->geometry().bottom());
    QTest::mouseRelease(c.lblMenuBar, Qt::LeftButton, {}, grab);
    QToolBar *main = w.menus->Toolbar1;
    // The expected offset is worked out in twips and converted once at the end, so that rounding
    // agrees with the program's. For a toolbar 450 twips high, the height checked in
    // resizeKeepsCardAboveMinimum, it is 450 - 120 - 10 = 320 twips below the toolbar's top.
    QCOMPARE(c.PicMenuBar->y() - main->y(),
             platform::twipsToPixels(platform::pixelsToTwips(main->height()) - 120 - 10));
    QCOMPARE(c.comToolbar2->toolTip(), QStringLiteral("ﾂｰﾙﾊﾞｰを分離"));

    // Moved over the main toolbar by other means, the next click puts it below and it stays
    // floating.
    c.PicMenuBar->move(30, 0);
    QTest::mouseClick(c.comToolbar2, Qt::LeftButton);
    QVERIFY(!c.toolbarDocked());
    QVERIFY(c.PicMenuBar->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below the
    // toolbar.
    QCOMPARE(c.PicMenuBar->y(), w.menus->Toolbar1->geometry().bottom() + 1);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget *>(w.card->txtRiderDt[entry::field::Licence]));
}

void TestEntryCommands::listPaneSplit()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    QAction *split = w.menus->split;
    QVERIFY(split->isChecked());
    // Taken before the first switch. Both rounds compare with these same rectangles, so a layout
    // that drifted by a pixel with each switch would fail.
    const QRect club = w.card->txtRiderDt[entry::field::Club]->geometry();
    const QRect list2 = w.card->List2->geometry();
    for (int round = 0; round < 2; ++round) {
        w.menus->toolbar1Buttons[6]->trigger(); // "画面分割"
        // isHidden tells whether the pane itself was hidden, independent of whether its window is
        // on the screen.
        QVERIFY(w.lists->FraDataList->isHidden());
        QVERIFY(!split->isChecked());
        QCOMPARE(w.card->Frame1->x(), 0);
        QVERIFY(w.card->txtRiderDt[entry::field::Club]->width() > club.width());
        QVERIFY(w.card->List2->x() > list2.x());
        split->trigger();
        QVERIFY(!w.lists->FraDataList->isHidden());
        QVERIFY(split->isChecked());
        QVERIFY(w.card->Frame1->x() > 0);
        QCOMPARE(w.card->txtRiderDt[entry::field::Club]->geometry(), club);
        QCOMPARE(w.card->List2->geometry(), list2);
    }
}

void TestEntryCommands::resizeKeepsCardAboveMinimum()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    // Set before the window is shown, because a maximized window would not take the exact sizes
    // requested below.
    w.setWindowState(Qt::WindowNoState);
    w.show();
    w.resize(900, 700);
    QTest::qWait(0);
    QCOMPARE(w.menus->Toolbar1->height(), platform::twipsToPixels(450));
    // What is left of 700 pixels after the status bar, the toolbar, the menu bar and a fixed 750
    // twips. At 15 twips to a pixel the 750 twips are 50 pixels and the toolbar's 450 are 30,
    // which leaves 620 less the status and menu bars.
    const int h = 700 - w.statusBar()->height() - w.menus->Toolbar1->height() -
                  w.menuBar()->height() - platform::twipsToPixels(750);
    QCOMPARE(w.card->Frame1->height(), h);
    QCOMPARE(w.lists->FraDataList->height(), h + platform::twipsToPixels(40));
    QCOMPARE(w.lists->SerchList->geometry().bottom() + 1,
             w.lists->FraDataList->height() - platform::twipsToPixels(100));
    // The card takes the rest of the central widget's width, reduced by the distance from the list
    // pane's left edge to its own.
    QCOMPARE(w.card->Frame1->width(),
             w.centralWidget()->width() - (w.card->Frame1->x() - w.lists->FraDataList->x()));
    auto *bar = w.card->Frame1->findChild<QWidget *>(QStringLiteral("ProgressBar1"));
    QVERIFY(bar);
    QCOMPARE(bar->geometry().top(), h - bar->height() - platform::twipsToPixels(70));

    // Too little room for the card: its height stays.
    w.resize(900, w.statusBar()->height() + w.menus->Toolbar1->height() + w.menuBar()->height() +
                      platform::twipsToPixels(750) + platform::twipsToPixels(150));
    QTest::qWait(0);
    // The formula above would now leave the card just 150 twips. The expected value is the height
    // from the first resize, so the card keeps its last good height and is not cut down to some
    // smallest one.
    QCOMPARE(w.card->Frame1->height(), h);
}

void TestEntryCommands::cardStateColours()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString meet = filefixture::writeRiders(env.file(QStringLiteral("VEKDATA/meet.vek")),
                                                  {QStringLiteral("山田")});
    fomVekMan w;
    QVERIFY(entryfixture::startShown(w));
    filefixture::openFile(w, meet);
    const QColor pink(0xFF, 0x80, 0xFF); // 0xFF80FF as 0x00BBGGRR
    const QColor white(Qt::white);
    QLabel *box = w.toolbar->Text1;
    // Chooses the first rider by a click in the middle of its row, as an operator would, so that
    // the list's own selection handling loads the card.
    auto chooseRider = [&w] {
        const QRect r = w.lists->DataList->visualRect(w.lists->dataListModel->index(0));
        QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {}, r.center());
    };
    // Docked and floating alike: pink on a new card, white on a held one.
    for (const bool docked : {true, false}) {
        QCOMPARE(w.dock->toolbarDocked(), docked);
        w.toolbar->button(entry::CardButton::Cancel)->trigger();
        QCOMPARE(box->text(), QStringLiteral("新規ｶｰﾄﾞ"));
        QCOMPARE(shownColour(box), pink);
        chooseRider();
        QCOMPARE(w.registration->heldRecord(), std::int16_t(2));
        QCOMPARE(shownColour(box), white);
        // Switches to the floating toolbar for the second turn; the check at the top of the loop
        // confirms that it happened. Text1 is the same widget in both places, so the pointer taken
        // above stays good.
        w.dock->comToolbar2_Click();
    }
}

void TestEntryCommands::menuShortcutsFromCardField_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("dialog"); // the file dialog the command shows, or none
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("clearsCard");
    QTest::newRow("Ctrl+A save as") << QKeySequence(QStringLiteral("Ctrl+A"))
                                    << QStringLiteral("名前を付けて保存") << false << false;
    QTest::newRow("Ctrl+S save") << QKeySequence(QStringLiteral("Ctrl+S"))
                                 << QStringLiteral("名前を付けて保存") << false << false;
    QTest::newRow("Ctrl+O open") << QKeySequence(QStringLiteral("Ctrl+O"))
                                 << QStringLiteral("既存のファイルを開く") << false << false;
    QTest::newRow("Ctrl+N new file")
        << QKeySequence(QStringLiteral("Ctrl+N")) << QString() << false << true;
    QTest::newRow("Ctrl+X exit") << QKeySequence(QStringLiteral("Ctrl+X")) << QString() << true
                                 << false;
    QTest::newRow("F1 new card") << QKeySequence(Qt::Key_F1) << QString() << false << true;
    QTest::newRow("F4 cancel") << QKeySequence(Qt::Key_F4) << QString() << false << true;
}

void TestEntryCommands::menuShortcutsFromCardField()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, dialog);
    QFETCH(bool, closes);
    QFETCH(bool, clearsCard);
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(entryfixture::startShown(w));
    // A licence typed into the card: the field's own bindings would select or cut it.
    QLineEdit *licence = w.card->txtRiderDt[entry::field::Licence];
    licence->setFocus();
    QTest::keyClicks(licence, QStringLiteral("12"));
    filefixture::DialogSeen seen;
    // Arranged before the key is pressed, since the dialog may open while the key event is still
    // being handled. seen is filled in when the dialog appears and is read further down.
    if (!dialog.isEmpty())
        filefixture::answerFileDialog(QString(), &seen);
    // Each sequence in the table is a single key press, so its first combination is the whole
    // shortcut. It is split into key and modifiers because keyClick takes them separately.
    const QKeyCombination combination = key[0];
    QTest::keyClick(licence, combination.key(), combination.keyboardModifiers());
    if (!dialog.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(seen.shown, 1, testsupport::kWaitMs);
        QCOMPARE(seen.title, dialog);
    }
    // One comparison covers both directions: the window must be gone for Ctrl+X and still be there
    // for every other row.
    QCOMPARE(!w.isVisible(), closes);
    QCOMPARE(licence->text().isEmpty(), clearsCard);
    if (!clearsCard) // neither cut nor replaced (leaving the field pads it to six digits)
        QVERIFY2(licence->text().endsWith(QStringLiteral("12")), qPrintable(licence->text()));
    // A line edit's own Ctrl+A would leave its text selected, so an empty selection shows that the
    // menu command got the key instead of the field.
    QCOMPARE(licence->selectedText(), QString());
}

void TestEntryCommands::firstFieldHasFocusAtStart()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(entryfixture::startShown(w));
    QLineEdit *licence = w.card->txtRiderDt[entry::field::Licence];
    QCOMPARE(QApplication::focusWidget(), licence);
    // Keys typed at once go into it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(licence->text(), QStringLiteral("7"));
}

void TestEntryCommands::closingWithFocusInDateBox()
{
    // The window goes while a date box holds the focus: the focus watch of the card must not
    // reach the deleted boxes, and events other than the mouse's reach the floating bar's drag
    // bar without harm.
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    // A QPointer turns null when its widget is deleted. It is declared outside the inner block so
    // that it can be asked after the window is gone.
    QPointer<QWidget> box;
    {
        fomVekMan w;
        QVERIFY(entryfixture::startShown(w));
        w.dock->comToolbar2_Click();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w.dock->lblMenuBar, &enter);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(w.dock->lblMenuBar, &key);
        QVERIFY(w.dock->floating());
        w.card->txtNenGetu[1]->setFocus();
        // isAncestorOf is false for the box itself, so this waits until a widget inside the date
        // box has the focus. That is the state in which the window must be destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(w.card->txtNenGetu[1]->isAncestorOf(QApplication::focusWidget()),
                                 testsupport::kWaitMs);
        box = w.card->txtNenGetu[1];
    }
    QVERIFY(box.isNull());
    // Focus changes after the window went reach nothing of it.
    QLineEdit other;
    other.show();
    other.setFocus();
    // The line edit receives the focus only once its window is active. Waiting for that makes the
    // focus change really happen before the test ends, so a focus watch left behind by the deleted
    // window would be called here.
    QVERIFY(QTest::qWaitForWindowActive(&other, testsupport::kWaitMs));
}

QTEST_MAIN(TestEntryCommands)
#include "tst_entry_commands.moc"
