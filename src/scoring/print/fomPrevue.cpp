/*
 * Previews one page of the ranking sheet and prints it, with a settings panel laid over the page.
 * Form_Load copies the setup dialog's choices while suppress_ keeps the handlers quiet, and
 * copydata sets the zoom step and a new picture. PrevuePageShow then draws through PrintStart,
 * which the printer path shares. A changed margin or zoom runs PrevueSetupCheck and then
 * PrevueSetupApply, which returns to the first page and counts the pages again; a new class, lap
 * or paper goes to the owner and needs only the second step. The class and lap lists move between
 * window and panel.
 */
#include "scoring/print/fomPrevue.h"

#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrinterChoice.h"
#include "scoring/print/PlacedControls.h"
#include "scoring/print/PreviewPaging.h"
#include "scoring/print/fomPrint.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <array>

namespace scoring {

using platform::pixels;
using platform::Place;
using platform::twipsToPixels;
namespace pp = platform::print;
using namespace placed;

namespace {

const QString kTitle = QStringLiteral("PK98");

// The zoom step of the preview lives for the program run; none was shown yet at start.
int g_zoomIndex = 0;
// Set by showEvent and never cleared, so the destructor hands g_zoomIndex to the owner only once
// some preview has been on screen.
bool g_previewShown = false;

// Buttons 1 and 2 step the zoom, 4 and 5 the page.
const PreviewPaging &paging()
{
    static const PreviewPaging p{1, 2, 4, 5, int(pp::rankingZoomSteps().size()) - 1};
    return p;
}

// The four black boxes the settings panel groups its controls in (twips, inside the panel).
constexpr std::array<std::array<int, 4>, 4> kPanelBoxes{{
    {270, 570, 3390, 1500},
    {270, 1575, 3390, 3570},
    {3765, 570, 5625, 2460},
    {3765, 2565, 5625, 3570},
}};

void copyCombo(QComboBox *to, const QComboBox *from)
{
    // Clearing and refilling would otherwise fire index signals for rows nobody chose.
    const QSignalBlocker block(to);
    to->clear();
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->itemText(i), from->itemData(i));
    // Adding the first item to an empty list selects row 0, so the source's row has to be set
    // last; this also carries over -1 for no selection.
    to->setCurrentIndex(from->currentIndex());
    to->setEnabled(from->isEnabled());
}

} // namespace

// The order matters: connectControls ties signals to controls that the two build steps create. The
// values are not loaded here but in Form_Load.
fomPrevue::fomPrevue(fomPrint &owner) : QDialog(&owner, kPreviewWindowFlags), owner_(owner)
{
    openAsPreview(*this, QStringLiteral("fomPrevue"));
    buildControls();
    buildPanel();
    connectControls();
}

// The zoom step goes back to the owner on destruction, so it doesn't matter which way the window
// was closed.
fomPrevue::~fomPrevue()
{
    if (g_previewShown)
        owner_.copydata(g_zoomIndex);
}

int fomPrevue::zoomIndex() const
{
    return g_zoomIndex;
}

// isVisible is also false while the preview window itself is hidden, whatever state the panel was
// left in.
bool fomPrevue::panelOpen() const
{
    return Picture3->isVisible();
}

// ---------------------------------------------------------------------------------------------
// Controls.

void fomPrevue::buildControls()
{
    Toolbar1 = buildPreviewToolbar(this, {75, 45, 2850, 390},
                                   {{1, "縮小表示", QStyle::SP_ArrowDown, false},
                                    {2, "拡大表示", QStyle::SP_ArrowUp, false},
                                    {4, "前ページ", QStyle::SP_ArrowLeft, true},
                                    {5, "次ページ", QStyle::SP_ArrowRight, false},
                                    {7, "ﾚｲｱｳﾄ＆詳細", QStyle::SP_FileDialogDetailedView, true},
                                    {8, "表示を印刷", QStyle::SP_DialogSaveButton, false},
                                    {9, "印刷プレビュー終了", QStyle::SP_DialogCloseButton, false}},
                                   buttons, [this](int i) { Toolbar1_ButtonClick(i); });
    for (int i = 0; i < 2; ++i)
        cmbClassLap[std::size_t(i)] =
            make<QComboBox>(this, QStringLiteral("cmbClassLap%1").arg(i), {0, 0, 2115, 345});
    // The lists are made with a zero position; this call gives them their real place.
    placeCombosOnWindow();
    lblPaper = make<QLabel>(this, QStringLiteral("lblPaper"), {7605, 135, 3600, 285});

    pane = new pp::PreviewPane(
        this, {pp::kRankingPreviewFrame, QStringLiteral("picPrevue"), 21.75, true, 3810});
    // Lets eventFilter see clicks on the page, which redraw it while the panel is open.
    pane->picPrevue->installEventFilter(this);
}

