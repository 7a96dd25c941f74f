/*
 * Shows one class's progress as a scrollable table with one column per lap, in a window that stays
 * on top. Form() takes the main window's class and Combo1_Click() the one picked here; both set
 * slot_ and call drawList(), which stores a snapshot in progress_ and fits the window to it.
 * Painting works only from that snapshot, so later changes of the competition show only after
 * another drawList(). The inner surface paints numbers, grid and riders, while the window itself
 * paints headings and counts around the frame. Opening sets this window's bit in OpenSideForms and
 * closing clears it.
 */
#include "scoring/progress/fomTryList.h"

#include "common/widgets/mdlMove.h"
#include "platform/Grid.h"
#include "platform/OleColor.h"
#include "platform/RememberedPlace.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

namespace scoring {

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {

// Shared by every instance and outliving them, because the window deletes itself on closing; the
// static rememberedLeft() and rememberedTop() therefore need no window.
platform::RememberedPlace g_place;

// Places in twips.
constexpr int kDesignWidth = 8820;
constexpr int kClientHeight = 4260; // the design height less the title bar and borders
constexpr int kDesignTop = 1200;
constexpr int kComboLeft = 120, kComboTop = 120, kComboWidth = 2400;
constexpr int kBaseLeft = 240, kBaseTop = 840, kBaseHeight = 3000;
constexpr int kScrollWidth = 240;

const QColor kMagenta(255, 0, 255);
// The margin of the row numbers, left of the list's frame at x = 32 pixels.
constexpr int kNumberLeft = 3, kNumberRight = 30;

QColor buttonFace()
{
    return platform::oleColor(platform::kSysButtonFace);
}

// Text drawn with its top left corner at (x, y), as a picture box prints; the text is noted in
// printed.
void printAt(QPainter &p, int x, int y, const QString &text, QStringList &printed)
{
    // drawText() takes the baseline as y, so the ascent is added to make y the top edge of the
    // text.
    const QFontMetrics fm(p.font());
    p.drawText(x, y + fm.ascent(), text);
    printed << text;
}

} // namespace

// The drawing surface picList: numbered rows, a column per lap and the riders in them.
class fomTryList::ListSurface : public QWidget
{
public:
    ListSurface(fomTryList &owner, QWidget *parent) : QWidget(parent), owner_(owner)
    {
        setObjectName(QStringLiteral("picList"));
        setAutoFillBackground(true);
        // A fixed-pitch face is needed: riderLine() pads the bib with blanks, and the columns and
        // the line after the bib are placed by counting half-width characters.
        QFont f(QStringLiteral("ＭＳ ゴシック"));
        f.setPointSizeF(9.75);
        f.setStyleHint(QFont::Monospace);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStringList &printed = owner_.listTexts_;
        // Cleared at each drawing, so the noted texts are those of the last paint and do not pile
        // up over repaints.
        printed.clear();
        const trylist::ClassProgress &pr = owner_.progress_;
        const int r = owner_.rowPixels();
        const int b = owner_.charPixels();
        // A lap column is 20 half-width characters, the same width geometryOf() uses for the
        // window; a change here alone would leave the grid and the frame at odds.
        const int c = 20 * b;
        const int n = pr.laps;
        p.setPen(kMagenta);
        // The row numbers stand right-aligned in the margin left of the list's frame (x = 32),
        // in the list's font or, where the widest number is too wide for the margin, a smaller one.
        QFont numberFont = font();
        const QString widest = QString::number(std::max(1, pr.rows));
        // Shrinks in half-point steps until the widest number fits the 27 pixels of the margin;
        // the limit of 5 points ends the loop even when it still does not fit.
        while (QFontMetrics(numberFont).horizontalAdvance(widest) > kNumberRight - kNumberLeft &&
               numberFont.pointSizeF() > 5)
            numberFont.setPointSizeF(numberFont.pointSizeF() - 0.5);
        const QFontMetrics numbers(numberFont);
        QList<QRect> &numberRects = owner_.rowNumberRects_;
        numberRects.clear();
        for (int i = 0; i < pr.rows; ++i) {
            const QString number = QString::number(i + 1);
            const int x = kNumberRight - numbers.horizontalAdvance(number);
            p.setFont(numberFont);
            p.drawText(x, i * r + 4 + numbers.ascent(), number);
            p.setFont(font());
            // The noted text is padded to four characters, while the drawn number is not: its
            // place comes from x.
            printed << number.rightJustified(4, QLatin1Char(' '));
            numberRects << QRect(x, i * r + 4, numbers.horizontalAdvance(number), numbers.height());
            p.setPen(buttonFace());
            p.drawLine(32, i * r + 3, n * c + 32, i * r + 3);
            p.setPen(kMagenta);
        }
        const int bottom = pr.rows * r + 3;
        for (int k = 0; k < n; ++k) {
            p.setPen(Qt::black);
            p.drawLine(c * k + 32, 3, c * k + 32, bottom);
            p.setPen(buttonFace());
            // Separates bib and name. With b = 7, column 0 starts its text at x = 35, the three
            // bib characters end at 56, this line stands at 58 and the name begins at 70, after
            // the two blanks.
            p.drawLine(3 * b + c * k + 37, 3, 3 * b + c * k + 37, bottom);
        }
        p.setPen(Qt::black);
        p.drawRect(32, 3, n * c, pr.rows * r);
        // Zero rows means that no lap of the class has a rider left to ride it; the message
        // replaces the riders, starting 500 twips left of the middle.
        if (pr.rows == 0) {
            p.setPen(kMagenta);
            printAt(p, (pixelsToTwips(width()) / 2 - 500) / 15, 20, QStringLiteral("< 競技終了 >"),
                    printed);
            return;
        }
        for (int g = 0; g < n; ++g) {
            const QStringList &lines = pr.riders[std::size_t(g)];
            for (int u = 0; u < lines.size(); ++u)
                printAt(p, c * g + b / 2 + 32, u * r + 4, lines[u], printed);
        }
    }

private:
    fomTryList &owner_;
};

fomTryList::fomTryList(CompetitionState &mdl, const WorkingGrids &grids,
                       std::function<QString(int)> classCaption, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mdl_(mdl), grids_(grids), classCaption_(std::move(classCaption))
{
    setObjectName(QStringLiteral("fomTryList"));
    setWindowTitle(QStringLiteral("進行状況一覧"));
    // Closing destroys the object, so a plain pointer kept to the window is stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(kDesignWidth), twipsToPixels(kClientHeight));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    QFont cf(QStringLiteral("ＭＳ Ｐゴシック"));
    cf.setPointSizeF(9.75);
    Combo1->setFont(cf);
    Combo1->move(twipsToPixels(kComboLeft), twipsToPixels(kComboTop));
    Combo1->resize(twipsToPixels(kComboWidth), Combo1->sizeHint().height());
    // activated comes only from a choice by the user, so the setCurrentIndex() in Form() does not
    // draw the list a second time.
    connect(Combo1, &QComboBox::activated, this, &fomTryList::Combo1_Click);

    picBase = new QFrame(this);
    picBase->setObjectName(QStringLiteral("picBase"));
    picBase->setFrameShape(QFrame::Box);
    picBase->setGeometry(twipsToPixels(kBaseLeft), twipsToPixels(kBaseTop),
                         twipsToPixels(kDesignWidth - 500), twipsToPixels(kBaseHeight));
    // The list scrolls inside the frame's border.
    listClip_ = new QWidget(picBase);
    listClip_->setObjectName(QStringLiteral("picClip"));
    picList = new ListSurface(*this, listClip_);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    connect(VScroll1, &QScrollBar::valueChanged, this, &fomTryList::VScroll1_Change);
    // Comes last because it places the scroll bar by the frame and fills Combo1. Nothing is listed
    // yet: that waits for Form() or a choice in Combo1.
    Form_Load();
}

fomTryList::~fomTryList()
{
    // Destroyed with its owner without being closed: the owner's state may already be gone, so
    // only the place is remembered.
    if (!unloaded_)
        g_place.remember(this);
}

int fomTryList::rememberedLeft()
{
    return g_place.left();
}

int fomTryList::rememberedTop()
{
    return g_place.top();
}

void fomTryList::Form_Load()
{
    // On top first: changing the window's flags may move it.
    common::mdlMove::FormTopMost(this, true);
    mdl_.OpenSideForms |= kSideProgressList;
    // A zero in either coordinate counts as no remembered place; the window is then centred across
    // the primary screen.
    if (g_place.left() != 0 && g_place.top() != 0) {
        g_place.restore(this);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, twipsToPixels(kDesignTop));
    }
    VScroll1->setGeometry(picBase->geometry().right() + 1, picBase->y(),
                          twipsToPixels(kScrollWidth), picBase->height());
    fillClassChoice();
}

void fomTryList::fillClassChoice()
{
    Combo1->clear();
    for (int slot = 0; slot < kClassSlots; ++slot) {
        // Classes without riders are left out, so an index in Combo1 is not a slot; the slot
        // travels as the item's data.
        if (mdl_.RidersPerClass[std::size_t(slot)] < 1)
            continue;
        Combo1->addItem(classCaption_ ? classCaption_(slot) : QString(), slot);
    }
}

void fomTryList::Form()
{
    slot_ = mdl_.CurrentClassSlot;
    drawList();
    // findData() gives -1 for a class without riders, which leaves Combo1 with nothing chosen.
    Combo1->setCurrentIndex(Combo1->findData(slot_));
}

void fomTryList::Combo1_Click(int index)
{
    if (index < 0)
        return;
    slot_ = Combo1->itemData(index).toInt();
    drawList();
}

int fomTryList::rowPixels() const
{
    // Painting, sizing and scrolling all take the row height from here, which keeps a scroll step
    // equal to one drawn row.
    return QFontMetrics(picList->font()).height() + 2;
}

int fomTryList::charPixels() const
{
    return QFontMetrics(picList->font()).horizontalAdvance(QStringLiteral("ｱ"));
}

void fomTryList::drawList()
{
    progress_ = trylist::progressOf(mdl_, grids_.flxTryShow[std::size_t(slot_)], slot_);
    // With 3 laps, 15 rows, rows 15 pixels high and characters 7 wide, the window becomes 3 * 140
    // * 15 + 1250 = 7550 twips wide. The list needs 235 pixels, or 3525 twips, more than the
    // frame's 3000, so the scroll bar shows, with a maximum of 2 rows.
    const trylist::ListGeometry g =
        trylist::geometryOf(progress_.laps, progress_.rows, rowPixels(), charPixels(), kBaseHeight);
    setFixedWidth(twipsToPixels(g.windowWidthTwips));
    picBase->resize(twipsToPixels(g.baseWidthTwips), picBase->height());
    const QRect inside = picBase->contentsRect();
    listClip_->setGeometry(inside);
    picList->setGeometry(0, 0, inside.width(),
                         g.scrollBar ? twipsToPixels(g.listHeightTwips) : inside.height());
    VScroll1->move(picBase->geometry().right() + 1, picBase->y());
    // Lowering the maximum can pull the old value down and so move the list through
    // VScroll1_Change(); setting 0 afterwards brings it back to the first row.
    VScroll1->setMaximum(g.scrollMax);
    VScroll1->setValue(0);
    VScroll1->setVisible(g.scrollBar);
    picList->update();
    update();
}

void fomTryList::VScroll1_Change(int value)
{
    // The whole surface slides up behind the clip: value 2 with rows of 15 pixels puts it at y =
    // -30.
    picList->move(0, -rowPixels() * value);
}

void fomTryList::paintEvent(QPaintEvent *)
{
    // The lap headings above the list and the rider counts below it.
    QPainter p(this);
    headingTexts_.clear();
    const int b = charPixels();
    const int top = pixelsToTwips(picBase->y());
    const int left = pixelsToTwips(picBase->x());
    const int bottom = pixelsToTwips(picBase->geometry().bottom() + 1);
    for (int k = 0; k < progress_.laps; ++k) {
        // 300 * b twips is the list's lap column, 20 * b pixels at 15 twips each, so the headings
        // keep step with the columns below.
        const int x0 = left + 510 + 300 * b * k;
        const QRect cell(QPoint(twipsToPixels(x0), twipsToPixels(top - 220)),
                         QPoint(twipsToPixels(x0 + 300 * b), twipsToPixels(top)));
        p.fillRect(cell, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(cell);
        printAt(p, twipsToPixels(300 * b * k + 1320), twipsToPixels(top - 210),
                QString::number(k + 1).rightJustified(4, QLatin1Char(' ')) + QStringLiteral("Lap"),
                headingTexts_);
        // The count comes from the lap counters, not from the number of names listed in the
        // column.
        printAt(p, twipsToPixels(300 * b * k + 1500), twipsToPixels(bottom),
                QString::number(progress_.lapCounts[std::size_t(k)]) + QStringLiteral("台"),
                headingTexts_);
    }
}

void fomTryList::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void fomTryList::Form_Unload()
{
    // A second close changes nothing, and the destructor reads the same flag so as not to remember
    // the place again.
    if (unloaded_)
        return;
    unloaded_ = true;
    g_place.remember(this);
    // Clears this window's bit and keeps those of the other side windows; the cast brings the int
    // that ~ yields back to eight bits.
    mdl_.OpenSideForms &= std::uint8_t(~kSideProgressList);
}

} // namespace scoring
