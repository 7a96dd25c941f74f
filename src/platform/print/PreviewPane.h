#pragma once
// The page area the scrolling preview windows share: the dark base picture below the toolbar,
// the page picture inside it with its two scroll bars, and the page message shown while a page
// is drawn. The pane places them by the preview rules; scrolling only moves the page picture.
#include "PreviewRules.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

class QFrame;
class QLabel;
class QScrollBar;
class QWidget;

namespace platform::print {

// What differs between the previews' page areas.
struct PreviewPaneLook
{
    PreviewFrame frame;
    // The page picture's object name.
    QString pageName = QStringLiteral("picPrevue");
    // The page message's font size and weight, and the top of its frame in twips
    // (kMessageMidBase: half the base picture's height).
    double messagePoints = 20.25;
    bool messageBold = true;
    int messageTop = kMessageMidBase;
    // The page's left edge while the horizontal bar stands at 0 after a move of the bar (twips).
    int hBarOrigin = 100;

    static constexpr int kMessageMidBase = -1;
};

class PreviewPane : public QObject
{
    Q_OBJECT
public:
    // The pane's widgets are children of window.
    PreviewPane(QWidget *window, const PreviewPaneLook &look);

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
    // Where the page and the bars stand (twips).
    const PreviewScroll &scroll() const { return layout_.scroll; }

    QFrame *picBase = nullptr;
    QLabel *picPrevue = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QFrame *frmMsg = nullptr;
    QLabel *lblMsg = nullptr;

private:
    void apply();

    QWidget *window_;
    PreviewPaneLook look_;
    PreviewResize layout_;
};

} // namespace platform::print
