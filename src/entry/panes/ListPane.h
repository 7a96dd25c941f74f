#pragma once
// The list pane at the left of the entry window: the data list of every rider in the working copy
// above the splitter, the search list below it, each with its caption, its "row/count" counter and
// its close button "X", and the divider at the pane's edge. Dragging the splitter moves the border
// between the two lists.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QWidget;

namespace entry {

class RecordList;

class ListPane : public QObject
{
    Q_OBJECT
public:
    // `entryScreenScale` is the window's scale factor (1.0 when not given).
    explicit ListPane(QWidget *parent, const float *entryScreenScale = nullptr);

    QFrame *FraDataList = nullptr;
    QListView *DataList = nullptr;
    QListView *SerchList = nullptr;
    RecordList *dataListModel = nullptr;
    RecordList *serchListModel = nullptr;
    std::array<QLabel *, 2> LblDSLcap{};      // "入力表示", "検索結果"
    std::array<QLabel *, 2> lblDSLmsg{};      // counters of the data list and the search list
    std::array<QPushButton *, 2> comDSList{}; // "X": closes the data list, the search list
    QPushButton *UpDownBar = nullptr;         // the splitter
    QFrame *Line1 = nullptr;                  // the divider at the pane's right edge

    // Both lists and their counters emptied.
    void clear();
    // The data list's counter after a selection: the row and the riders, each with a leading
    // blank (" 3/ 20"; row 0: nothing selected).
    void showDataCounter(int row, int riders);
    // The data list's counter after a file was loaded: "0/" and the riders with a leading blank
    // ("0/ 20").
    void showLoadedCounter(int riders);
    // The row selected in the data list, counting from 1; 0 when none is selected.
    int selectedDataRow() const;
    // The selections of both lists cleared.
    void clearSelections();

    // Places the data list, the splitter and the search list with its caption, counter and close
    // button from the splitter's position.
    void LayoutListPanes();
    // The lists reach down to the pane's bottom, then LayoutListPanes; the start-up layout after
    // the controls took their scale.
    void StretchAndLayout();
    // The divider runs from the pane's top to 5 twips above its bottom.
    void placeDivider();

    // The splitter's mouse events (y in pixels within the splitter).
    void UpDownBar_MouseDown(int y);
    void UpDownBar_MouseMove(int y);
    void UpDownBar_MouseUp();
    std::uint8_t SplitterDragging = 0;
    int SplitterGrabY = 0; // twips

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    float scale() const { return scale_ ? *scale_ : 1.0f; }
    void buildLists();
    void buildSplitter();

    const float *scale_ = nullptr;
};

} // namespace entry
