// Pk98Project: the scoring program of the trial competition suite.
#include "scoring/fomSplash.h"
#include "scoring/fomTrComMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!scoring::fomSplash::Form_Load(app.arguments().mid(1)))
        return 0;
    return app.exec();
}
