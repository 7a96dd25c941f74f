// Scandock: started by the scanner software with the path of one scanned card image.
#include "fomImg3.h"
#include "platform/MsgBox.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QThread>

int main(int argc, char *argv[])
{
    // Tests hold a copy back here, before it takes its place in the queue.
    if (const int ms = qEnvironmentVariableIntValue(scandock::kPlaceDelayVariable); ms > 0)
        QThread::msleep(ms);
    // Whether the scoring program runs, and the place in the queue of copies, come first, before
    // anything slow: the cards go in the order they were scanned however long each copy takes to
    // come up, and one scanned while the scoring program ran waits for it.
    scandock::ScandockOptions options = scandock::ScandockOptions::standard();
    options.windowAtStart = scandock::ScoringWindowNow(options.ownFolder);
    options.queuePlace = scandock::takeQueuePlace();
    scandock::announceInQueue();
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    // Cards arrive while the operator works in the scoring program (or another): no box of this
    // program takes his keys.
    platform::setMsgBoxFocus(platform::MsgBoxFocus::Leave);
    // Tests hold a copy back here to make it late for its turn.
    if (const int ms = qEnvironmentVariableIntValue(scandock::kLoadDelayVariable); ms > 0)
        QThread::msleep(ms);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    scandock::fomImg3 window(arguments.join(QLatin1Char(' ')), std::move(options));
    // Its boxes wait for the operator's click where they cover nothing he works with, and move
    // clear of the scoring program's boxes that come up meanwhile.
    platform::setMsgBoxPlacement([&window](QWidget *box) { window.keepBoxClear(box); });
    // So does the window itself, which says meanwhile what its card waits for.
    window.placeBox(&window);
    window.show();
    if (!window.Form_Load())
        return 0;
    const int status = app.exec();
    return status != 0 ? status : window.exitStatus();
}
