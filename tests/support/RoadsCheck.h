#pragma once
// The roads check every window test runs beside the fit check: for every text box of a shown
// window (line edits, editable combo boxes, spin boxes, masked boxes, the era boxes, and the
// editors the window's grids open), on every page of its tab widgets, tab bars and stacks, each
// text the box's rule refuses is brought in by every road of TextRoads.h (typed; Ctrl+V;
// Shift+Insert; the context menu's paste; the middle button; a drop), and the window must be left
// as typing the same keys leaves it: the text of every box of the window, the beeps, the message
// boxes, the dialogs that came up, the focus and the window's own state (its edited mark and what
// it reads from its boxes, see RoadsOptions::state and RoadsOptions::reads). A text no keyboard
// types (full-width digits, kana, a character outside the basic plane) is never typed: the paste
// keys bring it in, and the other roads must give what they give.
//
// The input method's road is the real one: the events ibus with Anthy sends for keys typed with
// it on (ImeReplay.h: the key releases that reach the box while it composes, the composition's
// updates, the commit by Enter, by a click on the next box and by another window's activation)
// are replayed into the box, and the window must be left as the same keys typed with the input
// method off leave it, unless the test names the box as one keeping the full-width characters an
// input method gives (RoadsOptions::keepsWide: names, addresses, remarks), where it must be left
// as a paste of what the input method committed leaves it. Letters, which the input method turns
// into kana, must leave every box as a paste of the kana leaves it.
//
// Each text goes in from the box's own text, from an empty box and from a box holding 0 (a rule
// for an empty or a zero box runs), a box with an input mask also with the caret behind its last
// place (a click on its right half). Between roads the window is put back: every box gets its
// text again and RoadsOptions::reset puts back the rest.
//
//     testsupport::RoadsOptions roads;
//     roads.state = [&] { return QString::number(card.edited()); };
//     roads.reset = [&] { card.setEdited(false); };
//     roads.refuses = {{"txtYear", {textroads::Road::ContextMenu}}};
//     roads.keepsWide = {"txtName"};
//     TRIAL_VERIFY_ROADS(&window, "entry-main", roads);
//
// The texts: letters, "-6", full-width digits, a line end (typing "1⏎2" presses Enter; the other
// roads drop a pasted line end without a word, so they must give what typing "12" gives), 𠮷 and
// an emoji; and with one place left in the box (found by typing "1", else "A", until the box
// takes no more): "12" (past the limit), a double-byte character and 𠮷. Each failure names the
// window, the box (objectName), the road and where the text went in from.
#include "TextRoads.h"

#include <QList>
#include <QMap>
#include <QSet>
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
    // What the window reads from its boxes (the values a dialog would store, as its own readers
    // read them), compared after each road.
    std::function<QString()> reads;
    // Boxes (objectNames) that keep the full-width characters an input method gives (names,
    // addresses, remarks): the input method's roads give there what a paste of its commit gives.
    // Every other box takes from the input method what the same keys give with it off.
    QStringList keepsWide;
    // Boxes whose input method's roads are not compared (objectName → why), the other roads
    // still are.
    QMap<QString, QString> imeDiffers;
    // Boxes whose composition the window reads as well (objectName → the boxes it fills from it,
    // as 氏名 fills ふりがな with the reading of what the input method composes): those boxes are
    // left out when the input method's roads of the box are compared with typing and pasting.
    QMap<QString, QStringList> compositionReaders;
    // Widgets (objectNames) the check shows and enables while it runs, for boxes in a frame the
    // window shows or enables by a choice of the operator (hidden or disabled when first shown);
    // put back after.
    QStringList enable;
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
// gives. The window must be shown and active. With `checked`, the boxes and editors named there
// are left out and those checked now are added (a window checked again checks only the boxes it
// shows now that it did not show before).
QStringList roadFailures(QWidget *window, const QString &name, const RoadsOptions &options = {},
                         QSet<QString> *checked = nullptr);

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
