#include "fomVekMan.h"

#include "ByteLimitFilter.h"
#include "MainCommands.h"
#include "VekManRules.h"

#include "common/FilePaths.h"
#include "common/Masters.h"
#include "common/mdlResibu.h"
#include "common/mdlTryal.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/files/FileCommands.h"
#include "entry/store/WorkStore.h"
#include "entry/store/mdlVek98.h"
#include "entry/window/fomSyumoku.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"
#include "platform/paths.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <cmath>

namespace entry {

namespace {

constexpr std::uint32_t kFocusBack = 0x80C0FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kNewCardBack = 0xFF80FF;

// Character codes the card's typing handler sees besides printable characters.
constexpr std::int16_t kEnterChar = 13;
constexpr std::int16_t kBackspaceChar = 8;
constexpr std::int16_t kIdeographicSpace = std::int16_t(0x8140); // "　" in CP932

QColor colorOf(std::uint32_t bgr)
{
    return platform::oleColor(bgr);
}

QFont cardFont(double pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    f.setPointSizeF(pointSize);
    return f;
}

QFont fixedFont(double pointSize)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("IPAGothic"), f.family()});
    f.setPointSizeF(pointSize);
    return f;
}

// The key of a key event as the card's handlers see it: the keypad's Enter is Enter.
int cardKey(const QKeyEvent *ke)
{
    return ke->key() == Qt::Key_Enter ? int(Qt::Key_Return) : ke->key();
}

// The class pop-up list draws its items with one tab stop, given in dialog template units.
class TabStopDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::int32_t stopUnits = 0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QFontMetricsF fm(opt.font);
        QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
        to.setTabStopDistance(mdlVek98::tabStopPixels(stopUnits, fm.averageCharWidth()));
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(opt.rect).adjusted(2, 0, -2, 0), text, to);
        painter->restore();
    }
};

} // namespace

fomVekMan::fomVekMan(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fomVekMan"));
    buildMenus();
    buildToolbars();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    setCentralWidget(central);
    buildListPane();
    buildCard();

    statusPanel1 = new QLabel(this);
    statusPanel2 = new QLabel(this);
    statusPanel2->setObjectName(QStringLiteral("StatusBar1Panel2"));
    statusPanel2->installEventFilter(this);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(statusPanel1, 1);
    statusBar()->addPermanentWidget(statusPanel2);
    showTypingMode();
    connectCardCommands();
    files = new FileCommands(*this);
    commands = new MainCommands(*this);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        for (int i = 0; i < 2; ++i) {
            wakoyo::Us6NenGow *box = txtNenGetu[std::size_t(i)];
            const bool wasIn = old && (old == box || box->isAncestorOf(old));
            const bool isIn = now && (now == box || box->isAncestorOf(now));
            if (!wasIn && isIn)
                box->setBackColor(kFocusBack); // txtNenGetu_GotFocus
            else if (wasIn && !isIn)
                box->setBackColor(kWhite); // txtNenGetu_LostFocus
        }
    });
}

fomVekMan::~fomVekMan() = default;

// ---------------------------------------------------------------------------------------------
// Building the window

void fomVekMan::buildMenus()
{
    QMenuBar *mb = menuBar();
    auto add = [](QMenu *m, const QString &text, const QKeySequence &key = {}) {
        QAction *a = m->addAction(text);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setEnabled(false); // commands without their window stay disabled
        return a;
    };

    QMenu *file = mb->addMenu(QStringLiteral("ファイル(&F)"));
    add(file, QStringLiteral("新規ファイル(&N)"), QKeySequence(QStringLiteral("Ctrl+N")));
    QMenu *history = file->addMenu(QStringLiteral("ファイル履歴(&H)　⇒"));
    history->menuAction()->setVisible(false);
    add(history, QStringLiteral("履歴を削除"));
    add(file, QStringLiteral("既存ファイルを開く(&O)..."), QKeySequence(QStringLiteral("Ctrl+O")));
    add(file, QStringLiteral("他のファイルに追加(&T)..."), QKeySequence(QStringLiteral("Ctrl+T")));
    QAction *us6mente = file->addAction(QStringLiteral("年号メンテナンス"));
    us6mente->setVisible(false);
    connect(us6mente, &QAction::triggered, this, [this] {
        txtNenGetu[0]->MainteNance();
        txtNenGetu[0]->ReSet();
        txtNenGetu[1]->ReSet();
    });
    add(file, QStringLiteral("上書き保存(&S)..."), QKeySequence(QStringLiteral("Ctrl+S")));
    add(file, QStringLiteral("名前をつけて保存(&A)..."), QKeySequence(QStringLiteral("Ctrl+A")));
    add(file, QStringLiteral("Web報告エントリーCSV出力(&E)..."),
        QKeySequence(QStringLiteral("Ctrl+E")));
    add(file, QStringLiteral("エントリー印刷(&P)..."), QKeySequence(QStringLiteral("Ctrl+P")));
    add(file, QStringLiteral("住所ラベル印刷(&L)..."), QKeySequence(QStringLiteral("Ctrl+L")));
    add(file, QStringLiteral("Vek98終了(&X)"), QKeySequence(QStringLiteral("Ctrl+X")));

    QMenu *settings = mb->addMenu(QStringLiteral("環境設定(&C)"));
    SyumokuRockAction = settings->addAction(QStringLiteral("種目のロック、解除(&L)"));
    connect(SyumokuRockAction, &QAction::triggered, this, &fomVekMan::SyumokuRock_Click);
    SetKoumokuAction = settings->addAction(QStringLiteral("種目＆クラス設定(&R)..."));
    connect(SetKoumokuAction, &QAction::triggered, this, &fomVekMan::SetKoumoku_Click);
    QAction *nengou = settings->addAction(QStringLiteral("年号の設定(&Y)..."));
    connect(nengou, &QAction::triggered, this, [this] {
        txtNenGetu[0]->MainteNance();
        txtNenGetu[1]->ReSet();
    });
    add(settings, QStringLiteral("開催日、場所の設定(&D)..."));
    Syozoku = settings->addAction(QStringLiteral("所属県の自動転送(&C)"));
    Syozoku->setCheckable(true);
    Syozoku->setChecked(true);
    connect(Syozoku, &QAction::triggered, this, [this] {
        // Syozoku_Click: the tick and key TofuKen follow each other.
        SyozokuChecked = Syozoku->isChecked();
        common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("TofuKen"),
                                       SyozokuChecked ? QStringLiteral("True")
                                                      : QStringLiteral("False"));
    });
    add(settings, QStringLiteral("DBSﾃﾞｰﾀﾌｧｲﾙ再作成(&N)..."));
    add(settings, QStringLiteral("クラブマスターメンテ(&M)..."));

    QMenu *match = mb->addMenu(QStringLiteral("照合ファイル(&B)"));
    add(match, QStringLiteral("照合ファイルを開く(&W)..."), QKeySequence(QStringLiteral("Ctrl+W")));
    add(match, QStringLiteral("照合の中断(&S)"));
    QAction *byLicence = add(match, QStringLiteral("ライセンスで照合(&C)"));
    byLicence->setCheckable(true);
    byLicence->setChecked(true);
    add(match, QStringLiteral("ゼッケンで照合(&Z)"))->setCheckable(true);

    QMenu *edit = mb->addMenu(QStringLiteral("編集(&E)"));
    add(edit, QStringLiteral("編集中断(&I)"));
    add(edit, QStringLiteral("検索モード(&F)..."));
    add(edit, QStringLiteral("ゼッケン全削除(&E)"));

    QMenu *addMenu = mb->addMenu(QStringLiteral("追加(F1)"));
    add(addMenu, QStringLiteral("新規カード"), QKeySequence(Qt::Key_F1));
    add(addMenu, QStringLiteral("キャンセルして新規入力"), QKeySequence(Qt::Key_F4));

    QMenu *window = mb->addMenu(QStringLiteral("ウィンドウ(&W)"));
    QAction *split = add(window, QStringLiteral("画面分割(&A)"));
    split->setCheckable(true);
    split->setChecked(true);
    add(window, QStringLiteral("入力データリスト表示(&D)"));
    add(window, QStringLiteral("検索結果リスト表示(&R)"));
    window->addSeparator();
    for (int i = 0; i < rules::kScreenSizeCount; ++i) {
        QAction *a = add(window, rules::screenSizeCaption(i + 1));
        a->setCheckable(true);
        ScreenSet[std::size_t(i)] = a;
    }

    QMenu *help = mb->addMenu(QStringLiteral("ヘルプ(&H)"));
    add(help, QStringLiteral("バージョン情報(&A)..."));
}

