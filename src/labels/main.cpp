// Stikka: prints address labels for the riders of a meeting.
#include "labels/frmStikka01.h"
#include "platform/ProgramStart.h"
#include "platform/paths.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QApplication::setApplicationName(QStringLiteral("Stikka"));
    labels::frmStikka01 window(QString::fromStdString(platform::paths::programFolder()));
    window.showMaximized();
    return app.exec();
}
