/*
 * Builds a frame with two stacked lists, each under a caption and a counter label and each backed
 * by its own RecordList. Places passed to place() are relative to the frame. No signal ties the
 * counters to the models or the selection, so whoever changes rows or selection must also update
 * the counter text, while clear() resets models and counters together.
 */
#include "entry/window/ListPane.h"

#include "entry/store/RecordList.h"
#include "entry/window/DesignLayout.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>

namespace entry {

using layout::place;

namespace {

QListView *recordListView(const QString &name, RecordList *model, QWidget *parent)
{
    auto *view = new QListView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

QLabel *counter(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("0/ 0"), parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// The pane object belongs to the top-level window, but the frame belongs to the given parent and
// the labels and views to the frame.
ListPane::ListPane(QWidget *parent) : QObject(parent->window())
{
    setObjectName(QStringLiteral("ListPane"));
    FraDataList = new QFrame(parent);
    FraDataList->setObjectName(QStringLiteral("FraDataList"));
    FraDataList->setFrameShape(QFrame::StyledPanel);
    place(FraDataList, 0, 0, 1920, 7320);

    place(new QLabel(QStringLiteral("入力表示"), FraDataList), 60, 60, 1000, 240);
    lblDSLmsg[0] = counter(QStringLiteral("lblDSLmsg0"), FraDataList);
    place(lblDSLmsg[0], 60, 300, 1500, 240);
    // The model is owned by the pane, not the view, since setModel() takes no ownership.
    dataListModel = new RecordList(this);
    DataList = recordListView(QStringLiteral("DataList"), dataListModel, FraDataList);
    place(DataList, 60, 600, 1800, 3000);

    place(new QLabel(QStringLiteral("検索結果"), FraDataList), 60, 3800, 1000, 240);
    lblDSLmsg[1] = counter(QStringLiteral("lblDSLmsg1"), FraDataList);
    place(lblDSLmsg[1], 60, 4040, 1500, 240);
    serchListModel = new RecordList(this);
    SerchList = recordListView(QStringLiteral("SerchList"), serchListModel, FraDataList);
    place(SerchList, 60, 4510, 1800, 2700);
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
    lblDSLmsg[0]->setText(QString::number(row) + QLatin1Char('/') + QString::number(riders));
}

int ListPane::selectedDataRow() const
{
    // clearSelection() leaves the current index in place, so the current row counts only if it is
    // also selected. Model row 0 gives 1; an invalid index is never selected and gives 0.
    const QModelIndex current = DataList->selectionModel()->currentIndex();
    return DataList->selectionModel()->isSelected(current) ? current.row() + 1 : 0;
}

void ListPane::clearSelections()
{
    DataList->clearSelection();
    SerchList->clearSelection();
}

} // namespace entry
