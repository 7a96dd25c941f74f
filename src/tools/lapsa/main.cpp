// Lapsa: the elapsed-time calculator on its own.
#include "platform/ProgramStart.h"
#include "tools/lapsa/fomTimeDiff.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QApplication::setApplicationName(QStringLiteral("Lapsa"));
    // Declared after app, so the window is destroyed before the QApplication, which must outlive
    // the widgets made under it.
    timediff::fomTimeDiff window(timediff::fomTimeDiff::Host::Lapsa);
    window.show();
    return app.exec();
}
