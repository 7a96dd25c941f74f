/*
 * Moves the card toolbar between a slot inside the main toolbar and a floating panel by giving it
 * a new parent; that parent is the docked state, so no flag records it. The switch button chooses
 * between dock() and floatBar(), while a drag by the caption strip ends in SnapFloatingToolbar,
 * which passes the geometry to panes::snapFloatingToolbar and moves the panel to the answer. A
 * panel snapped under the main toolbar still has the floating parent, yet the button floats it
 * free instead of docking it. A snap made before the window is visible is repeated at its next
 * show event.
 */
#include "entry/panes/CardToolbarDock.h"

#include "entry/panes/MouseDrag.h"
#include "entry/panes/PaneRules.h"
#include "platform/Grid.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace entry {

namespace {

const QString kTipFloat = QStringLiteral("ﾂｰﾙﾊﾞｰを分離"); // docked: the next click floats it
const QString kTipDock = QStringLiteral("ﾂｰﾙﾊﾞｰを格納");  // floating: the next click docks it

// The floating panel's caption strip, by which it is dragged.
constexpr double kCaptionStripTwips = 120;

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

double twips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

} // namespace

CardToolbarDock::CardToolbarDock(const Parts &parts) : QObject(parts.window), p(parts)
{
    setObjectName(QStringLiteral("CardToolbarDock"));
    comToolbar2 = new QToolButton(p.mainToolbar);
    comToolbar2->setObjectName(QStringLiteral("comToolbar2"));
    comToolbar2->setText(QStringLiteral("⇔"));
    comToolbar2->setToolTip(kTipFloat);
    p.mainToolbar->insertWidget(p.firstButton, comToolbar2);
    connect(comToolbar2, &QToolButton::clicked, this, &CardToolbarDock::comToolbar2_Click);

    dockSlot = new QWidget(p.mainToolbar);
    dockSlot->setObjectName(QStringLiteral("Toolbar1Button25"));
    p.mainToolbar->insertWidget(p.dockPlace, dockSlot);

    PicMenuBar = new QFrame(p.window);
    PicMenuBar->setObjectName(QStringLiteral("PicMenuBar"));
    PicMenuBar->setFrameShape(QFrame::Panel);
    PicMenuBar->setFrameShadow(QFrame::Raised);
    PicMenuBar->setAutoFillBackground(true);
    lblMenuBar = new QLabel(PicMenuBar);
    lblMenuBar->setObjectName(QStringLiteral("lblMenuBar"));
    lblMenuBar->setAutoFillBackground(true);
    QPalette pal = lblMenuBar->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0x80));
    lblMenuBar->setPalette(pal);
    lblMenuBar->setCursor(Qt::SizeAllCursor);
    new MouseDrag(lblMenuBar, PicMenuBar, [this] { lblMenuBar_Dropped(); });
    PicMenuBar->hide();
    // dock() uses the slot, the panel and the button, so it has to come after all three are
    // created.
    dock();
    p.window->installEventFilter(this);
}

bool CardToolbarDock::toolbarDocked() const
{
    return p.cardToolbar->parentWidget() == dockSlot;
}

// isVisible() also needs visible ancestors, so this stays false until the window is on screen;
// toolbarDocked() looks at the parent alone.
bool CardToolbarDock::floating() const
{
    return !toolbarDocked() && PicMenuBar->isVisible();
}

int CardToolbarDock::mainToolbarBottom() const
{
    // QRect::bottom() is the last row inside: a toolbar at y 20 and 30 high has bottom() 49, and
    // the first row below it is 50.
    return p.mainToolbar->geometry().bottom() + 1;
}

int CardToolbarDock::floatingLeft() const
{
    return p.cardFrame->x() != 0 ? std::max(0, p.listPane->width() - px(20)) : 0;
}

void CardToolbarDock::dock()
{
    // Docked, the bar takes the main toolbar's height (450 twips, less its frame).
    const QSize size(p.cardToolbar->sizeHint().width(), px(450) - 4);
    p.cardToolbar->setParent(dockSlot);
    p.cardToolbar->setGeometry(0, 0, size.width(), size.height());
    dockSlot->setFixedSize(size);
    // setParent() hides a widget, so the toolbar must be shown again after each change of parent.
    p.cardToolbar->show();
    comToolbar2->setToolTip(kTipFloat);
    PicMenuBar->hide();
}

