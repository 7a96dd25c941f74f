// Kartolink: enters a scanned punch card into the scoring window, leaving the saving to the
// operator.
#include "cardchain/kartolink/Kartolink.h"
#include "platform/MsgBox.h"
#include "platform/ProcessLock.h"
#include "platform/ProgramStart.h"
#include "platform/paths.h"

#include <QApplication>

namespace {

// The command line as one text: the program path and each argument, quoted when it holds a
// blank.
QString commandLineText(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &a : arguments)
        parts << (a.contains(u' ') ? u'"' + a + u'"' : a);
    return parts.join(u' ');
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QApplication::setApplicationName(QStringLiteral("Kartolink"));
    platform::ProcessLock running(platform::paths::runtimeFolder() + "/Pk2009.lock");
    if (!running.tryLock()) {
        platform::msgBox(QStringLiteral("既に起動されています"), platform::MsgButtons::Ok,
                         platform::MsgIcon::None, QStringLiteral("ERROR"));
        return 0;
    }
    kartolink::BridgeLog log;
    kartolink::Kartolink *window = kartolink::Kartolink::start(
        QString::fromStdString(platform::paths::programFolder()) + QStringLiteral("/Kartolink"),
        commandLineText(QCoreApplication::arguments()), log);
    if (!window)
        return 0;
    QObject::connect(window, &QDialog::finished, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    delete window;
    return rc;
}
