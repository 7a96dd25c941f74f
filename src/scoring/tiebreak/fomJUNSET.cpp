#include "scoring/tiebreak/fomJUNSET.h"

#include "common/BibRules.h"
#include "platform/FontFit.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/TwipsPlace.h"
#include "scoring/CompetitionState.h"
#include "scoring/EventFileError.h"
#include "scoring/EventFileRiderAccess.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapReplay.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace scoring {

namespace {

using platform::pixels;
using platform::Place;
using platform::twipsToPixels;

// Places of the controls in twips, relative to the window.
constexpr int kWindowWidth = 6000;
constexpr int kWindowHeight = 2280;
constexpr Place kLabel1{390, 135, 2115, 180};
constexpr Place kShape1{150, 330, 525, 1020};
constexpr Place kList{630, 330, 2145, 1035};
constexpr Place kText1{675, 360, 2115, 270};
constexpr Place kMsg{3075, 465, 2550, 975};
constexpr std::array<Place, 4> kButtons{{
    {150, 1470, 1095, 315},  // ｷｬﾝｾﾙ
    {1650, 1470, 1095, 315}, // 順位確定
    {3075, 1470, 1050, 315}, // 不定のまま
    {1650, 1900, 1095, 315}, // 同着とする
}};
constexpr Place kImage1{4155, 30, 345, 330};
constexpr double kListFontPoints = 9.75;
// Room the list keeps for its scroll bar, and without one.
constexpr int kListWithScroll = 350;
constexpr int kListWithoutScroll = 50;

void place(QWidget *w, const Place &p)
{
    w->setGeometry(pixels(p));
}

QFont fontOf(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

} // namespace

JunList::JunList(fomJUNSET *dialog, QWidget *parent) : QListWidget(parent), dialog_(dialog) {}

void JunList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    dialog_->lstJun_MouseDown(event->button(), int(event->position().y()));
}

void JunList::mouseMoveEvent(QMouseEvent *event)
{
    QListWidget::mouseMoveEvent(event);
    // While the button is held the selection follows the entry under the mouse.
    if (dialog_->Dragging == 1) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && at.row() != currentRow())
            setCurrentRow(at.row());
    }
    dialog_->lstJun_MouseMove(int(event->position().y()));
}

void JunList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    dialog_->lstJun_MouseUp();
}

fomJUNSET::fomJUNSET(CompetitionState &state, WorkingGrids &grids, QWidget *parent)
    : QDialog(parent), state_(state), grids_(grids)
{
    setObjectName(QStringLiteral("fomJUNSET"));
    setWindowTitle(QStringLiteral("同順位の変更決定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    buildControls();
    platform::growLabelsToTheirText(this);
}

void fomJUNSET::buildControls()
{
    Label1 = new QLabel(QStringLiteral("順  ZNo    選　手        "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(fontOf(QStringLiteral("ＭＳ ゴシック"), 9));
    place(Label1, kLabel1);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(Shape1, kShape1);

    lstJun = new JunList(this, this);
    lstJun->setObjectName(QStringLiteral("lstJun"));
    lstJun->setFont(fontOf(QStringLiteral("ＭＳ 明朝"), kListFontPoints));
    lstJun->setSelectionMode(QAbstractItemView::SingleSelection);
    lstJun->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lstJun->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstJun->setUniformItemSizes(true);
    place(lstJun, kList);
    connect(lstJun->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        scrolled_ = true;
        update();
    });

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(fontOf(QStringLiteral("ＭＳ 明朝"), 9));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        // The item being dragged shows in the system's selection colours.
        QPalette pal = Text1->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Highlight));
        pal.setColor(QPalette::Text, pal.color(QPalette::HighlightedText));
        Text1->setPalette(pal);
    }
    place(Text1, kText1);
    Text1->hide();

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblMsg, kMsg);

    const QString captions[4] = {QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("順位確定"),
                                 QStringLiteral("不定のまま"), QStringLiteral("同着とする")};
    for (int i = 0; i < 4; ++i)
        Command1[std::size_t(i)] =
            platform::makeCommandButton(this, i, captions[i], kButtons[std::size_t(i)],
                                        [this](int index) { Command1_Click(index); });

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    place(Image1, kImage1);

    setTabOrder(lstJun, Command1[0]);
}

