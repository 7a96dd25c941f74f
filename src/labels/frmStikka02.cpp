/*
 * Shows the label sheet's measures and the printer choice in one dialog for editing. The
 * constructor builds the controls from twip tables and then runs Form_Load, which reads the sheet
 * file and fills the boxes and the printer combo. kBoxes ties a box's index to its line in the
 * file; loading, saving, key limits and hints look boxes up there. OK gathers the boxes into a
 * LabelSheet, checks the layout, writes the file and closes, while a refusal leaves the window
 * open. Closing by OK or cancel hands the combo's printer to the module, whose current printer
 * frmStikka03 reads too.
 */
#include "labels/frmStikka02.h"

#include "labels/mdlVek98_Prn.h"
#include "platform/FieldValidator.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/print/PrinterChoice.h"
#include "platform/print/PrinterProperties.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace labels {

namespace {

using platform::Place;

const QString kTitle = QStringLiteral("ﾌﾟﾘﾝﾀの設定");

// Client area and places (twips).
constexpr int kClientWidth = 7755;
constexpr int kClientHeight = 5700;
constexpr Place kPrinterLabel{150, 180, 1100, 270};
constexpr Place kPrinterCombo{1300, 150, 4400, 330};
constexpr Place kPropertiesButton{5850, 128, 1100, 375};
constexpr Place kTab{150, 600, 7455, 4290};
constexpr Place kKindFrame{120, 60, 4200, 540};
constexpr Place kContinuousOption{200, 230, 1300, 270};
constexpr Place kSingleOption{1900, 230, 900, 270};
constexpr Place kSheetFrame{120, 630, 7100, 3200};
constexpr Place kPicture{100, 240, 4290, 2850};
constexpr Place kOkButton{4950, 4960, 1200, 375};
constexpr Place kCancelButton{6300, 4960, 1200, 375};
constexpr int kBoxWidth = 690;
constexpr int kBoxHeight = 300;

// One measure box: its index, the file line it holds, its place in its frame, its length limit
// and the name its hint gives.
struct MeasureBox
{
    // Position in txtItem and the number in the box's object name. It does not follow the order of
    // the file's lines.
    int index;
    int line;
    int left, top;
    // One more than typing may enter: 7 lets six characters in, 2 lets one in, so a typed row or
    // column count for single sheets ends at 9.
    int maxLength;
    const char *name;
    bool red;
};
constexpr MeasureBox kBoxes[15] = {
    {0, 3, 435, 645, 7, "左端開始位置", false},
    {2, 4, 2400, 660, 7, "間隔(横)", false},
    {4, 5, 1380, 1515, 7, "間隔(縦)", false},
    {3, 6, 1440, 2850, 7, "シール横長", true},
    {1, 7, 165, 2130, 7, "シール縦長", true},
    {5, 8, 5700, 600, 7, "横方向のシール列数", false},
    {6, 9, 5700, 960, 7, "縦方向のシール行数", false},
    {14, 10, 1380, 210, 7, "上端開始位置", false},
    {13, 11, 435, 645, 7, "左端開始位置", false},
    {11, 12, 2400, 660, 7, "間隔(横)", false},
    {9, 13, 1380, 1515, 7, "間隔(縦)", false},
    {10, 14, 1440, 2850, 7, "シール横長", true},
    {12, 15, 165, 2130, 7, "シール縦長", true},
    {8, 16, 5700, 600, 2, "横方向のシール列数", false},
    {7, 17, 5700, 960, 2, "縦方向のシール行数", false},
};
// Enter moves along these boxes, then to "OK".
constexpr int kContinuousOrder[] = {0, 2, 4, 1, 3, 5, 6};
// Entries are txtItem indexes, not file lines. The order starts at box 14, where Enter on the
// single-sheet option leads in eventFilter.
constexpr int kSingleOrder[] = {14, 13, 11, 9, 12, 10, 8, 7};

void warn(const QString &text, QWidget *parent)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, kTitle, 1,
                     parent);
}

// The characters typing leaves in a box: one short of its maximum length.
int typedLength(const MeasureBox &b)
{
    return b.maxLength - 1;
}

// Null when no entry has the index. The callers take the index from a search of txtItem, which
// gives 15 for a line edit that is not one of the measure boxes, so they must test the result.
const MeasureBox *boxSpec(int index)
{
    for (const MeasureBox &b : kBoxes)
        if (b.index == index)
            return &b;
    return nullptr;
}

