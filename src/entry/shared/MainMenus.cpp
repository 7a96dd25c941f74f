/*
 * Builds the menu bar and main toolbar of a main window and lets enabled menu shortcuts win over
 * the focused widget's own keys. The constructor runs the build methods, which fill the public
 * action pointers, then lists the actions that have shortcuts and installs an application-wide
 * event filter. A key press inside the window goes through eventFilter to shortcutFor, and a match
 * is triggered; the commands themselves are left to whatever is connected to the actions. Toolbar
 * buttons are actions of their own, so enabling or ticking a menu item does not change its button.
 */
#include "entry/shared/MainMenus.h"

#include "entry/shared/VekManRules.h"
#include "platform/ButtonPicture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace entry {

namespace {

// A disabled item, with its shortcut.
QAction *item(QMenu *m, const QString &text, const QKeySequence &key = {})
{
    QAction *a = m->addAction(text);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setEnabled(false);
    return a;
}

QKeySequence ctrl(char letter)
{
    return QKeySequence(QStringLiteral("Ctrl+") + QLatin1Char(letter));
}

} // namespace

// The window is the QObject parent and so deletes this object.
MainMenus::MainMenus(QMainWindow *window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("MainMenus"));
    QMenuBar *mb = window->menuBar();
    fileMenu = mb->addMenu(QStringLiteral("ファイル(&F)"));
    buildFileMenu(fileMenu);
    settingsMenu = mb->addMenu(QStringLiteral("環境設定(&C)"));
    buildSettingsMenu(settingsMenu);
    buildMatchMenu(mb->addMenu(QStringLiteral("照合ファイル(&B)")));
    // Created in a statement of its own so that it stands before "追加(F1)" on the bar; as two
    // arguments of one call their order would be unspecified.
    QMenu *edit = mb->addMenu(QStringLiteral("編集(&E)"));
    buildEditMenus(edit, mb->addMenu(QStringLiteral("追加(F1)")));
    buildWindowMenu(mb->addMenu(QStringLiteral("ウィンドウ(&W)")));
    version =
        item(mb->addMenu(QStringLiteral("ヘルプ(&H)")), QStringLiteral("バージョン情報(&A)..."));
    buildToolbar(window);
    // Must come after the build methods, because it copies the pointers and shortcutFor
    // dereferences them unchecked. An action with a new shortcut has to be added here too, or a
    // text box that uses the same key keeps it.
    shortcutItems_ = {newFile,    openFile,   appendToFile, save,      saveAs,  webCsv,
                      entryPrint, labelPrint, exit,         matchOpen, newCard, cancelCard};
    // Installed on the application because key presses go straight to the focused child, where a
    // filter on the window would not see them first.
    qApp->installEventFilter(this);
}

QAction *MainMenus::shortcutFor(const QKeySequence &key) const
{
    // A disabled or hidden action is passed over, so its key keeps its usual meaning: while saveAs
    // is disabled, Ctrl+A still selects the text of a box.
    for (QAction *a : shortcutItems_)
        if (a->isEnabled() && a->isVisible() && !a->shortcut().isEmpty() &&
            a->shortcut().matches(key) == QKeySequence::ExactMatch)
            return a;
    return nullptr;
}

bool MainMenus::eventFilter(QObject *watched, QEvent *event)
{
    // The application filter also sees objects that are not widgets, such as the QWindow behind
    // the main window; this check makes the cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // window() gives the nearest top-level widget, so a dialog keeps its own keys even when the
    // main window is its parent.
    if (w->window() != window_)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    // The combination includes the modifiers, so Ctrl+Shift+A does not match Ctrl+A.
    QAction *item = shortcutFor(QKeySequence(ke->keyCombination()));
    if (!item)
        return false;
    item->trigger();
    // Consumes the key press, so the box does not act on it as well.
    return true;
}

void MainMenus::buildFileMenu(QMenu *file)
{
    newFile = item(file, QStringLiteral("新規ファイル(&N)"), ctrl('N'));
    historyMenu = file->addMenu(QStringLiteral("ファイル履歴(&H)　⇒"));
    // The entry in the parent menu is the submenu's menuAction, so that is what has to be hidden
    // or shown.
    historyMenu->menuAction()->setVisible(false);
    historyDelete = item(historyMenu, QStringLiteral("履歴を削除"));
    openFile = item(file, QStringLiteral("既存ファイルを開く(&O)..."), ctrl('O'));
    appendToFile = item(file, QStringLiteral("他のファイルに追加(&T)..."), ctrl('T'));
    // Added without item(), so it is enabled and only its visibility keeps it from the operator.
    eraMaintenance = file->addAction(QStringLiteral("年号メンテナンス"));
    eraMaintenance->setVisible(false);
    save = item(file, QStringLiteral("上書き保存(&S)..."), ctrl('S'));
    saveAs = item(file, QStringLiteral("名前をつけて保存(&A)..."), ctrl('A'));
    webCsv = item(file, QStringLiteral("Web報告エントリーCSV出力(&E)..."), ctrl('E'));
    entryPrint = item(file, QStringLiteral("エントリー印刷(&P)..."), ctrl('P'));
    labelPrint = item(file, QStringLiteral("住所ラベル印刷(&L)..."), ctrl('L'));
    exit = item(file, QStringLiteral("Vek98終了(&X)"), ctrl('X'));
}

