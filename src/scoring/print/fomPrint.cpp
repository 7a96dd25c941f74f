/*
 * Runs the dialog that prints or previews the ranking of one class and lap, or prints every class
 * with a printable lap in one automatic run. Saved settings are read into applied_ and shown in
 * the controls; edits stay in the controls and working members until PrintSetupApply writes them
 * back. The first command button switches between applying and printing, and its caption decides
 * which a click does. Page counts depend on class, lap, paper, zoom, margins and page height, so
 * these are set before PageCountSet runs. loading_ marks changes made by code, which must not
 * count as user edits.
 */
#include "scoring/print/fomPrint.h"

#include "common/mdlTryal.h"
#include "common/widgets/fomAnima.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/QtText.h"
#include "platform/TwipsPlace.h"
#include "platform/UpDown.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PreviewRules.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintProgress.h"
#include "platform/print/PrintSetupDialog.h"
#include "platform/print/PrinterChoice.h"
#include "scoring/menus/ResultsReady.h"
#include "scoring/print/PlacedControls.h"
#include "scoring/print/RankSheet.h"
#include "scoring/print/fomPrevue.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace scoring {

using platform::pixels;
using platform::Place;
using platform::twipsToPixels;
namespace pp = platform::print;
using namespace placed;

namespace {

const QString kTitle = QStringLiteral("PK98");
// Command1_Click compares the button's text with this caption to choose between applying and
// printing, so the caption is state as well as wording. Setting the button to any other text makes
// the next click print.
const QString kApplyCaption = QStringLiteral("設定を適用");
const QString kPrintCaption = QStringLiteral("印刷");

} // namespace

fomPrint::fomPrint(CompetitionState &state, WorkingGrids &grids,
                   const std::array<QString, kClassSlots> &classCaptions, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state), grids_(grids), captions_(classCaptions),
      iniPath_(common::mdlTryal::settingsFilePath())
{
    setObjectName(QStringLiteral("fomPrint"));
    setWindowTitle(QStringLiteral("順位印刷"));
    setFixedSize(twipsToPixels(5610), twipsToPixels(5475));
    // The tie dialog and the PDF file chooser are held as callable members: PrintTieCheck hands on
    // the first and printCommand the second, so neither has to name the dialog that opens.
    showTieDialog = [this](int slot, const QString &message) {
        showTieDialogForCheck(state_, grids_, slot, message, this);
    };
    choosePdfFile = [this] { return pp::choosePdfFileDialog(this); };
    // The signals are connected before Form_Load fills the controls, so Form_Load keeps loading_
    // set while filling. Without it the first values would be taken for edits and the dialog would
    // open asking to apply them.
    buildControls();
    connectControls();
    Form_Load();
}

fomPrint::~fomPrint() = default;

// ---------------------------------------------------------------------------------------------
// Controls.

void fomPrint::buildControls()
{
    // Places are left, top, width and height in twips, the unit of the 5610 by 5475 window size.
    // Controls on a tab page are measured from that page's corner, not from the dialog's.
    Label2 = make<QLabel>(this, QStringLiteral("Label2"), {120, 60, 5370, 285});
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    TabStrip1 = make<QTabWidget>(this, QStringLiteral("TabStrip1"), {120, 390, 5370, 2790});
    const QString tabs[] = {QStringLiteral("全般"), QStringLiteral("用紙"),
                            QStringLiteral("時間印刷"), QStringLiteral("プリンタ-選択")};
    // The tab order matters beyond looks: TabStrip1_Click and Check1_Click test for tabs 0 and 1
    // by number when they place or show the page count.
    for (int i = 0; i < 4; ++i) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("TabPage%1").arg(i));
        TabStrip1->addTab(page, tabs[i]);
    }
    buildGeneralPage(TabStrip1->widget(0));
    buildPaperPage(TabStrip1->widget(1));
    buildTimePage(TabStrip1->widget(2));
    buildPrinterPage(TabStrip1->widget(3));

    chkKana = checkBox(this, QStringLiteral("chkKana"), QStringLiteral("ふりかなを付ける"),
                       {120, 3240, 2200, 300});
    chkLicense = checkBox(this, QStringLiteral("chkLicense"), QStringLiteral("ライセンス番号"),
                          {2400, 3240, 2200, 300});
    Check1 = checkBox(this, QStringLiteral("Check1"),
                      QStringLiteral("全ｸﾗｽの全有効ﾗｯﾌﾟを印刷 (自動設定)"), {120, 3570, 5000, 300});
    auto *label3 = caption(this, QStringLiteral("協賛名など"), {120, 3960, 1100, 285});
    label3->setObjectName(QStringLiteral("Label3"));
    txtSupplier = box(this, QStringLiteral("txtSupplier"), {1260, 3930, 4230, 315}, 60);
    // The settings file holds code page 932.
    delete txtSupplier->validator();
    (new platform::Cp932Validator(txtSupplier))->setLengthLimit(60);
    Command1[2] = button(this, QStringLiteral("Command1_2"), QStringLiteral("プリンタ"),
                         {4170, 4350, 1320, 390});
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("プレビュー"),
                      {120, 4860, 1440, 435});
    Command1[0] =
        button(this, QStringLiteral("Command1_0"), kPrintCaption, {2640, 4860, 1320, 435});
    Command1[1] = button(this, QStringLiteral("Command1_1"), QStringLiteral("閉じる"),
                         {4170, 4860, 1320, 435});
}