void fomPrevue::buildPanel()
{
    Picture3 = make<QFrame>(this, QStringLiteral("Picture3"), {1785, 930, 5940, 5460});
    Picture3->setFrameStyle(QFrame::Box | QFrame::Plain);
    Picture3->setLineWidth(2);
    Picture3->setAutoFillBackground(true);
    Picture3->installEventFilter(this);
    auto *bar = make<QLabel>(Picture3, QStringLiteral("lblPanelTitle"), {30, 30, 5850, 285});
    bar->setText(QStringLiteral("  印刷詳細設定"));
    bar->setAutoFillBackground(true);
    QPalette navy = bar->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    navy.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(navy);
    const struct
    {
        const char *text;
        int y;
    } captions[] = {{"クラス", 760},  {"ラップ", 1110}, {"余白上", 1695}, {"余白左", 2025},
                    {"余白下", 2355}, {"　用紙", 2850}, {"　倍率", 3195}};
    for (const auto &c : captions)
        caption(Picture3, QString::fromUtf8(c.text), {400, c.y - 30, 570, 285});
    // Index 0 is the top margin, 1 the left and 2 the bottom, the order margins_ uses too. The
    // boxes stand 330 twips apart, at 1665, 1995 and 2325, level with their captions.
    for (int i = 0; i < 3; ++i) {
        txtTLHight[std::size_t(i)] = make<QLineEdit>(
            Picture3, QStringLiteral("txtTLHight%1").arg(i), {1005, 1665 + 330 * i, 900, 300});
        previewBoxRule(txtTLHight[std::size_t(i)], false);
        txtTLHight[std::size_t(i)]->installEventFilter(this);
    }
    cmbPapaer = make<QComboBox>(Picture3, QStringLiteral("cmbPapaer"), {990, 2790, 2300, 345});
    txtZoom = make<QLineEdit>(Picture3, QStringLiteral("txtZoom"), {990, 3165, 900, 300});
    previewBoxRule(txtZoom, true);
    txtZoom->installEventFilter(this);
    chkKana = make<QCheckBox>(Picture3, QStringLiteral("chkKana"), {225, 3660, 1850, 300});
    chkKana->setText(QStringLiteral("ふりかなを付ける"));
    chkLicense = make<QCheckBox>(Picture3, QStringLiteral("chkLicense"), {2160, 3660, 1700, 300});
    chkLicense->setText(QStringLiteral("ライセンス番号"));
    chkTime = make<QCheckBox>(Picture3, QStringLiteral("chkTime"), {3900, 1950, 1700, 300});
    chkTime->setText(QStringLiteral("時間を印刷"));
    opsTime[0] = make<QRadioButton>(Picture3, QStringLiteral("opsTime0"), {3900, 2700, 1700, 300});
    opsTime[0]->setText(QStringLiteral("印刷時の現時間"));
    opsTime[1] = make<QRadioButton>(Picture3, QStringLiteral("opsTime1"), {3900, 3060, 1700, 300});
    opsTime[1]->setText(QStringLiteral("手書き記入用"));
    const QString names[] = {QStringLiteral("審査委員長"), QStringLiteral("競技監督"),
                             QStringLiteral("計時長")};
    // These three boxes share one position and stay hidden. They only carry the owner's ticks,
    // which PrevuePageHeightSet needs to choose the page height.
    for (int i = 0; i < 3; ++i) {
        chkYakuin[std::size_t(i)] =
            make<QCheckBox>(Picture3, QStringLiteral("chkYakuin%1").arg(i), {3900, 700, 1500, 300});
        chkYakuin[std::size_t(i)]->setText(names[i]);
        chkYakuin[std::size_t(i)]->setVisible(false);
    }
    caption(Picture3, QStringLiteral("協賛名など"), {225, 4230, 1500, 285});
    txtSupplier = make<QLineEdit>(Picture3, QStringLiteral("txtSupplier"), {225, 4520, 5400, 300});
    // The settings file holds code page 932.
    (new platform::Cp932Validator(txtSupplier))->setLengthLimit(60);
    Command1 = make<QPushButton>(Picture3, QStringLiteral("Command1"), {4500, 4935, 1200, 390});
    Command1->setText(QStringLiteral("終了"));
    Command1->setAutoDefault(false);
    Picture3->setVisible(false);
}

