/*
 * Runs a modal window with two checkable lists, the events and the classes of the highlighted
 * event. The list items themselves are the data: setEntries builds them after a load, entries
 * collects them for a save. The highlighted event row decides which class file is loaded and
 * saved, so it must not change while the class tab is in front. Each list passes its mouse events
 * on in twips, and the window turns a press, moves and a release into a drag that rewrites the
 * rows between start and drop.
 */
#include "fomSyumoku.h"

#include "common/mdlTryal.h"
#include "entry/masters/ListRowDelegate.h"
#include "entry/masters/fomSetClss.h"
#include "entry/masters/fomSetSyu.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/QtText.h"
#include "platform/TwipsPlace.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

namespace entry {

using common::MasterEntry;
using platform::makeCommandButton;
using platform::pixels;
using platform::Place;

namespace {

const QString kCaption = QStringLiteral("種目設定");
const QString kNone = QStringLiteral("(なし)");
const QString kInstruction =
    QStringLiteral("必要な項目にチエックを入れる事により、入力時に表示します。 "
                   "移動はマウス左ボタンを押したまま、ドラッグして下さい。");
// %1 is the path of the master and %2 the name under which the old file was kept.
const QString kMasterKept =
    QStringLiteral("%1 は最初の行から読み込めないため、新しく作成しました。\r"
                   "元のファイルは次の名前で残してあります。\r%2");

// Positions and sizes are in twips. The places of the lists, the caption and the event name are
// relative to their frame, the others to the window. The class list starts lower to leave room for
// the event name, yet both lists end at 6180 (120 + 6060 and 780 + 5400).
constexpr int kFormWidth = 7200;
constexpr int kFormHeight = 7200;
constexpr Place kTabStrip{120, 120, 4440, 360};
constexpr Place kTabPanel{120, 450, 4440, 6570};
constexpr Place kFrame{240, 570, 4200, 6330};
constexpr Place kEventList{120, 120, 3960, 6060};
constexpr Place kEventCaption{120, 60, 1200, 240};
constexpr Place kEventName{120, 330, 3960, 300};
constexpr Place kClassList{120, 780, 3960, 5400};
constexpr int kDragBoxIndent = 240; // from the list's left edge
constexpr int kDragBoxHeight = 240;
constexpr Place kButtons[2] = {{4800, 570, 2160, 450}, {4800, 1170, 2160, 450}};
constexpr Place kInstructionText{4800, 1920, 2160, 3000};

int twips(int px)
{
    return platform::pixelsToTwips(px);
}

// Writes all three parts of an entry into an existing item. The drag code relies on this to change
// rows in place, without replacing items.
void setItemEntry(QListWidgetItem *item, const MasterEntry &e)
{
    item->setText(e.name);
    item->setData(Qt::UserRole, e.code);
    item->setCheckState(e.shown ? Qt::Checked : Qt::Unchecked);
}

// The item is created without an owner; the list takes ownership when it is added.
QListWidgetItem *makeItem(const MasterEntry &e)
{
    auto *item = new QListWidgetItem;
    // The check mark is toggled by the list's own press and key handling, not by the view.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItemEntry(item, e);
    return item;
}

// The inverse of setItemEntry: both must agree that the code is kept under Qt::UserRole.
MasterEntry itemEntry(const QListWidgetItem *item)
{
    return MasterEntry{item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked,
                       item->text()};
}

} // namespace

// --- SyoclssList ---

SyoclssList::SyoclssList(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new ListRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own drag and drop stays off because the window reorders rows from the forwarded mouse
    // events.
    setDragEnabled(false);
}

// Space can arrive with no current item, hence the null check. A locked code-0 item is set to
// checked, not just left alone, so one that was unchecked becomes checked here.
void SyoclssList::toggle(QListWidgetItem *item)
{
    if (!item)
        return;
    const bool keep = placeholderLocked_ && item->data(Qt::UserRole).toInt() == 0;
    if (keep)
        item->setCheckState(Qt::Checked);
    else
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void SyoclssList::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first because it makes the pressed row current, which both the test
    // below and the receiver of mouseDown rely on. The signal comes after the toggle, so a drag
    // that starts in the check column records the new check state.
    QListWidget::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && twips(pos.x()) <= masterlist::kCheckColumnEnd) {
        if (QListWidgetItem *item = itemAt(pos); item && item == currentItem())
            toggle(item);
    }
    emit mouseDown(event->button(), event->modifiers(), twips(pos.x()), twips(pos.y()));
}

