/*
 * Shows one page of the headquarters form as a picture and prints that same page. The setup dialog
 * that owns the window hands its settings over through copydata, which draws nothing; a later
 * redraw builds the picture with ShowStrt, the routine printing uses too. Edits to the margin,
 * zoom and paper controls are written straight back to the owner, and suppress_ holds that back
 * while the controls are being loaded. Buttons, the Enter key, leaving a changed box and a new
 * paper all pass through Toolbar1_ButtonClick, which checks the settings before it acts.
 */
#include "scoring/print/fomHprev.h"

#include "platform/Grid.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PreviewRules.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrinterChoice.h"
#include "scoring/print/PlacedControls.h"
#include "scoring/print/PreviewPaging.h"
#include "scoring/print/fomHonb.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace scoring {

namespace pp = platform::print;
using namespace placed;

namespace {

const QString kTitle = QStringLiteral("PK98");

// Buttons 2 and 3 step the zoom, 5 and 6 the page.
const PreviewPaging &paging()
{
    static const PreviewPaging p{2, 3, 5, 6, int(pp::headquartersZoomSteps().size()) - 1};
    return p;
}

int paperPercentOf(int row)
{
    // A list with nothing selected reports row -1, which the clamp turns into row 0.
    return pp::headquartersPaperPercent()[std::size_t(std::clamp(row, 0, pp::kPaperRows - 1))];
}

} // namespace

fomHprev::fomHprev(fomHonb &owner) : QDialog(&owner, kPreviewWindowFlags), owner_(owner)
{
    openAsPreview(*this, QStringLiteral("fomHprev"));
    buildControls();
}

void fomHprev::buildControls()
{
    Toolbar1 = buildPreviewToolbar(this, {75, 0, 2565, 390},
                                   {{2, "縮小表示", QStyle::SP_ArrowDown, true},
                                    {3, "拡大表示", QStyle::SP_ArrowUp, false},
                                    {5, "前ページ", QStyle::SP_ArrowLeft, true},
                                    {6, "次ページ", QStyle::SP_ArrowRight, false},
                                    {8, "表示ページを印刷", QStyle::SP_DialogSaveButton, true},
                                    {9, "プレビュー終了", QStyle::SP_DialogCloseButton, false}},
                                   buttons, [this](int i) { Toolbar1_ButtonClick(i); });
    caption(this, QStringLiteral("左"), {2700, 75, 180, 285});
    // Index 1 is the left margin and index 0 the top one, the reverse of their order on screen.
    txtSetUp[1] = box(this, QStringLiteral("txtSetUp1"), {2895, 45, 540, 315}, 4, true);
    caption(this, QStringLiteral("上"), {3495, 75, 180, 285});
    txtSetUp[0] = box(this, QStringLiteral("txtSetUp0"), {3690, 45, 540, 315}, 4, true);
    caption(this, QStringLiteral("倍率"), {4275, 75, 420, 285});
    txtZoom = box(this, QStringLiteral("txtZoom"), {4710, 45, 660, 315}, 4, true);
    cmbPapaer = make<QComboBox>(this, QStringLiteral("cmbPapaer"), {10020, 30, 2300, 345});
    for (int i = 0; i < 2; ++i) {
        QLineEdit *e = txtSetUp[std::size_t(i)];
        previewBoxRule(e, false);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, i](const QString &t) {
            // setText also fires textChanged, so without this guard Form_Load would write back to
            // the owner and mark the boxes as edited.
            if (suppress_)
                return;
            owner_.txtSetUp[std::size_t(i)]->setText(t);
            changed_ = true;
        });
    }
    previewBoxRule(txtZoom, true);
    txtZoom->installEventFilter(this);
    connect(txtZoom, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (suppress_)
            return;
        owner_.txtZoom->setText(t);
        changed_ = true;
    });
    connect(cmbPapaer, &QComboBox::activated, this, [this] { paperClick(); });
    pane = new pp::PreviewPane(
        this, {pp::kHeadquartersPreviewFrame, QStringLiteral("picPrevue"), 20.25, true, 4305});
}

