#include "fomTrComMain.h"

#include "EventFileError.h"
#include "MainWindowHooks.h"
#include "MeetingSummary.h"
#include "ScreenLayout.h"
#include "SerialProbe.h"
#include "StartupLogic.h"
#include "keys/ScoreEntry.h"
#include "mdlTryalFlx.h"
#include "menus/BackupSave.h"
#include "menus/mdlKeireki.h"
#include "scorecard/RiderScoreCard.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/cardintake/CardSettings.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"
#include "setup/fomSyuClassSet.h"

#include "common/BibRules.h"
#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "common/Masters.h"
#include "common/mdlResibu.h"
#include "common/mdlTryal.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/ButtonPicture.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/UpDown.h"
#include "platform/messaging.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSerialPort>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace scoring {

using platform::Grid;
using platform::GridView;
using platform::twipsToPixels;

MainWindowHooks &mainWindowHooks()
{
    static MainWindowHooks hooks;
    return hooks;
}

namespace {

const char *const kReadyProperty = "trialCommandReady";

// An error that ends the start-up with its number and description.
struct StartupError : std::runtime_error
{
    StartupError(int n, const QString &what) : std::runtime_error(what.toStdString()), number(n) {}
    int number;
};

void placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

int twips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

} // namespace

struct fomTrComMain::Private
{
    QMap<QString, QAction *> toolbar; // Toolbar1 buttons by key
    qint64 hwnd = 0;
    qint64 receptHwnd = 0;
    platform::messaging::WindowRegistration *window = nullptr;
    platform::messaging::WindowRegistration *recept = nullptr;
    QString commandLine;
    bool loaded = false;
};

// ---------------------------------------------------------------------------------------------
// Construction: the controls of the window, as at design time.

fomTrComMain::fomTrComMain(QWidget *parent) : QMainWindow(parent), d(new Private)
{
    setObjectName(QStringLiteral("fomTrComMain"));
    setWindowTitle(QStringLiteral("Pakal98"));
    buildMenus();
    buildToolbars();
    buildControls();
    connectDeletionCommands();
    connectTieBreak();
    scoreCard = RiderScoreCard::attach(*this);
}

fomTrComMain::~fomTrComMain()
{
    if (!unloaded_ && d->loaded)
        Form_Unload();
}