void fomVekMan::buildToolbars()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    static const char *const tips[25] = {"",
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
    for (int i = 0; i < 25; ++i) {
        const int n = i + 1;
        QAction *a = nullptr;
        if (n == 1 || n == 6 || n == 13 || n == 19)
            a = Toolbar1->addSeparator();
        else {
            a = Toolbar1->addAction(QString::fromUtf8(tips[i]));
            a->setToolTip(QString::fromUtf8(tips[i]));
            a->setEnabled(false);
        }
        toolbar1Buttons[std::size_t(i)] = a;
    }
    toolbar1Buttons[23]->setVisible(false); // placeholders
    toolbar1Buttons[24]->setVisible(false);
    connect(toolbar1Buttons[9], &QAction::triggered, this, &fomVekMan::SyumokuRock_Click);
    toolbar1Buttons[9]->setEnabled(true);
    connect(toolbar1Buttons[10], &QAction::triggered, this, &fomVekMan::SetKoumoku_Click);
    toolbar1Buttons[10]->setEnabled(true);
    connect(toolbar1Buttons[11], &QAction::triggered, this, [this] {
        txtNenGetu[0]->MainteNance();
        txtNenGetu[1]->ReSet();
    });
    toolbar1Buttons[11]->setEnabled(true);

    // The card toolbar, docked beside the main toolbar.
    Toolbar2 = addToolBar(QStringLiteral("Toolbar2"));
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setMovable(false);
    static const char *const keys[14][2] = {{"", ""},
                                            {"LeftT", "先頭に移動"},
                                            {"Left", "前"},
                                            {"", ""},
                                            {"Right", "次"},
                                            {"RightE", "最後に移動"},
                                            {"CrtClear", "画面をｸﾘｱ"},
                                            {"新規", "新しいｶｰﾄﾞに入力"},
                                            {"もとに戻す", "ｷｬﾝｾﾙして再表示"},
                                            {"ｷｬﾝｾﾙ", "ｷｬﾝｾﾙして新規入力"},
                                            {"削除", "表示ｶｰﾄﾞを抹消"},
                                            {"検索開始", "検索開始"},
                                            {"編集", "編集"},
                                            {"検索終了", "検索ﾓｰﾄﾞ終了"}};
    for (int i = 0; i < 14; ++i) {
        QAction *a = nullptr;
        if (i == 3) {
            Text1 = new QLabel(QStringLiteral("新規ｶｰﾄﾞ"), Toolbar2);
            Text1->setObjectName(QStringLiteral("Text1"));
            Text1->setAlignment(Qt::AlignCenter);
            Text1->setMinimumWidth(platform::twipsToPixels(1245));
            QFont f = cardFont(9);
            f.setBold(true);
            Text1->setFont(f);
            Text1->setAutoFillBackground(true);
            a = Toolbar2->addWidget(Text1);
        } else if (i == 0) {
            a = Toolbar2->addSeparator();
        } else {
            a = Toolbar2->addAction(QString::fromUtf8(keys[i][1]));
            a->setObjectName(QString::fromUtf8(keys[i][0]));
            a->setToolTip(QString::fromUtf8(keys[i][1]));
            a->setEnabled(false);
        }
        toolbar2Buttons[std::size_t(i)] = a;
    }
    for (int n : {7, 12, 13, 14})
        toolbar2Buttons[std::size_t(n - 1)]->setVisible(false);
    setBack(Text1, kNewCardBack);
}

void fomVekMan::place(QWidget *w, double left, double top, double width, double height)
{
    w->setProperty("designRect", QRectF(left, top, width, height));
    w->setGeometry(platform::twipsToPixels(left), platform::twipsToPixels(top),
                   platform::twipsToPixels(width), platform::twipsToPixels(height));
}

QLabel *fomVekMan::cardLabel(const QString &text, double left, double top, bool required,
                             double height, double pointSize)
{
    auto *l = new QLabel(text, Frame1);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, required ? QColor(0x80, 0, 0) : QColor(0, 0, 0x80));
    p.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    l->setPalette(p);
    l->setFont(cardFont(pointSize));
    l->setProperty("designFont", pointSize);
    place(l, left, top, 915, height);
    for (auto &slot : Label1)
        if (!slot) {
            slot = l;
            break;
        }
    return l;
}

void fomVekMan::buildListPane()
{
    FraDataList = new QFrame(centralWidget());
    FraDataList->setObjectName(QStringLiteral("FraDataList"));
    FraDataList->setFrameShape(QFrame::StyledPanel);
    place(FraDataList, 0, 0, 1920, 7320);

    auto *cap0 = new QLabel(QStringLiteral("入力表示"), FraDataList);
    place(cap0, 60, 60, 1000, 240);
    lblDSLmsg[0] = new QLabel(QStringLiteral("0/ 0"), FraDataList);
    lblDSLmsg[0]->setObjectName(QStringLiteral("lblDSLmsg0"));
    place(lblDSLmsg[0], 60, 300, 1500, 240);
    dataListModel = new RecordList(this);
    DataList = new QListView(FraDataList);
    DataList->setObjectName(QStringLiteral("DataList"));
    DataList->setModel(dataListModel);
    DataList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    place(DataList, 60, 600, 1800, 3000);

    auto *cap1 = new QLabel(QStringLiteral("検索結果"), FraDataList);
    place(cap1, 60, 3800, 1000, 240);
    lblDSLmsg[1] = new QLabel(QStringLiteral("0/ 0"), FraDataList);
    lblDSLmsg[1]->setObjectName(QStringLiteral("lblDSLmsg1"));
    place(lblDSLmsg[1], 60, 4040, 1500, 240);
    serchListModel = new RecordList(this);
    SerchList = new QListView(FraDataList);
    SerchList->setObjectName(QStringLiteral("SerchList"));
    SerchList->setModel(serchListModel);
    SerchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    place(SerchList, 60, 4510, 1800, 2700);
}

