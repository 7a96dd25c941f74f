/*
 * Builds the pane's two record lists with their labels and buttons, and keeps them arranged around
 * a movable splitter. The splitter's position is the one input that divides the space:
 * LayoutListPanes reads the widgets in twips, lets panes::layoutListPanes calculate, and writes
 * pixels back. During a drag the event filter moves the splitter alone, and the lists follow at
 * the release. In the label, counter and button arrays index 0 belongs to the data list and index
 * 1 to the search list.
 */
#include "entry/panes/ListPane.h"

#include "entry/panes/PaneRules.h"
#include "entry/shared/DesignLayout.h"
#include "entry/store/RecordList.h"
#include "entry/store/SearchKeys.h"
#include "platform/Grid.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <cmath>

namespace entry {

using layout::place;

namespace {

double twips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

// The lists' lines are as high as their font's line and a pixel above and below it, so a list
// shows a whole number of them.
int linePixels(const QFont &font)
{
    return QFontMetrics(font).height() + 2;
}

// Gives each line the height that LayoutListPanes also assumes through linePixels(). If the two
// differed, the data list would end in a cut-off line.
class LineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), linePixels(option.font)};
    }
};

QListView *recordListView(const QString &name, RecordList *model, QWidget *parent)
{
    auto *view = new QListView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(new LineDelegate(view));
    view->setFont(layout::cardFont(9.75));
    layout::setDesignFont(view, 9.75);
    return view;
}

QLabel *paneLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(layout::cardFont(9));
    layout::setDesignFont(l, 9);
    return l;
}

QPushButton *closeButton(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("X"), parent);
    b->setObjectName(name);
    b->setFont(layout::cardFont(9));
    layout::setDesignFont(b, 9);
    // Reached by Tab; a click leaves the focus where it is (on the card).
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// `parent` must not be null, since its window becomes the owner of this object. The scale is kept
// as a pointer and read at each layout, so a later change takes effect without a call here, and
// the float must outlive the pane.
ListPane::ListPane(QWidget *parent, const float *entryScreenScale)
    : QObject(parent->window()), scale_(entryScreenScale)
{
    setObjectName(QStringLiteral("ListPane"));
    FraDataList = new QFrame(parent);
    FraDataList->setObjectName(QStringLiteral("FraDataList"));
    FraDataList->setFrameShape(QFrame::StyledPanel);
    place(FraDataList, 0, 0, 1920, 7320);
    buildLists();
    buildSplitter();
    Line1 = new QFrame(FraDataList);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    place(Line1, 1875, 0, 30, 7315);
}

namespace {

// The two lists with their caption, counter and close button (twips in the pane); the splitter
// lies between them.
struct ListBlock
{
    const char16_t *caption;
    double captionTop;
    double counterTop;
    double listTop;
    double listHeight;
};
// These places agree with panes::layoutListPanes at scale 1. The data list ends at 600 + 3000 =
// 3600 and the splitter lies 70 below, at 3670; the search caption is at 3670 + 240 = 3910 and its
// list at 3670 + 710 = 4380, ending at 7220, 100 above the pane's bottom of 7320. A change to one
// side needs the same change to the other.
constexpr ListBlock kListBlocks[2] = {{u"入力表示", 60, 300, 600, 3000},
                                      {u"検索結果", 3910, 4135, 4380, 2840}};

} // namespace

void ListPane::buildLists()
{
    const QString listNames[2] = {QStringLiteral("DataList"), QStringLiteral("SerchList")};
    std::array<RecordList *, 2> models{};
    std::array<QListView *, 2> views{};
    for (int i = 0; i < 2; ++i) {
        const ListBlock &b = kListBlocks[i];
        const std::size_t k = std::size_t(i);
        LblDSLcap[k] = paneLabel(QStringLiteral("LblDSLcap%1").arg(i),
                                 QString::fromUtf16(b.caption), FraDataList);
        place(LblDSLcap[k], 60, b.captionTop, 1000, 225);
        lblDSLmsg[k] =
            paneLabel(QStringLiteral("lblDSLmsg%1").arg(i), QStringLiteral("0/ 0"), FraDataList);
        place(lblDSLmsg[k], 60, b.counterTop, 1440, 225);
        comDSList[k] = closeButton(QStringLiteral("comDSList%1").arg(i), FraDataList);
        place(comDSList[k], 1530, b.captionTop, 300, 270);
        models[k] = new RecordList(this);
        views[k] = recordListView(listNames[i], models[k], FraDataList);
        place(views[k], 60, b.listTop, 1800, b.listHeight);
    }
    dataListModel = models[0];
    serchListModel = models[1];
    DataList = views[0];
    SerchList = views[1];
}

void ListPane::buildSplitter()
{
    UpDownBar = new QPushButton(FraDataList);
    UpDownBar->setObjectName(QStringLiteral("UpDownBar"));
    UpDownBar->setToolTip(QStringLiteral("エリア移動"));
    UpDownBar->setCursor(Qt::SizeVerCursor);
    UpDownBar->setFocusPolicy(Qt::NoFocus);
    // The top of 3670 is the 70 twips of gap below the data list that the layout rule takes off
    // again.
    place(UpDownBar, 60, 3670, 1800, 120);
    UpDownBar->installEventFilter(this);
}

