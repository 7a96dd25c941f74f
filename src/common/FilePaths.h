#pragma once
// Splitting file paths the way the main windows do it, and the programs' shared work folder (the
// free space of a drive, which tells the operator when it cannot be read, is in
// common/widgets/DiskSpace.h). Paths may use "/" or "\" (stored paths can come from Windows
// installations).
#include <QString>

namespace common {

// The folder part of a path: the text before its last "/" or "\", without it
// ("C:\Data\Users1.vek" gives "C:\Data", "C:\Users1.vek" gives "C:"). "" for a path without one.
QString DrectlyName(const QString &UserFileName);

// The file name without its folder and without its last four characters (the ".vek"):
// "C:\Data\Users1.vek" gives "Users1". A path without a folder is taken as a file name; a name of
// four characters or fewer gives "".
QString UserFile(const QString &UserFileName);

// The work folder "BASE" of a program folder: the entry program keeps its working copy in its
// "VEKBASE" folder, the other programs their scratch files and backups in it. Found whatever the
// case of its name, "BASE" itself first, so that every program takes the same folder; the path
// of "BASE" when there is none (make it with makeFolder).
QString workFolder(const QString &programFolder);
// The work folder's "VEKBASE" folder (the entry program's working copy), found the same way.
QString workCopyFolder(const QString &programFolder);
// Makes a folder with the parents it lacks; true when it is there. False when it cannot be
// made, with the reason (Japanese) in reason.
bool makeFolder(const QString &folder, QString *reason);
// Makes the work folder of a program folder when there is none ("BASE"); false when it cannot be
// made, with a text for the operator naming the folder and the reason in error.
bool makeWorkFolder(const QString &programFolder, QString *error);

} // namespace common