void fomVekMan::buildCard()
{
    Frame1 = new QFrame(centralWidget());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 1420, 0, 11865, 7320);

    auto textBox = [this](int i, double l, double t, double w) {
        auto *e = new QLineEdit(Frame1);
        e->setObjectName(QStringLiteral("txtRiderDt%1").arg(i));
        e->setFont(cardFont(9.75));
        e->setProperty("designFont", 9.75);
        e->setProperty("exactFont", true);
        place(e, l, t, w, 285);
        e->installEventFilter(this);
        txtRiderDt[std::size_t(i)] = e;
        auto *f = new ByteLimitFilter(e, kFieldByteLimits[std::size_t(i)], false);
        e->removeEventFilter(f); // the card's own key handler calls it
        limitFilters_[std::size_t(i)] = f;
        connect(e, &QLineEdit::textChanged, this, [this, i] { txtRiderDt_Change(i); });
        return e;
    };
    auto combo = [this](const QString &name, double l, double t, double w, bool editable) {
        auto *c = new QComboBox(Frame1);
        c->setObjectName(name);
        c->setEditable(editable);
        c->setFont(cardFont(9.75));
        c->setProperty("designFont", 9.75);
        place(c, l, t, w, 300);
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
        return c;
    };

    // Left column.
    cardLabel(QStringLiteral("種　　目"), 950, 660, true);
    cmbSyumoku = combo(QStringLiteral("cmbSyumoku"), 1860, 645, 1920, false);
    connect(cmbSyumoku, &QComboBox::activated, this, [this] { cmbSyumoku_Click(); });

    cardLabel(QStringLiteral("更新年月"), 945, 990, false);
    for (int i = 0; i < 2; ++i) {
        auto *box = new wakoyo::Us6NenGow(Frame1);
        box->setObjectName(QStringLiteral("txtNenGetu%1").arg(i));
        txtNenGetu[std::size_t(i)] = box;
        connect(box, &wakoyo::Us6NenGow::KeyDown, this, [this, i](short *KeyCode, short *) {
            DateEditKey = 0;
            const int k = *KeyCode;
            if (k == wakoyo::boxkey::Return || k == wakoyo::boxkey::Down) {
                moveFocusTo(i == 0 ? static_cast<QWidget *>(txtRiderDt[field::Licence])
                                   : mskEdUbin0);
            } else if (k == wakoyo::boxkey::Up) {
                if (i == 0 && cmbSyumoku->isEnabled())
                    moveFocusTo(cmbSyumoku);
                else if (i == 1)
                    moveFocusTo(txtRiderDt[field::Reading]);
            } else if (k != wakoyo::boxkey::X) {
                DateEditKey = std::int16_t(k);
            }
        });
        connect(box, &wakoyo::Us6NenGow::MouseDown, this,
                [this, box](short *, short *, float *, float *) {
                    if (!box->YyMmDd().isEmpty() && !box->UsYear())
                        DateEditKey = 1;
                });
        connect(box, &wakoyo::Us6NenGow::KeyUp, this,
                [this](short *, short *) { DateEditKey = 0; });
        connect(box, &wakoyo::Us6NenGow::MouseUp, this,
                [this](short *, short *, float *, float *) { DateEditKey = 0; });
        connect(box, &wakoyo::Us6NenGow::Change, this, [this, i] { txtNenGetu_Change(i); });
    }
    place(txtNenGetu[0], 1860, 990, 1920, 285);
    auto *tsh0 = new QPushButton(QStringLiteral("暦"), Frame1);
    tsh0->setObjectName(QStringLiteral("cmdTSH0"));
    place(tsh0, 3810, 990, 300, 285);
    connect(tsh0, &QPushButton::clicked, this, [this] { txtNenGetu[0]->UsYearToggle(); });

    cardLabel(QStringLiteral("ライセンス"), 950, 1335, true);
    textBox(field::Licence, 1860, 1320, 1215);
    cardLabel(QStringLiteral("ク ラ ス"), 950, 2175, true);
    textBox(field::ClassName, 1860, 2175, 1905)->setCursor(Qt::ArrowCursor);
    cardLabel(QStringLiteral("ゼッケン"), 950, 2520, true);
    textBox(field::Bib, 1860, 2505, 840);
    cardLabel(QStringLiteral("ライセンス\n区分"), 950, 2880, true, 390, 8.25);
    cmbLicenseClass = combo(QStringLiteral("cmbLicenseClass"), 1860, 2940, 2895, false);
    connect(cmbLicenseClass, &QComboBox::activated, this, [this] { cmbLicenseClass_Click(); });
    cardLabel(QStringLiteral("氏　 　名"), 950, 3360, true);
    textBox(field::RiderName, 1860, 3345, 1725);
    cardLabel(QStringLiteral("ふりがな"), 945, 3690, true);
    textBox(field::Reading, 1860, 3675, 1725);
    cardLabel(QStringLiteral("生年月日"), 950, 4020, true);
    place(txtNenGetu[1], 1860, 4005, 1920, 285);
    auto *tsh1 = new QPushButton(QStringLiteral("暦"), Frame1);
    tsh1->setObjectName(QStringLiteral("cmdTSH1"));
    place(tsh1, 3825, 4005, 300, 285);
    connect(tsh1, &QPushButton::clicked, this, [this] { txtNenGetu[1]->UsYearToggle(); });
    lblNenRei1 = new QLabel(Frame1);
    lblNenRei1->setObjectName(QStringLiteral("lblNenRei1"));
    lblNenRei1->setFont(cardFont(9.75));
    lblNenRei1->setProperty("designFont", 9.75);
    place(lblNenRei1, 4155, 4005, 690, 255);

    cardLabel(QStringLiteral("郵便番号"), 950, 4900, false);
    mskEdUbin0 = new QLineEdit(Frame1);
    mskEdUbin0->setObjectName(QStringLiteral("mskEdUbin0"));
    mskEdUbin0->setInputMask(QStringLiteral("000-0000; "));
    mskEdUbin0->setFont(cardFont(9.75));
    mskEdUbin0->setProperty("designFont", 9.75);
    place(mskEdUbin0, 1875, 4905, 975, 270);
    mskEdUbin0->installEventFilter(this);

    auto *addrLabel = cardLabel(QString(), 945, 5220, false, 600);
    addrLabel->setText(QStringLiteral("住 　所"));
    textBox(field::Address1, 1860, 5220, 4050);
    textBox(field::Address2, 1860, 5535, 4050);
    cardLabel(QStringLiteral("所 属 県"), 945, 5880, true);
    textBox(field::Prefecture, 1860, 5865, 1005);
    cardLabel(QStringLiteral("電　 話"), 945, 6510, false);
    textBox(field::Phone, 1860, 6495, 1545);
    textBox(field::Hidden9, 0, 0, 0)->setVisible(false);
    textBox(field::Hidden10, 0, 0, 0)->setVisible(false);

    // Right column.
    auto *heading = new QLabel(QStringLiteral("  種 目  　    　  クラス  　　  ゼッケン"), Frame1);
    heading->setFont(fixedFont(9));
    heading->setProperty("designFont", 9.0);
    place(heading, 7320, 660, 4035, 225);
    auto *got = new QLabel(QStringLiteral("取得リスト"), Frame1);
    got->setFont(cardFont(9.75));
    place(got, 6405, 1155, 915, 285);
    List2 = new QListWidget(Frame1);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(fixedFont(9));
    List2->setProperty("designFont", 9.0);
    {
        QPalette p = List2->palette();
        p.setColor(QPalette::Base, colorOf(0xC0FFC0));
        List2->setPalette(p);
    }
    place(List2, 7320, 855, 4035, 960);
    auto *del = new QPushButton(QStringLiteral("リストから削除"), Frame1);
    del->setObjectName(QStringLiteral("cmdList2Del"));
    place(del, 7320, 1830, 1365, 270);
    connect(del, &QPushButton::clicked, this, &fomVekMan::cmdList2Del_Click);

    cardLabel(QStringLiteral("マシン１"), 6405, 3105, true);
    cmbRiderDt[0] = combo(QStringLiteral("cmbRiderDt0"), 7320, 3090, 1935, true);
    cardLabel(QStringLiteral("マシン２"), 6405, 3435, false);
    cmbRiderDt[1] = combo(QStringLiteral("cmbRiderDt1"), 7320, 3420, 1935, true);
    for (int i = 0; i < 2; ++i)
        connect(cmbRiderDt[std::size_t(i)], &QComboBox::activated, this,
                [this, i] { cmbRiderDt_Click(i); });
    cardLabel(QStringLiteral("アシスタント\n氏名"), 6405, 3750, true, 375, 8.25);
    textBox(field::Assistant, 7320, 3780, 1725);
    cardLabel(QStringLiteral("クラブ名"), 6405, 4485, true);
    textBox(field::Club, 7320, 4470, 4020);
    cardLabel(QStringLiteral("緊急電話"), 6405, 5220, false);
    textBox(field::EmergencyPhone, 7320, 5205, 1710);
    cardLabel(QStringLiteral("ｴﾝﾄﾘ-料"), 6405, 5865, false);
    textBox(field::EntryFee, 7320, 5850, 1290);
    cardLabel(QStringLiteral("備　考"), 6405, 6525, false);
    textBox(field::Remarks, 7320, 6510, 1920);

    auto *legend = new QLabel(QStringLiteral("（※注意）"), Frame1);
    place(legend, 960, 6960, 915, 285);
    cardLabel(QStringLiteral("○○○"), 1860, 6920, true);
    auto *note =
        new QLabel(QStringLiteral("赤枠の項目はトライアル競技のリザルトおよび本部報告に必要な"
                                  "項目です。入力をお願いします。"),
                   Frame1);
    place(note, 2880, 6975, 7455, 270);

    // The class pop-up list, hidden until opened.
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(cardFont(9.75));
    List1->setProperty("designFont", 9.75);
    List1->setItemDelegate(new TabStopDelegate(List1));
    place(List1, 4845, 120, 2160, 1620);
    List1->setVisible(false);
    List1->installEventFilter(this);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    // Receives captured readings.
    txtDummy = new QLineEdit(this);
    txtDummy->setObjectName(QStringLiteral("txtDummy"));
    txtDummy->setVisible(false);

    // Tab order: the card's path.
    QWidget *order[] = {cmbSyumoku,
                        txtNenGetu[0],
                        txtRiderDt[field::Licence],
                        txtRiderDt[field::ClassName],
                        txtRiderDt[field::Bib],
                        cmbLicenseClass,
                        txtRiderDt[field::RiderName],
                        txtRiderDt[field::Reading],
                        txtNenGetu[1],
                        mskEdUbin0,
                        txtRiderDt[field::Address1],
                        txtRiderDt[field::Address2],
                        txtRiderDt[field::Prefecture],
                        txtRiderDt[field::Phone],
                        cmbRiderDt[0],
                        cmbRiderDt[1],
                        txtRiderDt[field::Assistant],
                        txtRiderDt[field::Club],
                        txtRiderDt[field::EmergencyPhone],
                        txtRiderDt[field::EntryFee],
                        txtRiderDt[field::Remarks]};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void fomVekMan::setFore(QWidget *w, std::uint32_t color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colorOf(color));
    p.setColor(QPalette::WindowText, colorOf(color));
    p.setColor(QPalette::ButtonText, colorOf(color));
    w->setPalette(p);
}

