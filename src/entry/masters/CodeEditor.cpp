/*
 * Shows the 26 codes of one master as list rows and lets a single name at a time be changed. The
 * constructor builds the controls and then runs Form_Load, which reads the master file and selects
 * the row of the settings window's highlighted item. Selecting a row copies its code to Label1_
 * and its name to Text1_, and OK passes that pair to the settings window's applyName. The settings
 * window's list is therefore the working copy, and the rows here only mirror it. The file changes
 * when the second button calls writeList, while the third reloads that list from the file.
 */
#include "CodeEditor.h"

#include "common/Masters.h"
#include "entry/masters/ListRowDelegate.h"
#include "entry/masters/fomSyumoku.h"
#include "entry/shared/ByteLimitFilter.h"
#include "entry/store/mdlVek98.h"
#include "platform/LeaveBox.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/QtText.h"
#include "platform/TwipsPlace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace entry {

using common::MasterEntry;
using platform::makeCommandButton;
using platform::pixels;
using platform::Place;

namespace {

const QString kNone = QStringLiteral("(なし)");
const QString kHelp =
    QStringLiteral("追加又は変更するコード番号を、ダブルクリック、又は「Ｅｎｔｅｒ」"
                   "キーを押してして下さい。");
const QString kEventNameCaption = QStringLiteral("種目名");
// Only the first stop matters for a row with a single TAB: the name then starts three average
// character widths from the text's left edge.
const std::vector<std::int16_t> kTabStops = {3, 14}; // average character widths

// Sizes and places are in twips; at 15 twips a pixel the form is 448 by 440 pixels.
constexpr int kFormWidth = 6720;
constexpr int kFormHeight = 6600;
constexpr Place kEventCaption{240, 120, 900, 300};
constexpr Place kEventName{1140, 120, 3000, 300};
constexpr Place kHeading{240, 540, 3600, 240};
constexpr Place kList{240, 810, 3600, 5520};
constexpr Place kCode{4080, 810, 720, 330};
constexpr Place kName{4080, 1230, 2400, 330};
// The order is that of the index passed to Command1_Click: 0 OK, 1 終了, 2 ｷｬﾝｾﾙ.
constexpr Place kButtons[3] = {
    {4080, 1800, 2400, 420}, {4080, 2340, 2400, 420}, {4080, 2880, 2400, 420}};
constexpr Place kHelpText{4080, 3540, 2400, 2400};

bool isEnter(const QKeyEvent *ke)
{
    return ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
}

} // namespace

void ClickLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes with the release first, so that the selectAll which clicked() leads
    // to in the editor has the last word on the selection.
    QLineEdit::mouseReleaseEvent(event);
    // A click is the left button's; the middle button pastes the selection.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

// The order matters: Form_Load needs the controls, and for classes it needs a highlighted event
// too, because masterPath builds the file name from that event's code.
CodeEditor::CodeEditor(fomSyumoku *settings, const Kind &kind)
    : EscapeKeptDialog(settings), settings_(settings), kind_(kind)
{
    buildControls();
    if (kind_.showsEvent)
        settings_->ensureEventHighlighted();
    Form_Load();
}

