#pragma once
// The keys check every window test runs beside the fit and roads checks. On a shown window or
// dialog, with the keys a keyboard sends given to the widget that has the focus:
// - from each enabled, visible control (buttons, boxes, spin and combo boxes, lists, check boxes,
//   grids), Tab pressed again and again reaches every other one and comes back to it, and so does
//   Shift+Tab. A control kept from the focus fails, but for a box that only shows a text
//   (read-only), a toolbar's buttons and a bar with neither text nor picture (a splitter's
//   handle). The radio buttons of one group are one stop: Tab reaches the checked one, the arrows
//   the others; so is a control of the suite's own made of parts that hands its focus to one of
//   them (the era date box: Tab enters it at the part that last held the caret);
// - a grid hands Tab on to the next control, unless the window moves between its cells by Tab on
//   purpose (KeysOptions::tabInCells);
// - Return and keypad Enter press a push button that has the focus, and no other;
// - the control with the focus looks different from the same control without it (its picture
//   taken with the focus and after Tab took the focus away).
// A press is seen on the button itself: while the keys are given the window's push buttons hold
// their signals and toggle instead, so that the press runs none of the window's commands.
//
//     testsupport::KeysOptions keys;
//     keys.tabInCells = {{"grdScore", "Tab moves to the next section's cell"}};
//     TRIAL_VERIFY_KEYS(&window, "scoring", keys);
//
// Each failure names the window, the control (objectName, else class and text) and the key.
#include "RoadsCheck.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

class QWidget;

namespace testsupport {

struct KeysOptions
{
    // Grids (objectNames) where Tab moves between the cells on purpose → why. Tab given to such
    // a grid must still leave it after its last cell.
    QMap<QString, QString> tabInCells;
    // Puts back what moving the focus through the window changed (a state no control shows),
    // once the check is done.
    std::function<void()> reset;
};

// Every keys failure of the window, one line each; empty when every key does what it should.
// The window must be shown; it is made active. The keys are walked with each page of its tab
// widgets, tab bars and stacks open in turn (a failure seen with pages open that the window did
// not show names them), wherever that shows a control no walk went over before. With `walked`,
// the places of the controls named there count as gone over and those gone over now are added (a
// window checked again is walked when it shows a control it did not show before).
QStringList keyFailures(QWidget *window, const QString &name, const KeysOptions &options = {},
                        QSet<QString> *walked = nullptr);

} // namespace testsupport

// Fails the running test function with every keys failure listed. Runs wherever the roads check
// runs (roadsCheckRuns).
#define TRIAL_VERIFY_KEYS(window, name, ...)                                                       \
    do {                                                                                           \
        if (!testsupport::roadsCheckRuns())                                                        \
            break;                                                                                 \
        const QStringList keyFailures_ =                                                           \
            testsupport::keyFailures(window, name __VA_OPT__(, ) __VA_ARGS__);                     \
        QVERIFY2(keyFailures_.isEmpty(), qPrintable(keyFailures_.join(QLatin1Char('\n'))));        \
    } while (0)
