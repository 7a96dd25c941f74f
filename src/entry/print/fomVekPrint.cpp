/*
 * Runs a print dialog in two steps: the user ticks classes of an event, then sets page ranges,
 * margins, zoom and paper before printing or previewing. Counting the ticked classes fills the
 * shared selection, and the class table, page boxes, print run and preview all read it; going back
 * empties it for the next choice. Edits are tidied when a box loses focus or Enter is pressed,
 * through one event filter. FormLoading keeps programmatic changes from echoing between linked
 * controls. The settings are read once at construction and stored once at closing.
 */
#include "entry/print/fomVekPrint.h"

#include "entry/print/SelectionLists.h"
#include "entry/print/fomOBJPrin.h"
#include "platform/FieldValidator.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintProgress.h"
#include "platform/print/PrinterChoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace entry::print {

using platform::pixels;
using platform::Place;
namespace pp = platform::print;

namespace {

// Twips per table row. The table text, the page boxes and the scroll bar step share this height,
// so changing it in one place only would pull the boxes away from their class names.
constexpr int kRowTwips = 250;
// Room for six whole rows: 1650 / 250 = 6 in integer division, which the scroll range relies on.
constexpr int kViewportHeight = 1650;
// With the 255 wide scroll bar beside it, this fills the 3180 wide viewport exactly.
constexpr int kTableWidth = 2925;

// The place is given in twips and converted here; the parent owns the label.
QLabel *label(QWidget *parent, const QString &text, const Place &at)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(pixels(at));
    return l;
}

} // namespace

