/*
 * Swaps in its own beep and message box handlers for as long as the watch lasts, while a timer
 * scans the top-level widgets and rejects dialogs that were not visible at construction. The
 * handlers capture this, so they must be given back before the object goes.
 */
#include "CheckWatch.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDialog>

namespace testsupport {

CheckWatch::CheckWatch(QWidget *window, Notes notes) : window_(window), notes_(std::move(notes))
{
    oldBeep_ = platform::setBeepHook([this] { ++beeps_; });
    oldResponder_ = platform::setMsgBoxResponder([this](const platform::MsgBoxRequest &r) {
        seen_ << notes_.box(r);
        return defaultAnswer(r);
    });
    // A zero interval fires on each pass of the event loop, including a modal dialog's nested one,
    // so a dialog is rejected while its opener still waits.
    dialogs_.setInterval(0);
    QObject::connect(&dialogs_, &QTimer::timeout, [this] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QDialog *>(top);
            if (d && d != window_ && d->isVisible() && !known_.contains(d)) {
                seen_ << notes_.dialog(*d);
                d->reject();
            }
        }
    });
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            known_ << top;
}

void CheckWatch::end()
{
    dialogs_.stop();
    if (ended_)
        return;
    // Set before the old handlers are moved out: the destructor calls end() again, and a second
    // pass would install moved-from handlers.
    ended_ = true;
    platform::setBeepHook(std::move(oldBeep_));
    platform::setMsgBoxResponder(std::move(oldResponder_));
}

bool checkedForRoadsAndKeys(const QString &windowClass)
{
    static const QStringList toolkits = {QStringLiteral("QFontDialog"),
                                         QStringLiteral("QColorDialog")};
    return !toolkits.contains(windowClass);
}

} // namespace testsupport