void fomJUNSET::LapCyary(std::uint8_t LGet)
{
    Lap = LGet;
}

int fomJUNSET::itemPitchPixels() const
{
    return std::max(1, twipsToPixels(ItemPitch));
}

void fomJUNSET::ensureLoaded()
{
    if (!loaded_)
        Form_Load();
}

void fomJUNSET::Form_Load()
{
    loaded_ = true;
    ItemPitch = int(std::lround(kListFontPoints * 20));
    NumberOffsetY = int(std::lround((kListFontPoints - 6) * 10));
    // The rows stay ItemPitch high; where the list's face is taller than that, the list and its
    // rank numbers take the size whose line fits inside a row's selection frame.
    lstJun->setFont(platform::fontWithinHeight(fontOf(QStringLiteral("ＭＳ 明朝"), kListFontPoints),
                                               itemPitchPixels() - 2));
    int listWidth = kText1.width + kListWithScroll;

    const int slot = std::clamp<int>(state_.CurrentClassSlot, 0, kClassSlots - 1);
    const int lap = std::clamp<int>(Lap, 1, kMaxLaps);
    const platform::Grid &g = grids_.rankingList(slot, lap);
    const tiebreak::TieGroup group = tiebreak::findTieGroup(g, g.row());
    TieFirstRow = group.first;
    TieLastRow = group.last;

    lstJun->clear();
    const int pitch = itemPitchPixels();
    if (group.valid()) {
        for (int r = TieFirstRow; r <= TieLastRow; ++r) {
            auto *item = new QListWidgetItem(tiebreak::listEntryText(g, r), lstJun);
            item->setData(Qt::UserRole, r);
            item->setSizeHint(QSize(twipsToPixels(kText1.width), pitch));
        }
    }

    Text1->hide();
    LastVisibleItem = kList.height / ItemPitch - 1;
    if (lstJun->count() - 1 < LastVisibleItem) {
        LastVisibleItem = lstJun->count() - 1;
        listWidth = kText1.width + kListWithoutScroll;
    }
    lstJun->setGeometry(twipsToPixels(kList.left), twipsToPixels(kList.top),
                        twipsToPixels(listWidth), twipsToPixels(kList.height));
    listWidthTwips_ = listWidth;
    placeMessage();
    Command1[0]->setDefault(true);
    lstJun->setFocus();
    update();
}

void fomJUNSET::setMessage(const QString &text)
{
    ensureLoaded();
    // A carriage return alone breaks the line, as in a label of the system.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblMsg->setText(shown);
    fitMessage();
}

// The caller's message shows whole: where its lines need more than the label's place, the label
// reaches up to just under the picture, and where even that is too low its characters get
// smaller.
void fomJUNSET::fitMessage()
{
    lblMsg->setFont(font());
    placeMessage();
    // A window made narrower than the label's place (by its caller) ends the label.
    if (minimumWidth() == maximumWidth() && lblMsg->geometry().right() >= width() - 2 &&
        lblMsg->x() < width() - 2)
        lblMsg->resize(width() - 2 - lblMsg->x(), lblMsg->height());
    if (lblMsg->text().isEmpty() || platform::labelTextHeight(lblMsg) <= lblMsg->height())
        return;
    const QRect designed = lblMsg->geometry();
    const int top = twipsToPixels(kImage1.top + kImage1.height) + 1;
    lblMsg->setGeometry(designed.x(), top, designed.width(), designed.bottom() + 1 - top);
    QFont f = lblMsg->font();
    while (platform::labelTextHeight(lblMsg) > lblMsg->height() && f.pointSizeF() > 6) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        lblMsg->setFont(f);
    }
}