// The class table: one row per chosen class (name, entry count), greyed for a class without
// entries, or the red message of an empty choice. The page boxes are its children.
class ClassTable : public QWidget
{
public:
    // One painted line; a count of 0 turns the name and number grey.
    struct Row
    {
        QString name;
        int count = 0;
    };
    explicit ClassTable(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Picture2"));
        setAutoFillBackground(true);
    }
    // Rows and message exclude each other: setting one drops the other, so a caller who wants the
    // message must set it after the rows.
    void setRows(const QList<Row> &rows)
    {
        rows_ = rows;
        message_.clear();
        update();
    }
    void setMessage(const QString &message)
    {
        rows_.clear();
        message_ = message;
        update();
    }
    void clear() { setRows({}); }
    const QList<Row> &rows() const { return rows_; }
    const QString &message() const { return message_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!message_.isEmpty()) {
            p.setPen(Qt::red);
            p.setFont(pp::sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
            const int line = QFontMetrics(p.font()).height();
            // The baseline is one line height plus the ascent, which leaves an empty line above
            // the message.
            p.drawText(platform::twipsToPixels(80), line + QFontMetrics(p.font()).ascent(),
                       message_);
            return;
        }
        for (int k = 0; k < rows_.size(); ++k) {
            // Row k starts at 250 * k + 80 twips, so row 2 starts at 580. The ascent is added
            // below because drawText takes the baseline, not the top edge.
            const int y = platform::twipsToPixels(kRowTwips * k + 80);
            p.setPen(rows_.at(k).count == 0 ? QColor(192, 192, 192) : QColor(Qt::black));
            p.setFont(pp::sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
            p.drawText(platform::twipsToPixels(80), y + QFontMetrics(p.font()).ascent(),
                       rows_.at(k).name);
            // The count uses a fixed-pitch font, so padding it to four characters lines up the
            // digits; the proportional font of the name would not.
            p.setFont(pp::sheetFont(QStringLiteral("ＭＳ ゴシック"), 9));
            p.drawText(platform::twipsToPixels(1500), y + QFontMetrics(p.font()).ascent(),
                       rightAligned(QString::number(rows_.at(k).count), 4));
        }
    }

private:
    QList<Row> rows_;
    QString message_;
};

// The order matters: the builders create the controls that the two loading steps fill, and the
// class list can load only once the event box has a current entry. FormLoading is cleared last, so
// that the handlers testing it treat later changes as the user's.
fomVekPrint::fomVekPrint(const Context &context, PrnSelection &selection, QWidget *parent)
    : QDialog(parent, kSelectionWindowFlags), ctx_(context), sel(selection)
{
    openAsSelectionWindow(*this, QStringLiteral("fomVekPrint"), QStringLiteral("印刷"), 5625);
    buildSelectionFrame();
    buildTableFrame();
    buildPrinterFrame();
    PrnLoadEvents();
    loadSettings();
    FormLoading = false;
}

fomVekPrint::~fomVekPrint() = default;

void fomVekPrint::buildSelectionFrame()
{
    // The helper builds the frame and reports back through the two callbacks: button indexes go to
    // Command1_Click, and a newly chosen event code reloads the class list.
    const SelectionFrame s = entry::print::buildSelectionFrame(
        this, 3090, 2535, QStringLiteral("OK"), [this](int i) { Command1_Click(i); },
        [this](int eventCode) { PrnLoadClasses(eventCode); });
    Frame1[0] = s.frame;
    cmbSyumoku = s.cmbSyumoku;
    lstClass = s.lstClass;
    // This assigns the whole button array, so it has to run before buildTableFrame puts its own
    // buttons into slots 2, 3 and 4.
    Command1 = s.Command1;
    chkZ01 = new QCheckBox(QStringLiteral("ｾﾞｯｹﾝ01～099を上位に表示"), s.frame);
    chkZ01->setObjectName(QStringLiteral("chkZ01"));
    chkZ01->setGeometry(pixels({375, 2745, 3600, 300}));
}

void fomVekPrint::buildTableFrame()
{
    auto *f = new QGroupBox(QStringLiteral(" クラス名 "), this);
    f->setObjectName(QStringLiteral("Frame1_1"));
    f->setGeometry(pixels({120, 210, 4665, 3105}));
    f->hide();
    Frame1[1] = f;
    auto *header = label(f, QStringLiteral("ｸﾗｽ"), {275, 285, 600, 240});
    header->setObjectName(QStringLiteral("lblHeadClass"));
    label(f, QStringLiteral("ｴﾝﾄﾘｨ"), {1475, 285, 600, 240})
        ->setObjectName(QStringLiteral("lblHeadCount"));
    label(f, QStringLiteral("ﾍﾟｰｼﾞ範囲"), {2235, 285, 900, 240})
        ->setObjectName(QStringLiteral("lblHeadPages"));
    // Picture1 is the fixed viewport and clips its child Picture2, which may be taller and is
    // moved up and down by the scroll bar.
    Picture1 = new QWidget(f);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(pixels({195, 525, 3180, kViewportHeight}));
    Picture1->setAutoFillBackground(true);
    Picture2 = new ClassTable(Picture1);
    Picture2->setGeometry(pixels({0, 0, kTableWidth, kViewportHeight}));
    VScroll1 = new QScrollBar(Qt::Vertical, Picture1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(pixels({kTableWidth, 0, 255, kViewportHeight}));
    VScroll1->setMinimum(0);
    VScroll1->hide();
    // The bar counts rows, not twips: value 3 moves the table up by 750 twips. The page boxes are
    // children of the table and travel with it.
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this](int v) { Picture2->move(0, platform::twipsToPixels(-kRowTwips * v)); });

