// Memora: the club master editor.
#include "tools/memora/fomClabMstr.h"

#include "platform/paths.h"

#include "platform/ProgramStart.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QApplication::setApplicationName(QStringLiteral("Memora"));
    // One copy at a time: a second start brings the first window to the front.
    QLockFile lock(QString::fromStdString(platform::paths::runtimeFolder()) +
                   QStringLiteral("/Memora.lock"));
    if (!lock.tryLock(0)) {
        memora::fomClabMstr::activateRunningCopy();
        return 0;
    }
    memora::fomClabMstr window;
    window.show();
    window.Form_Load();
    return app.exec();
}
