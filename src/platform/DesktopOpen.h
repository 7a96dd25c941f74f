#pragma once
// Showing a file with the program the desktop keeps for its type.
#include <QString>

namespace platform {

// Starts the desktop's program for the file's type with the file. False when the desktop names
// no program for that type, or its launcher cannot be started: nothing shows the file then. The
// desktop's launcher itself starts and says nothing when it finds no program, so the desktop is
// asked first.
bool openWithDesktop(const QString &path);

} // namespace platform