void fomPrevue::placeCombosOnWindow()
{
    for (int i = 0; i < 2; ++i) {
        cmbClassLap[std::size_t(i)]->setParent(this);
        cmbClassLap[std::size_t(i)]->setGeometry(pixels({i == 0 ? 3020 : 5300, 90, 2115, 345}));
        // Changing a widget's parent hides it, so each list has to be shown again.
        cmbClassLap[std::size_t(i)]->show();
    }
}

// activated and clicked fire only on user action, while textChanged also fires when code sets the
// text. The margin and zoom handlers therefore depend on suppress_ to stay quiet during Form_Load.
void fomPrevue::connectControls()
{
    for (int i = 0; i < 2; ++i)
        connect(cmbClassLap[std::size_t(i)], &QComboBox::activated, this,
                [this, i] { classLapClick(i); });
    connect(cmbPapaer, &QComboBox::activated, this, [this] { paperClick(); });
    for (int i = 0; i < 3; ++i)
        connect(txtTLHight[std::size_t(i)], &QLineEdit::textChanged, this,
                [this, i](const QString &t) {
                    if (suppress_)
                        return;
                    // Stays set until a toolbar button has had the new margins checked.
                    marginsChanged_ = true;
                    owner_.txtTLHight[std::size_t(i)]->setText(t);
                });
    connect(txtZoom, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!suppress_)
            owner_.txtZoom->setText(t);
    });
    connect(chkKana, &QCheckBox::clicked, this,
            [this](bool on) { owner_.chkKana->setChecked(on); });
    connect(chkLicense, &QCheckBox::clicked, this,
            [this](bool on) { owner_.chkLicense->setChecked(on); });
    connect(chkTime, &QCheckBox::clicked, this, [this](bool on) {
        if (suppress_)
            return;
        owner_.chkTime->setChecked(on);
        // setChecked doesn't fire clicked, so the signal is sent by hand to run whatever the owner
        // has tied to it.
        emit owner_.chkTime->clicked(on);
        opsTime[0]->setEnabled(on);
        opsTime[1]->setEnabled(on);
        // The time tick is one of the inputs to the page height, so the height must follow at
        // once.
        PrevuePageHeightSet();
    });
    for (int i = 0; i < 2; ++i)
        connect(opsTime[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            if (suppress_)
                return;
            owner_.opsTime[std::size_t(i)]->setChecked(true);
            emit owner_.opsTime[std::size_t(i)]->clicked(true);
        });
    connect(Command1, &QPushButton::clicked, this, [this] { closePanel(); });
}

// ---------------------------------------------------------------------------------------------
// Loading.

