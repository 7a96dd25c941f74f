#pragma once
// Splitting file paths the way the main windows do it (the free space of a drive, which tells
// the operator when it cannot be read, is in common/widgets/DiskSpace.h).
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

} // namespace common
