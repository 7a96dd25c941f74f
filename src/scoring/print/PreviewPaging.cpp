/*
 * Gives the preview windows their paging logic, toolbar and number box behaviour. A toolbar click
 * reports the button's number through the click callback; step turns such a number into a change
 * of the caller's zoom or page, and enable then sets the buttons to match. The zoom and page are
 * held by the caller, not here.
 */
#include "scoring/print/PreviewPaging.h"

#include "platform/FieldValidator.h"
#include "platform/LeaveBox.h"
#include "platform/print/PreviewRules.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QToolBar>

namespace scoring {

bool PreviewPaging::step(int index, int &zoom, int &page, int pageCount) const
{
    const auto move = [](int &value, int by, bool room) {
        if (room)
            value += by;
        return room;
    };
    // A smaller picture means a higher zoom step, so this button counts up and the larger one
    // counts down to 0.
    if (index == smaller)
        return move(zoom, +1, zoom < lastZoom);
    if (index == larger)
        return move(zoom, -1, zoom >= 1);
    if (index == previous)
        return move(page, -1, page >= 1);
    if (index == next)
        return move(page, +1, page < pageCount - 1);
    return false;
}

void PreviewPaging::enable(const std::array<QAction *, 10> &buttons, int zoom, int page,
                           int pageCount) const
{
    buttons[std::size_t(previous)]->setEnabled(page > 0);
    // With 3 pages, page 2 disables the button and page 1 enables it. With a count of 0, page 0
    // meets neither condition.
    if (pageCount == page + 1)
        buttons[std::size_t(next)]->setEnabled(false);
    else if (page < pageCount - 1)
        buttons[std::size_t(next)]->setEnabled(true);
    buttons[std::size_t(larger)]->setEnabled(zoom != 0);
    buttons[std::size_t(smaller)]->setEnabled(zoom < lastZoom);
}

void openAsPreview(QDialog &window, const QString &name)
{
    window.setObjectName(name);
    window.setWindowTitle(QStringLiteral("印刷プレビュー"));
    window.setWindowState(Qt::WindowMaximized);
}

QToolBar *buildPreviewToolbar(QWidget *window, const platform::Place &at,
                              std::initializer_list<PreviewButton> list,
                              std::array<QAction *, 10> &buttons,
                              const std::function<void(int)> &click)
{
    auto *bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setGeometry(platform::pixels(at));
    bar->setIconSize(QSize(16, 16));
    bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; }"));
    for (const PreviewButton &b : list) {
        if (b.separatorBefore)
            bar->addSeparator();
        QAction *a = bar->addAction(window->style()->standardIcon(b.icon), QString());
        a->setObjectName(QStringLiteral("Button%1").arg(b.index));
        a->setToolTip(QString::fromUtf8(b.tip));
        // The number indexes a ten-element array without a check, so it must be 0 to 9. enable
        // uses these pointers, so its four buttons have to be built first.
        buttons[std::size_t(b.index)] = a;
        // The number is copied into the handler because b is gone once the loop ends; with window
        // as context, the connection ends with it.
        QObject::connect(a, &QAction::triggered, window, [click, i = b.index] { click(i); });
    }
    return bar;
}

void previewBoxRule(QLineEdit *box, bool zoom)
{
    namespace pp = platform::print;
    platform::FieldValidator *rule = platform::FieldValidator::of(box);
    // A validator already on the box is kept, and only its after-key function is set.
    if (!rule)
        rule = new platform::NumberTextValidator(box, pp::kBoxMaxLength);
    if (zoom)
        rule->setAfterKey([](const QString &text) { return pp::zoomBoxAfterKey(text); });
    else
        rule->setAfterKey(&pp::marginBoxAfterKey);
}

bool previewBoxClick(QLineEdit *box, QEvent *event)
{
    if (!platform::leftClickReleased(event))
        return false;
    box->setSelection(0, platform::print::kBoxMaxLength);
    return true;
}

} // namespace scoring
