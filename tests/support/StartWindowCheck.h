#pragma once
// A program's start window on the screen of the test: its caption on two lines and whole, the
// window inside the work area and in its middle; its picture saved as splash-<program> on this
// screen. Each program's screen tests run it on its own start window.
#include "FitCheck.h"
#include "TestSupport.h"
#include "common/widgets/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace testsupport {

// Shows the window (which deletes itself once closed), checks it and closes it.
inline void checkStartWindow(common::SplashWindow *window, const QString &program)
{
    QPointer<common::SplashWindow> splash = window;
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash, testsupport::kWaitMs));
    QVERIFY(splash->lblCaption->text().contains(u'\n'));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY((splash->frameGeometry().center() - work.center()).manhattanLength() <= 2);
    saveGrab(splash, onThisScreen(QStringLiteral("splash-") + program));
    TRIAL_VERIFY_FITS(splash.data(), FitOptions{});
    splash->close();
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), testsupport::kWaitMs);
}

} // namespace testsupport