void fomTrComMain::buildMenus()
{
    auto action = [this](QMenu *menu, const char *name, const QString &caption,
                         const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    auto later = [](QAction *a) {
        // Its window belongs to a module that is not part of this build yet.
        a->setEnabled(false);
    };

    File = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    File->setObjectName(QStringLiteral("File"));
    MenuKeireki = File->addMenu(QStringLiteral("ファイル履歴 ⇒"));
    MenuKeireki->setObjectName(QStringLiteral("MenuKeireki"));
    MenuFiles10 = MenuKeireki->addSeparator();
    MenuFiles10->setObjectName(QStringLiteral("MenuFiles10"));
    MenuRekiDel = action(MenuKeireki, "MenuRekiDel", QStringLiteral("履歴削除(&E)"));
    later(MenuRekiDel);
    MenuKeireki->menuAction()->setVisible(false);
    FileOpen = action(File, "FileOpen", QStringLiteral("ファイルを開く(&O)"),
                      QKeySequence(Qt::CTRL | Qt::Key_O));
    markCommandReady(FileOpen);
    connect(FileOpen, &QAction::triggered, this, &fomTrComMain::FileOpen_Click);
    NewName = action(File, "NewName", QStringLiteral("バックアップ保存(&S)"),
                     QKeySequence(Qt::CTRL | Qt::Key_B));
    markCommandReady(NewName);
    connect(NewName, &QAction::triggered, this, &fomTrComMain::NewName_Click);
    File->addSeparator();
    JunPrint = action(File, "JunPrint", QStringLiteral("順位成績を印刷(&P)"),
                      QKeySequence(Qt::CTRL | Qt::Key_P));
    later(JunPrint);
    EntCsv = action(File, "EntCsv", QStringLiteral("Web報告エントリーCSV出力(&N)..."));
    later(EntCsv);
    ResultCsv = action(File, "ResultCsv", QStringLiteral("Web報告成績結果CSV出力(&R)..."));
    later(ResultCsv);
    HonbRezult = action(File, "HonbRezult", QStringLiteral("本部報告成績表(&I)"));
    HonbRezult->setVisible(false);
    later(HonbRezult);
    PrinterSet = action(File, "PrinterSet", QStringLiteral("プリンター設定(&Y)"),
                        QKeySequence(Qt::CTRL | Qt::Key_S));
    markCommandReady(PrinterSet);
    connect(PrinterSet, &QAction::triggered, this, &fomTrComMain::PrinterSet_Click);
    File->addSeparator();
    SendExl = action(File, "SendExl", QStringLiteral("順位成績をエクセルに転送(&E)"));
    later(SendExl);
    MakeXlaFile =
        action(File, "MakeXlaFile", QStringLiteral("順位成績ファイル作成 (ﾃｷｽﾄ、CSV、ｴｸｾﾙ)(&T)"));
    later(MakeXlaFile);
    File->addSeparator();
    END =
        action(File, "END", QStringLiteral("Pakal'98終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    markCommandReady(END);
    connect(END, &QAction::triggered, this, &fomTrComMain::END_Click);

    ScreenSelect = menuBar()->addMenu(QStringLiteral("表示ｻｲｽﾞ(&S)"));
    ScreenSelect->setObjectName(QStringLiteral("ScreenSelect"));
    for (int k = 0; k < layout::kSizes; ++k) {
        ScreenSet[k] = ScreenSelect->addAction(layout::kSizeCaptions[k]);
        ScreenSet[k]->setObjectName(QStringLiteral("ScreenSet%1").arg(k));
        ScreenSet[k]->setCheckable(true);
        markCommandReady(ScreenSet[k]);
        connect(ScreenSet[k], &QAction::triggered, this, [this, k] {
            // The tick follows ScreenScale, not the click.
            ScreenSet[k]->setChecked(!ScreenSet[k]->isChecked());
            ScreenSet_Click(k);
        });
    }

    CardSet = menuBar()->addMenu(QStringLiteral("設定項目(&C)"));
    CardSet->setObjectName(QStringLiteral("CardSet"));
    SyumokuClassSet =
        action(CardSet, "SyumokuClassSet", QStringLiteral("種目名及びレギュレーション(&R)"));
    later(SyumokuClassSet);
    Flxhyozi = action(CardSet, "Flxhyozi", QStringLiteral("減点スコアのカスタム設定(&C)"));
    later(Flxhyozi);
    CardReadChek = action(CardSet, "CardReadChek", QStringLiteral("パンチカードの読取り精度(&P)"));
    later(CardReadChek);
    GetSize = action(CardSet, "GetSize", QStringLiteral("画像の(裏表)確認と範囲を設定(&S)"));
    markCommandReady(GetSize);
    connect(GetSize, &QAction::triggered, this, &fomTrComMain::GetSize_Click);
    CardSet->addSeparator();
    struct Switch
    {
        QAction **member;
        const char *name;
        const char *caption;
        const char *section;
        const char *key;
    };
    const Switch switches[] = {
        {&ErrCardAutoDel, "ErrCardAutoDel", "エラー画像を ＰＫ９８ 終了時に削除する(&E)",
         "OtherSet", "ErrCardDel"},
        {&AutoBoot, "AutoBoot", "ＰＫ９８をスキャナーから自動起動する(&A)", "Pk98Hwnd", "AutoBoot"},
        {&DosWinBak, "DosWinBak", "DOS窓を隠す(&D)", "Pk98Hwnd", "DosWinBak"},
        {&ComMsg, "ComMsg", "COMポート確認メッセージ(&M)", "OtherSet", "ComErrMsg"},
    };
    for (const Switch &s : switches) {
        QAction *a = action(CardSet, s.name, QString::fromUtf8(s.caption));
        a->setCheckable(true);
        markCommandReady(a);
        *s.member = a;
        const std::string section = s.section, key = s.key;
        connect(a, &QAction::triggered, this, [this, a, section, key](bool on) {
            common::mdlTryal::PutIniString(QString::fromStdString(section),
                                           QString::fromStdString(key),
                                           on ? QStringLiteral("True") : QStringLiteral("False"));
            a->setChecked(on);
        });
    }
    ComMsg->setChecked(true);

    Hensyu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    Hensyu->setObjectName(QStringLiteral("Hensyu"));
    HenGenten = action(Hensyu, "HenGenten", QStringLiteral("減点,ペナルティを 手入力(&H)"));
    later(HenGenten);
    Hensyu->addSeparator();
    DelGenten = action(Hensyu, "DelGenten", QStringLiteral("最終ラップの　減点を削除(&L)"),
                       QKeySequence(Qt::CTRL | Qt::Key_D));
    later(DelGenten);
    AllDelGenten =
        action(Hensyu, "AllDelGenten", QStringLiteral("スコアに表示の　全減点を削除(&R)"),
               QKeySequence(Qt::CTRL | Qt::Key_C));
    later(AllDelGenten);
    ClassDelGenten =
        action(Hensyu, "ClassDelGenten", QStringLiteral("表示クラスの　全減点を削除(&A)"),
               QKeySequence(Qt::CTRL | Qt::Key_A));
    later(ClassDelGenten);

    HelpV = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    HelpV->setObjectName(QStringLiteral("HelpV"));
    GenKigou = action(HelpV, "GenKigou", QStringLiteral("トライアル減点の記号(&M)"));
    later(GenKigou);
    Ver = action(HelpV, "Ver", QStringLiteral("バージョン情報(&V)"));
    later(Ver);
}

void fomTrComMain::buildToolbars()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    struct Button
    {
        const char *key;
        const char *hint;
    };
    const Button buttons[] = {
        {"OpenFile", "ファイルを開く"},
        {"LPrint", "印刷"},
        {"HonbR", "本部報告成績表"},
        {"BakUpSave", "バックアップ保存"},
        {"LapDel", "最終ラップを削除"},
        {"Card", "パンチカードの読取り精度"},
        {"Scor", "減点スコアのカスタム設定"},
        {"Reg", "種目名及びレギュレーション"},
        {"Sinkou", "進行状況"},
        {"Exl", "順位成績をエクセルに転送"},
        {"Xea", "順位成績ファイル作成 (Tab、ｶﾝﾏ区切り)"},
    };
    for (const Button &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *a = Toolbar1->addAction(key);
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(QString::fromUtf8(b.hint));
        a->setEnabled(false);
        d->toolbar.insert(key, a);
    }
    QAction *open = d->toolbar.value(QStringLiteral("OpenFile"));
    markCommandReady(open);
    open->setEnabled(true);
    connect(open, &QAction::triggered, this, &fomTrComMain::FileOpen_Click);
    QAction *backup = d->toolbar.value(QStringLiteral("BakUpSave"));
    markCommandReady(backup);
    connect(backup, &QAction::triggered, this, &fomTrComMain::NewName_Click);
}

void fomTrComMain::NewName_Click()
{
    BackupHooks hooks;
    hooks.bracket = dialogBracket();
    hooks.chooseFile = [this](const QString &proposed) {
        QFileDialog dialog(this, QStringLiteral("バッアップ保存"), QFileInfo(proposed).path(),
                           QStringLiteral("Vek98ファイル (*.vek)"));
        dialog.setObjectName(QStringLiteral("CommonDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.selectFile(QFileInfo(proposed).fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        QApplication::processEvents();
        return dialog.selectedFiles().first();
    };
    QString path = QString::fromStdString(form.BackupPath);
    scoring::NewName_Click(path, QString::fromStdString(mdl.CurrentEventPath), hooks, this);
    form.BackupPath = path.toStdString();
}

QAction *fomTrComMain::toolbarButton(const QString &key) const
{
    return d->toolbar.value(key);
}

void fomTrComMain::Toolbar1_ButtonClick(const QString &key)
{
    if (QAction *button = d->toolbar.value(key))
        button->trigger();
}

void fomTrComMain::markCommandReady(QAction *action)
{
    if (action)
        action->setProperty(kReadyProperty, true);
}

void fomTrComMain::setCommandEnabled(QAction *action, bool on)
{
    if (action)
        action->setEnabled(on && action->property(kReadyProperty).toBool());
}

void fomTrComMain::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    // The receive box lies behind Frame2 and is never seen; the card chain finds the window
    // through its handle.
    txtRecept = new QLineEdit(central);
    txtRecept->setObjectName(QStringLiteral("txtRecept"));

    Frame2 = new QFrame(central);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    lblRiderMax = new QLabel(Frame2);
    lblRiderMax->setObjectName(QStringLiteral("lblRiderMax"));
    lblClassName = new QLabel(Frame2);
    lblClassName->setObjectName(QStringLiteral("lblClassName"));
    lblSecLap = new QLabel(Frame2);
    lblSecLap->setObjectName(QStringLiteral("lblSecLap"));
    lblSecLap->setAutoFillBackground(true);
    lblTime = new QLabel(Frame2);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTryAll = new QLabel(Frame2);
    lblTryAll->setObjectName(QStringLiteral("lblTryAll"));
    for (int i = 0; i < kMaxLaps; ++i) {
        lblTryCunt[i] = new QLabel(Frame2);
        lblTryCunt[i]->setObjectName(QStringLiteral("lblTryCunt%1").arg(i));
        lblTryCunt[i]->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < kLapLists; ++i) {
        flxRiderShow[i] = new GridView(&grids.flxRiderShow[i], Frame2);
        flxRiderShow[i]->setObjectName(QStringLiteral("flxRiderShow%1").arg(i));
    }
    for (int i = 0; i < kClassSlots; ++i) {
        flxTryShow[i] = new GridView(&grids.flxTryShow[i], Frame2);
        flxTryShow[i]->setObjectName(QStringLiteral("flxTryShow%1").arg(i));
    }
    tolBarLap = new QToolBar(Frame2);
    tolBarLap->setObjectName(QStringLiteral("tolBarLap"));
    for (int i = 0; i < kMaxLaps; ++i) {
        lapButtons[i] = tolBarLap->addAction(QStringLiteral("%1LAP").arg(i + 1));
        lapButtons[i]->setObjectName(QStringLiteral("%1LAP").arg(i + 1));
        lapButtons[i]->setCheckable(true);
    }

    Frame1 = new QFrame(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    for (int i = 0; i < 2; ++i) {
        lblPG[i] = new QLabel(i == 0 ? QStringLiteral("P①") : QStringLiteral("P②"), Frame1);
        lblPG[i]->setObjectName(QStringLiteral("lblPG%1").arg(i));
        txtPG[i] = new QLineEdit(Frame1);
        txtPG[i]->setObjectName(QStringLiteral("txtPG%1").arg(i));
    }

    for (int k = 1; k <= kClassSlots; ++k) {
        cmdClass[k] = new QPushButton(central);
        cmdClass[k]->setObjectName(QStringLiteral("cmdClass%1").arg(k));
        cmdClass[k]->setEnabled(false);
    }
    for (int i = 0; i < 5; ++i) {
        txtRider[i] = new QLineEdit(central);
        txtRider[i]->setObjectName(QStringLiteral("txtRider%1").arg(i));
        txtRider[i]->setReadOnly(true);
    }
    chk9100 = new QCheckBox(QStringLiteral("失格"), central);
    chk9100->setObjectName(QStringLiteral("chk9100"));
    lbl9100 = new QLabel(central);
    lbl9100->setObjectName(QStringLiteral("lbl9100"));
    updRider = new platform::UpDown(central);
    updRider->setObjectName(QStringLiteral("updRider"));
    updRider->setRange(0, 0);
    MSFlexGrid1 = new GridView(&grids.MSFlexGrid1, central);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    flxTotal = new GridView(&grids.flxTotal, central);
    flxTotal->setObjectName(QStringLiteral("flxTotal"));
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    tolBarScor = new QToolBar(central);
    tolBarScor->setObjectName(QStringLiteral("tolBarScor"));
    for (const char *key : {"KeyLock", "KeyUnLock", "NotSave", "SaveGen"}) {
        QAction *a = tolBarScor->addAction(QString::fromLatin1(key));
        a->setObjectName(QString::fromLatin1(key));
        a->setEnabled(false);
    }

    picCardErrMsg = new QFrame(central);
    picCardErrMsg->setObjectName(QStringLiteral("picCardErrMsg"));
    picCardErrMsg->setVisible(false);
    lblErrMsg = new QLabel(picCardErrMsg);
    lblErrMsg->setObjectName(QStringLiteral("lblErrMsg"));

    // The banner that names the competition opened automatically.
    frmAutoLood = new QFrame(central);
    frmAutoLood->setObjectName(QStringLiteral("frmAutoLood"));
    frmAutoLood->setAutoFillBackground(true);
    QPalette pal = frmAutoLood->palette();
    pal.setColor(QPalette::Window, Qt::black);
    frmAutoLood->setPalette(pal);
    frmAutoLood->setToolTip(QStringLiteral("大会確認"));
    auto *bannerCaption = new QLabel(QStringLiteral("大会確認"), frmAutoLood);
    bannerCaption->setObjectName(QStringLiteral("frmAutoLoodCaption"));
    bannerCaption->setStyleSheet(QStringLiteral("color: yellow;"));
    bannerCaption->move(4, 0);
    lblAutoLoadMSG = new QLabel(frmAutoLood);
    lblAutoLoadMSG->setObjectName(QStringLiteral("lblAutoLoadMSG"));
    QFont bannerFont(QStringLiteral("ＭＳ ゴシック"));
    bannerFont.setPointSizeF(9.75);
    bannerFont.setBold(true);
    lblAutoLoadMSG->setFont(bannerFont);
    lblAutoLoadMSG->setStyleSheet(QStringLiteral("color: #E0E0E0; background: transparent;"));
    imgAutoMsg = new QLabel(QStringLiteral("×"), frmAutoLood);
    imgAutoMsg->setObjectName(QStringLiteral("imgAutoMsg"));
    imgAutoMsg->setToolTip(QStringLiteral("閉じる"));
    imgAutoMsg->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    frmAutoLood->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(frmAutoLood), static_cast<QWidget *>(lblAutoLoadMSG),
                       static_cast<QWidget *>(imgAutoMsg)})
        w->installEventFilter(this);

    // The era date box is never shown: it formats the meeting date.
    Us6NenGow1 = new wakoyo::Us6NenGow(central);
    Us6NenGow1->setObjectName(QStringLiteral("Us6NenGow1"));
    Us6NenGow1->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &fomTrComMain::Timer1_Timer);
    TimerSendMsg = new QTimer(this);
    TimerSendMsg->setObjectName(QStringLiteral("TimerSendMsg"));
    MSComm1 = new QSerialPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
}

bool fomTrComMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == frmAutoLood) {
            frmAutoLood_Click();
            return true;
        }
        if (watched == lblAutoLoadMSG) {
            lblAutoLoadMSG_Click();
            return true;
        }
        if (watched == imgAutoMsg) {
            imgAutoMsg_Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

std::string fomTrComMain::settingsFile() const
{
    return common::mdlTryal::settingsFilePath().toStdString();
}

qint64 fomTrComMain::windowHandle() const
{
    return d->hwnd;
}

qint64 fomTrComMain::receptHandle() const
{
    return d->receptHwnd;
}

// ---------------------------------------------------------------------------------------------
// Start-up.

bool fomTrComMain::Form_Load(const QString &commandLine)
{
    MainWindowHooks &hooks = mainWindowHooks();
    d->commandLine = commandLine;
    d->loaded = true;
    // 1. The receive box goes behind every other control.
    txtRecept->lower();
    // 2. The window's handle: other programs find the window and send to it by this number.
    namespace msg = platform::messaging;
    d->window = msg::WindowRegistration::attach(this, "fomTrComMain");
    d->hwnd = d->window ? d->window->handle() : 0;
    d->recept = msg::WindowRegistration::attach(txtRecept, "TextBox", msg::Handle(d->hwnd));
    d->receptHwnd = d->recept ? d->recept->handle() : 0;
    common::mdlResibu::HookedHwnd = msg::Handle(d->hwnd);
    if (!cardIntake)
        cardIntake = CardIntake::attach(*this);
    if (!scoreEntry) {
        scoreEntry = ScoreEntry::attach(*this);
        scoreCard->joinHandEntry(*scoreEntry);
    }
    // 3. Handles for the card chain, before anything that can fail.
    HwndIniWrite();
    // 4. From now on card messages reach the program.
    if (d->hwnd != 0)
        common::mdlResibu::HookWindow();

    // 5. Competition defaults.
    const std::string folder = platform::paths::programFolder() + "/";
    mdl.TieBreakDepth = 3;
    mdl.LowBibsFirst = 0;
    mdl.NoEventLoaded = true;
    mdl.SettingsFolder = folder;
    mdl.MasterFolder = folder;
    mdl.CurrentEventPath = folder + "VekData/Users1.vek";
    mdl.SlotLapCount.fill(kMaxLaps);

    // 6. Screen size.
    const long long trSize = platform::profile::leadingNumber(
        common::mdlResibu::GetIniString("OtherSet", "TrSize", settingsFile()));
    ChooseScreenScale(int(trSize & 0xFF));

    // 7. Switches.
    readSwitches();

    // 8. From here on an error ends the program.
    try {
        // 9. The card reader's port.
        probeSerialPort(commandLine);
        // 10.-11. Grids and layout.
        for (auto *g : flxRiderShow)
            g->setVisible(true);
        for (auto *g : flxTryShow)
            g->setVisible(true);
        for (auto *l : lblTryCunt)
            l->setVisible(true);
        float factor = mdl.ScreenScale;
        ScaleMainControls(factor);
        SetupLapColumns();
        // 12. The card-error panel.
        picCardErrMsg->setVisible(false);
        picCardErrMsg->move(MSFlexGrid1->x(), picCardErrMsg->y());
        // 13. Card settings.
        if (!CardSetLoad(mdl))
            throw StartupError(75, QStringLiteral("Path/File access error"));
        // 14.-15.
        mdl.resetSlotCounts();
        lblSecLap->setText(QString::number(mdl.SlotSectionCount[mdl.CurrentClassSlot]) +
                           QStringLiteral("ｾｸｼｮﾝ / ") +
                           QString::number(mdl.SlotLapCount[mdl.CurrentClassSlot]) +
                           QStringLiteral("ﾗｯﾌﾟ"));
        // 16.-20. Score card and totals line.
        const ScoreCardSettings defaults = defaultScoreCardSettings();
        mdl.GridMaxSections = kMaxSections;
        mdl.GridMaxLaps = kMaxLaps;
        QFont cardFont(QStringLiteral("ＭＳ Ｐゴシック"));
        cardFont.setPointSizeF(9.75);
        MSFlexGrid1->setFont(cardFont);
        Grid &card = grids.MSFlexGrid1;
        card.setFormatString(QString::fromUtf8(kScoreCardFormat));
        card.setForeColor(1);
        card.setForeColorFixed(1);
        card.setBackColorFixed(0xC0C0C0);
        card.setCurrentCell(1, 2);
        Grid &total = grids.flxTotal;
        total.setCol(0);
        total.setColAlignment(0, platform::AlignRightCenter);
        total.setColAlignment(1, platform::AlignRightCenter);
        flxTotal->setEnabled(false);
        setCommandEnabled(toolbarButton(QStringLiteral("Scor")), false);
        setCommandEnabled(toolbarButton(QStringLiteral("Reg")), false);
        ScoreCardSettings startSettings = defaults;
        FlxLayout(startSettings, 0, mdl, cardGrids());
        // 21.-22.
        form.CurrentLap = 1;
        cardIntake->MakeTestCardData();
        // 23. Placeholder captions until an event file names the classes.
        for (int k = 1; k <= kClassSlots; ++k)
            cmdClass[k]->setText(QStringLiteral("ClassName(%1)").arg(k));
        // 24.-25.
        MSFlexGrid1->setEnabled(false);
        DisableScoreEntry();
        setRiderSpinnerMax(0);
        // 26.-27.
        if (hooks.fileRekiLoad)
            hooks.fileRekiLoad(*this);
        FitMainWindow();
        // 28. Timers.
        Timer1->start();
        TimerSendMsg->stop();
        TimerSendMsg->setInterval(1);
        // 29. The command line.
        const QString path = startup::commandLinePath(commandLine);
        if (!path.isEmpty()) {
            mdl.CurrentEventPath = path.toStdString();
            AutoLoadEventFile(path);
        }
    } catch (const StartupError &e) {
        if (MSComm1->isOpen()) {
            MSComm1->setRequestToSend(false);
            MSComm1->close();
        }
        form.CommPortNo = 0;
        platform::msgBox(startup::startupErrorText(e.number, QString::fromStdString(e.what()),
                                                   mdl.PunchThreshold),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         startup::kStartupErrorTitle);
        return false;
    }
    return true;
}

void fomTrComMain::HwndIniWrite()
{
    const std::string ini = settingsFile();
    if (!platform::paths::fileExists(ini)) {
        QFile f(QString::fromStdString(ini));
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    auto handleText = [](qint64 h) { return QStringLiteral(" %1").arg(h); };
    common::mdlTryal::PutIniString(QStringLiteral("Pk98Hwnd"), QStringLiteral("TrFormHD"),
                                   handleText(d->hwnd));
    common::mdlTryal::PutIniString(QStringLiteral("Pk98Hwnd"), QStringLiteral("ReceptHD"),
                                   handleText(d->receptHwnd));
}

void fomTrComMain::readSwitches()
{
    const std::string ini = settingsFile();
    auto read = [&](const char *section, const char *key) {
        return QString::fromStdString(common::mdlResibu::GetIniString(section, key, ini));
    };
    const QString autoBoot = read("Pk98Hwnd", "AutoBoot");
    AutoBoot->setChecked(autoBoot == QLatin1String("True"));
    const QString dosWinBak = read("Pk98Hwnd", "DosWinBak");
    DosWinBak->setChecked(dosWinBak == QLatin1String("True"));
    const QString errDel = read("OtherSet", "ErrCardDel");
    if (errDel.isEmpty()) {
        common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("ErrCardDel"),
                                       QStringLiteral("False"));
        ErrCardAutoDel->setChecked(false);
    } else {
        ErrCardAutoDel->setChecked(errDel == QLatin1String("True"));
    }
    const QString comMsg = read("OtherSet", "ComErrMsg");
    if (comMsg.isEmpty()) {
        common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("ComErrMsg"),
                                       QStringLiteral("True"));
        ComMsg->setChecked(true);
    } else {
        ComMsg->setChecked(comMsg == QLatin1String("True"));
    }
}

