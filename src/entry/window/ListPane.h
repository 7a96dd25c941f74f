#pragma once
// The list pane at the left of the entry window: the data list of every rider in the working copy
// and the search list, each with its caption and its "row/count" counter.
#include <QObject>
#include <QString>
#include <array>

class QFrame;
class QLabel;
class QListView;
class QWidget;

namespace entry {

class RecordList;

class ListPane : public QObject
{
    Q_OBJECT
public:
    explicit ListPane(QWidget *parent);

    QFrame *FraDataList = nullptr;
    QListView *DataList = nullptr;
    QListView *SerchList = nullptr;
    RecordList *dataListModel = nullptr;
    RecordList *serchListModel = nullptr;
    std::array<QLabel *, 2> lblDSLmsg{}; // counters of the data list and the search list

    // Both lists and their counters emptied.
    void clear();
    // The data list's counter: "row/riders" (row 0: nothing selected).
    void showDataCounter(int row, int riders);
    // The row selected in the data list, counting from 1; 0 when none is selected.
    int selectedDataRow() const;
    // The selections of both lists cleared.
    void clearSelections();
};

} // namespace entry
