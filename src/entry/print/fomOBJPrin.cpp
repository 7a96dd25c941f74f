/*
 * Shows one page of the entry list as a picture, reacts to changes of class, page, size, paper,
 * margins, zoom and readings, and prints the page shown. CopyClassN starts a showing: page_
 * prepares its classes, Form_Load fills the controls, and the first picture is drawn. Later
 * changes go through redraw, where page_ renders into picture_ and the pane displays it. Layout
 * changes are also copied to the settings window. Loading silences the combo handlers while
 * controls are filled, and PendingSetUpIndex names the box whose edit still has to be checked, or
 * is -1.
 */
#include "entry/print/fomOBJPrin.h"

#include "entry/print/VekPrintSettings.h"
#include "entry/print/fomVekPrint.h"
#include "platform/ButtonPicture.h"
#include "platform/FieldValidator.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/WindowFrame.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PrintJob.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolBar>

namespace entry::print {

using platform::pixels;
using platform::twipsToPixels;
namespace pp = platform::print;

namespace {

QFont gothic(double points)
{
    return pp::sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), points);
}

} // namespace

// The constructor only creates the controls. Their values come later from Form_Load, which
// CopyClassN calls each time the preview is prepared.
fomOBJPrin::fomOBJPrin(fomVekPrint &settings, PrnSelection &selection, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinMaxButtonsHint),
      settings_(settings), sel(selection), page_(settings.newPage())
{
    setObjectName(QStringLiteral("fomOBJPrin"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setModal(true);
    setFont(gothic(9));
    // Opens maximised; restored, it takes its design size where the work area holds it.
    platform::resizeInsideWorkArea(this, QSize(twipsToPixels(12000), twipsToPixels(9000)));
    setWindowState(Qt::WindowMaximized);
    buildToolbar();
    buildSettingBoxes();
    // The page message in the middle of the page area; the horizontal bar moves the page from
    // 200 twips.
    pane = new pp::PreviewPane(this, {pp::kEntryListPreviewFrame, QStringLiteral("picPrevew"), 28,
                                      false, pp::PreviewPaneLook::kMessageMidBase, 200});
}

fomOBJPrin::~fomOBJPrin() = default;

void fomOBJPrin::buildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(pixels({30, 15, 2565, 420}));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; }"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Item
    {
        int index;
        const char *tip;
        const char *mark;
    };
    static const Item table[] = {
        {1, "", ""}, {2, "縮小表示", "縮"},         {3, "拡大表示", "拡"},
        {4, "", ""}, {5, "前ページ", "前"},         {6, "次ページ", "次"},
        {7, "", ""}, {8, "表示ページを印刷", "印"}, {9, "プレビュー終了", "終"}};
    for (const Item &it : table) {
        QAction *a = nullptr;
        // An empty mark makes a separator. It still takes its number in items, so an action's slot
        // equals the item number that Toolbar1_ButtonClick receives.
        if (it.mark[0] == 0) {
            a = Toolbar1->addSeparator();
        } else {
            a = Toolbar1->addAction(platform::markPicture(QString::fromUtf8(it.mark)),
                                    QString::fromUtf8(it.tip));
            a->setToolTip(QString::fromUtf8(it.tip));
            connect(a, &QAction::triggered, this,
                    [this, i = it.index] { Toolbar1_ButtonClick(i); });
        }
        items[std::size_t(it.index)] = a;
    }
}

