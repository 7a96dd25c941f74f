#pragma once
// Test mode's editor: the analyser's output taken from test.txt is shown in a small window of the
// bridge's own, and the card goes on only after the operator has closed it.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kartolink {

class TestTextWindow : public QDialog
{
    Q_OBJECT
public:
    // Shows the file's text (CP932); a file that cannot be read shows why instead.
    explicit TestTextWindow(const QString &path, QWidget *parent = nullptr);

    // Shows the window for the file and returns when the operator has closed it.
    static void showAndWait(const QString &path, QWidget *parent = nullptr);

    QPlainTextEdit *txtText = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    // Centred over the bridge's window as a dialog is, and inside the work area, title bar and
    // all, whatever frame the window manager gives it.
    void showEvent(QShowEvent *event) override;
};

} // namespace kartolink
