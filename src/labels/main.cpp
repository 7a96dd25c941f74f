// Stikka: prints address labels for the riders of a meeting.
#include "labels/frmStikka01.h"
#include "platform/paths.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stikka"));
    QTranslator qtJapanese;
    if (qtJapanese.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtJapanese);
    labels::frmStikka01 window(QString::fromStdString(platform::paths::programFolder()));
    window.showMaximized();
    return app.exec();
}
