#pragma once
// The fit check every window test runs: with the window shown offscreen, each visible text must
// fit the control that shows it (width and height from the control's font metrics, after its
// frame, padding and indicator), every grid row must hold its font and every cell of a grid its
// text, the window lies inside its screen's work area (see FitOptions::workArea), and no two
// visible sibling controls may overlap or stick out of their parent, except where the caller
// says the layout puts them so on purpose.
//
//     testsupport::FitOptions fit;
//     fit.allowOverlap = {{"Frame2", "txtRecept"}};   // objectNames, either order
//     TRIAL_VERIFY_FITS(&window, fit);
//
// Each failure names the control (objectName, or class and text when it has none), its text and
// the figures in pixels. On a window the roads check runs as well (RoadsCheck.h,
// FitOptions::roads), and the keys check (KeysCheck.h, FitOptions::keys).
#include "KeysCheck.h"
#include "RoadsCheck.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

class QWidget;

namespace testsupport {

// A rectangle a widget paints with lines of its own (not a control): its lines must cross no
// control's text.
struct PaintedOutline
{
    QString on;    // objectName of the widget that paints it (its coordinates)
    QRect rect;    // the outline, each line on the rectangle's edge pixels
    int width = 1; // pixels of each line, counted inwards
};

struct FitOptions
{
    // Sibling pairs that may overlap (objectNames, order does not matter). "*" as one name
    // allows the other control to overlap any sibling.
    QList<QPair<QString, QString>> allowOverlap;
    // Controls (objectNames) that may extend beyond their parent's rectangle.
    QStringList allowOutside;
    // Controls (objectNames) whose own text is not checked (their children still are).
    QStringList skipText;
    // Line edits, combo boxes and spin boxes hold data that may scroll; their text width is
    // checked only when this is true (their height always is).
    bool editTextWidth = true;
    // The window itself must lie inside its screen's work area. Always checked in the runs on
    // the screens of the fit check (TRIAL_TEST_SCREEN set); elsewhere only when this is true.
    bool workArea = false;
    // Lines the windows paint themselves: no text of a control inside the painting widget (of a
    // label, its text's own rectangle) may lie on them.
    QList<PaintedOutline> paintedOutlines;
    // The roads check run on a window with the fit check: the boxes whose rule differs on
    // purpose, the roads a box refuses, the window's edited mark and its reset.
    RoadsOptions roads;
    // The keys check run on a window with the fit check: the grids that take Tab between their
    // cells, the window's reset.
    KeysOptions keys;
};

// Every fit failure under top (top included), one line each; empty when everything fits.
QStringList fitFailures(const QWidget *top, const FitOptions &options = {});

// With the environment variable TRIAL_GRAB_DIR set, saves the window as <name>.png in that folder
// (made when missing), so it can be looked at; does nothing otherwise.
void saveGrab(QWidget *window, const QString &name);
// The same for a picture already taken, and a copy of a written file (a PDF) kept under its name.
void savePicture(const QImage &picture, const QString &name);
void keepFile(const QString &file, const QString &name);

// The name followed by the primary screen's size ("name-800x600"), so that the grabs of the runs
// on the screens of the fit check do not overwrite each other.
QString onThisScreen(const QString &name);

// Shows a dialog or side window, waits until it is on screen, saves its picture as
// onThisScreen(name) and fails the running test function unless it fits.
void showAndCheckFit(QWidget *window, const QString &name, const FitOptions &options = {});

// The roads check of a window the fit check is run on (RoadsCheck.h, with options.roads), each
// box of a window (its class and object name) once in a test process (see roadsCheckRuns): a
// window checked again has the boxes checked that it shows now and did not show before; nothing
// for a widget that is no window, or not shown.
QStringList windowRoadFailures(const QWidget *window, const FitOptions &options = {});

// The keys check of a window the fit check is run on (KeysCheck.h, with options.keys), on every
// page of the window, in a test process where the roads check runs: a window (its class and
// object name) checked again is walked again when it shows a control it did not show before;
// nothing for a widget that is no window, or not shown.
QStringList windowKeyFailures(const QWidget *window, const FitOptions &options = {});

} // namespace testsupport

// Fails the running test function with every failure listed: of the fit, and of the roads and
// keys checks when the widget is a window.
#define TRIAL_VERIFY_FITS(widget, ...)                                                             \
    do {                                                                                           \
        const QStringList fitFailures_ =                                                           \
            testsupport::fitFailures(widget __VA_OPT__(, ) __VA_ARGS__);                           \
        QVERIFY2(fitFailures_.isEmpty(), qPrintable(fitFailures_.join(QLatin1Char('\n'))));        \
        const QStringList roadsFailures_ =                                                         \
            testsupport::windowRoadFailures(widget __VA_OPT__(, ) __VA_ARGS__);                    \
        QVERIFY2(roadsFailures_.isEmpty(), qPrintable(roadsFailures_.join(QLatin1Char('\n'))));    \
        const QStringList keysFailures_ =                                                          \
            testsupport::windowKeyFailures(widget __VA_OPT__(, ) __VA_ARGS__);                     \
        QVERIFY2(keysFailures_.isEmpty(), qPrintable(keysFailures_.join(QLatin1Char('\n'))));      \
    } while (0)