void fomOBJPrin::buildSettingBoxes()
{
    struct Box
    {
        int index;      // txtSetUp(index)
        int labelIndex; // Label1(labelIndex)
        const char *caption;
        platform::Place label;
        platform::Place box;
    };
    // The rows follow the screen from left to right, while index follows kSetUpLimits: 0 is the
    // top margin, 1 the left margin and 2 the zoom. Changing an index here would give a box the
    // wrong limits.
    static const Box boxes[] = {{1, 2, "左", {2640, 120, 195, 240}, {2835, 75, 495, 300}},
                                {0, 1, "上", {3435, 120, 195, 240}, {3630, 75, 510, 300}},
                                {2, 0, "倍率", {4230, 120, 375, 240}, {4605, 75, 525, 300}}};
    for (const Box &b : boxes) {
        auto *l = new QLabel(QString::fromUtf8(b.caption), this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(b.labelIndex));
        l->setGeometry(pixels(b.label));
        Label1[std::size_t(b.labelIndex)] = l;
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtSetUp_%1").arg(b.index));
        e->setGeometry(pixels(b.box));
        e->setAlignment(Qt::AlignRight);
        // A margin or zoom whose number is 0 reads its minimum, selected, whatever road changed
        // it, and the settings window takes it.
        connect(setUpBoxRule(e, b.index, pp::kBoxMaxLength), &platform::FieldValidator::ruleApplied,
                this, [this, index = b.index] { writeBack(index); });
        e->installEventFilter(this);
        // An edit by any road (typed, pasted, the input method's commit) is checked on leaving.
        connect(e, &QLineEdit::textEdited, this,
                [this, index = b.index] { PendingSetUpIndex = index; });
        txtSetUp[std::size_t(b.index)] = e;
    }
    cmbClass = new QComboBox(this);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    cmbClass->setGeometry(pixels({5280, 75, 1815, 300}));
    // This signal also fires when code fills or clears the combo, unlike the check box's clicked
    // signal below. That is why the combo handlers test Loading.
    connect(cmbClass, &QComboBox::currentIndexChanged, this, [this] { cmbClass_Click(); });
    lblMsg = new QLabel(QStringLiteral(" 1ページ "), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(pixels({7140, 105, 1500, 270}));
    QFont caption = gothic(10);
    lblMsg->setFont(caption);
    chkKana = new QCheckBox(QStringLiteral("振りかな"), this);
    chkKana->setObjectName(QStringLiteral("chkKana"));
    chkKana->setGeometry(pixels({8835, 105, 1050, 270}));
    connect(chkKana, &QCheckBox::clicked, this, [this] { chkKana_Click(); });
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(pixels({10020, 75, 1845, 300}));
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
}

// --- opening
// ---------------------------------------------------------------------------------------

void fomOBJPrin::Form_Load()
{
    // Clearing a combo, adding its first row and selecting a row each can raise
    // currentIndexChanged. Without the flag the page would be redrawn on half-filled controls, and
    // the paper handler would write passing rows into the settings window.
    Loading = true;
    PendingSetUpIndex = -1;
    for (int i = 0; i < 3; ++i)
        txtSetUp[std::size_t(i)]->setText(settings_.txtSetUp[std::size_t(i)]->text());
    chkKana->setChecked(settings_.chkKana->isChecked());
    cmbClass->clear();
    cmbClass->addItems(sel.classNames);
    cmbClass->setCurrentIndex(sel.classNames.isEmpty() ? -1 : 0);
    lblMsg->setText(QStringLiteral(" 1ページ "));
    Combo1->clear();
    for (const pp::PaperChoice &p : pp::PaperList(u"mm"))
        Combo1->addItem(p.text, p.code);
    Combo1->setCurrentIndex(settings_.PaperIndex);
    // Kept so that Combo1_Click can return to a valid row when the combo loses its selection.
    LastPaperIndex = settings_.PaperIndex;
    // Sizes run from step 0 to step 4, so the shrink button is off at 0 and the enlarge button at
    // 4.
    items[2]->setEnabled(sel.PrnPreviewSiz != 0);
    items[3]->setEnabled(sel.PrnPreviewSiz != 4);
    QString ignored;
    page_->MonthGet(&ignored);
    Loading = false;
}

bool fomOBJPrin::CopyClassN()
{
    page_->CopyClassN();
    Form_Load();
    // Form_Load has selected row 0 and cleared Loading. The flag goes up again so that moving to
    // the selection's class does not start a redraw of its own; the picture is drawn once, at the
    // end.
    Loading = true;
    cmbClass->setCurrentIndex(sel.PrnShowClass);
    Loading = false;
    const int cls = sel.PrnShowClass;
    if (cls >= 0 && cls < int(page_->ClassPage.size())) {
        const int p = page_->ClassPage[std::size_t(cls)];
        const int count = page_->ClassPageCount[std::size_t(cls)];
        // Pages count from 1. On page 1 of 3 only the next-page button is on, on page 3 only the
        // previous-page button.
        items[5]->setEnabled(p > 1);
        if (p <= count)
            items[6]->setEnabled(p < count && count > 0);
    }
    return drawPicture();
}

// --- drawing
// ---------------------------------------------------------------------------------------

int fomOBJPrin::shownClass() const
{
    // Without a selected row the class kept in the selection stands in, so the result can still
    // lie outside ClassPage. Callers check the range before indexing.
    return cmbClass->currentIndex() < 0 ? sel.PrnShowClass : cmbClass->currentIndex();
}

int fomOBJPrin::shownPage() const
{
    const int cls = shownClass();
    return cls >= 0 && cls < int(page_->ClassPage.size()) ? page_->ClassPage[std::size_t(cls)] : 1;
}

int fomOBJPrin::boxValue(int Index) const
{
    return wholeNumber(txtSetUp[std::size_t(Index)]->text());
}

float fomOBJPrin::previewScale() const
{
    // Without a selected row the index is -1 and is held to 0, which keeps the table lookup in
    // range. The result is the paper's scale multiplied by that of the preview size step.
    const int paper = std::clamp(Combo1->currentIndex(), 0, 4);
    return pp::entryListPaperScale()[std::size_t(paper)] *
           pp::entryListPreviewScale()[std::size_t(std::clamp<int>(sel.PrnPreviewSiz, 0, 4))];
}

bool fomOBJPrin::drawPicture()
{
    const float scale = previewScale();
    const QSizeF size = EntryListPage::pictureSize(scale);
    picture_ = pp::newPreviewPicture(size.width(), size.height());
    // page_ has to know the state of the readings box before Prevew draws.
    page_->kana = chkKana->isChecked();
    try {
        pp::DrawSurface surface(picture_);
        // Zoom goes in as a factor, so 75 in the box becomes 0.75. The preview adds 100 to the
        // left margin; printShownPage passes the margin as it is.
        page_->Prevew(surface, scale, boxValue(0), boxValue(1) + 100, float(boxValue(2)) / 100.0f,
                      shownClass(), shownPage());
    } catch (const std::exception &) {
        forcedEnd();
        return false;
    }
    // The pane gets its size and picture only after the drawing succeeded, so a failed drawing
    // leaves its previous contents in place.
    pane->setPageSize(size);
    pane->setPicture(picture_);
    return true;
}

bool fomOBJPrin::redraw()
{
    // Changing the class brings back that class's own page from ClassPage, so the page number in
    // the selection is renewed on each redraw.
    sel.PrnShowPage = std::int16_t(shownPage());
    // The page area is hidden behind a page message while the drawing runs. The message takes a
    // page number counted from 0, so page 3 is passed as 2. On failure the area stays hidden,
    // because forcedEnd has already rejected the dialog.
    pane->setBaseVisible(false);
    pane->showPageMessage(shownPage() - 1);
    const bool drawn = drawPicture();
    if (!drawn)
        return false;
    pane->hidePageMessage();
    pane->setBaseVisible(true);
    lblMsg->setText(pp::pageMessage(shownPage() - 1));
    setItems();
    return true;
}

void fomOBJPrin::setItems()
{
    const int cls = shownClass();
    if (cls >= 0 && cls < int(page_->ClassPage.size())) {
        const int p = page_->ClassPage[std::size_t(cls)];
        const int count = page_->ClassPageCount[std::size_t(cls)];
        items[5]->setEnabled(p > 1);
        if (p == count)
            items[6]->setEnabled(false);
        else if (p < count)
            items[6]->setEnabled(true);
    }
    items[2]->setEnabled(sel.PrnPreviewSiz != 0);
    items[3]->setEnabled(sel.PrnPreviewSiz != 4);
}

void fomOBJPrin::forcedEnd()
{
    pp::showForcedEnd(QString(), QStringLiteral("fomOBJPrin"));
    reject();
}

// --- commands
// --------------------------------------------------------------------------------------

void fomOBJPrin::Toolbar1_ButtonClick(int item)
{
    // A toolbar click need not take the focus from a box, so an unchecked edit is settled first.
    // False means the redraw failed and the dialog is closing, so the command is dropped.
    if (PendingSetUpIndex != -1 && !txtSetUp_LostFocus(PendingSetUpIndex))
        return;
    const int cls = shownClass();
    sel.PrnShowClass = std::int16_t(cls);
    const bool known = cls >= 0 && cls < int(page_->ClassPage.size());
    // Points into ClassPage, so the page steps below change the stored page of this class only. It
    // is null when the class is out of range, and both page commands then do nothing.
    std::int16_t *classPage = known ? &page_->ClassPage[std::size_t(cls)] : nullptr;
    switch (item) {
    case 2:
        if (sel.PrnPreviewSiz == 0)
            return;
        --sel.PrnPreviewSiz;
        break;
    case 3:
        if (sel.PrnPreviewSiz + 1 >= 5)
            return;
        ++sel.PrnPreviewSiz;
        break;
    case 5:
        if (!classPage || *classPage - 1 <= 0)
            return;
        --*classPage;
        break;
    case 6:
        // On page 3 of 3 the next page would be 4, above the count, so the command returns without
        // a redraw.
        if (!classPage || *classPage + 1 > page_->ClassPageCount[std::size_t(cls)])
            return;
        ++*classPage;
        break;
    case 8:
        printShownPage();
        return;
    case 9:
        accept();
        return;
    default:
        break;
    }
    redraw();
}

void fomOBJPrin::cmbClass_Click()
{
    if (Loading || cmbClass->currentIndex() < 0)
        return;
    redraw();
}

void fomOBJPrin::Combo1_Click()
{
    if (Loading)
        return;
    // Selecting the last valid row raises the signal again, so this handler runs once inside the
    // call before the lines below continue with that row.
    if (Combo1->currentIndex() < 0)
        Combo1->setCurrentIndex(LastPaperIndex);
    settings_.cmbPaperSize->setCurrentIndex(Combo1->currentIndex());
    LastPaperIndex = Combo1->currentIndex();
    redraw();
}

void fomOBJPrin::chkKana_Click()
{
    if (Loading)
        return;
    settings_.chkKana->setChecked(chkKana->isChecked());
    if (cmbClass->currentIndex() >= 0)
        redraw();
}

// Copies a box to the settings window, both when the key rule has changed the text and when the
// box is left. The zoom also sets UpDown1, held to 75..100.
void fomOBJPrin::writeBack(int Index)
{
    settings_.txtSetUp[std::size_t(Index)]->setText(txtSetUp[std::size_t(Index)]->text());
    if (Index == 2)
        settings_.UpDown1->setValue(std::clamp(boxValue(2), 75, 100));
}

// Settles a pending edit: limits the text, copies it to the settings window and redraws. A left
// margin of 5000 becomes 4000. Returns true when nothing was pending, otherwise whether the redraw
// succeeded.
bool fomOBJPrin::txtSetUp_LostFocus(int Index)
{
    if (PendingSetUpIndex == -1)
        return true;
    QLineEdit *box = txtSetUp[std::size_t(Index)];
    box->setText(setUpBoxLeft(Index, box->text()));
    writeBack(Index);
    // Paints the corrected number at once instead of after the page has been drawn.
    box->repaint();
    // Cleared before the redraw, so that a focus change during drawing or a failure message does
    // not settle the same edit again.
    PendingSetUpIndex = -1;
    return redraw();
}

void fomOBJPrin::printShownPage()
{
    const QString question = QStringLiteral("表示の名簿を印刷します。\r用紙サイズは ") +
                             Combo1->currentText() +
                             QStringLiteral(" です。\rこのレイアウトで実行します。");
    if (platform::msgBox(question, platform::MsgButtons::OkCancel, platform::MsgIcon::None,
                         QString(), 1, this) != platform::MsgResult::Ok)
        return;
    // No target means nothing to print on, and the command ends without a further message from
    // here.
    std::unique_ptr<pp::PrintTarget> target = settings_.openTarget();
    if (!target)
        return;
    pp::PrintJob job(*target);
    const int code = Combo1->itemData(std::clamp(Combo1->currentIndex(), 0, 4)).toInt();
    if (!job.applyPaper(code, QString()))
        return;
    // Besides refreshing the preview, this hands the readings state to page_, which the print
    // callback below relies on. A failed drawing stops the job before anything is printed.
    if (!drawPicture())
        return;
    job.setOrientation(pp::Orientation::Portrait);
    const float paper =
        pp::entryListPaperScale()[std::size_t(std::clamp(Combo1->currentIndex(), 0, 4))];
    // The printed page uses the paper scale alone; the preview size step affects only the screen.
    job.print(QString(), [&](pp::DrawSurface &surface) {
        page_->Prevew(surface, paper, boxValue(0), boxValue(1), float(boxValue(2)) / 100.0f,
                      shownClass(), shownPage());
        surface.newPage();
    });
}

// --- setting boxes
// ---------------------------------------------------------------------------------

bool fomOBJPrin::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const auto at = std::find(txtSetUp.begin(), txtSetUp.end(), box);
    // Slots of txtSetUp not filled yet are null, so a watched object that is no line edit could
    // match one of them. Testing box first rules that out.
    if (!box || at == txtSetUp.end())
        return QDialog::eventFilter(watched, event);
    const int index = int(at - txtSetUp.begin());
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // A click selects the number; the middle button pastes the selection as everywhere.
        if (platform::leftClickReleased(event))
            box->setSelection(0, 5);
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter marks the box pending even without an edit, so it always checks the number and
            // redraws. Returning true keeps the key from the dialog, where Enter could press a
            // default button.
            PendingSetUpIndex = index;
            txtSetUp_LostFocus(index);
            return true;
        }
        // Keys without text, such as the arrows, only move the cursor and leave nothing to check.
        if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace)
            PendingSetUpIndex = index;
        break;
    }
    case QEvent::InputMethod:
        // The input method's commit arrives as typed keys.
        if (!static_cast<QInputMethodEvent *>(event)->commitString().isEmpty())
            PendingSetUpIndex = index;
        break;
    case QEvent::FocusOut:
        // Acts only for the box with the pending edit and only when leavesBox confirms that the
        // focus loss counts as leaving it. Otherwise the edit stays pending for a later event or
        // the next toolbar command.
        if (PendingSetUpIndex == index && platform::leavesBox(event))
            txtSetUp_LostFocus(index);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// --- layout
// ----------------------------------------------------------------------------------------

void fomOBJPrin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    pane->windowResized();
}

} // namespace entry::print