void fomPrint::buildGeneralPage(QWidget *page)
{
    caption(page, QStringLiteral("クラス"), {120, 150, 700, 285});
    cmbClassLap[0] = make<QComboBox>(page, QStringLiteral("cmbClassLap0"), {1440, 105, 2400, 345});
    caption(page, QStringLiteral("印刷ﾗｯﾌﾟ範囲"), {120, 555, 1250, 285});
    cmbClassLap[1] = make<QComboBox>(page, QStringLiteral("cmbClassLap1"), {1440, 510, 2400, 345});
    caption(page, QStringLiteral("開始ﾍﾟｰｼﾞ"), {120, 1395, 1000, 285});
    Text1[0] = box(page, QStringLiteral("Text1_0"), {1140, 1365, 600, 315}, 3, true);
    caption(page, QStringLiteral("終了ﾍﾟｰｼﾞ"), {1980, 1395, 1000, 285});
    Text1[1] = box(page, QStringLiteral("Text1_1"), {3000, 1365, 600, 315}, 3, true);
    // One label serves both the general and the paper tab; TabStrip1_Click moves it to the tab
    // that is opened. This place is the one for the general tab.
    lblPageMax = make<QLabel>(page, QStringLiteral("lblPageMax"), {1500, 950, 2100, 285});
    lblPageMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two notes share the same spot: this one describes the chosen class and lap, the next one
    // announces the automatic run. Check1_Click shows one and hides the other.
    Label1[4] = make<QLabel>(page, QStringLiteral("Label1_4"), {120, 1830, 4000, 315});
    Label1[4]->setAutoFillBackground(true);
    Label1[5] = make<QLabel>(page, QStringLiteral("Label1_5"), {120, 1830, 4700, 315});
    Label1[5]->setText(QStringLiteral("◇ 自動設定を適用  (上の設定に依存しません)"));
    QFont bold = Label1[5]->font();
    bold.setBold(true);
    Label1[5]->setFont(bold);
    Label1[5]->setAutoFillBackground(true);
    Label1[5]->raise();
}

void fomPrint::buildPaperPage(QWidget *page)
{
    const QString names[] = {QStringLiteral("余白上twip"), QStringLiteral("余白左twip"),
                             QStringLiteral("余白下twip")};
    // The box order is top, left, bottom. showSettings, takeBoxes and the cast to MarginBox in
    // marginLostFocus all rely on it, so a new order here needs the same change there.
    for (int i = 0; i < 3; ++i) {
        caption(page, names[i], {120, 165 + 390 * i, 1150, 285});
        txtTLHight[std::size_t(i)] = box(page, QStringLiteral("txtTLHight%1").arg(i),
                                         {1320, 135 + 390 * i, 720, 315}, pp::kBoxMaxLength);
    }
    caption(page, QStringLiteral("用紙ｻｲｽﾞ"), {2280, 165, 950, 285});
    cmbPapaer = make<QComboBox>(page, QStringLiteral("cmbPapaer"), {3240, 120, 1950, 345});
    caption(page, QStringLiteral("倍率％"), {2280, 555, 950, 285});
    txtZoom = box(page, QStringLiteral("txtZoom"), {3240, 525, 660, 315}, pp::kBoxMaxLength, true);
    updZoom = make<platform::UpDown>(page, QStringLiteral("updZoom"), {3900, 525, 255, 315});
    caption(page, QStringLiteral("(1㎜≒57twip)×倍率％"), {120, 1290, 2700, 285});
    cmdPapaer[0] = button(page, QStringLiteral("cmdPapaer0"), QStringLiteral("元に戻す"),
                          {2280, 1680, 1320, 390});
    cmdPapaer[1] = button(page, QStringLiteral("cmdPapaer1"), QStringLiteral("ﾃﾞﾌｵﾙﾄ"),
                          {3720, 1680, 1320, 390});
}

void fomPrint::buildTimePage(QWidget *page)
{
    chkTime = checkBox(page, QStringLiteral("chkTime"), QStringLiteral("時間を印刷"),
                       {300, 210, 2200, 300});
    opsTime[0] = make<QRadioButton>(page, QStringLiteral("opsTime0"), {600, 630, 2400, 300});
    opsTime[0]->setText(QStringLiteral("印刷時の現時間"));
    opsTime[1] = make<QRadioButton>(page, QStringLiteral("opsTime1"), {600, 990, 2400, 300});
    opsTime[1]->setText(QStringLiteral("手書き記入用"));
    cmdSyomei = button(page, QStringLiteral("cmdSyomei"), QStringLiteral("元に戻す"),
                       {3720, 1680, 1320, 390});
    const QString names[] = {QStringLiteral("審査委員長"), QStringLiteral("競技監督"),
                             QStringLiteral("計時長")};
    // The three officials' boxes stay hidden but still work as values: they count towards the page
    // height, are saved by PrintSetupApply and are switched on by Form_Load.
    for (int i = 0; i < 3; ++i) {
        chkYakuin[std::size_t(i)] = checkBox(page, QStringLiteral("chkYakuin%1").arg(i), names[i],
                                             {3300, 210 + 330 * i, 1700, 300});
        chkYakuin[std::size_t(i)]->setVisible(false);
    }
}

void fomPrint::buildPrinterPage(QWidget *page)
{
    lblPrinterName = make<QLabel>(page, QStringLiteral("lblPrinterName"), {120, 120, 5000, 315});
    lblPrinterName->setFrameStyle(QFrame::Box | QFrame::Plain);
    lstPrinterName =
        make<QListWidget>(page, QStringLiteral("lstPrinterName"), {120, 540, 3900, 1500});
    cmdPrinterName = button(page, QStringLiteral("cmdPrinterName"), QStringLiteral("OK"),
                            {4200, 1650, 900, 390});
}

