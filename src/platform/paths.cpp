/*
 * Works out which folders the program and its runtime data live in, and finds files whose stored
 * names may differ in letter case from those on disk. resolveNoCase settles the folder part of a
 * path first, recursing when its spelling is not a folder, then findNoCase lists that folder and
 * chooseNoCase picks the name. No state is kept between calls: environment and disk are read
 * afresh each time.
 */
#include "paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::paths {
namespace {

// Folds only the bytes A to Z, so "MENU" equals "menu", while bytes of other UTF-8 characters, all
// 0x80 or above, must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A byte search works on UTF-8, where neither separator's value occurs inside a multi-byte
// character.
std::size_t lastSeparator(std::string_view path)
{
    return path.find_last_of("/\\");
}

} // namespace

std::string executableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current folder stands in.
    if (ec)
        return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string programFolder()
{
    const char *home = std::getenv("TRIAL_HOME");
    if (home && *home)
        return home;
    return executableFolder();
}

std::string runtimeFolder()
{
    std::string dir;
    if (const char *rt = std::getenv("TRIAL_RUNTIME"); rt && *rt)
        dir = rt;
    else if (const char *xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        dir = std::string(xdg) + "/trial";
    else
        dir = "/tmp/trial-" + std::to_string(getuid());
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    return dir;
}

std::string join(std::string_view dir, std::string_view name)
{
    // With no folder, adding a slash would turn a relative name into one under the root.
    if (dir.empty())
        return std::string(name);
    std::string out(dir);
    if (out.back() != '/' && out.back() != '\\')
        out.push_back('/');
    out.append(name);
    return out;
}

std::string withSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder.push_back('/');
    return folder;
}

std::string chooseNoCase(const std::vector<std::string> &listed, std::string_view name)
{
    // Of several names that differ only in case, the smallest in byte order, whatever order the
    // folder lists them in.
    std::string best;
    for (const std::string &entryName : listed) {
        if (entryName == name)
            return entryName;
        if (equalsNoCase(entryName, name) && (best.empty() || entryName < best))
            best = entryName;
    }
    return best;
}

std::string findNoCase(std::string_view dir, std::string_view name)
{
    std::string exact = join(dir, name);
    std::error_code ec;
    // Any entry of the exact name is taken, a link that points nowhere included.
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    // A folder that cannot be listed gives the path as spelled, the same answer as no match.
    if (ec)
        return exact;
    std::vector<std::string> listed;
    for (const auto &entry : it)
        listed.push_back(entry.path().filename().string());
    const std::string chosen = chooseNoCase(listed, name);
    return chosen.empty() ? exact : join(dir, chosen);
}

std::string resolveNoCase(std::string_view path)
{
    std::size_t sep = lastSeparator(path);
    if (sep == std::string_view::npos) {
        std::string found = findNoCase(".", path);
        return found.substr(2); // drop the "./" that findNoCase put in front
    }
    // The folders on the way are matched the same way, each only when its exact name is not one.
    std::string folder(sep == 0 ? path.substr(0, 1) : path.substr(0, sep));
    // A leading backslash names no root folder here: "\\" is a name like any other (and
    // looked for as one, not again as a folder of itself).
    if (!folderExists(folder) && folder != path) {
        // With data/Sub on disk, "DATA/sub/a.txt" comes here with the folder "DATA/sub"; the
        // recursion finds "data" for "DATA", then "data/Sub", and the file name is looked up
        // there.
        std::string found = resolveNoCase(folder);
        // A result that is still no folder is dropped, so the given spelling stays.
        if (folderExists(found))
            folder = std::move(found);
    }
    return findNoCase(folder, path.substr(sep + 1));
}

std::string folderPart(std::string_view path)
{
    std::size_t sep = lastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

std::string fileNamePart(std::string_view path)
{
    std::size_t sep = lastSeparator(path);
    return sep == std::string_view::npos ? std::string(path) : std::string(path.substr(sep + 1));
}

bool fileExists(std::string_view path)
{
    // Links are followed: one that points at a regular file counts, a dangling one does not.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

bool folderExists(std::string_view path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

long long freeSpace(std::string_view path)
{
    std::error_code ec;
    fs::path p = path.empty() ? fs::path(".") : fs::path(path);
    // Climbs to the nearest existing parent: "a/b/c" with only "a" present stops at "a". A
    // relative path with no existing part shrinks to "" and is then measured as ".".
    while (!p.empty() && !fs::exists(p, ec))
        p = p.parent_path();
    if (p.empty())
        p = ".";
    fs::space_info info = fs::space(p, ec);
    if (ec)
        return -1;
    return static_cast<long long>(info.available);
}

} // namespace platform::paths
