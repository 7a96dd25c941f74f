#include "entry/window/MainCommands.h"

#include "common/mdlTryal.h"
#include "entry/files/FileCommands.h"
#include "entry/store/WorkStore.h"
#include "entry/window/MenuFind.h"
#include "entry/window/VekManRules.h"
#include "entry/window/fomMonth.h"
#include "entry/window/fomVekMan.h"
#include "platform/ButtonPicture.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace entry {

namespace {

const QString kTipFloat = QStringLiteral("ﾂｰﾙﾊﾞｰを分離"); // docked: the next click floats it
const QString kTipDock = QStringLiteral("ﾂｰﾙﾊﾞｰを格納");  // floating: the next click docks it

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

} // namespace

MainCommands::MainCommands(fomVekMan &window) : QObject(&window), w(window)
{
    setObjectName(QStringLiteral("MainCommands"));
    StartProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    QuitProgram = [] { QCoreApplication::quit(); };
    ProgramsFolder = QString::fromStdString(platform::paths::executableFolder());

    // Main toolbar: the buttons whose commands are here or in the file commands.
    for (int n : {2, 3, 4, 7, 9, 20, 22}) {
        QAction *a = w.toolbar1Buttons[std::size_t(n - 1)];
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, n] { Toolbar1_ButtonClick(n); });
    }
    static const char *const marks[25] = {"",   "新", "開", "保",   "印", "",   "分", "検", "停",
                                          "錠", "設", "年", "",     "照", "中", "ラ", "ゼ", "探",
                                          "",   "日", "追", "ラベ", "消", "",   ""};
    for (int i = 0; i < 25; ++i)
        if (marks[i][0] != 0)
            w.toolbar1Buttons[std::size_t(i)]->setIcon(
                platform::markPicture(QString::fromUtf8(marks[i])));
    w.Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    w.Toolbar1->setIconSize(QSize(22, 22));
    // The card toolbar's buttons get pictures as well (position 4 is the card number).
    static const char *const cardMarks[14] = {"",   "|◀", "◀",  "",   "▶",  "▶|", "ｸﾘｱ",
                                              "新", "戻", "取", "削", "検", "編", "終"};
    for (int i = 0; i < 14; ++i)
        if (cardMarks[i][0] != 0)
            w.toolbar2Buttons[std::size_t(i)]->setIcon(
                platform::markPicture(QString::fromUtf8(cardMarks[i])));
    w.Toolbar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    w.Toolbar2->setIconSize(QSize(22, 22));
    w.toolbar1Buttons[7]->setVisible(false);  // "検索開始"
    w.toolbar1Buttons[11]->setVisible(false); // "年号の設定"

    // Menu items.
    auto wire = [this](const char *text, std::function<void()> handler) {
        return wireMenuAction(w.menuBar(), QString::fromUtf8(text), this, std::move(handler));
    };
    AddPrint = wire("住所ラベル印刷(&L)...", [this] { AddPrint_Click(); });
    Kaisai = wire("開催日、場所の設定(&D)...", [this] { Kaisai_Click(); });
    newDbsFile = wire("DBSﾃﾞｰﾀﾌｧｲﾙ再作成(&N)...", [this] { newDbsFile_Click(); });
    ClabMstMent = wire("クラブマスターメンテ(&M)...", [this] { ClabMstMent_Click(); });
    WindowSplit = wire("画面分割(&A)", [this] { WindowSplit_Click(); });
    EditInterrupt = wire("編集中断(&I)", [this] { EditInterrupt_Click(); });
    if (EditInterrupt)
        EditInterrupt->setCheckable(true);
    w.toolbar1Buttons[8]->setCheckable(true);
    PicStop = new QLabel(QStringLiteral("編集中断中"), w.Frame1);
    PicStop->setObjectName(QStringLiteral("PicStop"));
    PicStop->setAlignment(Qt::AlignCenter);
    PicStop->setAutoFillBackground(true);
    {
        QPalette p = PicStop->palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0, 0));
        p.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
        PicStop->setPalette(p);
        QFont f = PicStop->font();
        f.setBold(true);
        PicStop->setFont(f);
    }
    PicStop->setGeometry(px(120), px(120), px(1500), px(400));
    PicStop->hide();

    // The progress of loading a file, at the foot of the card.
    auto *progress = new QProgressBar(w.Frame1);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setTextVisible(false);
    progress->setGeometry(px(120), w.Frame1->height() - px(300), px(5000), px(230));
    progress->hide();
    for (int i = 0; i < int(w.ScreenSet.size()); ++i) {
        QAction *a = w.ScreenSet[std::size_t(i)];
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, i] { ScreenSet_Click(i); });
    }

    // The card toolbar: docked at the place of button 25, or floating in PicMenuBar below its
    // drag bar. comToolbar2 at the main toolbar's left end switches between the two.
    comToolbar2 = new QToolButton(w.Toolbar1);
    comToolbar2->setObjectName(QStringLiteral("comToolbar2"));
    comToolbar2->setText(QStringLiteral("⇔"));
    comToolbar2->setToolTip(kTipFloat);
    w.Toolbar1->insertWidget(w.toolbar1Buttons[0], comToolbar2);
    connect(comToolbar2, &QToolButton::clicked, this, &MainCommands::comToolbar2_Click);

    dockSlot = new QWidget(w.Toolbar1);
    dockSlot->setObjectName(QStringLiteral("Toolbar1Button25"));
    w.Toolbar1->insertWidget(w.toolbar1Buttons[24], dockSlot);

    PicMenuBar = new QFrame(&w);
    PicMenuBar->setObjectName(QStringLiteral("PicMenuBar"));
    PicMenuBar->setFrameShape(QFrame::Panel);
    PicMenuBar->setFrameShadow(QFrame::Raised);
    PicMenuBar->setAutoFillBackground(true);
    lblMenuBar = new QLabel(PicMenuBar);
    lblMenuBar->setObjectName(QStringLiteral("lblMenuBar"));
    lblMenuBar->setAutoFillBackground(true);
    {
        QPalette p = lblMenuBar->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 0x80));
        lblMenuBar->setPalette(p);
    }
    lblMenuBar->setCursor(Qt::SizeAllCursor);
    lblMenuBar->installEventFilter(this);
    PicMenuBar->hide();

    w.removeToolBar(w.Toolbar2);
    dock();
    w.installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Main toolbar

