// Scandock: started by the scanner software with the path of one scanned card image.
#include "fomImg3.h"
#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    scandock::fomImg3 window(arguments.join(QLatin1Char(' ')),
                             scandock::ScandockOptions::standard());
    window.show();
    if (!window.Form_Load())
        return 0;
    return app.exec();
}
