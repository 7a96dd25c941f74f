// Tabulo: the converter of an event's riders into a text file, a workbook or a database file.
#include "tools/tabulo/fomCSVtoExl.h"

#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QApplication::setApplicationName(QStringLiteral("Tabulo"));
    tabulo::fomCSVtoExl window;
    window.show();
    return app.exec();
}
