#pragma once
// Where the card toolbar sits: docked in the main toolbar at the place of its button 25, or
// floating in the frame `PicMenuBar` below a drag bar `lblMenuBar`. The button `comToolbar2` at
// the main toolbar's left end switches between the two; a floating bar dropped over the main
// toolbar snaps under it, and stays inside the window.
#include <QObject>

class QAction;
class QFrame;
class QLabel;
class QMainWindow;
class QToolBar;
class QToolButton;
class QWidget;

namespace entry {

class CardToolbarDock : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QMainWindow *window = nullptr;
        QToolBar *mainToolbar = nullptr;
        QAction *firstButton = nullptr; // comToolbar2 goes before it
        QAction *dockPlace = nullptr;   // button 25
        QToolBar *cardToolbar = nullptr;
        QWidget *cardFrame = nullptr; // its left decides where a floating bar starts
        QWidget *listPane = nullptr;
        QWidget *focusAfter = nullptr; // takes the focus after a switch
    };
    explicit CardToolbarDock(const Parts &parts);

    QToolButton *comToolbar2 = nullptr;
    QFrame *PicMenuBar = nullptr; // the floating card toolbar's frame
    QLabel *lblMenuBar = nullptr; // its drag bar
    QWidget *dockSlot = nullptr;  // the place of main toolbar button 25

    void comToolbar2_Click();
    // A floating bar dropped within the main toolbar's band snaps under it (its caption strip
    // behind the main toolbar, at the card frame's left edge); every floating bar stays inside
    // the window.
    void SnapFloatingToolbar();
    // The end of a drag by the caption strip.
    void lblMenuBar_Dropped();
    // Start-up on a small screen: the card toolbar floats, snapped under the main toolbar.
    void floatAtDockingPlace();

    bool toolbarDocked() const;
    // True while the card toolbar floats on screen.
    bool floating() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int mainToolbarBottom() const;
    int floatingLeft() const;
    void dock();
    void floatBar();

    Parts p;
    bool snapWhenShown_ = false;
};

} // namespace entry