// The message's place, beginning right of the list: a list with its scroll bar reaches 20 twips
// into it.
void fomJUNSET::placeMessage()
{
    place(lblMsg, kMsg);
    const int listRight = lstJun->geometry().right();
    if (lblMsg->x() <= listRight)
        lblMsg->setGeometry(listRight + 1, lblMsg->y(),
                            lblMsg->width() - (listRight + 1 - lblMsg->x()), lblMsg->height());
}

void fomJUNSET::setWidthTwips(int twips)
{
    ensureLoaded();
    setFixedWidth(twipsToPixels(twips));
    if (!lblMsg->text().isEmpty())
        fitMessage();
}

void fomJUNSET::moveTwips(int left, int top)
{
    ensureLoaded();
    move(twipsToPixels(left), twipsToPixels(top));
}

int fomJUNSET::listWindowWidthTwips()
{
    ensureLoaded();
    return kList.left + listWidthTwips_ + 200;
}

void fomJUNSET::alignButtonsWithList()
{
    ensureLoaded();
    const int right = kList.left + listWidthTwips_;
    for (int i : {1, 3}) {
        const Place &p = kButtons[std::size_t(i)];
        place(Command1[std::size_t(i)], Place{right - p.width, p.top, p.width, p.height});
    }
    // "不定のまま" beside them begins right of their edge (a list with its scroll bar ends
    // 20 twips into its place).
    QPushButton *open = Command1[2];
    const int alignedRight = Command1[1]->geometry().right();
    if (open->x() <= alignedRight)
        open->move(alignedRight + 1, open->y());
}

int fomJUNSET::exec()
{
    ensureLoaded();
    const int r = QDialog::exec();
    QApplication::processEvents();
    return r;
}

void fomJUNSET::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    painted_.clear();
    if (!loaded_ || lstJun->count() == 0)
        return;
    QPainter p(this);
    p.setFont(lstJun->font());
    p.setPen(palette().color(QPalette::WindowText));
    const QModelIndex top = lstJun->indexAt(QPoint(1, 1));
    const int topIndex = top.isValid() ? top.row() : 0;
    const int pitch = itemPitchPixels();
    // The top of each number: NumberOffsetY below its entry's place (10 twips higher as loaded).
    const int offset = scrolled_ ? NumberOffsetY : NumberOffsetY - 10;
    for (int i = 0; i <= LastVisibleItem; ++i) {
        const int number = TieFirstRow + topIndex + i;
        const int digits = int(QString::number(number).size());
        const int x = twipsToPixels(kList.left + 40 - 90 * (digits + 1));
        const int y = lstJun->y() + twipsToPixels(offset) + i * pitch;
        p.drawText(QRect(x, y, twipsToPixels(90 * (digits + 1)), pitch + p.fontMetrics().descent()),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(number));
        painted_.append(PaintedNumber{number, QPoint(x, y)});
    }
}

void fomJUNSET::lstJun_MouseDown(Qt::MouseButton /*button*/, int y)
{
    DragFromIndex = lstJun->currentRow();
    if (DragFromIndex < 0)
        return;
    const int pitch = itemPitchPixels();
    const int k = y / pitch;
    const QModelIndex top = lstJun->indexAt(QPoint(1, 1));
    const int topIndex = top.isValid() ? top.row() : 0;
    if (k + topIndex > lstJun->count() - 1)
        return;
    DragOffsetY = k * pitch - y;
    Dragging = 1;
    const int listTop = lstJun->y() + lstJun->viewport()->y();
    Text1->move(Text1->x(), listTop + DragOffsetY + y);
    Text1->setText(lstJun->item(k + topIndex)->text());
    Text1->show();
    Text1->raise();
}

