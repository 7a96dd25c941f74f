#pragma once
// Program folder and path helpers. Paths are UTF-8 strings with '/' separators; helpers that
// split paths accept '\' as well, since stored paths may come from Windows installations.
#include <string>
#include <string_view>
#include <vector>

namespace platform::paths {

// The folder of the running executable.
std::string executableFolder();
// The program folder: $TRIAL_HOME when set and not empty, else the executable's folder.
std::string programFolder();
// The folder for window registrations and sockets: $TRIAL_RUNTIME, else $XDG_RUNTIME_DIR/trial,
// else /tmp/trial-<uid>; created (mode 0700) when missing.
std::string runtimeFolder();

// dir + "/" + name, with name matched against the folder's entries without regard to ASCII case:
// an entry of exactly that name is taken (whatever it is), else of the entries whose names differ
// from it only in case the smallest in byte order ("MENU.TXT" before "Menu.txt" before
// "menu.txt"), so the choice never depends on the order the folder lists them in. When no entry
// matches, the path with name as given is returned.
std::string findNoCase(std::string_view dir, std::string_view name);
// The choice findNoCase makes among the names a folder lists, in the order listed: name itself
// when listed, else the smallest in byte order of those that differ from it only in case; ""
// when none matches.
std::string chooseNoCase(const std::vector<std::string> &listed, std::string_view name);
// Same for a full path: every part of it, the folders on the way and the file's name, is matched
// that way; a folder that is found under its exact name is taken as it is.
std::string resolveNoCase(std::string_view path);

// Text before the last '/' or '\' (without it); "" when the path has none.
std::string folderPart(std::string_view path);
// Text after the last '/' or '\'; the whole path when it has none.
std::string fileNamePart(std::string_view path);
// Joins a folder and a name with one '/'.
std::string join(std::string_view dir, std::string_view name);
// A folder named in a setting, made to end in a separator ('/' added when it ends in neither '/'
// nor '\'), so that a file name can be appended to it directly; "" stays "".
std::string withSeparator(std::string folder);

bool fileExists(std::string_view path);
bool folderExists(std::string_view path);
// Free bytes on the drive holding path (or its nearest existing parent); -1 when unknown.
long long freeSpace(std::string_view path);

} // namespace platform::paths
