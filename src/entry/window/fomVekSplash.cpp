#include "fomVekSplash.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/paths.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLockFile>
#include <QPainter>
#include <QScreen>
#include <memory>

namespace entry {

namespace {
// Held by the running copy for the life of the process.
std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
} // namespace

QString commandLineText(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

bool allowsSecondCopy(const QString &commandLine)
{
    return commandLine == kReBoot;
}

QString secondCopyText()
{
    return QStringLiteral("Ｖｅｋ９８システムは、すでに起動しています。") + QLatin1Char('\r') +
           QStringLiteral("重複して起動することはできません。");
}

fomVekSplash::fomVekSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fomVekSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // 6915 x 2685 twips, fixed.
    setFixedSize(platform::twipsToPixels(6915), platform::twipsToPixels(2685));
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

fomVekSplash::~fomVekSplash() = default;

QString fomVekSplash::lockPath()
{
    return QString::fromStdString(platform::paths::runtimeFolder()) +
           QStringLiteral("/prjVek98.lock");
}

QWidget *fomVekSplash::Form_Load(const QStringList &arguments,
                                 const std::function<QWidget *()> &loadMain)
{
    const QString commandLine = commandLineText(arguments);
    auto lock = std::make_unique<QLockFile>(lockPath());
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        instanceLock() = std::move(lock);
    } else if (!allowsSecondCopy(commandLine)) {
        platform::msgBox(secondCopyText(), platform::MsgButtons::Ok, platform::MsgIcon::None);
        return nullptr;
    }
    auto *splash = new fomVekSplash;
    splash->show();
    QApplication::processEvents();
    QWidget *main = loadMain ? loadMain() : nullptr;
    splash->close();
    if (main)
        main->show();
    return main;
}

void fomVekSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}

void fomVekSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 64, 0));
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Vek98\nエントリーシステム"));
}

} // namespace entry