    cmbPaperSize = new QComboBox(f);
    cmbPaperSize->setObjectName(QStringLiteral("cmbPaperSize"));
    cmbPaperSize->setGeometry(pixels({210, 2280, 1845, 330}));
    for (const pp::PaperChoice &p : pp::PaperList(u"mm"))
        cmbPaperSize->addItem(p.text, p.code);
    // Connected after the list is filled, because adding the first item already changes the
    // current index and would call the handler too early.
    connect(cmbPaperSize, &QComboBox::currentIndexChanged, this, [this] { cmbPaperSize_Click(); });
    label(f, QStringLiteral("上余白"), {2190, 2310, 570, 240});
    label(f, QStringLiteral("左余白"), {2190, 2685, 570, 240});
    label(f, QStringLiteral("印刷倍率"), {210, 2670, 780, 240});
    // The index is the meaning of a box throughout the class: 0 is the top margin, 1 the left
    // margin and 2 the zoom. Places, lengths, settings and the drawing call follow this order.
    const Place boxes[3] = {{2790, 2280, 585, 300}, {2790, 2655, 585, 300}, {1005, 2640, 540, 300}};
    const int lengths[3] = {5, 5, 4};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit(f);
        box->setObjectName(QStringLiteral("txtSetUp_%1").arg(i));
        box->setGeometry(pixels(boxes[i]));
        box->setAlignment(Qt::AlignRight);
        // A margin or zoom whose number is 0 reads its minimum, selected, whatever road
        // changed it; the up-down follows the zoom.
        platform::FieldValidator *rule = setUpBoxRule(box, i, lengths[i]);
        if (i == 2)
            connect(rule, &platform::FieldValidator::ruleApplied, this, [this] {
                // The flag stops the up-down from writing its clamped value back into the box.
                // Without it, typing 8 on the way to 80 would set the up-down to 75 and replace
                // the 8 with 75.
                FormLoading = true;
                UpDown1->setValue(std::clamp(boxValue(2), 75, 100));
                FormLoading = false;
            });
        // Focus loss, clicks and Enter in the box all reach the window through this filter.
        box->installEventFilter(this);
        txtSetUp[std::size_t(i)] = box;
    }
    UpDown1 = new platform::UpDown(f);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(pixels({1545, 2640, 255, 300}));
    UpDown1->setRange(75, 100);
    // The other direction of the link: a step of the up-down writes the zoom box, unless the
    // change came from the box itself.
    connect(UpDown1, &platform::UpDown::valueChanged, this, [this](int v) {
        if (!FormLoading)
            txtSetUp[2]->setText(QString::number(v));
    });
    const auto click = [this](int i) { Command1_Click(i); };
    Command1[2] =
        platform::makeCommandButton(f, 2, QStringLiteral("印刷"), {3555, 510, 930, 420}, click);
    Command1[4] =
        platform::makeCommandButton(f, 4, QStringLiteral("ﾌﾟﾚﾋﾞﾕｰ"), {3555, 990, 930, 420}, click);
    Command1[3] =
        platform::makeCommandButton(f, 3, QStringLiteral("戻る"), {3555, 1740, 930, 420}, click);
}

void fomVekPrint::buildPrinterFrame()
{
    chkKana = new QCheckBox(QStringLiteral("氏名に振りかなをつける"), this);
    chkKana->setObjectName(QStringLiteral("chkKana"));
    chkKana->setGeometry(pixels({525, 3405, 2700, 300}));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(pixels({1695, 3720, 3090, 165}));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    Frame2 = new QGroupBox(QStringLiteral("使用するﾌﾟﾘﾝﾀ"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(pixels({120, 3900, 4695, 1605}));
    lblPrinterName = new QLabel(Frame2);
    lblPrinterName->setObjectName(QStringLiteral("lblPrinterName"));
    lblPrinterName->setGeometry(pixels({120, 285, 4455, 270}));
    lblPrinterName->setFrameShape(QFrame::Box);
    lblPrinterName->setFont(pp::sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, true));
    lstPrinterName = new QListWidget(Frame2);
    lstPrinterName->setObjectName(QStringLiteral("lstPrinterName"));
    lstPrinterName->setGeometry(pixels({120, 570, 4455, 600}));
    QPalette purple = lstPrinterName->palette();
    purple.setColor(QPalette::Base, QColor(0xFF, 0xC0, 0xFF));
    lstPrinterName->setPalette(purple);
    // OK is offered only for a printer other than the one already in use.
    connect(lstPrinterName, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        cmdPrinterName->setEnabled(it && it->text() != lblPrinterName->text());
    });
    lstPrinterName->installEventFilter(this);
    cmdPrinterName = new QPushButton(QStringLiteral("OK"), Frame2);
    cmdPrinterName->setObjectName(QStringLiteral("cmdPrinterName"));
    cmdPrinterName->setAutoDefault(false);
    cmdPrinterName->setGeometry(pixels({3660, 1215, 900, 300}));
    connect(cmdPrinterName, &QPushButton::clicked, this, [this] { cmdPrinterName_Click(); });
}

// --- loading -------------------------------------------------------------------------------------

void fomVekPrint::PrnLoadEvents()
{
    fillEventBox(cmbSyumoku, ctx_.programFolder, ctx_.eventCode);
    PrnLoadClasses(cmbSyumoku->currentData().toInt());
}

// The list widget and classes_ must come from the same event, since countChosen uses both together
// to find the ticked classes. Refill them only as a pair.
void fomVekPrint::PrnLoadClasses(int eventCode)
{
    classes_ = fillClassList(lstClass, ctx_.programFolder, eventCode);
}

