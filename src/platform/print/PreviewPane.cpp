/*
 * Keeps the widgets of a scrolling page preview in step with one layout record measured in twips.
 * Size, picture and window changes run the preview rules on that record, then apply() copies the
 * result to the widgets in pixels. A move of a scroll bar goes the other way: its value is written
 * to the record and the page label alone moves. setPageSize() supplies the size the layout uses,
 * so it belongs before setPicture(), which does not take it from the image.
 */
#include "PreviewPane.h"

#include "DrawSurface.h"
#include "platform/TwipsPlace.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

namespace platform::print {

namespace {

// A child widget leaves its background unpainted unless auto fill is on, so the palette colour
// would not show without it. The parent owns the frame.
QFrame *filledFrame(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, colour);
    f->setPalette(pal);
    return f;
}

} // namespace

PreviewPane::PreviewPane(QWidget *window, const PreviewPaneLook &look)
    : QObject(window), window_(window), look_(look)
{
    layout_.scroll.hBarOrigin = look.hBarOrigin;
    picBase = filledFrame(window, QStringLiteral("picBase"), QColor(128, 64, 64));
    // The size of 9000 by 6000 twips lasts until the first resize that is not refused for a too
    // low window.
    picBase->setGeometry(pixels({look.frame.baseLeft, look.frame.baseTop, 9000, 6000}));
    picPrevue = new QLabel(picBase);
    picPrevue->setObjectName(look.pageName);
    picPrevue->setAutoFillBackground(true);
    setPageTakesClicks(false);
    VScroll1 = new QScrollBar(Qt::Vertical, picBase);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal, picBase);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    frmMsg = filledFrame(window, QStringLiteral("frmMsg"), QColor(224, 224, 224));
    lblMsg = new QLabel(frmMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFont(
        sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), look.messagePoints, look.messageBold));
    frmMsg->setVisible(false);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        horizontalBarChanged(layout_.scroll, v);
        picPrevue->move(twipsToPixels(layout_.scroll.pageLeft), picPrevue->y());
    });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        verticalBarChanged(layout_.scroll, v);
        picPrevue->move(picPrevue->x(), twipsToPixels(layout_.scroll.pageTop));
    });
}

void PreviewPane::showPageMessage(int page)
{
    lblMsg->setText(pageMessage(page));
    // The label must take the size of its new text first, because the frame's size and centred
    // position are both computed from it.
    lblMsg->adjustSize();
    frmMsg->resize(lblMsg->size());
    const int top = look_.messageTop == PreviewPaneLook::kMessageMidBase
                        ? picBase->height() / 2
                        : twipsToPixels(look_.messageTop);
    frmMsg->move(twipsToPixels(pageMessageLeft(pixelsToTwips(window_->width()),
                                               pixelsToTwips(lblMsg->width()))),
                 top);
    // Text and place are set even while the window is hidden. repaint() draws at once instead of
    // waiting for the event loop, so the message appears even if the caller goes straight on to
    // draw the page.
    if (window_->isVisible()) {
        frmMsg->setVisible(true);
        frmMsg->raise();
        frmMsg->repaint();
    }
}

void PreviewPane::setPageTakesClicks(bool on)
{
    picPrevue->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void PreviewPane::hidePageMessage()
{
    frmMsg->setVisible(false);
}

void PreviewPane::setPageSize(const QSizeF &twipsSize)
{
    layout_.scroll.pageWidth = int(twipsSize.width());
    layout_.scroll.pageHeight = int(twipsSize.height());
    scrollSet(layout_.scroll);
    apply();
}

void PreviewPane::setPicture(const QImage &picture)
{
    picPrevue->setPixmap(QPixmap::fromImage(picture));
    picPrevue->resize(picture.size());
    // The horizontal bar returns to 0, while a page too tall for the base keeps its vertical
    // position as far as the bar's maximum allows.
    scrollSet(layout_.scroll);
    apply();
}

void PreviewPane::setBaseVisible(bool on)
{
    picBase->setVisible(on);
}

void PreviewPane::windowResized()
{
    if (!resizePreview(layout_, look_.frame, pixelsToTwips(window_->width()),
                       pixelsToTwips(window_->height())))
        return;
    picBase->setGeometry(pixels({look_.frame.baseLeft, look_.frame.baseTop,
                                 layout_.scroll.baseWidth, layout_.scroll.baseHeight}));
    // Only the horizontal bar is placed here; apply() places the vertical one, whose height
    // depends on whether the horizontal bar shows.
    HScroll1->setGeometry(
        pixels({layout_.hBarPlace.left, layout_.hBarPlace.top, layout_.hBarPlace.width, 240}));
    apply();
}

void PreviewPane::apply()
{
    const PreviewScroll &s = layout_.scroll;
    picPrevue->move(twipsToPixels(s.pageLeft), twipsToPixels(s.pageTop));
    for (auto [bar, state] : {std::pair{HScroll1, s.hBar}, std::pair{VScroll1, s.vBar}}) {
        // Without the block, a changed value would run the bar's handler, which computes the page
        // position from the bar alone and would pull a centred page back to hBarOrigin.
        const QSignalBlocker block(bar);
        bar->setRange(0, std::max(state.max, 0));
        bar->setValue(state.value);
        bar->setVisible(state.visible);
    }
    // The minimums give the bar a size while no resize has filled the layout, whose numbers start
    // at 0.
    VScroll1->setGeometry(
        pixels({layout_.vBarPlace.left, layout_.vBarPlace.top,
                std::max(layout_.vBarPlace.width, 240), std::max(s.vBar.height, 300)}));
}

} // namespace platform::print