void fomTrComMain::probeSerialPort(const QString &commandLine)
{
    const serial::ProbeResult r = serial::probeComPorts(*MSComm1, settingsFile());
    form.CommPortNo = std::uint8_t(r.portNo);
    if (r.portNo == 0 && ComMsg->isChecked() && commandLine.isEmpty())
        platform::msgBox(startup::noComPortText(), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, startup::kNoComPortTitle);
}

void fomTrComMain::CloseCommPort()
{
    MainWindowHooks &hooks = mainWindowHooks();
    if (hooks.closeSideWindows)
        hooks.closeSideWindows(*this);
    if (MSComm1->isOpen())
        MSComm1->close();
}

void fomTrComMain::ReopenCommPort()
{
    if (form.CommPortNo == 0 || MSComm1->isOpen())
        return;
    serial::openComPort(*MSComm1, form.CommPortNo, settingsFile());
}

void fomTrComMain::DisableScoreEntry()
{
    MainWindowHooks &hooks = mainWindowHooks();
    if (hooks.disableScoreEntry)
        hooks.disableScoreEntry(*this);
}

void fomTrComMain::setRiderSpinnerMax(int max)
{
    form.SuppressGridEvents = true;
    updRider->setMinimum(0);
    updRider->setMaximum(max);
    form.SuppressGridEvents = false;
}

