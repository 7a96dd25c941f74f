#pragma once
// The zoom and page buttons of the preview windows' toolbars. The zoom step runs from 0 (the
// largest page) to the window's last step, the page on show from 0 to the page count less one;
// each button moves one of them a step and stops at the end, and is enabled by where they stand.
// Beside them, what both previews open with: the window's flags and caption, and the toolbar.
#include "platform/TwipsPlace.h"

#include <QStyle>

#include <array>
#include <functional>
#include <initializer_list>

class QAction;
class QDialog;
class QEvent;
class QLineEdit;
class QToolBar;

namespace scoring {

struct PreviewPaging
{
    // The toolbar numbers of the four buttons.
    int smaller;  // the next zoom step
    int larger;   // the zoom step before
    int previous; // the page before
    int next;     // the next page
    int lastZoom;

    // Button `index` moves the zoom step or the page one step: true when it moved, so the page
    // is drawn again. At an end, and for the toolbar's other buttons, nothing moves.
    bool step(int index, int &zoom, int &page, int pageCount) const;
    // Enables the four buttons for the zoom step and the page on show. The next-page button keeps
    // its state while the page on show lies past the page count (no page counted yet).
    void enable(const std::array<QAction *, 10> &buttons, int zoom, int page, int pageCount) const;
};

// A preview is a maximisable window of its own over its dialog.
inline constexpr Qt::WindowFlags kPreviewWindowFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
    Qt::WindowMinimizeButtonHint;
// Names the window, captions it "印刷プレビュー" and opens it maximised.
void openAsPreview(QDialog &window, const QString &name);

// One toolbar button: its number, tool tip and picture, and whether a separator stands before it.
struct PreviewButton
{
    int index;
    const char *tip;
    QStyle::StandardPixmap icon;
    bool separatorBefore;
};
// Builds the toolbar "Toolbar1" at its place with the buttons, each kept under its number in
// buttons and reporting its number to click.
QToolBar *buildPreviewToolbar(QWidget *window, const platform::Place &at,
                              std::initializer_list<PreviewButton> list,
                              std::array<QAction *, 10> &buttons,
                              const std::function<void(int)> &click);

// The rule of a preview's margin or zoom box, whatever road changes its text: a margin box not
// above 0 reads "0", a zoom box reading 0 reads "50" (the box's validator keeps it, see
// platform::FieldValidator::setAfterKey).
void previewBoxRule(QLineEdit *box, bool zoom);
// The click on a preview's margin or zoom box selects its first four characters (true: the click
// is taken).
bool previewBoxClick(QLineEdit *box, QEvent *event);

} // namespace scoring