// A label sheet with its measures marked, behind the measure boxes (picture coordinates in
// pixels of a 4290 x 2850 twip picture).
QPixmap sheetPicture(bool single)
{
    const QSize size(platform::twipsToPixels(kPicture.width),
                     platform::twipsToPixels(kPicture.height));
    QPixmap picture(size);
    picture.fill(QColor(0xF4, 0xF4, 0xEC));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Marks are placed in the same frame twips as the boxes laid over the picture, so the two can
    // be compared directly: x(1200) is 1200 - 100 = 1100 twips into the picture, y(540) is 540 -
    // 240 = 300.
    auto at = [](int twips) { return platform::twipsToPixels(twips); };
    // Twips of the frame less the picture's own place.
    auto x = [&](int frameTwips) { return at(frameTwips - kPicture.left); };
    auto y = [&](int frameTwips) { return at(frameTwips - kPicture.top); };
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRect(x(150), y(single ? 300 : 250), x(4350) - x(150), y(3060) - y(300)));
    const QRect labelsAt[4] = {
        QRect(x(1200), y(540), x(2300) - x(1200), y(1380) - y(540)),
        QRect(x(3150), y(540), x(4250) - x(3150), y(1380) - y(540)),
        QRect(x(1200), y(1880), x(2300) - x(1200), y(2720) - y(1880)),
        QRect(x(3150), y(1880), x(4250) - x(3150), y(2720) - y(1880)),
    };
    p.setBrush(QColor(0xFF, 0xF8, 0xD8));
    for (const QRect &r : labelsAt)
        p.drawRoundedRect(r, 4, 4);
    p.setPen(QPen(QColor(0x00, 0x60, 0xC0), 1, Qt::DashLine));
    const int row1 = labelsAt[0].center().y();
    p.drawLine(x(150), row1, labelsAt[0].left(), row1);              // left start
    p.drawLine(labelsAt[0].right(), row1, labelsAt[1].left(), row1); // horizontal gap
    const int col1 = labelsAt[0].center().x();
    p.drawLine(col1, labelsAt[0].bottom(), col1, labelsAt[2].top()); // vertical gap
    // Red marks the label's own width and height, the same two measures whose boxes have red text
    // in kBoxes; the blue lines mark starts and gaps.
    p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 1, Qt::DashLine));
    p.drawLine(labelsAt[2].left(), y(2780), labelsAt[2].right(), y(2780)); // label width
    p.drawLine(x(1120), labelsAt[2].top(), x(1120), labelsAt[2].bottom()); // label height
    if (single) {
        p.setPen(QPen(QColor(0x00, 0x60, 0xC0), 1, Qt::DashLine));
        // Set 400 twips right of the column's centre to clear box 14, which covers 1380 to 2070:
        // the centre is at 1750, behind the box, and 1750 + 400 = 2150 is beside it.
        p.drawLine(col1 + at(400), y(300), col1 + at(400), labelsAt[0].top()); // top start
    }
    return picture;
}

} // namespace

// The fixed size is set before the status bar is made, since the bar is laid along the bottom from
// width() and height(). Form_Load comes last because it writes to the combo, the options, the
// boxes and the properties button, which must exist by then.
frmStikka02::frmStikka02(mdlVek98_Prn &module, QWidget *parent) : QDialog(parent), mdl_(module)
{
    setObjectName(QStringLiteral("frmStikka02"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(platform::twipsToPixels(kClientWidth), platform::twipsToPixels(kClientHeight));
    buildPrinterRow();
    buildTab();
    buildButtons();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    statusHint = new QLabel(StatusBar1);
    statusHint->setObjectName(QStringLiteral("statusHint"));
    StatusBar1->addWidget(statusHint, 1);
    const int barHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
    Form_Load();
}

void frmStikka02::buildPrinterRow()
{
    lblPrinter = new QLabel(QStringLiteral("ﾌﾟﾘﾝﾀｰ名："), this);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPrinter->setGeometry(platform::pixels(kPrinterLabel));
    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    cmbItem->setGeometry(platform::pixels(kPrinterCombo));
    cmbItem->installEventFilter(this);
}

void frmStikka02::buildTab()
{
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setGeometry(platform::pixels(kTab));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("paperPage"));
    TabStrip1->addTab(page, QStringLiteral("用紙"));
    frameKind = new QGroupBox(QStringLiteral("用紙の選択"), page);
    frameKind->setObjectName(QStringLiteral("frameKind"));
    frameKind->setGeometry(platform::pixels(kKindFrame));
    const QString texts[2] = {QStringLiteral("連続用紙"), QStringLiteral("単票")};
    const Place places[2] = {kContinuousOption, kSingleOption};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(texts[i], frameKind);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        o->setGeometry(platform::pixels(places[i]));
        o->installEventFilter(this);
        // clicked comes from the operator and not from setChecked, so chooseOption can check the
        // button itself without being called again.
        connect(o, &QRadioButton::clicked, this, [this, i] { chooseOption(i); });
        Option1[std::size_t(i)] = o;
    }
    // Both frames take the same place on the page; chooseOption shows one and hides the other.
    Frame2 = buildSheetFrame(page, false);
    Frame3 = buildSheetFrame(page, true);
}