// ---------------------------------------------------------------------------------------------
// Grids.

void fomTrComMain::SetupRiderShowGrid(int index, float scale)
{
    const int width = setupRiderShowGrid(grids.flxRiderShow[index], scale);
    GridView *v = flxRiderShow[index];
    QFont f = v->font();
    f.setPointSizeF(listFontSize(scale));
    v->setFont(f);
    v->resize(twipsToPixels(width), v->height());
}

void fomTrComMain::SetupTryShowGrid(int index, float scale)
{
    const int width = setupTryShowGrid(grids.flxTryShow[index], scale);
    GridView *v = flxTryShow[index];
    QFont f = v->font();
    f.setPointSizeF(listFontSize(scale));
    v->setFont(f);
    v->resize(twipsToPixels(width), v->height());
}

ScoreCardGrids fomTrComMain::cardGrids()
{
    return ScoreCardGrids{&grids.MSFlexGrid1, MSFlexGrid1, &grids.flxTotal, flxTotal};
}

void fomTrComMain::SetupLapColumns()
{
    for (int s = 0; s < kClassSlots; ++s)
        setupLapColumns(grids.flxTryShow[s], mdl.SlotLapCount[s], mdl.ScreenScale);
    PlaceLapCountLabels();
}

void fomTrComMain::PlaceLapCountLabels()
{
    const int slot = mdl.CurrentClassSlot;
    const int n = mdl.SlotLapCount[slot];
    const Grid &g = grids.flxTryShow[slot];
    GridView *v = flxTryShow[slot];
    for (int i = n; i < kMaxLaps; ++i)
        lblTryCunt[i]->setVisible(false);
    const int gLeft = twips(v->x()), gTop = twips(v->y()), gHeight = twips(v->height());
    const int top = gTop + gHeight + 10;
    const double f = mdl.ScreenScale;
    const int width = layout::scaled(n <= 3 ? 600 : 450, float(f));
    for (int i = 0; i < kMaxLaps; ++i) {
        const int left = gLeft + 40 + g.widthOfCols(0, i + 1);
        if (i < n) {
            placeTwips(lblTryCunt[i], left, top, width, layout::scaled(240, float(f)));
            QFont font = lblTryCunt[i]->font();
            font.setPointSize(std::max(1, layout::scaledFontSize(9, float(f))));
            lblTryCunt[i]->setFont(font);
            lblTryCunt[i]->setVisible(true);
        } else {
            lblTryCunt[i]->move(twipsToPixels(left), lblTryCunt[i]->y());
        }
    }
    lblTryAll->move(twipsToPixels(gLeft + 20), twipsToPixels(top));
}