void CodeEditor::buildControls()
{
    setWindowTitle(kind_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(platform::twipsToPixels(kFormWidth), platform::twipsToPixels(kFormHeight));
    setModal(true);

    // The event editor skips this block, so Label3_ stays null there and has to be tested before
    // use.
    if (kind_.showsEvent) {
        auto *caption = new QLabel(kEventNameCaption, this);
        caption->setGeometry(pixels(kEventCaption));
        Label3_ = new QLabel(this);
        Label3_->setObjectName(QStringLiteral("Label3"));
        Label3_->setFrameShape(QFrame::Panel);
        Label3_->setFrameShadow(QFrame::Sunken);
        Label3_->setGeometry(pixels(kEventName));
    }

    auto *heading = new QLabel(kind_.heading, this);
    heading->setGeometry(pixels(kHeading));

    List1_ = new QListWidget(this);
    List1_->setObjectName(QStringLiteral("List1"));
    delegate_ = new ListRowDelegate(List1_);
    List1_->setItemDelegate(delegate_);
    // Holds because the delegate gives each row the same height.
    List1_->setUniformItemSizes(true);
    List1_->setSelectionMode(QAbstractItemView::SingleSelection);
    List1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1_->setStyleSheet(QStringLiteral("QListWidget { background-color: %1; color: black; }")
                              .arg(kind_.listColour.name()));
    List1_->setGeometry(pixels(kList));
    List1_->installEventFilter(this);

    Label1_ = new QLabel(QStringLiteral("0"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setFrameShape(QFrame::Panel);
    Label1_->setFrameShadow(QFrame::Sunken);
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->setGeometry(pixels(kCode));

    Text1_ = new ClickLineEdit(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setGeometry(pixels(kName));
    new ByteLimitFilter(Text1_, static_cast<std::int16_t>(kind_.nameLimit), true);
    // Installed after the byte filter, so it sees Enter first.
    Text1_->installEventFilter(this);

    const QString texts[3] = {QStringLiteral("OK"), QStringLiteral("終了"),
                              QStringLiteral("ｷｬﾝｾﾙ")};
    for (int i = 0; i < 3; ++i)
        Command1_[i] = makeCommandButton(this, i, texts[i], kButtons[i],
                                         [this](int index) { Command1_Click(index); });

    auto *help = new QLabel(kHelp, this);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setGeometry(pixels(kHelpText));

    setTabOrder(List1_, Text1_);
    setTabOrder(Text1_, Command1_[0]);
    setTabOrder(Command1_[0], Command1_[1]);
    setTabOrder(Command1_[1], Command1_[2]);

    // currentRowChanged also follows the arrow keys, so the code label and name box keep up with
    // the keyboard as well as the mouse.
    connect(List1_, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1_, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(Text1_, &ClickLineEdit::clicked, this, [this] { Text1_Click(); });
}

const std::vector<int> &CodeEditor::tabStops() const
{
    return delegate_->tabStops();
}

int CodeEditor::eventCode() const
{
    return settings_->highlightedEventCode();
}

// An empty result means that no event is highlighted, so there is no class master to name;
// Form_Load checks for this before writing a placeholder.
QString CodeEditor::masterPath() const
{
    if (kind_.listIndex == 0)
        return common::eventMasterPath(settings_->programFolder());
    const int code = eventCode();
    return code < 0 ? QString() : common::classMasterPath(settings_->programFolder(), code);
}

// Turns the character-based stops into pixels using the list's current font. The viewport is
// repainted explicitly because the delegate only stores the new stops.
void CodeEditor::setTabStops()
{
    const double average = QFontMetrics(List1_->font()).averageCharWidth();
    std::vector<int> px;
    for (std::int32_t units : mdlVek98::SetListTabStops(kTabStops))
        px.push_back(mdlVek98::tabStopPixels(units, average));
    delegate_->setTabStops(px);
    List1_->viewport()->update();
}

void CodeEditor::reloadSettingsList()
{
    if (kind_.listIndex == 0)
        settings_->LoadEventFile();
    else
        settings_->LoadClassFile(eventCode());
}

void CodeEditor::Form_Load()
{
    if (Label3_)
        Label3_->setText(settings_->Label1(0)->text());

    // Keeps List1_Click from running while the rows are being replaced.
    List1_->blockSignals(true);
    List1_->clear();
    const QString path = masterPath();
    common::MasterRead status = common::MasterRead::Ok;
    const QList<MasterEntry> entries = common::readMaster(path, &status);
    // A read error is excluded, so a master that could not be read is not replaced by a
    // placeholder. The entries are not read again afterwards, so all 26 rows start with empty
    // names in this case.
    if (entries.isEmpty() && status != common::MasterRead::Error && !path.isEmpty())
        common::writeEditorPlaceholder(path);
    const QStringList names = masterlist::editorNames(entries);
    // Rows are added in code order, so row index and code are the same number; List1_Click and the
    // OK branch rely on it.
    for (int code = 0; code < masterlist::kEditorRows; ++code) {
        auto *item = new QListWidgetItem(masterlist::editorRowText(code, names.at(code)));
        item->setData(Qt::UserRole, code);
        List1_->addItem(item);
    }
    List1_->blockSignals(false);
    setTabStops();

    // Start on the row of the settings window's highlighted item (row 0 when there is none).
    int start = 0;
    // The settings list has its own order, so the code is taken from the item's data and not from
    // its row. An item with code 7 in row 2 opens the editor on row 7.
    const int highlighted = settings_->highlightedRow(kind_.listIndex);
    if (highlighted >= 0) {
        const int code =
            settings_->lstSyoclss(kind_.listIndex)->item(highlighted)->data(Qt::UserRole).toInt();
        if (code >= 0 && code < masterlist::kEditorRows)
            start = code;
    }
    List1_->setCurrentRow(start);
    // setCurrentRow signals only when the row really changes; the direct call fills the boxes in
    // either case.
    List1_Click();
    List1_->setFocus();
    // Replaces the padded number from List1_Click (" 5") with the plain one ("5"). The OK branch
    // trims the label, so both give the same code.
    Label1_->setText(QString::number(start));
    Text1_->setText(masterlist::editorRowName(List1_->item(start)->text()));
    Command1_[0]->setEnabled(false);
}

// Text typed for the previous row but not confirmed with OK is overwritten here. OK goes back to
// disabled until the name box is clicked or entered from the list.
void CodeEditor::List1_Click()
{
    const QListWidgetItem *item = List1_->currentItem();
    if (!item)
        return;
    Label1_->setText(QStringLiteral("%1").arg(List1_->currentRow(), 2));
    Text1_->setText(masterlist::editorRowName(item->text()));
    Command1_[0]->setEnabled(false);
}

void CodeEditor::List1_DblClick()
{
    Text1_->setFocus();
    Text1_Click();
}

// Opens the name for editing with the whole text selected, so typing replaces it. 終了 is disabled
// until Text1_LostFocus, which keeps the master from being written while the edit is unconfirmed.
void CodeEditor::Text1_Click()
{
    Command1_[0]->setEnabled(true);
    Command1_[1]->setEnabled(false);
    Text1_->selectAll();
}

void CodeEditor::Text1_LostFocus()
{
    Command1_[1]->setEnabled(true);
}

void CodeEditor::Command1_Click(int index)
{
    if (index == 0) {
        // toInt gives 0 for text that is not a number, so such a label would be refused along with
        // code 0.
        const int code = Label1_->text().trimmed().toInt();
        if (code <= 0) {
            // The placeholder code 0 is never edited.
            platform::beep();
            Text1_->setText(kNone);
            List1_->setFocus();
            return;
        }
        const QString name = Text1_->text();
        // A name the master file cannot hold is refused here, before it reaches the list.
        if (!platform::writableOrTold(platform::unwritableText(kind_.listIndex == 0
                                                                   ? QStringLiteral("種目名")
                                                                   : QStringLiteral("クラス名"),
                                                               name),
                                      kind_.caption, this)) {
            Text1_->setFocus();
            return;
        }
        // The list of the settings window is changed first; the row here follows only if the
        // change was not refused. An empty name removes the code there and leaves its row here
        // with the code alone.
        const masterlist::OkResult r = settings_->applyName(kind_.listIndex, code, name);
        if (r.outcome == masterlist::OkOutcome::RefusedFull) {
            platform::beep();
            List1_->setFocus();
            return;
        }
        if (code < masterlist::kEditorRows)
            List1_->item(code)->setText(masterlist::editorRowText(code, name));
        setTabStops();
        // If the name box still has the focus, as after Enter, this moves it away, and the
        // resulting FocusOut enables 終了 again.
        List1_->setFocus();
        Command1_[0]->setEnabled(false);
        return;
    }
    if (index == 1) {
        // Nothing is written while a name cannot be held; the editor stays open to mend it.
        if (settings_->writeList(kind_.listIndex, masterPath()))
            close();
        return;
    }
    // Cancel: back to the master saved when the editor opened, keeping the highlighted row.
    QListWidget *lst = settings_->lstSyoclss(kind_.listIndex);
    // Read before the reload, which refills the list. The reloaded list can be shorter, since
    // items appended with OK but not written are dropped, hence the range check before the row is
    // selected again.
    const int row = settings_->highlightedRow(kind_.listIndex);
    reloadSettingsList();
    if (row >= 0 && row < lst->count())
        lst->setCurrentRow(row);
    close();
}

bool CodeEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Enter runs the OK branch directly, whatever the state of the OK button. Returning true
        // ends the event here, so the key neither reaches the line edit nor goes on to the
        // dialog's default-button handling.
        if (isEnter(ke) && watched == Text1_) {
            Command1_Click(0);
            return true;
        }
        if (isEnter(ke) && watched == List1_) {
            List1_DblClick();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == Text1_ &&
               platform::leavesBox(event)) {
        // The event is not consumed: the line edit still needs its own FocusOut handling.
        Text1_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace entry