void fomPrevue::Form_Load()
{
    suppress_ = true;
    for (int i = 0; i < 2; ++i)
        copyCombo(cmbClassLap[std::size_t(i)], owner_.cmbClassLap[std::size_t(i)]);
    for (int i = 0; i < 3; ++i)
        txtTLHight[std::size_t(i)]->setText(owner_.txtTLHight[std::size_t(i)]->text());
    copyCombo(cmbPapaer, owner_.cmbPapaer);
    // copyCombo also copies the enabled state; the paper list here stays usable even when the
    // owner's is disabled.
    cmbPapaer->setEnabled(true);
    lblPaper->setText(QStringLiteral("用紙： ") + cmbPapaer->currentText());
    txtZoom->setText(owner_.txtZoom->text());
    for (int i = 0; i < 3; ++i)
        chkYakuin[std::size_t(i)]->setChecked(owner_.chkYakuin[std::size_t(i)]->isChecked());
    chkTime->setChecked(owner_.chkTime->isChecked());
    chkKana->setChecked(owner_.chkKana->isChecked());
    chkLicense->setChecked(owner_.chkLicense->isChecked());
    opsTime[0]->setChecked(owner_.opsTime[0]->isChecked());
    opsTime[1]->setChecked(owner_.opsTime[1]->isChecked());
    // The owner's box counts pages from 1 and currentPage_ from 0, so "3" becomes 2.
    currentPage_ = pp::boxNumber(owner_.Text1[0]->text()) - 1;
    txtSupplier->setText(owner_.txtSupplier->text());
    for (int i = 0; i < 3; ++i)
        margins_[std::size_t(i)] = pp::boxNumber(txtTLHight[std::size_t(i)]->text());
    PrevuePageHeightSet();
    // Without a selected lap in an enabled list there is nothing to page through, which a count of
    // 0 expresses.
    if (cmbClassLap[1]->currentIndex() < 0 || !cmbClassLap[1]->isEnabled())
        pageCount_ = 0;
    suppress_ = false;
}

// Draws nothing. It replaces picture_, so whatever was drawn before is gone and a drawing step has
// to follow. Both arguments are held in range: a negative ix takes paper row 0, and a zoom step
// past the end takes the last one.
void fomPrevue::copydata(int PicSizBPos, int ix)
{
    g_zoomIndex = std::clamp(PicSizBPos, 0, int(pp::rankingZoomSteps().size()) - 1);
    const QSizeF size = pp::previewPictureSize(
        pp::rankingPaperPercent()[std::size_t(std::clamp(ix, 0, pp::kPaperRows - 1))],
        double(pp::rankingZoomSteps()[std::size_t(g_zoomIndex)]), pp::kRankingBasePage);
    picture_ = pp::newPreviewPicture(size.width(), size.height());
    pane->setPageSize(size);
}

void fomPrevue::showEvent(QShowEvent *event)
{
    g_previewShown = true;
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void fomPrevue::fillOptions()
{
    const int step = std::clamp(g_zoomIndex, 0, int(pp::rankingZoomSteps().size()) - 1);
    options_.zoomFactor = pp::rankingZoomSteps()[std::size_t(step)];
    // Taken as last worked out by PrevuePageHeightSet, not computed here, so a change of the ticks
    // behind it must call that method first.
    options_.pageHeight = pageHeight_;
    options_.zoomText = txtZoom->text();
    options_.paperIndex = std::max(cmbPapaer->currentIndex(), 0);
    options_.printTime = chkTime->isChecked();
    options_.timeNow = opsTime[0]->isChecked();
    options_.supplier = txtSupplier->text();
    options_.kana = chkKana->isChecked();
    options_.licence = chkLicense->isChecked();
}

// Fills the options anew for each drawing, on screen or on paper, but creates the sheet only at
// the first call and keeps it afterwards. The page count comes out of the drawing itself, so
// callers that show buttons must refresh them afterwards.
RankSheetResult fomPrevue::PrintStart(pp::DrawSurface &OBJ, float Siz, int CD, int P0, int P1,
                                      int OFX, int OFY, int OFU, int LMax, int &Flag)
{
    fillOptions();
    if (!sheet_)
        sheet_ = std::make_unique<RankSheet>(owner_.state(), owner_.grids(), owner_.classCaptions(),
                                             options_);
    const RankSheetResult r = sheet_->PrintStart(OBJ, Siz, CD, P0, P1, OFX, OFY, OFU, LMax, Flag);
    // When the sheet finds no room, the user is told and pageCount_ keeps its earlier value.
    if (r == RankSheetResult::NoRoom)
        platform::msgBox(rankSheetNoRoomText(), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, kTitle, 1, this);
    else
        pageCount_ = cmbClassLap[1]->isEnabled() ? sheet_->pageCount() : 0;
    return r;
}

// Reads margins, paper, zoom, class and lap from the controls each time, so the picture matches
// what they hold now. It doesn't check the settings; callers that need this run PrevueSetupCheck
// first.
void fomPrevue::PrevuePageShow()
{
    for (int i = 0; i < 3; ++i)
        margins_[std::size_t(i)] = pp::boxNumber(txtTLHight[std::size_t(i)]->text());
    const int row = std::clamp(cmbPapaer->currentIndex(), 0, pp::kPaperRows - 1);
    const int percent = pp::rankingPaperPercent()[std::size_t(row)];
    pane->showPageMessage(currentPage_);
    // Makes a new picture of the right size for this paper and zoom step before anything is drawn
    // on it.
    copydata(g_zoomIndex, row);
    const float siz = pp::sheetScale(percent, pp::boxNumber(txtZoom->text()));
    const int slot = cmbClassLap[0]->currentData().toInt();
    // A disabled lap list counts as lap 0, whatever row it still holds.
    const int lap = cmbClassLap[1]->isEnabled() ? cmbClassLap[1]->currentData().toInt() : 0;
    {
        pp::DrawSurface surface(picture_);
        int flag = 0;
        // The sheet takes left, top, bottom, while margins_ holds top, left, bottom; hence index 1
        // before 0. Passing currentPage_ twice limits the drawing to that one page.
        PrintStart(surface, siz, slot, currentPage_, currentPage_, margins_[1], margins_[0],
                   margins_[2], lap, flag);
    }
    pane->setPicture(picture_);
    pane->hidePageMessage();
    // Comes last because PrintStart may have changed pageCount_.
    ButtonStates();
}

void fomPrevue::redraw()
{
    pane->setBaseVisible(false);
    PrevuePageShow();
    pane->setBaseVisible(true);
}

void fomPrevue::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    pane->windowResized();
}