void MainCommands::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 2:
        w.files->newFILE_Click();
        break;
    case 3:
        w.files->OldFile_Click();
        break;
    case 4: {
        // Save, keeping the card on screen.
        const std::int16_t hold = w.st.RcodHold;
        w.files->ChengFile_Click();
        if (w.st.RcodHold != 0) {
            w.st.RcodHold = hold;
        } else {
            w.DataList->clearSelection();
            w.SerchList->clearSelection();
            w.Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));
        }
        break;
    }
    case 7:
        WindowSplit_Click();
        break;
    case 9:
        EditInterrupt_Click();
        break;
    case 20:
        Kaisai_Click();
        break;
    case 22:
        AddPrint_Click();
        break;
    default:
        break;
    }
    // The edit-interrupt button shows the state, whatever button was clicked.
    w.toolbar1Buttons[8]->setChecked(!PicStop->isHidden());
}

void MainCommands::EditInterrupt_Click()
{
    w.st.EditSuspended = w.st.EditSuspended == 0 ? 1 : 0;
    const bool on = w.st.EditSuspended == 1;
    if (EditInterrupt)
        EditInterrupt->setChecked(on);
    w.toolbar1Buttons[8]->setChecked(on);
    PicStop->setVisible(on);
    if (on)
        PicStop->raise();
    if (w.MenuBarNew)
        w.MenuBarNew->setEnabled(!on);
    if (w.files->ChengFile)
        w.files->ChengFile->setEnabled(!on);
    w.toolbar1Buttons[3]->setEnabled(!on);
    w.toolbar2Buttons[6]->setVisible(on);  // "CrtClear"
    w.toolbar2Buttons[7]->setVisible(!on); // "新規"
    w.toolbar2Buttons[8]->setEnabled(!on);
    w.toolbar2Buttons[9]->setEnabled(!on);
    w.toolbar2Buttons[10]->setEnabled(!on && w.st.RcodHold != 0); // "削除": a held card only
}

// ---------------------------------------------------------------------------------------------
// Launchers