void fomTrComMain::LockClassButtons(bool restore)
{
    for (int k = 1; k <= kClassSlots; ++k)
        cmdClass[k]->setEnabled(restore && form.ClassButtonEnabled[k]);
}

DialogBracket fomTrComMain::dialogBracket()
{
    return DialogBracket{[this](bool restore) { LockClassButtons(restore); },
                         [this] { CloseCommPort(); }, [this] { ReopenCommPort(); }};
}

int fomTrComMain::SortADD(int slot, int count, int key)
{
    return scoring::SortADD(grids.flxTryShow[slot], count, key);
}

int fomTrComMain::ZnoSwap1099(int zno) const
{
    return common::ZnoSwap1099(zno, mdl.LowBibsFirst == 1);
}

QString fomTrComMain::ZnoCH099(int zno) const
{
    return common::ZnoCH099(zno);
}

// ---------------------------------------------------------------------------------------------
// Screen size.

bool fomTrComMain::ChooseScreenScale(int size)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect geo = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : geo;
    const int n = layout::effectiveSize(size, twips(geo.width()));
    const float factor = layout::sizeFactor(n, twips(work.height()));
    if (mdl.ScreenScale == factor)
        return false;
    mdl.ScreenScale = factor;
    for (QAction *a : ScreenSet)
        a->setChecked(false);
    ScreenSet[n - 1]->setChecked(true);
    common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("TrSize"),
                                   QStringLiteral(" %1").arg(n));
    return true;
}

void fomTrComMain::ScaleMainControls(float &factor)
{
    const float f = factor;
    QMap<QString, QWidget *> byName;
    auto put = [&](const QString &name, QWidget *w) { byName.insert(name, w); };
    for (int k = 1; k <= kClassSlots; ++k)
        put(QStringLiteral("cmdClass%1").arg(k), cmdClass[k]);
    for (int i = 0; i < 2; ++i) {
        put(QStringLiteral("lblPG%1").arg(i), lblPG[i]);
        put(QStringLiteral("txtPG%1").arg(i), txtPG[i]);
    }
    for (int i = 0; i < 5; ++i)
        put(QStringLiteral("txtRider%1").arg(i), txtRider[i]);
    for (QWidget *w : std::initializer_list<QWidget *>{
             Frame2, lblRiderMax, lblClassName, lblSecLap, lblTime, lblTryAll, tolBarLap, Frame1,
             lblErrMsg, chk9100, lbl9100, updRider, MSFlexGrid1, ProgressBar1})
        put(w->objectName(), w);

    auto apply = [&](QWidget *w, const layout::ControlPlace &p) {
        const int top = p.top >= 0 ? layout::scaled(p.top, f) : twips(w->y());
        int left = p.left >= 0 ? layout::scaled(p.left, f) : twips(w->x());
        if (QString::fromLatin1(p.name) == QLatin1String("updRider"))
            left = layout::riderSpinnerLeft(f);
        const int width = p.width >= 0 ? layout::scaled(p.width, f)
                                       : std::max(twips(w->width()), twips(w->sizeHint().width()));
        const int height = p.height >= 0 ? layout::scaled(p.height, f) : twips(w->height());
        placeTwips(w, left, top, width, height);
        if (p.font > 0) {
            QFont font = w->font();
            font.setPointSize(std::max(1, layout::scaledFontSize(p.font, f)));
            w->setFont(font);
        }
    };
    for (const layout::ControlPlace &p : layout::controlPlaces()) {
        const QString name = QString::fromLatin1(p.name);
        if (name == QLatin1String("flxRiderShow")) {
            for (int i = 0; i < kLapLists; ++i) {
                apply(flxRiderShow[i], p);
                SetupRiderShowGrid(i, f);
            }
            continue;
        }
        if (name == QLatin1String("flxTryShow")) {
            for (int i = 0; i < kClassSlots; ++i) {
                apply(flxTryShow[i], p);
                SetupTryShowGrid(i, f);
            }
            continue;
        }
        const QString key = p.index >= 0 ? name + QString::number(p.index) : name;
        if (QWidget *w = byName.value(key))
            apply(w, p);
    }
    txtRecept->move(Frame2->x() + twipsToPixels(16), Frame2->y() + twipsToPixels(16));
    txtRecept->lower();
    // The scoring toolbar's pictures, sized for the factor; without its bitmaps in the program
    // folder a button shows a drawn mark, so the bar keeps its narrow place beside the card.
    const int imageBase = 17;
    const QSize imageSize(int(std::lround(imageBase * f)) + 1, int(std::lround(imageBase * f)));
    const std::string pictures =
        platform::paths::findNoCase(platform::paths::programFolder(), "PICBMP");
    static const char *const scorPictures[4][3] = {{"KeyLock", "Rock.bmp", "錠"},
                                                   {"KeyUnLock", "Key.bmp", "鍵"},
                                                   {"NotSave", "Return.bmp", "戻"},
                                                   {"SaveGen", "Save.bmp", "保"}};
    for (const auto &pic : scorPictures) {
        if (QAction *a = tolBarScor->findChild<QAction *>(QString::fromLatin1(pic[0]))) {
            a->setIcon(platform::bitmapOrMark(
                QString::fromStdString(platform::paths::join(pictures, pic[1])),
                QString::fromUtf8(pic[2]), imageSize));
            a->setToolTip(QString::fromLatin1(pic[0]));
        }
    }
    tolBarScor->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tolBarScor->setIconSize(imageSize);
    placeTwips(tolBarScor, layout::scaled(576, f), layout::scaled(5148, f),
               4 * twips(std::max(tolBarScor->sizeHint().width() / 4, 1)),
               twips(tolBarScor->sizeHint().height()));
    placeTwips(flxTotal, twips(MSFlexGrid1->x()), twips(MSFlexGrid1->y() + MSFlexGrid1->height()),
               1216 * f, 420 * f);
}

