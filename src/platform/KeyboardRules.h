#pragma once
// The keyboard's rules for every window of the suite, as the desktop the programs were made for
// keeps them and Qt's own look does not:
// - Return and keypad Enter press the push button that has the focus, as Space does. Qt does so
//   only for a dialog's buttons left to be its default by turns; a button of a main window, or one
//   kept from being a dialog's default (so that Enter in a box of the dialog presses nothing), is
//   otherwise not pressed by them.
// - Tab and Shift+Tab in a box of several lines move the focus on, as in every other box.
// - The control that has the focus by the keys is marked: a dotted rectangle inside a push button
//   (a dialog's default button looks the same with the focus and without it otherwise) and
//   inside a combo box that takes no typing, and the frame of a list, grid or text area drawn in
//   the highlight colour. The marks show once the keyboard is used in the window: a control the
//   program gives the focus to while the operator's last input was a key (Enter in a box moving
//   the focus on) is marked as one reached by Tab.
namespace platform {

// Makes the rules those of the application's every widget, now and to come (the application's
// style keeps them). Every program calls it at its start (prepareProgram).
void useKeyboardRules();

} // namespace platform