void fomVekPrint::loadSettings()
{
    const VekPrintSettings s = LoadPrintSettings(pp::currentPrinterFor(QString()));
    lstPrinterName->addItems(pp::printerChoices());
    // The stored printer name goes through currentPrinterFor before it is shown, and the label
    // then serves as the only record of the printer in use: printing and saving both read it from
    // there.
    lblPrinterName->setText(pp::currentPrinterFor(s.PrinterNM));
    txtSetUp[0]->setText(QString::number(s.Top));
    txtSetUp[1]->setText(QString::number(s.Left));
    txtSetUp[2]->setText(QString::number(s.Zoom));
    chkKana->setChecked(s.Kana == 1);
    chkZ01->setChecked(s.Z499over == 1);
    // PaperIndex is set before the combo box, because the box's handler falls back on it when no
    // entry is current.
    PaperIndex = s.PaperNum;
    cmbPaperSize->setCurrentIndex(PaperIndex);
    UpDown1->setValue(std::clamp(s.Zoom, 75, 100));
    // The preview size has no control in this window; it lives in the shared selection, from which
    // currentSettings takes it again when saving.
    sel.PrnPreviewSiz = std::int16_t(s.PreviewSiz);
    cmdPrinterName->setEnabled(false);
}

VekPrintSettings fomVekPrint::currentSettings() const
{
    VekPrintSettings s;
    s.PrinterNM = lblPrinterName->text();
    s.Top = boxValue(0);
    s.Left = boxValue(1);
    // Whatever reached the box, the zoom stored stays within its up-down's range.
    s.Zoom = std::clamp(boxValue(2), UpDown1->minimum(), UpDown1->maximum());
    s.PaperNum = PaperIndex;
    s.Kana = chkKana->isChecked() ? 1 : 0;
    s.Z499over = chkZ01->isChecked() ? 1 : 0;
    s.PreviewSiz = sel.PrnPreviewSiz;
    return s;
}

void fomVekPrint::closeEvent(QCloseEvent *event)
{
    // A window can receive more than one close event; the flag makes the first one save and the
    // later ones skip it.
    if (!saved_) {
        saved_ = true;
        SavePrintSettings(currentSettings());
    }
    QDialog::closeEvent(event);
}

// --- buttons -------------------------------------------------------------------------------------

void fomVekPrint::forcedEnd()
{
    // The message comes first, then the ordinary close, so closeEvent still gets the chance to
    // store the settings.
    pp::showForcedEnd(QString(), QStringLiteral("fomOBJPrin"));
    close();
}

void fomVekPrint::Command1_Click(int Index)
{
    // The tick-all helper sees each index first and returns true when it has dealt with it; only
    // the remaining ones reach the switch.
    if (tickAllButton(lstClass, Index))
        return;
    switch (Index) {
    case 0:
        countChosen();
        return;
    case 1:
        close();
        return;
    case 2:
        PrintRun();
        return;
    case 3:
        back();
        return;
    case 4:
        openPreview();
        return;
    default:
        return;
    }
}

// Leads from the class choice to the page settings. A negative total means the count failed and
// ends the window; otherwise the frames are swapped and the table is drawn from the filled
// selection.
void fomVekPrint::countChosen()
{
    const QList<OfferedClass> chosen = tickedClasses(lstClass, classes_);
    // The bar stands at 1 of the class count plus one: with three classes chosen, at 1 of 4. With
    // none chosen it stays hidden.
    ProgressBar1->setRange(0, int(chosen.size()) + 1);
    ProgressBar1->setValue(1);
    ProgressBar1->setVisible(!chosen.isEmpty());
    QString error;
    const int total = countEntries(sel, ctx_.classIndexFile, chosen, chkZ01->isChecked(), &error);
    ProgressBar1->hide();
    if (total < 0) {
        forcedEnd();
        return;
    }
    Frame1[0]->hide();
    Frame1[1]->setTitle(QLatin1Char(' ') + cmbSyumoku->currentText() + QLatin1Char(' '));
    Frame1[1]->show();
    // Must come before setMessage below, because drawing the table sets its rows and so erases a
    // message.
    drawClassTable();
    // Printing needs at least one entry, while preview needs only a chosen class. A choice of
    // classes that are all empty can therefore be previewed but not printed.
    Command1[2]->setEnabled(total > 0);
    // PrnClassLast is the index of the last chosen class, so a negative value means none was
    // chosen, and going back gets the focus.
    if (sel.PrnClassLast < 0) {
        Command1[4]->setEnabled(false);
        Picture2->setMessage(QStringLiteral("　　クラスが選択されていません。"));
        Command1[3]->setFocus();
    } else {
        Command1[4]->setEnabled(true);
        Command1[4]->setFocus();
    }
}

