#pragma once
// Message boxes. Every box the operator sees goes through msgBox(), so a test can install a
// responder that records the box and answers it instead of showing a window.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// Each answer has a fixed number (Ok 1 ... No 7), which the programs store and compare.
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MsgBoxRequest
{
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1; // 1, 2 or 3: which of the box's buttons is the default
};

// Shows a modal box and returns the button pressed. Closing the box by its close button or Esc
// gives Cancel (or No for a yes/no box, Ok for an Ok-only box).
//
// The box belongs to parent's window; given none, to the program's window with the keys (its
// modal window first), else to its main window (setMsgBoxMainWindow) while that is on the screen:
// the window manager keeps the box above the window it belongs to, also above one kept on top of
// all others. A box answered while it held the keys gives them back to the program: to the
// modal window still up, else to the window the box belonged to (the window manager would give
// them to whichever window it chose next, perhaps another program's). A box that leaves the keys
// where they are (MsgBoxFocus::Leave) does neither.
MsgResult msgBox(const MsgBoxRequest &request, QWidget *parent = nullptr);
MsgResult msgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString &title = QString(),
                 int defaultButton = 1, QWidget *parent = nullptr);

// Whether the boxes of this program take the keyboard focus when they come up (Take, the usual
// way), or leave it where it is (Leave): such a box comes up above the other windows without
// being activated and refuses the keys (under X its input hint is off and it offers no
// WM_TAKE_FOCUS), so neither the program nor the window manager gives them to it, not even as the
// next window to have them when another window closes. The operator answers it with the mouse:
// a click on a button answers it; a click elsewhere in it gives it the keys (and the box takes
// them as any window does while he works in it) until it loses them again, from then on refusing
// them as before. Meanwhile the program's other windows take no input, as under any modal box.
// Set once, at the start of a program that works beside the operator's own work (the card
// dispatcher); other programs keep the usual way.
enum class MsgBoxFocus { Take, Leave };
void setMsgBoxFocus(MsgBoxFocus focus);

// Where the boxes of this program come up: called for each box as it is about to come up on the
// screen (its size known, its native window made and not yet mapped, already placed over the
// window it belongs to), to move it elsewhere. Unset: that place.
void setMsgBoxPlacement(std::function<void(QWidget *box)> place);

// The program's main window, which the boxes shown without a parent belong to when none of the
// program's windows has the keys (see msgBox). Forgotten when the window is deleted.
void setMsgBoxMainWindow(QWidget *window);

// A responder replaces the real box (tests). Pass an empty function to show real boxes again.
//
// A program started by a test cannot get a responder: when the environment variable
// TRIAL_MSGBOX_STDERR is set (not empty) and no responder is installed, msgBox writes the box to
// standard error as one line "MSGBOX title=<title> buttons=<n> icon=<n> default=<n> text=<text>"
// (each line break of the text written as "\n", UTF-8) and answers with the default button.
using MsgBoxResponder = std::function<MsgResult(const MsgBoxRequest &)>;
// Returns the responder it replaces, so that a caller can put it back.
MsgBoxResponder setMsgBoxResponder(MsgBoxResponder responder);

struct UnwritableText;
// When u was found, tells the operator that it cannot be written (unwritableMessage, an
// exclamation box) and returns false; true when there is nothing to tell.
bool writableOrTold(const UnwritableText &u, const QString &title = QString(),
                    QWidget *parent = nullptr);

// The system beep. A test can count beeps through setBeepHook, which returns the hook it
// replaces.
void beep();
std::function<void()> setBeepHook(std::function<void()> hook);

} // namespace platform
