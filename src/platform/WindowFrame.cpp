#include "WindowFrame.h"

#include <QWidget>

namespace platform {

QSize windowFrameExtra(QWidget *window)
{
    if (!window->testAttribute(Qt::WA_WState_Created))
        window->winId();
    return (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
}

} // namespace platform
