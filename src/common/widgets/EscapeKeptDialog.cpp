/*
 * Accepts Escape before QDialog sees it, because QDialog would reject the dialog on that key.
 */
#include "common/widgets/EscapeKeptDialog.h"

#include <QKeyEvent>

namespace common {

void EscapeKeptDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace common