void fomTrComMain::showLapCounters(int slot)
{
    if (slot < 0)
        slot = mdl.CurrentClassSlot;
    int onCourse = 0;
    for (int k = 0; k < mdl.SlotLapCount[std::size_t(slot)] && k < kMaxLaps; ++k) {
        const int n = mdl.LapProgress[std::size_t(slot)][std::size_t(k)];
        lblTryCunt[std::size_t(k)]->setText(QString::number(n));
        onCourse += n;
    }
    lblTryAll->setText(QStringLiteral("競技中 ") + QString::number(onCourse) +
                       QStringLiteral("台"));
}

void fomTrComMain::ScreenSet_Click(int index)
{
    if (!ChooseScreenScale(index + 1))
        return;
    float factor = mdl.ScreenScale;
    ScaleMainControls(factor);
    ScoreCardSettings settings;
    if (toolbarButton(QStringLiteral("Scor"))->isEnabled())
        FlxSetLoad(settings, std::string(), mdl, cardGrids());
    FlxLayout(settings, 0, mdl, cardGrids());
    // A card-error panel on screen takes the new size.
    if (picCardErrMsg->isVisible() && cardIntake && cardIntake->errPanel())
        cardIntake->errPanel()->relayout();
    SetupLapColumns();
    FitMainWindow();
    MeWidthRset();
}

void fomTrComMain::FitMainWindow()
{
    const float f = mdl.ScreenScale;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect geo = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : geo;
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const int width = twipsToPixels(layout::kWindowWidth * f);
    const int wanted = twipsToPixels(layout::kWindowHeight * f);
    const int height = std::min(wanted, work.height());
    resize(width, height);
    move(geo.x() + (geo.width() - width) / 2, work.y() + (work.height() - height) / 2);
    if (twips(geo.width()) - 1000 < twips(width))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void fomTrComMain::MeWidthRset()
{
    const float f = mdl.ScreenScale;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const QWidget *c = centralWidget();
    const int frameRight = Frame2->geometry().right() + 1;
    const int gridRight = MSFlexGrid1->geometry().right() + 1;
    const int width = std::max(frameRight, gridRight) + twipsToPixels(600 * f);
    int height;
    if (updRider->height() >= MSFlexGrid1->height())
        height = updRider->geometry().bottom() + 1 + twipsToPixels(570 + 930 * f);
    else
        height = flxTotal->geometry().bottom() + 1 + twipsToPixels(570 + 530 * f);
    height += c ? c->y() : 0;
    resize(width, height);
    const int top = work.height() > height ? (work.height() - height) / 2 : 0;
    const int left = work.width() > width ? (work.width() - width) / 2 : 0;
    move(work.x() + left, work.y() + top);
}

// ---------------------------------------------------------------------------------------------
// Timer, banner, commands.

void fomTrComMain::Timer1_Timer()
{
    lblTime->setText(QTime::currentTime().toString(QStringLiteral("H:mm:ss")));
    QPalette pal = lblSecLap->palette();
    if (pal.color(QPalette::WindowText) == QColor(Qt::white)) {
        QColor back = pal.color(QPalette::Window);
        back.setRed(back.red() ^ 0xFF);
        pal.setColor(QPalette::Window, back);
        lblSecLap->setPalette(pal);
        lblSecLap->update();
    }
    if (form.PressLap1Pending) {
        lapButtons[0]->setChecked(true);
        form.PressLap1Pending = false;
    }
}

void fomTrComMain::frmAutoLood_Click()
{
    frmAutoLood->setVisible(false);
}

void fomTrComMain::placeBanner()
{
    lblAutoLoadMSG->adjustSize();
    const int labelW = twips(lblAutoLoadMSG->width()), labelH = twips(lblAutoLoadMSG->height());
    const int bannerW = labelW + 300, bannerH = labelH + 200;
    const QWidget *c = centralWidget();
    // The banner hangs just below the main toolbar.
    const int toolbarBottom =
        Toolbar1->isVisible() ? Toolbar1->geometry().bottom() + 1 - (c ? c->y() : 0) : 0;
    frmAutoLood->setGeometry(twipsToPixels(500), std::max(0, toolbarBottom), twipsToPixels(bannerW),
                             twipsToPixels(bannerH));
    lblAutoLoadMSG->move(twipsToPixels(150), twipsToPixels(150));
    imgAutoMsg->adjustSize();
    imgAutoMsg->move(frmAutoLood->width() - twipsToPixels(50) - imgAutoMsg->width(), 0);
    frmAutoLood->raise();
    frmAutoLood->setVisible(true);
}

void fomTrComMain::PrinterSet_Click()
{
    dialogBracket().run([this] {
        QPrinter printer;
        if (!selectedPrinter_.isEmpty())
            printer.setPrinterName(selectedPrinter_);
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("プリンター設定"));
        if (dialog.exec() == QDialog::Accepted)
            selectedPrinter_ = printer.printerName();
    });
}

void fomTrComMain::GetSize_Click()
{
    const QString program = QString::fromStdString(
        platform::paths::join(platform::paths::executableFolder(), "Sizora"));
    if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, {})) {
        platform::msgBox(QStringLiteral("画像サイズの設定プログラム (Sizora) を起動できません。") +
                             QStringLiteral("\r\n") + program,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QStringLiteral("PK98 エラー"), 1, this);
    }
}

void fomTrComMain::END_Click()
{
    close();
}

void fomTrComMain::closeEvent(QCloseEvent *event)
{
    // Closing cannot be cancelled.
    if (!unloaded_ && d->loaded)
        Form_Unload();
    event->accept();
}

