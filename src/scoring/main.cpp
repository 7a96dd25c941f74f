// Pk98Project: the scoring program of the trial competition suite.
#include "platform/ProgramStart.h"
#include "scoring/fomTrComMain.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    const QPointer<scoring::fomTrComMain> window =
        scoring::fomTrComMain::startProgram(app.arguments().mid(1));
    if (!window)
        return 0;
    const int code = app.exec();
    // Ended by SIGTERM or SIGINT: the main window closes as by its close box, so that nothing of
    // its close is skipped (the history, the card folders, a card taken and not registered).
    if (platform::endingSignal() != 0 && window)
        window->close();
    return code;
}