void fomVekPrint::drawClassTable()
{
    const int rows = sel.chosen();
    const int viewport = kViewportHeight;
    const bool scroll = kRowTwips * rows > viewport;
    // Eight rows need 2000 twips, more than the 1650 visible, so the table becomes 2160 high. Six
    // rows need 1500 and keep the viewport height without a bar.
    const int height = scroll ? kRowTwips * rows + 160 : viewport;
    Picture2->setGeometry(pixels({0, 0, kTableWidth, height}));
    VScroll1->setVisible(scroll);
    VScroll1->setValue(0);
    // The maximum is the number of rows that do not fit: for eight rows 2160 / 250 - 1650 / 250 =
    // 8 - 6 = 2. Without scrolling both terms are equal and it is 0.
    VScroll1->setMaximum(height / kRowTwips - viewport / kRowTwips);
    QList<ClassTable::Row> table;
    for (int k = 0; k < rows; ++k)
        table << ClassTable::Row{sel.classNames.at(k), sel.PrnEntryCount[std::size_t(k)]};
    Picture2->setRows(table);
    pageBoxes(rows);
}

// Keeps one pair of boxes per row, creating only those still lacking, and resets each pair to the
// full range of its class. Surplus pairs are emptied and hidden, not deleted.
void fomVekPrint::pageBoxes(int rows)
{
    auto makeBox = [this](int k, int left) {
        auto *box = new QLineEdit(Picture2);
        box->setObjectName(QStringLiteral("%1_%2").arg(left == 2040 ? "Text1" : "Text2").arg(k));
        // The same row step as the painted text, so box k sits beside class k.
        box->setGeometry(pixels({left, 15 + kRowTwips * k, 405, 240}));
        box->setAlignment(Qt::AlignRight);
        new platform::NumberTextValidator(box, 3);
        box->setFont(pp::sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), 8));
        box->installEventFilter(this);
        return box;
    };
    // The list size before appending is the index of the new box, which keeps its name, its place
    // and its position in the list in step. One pair exists even for zero rows.
    while (Text1.size() < std::max(rows, 1)) {
        Text1 << makeBox(int(Text1.size()), 2040);
        Text2 << makeBox(int(Text2.size()), 2475);
    }
    for (int k = 0; k < Text1.size(); ++k) {
        const bool filled = k < rows;
        // The filled test guards the lookup: beyond the chosen classes there is no count to read.
        // A class without pages shows 0 to 0 with both boxes disabled.
        const int pages = filled ? pageCount(sel.PrnEntryCount[std::size_t(k)]) : 0;
        Text1[k]->setText(pages > 0 ? QStringLiteral("1") : QStringLiteral("0"));
        Text2[k]->setText(QString::number(pages));
        Text1[k]->setEnabled(pages != 0);
        Text2[k]->setEnabled(pages != 0);
        Text1[k]->setVisible(filled);
        Text2[k]->setVisible(filled);
    }
}

// Returns to the class choice, from the button and after a print run. The selection is emptied
// last, so the rows and boxes are already gone from view; nothing after this call may rely on the
// chosen classes.
void fomVekPrint::back()
{
    while (Text1.size() > 1) {
        // takeLast removes the box from its list before it is deleted, so eventFilter can no
        // longer match it to a row.
        delete Text1.takeLast();
        delete Text2.takeLast();
    }
    for (QLineEdit *box : Text1 + Text2)
        box->hide();
    Picture2->clear();
    VScroll1->hide();
    Frame1[0]->show();
    Frame1[1]->hide();
    sel.clear();
}

// --- page boxes, margins, paper, printer
// -----------------------------------------------------------

