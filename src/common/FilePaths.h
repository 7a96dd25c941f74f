#pragma once
// Splitting file paths the way the main windows do it, and the free space of a drive.
// Paths may use "/" or "\" (stored paths can come from Windows installations).
#include <QString>

namespace common {

// The folder part of a path: the text before its last "/" or "\", without it
// ("C:\Data\Users1.vek" gives "C:\Data", "C:\Users1.vek" gives "C:"). "" for a path without one.
QString DrectlyName(const QString &UserFileName);

// The file name without its folder and without its last four characters (the ".vek"):
// "C:\Data\Users1.vek" gives "Users1". A path without a folder is taken as a file name; a name of
// four characters or fewer gives "".
QString UserFile(const QString &UserFileName);

// Free bytes on the drive holding path (a file or folder; the nearest existing folder above it
// counts). On a failure the reason is shown in a message box and 0 is returned.
double DiskSpace(const QString &path);

} // namespace common