void MainMenus::buildSettingsMenu(QMenu *settings)
{
    // The actions added directly in this method, unlike those made by item(), are enabled from the
    // start.
    eventLock = settings->addAction(QStringLiteral("種目のロック、解除(&L)"));
    eventSettings = settings->addAction(QStringLiteral("種目＆クラス設定(&R)..."));
    eraSettings = settings->addAction(QStringLiteral("年号の設定(&Y)..."));
    meeting = item(settings, QStringLiteral("開催日、場所の設定(&D)..."));
    prefectureCopy = settings->addAction(QStringLiteral("所属県の自動転送(&C)"));
    prefectureCopy->setCheckable(true);
    prefectureCopy->setChecked(true);
    rebuildIndexes = item(settings, QStringLiteral("DBSﾃﾞｰﾀﾌｧｲﾙ再作成(&N)..."));
    clubMaster = item(settings, QStringLiteral("クラブマスターメンテ(&M)..."));
}

void MainMenus::buildMatchMenu(QMenu *match)
{
    matchOpen = item(match, QStringLiteral("照合ファイルを開く(&W)..."), ctrl('W'));
    matchSuspend = item(match, QStringLiteral("照合の中断(&S)"));
    matchByLicence = item(match, QStringLiteral("ライセンスで照合(&C)"));
    // The two match modes are in no QActionGroup, so Qt does not untick one when the other is
    // ticked; code that switches modes has to set both.
    matchByLicence->setCheckable(true);
    matchByLicence->setChecked(true);
    matchByBib = item(match, QStringLiteral("ゼッケンで照合(&Z)"));
    matchByBib->setCheckable(true);
}

void MainMenus::buildEditMenus(QMenu *edit, QMenu *add)
{
    editInterrupt = item(edit, QStringLiteral("編集中断(&I)"));
    searchMode = item(edit, QStringLiteral("検索モード(&F)..."));
    eraseBibs = item(edit, QStringLiteral("ゼッケン全削除(&E)"));
    newCard = item(add, QStringLiteral("新規カード"), QKeySequence(Qt::Key_F1));
    cancelCard = item(add, QStringLiteral("キャンセルして新規入力"), QKeySequence(Qt::Key_F4));
}

void MainMenus::buildWindowMenu(QMenu *window)
{
    split = item(window, QStringLiteral("画面分割(&A)"));
    split->setCheckable(true);
    split->setChecked(true);
    showDataList = item(window, QStringLiteral("入力データリスト表示(&D)"));
    showSearchList = item(window, QStringLiteral("検索結果リスト表示(&R)"));
    window->addSeparator();
    // Captions count from 1 and the array from 0, so ScreenSet[0] is size 1. ScreenSet has five
    // places, and kScreenSizeCount must not exceed that. These items are in no action group
    // either, and none is ticked here.
    for (int i = 0; i < rules::kScreenSizeCount; ++i) {
        QAction *a = item(window, rules::screenSizeCaption(i + 1));
        a->setCheckable(true);
        ScreenSet[std::size_t(i)] = a;
    }
}

void MainMenus::buildToolbar(QMainWindow *window)
{
    Toolbar1 = window->addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // Tool tip and picture of each position; an empty tip is a separator or a placeholder.
    static const char *const buttons[25][2] = {{"", ""},
                                               {"新規ﾌｧｲﾙ", "新"},
                                               {"既存のﾌｧｲﾙを開く", "開"},
                                               {"上書き保存", "保"},
                                               {"印刷", "印"},
                                               {"", ""},
                                               {"画面分割", "分"},
                                               {"検索開始", "検"},
                                               {"編集を中断、再開", "停"},
                                               {"種目のﾛｯｸ、解除", "錠"},
                                               {"種目の設定", "設"},
                                               {"年号の設定", "年"},
                                               {"", ""},
                                               {"照合ﾌｧｲﾙを開く", "照"},
                                               {"照合の中断、再開", "中"},
                                               {"ﾗｲｾﾝｽで照合", "ラ"},
                                               {"ｾﾞｯｹﾝで照合", "ゼ"},
                                               {"検索ﾓｰﾄﾞ", "探"},
                                               {"", ""},
                                               {"開催日 場所", "日"},
                                               {"他のﾌｧｲﾙに追加", "追"},
                                               {"住所ラベル", "ラベ"},
                                               {"ｾﾞｯｹﾝ全削除", "消"},
                                               {"", ""},
                                               {"", ""}};
    // n is the position used by MainTool, one more than the row: MainTool::Open is 3 and takes row
    // 2, "既存のﾌｧｲﾙを開く". Inserting or removing a row shifts the later buttons, so the enum and the
    // separator test must change with it.
    for (int i = 0; i < 25; ++i) {
        const int n = i + 1;
        QAction *a = nullptr;
        // Separators are stored in the array too, which keeps index and position in step.
        if (n == 1 || n == 6 || n == 13 || n == 19) {
            a = Toolbar1->addSeparator();
        } else {
            const QString tip = QString::fromUtf8(buttons[i][0]);
            a = Toolbar1->addAction(tip);
            a->setToolTip(tip);
            a->setEnabled(false);
            // Of the rows that reach this branch, only 24 and 25 have an empty mark, and they get
            // no icon.
            if (buttons[i][1][0] != 0)
                a->setIcon(platform::markPicture(QString::fromUtf8(buttons[i][1])));
        }
        toolbar1Buttons[std::size_t(i)] = a;
    }
    // Hidden buttons keep their places in the array, so tool() can still reach them to show them
    // later.
    tool(MainTool::Spare)->setVisible(false);
    tool(MainTool::DockPlace)->setVisible(false);
    tool(MainTool::SearchStart)->setVisible(false);
    tool(MainTool::EraSettings)->setVisible(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setIconSize(QSize(16, 16));
}

} // namespace entry