void fomVekMan::setBack(QWidget *w, std::uint32_t color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colorOf(color));
    p.setColor(QPalette::Window, colorOf(color));
    w->setPalette(p);
}

// ---------------------------------------------------------------------------------------------
// Start-up

QString fomVekMan::settingsPath() const
{
    return common::mdlTryal::settingsFilePath();
}

QString fomVekMan::readSetting(const char *key) const
{
    return QString::fromStdString(
        common::mdlResibu::GetIniString("OtherSet", key, settingsPath().toStdString()));
}

void fomVekMan::stopStartup(const QString &text)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                     this);
}

bool fomVekMan::ApplyScreenSize(std::uint8_t sizeIndex)
{
    int index = sizeIndex;
    if (index == 0 || index > rules::kScreenSizeCount)
        index = rules::kScreenSizeCount;
    double workHeight = 8600;
    if (const QScreen *s = QGuiApplication::primaryScreen())
        workHeight = platform::pixelsToTwips(s->availableGeometry().height());
    const float factor = rules::screenFactor(index, workHeight);
    if (factor == st.EntryScreenScale)
        return false;
    st.EntryScreenScale = factor;
    ScreenSizeIndex = index;
    for (int i = 0; i < rules::kScreenSizeCount; ++i)
        ScreenSet[std::size_t(i)]->setChecked(i == index - 1);
    common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("VekSize"),
                                   rules::vekSizeText(index));
    return true;
}

void fomVekMan::ScaleControls(float &s)
{
    scale_ = s;
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all) {
        const QVariant r = w->property("designRect");
        if (r.isValid()) {
            const QRectF d = r.toRectF();
            w->setGeometry(
                platform::twipsToPixels(d.left() * s), platform::twipsToPixels(d.top() * s),
                platform::twipsToPixels(d.width() * s), platform::twipsToPixels(d.height() * s));
        }
        const QVariant f = w->property("designFont");
        if (f.isValid()) {
            QFont font = w->font();
            const double size = f.toDouble() * s;
            font.setPointSizeF(w->property("exactFont").toBool() ? size : std::floor(size));
            w->setFont(font);
        }
    }
    // The entry list's height follows its font: 108 twips a point.
    const QVariant r = List2->property("designRect");
    const QRectF d = r.toRectF();
    List2->setGeometry(platform::twipsToPixels(d.left() * s), platform::twipsToPixels(d.top() * s),
                       platform::twipsToPixels(d.width() * s),
                       platform::twipsToPixels(108 * List2->font().pointSizeF()));
}

bool fomVekMan::Form_Load()
{
    // Folders.
    ProgramFolder = QString::fromStdString(platform::paths::programFolder()) + QLatin1Char('/');
    WorkStore store(ProgramFolder.chopped(1));
    WorkFolder = store.workFolder() + QLatin1Char('/');

    // Screen size.
    st.EntryScreenScale = 0.0f;
    bool sizeValid = true;
    const int sizeIndex = rules::vekSizeIndex(readSetting("VekSize"), &sizeValid);
    ApplyScreenSize(std::uint8_t(sizeIndex));
    if (st.EntryScreenScale <= 0.0f) {
        st.EntryScreenScale = 1.0f;
        ScreenSizeIndex = 1;
        common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("VekSize"),
                                       QStringLiteral("1"));
    }

    // Prefecture copy.
    const QString tofuText = readSetting("TofuKen");
    std::optional<bool> tofu = rules::truthValue(tofuText);
    if (!tofu) {
        // Missing, empty or unreadable: the default, written back.
        tofu = true;
        common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("TofuKen"),
                                       QStringLiteral("True"));
    }
    SyozokuChecked = *tofu;
    Syozoku->setChecked(SyozokuChecked);

    // Scale the controls.
    ScaleControls(st.EntryScreenScale);
    const double s = st.EntryScreenScale;

    // Window size and place from the work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        const QRect full = screen->geometry();
        const rules::WindowPlacement wp = rules::windowPlacement(
            s, platform::pixelsToTwips(work.width()), platform::pixelsToTwips(work.height()),
            platform::pixelsToTwips(full.width()));
        resize(platform::twipsToPixels(wp.width), platform::twipsToPixels(wp.height));
        move(platform::twipsToPixels(wp.left), platform::twipsToPixels(wp.top));
        if (wp.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }

    // Toolbar scale, field limits, card state.
    ToolbarScale = 1.0f;
    st.FieldByteLimits = kFieldByteLimits;
    for (std::size_t i = 0; i < limitFilters_.size(); ++i)
        limitFilters_[i]->setLimit(st.FieldByteLimits[i]);
    st.RcodEnd = st.RcodPos = 1;
    st.CardEdited = 0;

    // Event and class lists.
    LoadEventCombo(0);
    LoadClassList();
    st.UntitledFile = 1;

    // Matching buttons wait for a reference file.
    toolbar1Buttons[14]->setEnabled(false);
    toolbar1Buttons[15]->setVisible(false);
    toolbar1Buttons[16]->setVisible(false);

    // Frames and list panes.
    FraDataList->setGeometry(0, 0, platform::twipsToPixels(1920 * s),
                             platform::twipsToPixels(7320 * s));
    Frame1->move(platform::twipsToPixels(1920 * s - 500), 0);

    Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));

    // Folder of event files.
    const QString vekData = QString::fromStdString(
        platform::paths::findNoCase(ProgramFolder.chopped(1).toStdString(), "VEKDATA"));
    if (!QFileInfo(vekData).isDir() && !QDir().mkpath(vekData)) {
        stopStartup(QStringLiteral("フォルダ ") + vekData +
                    QStringLiteral(" を作成できません。Vek98を終了します。"));
        return false;
    }
    QDir::setCurrent(vekData);
    st.OpenEventPath = vekData + QStringLiteral("/Users1.vek");

    // Default class.
    std::int16_t k = 0;
    FindDefaultClass(k);
    ClassListIndex = k;
    List1->setCurrentRow(k);
    if (QListWidgetItem *item = List1->item(k))
        txtRiderDt[field::ClassName]->setText(rules::classNameOfItem(item->text()));
    txtRiderDt[field::Bib]->setEnabled(false);

    InitClassListTabs();
    setBack(List1, kFocusBack);

    // File history: the list file is created when missing.
    const QString menuVk = QString::fromStdString(
        platform::paths::findNoCase(ProgramFolder.chopped(1).toStdString(), "MenuVK.txt"));
    if (!QFileInfo::exists(menuVk)) {
        QFile f(menuVk);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    files->LoadFileHistory();

    // Working copy.
    QString error;
    if (!store.ensureWorkFolder(&error)) {
        stopStartup(error.isEmpty() ? QStringLiteral("フォルダ ") + WorkFolder +
                                          QStringLiteral(" を作成できません。Vek98を終了します。")
                                    : error);
        return false;
    }
    WorkFolder = store.workFolder() + QLatin1Char('/');
    startupFailed_ = false;
    StartupRecovery();
    if (startupFailed_)
        return false; // the working copy could not be made or taken over; the operator was told
    ApplyNewCardLimit();

    st.WorkFileDirty = 1;
    FraDataList->show();
    Frame1->show();

    // Era table of the two date boxes.
    for (auto *box : txtNenGetu)
        box->setNenFileName(ProgramFolder + QStringLiteral("RaceNenFile.Ymd"));

    // Machines.
    const QStringList machines =
        rules::readMachineFile(ProgramFolder + QStringLiteral("Machine.txt"));
    for (QComboBox *box : cmbRiderDt) {
        box->clear();
        box->addItem(QString());
        box->addItems(machines);
        SetComboDropHeight(box, 15);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }

    // Licence classes.
    st.KeepLicenceClass = 0;
    cmbLicenseClass->clear();
    cmbLicenseClass->addItem(QString());
    cmbLicenseClass->addItems(
        rules::readLicenseClassFile(ProgramFolder + QStringLiteral("LicenseClass.txt")));
    cmbLicenseClass->setCurrentIndex(0);
    SetComboDropHeight(cmbLicenseClass, 20);

    // Reference file: kept when it still exists; matching waits for its loader.
    st.VekSanSyoF = readSetting("SyoGoFile");
    if (st.VekSanSyoF.isEmpty() || !QFileInfo::exists(st.VekSanSyoF))
        st.VekSanSyoF.clear();
    return true;
}

