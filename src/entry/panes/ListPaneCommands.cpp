#include "entry/panes/ListPaneCommands.h"

#include "platform/Grid.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace entry {

namespace {

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

// A list reaching down to the pane's bottom (100 twips above it), unless its top lies within
// `room` twips of the bottom.
void stretchToBottom(QWidget *list, const QWidget *pane, double room)
{
    if (list->y() + px(room) < pane->height())
        list->resize(list->width(), pane->height() - list->y() - px(100));
}

} // namespace

ListPaneCommands::ListPaneCommands(const Parts &parts, QObject *parent) : QObject(parent), p(parts)
{
    setObjectName(QStringLiteral("ListPaneCommands"));
    for (int i = 0; i < 2; ++i)
        connect(p.lists[std::size_t(i)].close, &QAbstractButton::clicked, this,
                [this, i] { comDSList_Click(i); });
    connect(p.showDataList, &QAction::triggered, this, &ListPaneCommands::DataListShow_Click);
    connect(p.showSearchList, &QAction::triggered, this, &ListPaneCommands::SerchListShow_Click);
    p.showDataList->setEnabled(false);
    p.showSearchList->setEnabled(false);
}

void ListPaneCommands::showWith(const List &l, bool on)
{
    for (QWidget *w : {l.caption, l.counter, static_cast<QWidget *>(l.close), l.list})
        w->setVisible(on);
}

void ListPaneCommands::splitEnabled(bool on)
{
    p.splitTool->setEnabled(on);
    if (p.splitMenu)
        p.splitMenu->setEnabled(on);
}

void ListPaneCommands::closeSearchList()
{
    showWith(p.lists[1], false);
    p.splitter->hide();
    stretchToBottom(p.lists[0].list, p.pane, 250);
    PaneClosed |= SearchClosed;
    p.showSearchList->setEnabled(true);
}

void ListPaneCommands::closeDataList()
{
    // The search list moves up into the data list's places.
    const List &data = p.lists[0];
    const List &found = p.lists[1];
    const std::array<QWidget *, 4> from{data.caption, data.counter, data.close, data.list};
    const std::array<QWidget *, 4> to{found.caption, found.counter, found.close, found.list};
    for (std::size_t i = 0; i < from.size(); ++i)
        to[i]->move(to[i]->x(), from[i]->y());
    showWith(data, false);
    p.splitter->hide();
    stretchToBottom(found.list, p.pane, 300);
    PaneClosed |= DataClosed;
    p.showDataList->setEnabled(true);
}

void ListPaneCommands::comDSList_Click(int Index)
{
    if (Index == 1)
        closeSearchList();
    else
        closeDataList();
    if (PaneClosed == (DataClosed | SearchClosed)) {
        // Nothing left to show: the pane goes, and cannot be split back until a list returns.
        p.ToggleListPane();
        splitEnabled(false);
        p.SnapFloatingToolbar();
    }
}

void ListPaneCommands::layOutBoth()
{
    p.splitter->show();
    p.LayoutListPanes();
    PaneClosed = 0;
    if (p.pane->isHidden())
        p.ToggleListPane();
}

void ListPaneCommands::DataListShow_Click()
{
    showWith(p.lists[0], true);
    if (PaneClosed & SearchClosed) {
        // Closing the search list again brings a hidden pane back, holding the data list alone.
        comDSList_Click(1);
        p.SnapFloatingToolbar();
        PaneClosed = SearchClosed;
    } else if (PaneClosed == DataClosed) {
        layOutBoth();
    }
    p.showDataList->setEnabled(false);
    splitEnabled(true);
}

void ListPaneCommands::SerchListShow_Click()
{
    showWith(p.lists[1], true);
    if (PaneClosed & DataClosed) {
        comDSList_Click(0);
        PaneClosed = DataClosed;
    } else if (PaneClosed == SearchClosed) {
        layOutBoth();
    }
    p.showSearchList->setEnabled(false);
    splitEnabled(true);
}

} // namespace entry
