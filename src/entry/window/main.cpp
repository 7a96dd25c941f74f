// prjVek98: the entry program.
#include "fomVekMan.h"
#include "fomVekSplash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("prjVek98"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!entry::fomVekSplash::Form_Load(arguments))
        return 0;
    return QApplication::exec();
}