void fomVekMan::StartupRecovery()
{
    WorkStore store(ProgramFolder.chopped(1));
    const QString rider = store.riderFile();
    const qint64 length = QFileInfo(rider).size();
    if (length <= 512) {
        StartNewFile();
        return;
    }
    common::EventHeader header;
    QString error;
    std::int16_t last = 1;
    if (!store.readHeaderView(header, &error) || !toRecordNo(header.LastRecordNo, last, &error)) {
        // The copy left behind cannot be taken over. It is kept beside the working copy under
        // another name, so that nothing is lost and the next start is not stopped by it again.
        const QString aside =
            rider + QStringLiteral(".") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        if (!QFile::rename(rider, aside)) {
            stopStartup(error);
            startupFailed_ = true;
            return;
        }
        stopStartup(
            error + QStringLiteral("\r\r") +
            QStringLiteral("残っていた作業ファイルを次の名前で保存し、新しいファイルで始めます。") +
            QStringLiteral("\r") + aside);
        StartNewFile();
        return;
    }
    st.RcodEnd = st.RcodPos = last;
    st.OpenEventPath = rules::cutAfterVek(header.FilePath);
    st.UntitledFile = header.UntitledFlag;
    const QString text = QStringLiteral("何かの原因で確保されていない次のﾌｧｲﾙがあります。  "
                                        "読み込んで編集を行いますか。") +
                         QLatin1Char('\r') + st.OpenEventPath + QLatin1Char('\r') +
                         QLatin1Char('\r') +
                         QStringLiteral("「いいえ」選択すると編集中のﾌｧｲﾙは破棄されます。");
    if (platform::msgBox(text, platform::MsgButtons::YesNo, platform::MsgIcon::Information,
                         QString(), 1, this) == platform::MsgResult::Yes) {
        common::RecordReader reader(rider);
        QStringList names;
        std::vector<std::int16_t> recordNos;
        for (std::int16_t r = 2; r <= last && r > 0; ++r) {
            common::RiderRecord rec;
            reader.readRider(r, rec);
            names << rec.RiderName;
            recordNos.push_back(r);
        }
        dataListModel->append(names, recordNos);
        lblDSLmsg[0]->setText(QStringLiteral("0/") + QString::number(last - 1));
    } else {
        QFile::remove(rider);
        st.UntitledFile = 1;
        // A stored path whose folder is gone gives way to the program's own folder of event files.
        const QString folder = common::DrectlyName(st.OpenEventPath);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            st.OpenEventPath = ProgramFolder + QStringLiteral("VEKDATA/Users1.vek");
        StartNewFile();
        return;
    }
    setWindowTitle(common::UserFile(st.OpenEventPath) + QStringLiteral("\r\n"));
}

void fomVekMan::StartNewFile()
{
    WorkStore store(ProgramFolder.chopped(1));
    QString error;
    if (!store.emptyIndexes(&error)) {
        // Old index entries would point the new file's bibs and licences at riders it lacks.
        stopStartup(
            error + QStringLiteral("\r") +
            QStringLiteral("索引ファイルを空にできないため、新しいファイルを作成できません。"));
        startupFailed_ = true;
        return;
    }
    st.OpenEventPath = rules::UserNewFile(st.OpenEventPath);
    st.RcodEnd = st.RcodPos = 1;
    if (!store.createNewWorkCopy(st.OpenEventPath, &error)) {
        stopStartup(error.isEmpty() ? QStringLiteral("作業ファイル ") + store.riderFile() +
                                          QStringLiteral(" を作成できません。")
                                    : error);
        startupFailed_ = true;
        return;
    }
    setWindowTitle(common::UserFile(st.OpenEventPath) + QStringLiteral("\r\n"));
    ClearCard();
    SetCardForeColor(0);
    st.UntitledFile = 1;
    dataListModel->clear();
    serchListModel->clear();
    lblDSLmsg[0]->setText(QStringLiteral("0/ 0"));
    lblDSLmsg[1]->setText(QStringLiteral("0/ 0"));
    Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));
    st.RcodHold = 0;
    // SetNewCardState with -1: a new card.
    toolbar2Buttons[10]->setEnabled(false);
    setBack(Text1, kNewCardBack);
}

// ---------------------------------------------------------------------------------------------
// Event box, class list and entry lines

std::int16_t fomVekMan::itemData(const QListWidget *list, int row)
{
    const QListWidgetItem *item = list->item(row);
    return item ? std::int16_t(item->data(Qt::UserRole).toInt()) : std::int16_t(0);
}

void fomVekMan::LoadEventCombo(std::int16_t EventCode)
{
    cmbSyumoku->clear();
    const QList<common::MasterEntry> events = common::readEventMaster(ProgramFolder);
    for (const common::MasterEntry &e : events)
        if (e.shown)
            cmbSyumoku->addItem(e.name, e.code);
    int select = EventCode;
    if (cmbSyumoku->count() == 0) {
        cmbSyumoku->addItem(rules::kNoClass, 0);
        select = 0;
    }
    int row = cmbSyumoku->findData(select);
    cmbSyumoku->setCurrentIndex(row < 0 ? 0 : row);
}

void fomVekMan::LoadClassList()
{
    const int event = cmbSyumoku->currentData().toInt();
    List1->clear();
    int added = 0;
    for (const common::MasterEntry &c : common::readClassMaster(ProgramFolder, event)) {
        if (!c.shown)
            continue;
        auto *item = new QListWidgetItem(rules::classItemText(added, c.name));
        item->setData(Qt::UserRole, c.code);
        List1->addItem(item);
        ++added;
    }
    if (added == 0) {
        auto *item = new QListWidgetItem(rules::classItemText(0, rules::kNoClass));
        item->setData(Qt::UserRole, 0);
        List1->addItem(item);
    }
}

void fomVekMan::cmbSyumoku_Click()
{
    LoadClassList();
    txtRiderDt[field::ClassName]->setText(rules::kNoClass);
    std::int16_t k = 0;
    FindDefaultClass(k);
    List1->setCurrentRow(k);
    ClassListIndex = 0;
    const int E = cmbSyumoku->currentData().toInt();
    bool holds = false;
    for (int r = 0; r < List2->count(); ++r) {
        const int code = itemData(List2, r);
        if (rules::entryEvent(code) != E)
            continue;
        const int C = rules::entryClass(code);
        for (int i = 0; i < List1->count(); ++i) {
            if (itemData(List1, i) != C)
                continue;
            txtRiderDt[field::ClassName]->setText(rules::classNameOfItem(List1->item(i)->text()));
            List1->setCurrentRow(i);
            ClassListIndex = std::int16_t(i);
            txtRiderDt[field::Bib]->setText(rules::bibTextOfLine(List2->item(r)->text()));
            holds = true;
            break;
        }
        break;
    }
    txtRiderDt[field::Bib]->setEnabled(true);
    if (!holds) {
        for (int i = 0; i < List1->count(); ++i) {
            if (rules::classNameOfItem(List1->item(i)->text()) == rules::kNoClass) {
                txtRiderDt[field::Bib]->clear();
                txtRiderDt[field::Bib]->setEnabled(false);
                break;
            }
        }
    }
}