QString MainCommands::programPath(const QString &name) const
{
    const std::string folder = ProgramsFolder.toStdString();
    for (const QString &candidate : {name, name + QStringLiteral(".EXE")}) {
        const QString path =
            QString::fromStdString(platform::paths::findNoCase(folder, candidate.toStdString()));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString::fromStdString(platform::paths::join(folder, name.toStdString()));
}

void MainCommands::launch(const QString &name, const QString &what)
{
    const QString program = programPath(name);
    const QFileInfo info(program);
    QString problem;
    if (!info.isFile())
        problem = QStringLiteral("%1のプログラム %2 がインストールされていません。\r%3");
    else if (!info.isExecutable() || !StartProgram || !StartProgram(program, {}))
        problem = QStringLiteral("%1のプログラム %2 を起動できません。\r%3");
    if (!problem.isEmpty())
        platform::msgBox(problem.arg(what, name, QDir::toNativeSeparators(program)),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1,
                         &w);
}

void MainCommands::AddPrint_Click()
{
    launch(QStringLiteral("Stikka"), QStringLiteral("住所ラベル印刷"));
}

void MainCommands::ClabMstMent_Click()
{
    launch(QStringLiteral("Memora"), QStringLiteral("クラブマスターメンテ"));
}

void MainCommands::newDbsFile_Click()
{
    launch(QStringLiteral("Indexa"), QStringLiteral("DBSﾃﾞｰﾀﾌｧｲﾙ作成"));
}

void MainCommands::Kaisai_Click()
{
    fomMonth dialog(WorkStore(w.ProgramFolder.chopped(1)).riderFile(), w.st.HeaderEdited, &w);
    dialog.exec();
}

// ---------------------------------------------------------------------------------------------
// Display size

void MainCommands::ScreenSet_Click(int Index)
{
    const int before = w.ScreenSizeIndex;
    QAction *chosen = w.ScreenSet[std::size_t(Index)];
    if (!w.ApplyScreenSize(std::uint8_t(Index + 1))) {
        chosen->setChecked(true); // the size already in effect keeps its check mark
        return;
    }
    const QString text =
        chosen->text() + QStringLiteral(" に表示サイズを変更しますか？\r\r") +
        QStringLiteral("「はい(Y)」を実行した場合、今すぐＶｅｋ９８の再起動が行われます。\r") +
        QStringLiteral("「いいえ(N)」を選択した場合は、再度「表示サイズ」の変更を\r") +
        QStringLiteral(" 行ってください。");
    const bool yes = platform::msgBox(text, platform::MsgButtons::YesNo, platform::MsgIcon::None,
                                      QString(), 1, &w) == platform::MsgResult::Yes;
    // The restart happens only when the window really closes (its unload may keep it open); else
    // the size, its check mark and the stored size stay as they were.
    if (!yes || !w.close()) {
        w.ApplyScreenSize(std::uint8_t(before));
        return;
    }
    common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("VekSize"),
                                   rules::vekSizeText(Index + 1));
    const QString program = programPath(QStringLiteral("prjVek98"));
    if (!StartProgram || !StartProgram(program, {QStringLiteral("ReBoot")}))
        platform::msgBox(
            QStringLiteral("Ｖｅｋ９８を再起動できませんでした。") +
                QStringLiteral("もう一度起動してください。\r") + QDir::toNativeSeparators(program),
            platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1, nullptr);
    if (QuitProgram)
        QuitProgram();
}

// ---------------------------------------------------------------------------------------------
// Card toolbar

bool MainCommands::toolbarDocked() const
{
    return w.Toolbar2->parentWidget() == dockSlot;
}

int MainCommands::mainToolbarBottom() const
{
    return w.Toolbar1->geometry().bottom() + 1;
}

void MainCommands::dock()
{
    // Docked, the bar takes the main toolbar's height (450 twips, less its frame).
    const QSize size(w.Toolbar2->sizeHint().width(), px(450) - 4);
    w.Toolbar2->setParent(dockSlot);
    w.Toolbar2->setGeometry(0, 0, size.width(), size.height());
    dockSlot->setFixedSize(size);
    w.Toolbar2->show();
    comToolbar2->setToolTip(kTipFloat);
    PicMenuBar->hide();
}

void MainCommands::floatBar()
{
    const QSize size = w.Toolbar2->sizeHint();
    const int bar = px(180);
    w.Toolbar2->setParent(PicMenuBar);
    lblMenuBar->setGeometry(1, 1, size.width(), bar);
    w.Toolbar2->setGeometry(1, lblMenuBar->geometry().bottom() + 1, size.width(), size.height());
    w.Toolbar2->show();
    dockSlot->setFixedSize(0, 0);
    PicMenuBar->resize(size.width() + 2, bar + size.height() + 3);
    comToolbar2->setToolTip(kTipDock);
    PicMenuBar->show();
    PicMenuBar->raise();
}

void MainCommands::comToolbar2_Click()
{
    if (PicMenuBar->isVisible() && mainToolbarBottom() > PicMenuBar->y()) {
        const int left = w.Frame1->x() != 0 ? std::max(0, w.FraDataList->width() - px(20)) : 0;
        PicMenuBar->move(left, mainToolbarBottom());
        PicMenuBar->hide();
    }
    if (PicMenuBar->isVisible()) {
        dock();
    } else {
        if (!PicMenuBar->property("placed").toBool()) {
            const int left = w.Frame1->x() != 0 ? std::max(0, w.FraDataList->width() - px(20)) : 0;
            PicMenuBar->move(left, mainToolbarBottom());
            PicMenuBar->setProperty("placed", true);
        }
        floatBar();
    }
    w.txtRiderDt[field::Licence]->setFocus();
}

