// Lapsa: the elapsed-time calculator on its own.
#include "tools/lapsa/fomTimeDiff.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lapsa"));
    timediff::fomTimeDiff window(timediff::fomTimeDiff::Host::Lapsa);
    window.show();
    return app.exec();
}
