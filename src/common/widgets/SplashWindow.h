#pragma once
// The start window of a main program: a borderless box in the program's colour with its name in
// large white letters, centred on the screen while the main window loads; any key closes it.
// Beside it, the lock that keeps a second copy of a program from running.
#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace common {

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QString name; // the object name
        QSize size;   // fixed, in pixels
        QColor background;
        int points;   // the bold caption's size
        QString text; // the caption, lines separated by "\n"
    };
    explicit SplashWindow(const Look &look, QWidget *parent = nullptr);

    // The caption over the whole window.
    QLabel *lblCaption = nullptr;

    // Shows the splash while load builds and starts the main window, then shows that window
    // (minimised when the program was started so) and closes the splash (which deletes itself).
    // Returns the main window, or nullptr when load gave none.
    static QWidget *showWhileLoading(SplashWindow *splash, const std::function<QWidget *()> &load);

protected:
    void keyPressEvent(QKeyEvent *event) override; // any key closes
};

// Takes the lock of the program's running copy at lockPath and holds it for the life of the
// process. When another copy holds it, this copy may start only when secondCopyAllowed;
// otherwise refusal is shown (OK, no icon, title) and the result is false.
bool claimRunningCopy(const QString &lockPath, bool secondCopyAllowed, const QString &refusal,
                      const QString &title = QString());

} // namespace common
