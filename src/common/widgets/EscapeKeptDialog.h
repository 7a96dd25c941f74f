#pragma once
// A dialog that Escape does not close: only its own buttons and the close box leave it (the
// master settings windows and their code editors).
#include <QDialog>

namespace common {

class EscapeKeptDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace common