void fomHprev::Form_Load()
{
    if (suppress_)
        return;
    suppress_ = true;
    cmbPapaer->clear();
    // The item data must come along with the text, because printPageOnShow passes it to
    // applyPaper.
    for (int i = 0; i < owner_.cmbPapaer->count(); ++i)
        cmbPapaer->addItem(owner_.cmbPapaer->itemText(i), owner_.cmbPapaer->itemData(i));
    txtSetUp[0]->setText(owner_.txtSetUp[0]->text());
    txtSetUp[1]->setText(owner_.txtSetUp[1]->text());
    txtZoom->setText(owner_.txtZoom->text());
    cmbPapaer->setCurrentIndex(owner_.cmbPapaer->currentIndex());
    lastPaperRow_ = std::max(owner_.cmbPapaer->currentIndex(), 0);
    changed_ = false;
    pane->hidePageMessage();
    suppress_ = false;
}

// Form_Load comes first because sizePicture reads the paper list it fills. PageP counts from 0 and
// is held inside the page count: PageX 3 with PageP 5 shows page 2, and PageX 0 counts as one
// page.
void fomHprev::copydata(int PicSizBPos, const std::vector<int> &Code, int PageX, int PageP, int ix)
{
    Form_Load();
    zoomIndex_ = std::clamp(PicSizBPos, 0, int(pp::headquartersZoomSteps().size()) - 1);
    code_ = Code;
    pageCount_ = std::max(PageX, 1);
    currentPage_ = std::clamp(PageP, 0, pageCount_ - 1);
    // ix doesn't select a row; it is the row HprevSetupCheck falls back on when the list has no
    // selection.
    lastPaperRow_ = std::clamp(ix, 0, pp::kPaperRows - 1);
    sizePicture();
    HprevSetupCheck();
    ButtonStates();
}

void fomHprev::sizePicture()
{
    const QSizeF size = pp::previewPictureSize(
        paperPercentOf(std::max(cmbPapaer->currentIndex(), 0)),
        double(pp::headquartersZoomSteps()[std::size_t(zoomIndex_)]), pp::kHeadquartersBasePage);
    picture_ = pp::newPreviewPicture(size.width(), size.height());
    pane->setPageSize(size);
}

int fomHprev::ShowStrt(pp::DrawSurface &OBJ)
{
    const int top = pp::boxNumber(txtSetUp[0]->text());
    const int left = pp::boxNumber(txtSetUp[1]->text());
    const int row = std::max(cmbPapaer->currentIndex(), 0);
    const float siz = pp::sheetScale(paperPercentOf(row), pp::boxNumber(txtZoom->text()));
    HonbPage page = owner_.formPage(currentPage_);
    // The class list and zoom factor come from this window and replace what the owner put in the
    // page.
    page.classList = code_;
    page.zoomFactor = pp::headquartersZoomSteps()[std::size_t(zoomIndex_)];
    HonbSheet sheet(owner_.state(), owner_.grids(), owner_.classCaptions());
    return sheet.PrintStart(OBJ, siz, left, top, page);
}

int fomHprev::ShowStrtOnPicture()
{
    pane->showPageMessage(currentPage_);
    sizePicture();
    int result = 0;
    {
        // The inner block ends the surface's life before picture_ goes to the pane, so drawing is
        // finished by then.
        pp::DrawSurface surface(picture_);
        result = ShowStrt(surface);
    }
    pane->setPicture(picture_);
    pane->hidePageMessage();
    return result;
}

// Returns the text from runHonbSetupCheck; an empty text is what lets button 9 and closeEvent
// close the window. Restoring the paper row with setCurrentIndex doesn't fire activated, so
// paperClick isn't run from here.
QString fomHprev::HprevSetupCheck()
{
    const QString result = runHonbSetupCheck(txtSetUp[0], txtSetUp[1], txtZoom, this);
    if (cmbPapaer->currentIndex() < 0)
        cmbPapaer->setCurrentIndex(lastPaperRow_);
    return result;
}