void fomVekPrint::Text1_LostFocus(int k)
{
    // Box k belongs to chosen class k; the spare pair left when nothing is chosen has no class and
    // must not reach the count lookup.
    if (FormLoading || k >= sel.chosen())
        return;
    const PageRange r = fromPageLeft({Text1[k]->text(), Text2[k]->text()},
                                     pageCount(sel.PrnEntryCount[std::size_t(k)]));
    // Both boxes are written back, since correcting one end of the range can move the other.
    Text1[k]->setText(r.from);
    Text2[k]->setText(r.to);
}

void fomVekPrint::Text2_LostFocus(int k)
{
    if (FormLoading || k >= sel.chosen())
        return;
    // The counterpart for the last page: the rule differs because here the user has just left the
    // upper end.
    const PageRange r = toPageLeft({Text1[k]->text(), Text2[k]->text()},
                                   pageCount(sel.PrnEntryCount[std::size_t(k)]));
    Text1[k]->setText(r.from);
    Text2[k]->setText(r.to);
}

ClassPages fomVekPrint::pageRange(int k) const
{
    // value(k) yields null for a missing box instead of reading past the list; an empty text is
    // then converted.
    return {wholeNumber(Text1.value(k) ? Text1[k]->text() : QString()),
            wholeNumber(Text2.value(k) ? Text2[k]->text() : QString())};
}

void fomVekPrint::txtSetUp_LostFocus(int Index)
{
    QLineEdit *box = txtSetUp[std::size_t(Index)];
    box->setText(setUpBoxLeft(Index, box->text()));
    // Repeats the link to the up-down for the corrected text, under the same flag, so a value
    // outside 75 to 100 stays in the box while the up-down stops at its limit.
    if (Index == 2 && !FormLoading) {
        FormLoading = true;
        UpDown1->setValue(std::clamp(boxValue(2), 75, 100));
        FormLoading = false;
    }
}

QString fomVekPrint::currentPrinter() const
{
    return lblPrinterName->text();
}

int fomVekPrint::boxValue(int Index) const
{
    return wholeNumber(txtSetUp[std::size_t(Index)]->text());
}

void fomVekPrint::cmbPaperSize_Click()
{
    if (FormLoading)
        return;
    // Setting the index again re-enters this handler with a valid entry. PaperIndex still holds
    // the previous paper at this point because it is updated last.
    if (cmbPaperSize->currentIndex() < 0)
        cmbPaperSize->setCurrentIndex(PaperIndex);
    if (boxValue(2) > 100)
        txtSetUp[2]->setText(QStringLiteral("100"));
    PaperIndex = cmbPaperSize->currentIndex();
}

float fomVekPrint::paperScale() const
{
    // An index outside the five papers is pulled to the nearest one, so a stored 7 reads as 4.
    // paperCode clamps alike, which keeps scale and paper code on the same entry.
    return pp::entryListPaperScale().at(std::size_t(std::clamp(PaperIndex, 0, 4)));
}

int fomVekPrint::paperCode() const
{
    return pp::PaperList().at(std::size_t(std::clamp(PaperIndex, 0, 4))).code;
}

void fomVekPrint::cmdPrinterName_Click()
{
    QListWidgetItem *it = lstPrinterName->currentItem();
    // Enter in the list can arrive here with no current row.
    if (!it)
        return;
    lblPrinterName->setText(it->text());
    lstPrinterName->setCurrentItem(nullptr);
    lstPrinterName->clearSelection();
    cmdPrinterName->setEnabled(false);
}

