#pragma once
// The free space of a drive, as the main windows check it before writing.
#include <QString>

namespace common {

// Free bytes on the drive holding path (a file or folder; the nearest existing folder above it
// counts). On a failure the reason is shown in a message box and 0 is returned.
double DiskSpace(const QString &path);

} // namespace common