void fomHprev::redraw()
{
    pane->setBaseVisible(false);
    ShowStrtOnPicture();
    pane->setBaseVisible(true);
}

void fomHprev::Toolbar1_ButtonClick(int index)
{
    const QString check = HprevSetupCheck();
    // A true result means the page on show needs drawing again; zoomIndex_ and currentPage_
    // otherwise change only in copydata.
    if (paging().step(index, zoomIndex_, currentPage_, pageCount_))
        redraw();
    switch (index) {
    case 1:
        redraw();
        break;
    case 8:
        printPageOnShow();
        break;
    case 9:
        // With a non-empty check result the window stays open and shows the page again; otherwise
        // the owner gets the zoom step before the dialog ends.
        if (check.isEmpty()) {
            owner_.copydata(zoomIndex_);
            QDialog::done(QDialog::Accepted);
            return;
        }
        redraw();
        break;
    default:
        break;
    }
    ButtonStates();
}

void fomHprev::ButtonStates()
{
    paging().enable(buttons, zoomIndex_, currentPage_, pageCount_);
}

void fomHprev::printPageOnShow()
{
    bool cancelled = false;
    auto target =
        pp::openPrintTarget(owner_.currentPrinter(), owner_.choosePdfFile, kTitle, &cancelled);
    // Without a target, or when the paper can't be applied below, nothing is drawn or printed and
    // the preview stays open.
    if (!target)
        return;
    pp::PrintJob job(*target);
    if (!job.applyPaper(cmbPapaer->currentData().toInt(), kTitle))
        return;
    BusyPointer busy;
    ShowStrtOnPicture();
    job.setOrientation(pp::Orientation::Landscape);
    job.print(kTitle, [this](pp::DrawSurface &surface) {
        // A non-zero result means a printer error stopped the drawing, so no new page is asked
        // for.
        if (ShowStrt(surface) == 0)
            surface.newPage();
    });
}

void fomHprev::paperClick()
{
    if (suppress_)
        return;
    // A negative row is put back to the last valid one before it is remembered and mirrored, so
    // the owner never receives -1 from here.
    if (cmbPapaer->currentIndex() < 0)
        cmbPapaer->setCurrentIndex(lastPaperRow_);
    lastPaperRow_ = cmbPapaer->currentIndex();
    owner_.cmbPapaer->setCurrentIndex(lastPaperRow_);
    sizePicture();
    Toolbar1_ButtonClick(1);
}

bool fomHprev::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Toolbar1_ButtonClick(1);
            // Consuming the key keeps it from the dialog, where Enter would press a default
            // button.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (previewBoxClick(e, event))
            return true;
        break;
    case QEvent::FocusOut:
        // Leaving a box whose text hasn't changed causes no check and no redraw.
        if (platform::leavesBox(event) && changed_) {
            changed_ = false;
            Toolbar1_ButtonClick(1);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void fomHprev::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The paper list stands at the toolbar's right; on a narrow screen it moves left so that it
    // stays inside the window, never over the zoom box.
    const int placedLeft = platform::twipsToPixels(10020);
    const int zoomRight = txtZoom->geometry().right() + platform::twipsToPixels(120);
    const int fittingLeft = width() - cmbPapaer->width() - platform::twipsToPixels(60);
    // The outer max wins, so the zoom box stays free even if the list then runs past the window
    // edge. With a zoom limit of 360, a placed left of 668, a list 150 wide and a gap of 4 pixels,
    // a 700 pixel window puts it at 546 and a 450 pixel window at 360.
    cmbPapaer->move(std::max(zoomRight, std::min(placedLeft, fittingLeft)), cmbPapaer->y());
    pane->windowResized();
}

void fomHprev::closeEvent(QCloseEvent *event)
{
    // While the check returns a text the window refuses to close, and button 1 redraws the page
    // with the settings as they now stand.
    if (!HprevSetupCheck().isEmpty()) {
        event->ignore();
        Toolbar1_ButtonClick(1);
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace scoring