void fomTrComMain::Form_Unload()
{
    unloaded_ = true;
    MainWindowHooks &hooks = mainWindowHooks();
    Timer1->stop();
    // 1. The card-message hook goes first.
    if (d->hwnd != 0 && common::mdlResibu::HookedHwnd == platform::messaging::Handle(d->hwnd))
        common::mdlResibu::UnhookWindow();
    // 2. File history.
    if (hooks.fileRekiSave)
        hooks.fileRekiSave(*this);
    // 3.-4. Serial port and side windows.
    CloseCommPort();
    // 5. History entries added at run time.
    mdlKeireki::setHistoryMenu(MenuKeireki, MenuFiles10, MenuFiles, {}, {});
    // 6.-8. Card images of the dispatcher.
    const std::string dovPath =
        common::mdlResibu::GetIniString("DovPrg", "DovPath", settingsFile());
    startup::emptyCardFolders(dovPath, ErrCardAutoDel->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Opening an event file.

void fomTrComMain::AutoLoadEventFile(const QString &path)
{
    if (!startup::autoLoadAccepts(path))
        return;
    const QString display = common::UserFile(path);
    // The name was matched without regard to case: open the file as it is named on disk.
    mdl.CurrentEventPath = platform::paths::resolveNoCase(path.toStdString());
    const QString summary = OldFileLoad();
    if (summary.isEmpty())
        return;
    lblAutoLoadMSG->setText(summary + display);
    setWindowTitle(display);
    placeBanner();
    form.PressLap1Pending = true;
    lapButtons[0]->setChecked(false);
}

void fomTrComMain::FileOpen_Click()
{
    LockClassButtons(false);
    CloseCommPort();
    const QString current = QString::fromStdString(mdl.CurrentEventPath);
    const QString folder =
        QString::fromStdString(platform::paths::folderPart(mdl.CurrentEventPath));
    QString proposal = current;
    const QStringList listed =
        QDir(folder).entryList({QStringLiteral("*.vek")}, QDir::Files, QDir::Name);
    const QString name =
        QString::fromStdString(platform::paths::fileNamePart(mdl.CurrentEventPath));
    if (listed.contains(name))
        proposal = folder + QLatin1Char('/') + name;
    else if (!listed.isEmpty())
        proposal = folder + QLatin1Char('/') + listed.first();
    form.BackupPath = proposal.toStdString();

    QFileDialog dialog(this, QStringLiteral("既存のﾌｧｲﾙを開く"), QFileInfo(proposal).path(),
                       QStringLiteral("Vek98ファイル (*.vek)"));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.selectFile(QFileInfo(proposal).fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        mdl.CurrentEventPath = chosen.toStdString();
        form.BackupPath = mdl.CurrentEventPath;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        OldFileLoad();
        setWindowTitle(common::UserFile(chosen));
        QApplication::restoreOverrideCursor();
        MainWindowHooks &hooks = mainWindowHooks();
        if (hooks.fileRekiAdd)
            hooks.fileRekiAdd(*this, chosen);
        SetResultFilePath();
    }
    ReopenCommPort();
    LockClassButtons(true);
}

void fomTrComMain::SetResultFilePath()
{
    const std::string &event = mdl.CurrentEventPath;
    const std::string stem = event.substr(0, event.size() >= 4 ? event.size() - 4 : 0);
    if (form.ResultFilePath.size() >= 4)
        form.ResultFilePath = stem + form.ResultFilePath.substr(form.ResultFilePath.size() - 4);
    else
        form.ResultFilePath = stem + ".txt";
}

QString fomTrComMain::OldFileLoad()
{
    MainWindowHooks &hooks = mainWindowHooks();
    // 1.-3. Reset the score card.
    DisableScoreEntry();
    setCommandEnabled(toolbarButton(QStringLiteral("Scor")), true);
    setCommandEnabled(toolbarButton(QStringLiteral("Reg")), true);
    grids.MSFlexGrid1.setRedraw(false);
    grids.MSFlexGrid1.clearData();
    flxTotal->setVisible(false);
    grids.flxTotal.clear();
    ReopenCommPort();
    // 4.-7. Reset the competition state and the lists.
    mdl.NoEventLoaded = true;
    mdl.RidersPerClass.fill(0);
    form.SelectedRowPerClass.fill(0);
    form.CardChanged = false;
    form.PenaltiesChanged = false;
    form.CurrentLap = 1;
    mdl.CurrentClassSlot = 0;
    lblRiderMax->setText(QStringLiteral("選手数：  "));
    lblTryAll->clear();
    for (auto &row : mdl.LapProgress)
        row.fill(0);
    for (auto *l : lblTryCunt)
        l->clear();
    for (int s = 0; s < kClassSlots; ++s) {
        grids.flxTryShow[s].setRows(1);
        for (int lap = 1; lap <= kMaxLaps; ++lap)
            grids.rankingList(s, lap).setRows(1);
        cmdClass[s + 1]->setEnabled(false);
        form.ClassButtonEnabled[s + 1] = false;
    }
    chk9100->setChecked(false);
    chk9100->setEnabled(false);
    for (auto *t : txtRider)
        t->clear();
    txtPG[0]->clear();
    txtPG[1]->clear();
    lblClassName->clear();

    // 8. The header.
    const QString path = QString::fromStdString(mdl.CurrentEventPath);
    common::EventHeader header;
    QString error;
    if (!common::readHeader(path, header, &error)) {
        grids.MSFlexGrid1.setRedraw(true);
        flxTotal->setVisible(true);
        showEventFileError(this, EventFileAccess::Read, path, error);
        return {};
    }
    // 9. The path stored in the file follows the file.
    if (header.FilePath != path) {
        header.FilePath = path;
        common::writeHeader(path, header, common::HeaderWrite::AsRead);
    }
    // 10.-11. Class tables.
    mdl.SlotClassCode.fill(0);
    for (int s = 0; s < kClassSlots; ++s) {
        const bool inLayout = s < header.slotCount();
        mdl.SlotClassCode[s] = inLayout ? header.SlotClassCodes[s] : 0;
        // A damaged header may claim more laps or sections than a rider record holds: the
        // lists, counters and lap fields are sized for at most four laps of 20 sections.
        mdl.SlotLapCount[s] =
            std::uint8_t(inLayout ? std::min(header.slotLaps(s), kMaxLaps) : kMaxLaps);
        mdl.SlotSectionCount[s] =
            std::uint8_t(inLayout ? std::min(header.slotSections(s), kMaxSections) : kMaxSections);
        mdl.ClassRegulationKey[s] = inLayout ? double(header.SlotSectionCounts[s]) * 100000000.0 +
                                                   double(header.SlotLapCounts[s]) * 10000000.0 +
                                                   double(header.PenaltyOverLimits[0]) * 10000.0 +
                                                   double(header.PenaltyOverLimits[1]) * 10.0 +
                                                   double(header.RankingOption)
                                             : 0.0;
    }
    mdl.LowBibsFirst = header.LowBibsFirst;
    // 12. Meeting date as text.
    form.MeetingDateText =
        meetingDateText(header.MeetingYear, header.MeetingFromMonth, header.MeetingFromDay)
            .toStdString();
    // 13. Summary with the date as the era date box writes it.
    frmAutoLood->setVisible(false);
    const QString eraDate = eraDateText(
        meetingEraInput(header.MeetingYear, header.MeetingFromMonth, header.MeetingFromDay));
    const QString summary = meetingSummary(eraDate, header.Venue);
    // 14.
    mdl.LoadedEventCode = header.EventCode;
    mdl.TieBreakDepth = 3;
    mdl.PenaltyOverPoints = {291, 291};
    // 15.
    ClassNameLoad();

    if (header.neverSetUp()) {
        // 16. A meeting never set up for scoring.
        grids.MSFlexGrid1.setForeColor(1);
        grids.MSFlexGrid1.setForeColorFixed(1);
        grids.MSFlexGrid1.setBackColorFixed(12632256);
        QFont cardFont(QStringLiteral("ＭＳ Ｐゴシック"));
        cardFont.setPointSizeF(9.75);
        MSFlexGrid1->setFont(cardFont);
        flxTotal->setFont(cardFont);
        ScoreCardSettings empty;
        FlxLayout(empty, 0, mdl, cardGrids());
        mdl.PenaltyOverPoints = {291, 291};
        grids.MSFlexGrid1.setRedraw(true);
        flxTotal->setVisible(true);
        if (hooks.secLapLabelSet)
            hooks.secLapLabelSet(*this);
        CompetitionSetupForNewMeeting();
    } else {
        // 17. Display block, class lists and the stored laps.
        ScoreCardSettings settings;
        FlxSetLoad(settings, mdl.CurrentEventPath, mdl, cardGrids());
        FlxLayout(settings, 0, mdl, cardGrids());
        mdl.NonStartersPerClass.fill(0);
        showClassLists(header.LastRecordNo);
    }
    // 18. The rider up-down steps through the class shown (not at all without riders), so its
    // value always names the selected rider.
    const int shownRiders = mdl.NoEventLoaded ? 0 : mdl.RidersPerClass[mdl.CurrentClassSlot];
    setRiderSpinnerMax(std::max(0, shownRiders - 1));
    return summary;
}

void fomTrComMain::CompetitionSetupForNewMeeting()
{
    MainWindowHooks &hooks = mainWindowHooks();
    if (hooks.competitionSetup) {
        hooks.competitionSetup(*this);
        return;
    }
    fomSyuClassSet::Hooks dialogHooks;
    dialogHooks.setClassCaption = [this](int slot, const QString &caption) {
        if (slot >= 0 && slot < kClassSlots)
            cmdClass[slot + 1]->setText(caption);
    };
    dialogHooks.cardLook = [this] { return cardLook(cardGrids()); };
    dialogHooks.reload = [this] { OldFileLoad(); };
    fomSyuClassSet dialog(mdl, dialogHooks, this);
    dialog.exec();
}

void fomTrComMain::showClassLists(int lastRecordNo)
{
    MainWindowHooks &hooks = mainWindowHooks();
    // Reading the riders, class lists and the stored laps: two passes on the progress bar.
    ProgressBar1->setRange(1, std::max(2, 2 * std::min(lastRecordNo, common::kMaxRecordNo)));
    ProgressBar1->setVisible(true);
    for (auto *v : flxTryShow)
        v->setVisible(false);
    for (auto *v : flxRiderShow)
        v->setVisible(false);
    const LoadOutcome outcome = FinishClassListsAndReplay(mdl, form, grids, [this](int value) {
        if (ProgressBar1->maximum() < value)
            ProgressBar1->setMaximum(value);
        ProgressBar1->setValue(value);
    });
    if (!outcome.read || outcome.lastRecordNo < 2) {
        ProgressBar1->setVisible(false);
        for (auto *v : flxTryShow)
            v->setVisible(true);
        for (auto *v : flxRiderShow)
            v->setVisible(true);
        grids.MSFlexGrid1.setRedraw(true);
        flxTotal->setVisible(true);
        setRiderSpinnerMax(0);
        if (!outcome.read)
            showEventFileError(this, EventFileAccess::Read,
                               QString::fromStdString(mdl.CurrentEventPath), outcome.error);
        return;
    }

    // Class buttons and the first class: the lowest slot with riders.
    const int first = outcome.firstSlot;
    const bool anyRiders = first >= 0;
    LockClassButtons(true);
    if (anyRiders) {
        setRiderSpinnerMax(mdl.RidersPerClass[first] - 1);
        const Grid &list = grids.flxTryShow[first];
        txtRider[0]->setText(cmdClass[first + 1]->text());
        txtRider[1]->setText(list.textMatrix(1, trycol::Bib));
        txtRider[2]->setText(list.textMatrix(1, trycol::Name));
    }
    if (QAction *unlock = tolBarScor->findChild<QAction *>(QStringLiteral("KeyUnLock")))
        setCommandEnabled(unlock, anyRiders);
    setCommandEnabled(Flxhyozi, true);
    setCommandEnabled(SyumokuClassSet, true);
    if (anyRiders) {
        if (hooks.enableScoreEntry)
            hooks.enableScoreEntry(*this);
    } else {
        MSFlexGrid1->setEnabled(false);
    }

    // Showing the result.
    ProgressBar1->setVisible(false);
    const int slot = mdl.CurrentClassSlot;
    flxRiderShow[slot * kMaxLaps]->raise();
    flxTryShow[slot]->raise();
    const QString caption = cmdClass[slot + 1]->text();
    lblClassName->setText(caption + QStringLiteral("  ") + QString::number(form.CurrentLap) +
                          QStringLiteral("Lap"));
    ClassDelGenten->setText(caption + QStringLiteral("クラスの　全減点を削除"));
    lblRiderMax->setText(QStringLiteral("選手数：") + QString::number(mdl.RidersPerClass[slot]));
    SetupLapColumns();
    showLapCounters(slot);
    if (hooks.secLapLabelSet)
        hooks.secLapLabelSet(*this);
    if (grids.flxTryShow[slot].rows() > 1 || grids.rankingList(slot, 1).rows() >= 2) {
        grids.rankingList(slot, form.CurrentLap).setCol(ridercol::TryShowRow);
        mdl.CurrentBib = int(grids.flxTryShow[slot].value(1, trycol::BibKey));
        if (hooks.riderScoreShow)
            hooks.riderScoreShow(*this);
        form.SuppressGridEvents = true;
        updRider->setMinimum(0);
        updRider->setValue(mdl.RidersPerClass[slot] - form.SelectedRowPerClass[slot] - 1);
        form.SuppressGridEvents = false;
    }
    grids.MSFlexGrid1.setRedraw(true);
    flxTotal->setVisible(true);
    for (auto *v : flxTryShow)
        v->setVisible(true);
    for (auto *v : flxRiderShow)
        v->setVisible(true);
    // The shown class's lists lie above the others.
    flxRiderShow[slot * kMaxLaps]->raise();
    flxTryShow[slot]->raise();
    lapButtons[0]->setChecked(true);
    for (int lap = 1; lap <= kMaxLaps; ++lap)
        lapButtons[lap - 1]->setEnabled(lap <= mdl.SlotLapCount[slot]);
    MeWidthRset();
}

QString fomTrComMain::eraDateText(const QString &input)
{
    Us6NenGow1->setText(input);
    try {
        return Us6NenGow1->NenItemGet(1);
    } catch (...) {
        // The box refused the date: show it as given.
        return input;
    }
}

void fomTrComMain::ClassNameLoad()
{
    const QString folder = QString::fromStdString(mdl.MasterFolder);
    QStringList problems;
    common::MasterRead status = common::MasterRead::Ok;
    const QList<common::MasterEntry> events = common::readEventMaster(folder, &status);
    if (status != common::MasterRead::Ok)
        problems << common::eventMasterFileName() + QStringLiteral(" を読み込めません。");
    if (events.isEmpty()) {
        reportMasterProblems(problems);
        return;
    }
    const common::MasterEntry *event = common::findMasterEntry(events, mdl.LoadedEventCode);
    if (!event)
        event = &events.first();
    const int eventCode = event->code;
    const QList<common::MasterEntry> classes = common::readClassMaster(folder, eventCode, &status);
    const QString classFile = common::classMasterFileName(eventCode);
    if (status != common::MasterRead::Ok)
        problems << classFile + QStringLiteral(" を読み込めません。");
    for (int s = 0; s < kClassSlots; ++s) {
        const int code = mdl.SlotClassCode[s];
        if (const common::MasterEntry *cls = common::findMasterEntry(classes, code))
            cmdClass[s + 1]->setText(cls->name);
        else if (code != 0 && !classes.isEmpty())
            problems
                << QStringLiteral("クラスコード %1 が %2 にありません。").arg(code).arg(classFile);
    }
    reportMasterProblems(problems);
}

void fomTrComMain::reportMasterProblems(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    platform::msgBox(problems.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("クラス名は表示されない場合があります。"),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     QStringLiteral("PK98 ファイル"), 1, this);
}

} // namespace scoring