void fomVekMan::FindDefaultClass(std::int16_t &Index) const
{
    // The scan stops at the end of the list: a list without a "(なし)" item gives item 0.
    Index = 0;
    while (Index < List1->count() && itemData(List1, Index) > 0)
        ++Index;
    if (Index >= List1->count())
        Index = 0;
}

void fomVekMan::InitClassListTabs()
{
    const std::vector<std::int32_t> stops = mdlVek98::SetListTabStops({3});
    if (auto *d = dynamic_cast<TabStopDelegate *>(List1->itemDelegate()))
        d->stopUnits = stops.empty() ? 0 : stops.front();
    List1->viewport()->update();
}

void fomVekMan::ClearCard()
{
    for (int i = 0; i < field::Count; ++i)
        if (i != field::Hidden9 && i != field::Hidden10)
            txtRiderDt[std::size_t(i)]->clear();
    for (QComboBox *box : cmbRiderDt)
        box->setEditText(QString());
    cmbLicenseClass->setCurrentIndex(cmbLicenseClass->count() > 0 ? 0 : -1);
    mskEdUbin0->setInputMask(QString());
    mskEdUbin0->clear();
    mskEdUbin0->setInputMask(QStringLiteral("000-0000; "));
    for (auto *box : txtNenGetu)
        box->Clear();
    st.CardEdited = 0;
    std::int16_t k = 0;
    FindDefaultClass(k);
    if (QListWidgetItem *item = List1->item(k))
        txtRiderDt[field::ClassName]->setText(rules::classNameOfItem(item->text()));
    ClassListIndex = k;
    List1->setCurrentRow(k); // a class picked for the last card is not committed to this one
    List2->clear();
}

void fomVekMan::AddEntryLine(std::int16_t Code, std::int16_t Bib)
{
    const int E = rules::entryEvent(Code);
    const int C = rules::entryClass(Code);
    QString eventName;
    const QList<common::MasterEntry> events = common::readEventMaster(ProgramFolder);
    if (const common::MasterEntry *e = common::findMasterEntry(events, E))
        eventName = e->name;
    else
        eventName = QStringLiteral("**ﾒｲﾝ(") + QString::number(E) + QStringLiteral(")削除**");
    QString className;
    const QList<common::MasterEntry> classes = common::readClassMaster(ProgramFolder, E);
    if (const common::MasterEntry *c = common::findMasterEntry(classes, C))
        className = c->name;
    else
        className = QStringLiteral("**ｻﾌﾞ(") + QString::number(C) + QStringLiteral(")削除**");
    auto *item =
        new QListWidgetItem(rules::entryListLine(eventName, className, rules::storedBibText(Bib)));
    item->setData(Qt::UserRole, int(Code));
    List2->addItem(item);
}

void fomVekMan::txtRiderDt_Click(int Index)
{
    if (Index != field::ClassName)
        return;
    const QRect cls = txtRiderDt[field::ClassName]->geometry();
    List1->move(cls.left(), cls.bottom() + 1);
    list1Guard_ = true;
    List1->setVisible(!List1->isVisible());
    if (List1->isVisible()) {
        List1->setFocus();
        List1->setCurrentRow(ClassListIndex);
        if (List1->currentRow() < 0)
            List1->setCurrentRow(0);
    }
    List1->raise();
    list1Guard_ = false;
}

void fomVekMan::List1_LostFocus()
{
    if (list1Guard_)
        return;
    List1->setVisible(false);
    txtRiderDt[field::ClassName]->setEnabled(false);
    txtRiderDt[field::ClassName]->setEnabled(true);
}

void fomVekMan::List1_KeyPress(int KeyAscii)
{
    if (KeyAscii == '-' && List1->count() < 11) {
        List1->setCurrentRow(List1->count() - 1);
        return;
    }
    const long long v = rules::textValue(QString(QChar(KeyAscii)));
    if (v < List1->count())
        List1->setCurrentRow(int(v));
}

void fomVekMan::List1_KeyDown(int Key)
{
    if (Key == Qt::Key_Return) {
        List1_DblClick();
    } else if (Key == Qt::Key_Escape) {
        list1Guard_ = true;
        txtRiderDt[field::ClassName]->setFocus();
        list1Guard_ = false;
        List1->setVisible(true);
        txtRiderDt_Click(field::ClassName);
    }
}

void fomVekMan::List1_DblClick()
{
    if (list1Guard_)
        return;
    list1Guard_ = true;
    const int i = List1->currentRow() < 0 ? 0 : List1->currentRow();
    const bool wasOpen = List1->isVisible();
    if (QListWidgetItem *item = List1->item(i))
        txtRiderDt[field::ClassName]->setText(rules::classNameOfItem(item->text()).left(14));
    int E = cmbSyumoku->currentData().toInt();
    const int C = itemData(List1, i);
    int f = -1;
    for (int r = 0; r < List2->count(); ++r)
        if (rules::entryEvent(itemData(List2, r)) == E) {
            f = r;
            break;
        }
    if (C == 0 && f >= 0) {
        txtRiderDt[field::Bib]->clear();
        delete List2->takeItem(f);
        txtRiderDt[field::Bib]->setEnabled(false);
        E = 0;
        f = -1;
    }
    const int code = C + E * 100;
    QWidget *next = txtRiderDt[field::Prefecture];
    if (C == 0 || f < 0) {
        if (C >= 1 && E >= 1) {
            auto *item = new QListWidgetItem(rules::entryListLine(
                cmbSyumoku->currentText(), txtRiderDt[field::ClassName]->text(),
                txtRiderDt[field::Bib]->text()));
            item->setData(Qt::UserRole, code);
            List2->addItem(item);
            List2->setCurrentItem(item);
            txtRiderDt[field::Bib]->setEnabled(true);
            next = txtRiderDt[field::Bib];
        }
    } else {
        const QString bib = rules::textValue(txtRiderDt[field::Bib]->text()) == 0
                                ? QString()
                                : txtRiderDt[field::Bib]->text();
        QListWidgetItem *item = List2->item(f);
        item->setText(rules::entryListLine(cmbSyumoku->currentText(),
                                           txtRiderDt[field::ClassName]->text(), bib));
        if (bib.isEmpty()) // three blanks
            item->setText(item->text().chopped(3) + QStringLiteral("   "));
        item->setData(Qt::UserRole, code);
        List2->setCurrentItem(item);
        txtRiderDt[field::Bib]->setEnabled(true);
        next = txtRiderDt[field::Bib];
    }
    if (wasOpen)
        next->setFocus();
    List1->setVisible(false);
    if (i != ClassListIndex) {
        st.CardEdited = -1;
        if (heldCard())
            setFore(txtRiderDt[field::ClassName], kRed);
    }
    ClassListIndex = std::int16_t(i);
    if (st.KeepLicenceClass == 0 && cmbLicenseClass->count() >= 1) {
        QStringList items;
        for (int r = 0; r < cmbLicenseClass->count(); ++r)
            items << cmbLicenseClass->itemText(r);
        cmbLicenseClass->setCurrentIndex(
            rules::chooseLicenceClass(txtRiderDt[field::ClassName]->text(), items));
    }
    list1Guard_ = false;
}

void fomVekMan::cmdList2Del_Click()
{
    const int row = List2->currentRow();
    if (row < 0 || !List2->item(row)->isSelected())
        return;
    if (rules::entryEvent(itemData(List2, row)) == cmbSyumoku->currentData().toInt()) {
        txtRiderDt[field::ClassName]->setText(rules::kNoClass);
        std::int16_t k = 0;
        FindDefaultClass(k);
        List1->setCurrentRow(k);
        txtRiderDt[field::Bib]->clear();
        if (txtRiderDt[field::Bib]->hasFocus())
            SkipClassCommit = -1; // the bib loses the focus here: no class commit on the way
        txtRiderDt[field::Bib]->setEnabled(false);
        cmbLicenseClass->setCurrentIndex(cmbLicenseClass->count() > 0 ? 0 : -1);
    }
    delete List2->takeItem(row);
    st.CardEdited = -1;
    if (heldCard())
        setFore(txtRiderDt[field::ClassName], kRed);
}