void ListPane::clear()
{
    dataListModel->clear();
    serchListModel->clear();
    lblDSLmsg[0]->setText(QStringLiteral("0/ 0"));
    lblDSLmsg[1]->setText(QStringLiteral("0/ 0"));
}

void ListPane::showDataCounter(int row, int riders)
{
    lblDSLmsg[0]->setText(search::dataListCounter(row, riders));
}

void ListPane::showLoadedCounter(int riders)
{
    lblDSLmsg[0]->setText(QStringLiteral("0/") + search::blankNumber(riders));
}

int ListPane::selectedDataRow() const
{
    const QModelIndex current = DataList->selectionModel()->currentIndex();
    // Clearing a selection leaves the current index in place, so the current row counts only if it
    // is also selected. Without this test the old row would still be reported after
    // clearSelections().
    return DataList->selectionModel()->isSelected(current) ? current.row() + 1 : 0;
}

void ListPane::clearSelections()
{
    DataList->clearSelection();
    SerchList->clearSelection();
}

// ---------------------------------------------------------------------------------------------
// Layout around the splitter

void ListPane::LayoutListPanes()
{
    // All measures are taken before any widget moves, so the calculation sees one consistent
    // state.
    panes::ListPaneInput in;
    in.splitterTop = twips(UpDownBar->y());
    in.dataListTop = twips(DataList->y());
    in.lineHeight = twips(linePixels(DataList->font()));
    in.listFrame = twips(2 * DataList->frameWidth());
    in.captionHeight = twips(LblDSLcap[1]->height());
    in.paneHeight = twips(FraDataList->height());
    in.searchListHeight = twips(SerchList->height());
    in.scale = scale();
    const panes::ListPanePlaces out = panes::layoutListPanes(in);
    // The list is resized before the splitter is placed, because the splitter's new top is read
    // from the list's actual pixel height.
    DataList->resize(DataList->width(), px(out.dataListHeight));
    // The splitter goes below the whole lines the list shows.
    UpDownBar->move(UpDownBar->x(), DataList->y() + DataList->height() + px(70 * double(in.scale)));
    LblDSLcap[1]->move(LblDSLcap[1]->x(), px(out.captionTop));
    lblDSLmsg[1]->move(lblDSLmsg[1]->x(), px(out.counterTop));
    SerchList->setGeometry(SerchList->x(), px(out.searchListTop), SerchList->width(),
                           px(out.searchListHeight));
    // Takes the caption's y after its move above, which keeps the two on one line.
    comDSList[1]->move(comDSList[1]->x(), LblDSLcap[1]->y());
}

void ListPane::StretchAndLayout()
{
    // The heights set here are provisional: LayoutListPanes sets the data list's height from the
    // splitter and places the search list anew. The stretched height of the search list lasts only
    // if its final top leaves too little room above the pane's bottom.
    SerchList->move(SerchList->x(), DataList->y());
    const int pane = FraDataList->height();
    for (QListView *list : {DataList, SerchList})
        if (list->y() + px(300) < pane)
            list->resize(list->width(), pane - list->y() - px(100));
    LayoutListPanes();
}

void ListPane::placeDivider()
{
    Line1->setGeometry(Line1->x(), 0, Line1->width(), FraDataList->height() - px(5));
}

// ---------------------------------------------------------------------------------------------
// Splitter drag

void ListPane::UpDownBar_MouseDown(int y)
{
    // Remembers how far below the splitter's top it was grabbed, so that it doesn't jump to the
    // pointer at the first move.
    SplitterGrabY = int(std::lround(twips(y)));
    SplitterDragging = 1;
}

void ListPane::UpDownBar_MouseMove(int y)
{
    const double top = twips(UpDownBar->y());
    // `y` is relative to the splitter, which itself moves, so its current top is added to get the
    // pointer's height in the pane.
    const double pointer = top + twips(y);
    if (SplitterDragging != 1 ||
        !panes::splitterFollows(pointer, twips(DataList->y()), twips(FraDataList->height())))
        return;
    // With the splitter at 3670, grabbed at 40 and `y` now 100, the new top is 3730. The pointer
    // then lies at 40 again, so a still mouse causes no further move. Outside the limits the
    // splitter keeps its last place.
    UpDownBar->move(UpDownBar->x(), px(top + twips(y) - SplitterGrabY));
}

void ListPane::UpDownBar_MouseUp()
{
    SplitterDragging = 0;
    // The lists are laid out only now, and the splitter may move up a little to sit below whole
    // lines.
    LayoutListPanes();
}

bool ListPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != UpDownBar)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        UpDownBar_MouseDown(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        // Returning true keeps the event from the button, which therefore neither looks pressed
        // nor emits clicked() during a drag.
        return true;
    case QEvent::MouseMove:
        UpDownBar_MouseMove(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        return true;
    case QEvent::MouseButtonRelease:
        UpDownBar_MouseUp();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace entry