void CardToolbarDock::floatBar()
{
    const QSize size = p.cardToolbar->sizeHint();
    const int bar = px(kCaptionStripTwips);
    p.cardToolbar->setParent(PicMenuBar);
    lblMenuBar->setGeometry(1, 1, size.width(), bar);
    // With a strip of 8 pixels and a toolbar of 30, the strip fills rows 1 to 8 and the toolbar
    // rows 9 to 38; the panel is made 41 high, which leaves room for its frame.
    p.cardToolbar->setGeometry(1, lblMenuBar->geometry().bottom() + 1, size.width(), size.height());
    p.cardToolbar->show();
    dockSlot->setFixedSize(0, 0);
    PicMenuBar->resize(size.width() + 2, bar + size.height() + 3);
    comToolbar2->setToolTip(kTipDock);
    PicMenuBar->show();
    PicMenuBar->raise();
}

void CardToolbarDock::comToolbar2_Click()
{
    // A panel whose top is above the main toolbar's bottom is snapped. It is moved clear and
    // hidden, so that the next test takes the floating branch and shows it again just below the
    // main toolbar.
    if (PicMenuBar->isVisible() && mainToolbarBottom() > PicMenuBar->y()) {
        PicMenuBar->move(floatingLeft(), mainToolbarBottom());
        PicMenuBar->hide();
    }
    if (PicMenuBar->isVisible()) {
        dock();
    } else {
        // Only the first float takes the default place; later ones reopen the panel where it was
        // last.
        if (!PicMenuBar->property("placed").toBool()) {
            PicMenuBar->move(floatingLeft(), mainToolbarBottom());
            PicMenuBar->setProperty("placed", true);
        }
        floatBar();
    }
    if (p.focusAfter)
        p.focusAfter->setFocus();
}

void CardToolbarDock::SnapFloatingToolbar()
{
    if (toolbarDocked())
        return;
    // The window's inside begins at the main toolbar's top, under the menu bar.
    const int inside = p.mainToolbar->y();
    // The rules measure from the main toolbar's top, so `inside` is taken off the panel's top and
    // the window's height here and added back to the result below.
    const panes::Box panel{twips(PicMenuBar->x()), twips(PicMenuBar->y() - inside),
                           twips(PicMenuBar->width()), twips(PicMenuBar->height())};
    panes::WindowFrame frame;
    frame.toolbarHeight = twips(p.mainToolbar->height());
    frame.captionHeight = twips(lblMenuBar->height());
    frame.cardFrameLeft = twips(p.cardFrame->x());
    frame.listPaneWidth = twips(p.listPane->width());
    frame.width = twips(p.window->width());
    frame.height = twips(p.window->height() - inside);
    frame.statusBarHeight = twips(p.window->statusBar()->height());
    const panes::Snapped placed = panes::snapFloatingToolbar(panel, frame);
    PicMenuBar->move(px(placed.left), inside + px(placed.top));
    if (placed.docked)
        comToolbar2->setToolTip(kTipFloat);
}

void CardToolbarDock::floatAtDockingPlace()
{
    // The main toolbar's own top lies within its band, so the drop below takes the snapping case.
    PicMenuBar->move(floatingLeft(), p.mainToolbar->y());
    PicMenuBar->setProperty("placed", true);
    floatBar();
    // The main toolbar's place is known once the window shows.
    snapWhenShown_ = !p.window->isVisible();
    lblMenuBar_Dropped();
}

bool CardToolbarDock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == p.window && event->type() == QEvent::Show && snapWhenShown_) {
        // Cleared first, so a later show of the window leaves the bar where the user has put it.
        snapWhenShown_ = false;
        lblMenuBar_Dropped();
    }
    return QObject::eventFilter(watched, event);
}

void CardToolbarDock::lblMenuBar_Dropped()
{
    // The main toolbar lies over a caption strip snapped into its band.
    p.mainToolbar->raise();
    SnapFloatingToolbar();
}

} // namespace entry
