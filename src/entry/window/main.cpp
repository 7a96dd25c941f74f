// prjVek98: the entry program.
#include "fomVekMan.h"
#include "fomVekSplash.h"
#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::prepareProgram(app);
    QApplication::setApplicationName(QStringLiteral("prjVek98"));
    QStringList arguments = QApplication::arguments();
    // Drops the program's own name, so that a start with ReBoot alone gives exactly the text the
    // second-copy test compares.
    arguments.removeFirst();
    const auto loadMain = []() -> QWidget * {
        auto *main = new entry::fomVekMan;
        main->setAttribute(Qt::WA_DeleteOnClose);
        if (main->Form_Load())
            return main;
        // This window was never shown or closed, so the delete-on-close attribute would not free
        // it.
        delete main;
        return nullptr;
    };
    if (!entry::fomVekSplash::Form_Load(arguments, loadMain))
        return 0;
    return QApplication::exec();
}
