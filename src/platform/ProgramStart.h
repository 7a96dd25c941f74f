#pragma once
// What every program of the suite does before it builds its first window: Qt's own texts
// (standard buttons, file dialogs, the calendar) in Japanese, the keyboard's rules of its windows
// (KeyboardRules.h), and the window entries of the process removed when SIGTERM or SIGINT ends
// it, as a normal exit removes them.
class QCoreApplication;

namespace platform {

// Both steps below, and takes the way the first main window is to be shown (see
// firstWindowMinimized).
void prepareProgram(QCoreApplication &app);

// The environment variable by which a program that starts another asks for that one's main window
// to come up minimised ("1"), as a show state handed to a started process does.
inline constexpr const char *kShowMinimizedVariable = "TRIAL_SHOW_MINIMIZED";
// Whether this program was started that way. prepareProgram takes the variable out of the
// environment, so the programs this one starts come up as usual.
bool firstWindowMinimized();

// Makes Japanese the locale of dates and numbers, whatever the system's locale.
void useJapaneseLocale();

// Installs Qt's Japanese translation and makes Japanese the default locale. False when the
// translation file cannot be found (the program goes on with Qt's English texts).
bool loadJapaneseTranslation(QCoreApplication &app);

// On SIGTERM or SIGINT: every window of this process leaves the window table and its socket is
// removed, then the event loops end with the exit code 128 + the signal's number.
void endCleanlyOnSignals(QCoreApplication &app);
// The signal that is ending this program that way; 0 while none came. A program that closes its
// main window after its event loop has ended reads it to tell a signal from a normal end, and
// code left running while the loops end reads it to tell the end from an operator's answer.
int endingSignal();

} // namespace platform
