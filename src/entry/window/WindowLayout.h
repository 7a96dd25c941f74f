#pragma once
// The entry window's layout: showing and hiding the list pane (the card and its entry list,
// heading and club field follow), the card's and the lists' heights when the window is resized,
// and the edit-stop sign that the operator moves on the card.
#include <QObject>

class QAction;
class QLabel;
class QMainWindow;
class QToolBar;
class QWidget;

namespace entry {

class CardToolbarDock;
class EntryCard;
class ListPane;
struct VekState;

class WindowLayout : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QMainWindow *window = nullptr;
        QToolBar *mainToolbar = nullptr;
        QAction *split = nullptr;          // "画面分割(&A)": ticked while the pane shows
        QAction *showSearchList = nullptr; // enabled while the search list is closed
        EntryCard *card = nullptr;
        ListPane *lists = nullptr;
        CardToolbarDock *dock = nullptr;
    };
    WindowLayout(const Parts &parts, const VekState &state);

    void WindowSplit_Click();
    void ToggleListPane();
    void Form_Resize();
    // The edit-stop sign can be dragged on the card; dropped, it is kept on the card frame.
    void makeEditStopMovable(QWidget *PicStop);
    void PicStop_Dropped(QWidget *PicStop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followEntryList();

    Parts p;
    const VekState &st;
    QLabel *entryListCaption_ = nullptr; // "取得リスト"
    QLabel *entryListHeading_ = nullptr; // the column heading above the entry list
};

} // namespace entry
