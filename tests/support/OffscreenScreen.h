#pragma once
// A test whose windows need a screen of a given size: the offscreen platform is given a screen
// of that many pixels (96 dpi, no task bar, so the work area is the whole screen) before the
// application starts.
//
//     TRIAL_TEST_MAIN_ON_SCREEN(TstScoringScreen, 1024, 768)
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QList>
#include <QSize>
#include <QTest>

namespace testsupport {

// Points QT_QPA_PLATFORM at an offscreen screen of width × height pixels; call before the
// application object is made. Another platform than offscreen is left alone.
inline void useOffscreenScreen(int width, int height)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("offscreen"))
        return;
    const QString path =
        QDir::temp().filePath(QStringLiteral("trial-screen-%1x%2.json").arg(width).arg(height));
    // Tests of one screen size run at the same time share the file: it is replaced whole, so
    // that a test starting meanwhile never reads it half written.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const QByteArray json = QStringLiteral("{\"screens\": [{\"name\": \"Screen%1x%2\", \"x\": 0, "
                                           "\"y\": 0, \"width\": %1, \"height\": %2, "
                                           "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                                           "\"dpr\": 1}]}")
                                .arg(width)
                                .arg(height)
                                .toUtf8();
    if (f.write(json) != json.size() || !f.commit())
        qFatal("cannot write %s", qPrintable(path));
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
}

// The screen of a test run once per screen size: TRIAL_TEST_SCREEN=WIDTHxHEIGHT (set by
// trial_add_screen_test), 1024x768 when it is not set.
inline QSize testScreenSize()
{
    const QList<QByteArray> parts = qgetenv("TRIAL_TEST_SCREEN").split('x');
    bool okW = false, okH = false;
    const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
    const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
    return okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize(1024, 768);
}

} // namespace testsupport

#define TRIAL_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                       \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        testsupport::useOffscreenScreen(width, height);                                            \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define TRIAL_TEST_MAIN_ON_TEST_SCREEN(TestObject)                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        const QSize screen_ = testsupport::testScreenSize();                                       \
        testsupport::useOffscreenScreen(screen_.width(), screen_.height());                        \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