// Builds the frame of one paper kind with its picture, boxes and captions, and enters its boxes in
// txtItem. It has to run for both kinds before a sheet is shown, because showSheet fills the boxes
// of both.
QGroupBox *frmStikka02::buildSheetFrame(QWidget *page, bool single)
{
    auto *frame = new QGroupBox(single ? QStringLiteral("単票") : QStringLiteral("連続用紙"), page);
    frame->setObjectName(single ? QStringLiteral("Frame3") : QStringLiteral("Frame2"));
    frame->setGeometry(platform::pixels(kSheetFrame));
    // Made before the boxes and captions: Qt stacks later children above earlier ones, so a
    // picture added afterwards would cover them.
    auto *picture = new QLabel(frame);
    picture->setObjectName(single ? QStringLiteral("picSingle") : QStringLiteral("picContinuous"));
    picture->setGeometry(platform::pixels(kPicture));
    picture->setPixmap(sheetPicture(single));
    picture->setScaledContents(true);
    QFont boxFont(QStringLiteral("ＭＳ ゴシック"));
    boxFont.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                         QStringLiteral("IPAGothic")});
    boxFont.setPointSize(9);
    for (const MeasureBox &b : kBoxes) {
        if ((b.line >= 10) != single)
            continue;
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtItem_%1").arg(b.index));
        box->setGeometry(platform::pixels(Place{b.left, b.top, kBoxWidth, kBoxHeight}));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFont(boxFont);
        // Typing stops one character short of the box's maximum length (measureKey); every other
        // road stops there too.
        new platform::NumberTextValidator(box, typedLength(b));
        if (b.red) {
            QPalette pal = box->palette();
            pal.setColor(QPalette::Text, QColor(0xFF, 0, 0));
            box->setPalette(pal);
        }
        // Sends the box's keys, focus and mouse releases through eventFilter, which handles the
        // length limit, Enter, the hints and the selection.
        box->installEventFilter(this);
        txtItem[std::size_t(b.index)] = box;
    }
    const struct
    {
        const char *text;
        Place at;
    } captions[] = {{"横方向", {4900, 645, 750, 270}},
                    {"列", {6450, 645, 300, 270}},
                    {"縦方向", {4900, 1005, 750, 270}},
                    {"行", {6450, 1005, 300, 270}},
                    {"寸法はmm単位", {4900, 2700, 1700, 270}}};
    int n = 0;
    for (const auto &c : captions) {
        auto *l = new QLabel(QString::fromUtf8(c.text), frame);
        l->setObjectName(QStringLiteral("%1Caption_%2").arg(frame->objectName()).arg(n++));
        l->setGeometry(platform::pixels(c.at));
    }
    return frame;
}

void frmStikka02::buildButtons()
{
    const struct
    {
        int index;
        const char *text;
        Place at;
    } buttons[] = {
        {0, "設定(&S)", kPropertiesButton}, {2, "OK", kOkButton}, {1, "ｷｬﾝｾﾙ", kCancelButton}};
    // The table's order is the order of creation and so of the Tab key: properties, OK, cancel.
    // The index is the slot in cmdItem, where 1 is cancel and 2 is OK.
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QStringLiteral("cmdItem_%1").arg(b.index));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one; here Enter moves the focus from field to field.
        button->setAutoDefault(false);
        button->setGeometry(platform::pixels(b.at));
        cmdItem[std::size_t(b.index)] = button;
    }
    connect(cmdItem[0], &QPushButton::clicked, this, &frmStikka02::printerProperties);
    connect(cmdItem[2], &QPushButton::clicked, this, &frmStikka02::saveAndClose);
    connect(cmdItem[1], &QPushButton::clicked, this, &QDialog::reject);
}

