// Sizora: finds the size range of scanned punch-card images and stores it for the dispatcher.
#include "cardchain/sizora/fomCardSize.h"
#include "platform/ProgramStart.h"
#include "platform/paths.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QApplication::setApplicationName(QStringLiteral("Sizora"));
    // A second copy ends at once, silently; the first stays open.
    QLockFile lock(QString::fromStdString(platform::paths::runtimeFolder()) +
                   QStringLiteral("/Sizora.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0;
    sizora::fomCardSize window;
    window.show();
    return app.exec();
}
