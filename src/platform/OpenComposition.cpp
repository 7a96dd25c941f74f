/*
 * Remembers the latest preedit text of a box and, on focus-out, sends it back to the box as a
 * commit.
 */
#include "platform/OpenComposition.h"

#include "platform/EventTap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <memory>
#include <utility>

namespace platform {

void OpenComposition::follow(QWidget *box, const QEvent *event)
{
    if (event->type() == QEvent::InputMethod) {
        open_ = static_cast<const QInputMethodEvent *>(event)->preeditString();
        return;
    }
    if (event->type() != QEvent::FocusOut || open_.isEmpty())
        return;
    QInputMethodEvent commit;
    // Emptied before sending, so a focus-out arriving during delivery cannot commit the same text
    // twice.
    commit.setCommitString(std::exchange(open_, QString()));
    QCoreApplication::sendEvent(box, &commit);
    QGuiApplication::inputMethod()->reset();
}

void keepOpenComposition(QLineEdit *box)
{
    // Shared ownership keeps the state alive as long as the callback.
    auto open = std::make_shared<OpenComposition>();
    tapEvents(box, [box, open](QEvent *event) { open->follow(box, event); });
}

} // namespace platform
