/*
 * Draws the toolbar icons in code, so they need no image files. A key selects a drawing function
 * from a table, and that function runs once for each icon size on a painter scaled so that 24
 * units span the pixmap. The drawings therefore use fixed coordinates whatever the size, and later
 * shapes cover earlier ones, which makes the order of calls part of the picture. Small helpers
 * draw the shapes that several pictures share; they leave their pen and brush set in the painter,
 * so a caller sets its own before drawing on.
 */
#include "scoring/ToolbarPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>
#include <map>

namespace scoring {

namespace {

// Every picture is drawn on a grid of 24 × 24 units.
constexpr double kUnits = 24.0;

const QColor kOutline(0x40, 0x48, 0x50);

// Draws a sheet with its top right corner folded over. The fold takes 30% of the width, both
// across and down, so a sheet 14 units wide loses a corner of 4.2 units. The grey triangle is
// drawn after the sheet to lie on its cut edge.
void page(QPainter &p, const QRectF &r)
{
    const double fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setBrush(QColor(0xD8, 0xDC, 0xE0));
    p.drawPolygon(
        QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                   QPointF(r.right(), r.top() + fold)}));
}

void lines(QPainter &p, double left, double right, double top, int count, const QColor &colour)
{
    p.setPen(QPen(colour, 1.2));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 3), QPointF(right, top + i * 3));
}

// Centres bold text in r. The size is in grid units, because a pixel size is scaled with the
// painter, and fractions are cut off: 6.5 gives 6. The painter keeps the new font and pen
// afterwards.
void mark(QPainter &p, const QRectF &r, const QString &text, const QColor &colour, double size)
{
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(int(size));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The back of the folder comes first and the lighter front flap over it; both share the lower left
// corner (2, 20), where the flap seems to hinge.
void openFile(QPainter &p)
{
    p.setPen(QPen(QColor(0x8A, 0x64, 0x14), 1.0));
    p.setBrush(QColor(0xE0, 0xAE, 0x3C));
    p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(9, 5), QPointF(11, 7.5), QPointF(20, 7.5),
                             QPointF(20, 20), QPointF(2, 20)}));
    p.setBrush(QColor(0xF8, 0xD8, 0x70));
    p.drawPolygon(QPolygonF({QPointF(6, 11), QPointF(23, 11), QPointF(19.5, 20), QPointF(2, 20)}));
}

// Works from back to front: the body covers the lower edge of the blank sheet behind it, and the
// printed sheet then lies over the body's lower part.
void print(QPainter &p)
{
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor(0x9A, 0xA4, 0xAE));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
    page(p, QRectF(6.5, 13.5, 11, 8));
    lines(p, 8.5, 15.5, 16.5, 2, QColor(0x50, 0x60, 0x90));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xC0, 0x40));
    p.drawEllipse(QPointF(18.5, 11), 1.2, 1.2);
}

void headquartersForm(QPainter &p)
{
    page(p, QRectF(3.5, 1.5, 14, 20));
    lines(p, 5.5, 13.5, 6, 3, QColor(0x50, 0x60, 0x90));
    p.setPen(QPen(QColor(0x90, 0x10, 0x10), 1.0));
    p.setBrush(QColor(0xD0, 0x28, 0x28));
    // Centre 16 and radius 6.5 span 9.5 to 22.5, the same square that the text gets below, so the
    // character sits in the middle of the disc.
    p.drawEllipse(QPointF(16, 16), 6.5, 6.5);
    mark(p, QRectF(9.5, 9.5, 13, 13), QStringLiteral("本"), Qt::white, 9);
}

// Draws a disk with a white label above and a grey shutter below. The side insets are fixed while
// the heights follow r, so r must be wider than 7 units for the shutter to have any width. At 14 ×
// 14 the label is 9 wide and the shutter 7.
void floppy(QPainter &p, const QRectF &r, const QColor &body)
{
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(body);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + 2.5, r.top() + 0.5, r.width() - 5, r.height() * 0.42));
    p.setBrush(QColor(0xC8, 0xCC, 0xD0));
    p.drawRect(QRectF(r.left() + 3.5, r.bottom() - r.height() * 0.32, r.width() - 7,
                      r.height() * 0.32 - 0.5));
}