void MainCommands::SnapFloatingToolbar()
{
    if (toolbarDocked())
        return;
    if (PicMenuBar->y() < mainToolbarBottom()) {
        const int left = w.Frame1->x() != 0 ? std::max(0, w.FraDataList->width() - px(20)) : 0;
        PicMenuBar->move(left, mainToolbarBottom());
    }
    int x = PicMenuBar->x();
    if (x + PicMenuBar->width() > w.width())
        x = w.width() - PicMenuBar->width();
    PicMenuBar->move(std::max(0, x), PicMenuBar->y());
}

// ---------------------------------------------------------------------------------------------
// List pane and layout

void MainCommands::WindowSplit_Click()
{
    ToggleListPane();
    if (WindowSplit)
        WindowSplit->setChecked(!w.FraDataList->isHidden());
    if (!toolbarDocked() && PicMenuBar->isVisible())
        SnapFloatingToolbar();
}

void MainCommands::ToggleListPane()
{
    const double s = w.st.EntryScreenScale;
    QLabel *got = nullptr;
    QLabel *heading = nullptr;
    for (QLabel *l : w.Frame1->findChildren<QLabel *>()) {
        if (l->text() == QStringLiteral("取得リスト"))
            got = l;
        else if (l->text().contains(QStringLiteral("ゼッケン")) &&
                 l->text().contains(QStringLiteral("クラス")))
            heading = l;
    }
    auto *clubList = w.findChild<QWidget *>(QStringLiteral("DBsList"));
    QLineEdit *club = w.txtRiderDt[field::Club];
    const int listShift = w.DataList->width() - px(500 * s);
    const int paneWidth = w.FraDataList->width();
    auto follow = [&] {
        if (got)
            got->move(w.List2->x() - got->width() - px(50 * s), got->y());
        if (heading)
            heading->move(w.List2->x(), heading->y());
        if (clubList)
            clubList->resize(club->width(), clubList->height());
    };
    if (!w.FraDataList->isHidden()) {
        w.FraDataList->hide();
        w.List2->move(w.List2->x() + listShift, w.List2->y());
        w.Frame1->setGeometry(0, w.Frame1->y(), w.centralWidget()->width(), w.Frame1->height());
        club->resize(club->width() + paneWidth - px(600 * s), club->height());
    } else {
        w.FraDataList->show();
        club->resize(club->width() - (paneWidth - px(600 * s)), club->height());
        w.Frame1->move(paneWidth - px(400 * s), w.Frame1->y());
        w.List2->move(w.List2->x() - listShift, w.List2->y());
        Form_Resize();
    }
    follow();
}

void MainCommands::Form_Resize()
{
    w.Toolbar1->setFixedHeight(px(450));
    QWidget *central = w.centralWidget();
    if (w.width() > px(5000))
        w.Frame1->resize(central->width() - (w.Frame1->x() - w.FraDataList->x()),
                         w.Frame1->height());
    const int h = std::int16_t(w.height() - w.statusBar()->height() - w.Toolbar1->height() -
                               w.menuBar()->height() - px(750));
    if (h > px(200)) {
        w.Frame1->resize(w.Frame1->width(), h);
        const int pane = h + px(40);
        w.FraDataList->resize(w.FraDataList->width(), pane);
        QAction *showSearch = findMenuAction(w.menuBar(), QStringLiteral("検索結果リスト表示(&R)"));
        const bool searchClosed = showSearch && showSearch->isEnabled();
        if (w.DataList->y() + px(300) < pane && searchClosed)
            w.DataList->resize(w.DataList->width(), pane - w.DataList->y() - px(100));
        if (w.SerchList->y() + px(300) < pane)
            w.SerchList->resize(w.SerchList->width(), pane - w.SerchList->y() - px(100));
    }
    if (auto *bar = w.Frame1->findChild<QWidget *>(QStringLiteral("ProgressBar1")))
        bar->move(bar->x(), w.Frame1->height() - bar->height() - px(70));
}

bool MainCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &w && event->type() == QEvent::Resize) {
        Form_Resize();
        if (!toolbarDocked() && PicMenuBar->isVisible())
            SnapFloatingToolbar();
    } else if (watched == lblMenuBar) {
        auto *me = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            dragging_ = me->button() == Qt::LeftButton;
            dragOffset_ = me->globalPosition().toPoint() - PicMenuBar->pos();
            return true;
        case QEvent::MouseMove:
            if (dragging_)
                PicMenuBar->move(me->globalPosition().toPoint() - dragOffset_);
            return true;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
                SnapFloatingToolbar();
            }
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace entry
