#pragma once
// Closing and reopening the two lists of the entry window's list pane: each list's "X" closes
// it, the window menu's "入力データリスト表示(&D)" and "検索結果リスト表示(&R)" show it again. With
// one list closed the other takes the pane's whole height; with both closed the pane itself goes
// and "画面分割" is disabled until a list is shown again.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

namespace entry {

class ListPaneCommands : public QObject
{
    Q_OBJECT
public:
    // One list with the controls that go with it.
    struct List
    {
        QWidget *caption = nullptr;
        QWidget *counter = nullptr;
        QAbstractButton *close = nullptr; // "X"
        QWidget *list = nullptr;
    };
    struct Parts
    {
        QWidget *pane = nullptr;   // FraDataList
        std::array<List, 2> lists; // 0 the data list, 1 the search list
        QWidget *splitter = nullptr;
        QAction *showDataList = nullptr;   // "入力データリスト表示(&D)"
        QAction *showSearchList = nullptr; // "検索結果リスト表示(&R)"
        QAction *splitTool = nullptr;      // main toolbar button 7 "画面分割"
        QAction *splitMenu = nullptr;      // "画面分割(&A)"
        std::function<void()> LayoutListPanes;
        std::function<void()> ToggleListPane; // shows the pane when hidden, hides it when shown
        std::function<void()> SnapFloatingToolbar;
    };
    explicit ListPaneCommands(const Parts &parts, QObject *parent = nullptr);

    enum : std::uint8_t { DataClosed = 1, SearchClosed = 2 };
    // Which lists are closed (DataClosed | SearchClosed); 0 at start.
    std::uint8_t PaneClosed = 0;

    // "X" of the data list (Index 0) or of the search list (Index 1).
    void comDSList_Click(int Index);
    void DataListShow_Click();
    void SerchListShow_Click();

private:
    void closeSearchList();
    void closeDataList();
    void showWith(const List &l, bool on);
    void splitEnabled(bool on);
    void layOutBoth();

    Parts p;
};

} // namespace entry
