#pragma once
// The surface a sheet's drawing routine draws on: the printer side (a paged device: a CUPS
// printer or a PDF file) or a preview picture (an image). The routine tests which one it got and
// draws through the same calls on both: texts placed in surface twips at the top of their text
// cell, boxes and pictures placed in surface pixels.
//
// On the printer side the document begins with the first drawing, and a new page is started only
// when something is drawn after it, so ending the document right after an advance to a new page
// leaves no empty page. A printer failure throws PrintFailure; the surface then stays failed and
// every later drawing throws again.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <stdexcept>

class QPagedPaintDevice;

namespace platform::print {

// The printer reported an error.
inline constexpr int kPrinterError = 482;
// The printer's information could not be obtained.
inline constexpr int kPrinterInfoError = 484;

class PrintFailure : public std::runtime_error
{
public:
    PrintFailure(int code, const QString &description);
    int code() const { return code_; }
    QString description() const { return description_; }

private:
    int code_;
    QString description_;
};

// The families tried for a font name of the sheets ("ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ
// 明朝", "ＭＳ Ｐ明朝"): the name itself, its ASCII name and the installed Japanese font of the
// same kind.
QStringList sheetFontFamilies(const QString &name);
// A font of one of those names (its families as above) at a size in points.
QFont sheetFont(const QString &name, double points, bool bold = false);

// Screen twips per pixel (96 dots per inch) of a preview picture.
inline constexpr double kPictureTwipsPerPixel = 15.0;

// A cleared preview picture (white) of a size in twips, at 96 dots per inch.
QImage newPreviewPicture(double widthTwips, double heightTwips);

class DrawSurface
{
public:
    // The printer side. The device must outlive the surface.
    explicit DrawSurface(QPagedPaintDevice &device);
    // A preview picture; its resolution becomes 96 dots per inch.
    explicit DrawSurface(QImage &picture);
    ~DrawSurface();
    DrawSurface(const DrawSurface &) = delete;
    DrawSurface &operator=(const DrawSurface &) = delete;

    bool isPrinter() const { return printer_ != nullptr; }
    // Twips per device pixel (the printer's resolution, or 15 on a preview picture).
    double twipsPerPixel() const { return tpp_; }

    // --- texts, in surface twips
    void setFont(const QString &family, double points, bool bold = false, bool italic = false,
                 bool underline = false);
    QString fontName() const { return fontName_; }
    double fontPoints() const { return points_; }
    bool fontBold() const { return bold_; }
    bool fontItalic() const { return italic_; }
    bool fontUnderline() const { return underline_; }
    void setTextColor(const QColor &color) { textColor_ = color; }
    // Width of a text in the current font, in surface twips.
    double textWidth(const QString &text) const;
    // Height of a line of text in the current font, in surface twips.
    double textHeight() const;
    // Draws a text whose cell's top left corner is at (x, y).
    void printText(double x, double y, const QString &text);

    // --- boxes and pictures, in surface pixels
    // A filled box whose corners a and b both belong to it.
    void fillBox(QPoint a, QPoint b, const QColor &color);
    // The outline of the same box.
    void frameBox(QPoint a, QPoint b, const QColor &color, Qt::PenStyle style = Qt::SolidLine);
    // A picture stretched into a rectangle.
    void paintPicture(const QImage &picture, const QRect &target);

    // --- pages (printer side; no effect on a picture)
    // Advances to a new page; the page begins when something is drawn on it.
    void newPage();
    // Ends the document. True when it ended without a failure. Safe to call more than once.
    bool endDocument();
    bool ended() const { return ended_; }
    bool failed() const { return failed_; }
    // What the last printer failure was.
    QString failure() const { return failure_; }
    int pagesStarted() const { return pages_; }
    // Called with the pages drawn so far each time the drawing goes past a page (printer side):
    // the progress of a long print.
    std::function<void(int pagesDone)> pageDone;

private:
    // Begins the document or the pending page before a drawing; throws PrintFailure.
    void ensurePage();
    void fail(const QString &description);
    QFont makeFont() const;
    QPaintDevice &device() const;

    QPagedPaintDevice *printer_ = nullptr;
    QImage *picture_ = nullptr;
    QPainter painter_;
    double tpp_ = kPictureTwipsPerPixel;
    QString fontName_;
    double points_ = 9;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    QFont font_;
    QColor textColor_ = Qt::black;
    bool pagePending_ = false;
    bool ended_ = false;
    bool failed_ = false;
    QString failure_;
    int pages_ = 0;
};

} // namespace platform::print