// ---------------------------------------------------------------------------------------------
// Page count, settings.

void fomPrevue::PrevuePageHeightSet()
{
    bool any = chkTime->isChecked();
    // One tick is enough: with the time off and a single official ticked, any is true.
    for (QCheckBox *c : chkYakuin)
        any = any || c->isChecked();
    pageHeight_ = rankPageHeight(any);
}

// Counts the pages without drawing them. It relies on margins_ and pageHeight_ as they stand and
// doesn't read the margin boxes, so those two must be up to date before the call. Lap 0 gives 0
// pages.
void fomPrevue::PrevuePageCount()
{
    const int row = std::clamp(cmbPapaer->currentIndex(), 0, pp::kPaperRows - 1);
    const int lap = cmbClassLap[1]->isEnabled() ? cmbClassLap[1]->currentData().toInt() : 0;
    pageCount_ = lap > 0
                     ? rankDialogPageCount(owner_.grids(), cmbClassLap[0]->currentData().toInt(),
                                           lap, pp::rankingPaperPercent()[std::size_t(row)],
                                           pp::boxNumber(txtZoom->text()), pageHeight_, margins_[0],
                                           margins_[2])
                     : 0;
    ButtonStates();
}

void fomPrevue::PrevueSetupApply()
{
    // Other settings can mean fewer pages, so the old page number might no longer exist; the
    // preview starts again at the first page.
    currentPage_ = 0;
    pageCount_ = 0;
    if (cmbPapaer->currentIndex() < 0 || cmbClassLap[0]->currentIndex() < 0)
        return;
    PrevuePageCount();
}

// Checks the margins and zoom text, puts corrected values into the boxes and only then reports
// changed margins, so the message appears over the values now in force. The index tells the check
// which box the user was in.
void fomPrevue::PrevueSetupCheck(int index)
{
    for (int i = 0; i < 3; ++i)
        margins_[std::size_t(i)] = pp::boxNumber(txtTLHight[std::size_t(i)]->text());
    const PreviewCheck c = checkPreviewSettings(pageHeight_, margins_[0], margins_[1], margins_[2],
                                                txtZoom->text(), MarginBox(index));
    const int values[] = {c.margins.top, c.margins.left, c.margins.bottom};
    for (int i = 0; i < 3; ++i) {
        // Only a differing box is written, because setText runs the textChanged handler, which
        // mirrors the value to the owner and sets marginsChanged_.
        if (pp::boxNumber(txtTLHight[std::size_t(i)]->text()) != values[i])
            txtTLHight[std::size_t(i)]->setText(QString::number(values[i]));
        margins_[std::size_t(i)] = values[i];
    }
    if (txtZoom->text() != c.zoomText)
        txtZoom->setText(c.zoomText);
    if (c.margins.changed())
        platform::msgBox(previewMarginMessage(c.margins.names, pageHeight_),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, kTitle, 1, this);
}

