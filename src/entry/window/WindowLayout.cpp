/*
 * Arranges the card, the list pane and the lists by moving and sizing the widgets directly, with
 * fixed distances given in twips and turned into pixels. Toggling the pane shifts the entry list
 * and the club field by amounts that the opposite toggle takes back. A resize of the window
 * reaches Form_Resize through the event filter, and showing the pane calls it as well.
 */
#include "entry/window/WindowLayout.h"

#include "entry/card/EntryCard.h"
#include "entry/panes/CardToolbarDock.h"
#include "entry/panes/ListPane.h"
#include "entry/panes/MouseDrag.h"
#include "entry/panes/PaneRules.h"
#include "entry/store/VekState.h"
#include "platform/Grid.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace entry {

namespace {

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

double twips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

} // namespace

WindowLayout::WindowLayout(const Parts &parts, const VekState &state)
    : QObject(parts.window), p(parts), st(state)
{
    setObjectName(QStringLiteral("WindowLayout"));
    // The two labels are picked by their text. Where none matches, the pointer stays null and
    // followEntryList leaves that label out.
    for (QLabel *l : p.card->Frame1->findChildren<QLabel *>()) {
        if (l->text() == QStringLiteral("取得リスト"))
            entryListCaption_ = l;
        else if (l->text().contains(QStringLiteral("ゼッケン")) &&
                 l->text().contains(QStringLiteral("クラス")))
            entryListHeading_ = l;
    }
    if (p.split) {
        p.split->setEnabled(true);
        connect(p.split, &QAction::triggered, this, &WindowLayout::WindowSplit_Click);
    }
    p.window->installEventFilter(this);
}

void WindowLayout::WindowSplit_Click()
{
    ToggleListPane();
    // The tick is set from the pane's state after the toggle, so the two agree whatever the click
    // itself did to the tick.
    if (p.split)
        p.split->setChecked(!p.lists->FraDataList->isHidden());
    if (p.dock->floating())
        p.dock->SnapFloatingToolbar();
}

void WindowLayout::followEntryList()
{
    const double s = st.EntryScreenScale;
    QListWidget *lines = p.card->List2;
    // Keeps the caption's right edge 50 scaled twips left of the list, whatever the caption's
    // width.
    if (entryListCaption_)
        entryListCaption_->move(lines->x() - entryListCaption_->width() - px(50 * s),
                                entryListCaption_->y());
    if (entryListHeading_)
        entryListHeading_->move(lines->x(), entryListHeading_->y());
    QLineEdit *club = p.card->field(field::Club);
    if (auto *clubList = p.window->findChild<QWidget *>(QStringLiteral("DBsList")))
        clubList->resize(club->width(), clubList->height());
}

void WindowLayout::ToggleListPane()
{
    const double s = st.EntryScreenScale;
    QFrame *pane = p.lists->FraDataList;
    QFrame *frame = p.card->Frame1;
    QListWidget *lines = p.card->List2;
    QLineEdit *club = p.card->field(field::Club);
    // Both branches use this one shift with opposite signs: with a list 200 pixels wide and 30
    // pixels for px(500 * s), hiding moves the entry list 170 to the right and showing moves it
    // 170 back. They cancel out only while the scale and the list's width stay the same.
    const int listShift = p.lists->DataList->width() - px(500 * s);
    const int paneWidth = pane->width();
    // isHidden tells whether the pane itself was hidden, so the choice also holds while the window
    // is not on screen yet.
    if (!pane->isHidden()) {
        pane->hide();
        lines->move(lines->x() + listShift, lines->y());
        frame->setGeometry(0, frame->y(), p.window->centralWidget()->width(), frame->height());
        club->resize(club->width() + paneWidth - px(600 * s), club->height());
    } else {
        pane->show();
        club->resize(club->width() - (paneWidth - px(600 * s)), club->height());
        frame->move(paneWidth - px(400 * s), frame->y());
        lines->move(lines->x() - listShift, lines->y());
        // Comes after the frame's move, because the frame's new width is worked out from its x.
        Form_Resize();
    }
    followEntryList();
}

void WindowLayout::Form_Resize()
{
    QMainWindow *w = p.window;
    QFrame *frame = p.card->Frame1;
    QFrame *pane = p.lists->FraDataList;
    p.mainToolbar->setFixedHeight(px(450));
    if (w->width() > px(5000))
        frame->resize(w->centralWidget()->width() - (frame->x() - pane->x()), frame->height());
    // May be negative in a very low window; the test below then leaves the heights as they are.
    int h = std::int16_t(w->height() - w->statusBar()->height() - p.mainToolbar->height() -
                         w->menuBar()->height() - px(750));
    // Where the window is too low for the whole card (the work area's height), the card takes
    // the room left under it, so its footnote still shows.
    if (h > px(200)) {
        int contentBottom = 0;
        // The progress bar is left out because it is placed from the frame's height at the end.
        // QRect's bottom is the last pixel inside, hence the + 1.
        for (const QWidget *c : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!c->isHidden() && c != p.card->ProgressBar1)
                contentBottom = std::max(contentBottom, c->geometry().bottom() + 1);
        // With contents down to 600, h at 500 and room for 560, the card gets 560. With room for
        // only 480 it stays at 500, so this step never makes it lower.
        if (contentBottom > h)
            h = std::max(h, std::min(contentBottom, w->centralWidget()->height() - frame->y()));
        frame->resize(frame->width(), h);
        const int paneHeight = h + px(40);
        pane->resize(pane->width(), paneHeight);
        p.lists->placeDivider();
        QListView *data = p.lists->DataList;
        QListView *found = p.lists->SerchList;
        // The data list is stretched to the pane's bottom only while the search list is closed;
        // otherwise it keeps its height.
        const bool searchClosed = p.showSearchList && p.showSearchList->isEnabled();
        if (data->y() + px(300) < paneHeight && searchClosed)
            data->resize(data->width(), paneHeight - data->y() - px(100));
        if (found->y() + px(300) < paneHeight)
            found->resize(found->width(), paneHeight - found->y() - px(100));
    }
    // Hangs from the frame's bottom edge, so it has to follow the height change above.
    QProgressBar *bar = p.card->ProgressBar1;
    bar->move(bar->x(), frame->height() - bar->height() - px(70));
}

void WindowLayout::makeEditStopMovable(QWidget *PicStop)
{
    new MouseDrag(PicStop, PicStop, [this, PicStop] { PicStop_Dropped(PicStop); });
}

void WindowLayout::PicStop_Dropped(QWidget *PicStop)
{
    // The card frame's top counts from the window's inside, which begins at the main toolbar.
    QFrame *frame = p.card->Frame1;
    const int frameTop = frame->mapTo(p.window, QPoint(0, 0)).y() - p.mainToolbar->y();
    const panes::Box card{0, twips(frameTop), twips(frame->width()), twips(frame->height())};
    const panes::Box sign{twips(PicStop->x()), twips(PicStop->y()), twips(PicStop->width()),
                          twips(PicStop->height())};
    // Only the position is taken back from the held box; the sign's size stays as it was.
    const panes::Box kept = panes::holdOnCard(sign, card);
    PicStop->move(px(kept.left), px(kept.top));
}

bool WindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == p.window && event->type() == QEvent::Resize) {
        Form_Resize();
        if (p.dock->floating())
            p.dock->SnapFloatingToolbar();
    }
    // The event is passed on, so the window still does its own resizing.
    return QObject::eventFilter(watched, event);
}

} // namespace entry
