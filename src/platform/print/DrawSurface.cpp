/*
 * Draws text, boxes and pictures on a paged device or into an image; text is placed and measured
 * in twips, boxes in device pixels. Drawing calls pass through ensurePage, which begins the print
 * job at the first drawing and turns a page only when something follows newPage. A failure raised
 * there is thrown again by later drawing calls, and endDocument returns false. The device or image
 * is held by pointer and must outlive the surface.
 */
#include "DrawSurface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPen>
#include <QPrinter>

#include <algorithm>

namespace platform::print {

namespace {

constexpr int kDotsPerMeter96 = 3780; // 96 dots per inch
// The smallest font size drawn (a sheet shrunk far on the preview).
constexpr double kMinPoints = 0.5;

// Takes the corners in any order. QRect includes both, so (10,10) and (20,20) give a box 11 pixels
// wide.
QRect boxOf(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

PrintFailure::PrintFailure(int code, const QString &description)
    : std::runtime_error(description.toStdString()), code_(code), description_(description)
{
}

QFont sheetFont(const QString &name, double points, bool bold)
{
    QFont f;
    f.setFamilies(sheetFontFamilies(name));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Qt tries the families in order, so the sheet's own font wins where installed. The name must
// match exactly, full-width letters included, to get substitutes.
QStringList sheetFontFamilies(const QString &name)
{
    if (name == QStringLiteral("ＭＳ Ｐゴシック"))
        return {name, QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                QStringLiteral("IPAGothic")};
    if (name == QStringLiteral("ＭＳ ゴシック"))
        return {name, QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")};
    if (name == QStringLiteral("ＭＳ Ｐ明朝"))
        return {name, QStringLiteral("MS PMincho"), QStringLiteral("IPAPMincho"),
                QStringLiteral("IPAMincho")};
    if (name == QStringLiteral("ＭＳ 明朝"))
        return {name, QStringLiteral("MS Mincho"), QStringLiteral("IPAMincho")};
    return {name};
}

QImage newPreviewPicture(double widthTwips, double heightTwips)
{
    // Rounds to the nearest pixel; at least 1, because a zero width or height would give a null
    // image.
    const int w = std::max(1, int(widthTwips / kPictureTwipsPerPixel + 0.5));
    const int h = std::max(1, int(heightTwips / kPictureTwipsPerPixel + 0.5));
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
    image.fill(Qt::white);
    return image;
}

DrawSurface::DrawSurface(QPagedPaintDevice &device) : printer_(&device)
{
    // Twips per device pixel, at 1440 twips to the inch: 2.4 at 600 dpi. Set the device's
    // resolution before constructing the surface, as it is not read again.
    tpp_ = 1440.0 / std::max(1, device.logicalDpiX());
    font_ = makeFont();
}

DrawSurface::DrawSurface(QImage &picture) : picture_(&picture)
{
    // Point sizes turn into pixels through this density, so it is set before the painter starts.
    picture.setDotsPerMeterX(kDotsPerMeter96);
    picture.setDotsPerMeterY(kDotsPerMeter96);
    font_ = makeFont();
    painter_.begin(&picture);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

DrawSurface::~DrawSurface()
{
    endDocument();
}

QPaintDevice &DrawSurface::device() const
{
    if (printer_)
        return *printer_;
    return *picture_;
}

QFont DrawSurface::makeFont() const
{
    QFont f;
    f.setFamilies(
        sheetFontFamilies(fontName_.isEmpty() ? QStringLiteral("ＭＳ ゴシック") : fontName_));
    f.setPointSizeF(std::max(points_, kMinPoints));
    f.setBold(bold_);
    f.setItalic(italic_);
    f.setUnderline(underline_);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void DrawSurface::setFont(const QString &family, double points, bool bold, bool italic,
                          bool underline)
{
    fontName_ = family;
    points_ = points;
    bold_ = bold;
    italic_ = italic;
    underline_ = underline;
    font_ = makeFont();
}

double DrawSurface::textWidth(const QString &text) const
{
    return QFontMetricsF(font_, &device()).horizontalAdvance(text) * tpp_;
}

double DrawSurface::textHeight() const
{
    return QFontMetricsF(font_, &device()).height() * tpp_;
}

void DrawSurface::fail(const QString &description)
{
    failed_ = true;
    failure_ = description;
    throw PrintFailure(kPrinterError, description);
}

void DrawSurface::ensurePage()
{
    if (failed_)
        throw PrintFailure(kPrinterError, failure_);
    // Ending leaves the painter inactive; without this check a late drawing would begin a second
    // print job.
    if (ended_)
        fail(QStringLiteral("印刷は既に終わっています。"));
    if (!printer_)
        return;
    if (!painter_.isActive()) {
        if (!painter_.begin(printer_))
            fail(QStringLiteral("プリンターが印刷を始められません。"));
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        pages_ = 1;
        pagePending_ = false;
    } else if (pagePending_) {
        pagePending_ = false;
        if (!printer_->newPage())
            fail(QStringLiteral("プリンターが次のページに進めません。"));
        ++pages_;
    }
    // Only a QPrinter has a state to ask; the cast gives null for other paged devices.
    if (auto *p = dynamic_cast<QPrinter *>(printer_); p && p->printerState() == QPrinter::Error)
        fail(QStringLiteral("プリンターがエラーを報告しました。"));
}

void DrawSurface::printText(double x, double y, const QString &text)
{
    ensurePage();
    painter_.setFont(font_);
    painter_.setPen(textColor_);
    const QFontMetricsF fm(font_, &device());
    // drawText expects the baseline, so the ascent is added to y, the top of the line.
    painter_.drawText(QPointF(x / tpp_, y / tpp_ + fm.ascent()), text);
}

void DrawSurface::fillBox(QPoint a, QPoint b, const QColor &color)
{
    ensurePage();
    painter_.fillRect(boxOf(a, b), color);
}

void DrawSurface::frameBox(QPoint a, QPoint b, const QColor &color, Qt::PenStyle style)
{
    ensurePage();
    const QRect r = boxOf(a, b);
    QPen pen(color, 1, style);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the size given to drawRect, so an 11-pixel box is
    // passed as 10 and covers the same pixels as fillBox.
    painter_.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
}

void DrawSurface::paintPicture(const QImage &picture, const QRect &target)
{
    ensurePage();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawImage(target, picture);
}

// Only marks the page as finished. Draw, newPage, newPage, draw gives two pages: the second call
// returns early and pageDone runs once, with 1. A mark still pending at endDocument is dropped, so
// no blank sheet follows.
void DrawSurface::newPage()
{
    if (!printer_ || !painter_.isActive() || ended_ || pagePending_)
        return;
    pagePending_ = true;
    if (pageDone)
        pageDone(pages_);
}

bool DrawSurface::endDocument()
{
    if (ended_)
        return !failed_;
    // Set first, so the destructor's call after an explicit one only repeats the result. A failure
    // below is recorded, not thrown, since the destructor comes through here too.
    ended_ = true;
    pagePending_ = false;
    if (painter_.isActive() && !painter_.end()) {
        failed_ = true;
        failure_ = QStringLiteral("プリンターが印刷を終えられません。");
    }
    return !failed_;
}

} // namespace platform::print
