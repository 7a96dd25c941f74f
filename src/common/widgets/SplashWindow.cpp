#include "SplashWindow.h"

#include "platform/MsgBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLockFile>
#include <QPainter>
#include <QScreen>

#include <memory>

namespace common {

SplashWindow::SplashWindow(const Look &look, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), look_(look)
{
    setObjectName(look.name);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(look.size);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

QWidget *SplashWindow::showWhileLoading(SplashWindow *splash,
                                        const std::function<QWidget *()> &load)
{
    splash->show();
    QApplication::processEvents();
    QWidget *main = load ? load() : nullptr;
    if (main)
        main->show();
    splash->close();
    return main;
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), look_.background);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(look_.points);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, look_.text);
}

bool claimRunningCopy(const QString &lockPath, bool secondCopyAllowed, const QString &refusal,
                      const QString &title)
{
    // Held by the running copy for the life of the process.
    static std::unique_ptr<QLockFile> held;
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return true;
    }
    if (secondCopyAllowed)
        return true;
    platform::msgBox(refusal, platform::MsgButtons::Ok, platform::MsgIcon::None, title);
    return false;
}

} // namespace common