void fomPrint::connectControls()
{
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int i) { TabStrip1_Click(i); });
    // activated is sent for a choice made by the user and not for setCurrentIndex, so code that
    // changes a list has to call the matching handler itself, as PrinterButton does for the paper.
    for (int i = 0; i < 2; ++i) {
        connect(cmbClassLap[std::size_t(i)], &QComboBox::activated, this, [this, i] {
            if (!loading_)
                ClassLapCheng(i);
        });
    }
    connect(cmbPapaer, &QComboBox::activated, this, [this] { cmbPapaer_Click(); });
    connect(updZoom, &QAbstractSlider::valueChanged, this, [this] { updZoom_Change(); });
    // Typing marks the zoom as edited but does not recount the pages yet. That waits for
    // zoomLostFocus, so a half-typed number such as the 7 of 75 is not applied.
    connect(txtZoom, &QLineEdit::textChanged, this, [this] {
        if (loading_)
            return;
        cmdPapaer[0]->setEnabled(true);
        markEdited();
    });
    for (int i = 0; i < 3; ++i) {
        QLineEdit *e = txtTLHight[std::size_t(i)];
        // The margins are taken over at every keystroke, yet the range check and the page recount
        // wait until the box loses the focus.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (loading_)
                return;
            cmdPapaer[0]->setEnabled(true);
            takeBoxes();
            markEdited();
        });
        // A margin not above 0 reads "0", whatever road changed it.
        platform::FieldValidator::of(e)->setAfterKey(&pp::marginBoxAfterKey);
        e->installEventFilter(this);
    }
    // A zoom reading 0 reads "50", and the up-down follows.
    platform::FieldValidator::of(txtZoom)->setAfterKey(
        [](const QString &text) { return pp::zoomBoxAfterKey(text); });
    // Runs when the box's rule has put in 50. ZoomApply reads the up-down and not the box, so the
    // up-down is set first, with its signals blocked to keep updZoom_Change from doing the same
    // work.
    connect(platform::FieldValidator::of(txtZoom), &platform::FieldValidator::ruleApplied, this,
            [this] {
                if (updZoom->value() == 50)
                    return;
                {
                    const QSignalBlocker block(updZoom);
                    updZoom->setValue(50);
                }
                edited_ = true;
                ZoomApply();
            });
    txtZoom->installEventFilter(this);
    for (QLineEdit *e : Text1)
        e->installEventFilter(this);
    connect(cmdPapaer[0], &QPushButton::clicked, this, [this] { cmdPapaer_Click(0); });
    connect(cmdPapaer[1], &QPushButton::clicked, this, [this] { cmdPapaer_Click(1); });
    // clicked is not sent when code calls setChecked, so the time box needs no loading_ test. The
    // officials' boxes below use toggled, which is sent for both, and therefore test it.
    connect(chkTime, &QCheckBox::clicked, this, [this] { timeEdited(true); });
    for (QRadioButton *o : opsTime)
        connect(o, &QRadioButton::clicked, this, [this] { timeEdited(false); });
    for (QCheckBox *c : chkYakuin)
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                timeEdited(true);
        });
    connect(cmdSyomei, &QPushButton::clicked, this, [this] { cmdSyomei_Click(); });
    // The printer tab's OK is offered just for a printer other than the current one.
    connect(lstPrinterName, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        cmdPrinterName->setEnabled(it && it->text() != printer_);
    });
    connect(cmdPrinterName, &QPushButton::clicked, this, [this] { PrinterOk(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(Command1[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { Command1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

bool fomPrint::eventFilter(QObject *watched, QEvent *event)
{
    // Filters the zoom, margin and page boxes. Anything that is neither zoom nor page must be a
    // margin box, since no other line edits get this filter; the index search under FocusOut
    // depends on that.
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    const bool zoom = e == txtZoom;
    const bool page = e == Text1[0] || e == Text1[1];
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is swallowed in the zoom and margin boxes, so it does not travel on to the dialog,
        // where Qt can answer it by pressing a default button. In the page boxes it passes
        // through.
        if (!page && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (!platform::leftClickReleased(event))
            break;
        // A click selects the number so that typing replaces it: up to 3 characters for a zoom or
        // page, 4 for a margin. The release is consumed, so the line edit does not handle it after
        // the selection is made.
        e->setSelection(0, zoom || page ? 3 : 4);
        return true;
    case QEvent::FocusOut:
        if (!platform::leavesBox(event))
            break;
        // The check runs before the event is passed on, so the box still gets its own focus-out
        // handling afterwards. The page boxes have no check here; pageRangeOk tests them when a
        // command is started.
        if (zoom)
            zoomLostFocus();
        else if (!page)
            marginLostFocus(
                int(std::find(txtTLHight.begin(), txtTLHight.end(), e) - txtTLHight.begin()));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Opening.

void fomPrint::Form_Load()
{
    // Fills the dialog in dependent steps: paper list, settings, page height, then class and lap
    // lists with their page count. loading_ stays set throughout, so the connected handlers ignore
    // the changes.
    loading_ = true;
    for (const pp::PaperChoice &p : pp::PaperList())
        cmbPapaer->addItem(p.text, p.code);
    Text1[0]->setText(QStringLiteral("1"));
    Text1[1]->setText(QStringLiteral("1"));
    pageHeight_ = kPageHeightPlain;
    applied_ = loadRankPrintSettings(iniPath_);
    prevueZoom_ = applied_.prevueZoom;
    Label2->clear();
    lstPrinterName->addItems(pp::printerChoices());
    setPrinter(pp::currentPrinterFor(applied_.printerName));
    // The range must be set before showSettings, because the up-down limits a value to the range
    // it has at that moment. zoomLostFocus and boxZoom take their limits from here too.
    updZoom->setRange(50, 100);
    showSettings(applied_);
    chkTime->setChecked(applied_.time);
    opsTime[applied_.timeNow ? 0 : 1]->setChecked(true);
    for (std::size_t i = 0; i < 3; ++i)
        chkYakuin[i]->setChecked(
            std::array{applied_.chief, applied_.director, applied_.recorder}[i]);
    TabStrip1->setCurrentIndex(0);
    txtSupplier->setText(applied_.supplier);
    // The height has to be known before ClassListSet, which ends in a page count that uses it.
    recountPageHeight();
    ClassListSet();
    Command1[0]->setText(kPrintCaption);
    Label1[5]->setVisible(false);
    cmdPapaer[0]->setEnabled(false);
    cmdSyomei->setEnabled(false);
    cmdPrinterName->setEnabled(false);
    TabStrip1_Click(0);
    opsTime[0]->setEnabled(chkTime->isChecked());
    opsTime[1]->setEnabled(chkTime->isChecked());
    // From here on changes count as edits again. The signals of the officials' boxes are blocked
    // below, so that timeEdited runs once for all of them instead of once per box.
    loading_ = false;
    // The officials' captions and the time are on by default: switching them on is an edit.
    bool changed = false;
    for (QCheckBox *c : chkYakuin) {
        changed = changed || !c->isChecked();
        const QSignalBlocker block(c);
        c->setChecked(true);
    }
    changed = changed || !chkTime->isChecked();
    chkTime->setChecked(true);
    // If the stored settings had one of these off, the dialog opens with the apply caption.
    // timeEdited enables cmdSyomei, and PrintButtonSet then keeps that caption. If all four were
    // on, it opens ready to print.
    if (changed)
        timeEdited(true);
    PrintButtonSet();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void fomPrint::showSettings(const RankPrintSettings &s)
{
    // The old loading_ value is put back at the end instead of false, so a call from inside
    // Form_Load does not end the loading state too early. The other methods that save wasLoading
    // do so for the same reason.
    const bool wasLoading = loading_;
    loading_ = true;
    // A paper code that is not in the list gives a negative row, which falls back to the first
    // paper. paperCode_ is then read from the row really shown, not from the settings.
    cmbPapaer->setCurrentIndex(std::max(pp::paperRowOfCode(s.paperCode), 0));
    paperCode_ = cmbPapaer->currentData().toInt();
    txtZoom->setText(QString::number(s.zoom));
    updZoom->setValue(s.zoom);
    zoom_ = s.zoom;
    txtTLHight[0]->setText(QString::number(s.top));
    txtTLHight[1]->setText(QString::number(s.left));
    txtTLHight[2]->setText(QString::number(s.under));
    // The margin handlers skip their work while loading_ is set, so the members have to be taken
    // from the boxes explicitly.
    takeBoxes();
    loading_ = wasLoading;
}

void fomPrint::setPrinter(const QString &name)
{
    // Changes the name in the dialog but saves nothing; PrinterOk writes it to the settings file.
    printer_ = name;
    Label2->setText(QStringLiteral("プリンター： ") + name);
    lblPrinterName->setText(name);
}

// ---------------------------------------------------------------------------------------------
// Tabs, class and lap lists, pages.

void fomPrint::TabStrip1_Click(int tab)
{
    // Moves the page count label to the opened tab. The printer tab needs no preparation, and the
    // time tab brings its two options in line with the time box.
    if (tab == 0) {
        lblPageMax->setParent(TabStrip1->widget(0));
        lblPageMax->setGeometry(pixels({1500, 950, 2100, 285}));
    } else if (tab == 1) {
        lblPageMax->setParent(TabStrip1->widget(1));
        lblPageMax->setGeometry(pixels({2280, 960, 2700, 285}));
    } else if (tab == 2) {
        opsTime[0]->setEnabled(chkTime->isChecked());
        opsTime[1]->setEnabled(chkTime->isChecked());
    }
    // Qt hides a widget that is given a new parent, so the visibility must be set after the move.
    // The count is shown on the first two tabs and not while the automatic run is ticked.
    lblPageMax->setVisible(!Check1->isChecked() && tab <= 1);
}

int fomPrint::selectedSlot() const
{
    // A disabled list holds just the placeholder entry, whose data is 0. Returning -1 keeps it
    // from being mistaken for class slot 0.
    return cmbClassLap[0]->isEnabled() && cmbClassLap[0]->currentIndex() >= 0
               ? cmbClassLap[0]->currentData().toInt()
               : -1;
}

int fomPrint::selectedLap() const
{
    // Gives 0 for no lap. The placeholder entry carries 1 as its data, so the enabled test is what
    // keeps it from passing as lap 1.
    return cmbClassLap[1]->isEnabled() && cmbClassLap[1]->currentIndex() >= 0
               ? cmbClassLap[1]->currentData().toInt()
               : 0;
}

int fomPrint::paperPercent() const
{
    // The row is limited to the table's range because a combo box without a selection reports -1.
    // The percentages are matched to the papers by row number.
    const int row = std::clamp(cmbPapaer->currentIndex(), 0, pp::kPaperRows - 1);
    return pp::rankingPaperPercent()[std::size_t(row)];
}

void fomPrint::ClassListSet()
{
    // Fills the class list and everything that follows from it. With no classes both lists get a
    // disabled placeholder, which selectedSlot and selectedLap report as -1 and 0.
    const bool wasLoading = loading_;
    loading_ = true;
    cmbClassLap[0]->clear();
    const auto entries = rankClassEntries(grids_, captions_);
    for (const RankClassEntry &e : entries)
        cmbClassLap[0]->addItem(e.text, e.slot);
    if (entries.empty()) {
        cmbClassLap[0]->addItem(kNoClassText, 0);
        cmbClassLap[0]->setEnabled(false);
        cmbClassLap[1]->clear();
        cmbClassLap[1]->addItem(kNoLapText, 1);
        cmbClassLap[1]->setEnabled(false);
        pageCount_ = 0;
        lblPageMax->setText(rankPageCountText(0));
    } else {
        // The order matters: the lap list needs the selected class, and the page count and note
        // need both class and lap.
        cmbClassLap[0]->setCurrentIndex(rankPreselectedEntry(entries, state_.CurrentClassSlot));
        LapListSet(selectedSlot());
        PageCountSet(true);
        NoteSet();
    }
    loading_ = wasLoading;
}

void fomPrint::LapListSet(int slot)
{
    const bool wasLoading = loading_;
    loading_ = true;
    cmbClassLap[1]->clear();
    const int n = rankPrintLap(grids_, slot);
    // Laps run from the highest down, so index 0, selected below, is the latest printable one.
    // With n = 3 the list reads 3, 2, 1 and lap 3 is preselected.
    for (int k = n; k >= 1; --k)
        cmbClassLap[1]->addItem(rankLapEntryText(k), k);
    if (n == 0)
        cmbClassLap[1]->addItem(kNoLapText, 1);
    cmbClassLap[1]->setEnabled(n > 0);
    cmbClassLap[1]->setCurrentIndex(0);
    loading_ = wasLoading;
}

void fomPrint::ClassLapCheng(int index)
{
    // index 0 is the class list and 1 the lap list. A new class refills the laps before the pages
    // are counted, or the count would use a lap of the previous class.
    const int slot = selectedSlot();
    if (slot < 0)
        return;
    if (index == 0)
        LapListSet(slot);
    PageCountSet(true);
    NoteSet();
    PrintButtonSet();
}

void fomPrint::PageCountSet(bool fillStartBox)
{
    // Counts with the zoom text in the box rather than zoom_, so the box must be up to date before
    // the call. No class or no lap gives 0 pages.
    const int slot = selectedSlot();
    const int lap = selectedLap();
    if (slot < 0) {
        pageCount_ = 0;
    } else {
        pageCount_ = lap > 0 ? rankDialogPageCount(grids_, slot, lap, paperPercent(),
                                                   pp::boxNumber(txtZoom->text()), pageHeight_,
                                                   top_, bottom_)
                             : 0;
    }
    // The start page goes back to 1 for a new class or lap and after applying. Zoom and paper
    // changes pass false and leave the user's start page alone.
    if (fillStartBox)
        Text1[0]->setText(QStringLiteral("1"));
    // The end box never shows less than 1, although pageCount_ and the label may say 0. A count of
    // 5 gives 5, a count of 0 gives 1.
    Text1[1]->setText(QString::number(std::max(pageCount_, 1)));
    lblPageMax->setText(rankPageCountText(pageCount_));
}

void fomPrint::NoteSet()
{
    const int slot = selectedSlot();
    const int lap = selectedLap();
    // Without a class and lap the note is emptied and its background switched off, so no coloured
    // bar is left from an earlier choice.
    if (slot < 0 || lap < 1) {
        Label1[4]->clear();
        Label1[4]->setAutoFillBackground(false);
        return;
    }
    const RankNote note = rankNote(state_, slot, lap);
    Label1[4]->setText(note.text);
    QPalette pal = Label1[4]->palette();
    pal.setColor(QPalette::Window, note.background);
    Label1[4]->setPalette(pal);
    Label1[4]->setAutoFillBackground(true);
}

void fomPrint::PrintButtonSet()
{
    // An enabled undo button on the paper or time tab means there are unapplied changes, so
    // applying comes before printing. Handlers that clear such changes must disable their undo
    // button before calling here.
    if (cmdPapaer[0]->isEnabled() || cmdSyomei->isEnabled()) {
        Command1[0]->setText(kApplyCaption);
        Command1[0]->setEnabled(true);
        return;
    }
    Command1[0]->setText(kPrintCaption);
    // The automatic run needs lap progress in the competition, whichever class is selected.
    // Otherwise the lap list decides: it is enabled when the class has a lap to print.
    if (Check1->isChecked() && anyLapProgress(state_))
        Command1[0]->setEnabled(true);
    else
        Command1[0]->setEnabled(cmbClassLap[1]->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Paper tab.

void fomPrint::markEdited()
{
    // Sets edited_ as a note for the focus-out handlers, which call ZoomApply when they find it
    // set and then clear it.
    Command1[0]->setText(kApplyCaption);
    Command1[0]->setEnabled(true);
    edited_ = true;
}

void fomPrint::takeBoxes()
{
    top_ = pp::boxNumber(txtTLHight[0]->text());
    left_ = pp::boxNumber(txtTLHight[1]->text());
    bottom_ = pp::boxNumber(txtTLHight[2]->text());
}

void fomPrint::ZoomApply()
{
    {
        // The up-down is the source here and the box is overwritten from it, so callers bring the
        // up-down to the wanted zoom first. loading_ keeps this write from being marked as typing.
        const bool wasLoading = loading_;
        loading_ = true;
        txtZoom->setText(QString::number(updZoom->value()));
        loading_ = wasLoading;
    }
    zoom_ = updZoom->value();
    Command1[0]->setText(kApplyCaption);
    // Enabling the undo button is what makes PrintButtonSet keep the apply caption. A caller that
    // restores saved values has to disable it again afterwards.
    cmdPapaer[0]->setEnabled(true);
    Command1[0]->setEnabled(true);
    takeBoxes();
    // Without a lap there is nothing to count, so the old count and end page stay. The start page
    // is kept in either case.
    if (selectedLap() > 0)
        PageCountSet(false);
}

void fomPrint::cmbPapaer_Click()
{
    // Leaves paperCode_ as it was; PrintSetupApply takes it from the list. The page count already
    // follows the new paper, because paperPercent reads the selected row.
    if (updZoom->value() == 0 || cmbPapaer->currentIndex() < 0)
        return;
    cmdPapaer[0]->setEnabled(true);
    ZoomApply();
    if (pageCount_ == 0)
        Text1[1]->setText(QStringLiteral("1"));
}

void fomPrint::updZoom_Change()
{
    // Ends the circle between box and up-down: once both show the same number, nothing more is
    // done.
    if (loading_ || pp::boxNumber(txtZoom->text()) == updZoom->value())
        return;
    txtZoom->setText(QString::number(updZoom->value()));
    edited_ = true;
    ZoomApply();
}

void fomPrint::marginLostFocus(int index)
{
    // index names the box that was left, and checkDialogMargins returns all three values, since
    // correcting one margin can depend on the others. printCommand and previewCommand also call
    // this, with Bottom, when the margins leave no room.
    takeBoxes();
    const MarginCheck c =
        checkDialogMargins(pageHeight_, top_, left_, bottom_,
                           platform::Grid::leadingNumber(txtZoom->text()), MarginBox(index));
    const int values[] = {c.top, c.left, c.bottom};
    // Boxes that already show the right number are not rewritten. A rewritten box sends
    // textChanged, which sets edited_, so the corrected margin leads to a new page count below.
    for (int i = 0; i < 3; ++i) {
        if (pp::boxNumber(txtTLHight[std::size_t(i)]->text()) != values[i])
            txtTLHight[std::size_t(i)]->setText(QString::number(values[i]));
    }
    takeBoxes();
    if (c.changed())
        platform::msgBox(dialogMarginMessage(c.names), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, kTitle, 1, this);
    if (edited_) {
        ZoomApply();
        edited_ = false;
    }
    if (pageCount_ == 0)
        Text1[1]->setText(QStringLiteral("1"));
}

// With the range 50 to 100 set in Form_Load, a box number of 150 gives 100 and one of 20 gives 50.
int fomPrint::boxZoom() const
{
    // Whatever reached the box (a drop leaves it without a focus change), the zoom stays within
    // its up-down's range.
    return std::clamp(pp::boxNumber(txtZoom->text()), updZoom->minimum(), updZoom->maximum());
}

void fomPrint::zoomLostFocus()
{
    // A zoom within range is passed to the up-down and applied if it was edited. Anything else
    // brings a message, and the box returns to the up-down's last value: 120 typed over 80 becomes
    // 80 again.
    const double v = platform::Grid::leadingNumber(txtZoom->text());
    if (v >= updZoom->minimum() && v <= updZoom->maximum()) {
        {
            // Blocked because the value comes from the box itself; ZoomApply below does what the
            // up-down's handler would do, and just when there was an edit.
            const QSignalBlocker block(updZoom);
            updZoom->setValue(pp::boxNumber(txtZoom->text()));
        }
        if (edited_) {
            ZoomApply();
            edited_ = false;
        }
        return;
    }
    platform::msgBox(dialogZoomMessage(), platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     kTitle, 1, this);
    const bool wasLoading = loading_;
    loading_ = true;
    txtZoom->setText(QString::number(updZoom->value()));
    loading_ = wasLoading;
}

void fomPrint::cmdPapaer_Click(int index)
{
    // Button 0 reads the settings file again and drops unapplied paper changes. ZoomApply recounts
    // the pages but also enables the undo button and sets the apply caption, so both are put right
    // after it.
    if (index == 0) {
        const RankPrintSettings s = loadRankPrintSettings(iniPath_);
        applied_ = s;
        showSettings(s);
        ZoomApply();
        cmdPapaer[0]->setEnabled(false);
        PrintButtonSet();
        return;
    }
    // Button 1 fills in the default margins, A4 and 100 percent. Nothing is saved: ZoomApply
    // leaves the dialog waiting for apply, and the undo button can still bring back the stored
    // values.
    txtTLHight[0]->setText(QStringLiteral("350"));
    txtTLHight[1]->setText(QStringLiteral("500"));
    txtTLHight[2]->setText(QStringLiteral("500"));
    cmbPapaer->setCurrentIndex(pp::paperRowOfCode(pp::kPaperA4));
    txtZoom->setText(QStringLiteral("100"));
    {
        const QSignalBlocker block(updZoom);
        updZoom->setValue(100);
    }
    ZoomApply();
}

// ---------------------------------------------------------------------------------------------
// Time tab, printer tab, the automatic box.

void fomPrint::recountPageHeight()
{
    // The height depends on whether anything at all is printed for time or officials, not on how
    // many items. One ticked box is enough.
    bool any = chkTime->isChecked();
    for (QCheckBox *c : chkYakuin)
        any = any || c->isChecked();
    pageHeight_ = rankPageHeight(any);
}

void fomPrint::timeEdited(bool heightChanges)
{
    // Common end of every change on the time tab. heightChanges is false for the two time options,
    // because choosing between them does not alter the page height. The pages are not recounted
    // here; PrintSetupApply does that.
    opsTime[0]->setEnabled(chkTime->isChecked());
    opsTime[1]->setEnabled(chkTime->isChecked());
    cmdSyomei->setEnabled(true);
    Command1[0]->setText(kApplyCaption);
    Command1[0]->setEnabled(true);
    if (heightChanges)
        recountPageHeight();
}

void fomPrint::cmdSyomei_Click()
{
    // Restores from applied_, the last loaded or applied values, and does not read the file.
    // loading_ silences the officials' toggled signals, which would enable the undo button again.
    const bool wasLoading = loading_;
    loading_ = true;
    const bool flags[] = {applied_.chief, applied_.director, applied_.recorder};
    for (int i = 0; i < 3; ++i)
        chkYakuin[std::size_t(i)]->setChecked(flags[i]);
    chkTime->setChecked(applied_.time);
    opsTime[applied_.timeNow ? 0 : 1]->setChecked(true);
    opsTime[0]->setEnabled(chkTime->isChecked());
    opsTime[1]->setEnabled(chkTime->isChecked());
    loading_ = wasLoading;
    recountPageHeight();
    cmdSyomei->setEnabled(false);
    PrintButtonSet();
}

void fomPrint::PrinterOk()
{
    // Does nothing unless a row is both current and selected, so PrinterButton can call it without
    // checking. The name is saved at once, while paper and time changes wait for apply.
    QListWidgetItem *it = lstPrinterName->currentItem();
    if (!it || !it->isSelected())
        return;
    setPrinter(it->text());
    lstPrinterName->clearSelection();
    lstPrinterName->setCurrentItem(nullptr);
    cmdPrinterName->setEnabled(false);
    saveRankPrinterName(iniPath_, printer_);
    cmdPapaer[0]->setEnabled(false);
    PrintButtonSet();
}

void fomPrint::PrinterButton()
{
    // A cancelled setup leaves the dialog as it was.
    pp::PrintSetupDialog setup(printer_, this);
    if (setup.exec() != QDialog::Accepted)
        return;
    // The setup made its choice the program's printer: the dialog follows it, takes its paper,
    // then stores a printer still selected in the printer tab's list as its "OK" does.
    setPrinter(pp::programPrinter());
    const bool wasLoading = loading_;
    loading_ = true;
    const int row = pp::paperRowOfCode(pp::printerPaperCode(printer_));
    // A printer paper that is not in the list keeps the present choice. setCurrentIndex does not
    // send activated, so the paper handler is called by hand, and just when the row has changed.
    if (row >= 0) {
        const bool changed = row != cmbPapaer->currentIndex();
        cmbPapaer->setCurrentIndex(row);
        paperCode_ = cmbPapaer->currentData().toInt();
        if (changed)
            cmbPapaer_Click();
    }
    PrinterOk();
    loading_ = wasLoading;
    PrintButtonSet();
}

void fomPrint::Check1_Click()
{
    // The automatic run chooses classes and laps itself, so the note and page count of the
    // selected class are hidden while it is ticked.
    Label1[5]->setVisible(Check1->isChecked());
    Label1[4]->setVisible(!Check1->isChecked());
    lblPageMax->setVisible(!Check1->isChecked() && TabStrip1->currentIndex() <= 1);
    PrintButtonSet();
}

// ---------------------------------------------------------------------------------------------
// Buttons.

void fomPrint::Command1_Click(int index)
{
    switch (index) {
    case 0:
        // The caption is compared, not a flag, so whatever last set the button's text has decided
        // what this click does.
        if (Command1[0]->text() == kApplyCaption)
            PrintSetupApply();
        else
            printCommand();
        break;
    case 1:
        reject();
        break;
    case 2:
        PrinterButton();
        break;
    default:
        break;
    }
}

void fomPrint::Command2_Click()
{
    previewCommand();
}

void fomPrint::PrintSetupApply()
{
    // Gathers the controls into applied_ and saves them together. Printer and sponsor line are not
    // part of this; they are saved by PrinterOk and by the print and preview commands.
    paperCode_ = cmbPapaer->currentData().toInt();
    zoom_ = boxZoom();
    takeBoxes();
    applied_.top = top_;
    applied_.left = left_;
    applied_.under = bottom_;
    applied_.zoom = zoom_;
    applied_.paperCode = paperCode_;
    applied_.chief = chkYakuin[0]->isChecked();
    applied_.director = chkYakuin[1]->isChecked();
    applied_.recorder = chkYakuin[2]->isChecked();
    applied_.time = chkTime->isChecked();
    applied_.timeNow = opsTime[0]->isChecked();
    // A failed save is reported, but the new values remain in force in the open dialog and the
    // button goes back to printing.
    if (!saveRankPrintApply(iniPath_, applied_))
        platform::msgBox(QStringLiteral("印刷設定を保存できませんでした。\r") + iniPath_,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, kTitle, 1, this);
    cmdPapaer[0]->setEnabled(false);
    cmdSyomei->setEnabled(false);
    PageCountSet(true);
    NoteSet();
    PrintButtonSet();
}

void fomPrint::copydata(int PicSizBPos)
{
    // Kept in the member for the next preview opened from this dialog, and in the settings file
    // for the next time the dialog is loaded.
    prevueZoom_ = PicSizBPos;
    saveRankPrevueZoom(iniPath_, PicSizBPos);
}

// ---------------------------------------------------------------------------------------------
// Print and preview.

bool fomPrint::PrintTieCheck(const std::vector<int> &slotList)
{
    // The check reports whether to stop, and the result is turned round here: true means the
    // command may go on.
    const bool stop = CheckUnresolvedTiesOf(
        state_, grids_, slotList, [this](int slot) { return captions_[std::size_t(slot)]; },
        showTieDialog);
    return !stop;
}

bool fomPrint::pageRangeOk(int p0, int p1)
{
    // Pages count from 1 and both ends are included. With 5 pages, 2 to 4 passes, while 0 to 3, 4
    // to 2 and 3 to 6 bring the message.
    if (p0 >= 1 && p1 >= p0 && p1 <= pageCount_)
        return true;
    platform::msgBox(rankPageRangeText(pageCount_), platform::MsgButtons::Ok,
                     platform::MsgIcon::None, kTitle, 1, this);
    return false;
}

int fomPrint::automaticPageCount() const
{
    // Adds up the pages with the same laps, paper, zoom and margins as the loop in printCommand,
    // so that the total in the busy window matches what is sent. zoom_ and the margins must have
    // been taken from the boxes before.
    int pages = 0;
    for (const RankClassEntry &e : rankClassEntries(grids_, captions_)) {
        const int n = rankPrintLap(grids_, e.slot);
        if (n > 0)
            pages += rankDialogPageCount(grids_, e.slot, n, paperPercent(), zoom_, pageHeight_,
                                         top_, bottom_);
    }
    return pages;
}

std::unique_ptr<fomPrevue> fomPrint::loadPreview()
{
    // The caller owns the preview, which keeps a reference to this dialog and therefore must not
    // outlive it. Form_Load copies the settings but shows no window.
    auto preview = std::make_unique<fomPrevue>(*this);
    preview->Form_Load();
    return preview;
}

void fomPrint::printCommand()
{
    // Works through the checks first, then opens the printer, then draws. Each check that fails
    // returns with the dialog still open, so the user can correct the entry and press the button
    // again.
    const bool automatic = Check1->isChecked();
    const int slot = selectedSlot();
    const int lap = selectedLap();
    // The final ranking of the selected class has its ties settled first, in the automatic run
    // as well (there for the lap the run prints of it); the other classes of the automatic run
    // print open groups with empty ranks.
    const int printedLap = automatic && slot >= 0 ? rankPrintLap(grids_, slot) : lap;
    // Ties are checked just when the lap to print equals the slot's lap count. With 3 laps,
    // printing lap 2 skips the check and printing lap 3 runs it.
    if (slot >= 0 && printedLap > 0 && printedLap == state_.SlotLapCount[std::size_t(slot)] &&
        !PrintTieCheck({slot}))
        return;
    // The sponsor line is kept in the settings file, which cannot hold every character: such a
    // text stops the command before anything is saved or printed.
    if (!platform::writableOrTold(
            platform::unwritableText(QStringLiteral("協賛名など"), txtSupplier->text()), kTitle,
            this)) {
        txtSupplier->setFocus();
        return;
    }
    saveRankSupplier(iniPath_, txtSupplier->text());
    takeBoxes();
    zoom_ = boxZoom();
    // marginLostFocus corrects the boxes and tells the user. The print stops here even so, because
    // the corrected margins can change the page count.
    if (!marginsLeaveRoom(pageHeight_, top_, bottom_)) {
        marginLostFocus(int(MarginBox::Bottom));
        return;
    }
    const int p0 = pp::boxNumber(Text1[0]->text());
    const int p1 = pp::boxNumber(Text1[1]->text());
    // The automatic run ignores the page boxes and needs lap progress instead. Otherwise the typed
    // range must fit pageCount_.
    if (automatic ? !anyLapProgress(state_) : !pageRangeOk(p0, p1))
        return;
    bool cancelled = false;
    // A null target has two meanings: if the user cancelled, the dialog stays open; if no target
    // could be opened, it closes as rejected.
    auto target = pp::openPrintTarget(printer_, choosePdfFile, kTitle, &cancelled);
    if (!target) {
        if (!cancelled)
            reject();
        return;
    }
    pp::PrintJob job(*target);
    if (!job.applyPaper(cmbPapaer->currentData().toInt(), kTitle))
        return;
    job.setOrientation(pp::Orientation::Portrait);
    const float siz = pp::sheetScale(paperPercent(), zoom_);
    // The sheet is drawn through a preview window that is never shown. It is loaded after margins
    // and zoom were taken from the boxes.
    std::unique_ptr<fomPrevue> preview = loadPreview();
    {
        // The busy window says how many of the pages are printed.
        const int printed = automatic ? automaticPageCount() : p1 - p0 + 1;
        common::fomAnima progress(this, common::fomAnima::Layout::WithProgress);
        progress.setWindowTitle(kTitle);
        progress.xPray = QStringLiteral("Filecopy");
        progress.show();
        progress.setMessage(rankPrintingText(0, printed));
        // Turns the job's progress into whole percent and a text: 1 page of 3 gives 33. It refers
        // to the busy window, so it is declared after it and destroyed before it.
        const pp::PrintProgress shown(job, printed, [&progress](int done, int all) {
            progress.ProgressBar1->setValue(done * 100 / all);
            progress.Label1->setText(rankPrintingText(done, all));
        });
        job.print(kTitle, [&](pp::DrawSurface &surface) {
            if (!automatic) {
                int flag = 0;
                // PrintStart counts pages from 0 while the boxes count from 1, so pages 2 to 4 are
                // passed as 1 to 3.
                preview->PrintStart(surface, siz, slot, p0 - 1, p1 - 1, left_, top_, bottom_, lap,
                                    flag);
                return;
            }
            // One flag is passed by reference through the calls for all classes, so what one class
            // leaves in it is seen by the next. The loop ends early if it is still -1 after a
            // class and the surface has failed.
            int flag = -1;
            for (const RankClassEntry &e : rankClassEntries(grids_, captions_)) {
                // Each class is printed at its own latest printable lap, whatever the lap list
                // shows. Classes without one are left out, as they are in automaticPageCount.
                const int n = rankPrintLap(grids_, e.slot);
                if (n == 0)
                    continue;
                const int pages = rankDialogPageCount(grids_, e.slot, n, paperPercent(), zoom_,
                                                      pageHeight_, top_, bottom_);
                preview->PrintStart(surface, siz, e.slot, 0, pages - 1, left_, top_, bottom_, n,
                                    flag);
                if (flag == -1 && surface.failed())
                    break;
            }
        });
    }
    // The preview goes first, while the dialog it refers to is still open; then the dialog closes
    // as accepted.
    preview.reset();
    accept();
}

void fomPrint::previewCommand()
{
    // Shows the selected class and lap even when the automatic run is ticked. Ties are checked
    // under the same rule as for printing.
    const int slot = selectedSlot();
    const int lap = selectedLap();
    if (slot >= 0 && lap > 0 && lap == state_.SlotLapCount[std::size_t(slot)] &&
        !PrintTieCheck({slot}))
        return;
    // A class without pages can still be previewed: with a count of 0 the range 1 to 1 would be
    // refused, with 1 it passes.
    if (pageCount_ == 0)
        pageCount_ = 1;
    const int p0 = pp::boxNumber(Text1[0]->text());
    const int p1 = pp::boxNumber(Text1[1]->text());
    if (!pageRangeOk(p0, p1))
        return;
    takeBoxes();
    if (!marginsLeaveRoom(pageHeight_, top_, bottom_)) {
        marginLostFocus(int(MarginBox::Bottom));
        return;
    }
    saveRankSupplier(iniPath_, txtSupplier->text());
    std::unique_ptr<fomPrevue> preview;
    {
        // The busy pointer lasts for this block, so it is gone before the preview starts waiting
        // for the user.
        BusyPointer busy;
        preview = loadPreview();
        zoom_ = boxZoom();
        // The zoom step and paper row size the page picture, so they are handed over before the
        // page is drawn on it.
        preview->copydata(prevueZoom_, cmbPapaer->currentIndex());
        preview->PrevuePageShow();
    }
    // exec below does not return until the preview closes, so the hook is queued to run inside its
    // event loop. With the preview as context object, the call is dropped if the window is
    // destroyed first.
    if (previewShown)
        QTimer::singleShot(0, preview.get(), [this, p = preview.get()] { previewShown(*p); });
    preview->exec();
    preview.reset();
}

} // namespace scoring
