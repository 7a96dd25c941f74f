/*
 * Shows a start window while a program loads and uses a lock file to detect a copy that is already
 * running. Loading happens on the calling thread, between showing the splash and closing it. The
 * splash must be created with new, since closing it deletes it.
 */
#include "SplashWindow.h"

#include "platform/MsgBox.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLockFile>
#include <QScreen>

#include <memory>

namespace common {

SplashWindow::SplashWindow(const Look &look, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(look.name);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(look.size);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look.background);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    lblCaption = new QLabel(look.text, this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont f = lblCaption->font();
    f.setPointSize(look.points);
    f.setBold(true);
    lblCaption->setFont(f);
    lblCaption->setAlignment(Qt::AlignCenter);
    // The window's size was fixed above, so rect() is already final here and in the centring
    // below.
    lblCaption->setGeometry(rect());
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QWidget *SplashWindow::showWhileLoading(SplashWindow *splash,
                                        const std::function<QWidget *()> &load)
{
    splash->show();
    // load keeps the event loop from running, so the splash has to be painted before it starts.
    QApplication::processEvents();
    QWidget *main = load ? load() : nullptr;
    if (main && platform::firstWindowMinimized())
        main->showMinimized();
    else if (main)
        main->show();
    splash->close();
    return main;
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}

bool claimRunningCopy(const QString &lockPath, bool secondCopyAllowed, const QString &refusal,
                      const QString &title)
{
    // Held by the running copy for the life of the process.
    static std::unique_ptr<QLockFile> held;
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Zero turns off expiry by age, which could otherwise let a second copy take over the lock of
    // one that has run for long.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        // QLockFile unlocks in its destructor, so the lock has to move out of the local pointer
        // before the return.
        held = std::move(lock);
        return true;
    }
    if (secondCopyAllowed)
        return true;
    platform::msgBox(refusal, platform::MsgButtons::Ok, platform::MsgIcon::None, title);
    return false;
}

} // namespace common