void SyoclssList::mouseMoveEvent(QMouseEvent *event)
{
    // While the left button is held, the base class moves the current row along with the pointer.
    // lstSyoclss_MouseUp takes that row as the drop row.
    QListWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    emit mouseMove(event->buttons(), event->modifiers(), twips(pos.x()), twips(pos.y()));
}

void SyoclssList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    emit mouseUp(event->button(), event->modifiers(), twips(pos.x()), twips(pos.y()));
}

void SyoclssList::keyPressEvent(QKeyEvent *event)
{
    // Space is handled here and not passed on, so the view does not apply its own meaning to the
    // key.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        toggle(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// --- fomSyumoku ---

fomSyumoku::fomSyumoku(const QString &programFolder, int mainEventCode, QWidget *parent)
    : EscapeKeptDialog(parent), folder_(programFolder), mainEventCode_(mainEventCode)
{
    // The controls must exist before Form_Load, which fills the event list and hides the drag
    // boxes.
    buildControls();
    Form_Load();
}

void fomSyumoku::buildControls()
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(platform::twipsToPixels(kFormWidth), platform::twipsToPixels(kFormHeight));
    setModal(true);

    TabStrip1_ = new QTabBar(this);
    TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1_->addTab(QStringLiteral("SYUMOKU"));
    TabStrip1_->addTab(QStringLiteral("CLASS"));
    TabStrip1_->setExpanding(false);
    TabStrip1_->setGeometry(pixels(kTabStrip));

    // The tabs' panel: its top edge runs under the tabs, as a tab widget's pane does.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("TabPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(pixels(kTabPanel));
    // The panel starts at 450 while the tab strip ends at 480 (120 + 360), so the two overlap by
    // 30 twips and the panel has to lie behind.
    panel->lower();

    for (int i = 0; i < 2; ++i) {
        Frame1_[i] = new QFrame(this);
        Frame1_[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        Frame1_[i]->setGeometry(pixels(kFrame));

        lstSyoclss_[i] = new SyoclssList(Frame1_[i]);
        lstSyoclss_[i]->setObjectName(QStringLiteral("lstSyoclss_%1").arg(i));
        lstSyoclss_[i]->setGeometry(pixels(i == 0 ? kEventList : kClassList));
        // Only the class list keeps its code-0 row checked; in the event list such a row can be
        // unchecked.
        lstSyoclss_[i]->setPlaceholderLocked(i == 1);

        const QRect lr = lstSyoclss_[i]->geometry();
        // The drag box is a child of the frame, not of the list, so it can float over the rows.
        // Its position is therefore in frame coordinates.
        Text1_[i] = new QLabel(Frame1_[i]);
        Text1_[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1_[i]->setFrameShape(QFrame::Box);
        Text1_[i]->setAutoFillBackground(true);
        Text1_[i]->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
        Text1_[i]->setGeometry(lr.left() + platform::twipsToPixels(kDragBoxIndent), lr.top(),
                               lr.width() - platform::twipsToPixels(kDragBoxIndent) - 8,
                               platform::twipsToPixels(kDragBoxHeight));
        Text1_[i]->hide();

        const int index = i;
        connect(lstSyoclss_[i], &SyoclssList::mouseDown, this,
                [this, index](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
                    lstSyoclss_MouseDown(index, b, s, x, y);
                });
        connect(lstSyoclss_[i], &SyoclssList::mouseMove, this,
                [this, index](Qt::MouseButtons b, Qt::KeyboardModifiers s, int x, int y) {
                    lstSyoclss_MouseMove(index, b, s, x, y);
                });
        connect(lstSyoclss_[i], &SyoclssList::mouseUp, this,
                [this, index](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
                    lstSyoclss_MouseUp(index, b, s, x, y);
                });
    }

    auto *caption = new QLabel(QStringLiteral("種目名"), Frame1_[1]);
    caption->setGeometry(pixels(kEventCaption));
    Label1_[0] = new QLabel(Frame1_[1]);
    Label1_[0]->setObjectName(QStringLiteral("Label1_0"));
    Label1_[0]->setAlignment(Qt::AlignCenter);
    Label1_[0]->setFrameShape(QFrame::Panel);
    Label1_[0]->setFrameShadow(QFrame::Sunken);
    Label1_[0]->setAutoFillBackground(true);
    Label1_[0]->setStyleSheet(QStringLiteral("background-color: #ffff00; color: black;"));
    Label1_[0]->setGeometry(pixels(kEventName));

    const QString texts[2] = {QStringLiteral("設定変更"), QStringLiteral("終了")};
    for (int i = 0; i < 2; ++i)
        Command1_[i] = makeCommandButton(this, i, texts[i], kButtons[i],
                                         [this](int index) { Command1_Click(index); });

    auto *instruction = new QLabel(kInstruction, this);
    instruction->setWordWrap(true);
    instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instruction->setGeometry(pixels(kInstructionText));

    // Connected last: adding the first tab to an empty bar already emits currentChanged, and
    // TabStrip1_Click uses the lists and buttons created above.
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
}

QList<MasterEntry> fomSyumoku::entries(int index) const
{
    QList<MasterEntry> out;
    const QListWidget *lst = lstSyoclss_.at(index);
    for (int r = 0; r < lst->count(); ++r)
        out.append(itemEntry(lst->item(r)));
    return out;
}

// clear() deletes the items, so pointers to them become invalid and the highlight is lost.
void fomSyumoku::setEntries(int index, const QList<MasterEntry> &list)
{
    QListWidget *lst = lstSyoclss_.at(index);
    lst->clear();
    for (const MasterEntry &e : list)
        lst->addItem(makeItem(e));
}

// A row can be current without being selected, for example after clearSelection, so both are
// required.
int fomSyumoku::highlightedRow(int index) const
{
    const QListWidget *lst = lstSyoclss_.at(index);
    const QListWidgetItem *item = lst->currentItem();
    return item && item->isSelected() ? lst->currentRow() : -1;
}

int fomSyumoku::highlightedEventCode() const
{
    const int row = highlightedRow(0);
    return row < 0 ? -1 : lstSyoclss_[0]->item(row)->data(Qt::UserRole).toInt();
}

// A row that is current but not selected is preferred to row 0. With an empty list nothing can be
// highlighted and the result is -1.
int fomSyumoku::ensureEventHighlighted()
{
    QListWidget *lst = lstSyoclss_[0];
    if (highlightedRow(0) < 0 && lst->count() > 0)
        lst->setCurrentRow(lst->currentRow() < 0 ? 0 : lst->currentRow());
    return highlightedEventCode();
}

bool fomSyumoku::writeList(int index, const QString &path)
{
    platform::UnwritableText refused;
    QString why;
    // A name that cannot be encoded is reported through writableOrTold; other failures reach the
    // box below with the path and the reason.
    if (!common::writeMaster(path, entries(index), &refused, &why)) {
        if (!platform::writableOrTold(refused, kCaption, this))
            return false;
        platform::msgBox(common::mdlTryal::cannotWriteText(path, why), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, kCaption, 1, this);
        return false;
    }
    return true;
}

bool fomSyumoku::SaveEventFile()
{
    return writeList(0, common::eventMasterPath(folder_));
}

bool fomSyumoku::SaveClassFile(int eventCode)
{
    // Having nothing to save counts as success, so that Command1_Click can go on and close the
    // window.
    if (eventCode < 0) // no event: the event list is empty
        return true;
    return writeList(1, common::classMasterPath(folder_, eventCode));
}

void fomSyumoku::LoadClassFile(int eventCode)
{
    // Clearing keeps the classes of an event shown earlier from staying in view.
    if (eventCode < 0) {
        lstSyoclss_[1]->clear();
        return;
    }
    QString keptAs;
    // The list is filled before the message appears, so the operator sees the newly loaded entries
    // behind the box.
    setEntries(1, common::loadClassMaster(folder_, eventCode, &keptAs));
    reportKeptMaster(common::classMasterPath(folder_, eventCode), keptAs);
}

void fomSyumoku::LoadEventFile()
{
    QString keptAs;
    setEntries(0, common::loadEventMaster(folder_, &keptAs));
    reportKeptMaster(common::eventMasterPath(folder_), keptAs);
}

void fomSyumoku::reportKeptMaster(const QString &path, const QString &keptAs)
{
    if (keptAs.isEmpty())
        return;
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside the path is not
    // taken for a marker.
    platform::msgBox(kMasterKept.arg(path, keptAs), platform::MsgButtons::Ok,
                     platform::MsgIcon::Exclamation, kCaption, 1, this);
}

// The rule works on a copy of the entries, and only the one resulting change is repeated in the
// list. The other items stay, and with them their check marks and highlight. Outcomes without a
// case leave the list untouched.
masterlist::OkResult fomSyumoku::applyName(int index, int code, const QString &name)
{
    QList<MasterEntry> list = entries(index);
    const masterlist::OkResult r = masterlist::applyName(list, code, name);
    QListWidget *lst = lstSyoclss_.at(index);
    switch (r.outcome) {
    case masterlist::OkOutcome::Renamed:
        lst->item(r.index)->setText(name);
        break;
    case masterlist::OkOutcome::Removed: {
        // Removing the highlighted item leaves no item highlighted.
        const bool wasHighlighted = highlightedRow(index) == r.index;
        // takeItem gives up ownership, so the item is deleted here. The view may make a
        // neighbouring row current at this point, which is why the highlight was noted beforehand.
        delete lst->takeItem(r.index);
        if (wasHighlighted)
            lst->setCurrentRow(-1);
        break;
    }
    case masterlist::OkOutcome::Appended:
        lst->addItem(makeItem(list.at(r.index)));
        break;
    default:
        break;
    }
    return r;
}

// Both frames occupy the same rectangle, so exactly one is shown. 1 - frame names the other one
// and requires frame to be 0 or 1.
void fomSyumoku::bringToFront(int frame)
{
    Frame1_[frame]->show();
    Frame1_[frame]->raise();
    Frame1_[1 - frame]->hide();
    Frame1_[1 - frame]->lower();
}

void fomSyumoku::Form_Load()
{
    bringToFront(0);
    lstSyoclss_[0]->clear();
    Text1_[0]->hide();
    Text1_[1]->hide();
    LoadEventFile();
    QListWidget *lst = lstSyoclss_[0];
    // Clearing the highlight first means that nothing is highlighted when mainEventCode_ is not in
    // the list.
    lst->setCurrentRow(-1);
    lst->clearSelection();
    for (int r = 0; r < lst->count(); ++r) {
        if (lst->item(r)->data(Qt::UserRole).toInt() == mainEventCode_) {
            lst->setCurrentRow(r);
            // The main window's event is checked even if the file has it unchecked; the file
            // changes only at the next save.
            lst->item(r)->setCheckState(Qt::Checked);
            break;
        }
    }
}

// The tab bar has already switched, so currentIndex is the new tab. Arriving at the event tab
// means leaving the class tab, and the class list is saved under the event that is still
// highlighted.
void fomSyumoku::TabStrip1_Click()
{
    Command1_[0]->setEnabled(true);
    if (TabStrip1_->currentIndex() == TabSyumoku) {
        SaveClassFile(highlightedEventCode());
        bringToFront(0);
        return;
    }
    // This may highlight the first event, so it has to run before the row, the name and the class
    // file are taken from the highlight.
    const int code = ensureEventHighlighted();
    const int row = highlightedRow(0);
    Label1_[0]->setText(row < 0 ? QString() : lstSyoclss_[0]->item(row)->text());
    LoadClassFile(code);
    bringToFront(1);
    // Class names can be edited only for a code above 0; this covers both -1 for no event and code
    // 0. The first line of this method enables the button again on the next switch.
    if (code <= 0)
        Command1_[0]->setEnabled(false);
}

void fomSyumoku::Command1_Click(int index)
{
    // A list that cannot be saved keeps the window open, its names as they are, for the
    // operator to mend.
    if (TabStrip1_->currentIndex() == TabSyumoku) {
        if (!SaveEventFile())
            return;
        if (index == 0) {
            fomSetSyu editor(this);
            editor.exec();
        } else {
            accept();
        }
        return;
    }
    // From the class tab, closing writes two files, the class list first and then the event list,
    // and the window closes only if both succeed. On the event tab the class list needs no write,
    // since leaving the class tab saved it.
    if (!SaveClassFile(highlightedEventCode()))
        return;
    if (index == 0) {
        fomSetClss editor(this);
        editor.exec();
    } else if (SaveEventFile()) {
        accept();
    }
}

// Adds the viewport's offset inside the list, such as its border, to give the top of the visible
// rows in the frame coordinates used by the drag box.
int fomSyumoku::listTopTwips(int index) const
{
    const SyoclssList *lst = lstSyoclss_.at(index);
    return twips(lst->y() + lst->viewport()->y());
}

void fomSyumoku::placeDragBox(int index, int topTwips)
{
    QLabel *box = Text1_.at(index);
    box->move(box->x(), platform::twipsToPixels(topTwips));
}

void fomSyumoku::lstSyoclss_MouseDown(int index, Qt::MouseButton, Qt::KeyboardModifiers, int x,
                                      int y)
{
    SyoclssList *lst = lstSyoclss_.at(index);
    // A press below the last item hits no row: no drag starts.
    const QListWidgetItem *item = lst->currentItem();
    // The coordinates arrive in twips, and dividing by 15 turns them back into pixels: 450 becomes
    // 30.
    if (!item || lst->itemAt(QPoint(x / 15, y / 15)) != item)
        return;
    dragList_ = index;
    dragStart_ = lst->currentRow();
    dragStartShown_ = item->checkState() == Qt::Checked;
    // The offset is fixed at the press so that the box keeps its distance from the pointer. With a
    // list top of 135, y at 500 and an offset of -80 the box top is 555; moving to y 740 gives
    // 795.
    grabOffset_ = static_cast<std::int16_t>(masterlist::grabOffset(y));
    dragging_ = true;
    placeDragBox(index, listTopTwips(index) + y + grabOffset_);
    Text1_[index]->setText(item->text());
    Text1_[index]->show();
    Text1_[index]->raise();
}

void fomSyumoku::lstSyoclss_MouseMove(int index, Qt::MouseButtons, Qt::KeyboardModifiers, int,
                                      int y)
{
    // Moves without a drag, or from the other list, are ignored.
    if (!dragging_ || index != dragList_)
        return;
    const SyoclssList *lst = lstSyoclss_.at(index);
    const int listTop = listTopTwips(index);
    const int newTop = listTop + y + grabOffset_;
    // When a position is refused, the box stays at the last one that was allowed.
    if (masterlist::dragBoxMayMove(newTop, listTop, lst->count(), twips(lst->viewport()->height()),
                                   twips(Text1_[index]->height())))
        placeDragBox(index, newTop);
}

void fomSyumoku::lstSyoclss_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                                    int)
{
    if (!dragging_ || index != dragList_)
        return;
    // The drag ends here whatever follows, so a refused drop leaves no drag running. Any button
    // starts or ends a drag; finishDrag is told whether it was the left one.
    dragging_ = false;
    Text1_[index]->hide();
    SyoclssList *lst = lstSyoclss_.at(index);
    dropRow_ = lst->currentRow();

    QList<MasterEntry> list = entries(index);
    masterlist::Release r;
    r.start = dragStart_;
    r.startShown = dragStartShown_;
    r.drop = dropRow_;
    r.leftButton = button == Qt::LeftButton;
    r.xTwips = x;
    r.classList = index == 1;
    // finishDrag works on a copy, so returning here leaves the list as it was.
    if (!masterlist::finishDrag(list, r))
        return;
    // Only the rows from start to drop are rewritten: a drag from row 5 to row 2 touches rows 2 to
    // 5. The items stay where they are and take new contents, so the current row remains the drop
    // row.
    const int from = std::min(dragStart_, dropRow_);
    const int to = std::max(dragStart_, dropRow_);
    for (int row = from; row <= to; ++row)
        setItemEntry(lst->item(row), list.at(row));
}

} // namespace entry
