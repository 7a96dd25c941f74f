#include "platform/BusyWork.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace platform {

namespace {

// How often a step redraws at most.
constexpr int kStepMs = 25;

int running_ = 0;

bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

BusyWork::BusyWork() : modal_(QApplication::activeModalWidget())
{
    ++running_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    sinceStep_.start();
}

BusyWork::~BusyWork()
{
    // What the operator did during the last stretch of the work is dropped too.
    step(true);
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    --running_;
}

bool BusyWork::running()
{
    return running_ > 0;
}

void BusyWork::step(bool force)
{
    if (!force && sinceStep_.elapsed() < kStepMs)
        return;
    QCoreApplication::processEvents();
    sinceStep_.restart();
}

bool BusyWork::eventFilter(QObject *watched, QEvent *event)
{
    // A box shown by the work itself is answered as any box.
    if (QApplication::activeModalWidget() != modal_.data())
        return false;
    if (event->spontaneous() && isOperatorInput(event->type()))
        return true;
    if (event->type() == QEvent::Close && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow()) {
        event->ignore();
        return true;
    }
    return false;
}

} // namespace platform
