/*
 * Builds the menus, toolbars, child widgets, timers and serial port of the main window and returns
 * pointers to them in MainMenus and MainControls. Actions that stand for a command are created
 * disabled and registered in MainCommands, which enables them once their code is connected. The
 * grid views are created over the models in WorkingGrids. Qt parents own the objects, so the
 * returned structures can be copied freely. Widgets of one parent are stacked in the order they
 * are created, and several of them rely on that order.
 */
#include "MainControls.h"

#include "MainCommands.h"
#include "ScreenLayout.h"
#include "ToolbarPictures.h"
#include "WorkingGrids.h"

#include "controls/wakoyo/Us6NenGow.h"
#include "platform/EventTap.h"
#include "platform/Grid.h"
#include "platform/UpDown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>
#include <QToolBar>

namespace scoring {

namespace {

using platform::GridView;

// One row of a menu table. A null name makes the row a separator; an empty key gives the entry no
// shortcut.
struct MenuEntry
{
    Command command;
    const char *name;
    const char *caption;
    QKeySequence key;
};

// Adds the rows to menu in table order. The name becomes the object name, by which the action can
// be found; the caption is UTF-8 and carries the & of its access key.
void addEntries(QMenu *menu, MainCommands &commands, std::initializer_list<MenuEntry> entries)
{
    for (const MenuEntry &e : entries) {
        // Tested before command is looked at, so a separator row registers nothing.
        if (!e.name) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        if (!e.key.isEmpty())
            a->setShortcut(e.key);
        // Disabled until the part that carries the command out connects it.
        a->setEnabled(false);
        commands.add(e.command, a);
    }
}

// The menu bar lists menus in the order they are added, so the order of the calls to this function
// is the order the operator sees.
QMenu *addMenu(QMainWindow &window, const char *name, const char *caption)
{
    QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Command::END only fills the field here. addEntries leaves the row at its null name, so the real
// END entry is not overwritten by a separator.
const MenuEntry kSeparator{Command::END, nullptr, nullptr, {}};

void buildFileMenu(QMainWindow &window, MainCommands &commands, MainMenus &m)
{
    m.File = addMenu(window, "File", "ファイル(&F)");
    m.MenuKeireki = m.File->addMenu(QStringLiteral("ファイル履歴 ⇒"));
    m.MenuKeireki->setObjectName(QStringLiteral("MenuKeireki"));
    // The separator is kept in the result and stands above the entry that clears the history,
    // which is added after it.
    m.MenuFiles10 = m.MenuKeireki->addSeparator();
    m.MenuFiles10->setObjectName(QStringLiteral("MenuFiles10"));
    addEntries(m.MenuKeireki, commands,
               {{Command::MenuRekiDel, "MenuRekiDel", "履歴削除(&E)", {}}});
    // A submenu is hidden through the action that shows it in its parent menu; setVisible on the
    // QMenu itself would act on the popup.
    m.MenuKeireki->menuAction()->setVisible(false);
    addEntries(
        m.File, commands,
        {
            {Command::FileOpen, "FileOpen", "ファイルを開く(&O)", Qt::CTRL | Qt::Key_O},
            {Command::NewName, "NewName", "バックアップ保存(&S)", Qt::CTRL | Qt::Key_B},
            kSeparator,
            {Command::JunPrint, "JunPrint", "順位成績を印刷(&P)", Qt::CTRL | Qt::Key_P},
            {Command::EntCsv, "EntCsv", "Web報告エントリーCSV出力(&N)...", {}},
            {Command::ResultCsv, "ResultCsv", "Web報告成績結果CSV出力(&R)...", {}},
            {Command::HonbRezult, "HonbRezult", "本部報告成績表(&I)", {}},
            {Command::PrinterSet, "PrinterSet", "プリンター設定(&Y)", Qt::CTRL | Qt::Key_S},
            kSeparator,
            {Command::SendExl, "SendExl", "順位成績をエクセルに転送(&E)", {}},
            {Command::MakeXlaFile, "MakeXlaFile", "順位成績ファイル作成 (ﾃｷｽﾄ、CSV、ｴｸｾﾙ)(&T)", {}},
            kSeparator,
            {Command::END, "END", "Pakal'98終了(&X)", Qt::CTRL | Qt::Key_X},
        });
    // Has to follow addEntries, which registers the action; before that action() returns null. The
    // entry is hidden but stays registered, so it can still be connected and enabled. The toolbar
    // button HonbRButton is a command of its own and is not affected.
    commands.action(Command::HonbRezult)->setVisible(false);
}

void buildScreenMenu(QMainWindow &window, MainMenus &m)
{
    m.ScreenSelect = addMenu(window, "ScreenSelect", "表示ｻｲｽﾞ(&S)");
    // The size entries do not go through MainCommands: they are enabled from the start and no
    // command enables or disables them. They are checkable but share no action group, so Qt does
    // not clear the old check mark when another size is checked; the code that sets one has to
    // clear the others.
    for (int k = 0; k < layout::kSizes; ++k) {
        m.ScreenSet[std::size_t(k)] = m.ScreenSelect->addAction(layout::kSizeCaptions[k]);
        m.ScreenSet[std::size_t(k)]->setObjectName(QStringLiteral("ScreenSet%1").arg(k));
        m.ScreenSet[std::size_t(k)]->setCheckable(true);
    }
}

// Every entry here is an ordinary command without a shortcut, so it can be reached only through
// the menu until a toolbar button with its own command does the same.
void buildSettingsMenu(QMainWindow &window, MainCommands &commands, MainMenus &m)
{
    m.CardSet = addMenu(window, "CardSet", "設定項目(&C)");
    addEntries(
        m.CardSet, commands,
        {
            {Command::SyumokuClassSet, "SyumokuClassSet", "種目名及びレギュレーション(&R)", {}},
            {Command::Flxhyozi, "Flxhyozi", "減点スコアのカスタム設定(&C)", {}},
            {Command::CardReadChek, "CardReadChek", "パンチカードの読取り精度(&P)", {}},
            {Command::GetSize, "GetSize", "画像の(裏表)確認と範囲を設定(&S)", {}},
            kSeparator,
            {Command::ErrCardAutoDel,
             "ErrCardAutoDel",
             "エラー画像を ＰＫ９８ 終了時に削除する(&E)",
             {}},
            {Command::AutoBoot, "AutoBoot", "ＰＫ９８をスキャナーから自動起動する(&A)", {}},
            {Command::DosWinBak, "DosWinBak", "DOS窓を隠す(&D)", {}},
            {Command::ComMsg, "ComMsg", "COMポート確認メッセージ(&M)", {}},
        });
}

// The three deleting entries have shortcuts. A disabled action does not answer its shortcut, so
// these keys do nothing through the menu until the commands are connected and enabled.
void buildEditMenu(QMainWindow &window, MainCommands &commands, MainMenus &m)
{
    m.Hensyu = addMenu(window, "Hensyu", "編集(&E)");
    addEntries(
        m.Hensyu, commands,
        {
            {Command::HenGenten, "HenGenten", "減点,ペナルティを 手入力(&H)", {}},
            kSeparator,
            {Command::DelGenten, "DelGenten", "最終ラップの　減点を削除(&L)", Qt::CTRL | Qt::Key_D},
            {Command::AllDelGenten, "AllDelGenten", "スコアに表示の　全減点を削除(&R)",
             Qt::CTRL | Qt::Key_C},
            {Command::ClassDelGenten, "ClassDelGenten", "表示クラスの　全減点を削除(&A)",
             Qt::CTRL | Qt::Key_A},
        });
}

void buildHelpMenu(QMainWindow &window, MainCommands &commands, MainMenus &m)
{
    m.HelpV = addMenu(window, "HelpV", "ヘルプ(&H)");
    addEntries(m.HelpV, commands,
               {
                   {Command::GenKigou, "GenKigou", "トライアル減点の記号(&M)", {}},
                   {Command::Ver, "Ver", "バージョン情報(&V)", {}},
               });
}

// The buttons have commands separate from the menu entries, even where both name the same task, as
// CardButton and CardReadChek do. Enabling one leaves the other as it is, so both have to be
// switched.
void buildMainToolbar(QMainWindow &window, MainCommands &commands, MainMenus &m)
{
    m.Toolbar1 = window.addToolBar(QStringLiteral("Toolbar1"));
    m.Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    m.Toolbar1->setMovable(false);
    // The keys must stay the same as those in MainCommands::toolbarCommand, letter case included:
    // a button whose key is missing there cannot be turned back into its command. A new button
    // needs a row in both tables.
    const struct
    {
        Command command;
        const char *key;
        const char *hint;
    } buttons[] = {
        {Command::OpenFileButton, "OpenFile", "ファイルを開く"},
        {Command::LPrintButton, "LPrint", "印刷"},
        {Command::HonbRButton, "HonbR", "本部報告成績表"},
        {Command::BakUpSaveButton, "BakUpSave", "バックアップ保存"},
        {Command::LapDelButton, "LapDel", "最終ラップを削除"},
        {Command::CardButton, "Card", "パンチカードの読取り精度"},
        {Command::ScorButton, "Scor", "減点スコアのカスタム設定"},
        {Command::RegButton, "Reg", "種目名及びレギュレーション"},
        {Command::SinkouButton, "Sinkou", "進行状況"},
        {Command::ExlButton, "Exl", "順位成績をエクセルに転送"},
        {Command::XeaButton, "Xea", "順位成績ファイル作成 (Tab、ｶﾝﾏ区切り)"},
    };
    // Each button shows its picture and names its command in its tool tip; the key stays
    // internal (object name and data) for the dispatch.
    m.Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        const QString hint = QString::fromUtf8(b.hint);
        // The hint is also the action's text; with the icon-only style it is not drawn on the
        // button.
        QAction *a = m.Toolbar1->addAction(toolbarPicture(key), hint);
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(hint);
        a->setEnabled(false);
        commands.add(b.command, a);
    }
}

// Builds the frame with the class lists, the progress lists and the lap buttons. Positions and
// sizes are not set here.
void buildListArea(MainControls &c, WorkingGrids &grids)
{
    c.Frame2 = new QFrame(c.central);
    c.Frame2->setObjectName(QStringLiteral("Frame2"));
    c.Frame2->setFrameShape(QFrame::StyledPanel);
    // Opaque: the receive box behind it never shows through.
    c.Frame2->setAutoFillBackground(true);
    // Makes a label inside Frame2 and names it. It reads c.Frame2 when called, so the frame has to
    // exist before the first label.
    auto label = [&c](const char *name) {
        auto *l = new QLabel(c.Frame2);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    c.lblRiderMax = label("lblRiderMax");
    c.lblClassName = label("lblClassName");
    c.lblSecLap = label("lblSecLap");
    c.lblSecLap->setAutoFillBackground(true);
    c.lblTime = label("lblTime");
    c.lblTryAll = label("lblTryAll");
    for (int i = 0; i < kMaxLaps; ++i) {
        c.lblTryCunt[std::size_t(i)] = label("lblTryCunt");
        // Replaces the name given one line earlier, so the four labels are lblTryCunt0 to
        // lblTryCunt3 and can be told apart.
        c.lblTryCunt[std::size_t(i)]->setObjectName(QStringLiteral("lblTryCunt%1").arg(i));
        c.lblTryCunt[std::size_t(i)]->setAlignment(Qt::AlignCenter);
    }
    // One view for each class slot and lap, 6 * 4 = 24. View i shows the grid with the same index,
    // so both arrays have to keep the same order.
    for (int i = 0; i < kLapLists; ++i) {
        c.flxRiderShow[std::size_t(i)] =
            new GridView(&grids.flxRiderShow[std::size_t(i)], c.Frame2);
        c.flxRiderShow[std::size_t(i)]->setObjectName(QStringLiteral("flxRiderShow%1").arg(i));
    }
    for (int i = 0; i < kClassSlots; ++i) {
        c.flxTryShow[std::size_t(i)] = new GridView(&grids.flxTryShow[std::size_t(i)], c.Frame2);
        c.flxTryShow[std::size_t(i)]->setObjectName(QStringLiteral("flxTryShow%1").arg(i));
    }
    // A child of the frame and not added to the window with addToolBar, so it does not dock and
    // can be placed like any other widget.
    c.tolBarLap = new QToolBar(c.Frame2);
    c.tolBarLap->setObjectName(QStringLiteral("tolBarLap"));
    for (int i = 0; i < kMaxLaps; ++i) {
        // Captions and names count from 1 while lapButtons counts from 0: lapButtons[0] is 1LAP.
        // As no action group joins the buttons, pressing one does not release the others by
        // itself.
        QAction *a = c.tolBarLap->addAction(QStringLiteral("%1LAP").arg(i + 1));
        a->setObjectName(QStringLiteral("%1LAP").arg(i + 1));
        a->setCheckable(true);
        c.lapButtons[std::size_t(i)] = a;
    }
}

void buildScoreCardArea(MainControls &c, WorkingGrids &grids, MainCommands &commands)
{
    // Created before the rider boxes so that it starts underneath them; the focus handling further
    // down depends on this.
    c.Frame1 = new QFrame(c.central);
    c.Frame1->setObjectName(QStringLiteral("Frame1"));
    for (int i = 0; i < 2; ++i) {
        c.lblPG[std::size_t(i)] =
            new QLabel(i == 0 ? QStringLiteral("P①") : QStringLiteral("P②"), c.Frame1);
        c.lblPG[std::size_t(i)]->setObjectName(QStringLiteral("lblPG%1").arg(i));
        c.txtPG[std::size_t(i)] = new QLineEdit(c.Frame1);
        c.txtPG[std::size_t(i)]->setObjectName(QStringLiteral("txtPG%1").arg(i));
    }
    // Counts from 1 like ClassButtonEnabled, whose element 0 is unused too and whose flags also
    // start as false.
    for (int k = 1; k <= kClassSlots; ++k) {
        c.cmdClass[std::size_t(k)] = new QPushButton(c.central);
        c.cmdClass[std::size_t(k)]->setObjectName(QStringLiteral("cmdClass%1").arg(k));
        c.cmdClass[std::size_t(k)]->setEnabled(false);
    }
    for (int i = 0; i < 5; ++i) {
        c.txtRider[std::size_t(i)] = new QLineEdit(c.central);
        c.txtRider[std::size_t(i)]->setObjectName(QStringLiteral("txtRider%1").arg(i));
        // Read-only and not disabled, so the text can still be selected and copied.
        c.txtRider[std::size_t(i)]->setReadOnly(true);
    }
    // The penalty boxes' frame lies under the rider's last box; it comes over it while one of
    // its boxes has the focus, so that what the operator types there is seen.
    for (QLineEdit *box : c.txtPG)
        platform::tapEvents(box, [frame = c.Frame1, rider = c.txtRider[4]](QEvent *event) {
            // Qt has already set the new focus widget when FocusOut arrives. Going from the first
            // penalty box to the second finds it inside the frame, which stays on top; going
            // elsewhere, or to no widget at all, puts the frame back under the rider box. The two
            // pointers are captured by value because c is a local structure of the caller and is
            // gone when the events come.
            if (event->type() == QEvent::FocusIn)
                frame->raise();
            else if (event->type() == QEvent::FocusOut &&
                     !frame->isAncestorOf(QApplication::focusWidget()))
                frame->stackUnder(rider);
        });
    c.chk9100 = new QCheckBox(QStringLiteral("失格"), c.central);
    c.chk9100->setObjectName(QStringLiteral("chk9100"));
    c.lbl9100 = new QLabel(c.central);
    c.lbl9100->setObjectName(QStringLiteral("lbl9100"));
    c.updRider = new platform::UpDown(c.central);
    c.updRider->setObjectName(QStringLiteral("updRider"));
    // With an empty range there is nothing to step through until the riders to choose from set a
    // real one.
    c.updRider->setRange(0, 0);
    c.MSFlexGrid1 = new GridView(&grids.MSFlexGrid1, c.central);
    c.MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // A section cell marked for correction shows its own colours while the cursor stands on it.
    c.MSFlexGrid1->setMarkedCellsKeepColours(true);
    c.flxTotal = new GridView(&grids.flxTotal, c.central);
    c.flxTotal->setObjectName(QStringLiteral("flxTotal"));
    c.ProgressBar1 = new QProgressBar(c.central);
    c.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    c.ProgressBar1->setVisible(false);
    // A free child of the central widget like tolBarLap, not a docked toolbar of the window.
    c.tolBarScor = new QToolBar(c.central);
    c.tolBarScor->setObjectName(QStringLiteral("tolBarScor"));
    // The pictures are set with the screen size (ScreenSize); the key stays internal.
    c.tolBarScor->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // These keys are not in the table of MainCommands::toolbarCommand, which returns false for
    // them; the buttons are reached by command or by object name.
    const struct
    {
        Command command;
        const char *key;
        const char *hint;
    } scoring[] = {{Command::KeyLock, "KeyLock", "手入力を禁止"},
                   {Command::KeyUnLock, "KeyUnLock", "減点,ペナルティを手入力"},
                   {Command::NotSave, "NotSave", "入力を取り消す"},
                   {Command::SaveGen, "SaveGen", "入力を登録"}};
    for (const auto &[command, key, hint] : scoring) {
        QAction *a = c.tolBarScor->addAction(QString::fromUtf8(hint));
        a->setToolTip(QString::fromUtf8(hint));
        a->setObjectName(QString::fromLatin1(key));
        a->setEnabled(false);
        commands.add(command, a);
    }
}

// Builds the banner that is laid over the window, hidden at first. Its labels are children of the
// frame, so showing or hiding the frame is enough for all of them.
void buildBanner(MainControls &c)
{
    c.frmAutoLood = new QFrame(c.central);
    c.frmAutoLood->setObjectName(QStringLiteral("frmAutoLood"));
    c.frmAutoLood->setAutoFillBackground(true);
    QPalette pal = c.frmAutoLood->palette();
    // The palette colour is painted only because autoFillBackground is set above; a plain child
    // frame would let the widget behind it show through.
    pal.setColor(QPalette::Window, Qt::black);
    c.frmAutoLood->setPalette(pal);
    c.frmAutoLood->setToolTip(QStringLiteral("大会確認"));
    // Not kept in MainControls: the frame owns it, and later code can find it only by its object
    // name.
    auto *caption = new QLabel(QStringLiteral("大会確認"), c.frmAutoLood);
    caption->setObjectName(QStringLiteral("frmAutoLoodCaption"));
    caption->setStyleSheet(QStringLiteral("color: yellow;"));
    caption->move(4, 0);
    c.lblAutoLoadMSG = new QLabel(c.frmAutoLood);
    c.lblAutoLoadMSG->setObjectName(QStringLiteral("lblAutoLoadMSG"));
    QFont bannerFont(QStringLiteral("ＭＳ ゴシック"));
    bannerFont.setPointSizeF(9.75);
    bannerFont.setBold(true);
    c.lblAutoLoadMSG->setFont(bannerFont);
    c.lblAutoLoadMSG->setStyleSheet(QStringLiteral("color: #E0E0E0; background: transparent;"));
    // A QLabel has no clicked signal, so the code that closes the banner has to watch the mouse
    // events of this label.
    c.imgAutoMsg = new QLabel(QStringLiteral("×"), c.frmAutoLood);
    c.imgAutoMsg->setObjectName(QStringLiteral("imgAutoMsg"));
    c.imgAutoMsg->setToolTip(QStringLiteral("閉じる"));
    c.imgAutoMsg->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    c.frmAutoLood->setVisible(false);
}

// The card-error panel's frame and its message label (the panel builds the rest).
void buildErrorPanel(MainControls &c)
{
    c.picCardErrMsg = new QFrame(c.central);
    c.picCardErrMsg->setObjectName(QStringLiteral("picCardErrMsg"));
    // Hides the message label with it; a later setVisible(true) on the frame shows both.
    c.picCardErrMsg->setVisible(false);
    c.lblErrMsg = new QLabel(c.picCardErrMsg);
    c.lblErrMsg->setObjectName(QStringLiteral("lblErrMsg"));
}

void buildTimersAndPort(QMainWindow &window, MainControls &c)
{
    // The era date box is never shown: it formats the meeting date.
    c.Us6NenGow1 = new wakoyo::Us6NenGow(c.central);
    c.Us6NenGow1->setObjectName(QStringLiteral("Us6NenGow1"));
    c.Us6NenGow1->setVisible(false);
    // The timers and the port belong to the window, not to the central widget. Neither timer is
    // started here.
    c.Timer1 = new QTimer(&window);
    c.Timer1->setObjectName(QStringLiteral("Timer1"));
    c.Timer1->setInterval(500);
    // Gets no interval, and the default of a QTimer is 0, which fires on every turn of the event
    // loop. Whoever starts it has to give the time.
    c.TimerSendMsg = new QTimer(&window);
    c.TimerSendMsg->setObjectName(QStringLiteral("TimerSendMsg"));
    // Has neither port name nor settings yet and stays closed until other code opens it.
    c.MSComm1 = new QSerialPort(&window);
    c.MSComm1->setObjectName(QStringLiteral("MSComm1"));
}

} // namespace

// The order of the calls is the order of the menus in the bar. Run it before any command of these
// menus or of Toolbar1 is connected, since MainCommands::connect passes over a command whose
// action is not registered yet.
MainMenus buildMainMenus(QMainWindow &window, MainCommands &commands)
{
    MainMenus m;
    buildFileMenu(window, commands, m);
    buildScreenMenu(window, m);
    buildSettingsMenu(window, commands, m);
    buildEditMenu(window, commands, m);
    buildHelpMenu(window, commands, m);
    buildMainToolbar(window, commands, m);
    return m;
}

MainControls buildMainControls(QMainWindow &window, WorkingGrids &grids, MainCommands &commands)
{
    // Filled step by step by the functions below. Each of them takes c.central as parent, so the
    // central widget has to be made first.
    MainControls c;
    c.central = new QWidget(&window);
    c.central->setObjectName(QStringLiteral("central"));
    // The window takes ownership of the central widget and deletes it, with all its children, when
    // it is destroyed itself.
    window.setCentralWidget(c.central);
    // The receive box lies behind Frame2 and is never seen; the card chain finds the window
    // through its handle. It never takes the focus, so no key typed anywhere becomes a card, and
    // takes no typing: only the card chain's text reaches it.
    c.txtRecept = new QLineEdit(c.central);
    c.txtRecept->setObjectName(QStringLiteral("txtRecept"));
    c.txtRecept->setFocusPolicy(Qt::NoFocus);
    c.txtRecept->setReadOnly(true);
    // The order decides what covers what: the list area comes after the receive box and hides it,
    // while the error panel and then the banner come after the lists and the score card and appear
    // above them.
    buildListArea(c, grids);
    buildScoreCardArea(c, grids, commands);
    buildErrorPanel(c);
    buildBanner(c);
    buildTimersAndPort(window, c);
    return c;
}

} // namespace scoring