void fomPrevue::boxLeft(int index)
{
    // A zoom change needs only the check and the new page count; a margin change also has the
    // owner run ClassLapCheng(1).
    if (index == int(MarginBox::Zoom)) {
        PrevueSetupCheck(int(MarginBox::Zoom));
        PrevueSetupApply();
        return;
    }
    PrevueSetupCheck(index);
    PrevueSetupApply();
    owner_.ClassLapCheng(1);
}

void fomPrevue::ButtonStates()
{
    paging().enable(buttons, g_zoomIndex, currentPage_, pageCount_);
}

QList<QRect> fomPrevue::panelBoxes()
{
    QList<QRect> boxes;
    // The four numbers are left, top, right and bottom, not width and height: the first box runs
    // from 270 to 3390, so it is 3120 twips wide.
    for (const auto &b : kPanelBoxes)
        boxes.append(QRect(QPoint(twipsToPixels(b[0]), twipsToPixels(b[1])),
                           QPoint(twipsToPixels(b[2]), twipsToPixels(b[3]))));
    return boxes;
}

bool fomPrevue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture3) {
        if (event->type() == QEvent::Paint) {
            // Qt allows painting on a widget only during its paint event, and the filter runs
            // inside it. The event is then passed on, so the frame still draws itself.
            QPainter p(Picture3);
            p.setPen(QPen(Qt::black, 0));
            for (const QRect &box : panelBoxes())
                p.drawRect(box.adjusted(0, 0, -1, -1)); // its outline on the box's edge pixels
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == pane->picPrevue) {
        if (event->type() == QEvent::MouseButtonPress && panelOpen()) {
            // Edited margins are checked before the page is drawn, as the click may come before
            // any toolbar button has done so.
            if (marginsChanged_)
                boxLeft(int(MarginBox::Top));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            PrevuePageShow();
            QApplication::restoreOverrideCursor();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    const bool zoom = e == txtZoom;
    // A margin box's index is its position in txtTLHight, so the left margin gives 1. boxLeft and
    // PrevueSetupCheck turn that number into a MarginBox, so the array must keep the order of that
    // type.
    const int index =
        zoom ? int(MarginBox::Zoom)
             : int(std::find(txtTLHight.begin(), txtTLHight.end(), e) - txtTLHight.begin());
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is swallowed so that it can't press a default button of the dialog; a value is
        // applied on leaving the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (previewBoxClick(e, event))
            return true;
        break;
    case QEvent::FocusOut:
        if (platform::leavesBox(event))
            boxLeft(index);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Mirrored choices.

void fomPrevue::classLapClick(int index)
{
    if (suppress_)
        return;
    // Keeps the handlers that test suppress_ from starting again while the owner's lists and this
    // window's are brought into line.
    suppress_ = true;
    owner_.cmbClassLap[std::size_t(index)]->setCurrentIndex(
        cmbClassLap[std::size_t(index)]->currentIndex());
    owner_.ClassLapCheng(index);
    // Copied only after ClassLapCheng, so this list takes the entries, row and enabled state the
    // owner's lap list has by then.
    copyCombo(cmbClassLap[1], owner_.cmbClassLap[1]);
    PrevueSetupApply();
    suppress_ = false;
    // While the panel is open the page waits for a click on it or for the panel to close.
    // Otherwise the focus leaves the list first, so further key strokes don't change the choice.
    if (isVisible() && !panelOpen()) {
        pane->picBase->setFocus();
        redraw();
    }
}

void fomPrevue::paperClick()
{
    if (suppress_)
        return;
    suppress_ = true;
    owner_.cmbPapaer->setCurrentIndex(cmbPapaer->currentIndex());
    // setCurrentIndex doesn't fire activated, so the owner's handlers for a chosen paper are
    // started by hand.
    emit owner_.cmbPapaer->activated(cmbPapaer->currentIndex());
    lblPaper->setText(QStringLiteral("用紙： ") + cmbPapaer->currentText());
    // Only the page number and count are renewed here; the page is drawn again by a click on it or
    // by closing the panel.
    PrevueSetupApply();
    suppress_ = false;
}

// ---------------------------------------------------------------------------------------------
// Toolbar and panel.

void fomPrevue::Toolbar1_ButtonClick(int index)
{
    // Button 9 is left out because closing draws nothing more.
    if (marginsChanged_ && index != 9) {
        boxLeft(int(MarginBox::Top));
        // Cleared after the check, since corrected values written to the boxes set the flag again.
        marginsChanged_ = false;
    }
    if (paging().step(index, g_zoomIndex, currentPage_, pageCount_))
        redraw();
    switch (index) {
    case 7:
        openPanel();
        break;
    case 8:
        printPageOnShow();
        break;
    case 9:
        accept();
        // Leaves at once, as a closed preview needs no button states.
        return;
    default:
        break;
    }
    ButtonStates();
}

void fomPrevue::printPageOnShow()
{
    // With the panel open the page may lag behind the settings, so it is brought up to date before
    // printing.
    if (panelOpen())
        redraw();
    for (int i = 0; i < 3; ++i)
        margins_[std::size_t(i)] = pp::boxNumber(txtTLHight[std::size_t(i)]->text());
    // Margins that leave no room are corrected and reported, and printing stops before a printer
    // is chosen; the user has to press the button again.
    if (!marginsLeaveRoom(pageHeight_, margins_[0], margins_[2])) {
        PrevueSetupCheck(int(MarginBox::Bottom));
        return;
    }
    bool cancelled = false;
    auto target =
        pp::openPrintTarget(owner_.currentPrinter(), owner_.choosePdfFile, kTitle, &cancelled);
    if (!target) {
        // A cancelled choice leaves the preview open; failing to get a target for another reason
        // closes it.
        if (!cancelled)
            reject();
        return;
    }
    pp::PrintJob job(*target);
    if (!job.applyPaper(cmbPapaer->currentData().toInt(), kTitle))
        return;
    PrevuePageShow();
    job.setOrientation(pp::Orientation::Portrait);
    const int row = std::clamp(cmbPapaer->currentIndex(), 0, pp::kPaperRows - 1);
    const float siz =
        pp::sheetScale(pp::rankingPaperPercent()[std::size_t(row)], pp::boxNumber(txtZoom->text()));
    const int slot = cmbClassLap[0]->currentData().toInt();
    const int lap = cmbClassLap[1]->isEnabled() ? cmbClassLap[1]->currentData().toInt() : 0;
    // The lambda borrows siz, slot and lap by reference, so it must run before this method
    // returns.
    job.print(kTitle, [&](pp::DrawSurface &surface) {
        int flag = 0;
        PrintStart(surface, siz, slot, currentPage_, currentPage_, margins_[1], margins_[0],
                   margins_[2], lap, flag);
    });
}

// There is only one pair of class and lap lists, so they are moved into the panel and closePanel
// has to bring them back. While the panel is open the page accepts clicks, which eventFilter uses
// to redraw it.
void fomPrevue::openPanel()
{
    for (int i = 0; i < 2; ++i) {
        cmbClassLap[std::size_t(i)]->setParent(Picture3);
        cmbClassLap[std::size_t(i)]->setGeometry(pixels({1005, i == 0 ? 700 : 1065, 2300, 345}));
        cmbClassLap[std::size_t(i)]->show();
    }
    Picture3->raise();
    Picture3->setVisible(true);
    pane->setPageTakesClicks(true);
    // Form_Load copies only the ticks, so whether the two time choices can be used is settled
    // here.
    opsTime[0]->setEnabled(chkTime->isChecked());
    opsTime[1]->setEnabled(chkTime->isChecked());
}

// Draws the page with the panel's settings while the panel still covers it, then hides the panel
// and returns the lists to the window. Each override cursor is stacked by Qt, so the set and
// restore calls must stay paired.
void fomPrevue::closePanel()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    redraw();
    Picture3->setVisible(false);
    QApplication::restoreOverrideCursor();
    placeCombosOnWindow();
    pane->setPageTakesClicks(false);
}

} // namespace scoring