// ---------------------------------------------------------------------------------------------

void frmStikka02::Form_Load()
{
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.center() - rect().center());
    }
    QString error;
    const QString path = mdl_.labelSheetPath();
    // A failure here is reported but does not stop loading: the read below is still tried, and the
    // window opens with whatever the sheet then holds.
    if (!ensureLabelSheet(path, mdl_.currentPrinter, &error))
        warn(error, this);
    LabelSheet sheet;
    const SheetRead read = readLabelSheet(path, sheet, &error);
    if (read == SheetRead::Damaged || read == SheetRead::Failed)
        warn(error + QStringLiteral("\r読めなかった値には既定値を表示します。"), this);
    // Runs whatever the read returned, so the operator can correct a damaged file here and write
    // it again with OK.
    showSheet(sheet);
    fillPrinters(sheet.printer);
}

// Fills the boxes of both paper kinds, the hidden frame's too, so that switching the option shows
// that kind's measures and saving keeps them.
void frmStikka02::showSheet(const LabelSheet &sheet)
{
    chooseOption(sheet.continuous() ? 0 : 1);
    // The value is narrowed to single precision before formatting, so digits beyond about the
    // seventh are not kept.
    for (const MeasureBox &b : kBoxes)
        txtItem[std::size_t(b.index)]->setText(
            formatMeasure(double(float(sheet.values[std::size_t(b.line - 3)]))));
}

// Selects the sheet's saved printer, or the module's current one when the saved name is not
// installed. If neither is in the list, the index is -1, the combo shows no choice and
// sheetFromBoxes stores an empty name.
void frmStikka02::fillPrinters(const QString &saved)
{
    cmbItem->clear();
    cmbItem->addItems(platform::print::installedPrinterSource()());
    int at = cmbItem->findText(saved);
    if (at < 0)
        at = cmbItem->findText(mdl_.currentPrinter);
    cmbItem->setCurrentIndex(at);
    cmdItem[0]->setEnabled(cmbItem->count() > 0);
}

// The index must be 0 or 1, as it goes into Option1 unchecked. Checking one radio button clears
// the other, since both share frameKind as parent.
void frmStikka02::chooseOption(int index)
{
    Option1[std::size_t(index)]->setChecked(true);
    Frame2->setVisible(index == 0);
    Frame3->setVisible(index == 1);
}

QLineEdit *frmStikka02::boxOfLine(int line) const
{
    for (const MeasureBox &b : kBoxes)
        if (b.line == line)
            return txtItem[std::size_t(b.index)];
    return nullptr;
}