// The front disk lies 5 units left of and 6 below the other, and has to be drawn second to overlap
// it.
void backupSave(QPainter &p)
{
    floppy(p, QRectF(7.5, 1.5, 14, 14), QColor(0x6C, 0x8C, 0xC8));
    floppy(p, QRectF(2.5, 7.5, 14, 14), QColor(0x2F, 0x5F, 0xA8));
}

void lapDelete(QPainter &p)
{
    p.setPen(QPen(kOutline, 1.4));
    p.drawLine(QPointF(4, 2), QPointF(4, 22));
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 2.5, 14, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Two rows of four fields, each 3.5 × 4, fill the 14 × 8 flag exactly. Black goes where row +
    // col is even: columns 0 and 2 above, 1 and 3 below.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row + col) % 2 == 0)
                p.drawRect(QRectF(4.5 + col * 3.5, 2.5 + row * 4, 3.5, 4));
    p.setPen(QPen(QColor(0xE0, 0x18, 0x18), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 13), QPointF(21, 22));
    p.drawLine(QPointF(21, 13), QPointF(12, 22));
}

void punchCard(QPainter &p)
{
    p.setPen(QPen(QColor(0x8B, 0x7B, 0x4A), 1.0));
    p.setBrush(QColor(0xF6, 0xEB, 0xC8));
    p.drawPolygon(QPolygonF({QPointF(5, 3.5), QPointF(19.5, 3.5), QPointF(19.5, 17.5),
                             QPointF(1.5, 17.5), QPointF(1.5, 7)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    // Leaves out positions 1, 4, 7 and 10 of the twelve, so eight holes appear in an uneven
    // pattern.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row * 4 + col) % 3 != 1)
                p.drawEllipse(QPointF(5 + col * 3.5, 8 + row * 3.2), 0.9, 0.9);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.0));
    // The lens is partly transparent (alpha 0xC0), so the holes drawn before it still show
    // through.
    p.setBrush(QColor(0xC8, 0xE4, 0xFF, 0xC0));
    p.drawEllipse(QPointF(15.5, 14.5), 4.2, 4.2);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18.8, 17.8), QPointF(22, 21));
}

void scoreGrid(QPainter &p)
{
    const QRectF grid(1.5, 2.5, 17, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(grid);
    p.setBrush(QColor(0xB8, 0xCC, 0xEC));
    p.drawRect(QRectF(grid.left(), grid.top(), grid.width(), 4));
    p.setPen(QPen(kOutline, 0.8));
    // The frame is drawn without a brush, or it would paint over the heading band.
    p.setBrush(Qt::NoBrush);
    p.drawRect(grid);
    // Three lines at steps of 4.25 divide the width of 17 into four equal columns.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(grid.left() + i * 4.25, grid.top()),
                   QPointF(grid.left() + i * 4.25, grid.bottom()));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(grid.left(), grid.top() + 1.5 + i * 4.5),
                   QPointF(grid.right(), grid.top() + 1.5 + i * 4.5));
    // A brush laid over it: the card's look is set here.
    p.setPen(QPen(QColor(0x8A, 0x5A, 0x20), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 11), QPointF(15, 18));
    p.setPen(QPen(QColor(0xD0, 0x30, 0x30), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 18.5), QPointF(12.5, 21));
}

void regulation(QPainter &p)
{
    p.setPen(QPen(QColor(0x6A, 0x44, 0x18), 1.0));
    p.setBrush(QColor(0xB8, 0x80, 0x40));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 19), 1.5, 1.5);
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 6.5, 13, 14));
    p.setBrush(QColor(0xA0, 0xA8, 0xB0));
    p.drawRoundedRect(QRectF(8.5, 1.5, 7, 4), 1, 1);
    for (int i = 0; i < 3; ++i) {
        // Rows lie at 10, 13.5 and 17; each tick dips one unit below its row and ends one above
        // it, which stays within the sheet.
        const double y = 10 + i * 3.5;
        p.setPen(QPen(QColor(0x20, 0x90, 0x30), 1.4));
        p.drawLine(QPointF(7, y), QPointF(8, y + 1));
        p.drawLine(QPointF(8, y + 1), QPointF(9.5, y - 1));
        p.setPen(QPen(QColor(0x50, 0x60, 0x90), 1.2));
        p.drawLine(QPointF(11, y), QPointF(17, y));
    }
}

