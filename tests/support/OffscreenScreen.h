#pragma once
// A test whose windows need a screen of a given size runs on the offscreen screen ctest gives
// it: SCREEN WxH of trial_add_test, or SCREENS of trial_add_screen_test (name@WxH, once per
// size), make QT_QPA_PLATFORM point at that size's screen file in the build folder (96 dpi, no
// task bar, so the work area is the whole screen); the runs once per size also set
// TRIAL_TEST_SCREEN=WxH.
//
//     trial_add_test(NAME tst_scoring_screen ... SCREEN 1024x768)   # CMakeLists.txt
//     TRIAL_TEST_MAIN_ON_SCREEN(TstScoringScreen, 1024, 768)          // the test's source
//
// The main stops the test at once when it is started on another screen (run by hand without
// that environment, or registered with another size).
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QScreen>
#include <QSize>
#include <QTest>

namespace testsupport {

// The screen the test was registered with, TRIAL_TEST_SCREEN=WIDTHxHEIGHT; an invalid size
// when it is not set.
inline QSize testScreenSize()
{
    const QList<QByteArray> parts = qgetenv("TRIAL_TEST_SCREEN").split('x');
    bool okW = false, okH = false;
    const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
    const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
    return okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize();
}

// Stops the test unless the application's screen is want (TRIAL_TEST_SCREEN when want is not
// given). Another platform than offscreen is left alone.
inline void requireTestScreen(QSize want = QSize())
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    if (!want.isValid())
        want = testScreenSize();
    if (!want.isValid())
        qFatal("TRIAL_TEST_SCREEN is not set: run the test through ctest, which gives it its "
               "screen (SCREENS in its CMakeLists.txt)");
    const QSize got = QGuiApplication::primaryScreen()->size();
    if (got != want)
        qFatal("the test needs a screen of %dx%d but runs on %dx%d: run it through ctest, with "
               "SCREEN %dx%d (or SCREENS) in its CMakeLists.txt",
               want.width(), want.height(), got.width(), got.height(), want.width(),
               want.height());
}

} // namespace testsupport

#define TRIAL_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                       \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        testsupport::requireTestScreen(QSize(width, height));                                      \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define TRIAL_TEST_MAIN_ON_TEST_SCREEN(TestObject)                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        testsupport::requireTestScreen();                                                          \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
