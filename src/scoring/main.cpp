// Pk98Project: the scoring program of the trial competition suite.
#include "platform/ProgramStart.h"
#include "scoring/fomTrComMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    if (!scoring::fomTrComMain::startProgram(app.arguments().mid(1)))
        return 0;
    return app.exec();
}
