#include "platform/DesktopOpen.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

// How long the desktop may take to say which program it keeps for a type.
constexpr int kQueryMs = 10000;

// The desktop's program for a type of file ("" when it names none or cannot be asked).
QString defaultProgram(const QString &query, const QString &mimeType)
{
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForFinished(kQueryMs)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

bool openWithDesktop(const QString &path)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!query.isEmpty()) {
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        if (defaultProgram(query, type).isEmpty())
            return false;
        // The desktop's launcher beside the query starts that program.
        const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!launcher.isEmpty())
            return QProcess::startDetached(launcher, {path});
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