// Reads up to the first character that cannot continue a number: "12.5mm" gives 12.5 and "1.2.3"
// gives 1.2. An empty box or a lone "-" does not convert and gives 0.
double frmStikka02::boxValue(const QLineEdit *box)
{
    QString digits;
    const QString text = box->text().trimmed();
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit alone also accepts digits of other scripts and full-width ones; the second test
        // limits them to ASCII, so a full-width digit ends the number.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('.') && !point)
            point = true, digits += c;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            digits += c;
        else
            break;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

// Collects the values of both paper kinds, not just the visible one, so saving one kind keeps the
// other's measures in the file.
LabelSheet frmStikka02::sheetFromBoxes() const
{
    LabelSheet sheet;
    sheet.printer = cmbItem->currentIndex() >= 0 ? cmbItem->currentText() : QString();
    sheet.paperKind = Option1[0]->isChecked() ? kContinuousPaper : kSingleSheet;
    // boxValue dereferences the box, so kSheetLines must not go beyond 17, the last line kBoxes
    // knows.
    for (int line = 3; line <= kSheetLines; ++line)
        sheet.values[std::size_t(line - 3)] = boxValue(boxOfLine(line));
    return sheet;
}

// The layout check comes before the write, so a refused sheet does not reach the file. On either
// failure the entries stay in the boxes for correction.
bool frmStikka02::saveAndClose()
{
    const LabelSheet sheet = sheetFromBoxes();
    if (const QString problem = layoutProblem(sheet.layout()); !problem.isEmpty()) {
        warn(problem, this);
        return false;
    }
    QString error;
    if (!writeLabelSheet(mdl_.labelSheetPath(), sheet, &error)) {
        warn(error, this);
        return false;
    }
    // accept() goes through done(), which also makes the combo's printer the module's current one.
    accept();
    return true;
}

void frmStikka02::printerProperties()
{
    mdl_.selectPrinter(cmbItem->currentText());
    if (!mdl_.hasPrinter())
        return;
    platform::print::showPrinterProperties(mdl_.currentPrinter, kTitle, this);
    // Shows the printer the module now holds; if that name is not in the list, the combo is left
    // without a choice.
    cmbItem->setCurrentIndex(cmbItem->findText(mdl_.currentPrinter));
}

// ---------------------------------------------------------------------------------------------
// Keys, hints, closing

bool frmStikka02::measureKey(QLineEdit *box, QKeyEvent *key)
{
    // Enter is consumed here, so that it moves to the next box and does not reach the dialog's own
    // Enter handling.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        nextAfter(box);
        return true;
    }
    const bool typed = key->key() == Qt::Key_Backspace ||
                       (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    const int index = int(std::find(txtItem.begin(), txtItem.end(), box) - txtItem.begin());
    const MeasureBox *measure = boxSpec(index);
    // Selected text lets the key through, since it replaces the selection. In a box with a limit
    // of 7, a digit typed after "123.45" with nothing selected is the seventh character: it beeps
    // and is dropped. Characters typed with Ctrl or Alt held are not counted as typing.
    if (typed && measure && !box->hasSelectedText() &&
        box->text().size() >= typedLength(*measure)) {
        platform::beep();
        return true;
    }
    return false;
}

// Follows the order of the chosen paper kind: on continuous paper Enter leads from box 2 to box 4,
// and from the last one, box 6, to OK. A box outside that order leaves the focus where it is.
void frmStikka02::nextAfter(QLineEdit *box)
{
    const bool single = Option1[1]->isChecked();
    const int *order = single ? kSingleOrder : kContinuousOrder;
    const int count = single ? int(std::size(kSingleOrder)) : int(std::size(kContinuousOrder));
    for (int i = 0; i < count; ++i) {
        if (txtItem[std::size_t(order[i])] != box)
            continue;
        if (i + 1 < count)
            txtItem[std::size_t(order[i + 1])]->setFocus();
        else
            cmdItem[2]->setFocus();
        return;
    }
}

// Returning true swallows the event, false passes it on to the control. Key presses in a box are
// settled entirely by measureKey; focus and mouse events are just observed and go on.
bool frmStikka02::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::KeyPress)
        return measureKey(box, static_cast<QKeyEvent *>(event));
    if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)) {
        // Delayed until the event has been handled, because the line edit's own focus and click
        // handling would undo a selection made now. The selection also lets a full box be
        // overtyped, as measureKey passes keys that replace text. With the box as context, the
        // call is dropped if the box is destroyed first.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        if (event->type() == QEvent::FocusIn) {
            const int index = int(std::find(txtItem.begin(), txtItem.end(), box) - txtItem.begin());
            if (const MeasureBox *b = boxSpec(index))
                statusHint->setText(QString::fromUtf8(b->name) + QStringLiteral("を指定します。 "));
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == Option1[0] || watched == Option1[1]))
        statusHint->setText(QStringLiteral("用紙種類を選択します。"));
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Enter leads from the printer to the checked paper option, from there to the first box of
        // that kind (0 or 14), and on through nextAfter.
        if (enter && watched == cmbItem) {
            (Option1[0]->isChecked() ? Option1[0] : Option1[1])->setFocus();
            return true;
        }
        if (enter && watched == Option1[0]) {
            txtItem[0]->setFocus();
            return true;
        }
        if (enter && watched == Option1[1]) {
            txtItem[14]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs its work once, though a close from the title bar gets here twice: from closeEvent, and
// again when QDialog::closeEvent rejects the dialog and so calls done(). The flag is not reset, so
// a dialog object serves for one showing.
void frmStikka02::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    mdl_.selectPrinter(cmbItem->currentText());
}

// Applies to cancel as well as OK: cancel leaves the file unwritten but still passes the combo's
// printer to the module. frmStikka03 selects the file's printer again when it reloads the sheet.
void frmStikka02::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmStikka02::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

} // namespace labels