bool fomVekPrint::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // For a box not in the array, find returns the end and the result is 3, not -1; hence the
    // checks for below 3 further on.
    const int setUp =
        box ? int(std::find(txtSetUp.begin(), txtSetUp.end(), box) - txtSetUp.begin()) : -1;
    const int from = box ? int(Text1.indexOf(box)) : -1;
    const int to = box ? int(Text2.indexOf(box)) : -1;
    auto leave = [&] {
        if (setUp >= 0 && setUp < 3)
            txtSetUp_LostFocus(setUp);
        else if (from >= 0)
            Text1_LostFocus(from);
        else if (to >= 0)
            Text2_LostFocus(to);
    };
    const bool ours = box && ((setUp >= 0 && setUp < 3) || from >= 0 || to >= 0);
    if (ours && platform::leavesBox(event)) {
        // The box's own context menu takes the focus only while it is up: no leaving.
        leave();
    } else if (ours && platform::leftClickReleased(event)) {
        // A click selects the number; the middle button pastes the selection as everywhere.
        box->setSelection(0, box->text().size());
    } else if (ours && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            leave();
            box->selectAll();
            // The key is consumed so that the dialog does not also take Enter as a press of its
            // default button.
            return true;
        }
    } else if (watched == lstPrinterName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdPrinterName_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- print run and preview
// -------------------------------------------------------------------------

std::unique_ptr<EntryListPage> fomVekPrint::newPage() const
{
    auto page = std::make_unique<EntryListPage>(
        sel, EntryListPage::Files{ctx_.riderFile, ctx_.classIndexFile});
    page->meetingName = ctx_.meetingName;
    page->kana = chkKana->isChecked();
    return page;
}

std::unique_ptr<pp::PrintTarget> fomVekPrint::openTarget()
{
    const QString printer = lblPrinterName->text();
    // A caller-supplied opener replaces the platform one entirely, including its file and error
    // dialogs.
    if (openPrintTarget)
        return openPrintTarget(printer);
    return pp::openPrintTarget(
        printer,
        [this] {
            // The parent is looked up when the dialog opens, so it sits above whichever modal
            // window is then active.
            return pp::choosePdfFileDialog(QApplication::activeModalWidget(),
                                           ctx_.meetingName + QStringLiteral(".pdf"));
        },
        [](const QString &error) {
            platform::msgBox(error, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                             QString(), 1, QApplication::activeModalWidget());
        });
}

// Prints the chosen ranges and then returns to the class choice. If no target opens or the paper
// is refused, it leaves early with the window and its selection untouched.
void fomVekPrint::PrintRun()
{
    std::unique_ptr<pp::PrintTarget> target = openTarget();
    if (!target)
        return;
    pp::PrintJob job(*target);
    if (!job.applyPaper(paperCode(), QString()))
        return;
    // Blocks a second run while this one is working; countChosen decides on the button again for
    // the next choice.
    Command1[2]->setEnabled(false);
    std::unique_ptr<EntryListPage> page = newPage();
    QString error;
    page->MonthGet(&error);
    job.setOrientation(pp::Orientation::Portrait);
    // Ranges are taken for all chosen classes, empty ones too, so that index n means the same
    // class here and in the selection.
    std::vector<ClassPages> ranges;
    for (int n = 0; n < sel.chosen(); ++n)
        ranges.push_back(pageRange(n));
    // The pages drawn: those of the classes with entries.
    int pages = 0;
    for (int n = 0; n <= sel.PrnClassLast && n < int(ranges.size()); ++n) {
        // Ranges 1 to 3 and 2 to 2 give 3 + 1 = 4 pages. A reversed range such as 5 to 3 gives -1
        // and is counted as 0.
        if (sel.PrnEntryCount[std::size_t(n)] > 0)
            pages += std::max(0, ranges[std::size_t(n)].to - ranges[std::size_t(n)].from + 1);
    }
    {
        // The window's bar says how many of the pages are printed.
        const pp::PrintProgress shown(job, pages, [this](int done, int all) {
            ProgressBar1->setRange(0, all);
            ProgressBar1->setValue(done);
            ProgressBar1->show();
        });
        job.print(QString(), [&](pp::DrawSurface &surface) {
            // Margins are passed as entered and the zoom as a factor, so 85 becomes 0.85; the
            // paper's own scale is passed separately.
            drawChosenPages(surface, *page, sel, ranges, paperScale(), boxValue(0), boxValue(1),
                            float(boxValue(2)) / 100.0f);
        });
    }
    ProgressBar1->hide();
    back();
}

void fomVekPrint::openPreview()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The preview works on this window and on the same selection, not on copies, so its changes
    // are in effect here when it closes.
    preview_ = new fomOBJPrin(*this, sel, this);
    const bool drawn = preview_->CopyClassN();
    // Restored before the failure branch, so that the message there does not appear under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!drawn) {
        // The preview is removed before the window is closed, and the pointer is reset so that it
        // never refers to a deleted dialog.
        delete preview_;
        preview_ = nullptr;
        forcedEnd();
        return;
    }
    // Blocks until the preview is closed; the dialog is built anew for the next preview.
    preview_->exec();
    delete preview_;
    preview_ = nullptr;
}

} // namespace entry::print
