#pragma once
// The page area both preview windows share: the dark base picture below the toolbar, the page
// picture inside it with its two scroll bars, and the page message shown while a page is drawn.
// The pane places them by the shared scroll and resize rules; scrolling only moves the page
// picture.
#include "platform/print/PreviewRules.h"

#include <QImage>
#include <QObject>
#include <QSizeF>

class QFrame;
class QLabel;
class QScrollBar;
class QWidget;

namespace scoring {

class PreviewPane : public QObject
{
    Q_OBJECT
public:
    // The pane's widgets are children of window; messagePoints is the page message's font size
    // and messageTop the top of its frame (twips).
    PreviewPane(QWidget *window, const platform::print::PreviewFrame &frame, double messagePoints,
                int messageTop);

    // Shows the page message for a page (from 0), centred and painted at once.
    void showPageMessage(int page);
    void hidePageMessage();
    // The page picture's size in twips: places it and sets the bars.
    void setPageSize(const QSizeF &twips);
    // Shows a drawn page.
    void setPicture(const QImage &picture);
    // The window was resized.
    void windowResized();
    // Whether the page picture takes mouse clicks (it lets them through otherwise).
    void setPageTakesClicks(bool on);
    // Hides the base picture while a page is redrawn.
    void setBaseVisible(bool on);

    QFrame *picBase = nullptr;
    QLabel *picPrevue = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QFrame *frmMsg = nullptr;
    QLabel *lblMsg = nullptr;

private:
    void apply();

    QWidget *window_;
    platform::print::PreviewFrame frame_;
    platform::print::PreviewResize layout_;
    int messageTop_;
};

} // namespace scoring