void fomVekMan::SyumokuRock_Click()
{
    cmbSyumoku->setEnabled(!cmbSyumoku->isEnabled());
    toolbar1Buttons[9]->setChecked(!cmbSyumoku->isEnabled());
}

void fomVekMan::SetKoumoku_Click()
{
    const std::int16_t event = std::int16_t(cmbSyumoku->currentData().toInt());
    {
        fomSyumoku dlg(ProgramFolder, event, this);
        dlg.exec();
    }
    LoadEventCombo(event);
    cmbSyumoku_Click();
    // RenameEntryLines: the event and class columns from the masters as they are now.
    const QList<common::MasterEntry> events = common::readEventMaster(ProgramFolder);
    for (int r = 0; r < List2->count(); ++r) {
        const int code = itemData(List2, r);
        const int E = rules::entryEvent(code);
        const int C = rules::entryClass(code);
        const common::MasterEntry *e = common::findMasterEntry(events, E);
        const QString eventName =
            e ? e->name
              : QStringLiteral("**ﾒｲﾝ( ") + QString::number(E) + QStringLiteral(")削除**");
        const QList<common::MasterEntry> classes = common::readClassMaster(ProgramFolder, E);
        const common::MasterEntry *c = common::findMasterEntry(classes, C);
        const QString className =
            c ? c->name
              : QStringLiteral("**ｻﾌﾞ( ") + QString::number(C) + QStringLiteral(")削除**");
        QListWidgetItem *item = List2->item(r);
        const QString bib = item->text().right(3);
        item->setText(rules::entryListLine(eventName, className, QString()).chopped(3) + bib);
    }
}

// ---------------------------------------------------------------------------------------------
// Card fields

void fomVekMan::SetCardForeColor(int Color)
{
    const std::uint32_t c = std::uint32_t(Color) & 0xFFFFFFu;
    for (int i = 0; i < field::Count; ++i)
        if (i != field::Hidden9 && i != field::Hidden10)
            setFore(txtRiderDt[std::size_t(i)], c);
    for (QComboBox *box : cmbRiderDt)
        setFore(box, c);
    setFore(cmbLicenseClass, c);
    for (auto *box : txtNenGetu)
        box->setForeColor(c);
    setFore(mskEdUbin0, c);
}

void fomVekMan::SetComboDropHeight(QComboBox *Box, int Items)
{
    Box->setMaxVisibleItems(Items);
}

void fomVekMan::showTypingMode()
{
    statusPanel2->setText(InsertMode == 0 ? QStringLiteral("上書き") : QStringLiteral("割込み"));
}

void fomVekMan::ToggleInsertMode()
{
    InsertMode ^= 1;
    showTypingMode();
}

void fomVekMan::txtRiderDt_Change(int Index)
{
    if (Index == field::RiderName) {
        QLineEdit *reading = txtRiderDt[field::Reading];
        if (txtRiderDt[field::RiderName]->text().isEmpty()) {
            reading->clear();
        } else {
            const QString cut = mdlVek98::CutToBytes(reading->text(), st.FieldByteLimits[5]);
            if (cut != reading->text()) {
                reading->setText(cut);
                reading->setCursorPosition(int(cut.size()));
            }
        }
    }
    if (ChangeArmed != 0) {
        ChangeArmed = 0;
        st.CardEdited = -1;
        if (heldCard())
            setFore(txtRiderDt[std::size_t(Index)], kRed);
    }
}

void fomVekMan::txtRiderDt_GotFocus(int Index)
{
    setBack(txtRiderDt[std::size_t(Index)], kFocusBack);
}

void fomVekMan::txtRiderDt_LostFocus(int Index)
{
    setBack(txtRiderDt[std::size_t(Index)], kWhite);
    if (Index == field::Licence)
        txtRiderDt[field::Licence]->setText(rules::padLicence(txtRiderDt[field::Licence]->text()));
    if (Index == field::Bib && SkipClassCommit == 0 && itemData(List1, ClassListIndex) > 0) {
        List1->setCurrentRow(ClassListIndex);
        st.KeepLicenceClass = -1;
        List1_DblClick();
        st.KeepLicenceClass = 0;
    }
    SkipClassCommit = 0;
}

void fomVekMan::txtRiderDt_KeyDown(int Index, int &Key)
{
    // Delete on a held card: the change that follows is an edit.
    if (Key == Qt::Key_Delete && heldCard()) {
        ChangeArmed = -1;
        return;
    }
    // Enter, Down and F12 move forward through the card.
    if (Key == Qt::Key_Return || Key == Qt::Key_Down || Key == Qt::Key_F12) {
        cardMoveForward(Index, Key);
        return;
    }
    // Left and Right in the class field open and close the class list.
    if ((Key == Qt::Key_Left || Key == Qt::Key_Right) && Index == field::ClassName) {
        txtRiderDt_Click(field::ClassName);
        return;
    }
    // Up moves back.
    if (Key == Qt::Key_Up) {
        cardMoveBack(Index);
        Key = 0;
        return;
    }
    // Delete: the class name cannot be deleted on a new card.
    if (Key == Qt::Key_Delete) {
        if (Index == field::ClassName)
            Key = 0;
        else
            st.CardEdited = -1;
        return;
    }
    if (Key == Qt::Key_Insert) {
        ToggleInsertMode();
        Key = 0;
    }
}

void fomVekMan::txtRiderDt_KeyPress(int Index, std::int16_t &KeyAscii)
{
    // Digits only in the licence and the bib.
    if ((Index == field::Licence || Index == field::Bib) && !(KeyAscii >= '0' && KeyAscii <= '9') &&
        KeyAscii != kEnterChar && KeyAscii != kBackspaceChar) {
        KeyAscii = 0;
        platform::beep();
    }
    // Backspace on a held card: the change that follows is an edit.
    if (KeyAscii == kBackspaceChar && heldCard()) {
        ChangeArmed = -1;
        return;
    }
    // The class field picks a class by its number.
    if (Index == field::ClassName && KeyAscii != kEnterChar) {
        int pick = ClassListIndex;
        if (KeyAscii == '-') {
            pick = List1->count() > 10 ? 10 : List1->count() - 1;
        } else {
            const long long v = KeyAscii > 0 ? rules::textValue(QString(QChar(KeyAscii))) : 0;
            if (v < List1->count())
                pick = int(v);
        }
        ClassListIndex = std::int16_t(pick);
        txtRiderDt_Click(field::ClassName);
        KeyAscii = kEnterChar;
    }
    // The byte limit of the typing mode.
    if (Index != field::ClassName && KeyAscii != kEnterChar) {
        ByteLimitFilter *f = limitFilters_[std::size_t(Index)];
        f->setLimit(st.FieldByteLimits[std::size_t(Index)]);
        f->setInsertMode(InsertMode == 1);
        f->filterKey(KeyAscii);
        st.CardEdited = -1;
    }
    // A typed character on a held card shows the field as edited.
    if (KeyAscii != kEnterChar && st.CardEdited != 0 && st.RcodHold != 0)
        setFore(txtRiderDt[std::size_t(Index)], kRed);
    // Enter is never typed into a field.
    if (KeyAscii == kEnterChar)
        KeyAscii = 0;
    // A blank in the name leaves room in the reading.
    if (Index == field::RiderName && (KeyAscii == ' ' || KeyAscii == kIdeographicSpace)) {
        QLineEdit *reading = txtRiderDt[field::Reading];
        reading->setText(reading->text() + QStringLiteral("  "));
        reading->setCursorPosition(int(reading->text().size()));
    }
}

void fomVekMan::cmbRiderDt_Click(int Index)
{
    st.CardEdited = -1;
    if (heldCard())
        setFore(cmbRiderDt[std::size_t(Index)], kRed);
}

void fomVekMan::cmbRiderDt_KeyPress(int Index)
{
    setFore(cmbRiderDt[std::size_t(Index)], kRed);
    st.CardEdited = -1;
}

void fomVekMan::cmbLicenseClass_Click()
{
    st.CardEdited = -1;
    if (heldCard())
        setFore(cmbLicenseClass, kRed);
}

