#pragma once
// What a real input method sends to a text box, replayed: the events ibus with the Anthy engine in
// hiragana mode delivered to a Qt box for a few texts typed on the keyboard (ImeRoads.json, made
// by tst_ime_recording from the real daemon; see there how to record it again). While it composes
// the input method keeps the key presses of the composed keys and lets their releases through to
// the box, sends each change of the composition as an input-method event, and commits: with Enter
// (whose release reaches the box), when the focus moves by a click on another box (the toolkit
// commits into the box the focus leaves), and when another window is activated (the toolkit
// commits into the box before the window loses the activation).
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace textroads {

// How a composition ends.
enum class ImeEnd {
    Return,    // Enter commits it
    Click,     // a click on the next box of the key order moves the focus there
    Deactivate // another program's window is activated, then the box's window again
};

const char *imeEndName(ImeEnd end);

struct ImeAttribute
{
    int type = 0; // QInputMethodEvent::AttributeType
    int start = 0;
    int length = 0;
    int value = 0; // the caret's visibility (Cursor), the underline style (TextFormat)
};

// One event of a recording, as it reached the widget `to`: "box" (the box typed into), "next"
// (the box after it, which the click gives the focus), "window" (the box's window), "other" or
// "otherBox" (the other program's window and its box).
struct ImeEvent
{
    QString type; // KeyPress, KeyRelease, ShortcutOverride, InputMethod, FocusIn, FocusOut,
                  // WindowActivate, WindowDeactivate
    QString to;
    int depth = 0; // 0: sent by the platform; more: brought about by an event being handled
    int key = 0;
    int modifiers = 0;
    QString text;
    QString preedit;
    QString commit;
    int replacementStart = 0;
    int replacementLength = 0;
    QList<ImeAttribute> attributes;
    int reason = 0; // of a focus event
};

struct ImeSequence
{
    QString keys; // typed on the keyboard ("\n" is Enter)
    ImeEnd end = ImeEnd::Return;
    QList<ImeEvent> events;
};

// The recordings (read once from ImeRoads.json); empty, with a warning, when the file is missing
// or broken.
const QList<ImeSequence> &imeRecordings();
// The recording of the keys ended so; nullptr when there is none.
const ImeSequence *imeRecording(const QString &keys, ImeEnd end);
// The keyboard texts recorded with every end.
QStringList imeRecordedKeys();
// What the recording commits, joined.
QString imeCommitted(const ImeSequence &sequence);

// Replays the recording into the box whose keys go to `keys` (the box, or the combo box or spin
// box it belongs to): its key and input-method events go to the widget with the focus, as the
// platform sends them; a click, the other window's activation and the box window's activation
// again are made where the recording made them (the click gives the next widget of the key order
// the focus by the mouse). A box that takes no input method gets the keys typed and the end made
// the same way, as the input method then lets every key through. True when the box took an
// event of the replay.
bool replayIme(QWidget *keys, const ImeSequence &sequence);

// The same keys typed with the input method off, and the end made as the replay makes it (Enter,
// which only commits, is not pressed): what replayIme must leave.
bool typeThenEnd(QWidget *keys, const QString &text, ImeEnd end);

// Moves the focus from the widget to the next one of the key order as a click on that one does
// (nothing when there is none); the widget it went to.
QWidget *clickNextInKeyOrder(QWidget *from);
// Activates a window of another program, then the widget's window again, as the operator does
// with the mouse; the composition is committed by the caller's replay.
void visitAnotherWindow(QWidget *in);

// A character the keyboard types (printable ASCII, a line end); anything else comes from an input
// method or a paste.
bool typedByKeyboard(QChar ch);
bool typedByKeyboard(const QString &text);

} // namespace textroads
