#include "fomSplash.h"

#include "StartupLogic.h"

#include "platform/MsgBox.h"
#include "platform/paths.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLockFile>
#include <QPainter>
#include <QScreen>

namespace scoring {

namespace {
// Held for the life of the process by the first copy.
std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
} // namespace

fomSplash::fomSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fomSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(480, 300);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

fomSplash::~fomSplash() = default;

QString fomSplash::lockPath()
{
    return QString::fromStdString(platform::paths::runtimeFolder()) +
           QStringLiteral("/Pk98Project.lock");
}

bool fomSplash::claimRunningCopy(const QString &commandLine)
{
    auto lock = std::make_unique<QLockFile>(lockPath());
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        instanceLock() = std::move(lock);
        return true;
    }
    if (startup::allowsSecondCopy(commandLine))
        return true;
    platform::msgBox(startup::secondCopyText(), platform::MsgButtons::Ok, platform::MsgIcon::None,
                     startup::kSecondCopyTitle);
    return false;
}

void fomSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}

void fomSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 96));
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Pakal'98\nトライアルシステム"));
}

} // namespace scoring