void fomVekMan::cmbLicenseClass_KeyPress()
{
    setFore(cmbLicenseClass, kRed);
    st.CardEdited = -1;
}

void fomVekMan::txtNenGetu_Change(int Index)
{
    wakoyo::Us6NenGow *box = txtNenGetu[std::size_t(Index)];
    if (Index == 1) {
        const QString date = box->YyMmDd();
        lblNenRei1->setText(date.isEmpty() ? QStringLiteral("歳")
                                           : QString::number(box->NenRei()) + QStringLiteral("歳"));
    }
    if (DateEditKey != 0) {
        DateEditKey = 0;
        st.CardEdited = -1;
        if (heldCard())
            box->setForeColor(kRed);
    }
}

void fomVekMan::CaptureImeReading()
{
    const QString reading = pendingReading_;
    pendingReading_.clear();
    if (reading == QStringLiteral(" "))
        return;
    txtDummy->setText(reading);
    // Every conversion's reading goes in, also the same reading twice in a row.
    txtDummy_Change();
}

void fomVekMan::txtDummy_Change()
{
    QLineEdit *reading = txtRiderDt[field::Reading];
    const QString text = txtDummy->text();
    if (text.isEmpty() || text == reading->selectedText())
        return;
    reading->insert(text);
    const QString cut = mdlVek98::CutToBytes(reading->text(), st.FieldByteLimits[5]);
    if (cut != reading->text()) {
        reading->setText(cut);
        reading->setCursorPosition(int(cut.size()));
    }
}

// ---------------------------------------------------------------------------------------------
// Events

int fomVekMan::fieldIndex(QObject *o) const
{
    for (std::size_t i = 0; i < txtRiderDt.size(); ++i)
        if (txtRiderDt[i] == o)
            return int(i);
    return -1;
}

void fomVekMan::moveFocusTo(QWidget *w)
{
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

bool fomVekMan::cardFieldKey(int index, QKeyEvent *ke)
{
    QLineEdit *edit = txtRiderDt[std::size_t(index)];
    const int pressed = cardKey(ke);
    if (pressed != 0 && pressed != Qt::Key_Tab) {
        int key = pressed;
        txtRiderDt_KeyDown(index, key);
        if (key == 0)
            return true;
    }
    if (ke->matches(QKeySequence::Paste)) {
        if (index != field::ClassName && !edit->isReadOnly()) {
            limitFilters_[std::size_t(index)]->setInsertMode(InsertMode == 1);
            limitFilters_[std::size_t(index)]->insertLimited(QApplication::clipboard()->text());
            st.CardEdited = -1;
        }
        return true;
    }
    const QString text = ke->text();
    if (text.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    std::int16_t keyAscii = 0;
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
        keyAscii = kEnterChar;
    else if (ke->key() == Qt::Key_Backspace)
        keyAscii = kBackspaceChar;
    else if (text.at(0).isPrint() || text.at(0).isSurrogate())
        keyAscii = common::mdlTryal::keyAsciiFor(text);
    else
        return false;
    txtRiderDt_KeyPress(index, keyAscii);
    return keyAscii == 0;
}

bool fomVekMan::cardFieldInputMethod(int index, QInputMethodEvent *ie)
{
    if (imeBusy_)
        return false;
    const QString preedit = ie->preeditString();
    const QString commit = ie->commitString();
    if (index == field::RiderName && !preedit.isEmpty() && rules::isReadingText(preedit))
        lastReading_ = preedit;
    if (commit.isEmpty())
        return false;
    QLineEdit *edit = txtRiderDt[std::size_t(index)];
    if (index == field::RiderName) {
        pendingReading_ =
            lastReading_.isEmpty() && rules::isReadingText(commit) ? commit : lastReading_;
        lastReading_.clear();
    }
    // Close the composition, then type the committed characters one by one.
    imeBusy_ = true;
    QInputMethodEvent end;
    QCoreApplication::sendEvent(edit, &end);
    if (index != field::ClassName) {
        for (qsizetype i = 0; i < commit.size(); ++i) {
            const qsizetype n = (commit.at(i).isHighSurrogate() && i + 1 < commit.size()) ? 2 : 1;
            const QString ch = commit.mid(i, n);
            i += n - 1;
            std::int16_t keyAscii = common::mdlTryal::keyAsciiFor(ch);
            txtRiderDt_KeyPress(index, keyAscii);
            if (keyAscii != 0)
                edit->insert(ch);
        }
    }
    if (!preedit.isEmpty()) {
        QInputMethodEvent pre(preedit, ie->attributes());
        QCoreApplication::sendEvent(edit, &pre);
    }
    imeBusy_ = false;
    if (index == field::RiderName)
        CaptureImeReading();
    return true;
}

bool fomVekMan::eventFilter(QObject *watched, QEvent *event)
{
    const int index = fieldIndex(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return cardFieldKey(index, static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod:
            return cardFieldInputMethod(index, static_cast<QInputMethodEvent *>(event));
        case QEvent::FocusIn:
            txtRiderDt_GotFocus(index);
            break;
        case QEvent::FocusOut:
            txtRiderDt_LostFocus(index);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                ChangeArmed = -1;
            break;
        case QEvent::MouseButtonRelease:
            if (index == field::ClassName &&
                static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                txtRiderDt_Click(field::ClassName);
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == List1) {
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const int key = cardKey(ke);
            if (key == Qt::Key_Return || key == Qt::Key_Escape) {
                List1_KeyDown(key);
                return true;
            }
            if (!ke->text().isEmpty() && ke->text().at(0).isPrint())
                List1_KeyPress(ke->text().at(0).unicode());
        } else if (event->type() == QEvent::FocusOut) {
            List1_LostFocus();
        }
        return false;
    }
    if (watched == statusPanel2 && event->type() == QEvent::MouseButtonPress) {
        ToggleInsertMode(); // StatusBar1_PanelClick on the typing-mode panel
        return true;
    }
    if (watched == mskEdUbin0 && event->type() == QEvent::KeyPress) {
        const int key = cardKey(static_cast<QKeyEvent *>(event));
        if (key == Qt::Key_Insert) {
            ToggleInsertMode();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Down) {
            moveFocusTo(txtRiderDt[field::Address1]);
            return true;
        }
        if (key == Qt::Key_Up) {
            txtNenGetu[1]->setFocus();
            return true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        QComboBox *box = cmbRiderDt[std::size_t(i)];
        if (watched == box || watched == box->lineEdit()) {
            if (event->type() == QEvent::FocusIn)
                setBack(box, kFocusBack);
            else if (event->type() == QEvent::FocusOut && watched == box) {
                setBack(box, kWhite);
                SkipClassCommit = 0;
            } else if (event->type() == QEvent::KeyPress &&
                       !static_cast<QKeyEvent *>(event)->text().isEmpty())
                cmbRiderDt_KeyPress(i);
            return false;
        }
    }
    if (watched == cmbLicenseClass) {
        if (event->type() == QEvent::FocusIn)
            setBack(cmbLicenseClass, kFocusBack);
        else if (event->type() == QEvent::FocusOut) {
            setBack(cmbLicenseClass, kWhite);
            st.ToolbarActed = 0;
        } else if (event->type() == QEvent::KeyPress &&
                   !static_cast<QKeyEvent *>(event)->text().isEmpty())
            cmbLicenseClass_KeyPress();
        return false;
    }
    if (watched == cmbSyumoku) {
        if (event->type() == QEvent::FocusIn)
            setBack(cmbSyumoku, kFocusBack);
        else if (event->type() == QEvent::FocusOut)
            setBack(cmbSyumoku, kWhite);
        else if (event->type() == QEvent::KeyPress &&
                 cardKey(static_cast<QKeyEvent *>(event)) == Qt::Key_Return) {
            // cmbSyumoku_KeyDown: Enter goes on to the renewal date or the licence.
            if (txtNenGetu[0]->isVisible())
                txtNenGetu[0]->setFocus();
            else
                txtRiderDt[field::Licence]->setFocus();
            return true;
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void fomVekMan::mousePressEvent(QMouseEvent *event)
{
    // Form_Click: a click on the window closes the class pop-up.
    if (List1->isVisible())
        txtRiderDt_Click(field::ClassName);
    QMainWindow::mousePressEvent(event);
}

} // namespace entry
