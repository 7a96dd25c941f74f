#pragma once
// The roads check every window test runs beside the fit check: for every text box of a shown
// window (line edits, editable combo boxes, spin boxes, masked boxes, the era boxes, and the
// editors the window's grids open), each text the box's rule refuses is brought in by every road
// of TextRoads.h (typed; an input method's commit; a composition left open when the focus moves
// to the next box; Ctrl+V; Shift+Insert; the context menu's paste; the middle button; a drop),
// and the window must be left as typing the same text leaves it: the text of every box of the
// window, the beeps, the message boxes, the dialogs that came up, the focus and the window's own
// state (its edited mark, see RoadsOptions::state). Between roads the window is put back: every
// box gets its text again and RoadsOptions::reset puts back the rest.
//
//     testsupport::RoadsOptions roads;
//     roads.state = [&] { return QString::number(card.edited()); };
//     roads.reset = [&] { card.setEdited(false); };
//     roads.refuses = {{"txtYear", {textroads::Road::ContextMenu}}};
//     TRIAL_VERIFY_ROADS(&window, "entry-main", roads);
//
// The texts, from the box as the window shows it: letters, "-6", full-width digits, a line end
// (typing "1⏎2" presses Enter; the other roads drop a pasted line end without a word, so they
// must give what typing "12" gives), 𠮷 and an emoji; and with one place left in the box (found
// by typing "1", else "A", until the box takes no more): "12" (past the limit), a double-byte
// character and 𠮷. Each failure names the window, the box (objectName) and the road.
#include "TextRoads.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace testsupport {

struct RoadsOptions
{
    // Roads a box refuses on purpose (objectName → roads): they deliver nothing and leave the
    // window as it was. Every other road must deliver.
    QMap<QString, QList<textroads::Road>> refuses;
    // Boxes whose rule differs from typing on purpose (objectName → why): not checked.
    QMap<QString, QString> differs;
    // Boxes where typing moves on to the next box (after its last place): what the other roads
    // give instead, made on the window put back (the box and the text). The roads are compared
    // with what this leaves.
    QMap<QString, std::function<void(QLineEdit *box, const QString &text)>> typedAs;
    // The window's state that no box shows (its edited mark), compared after each road.
    std::function<QString()> state;
    // Puts back what the boxes' texts do not (the edited mark), after every box got its text
    // again.
    std::function<void()> reset;
    // Only these boxes (objectNames); every box when empty.
    QStringList only;
    // Grids whose editor is checked as a box: the test opens the editor (returning it; nullptr
    // when it cannot) and closes it again without storing (see gridEditor).
    struct Editor
    {
        QString name;
        std::function<QLineEdit *()> open;
        std::function<void()> close;
    };
    QList<Editor> editors;
    // The grids of the window (item views that edit) get their editor checked by gridEditor on
    // their current cell, unless named here.
    QStringList skipGrids;
};

// An editor of the view's current cell (the first editable cell when none), opened as a double
// click opens it, and its closing without storing; for RoadsOptions::editors.
RoadsOptions::Editor gridEditor(QAbstractItemView *view);

// Every roads failure of the window, one line each; empty when every road gives what typing
// gives. The window must be shown and active.
QStringList roadFailures(QWidget *window, const QString &name, const RoadsOptions &options = {});

// Whether the fit check's windows of this class (its class name) get the roads check: every
// window but the toolkit's own dialogs (the font and colour dialogs, whose boxes keep the toolkit's
// rules).
bool roadsCheckedFor(const QString &windowClass);

// Whether the roads check runs in this test process: once per window, so in a test run on the
// screens of the fit check only on one of them (1024x768), and everywhere else always.
bool roadsCheckRuns();

} // namespace testsupport

// Fails the running test function with every roads failure listed.
#define TRIAL_VERIFY_ROADS(window, name, ...)                                                      \
    do {                                                                                           \
        if (!testsupport::roadsCheckRuns())                                                        \
            break;                                                                                 \
        const QStringList roadFailures_ =                                                          \
            testsupport::roadFailures(window, name __VA_OPT__(, ) __VA_ARGS__);                    \
        QVERIFY2(roadFailures_.isEmpty(), qPrintable(roadFailures_.join(QLatin1Char('\n'))));      \
    } while (0)