void fomJUNSET::lstJun_MouseMove(int y)
{
    if (Dragging != 1)
        return;
    const int pitch = itemPitchPixels();
    const int listTop = lstJun->y() + lstJun->viewport()->y();
    const int moved = DragOffsetY + y + listTop;
    const int bottom = std::min(listTop + (lstJun->count() - 1) * pitch,
                                listTop + lstJun->viewport()->height() - Text1->height());
    if (listTop < moved && moved < bottom)
        Text1->move(Text1->x(), moved);
}

void fomJUNSET::lstJun_MouseUp()
{
    Dragging = 0;
    DropAtIndex = lstJun->currentRow();
    if (DropAtIndex < 0)
        return;
    Text1->hide();
    if (DragFromIndex < 0 || DragFromIndex >= lstJun->count())
        return;
    // The dragged entry travels by exchanges of neighbours; the entries between shift by one.
    const int step = DropAtIndex > DragFromIndex ? 1 : -1;
    for (int i = DragFromIndex; i != DropAtIndex; i += step) {
        QListWidgetItem *a = lstJun->item(i);
        QListWidgetItem *b = lstJun->item(i + step);
        QString ta = a->text(), tb = b->text();
        QVariant da = a->data(Qt::UserRole), db = b->data(Qt::UserRole);
        Swap(ta, tb);
        Swap(da, db);
        a->setText(ta);
        a->setData(Qt::UserRole, da);
        b->setText(tb);
        b->setData(Qt::UserRole, db);
    }
    lstJun->setCurrentRow(DropAtIndex);
}

void fomJUNSET::writeOrder(tiebreak::TieDecision how)
{
    const int slot = std::clamp<int>(state_.CurrentClassSlot, 0, kClassSlots - 1);
    const int lap = std::clamp<int>(Lap, 1, kMaxLaps);
    std::vector<int> sources;
    for (int i = 0; i < lstJun->count(); ++i)
        sources.push_back(lstJun->item(i)->data(Qt::UserRole).toInt());
    RecordWriteCheck writes(state_);
    EventFileRiderAccess riders(state_, this);
    tiebreak::writeTieOrder(grids_.rankingList(slot, lap), grids_.flxTryShow[std::size_t(slot)],
                            lap, tiebreak::TieGroup{TieFirstRow, TieLastRow}, std::move(sources),
                            how, riders,
                            common::regulationStamp(state_.ClassRegulationKey[std::size_t(slot)]));
    // An order the file did not take is not shown either: the lists as the file holds them (the
    // group stays open).
    if (writes.refused()) {
        ReloadRankingsFromFile(state_, grids_);
        return;
    }
    // The lap ranks of disqualified riders follow the order their rows stand in, as a fresh open
    // ranks them.
    MainFormState form;
    LapRanking ranking(state_, form, rankingGridsOf(grids_), riders);
    ranking.RankLap(slot, lap);
}

void fomJUNSET::Command1_Click(int index)
{
    switch (index) {
    case 1:
        writeOrder(tiebreak::TieDecision::FixOrder);
        outcome_ = Outcome::OrderFixed;
        accept();
        break;
    case 2:
        state_.TieOrderConfirmed = true;
        outcome_ = Outcome::LeftOpen;
        reject();
        break;
    case 3:
        writeOrder(tiebreak::TieDecision::DeclareTie);
        outcome_ = Outcome::TieDeclared;
        accept();
        break;
    default:
        outcome_ = Outcome::Cancelled;
        reject();
        break;
    }
}

void showTieDialogForCheck(CompetitionState &state, WorkingGrids &grids, int slot,
                           const QString &message, QWidget *beside)
{
    fomJUNSET dialog(state, grids, beside);
    dialog.LapCyary(
        std::uint8_t(std::clamp<int>(state.SlotLapCount[std::size_t(slot)], 1, kMaxLaps)));
    dialog.setMessage(message);
    dialog.setWidthTwips(5500);
    const QPoint at = beside ? beside->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    dialog.move(at.x() + twipsToPixels(500), at.y() + twipsToPixels(1000));
    dialog.exec();
}

} // namespace scoring