void progress(QPainter &p)
{
    // The longest bar, 18, fills its track of 19 but for half a unit at each end; the others show
    // two thirds and one third of that.
    const double lengths[3] = {18, 12, 6};
    for (int i = 0; i < 3; ++i) {
        const QRectF track(2.5, 3.5 + i * 6.5, 19, 4);
        p.setPen(QPen(kOutline, 0.8));
        p.setBrush(QColor(0xE4, 0xE6, 0xE8));
        p.drawRect(track);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0xA0, 0x48));
        p.drawRect(QRectF(track.left() + 0.5, track.top() + 0.5, lengths[i], 3));
    }
}

void workbook(QPainter &p)
{
    const QRectF sheet(1.5, 2.5, 14, 19);
    p.setPen(QPen(QColor(0x10, 0x50, 0x28), 1.0));
    p.setBrush(QColor(0x1E, 0x7B, 0x45));
    p.drawRect(sheet);
    p.setPen(QPen(QColor(0xD8, 0xF0, 0xE0), 0.8));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(sheet.left() + i * 4.7, sheet.top() + 2),
                   QPointF(sheet.left() + i * 4.7, sheet.bottom() - 2));
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(sheet.left() + 1.5, sheet.top() + i * 3.8),
                   QPointF(sheet.right() - 1.5, sheet.top() + i * 3.8));
    p.setPen(QPen(QColor(0x90, 0x50, 0x00), 1.0));
    p.setBrush(QColor(0xF0, 0x98, 0x10));
    // The arrow is symmetrical about y = 12 and starts inside the sheet, so it seems to leave it
    // on the right.
    p.drawPolygon(QPolygonF({QPointF(11, 9.5), QPointF(17, 9.5), QPointF(17, 6), QPointF(23, 12),
                             QPointF(17, 18), QPointF(17, 14.5), QPointF(11, 14.5)}));
}

void resultFile(QPainter &p)
{
    page(p, QRectF(3.5, 1.5, 16, 21));
    // Fields separated by tabs and commas.
    for (int i = 0; i < 3; ++i) {
        // Rows at 6, 9 and 12 stay above 14, where the box of the lettering begins.
        const double y = 6 + i * 3;
        p.setPen(QPen(QColor(0x50, 0x60, 0x90), 1.2));
        p.drawLine(QPointF(5.5, y), QPointF(8.5, y));
        p.drawLine(QPointF(10.5, y), QPointF(13, y));
        p.drawLine(QPointF(15, y), QPointF(17.5, y));
        p.setPen(QPen(QColor(0xD0, 0x30, 0x30), 1.0));
        p.drawPoint(QPointF(9.5, y + 0.6));
        p.drawPoint(QPointF(14, y + 0.6));
    }
    mark(p, QRectF(3.5, 14, 16, 8), QStringLiteral("CSV"), QColor(0x1E, 0x5A, 0xA8), 6.5);
}

// Maps the picture keys to their drawing functions. The table is built on the first call and kept,
// so the reference returned stays valid for later lookups.
const std::map<QString, std::function<void(QPainter &)>> &drawings()
{
    static const std::map<QString, std::function<void(QPainter &)>> table = {
        {QStringLiteral("OpenFile"), openFile},      {QStringLiteral("LPrint"), print},
        {QStringLiteral("HonbR"), headquartersForm}, {QStringLiteral("BakUpSave"), backupSave},
        {QStringLiteral("LapDel"), lapDelete},       {QStringLiteral("Card"), punchCard},
        {QStringLiteral("Scor"), scoreGrid},         {QStringLiteral("Reg"), regulation},
        {QStringLiteral("Sinkou"), progress},        {QStringLiteral("Exl"), workbook},
        {QStringLiteral("Xea"), resultFile},
    };
    return table;
}

} // namespace

// Returns the icon for key, matched with its letter case, or a null icon when the table has no
// such key.
QIcon toolbarPicture(const QString &key)
{
    const auto it = drawings().find(key);
    if (it == drawings().end())
        return {};
    QIcon icon;
    // Each size is drawn afresh instead of being shrunk from a large one, so lines stay clear in
    // small icons.
    for (int side : {16, 20, 24, 32, 40, 48, 64}) {
        QPixmap pm(side, side);
        // A new pixmap has undefined contents, so it is cleared before anything is drawn.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // At 48 pixels one unit becomes 2 pixels, at 16 two thirds of one; pen widths scale along.
        p.scale(side / kUnits, side / kUnits);
        it->second(p);
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace scoring
