#pragma once
// Whole-file saves that never lose the old file. The new content goes into a temporary file in
// the target's folder; every write is checked, the file is flushed and synced, and only a
// complete file replaces the old one, by a rename. On any failure the old file stays
// byte-identical, the temporary file is removed and the caller gets a text for the operator that
// names the file and the reason. Every file the suite writes whole goes through here; records
// written in place in an event file and the byte-addressed index files do not.
//
// Paths are UTF-8 with '/' separators. A target that is a symbolic link is replaced at the file it
// points to (the link stays); a link that points nowhere is replaced by the new file, and one that
// loops is refused (ELOOP) and stays as it is. A target that exists but is no regular file (a
// folder, a FIFO, a device) is refused, and so is a read-only one (see mayWrite), whoever runs the
// program. The replacement keeps the permission bits of the file it replaces; a new file gets the
// usual 0666 less the umask.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::safesave {

struct Result
{
    bool ok = false;
    int errorNumber = 0; // errno of the failure (EINVAL for a target that is no regular file)
    std::string message; // for the operator: which file and why (UTF-8); empty when ok
    explicit operator bool() const { return ok; }
};

// The step that makes a file durable: fsync of the temporary file before the rename and of the
// target's folder after it. A test may put in its own step (called with the open descriptor,
// returning as fsync does) to see what is synced; nullptr puts fsync back.
using SyncStep = int (*)(int fd);
void setSyncStep(SyncStep step);

// The error number of a file refused because it is read-only (no errno has this value).
inline constexpr int kReadOnlyFile = -1;

// Why a file operation failed, as the operator is told it, from an errno value (or
// kReadOnlyFile).
std::string reasonText(int errorNumber);

// Whether an existing file may be written: false for a file whose owner has no write permission
// (*why = kReadOnlyFile), whoever runs the program, the administrator included; false for another
// user's file that this user may not write (*why = EACCES). The permission bits are the user's
// way to say "do not change this", which a rename in a writable folder would pass over. A missing
// path may be written. A symbolic link is judged by the file it points to.
bool mayWrite(std::string_view path, int *why = nullptr);

// True when path names a regular file on a disk file system, which a read never waits on: false
// for a folder, a FIFO, a device, a socket, and for the files of the kernel's own file systems
// (/proc, /sys ...), some of which block a reader (/proc/kmsg). *why (when given) gets ENOENT for
// a missing path, EISDIR for a folder and EINVAL for everything else that is refused.
bool isPlainFile(std::string_view path, int *why = nullptr);
// The same test on an open descriptor.
bool isPlainFile(int fd, int *why = nullptr);

// Replaces the whole content of path with bytes.
Result saveFile(std::string_view path, std::string_view bytes);

// The same, but the folder's sync is left to the caller (see Writer::commitLeavingFolder);
// *target is the file replaced (a link's target).
Result saveFileLeavingFolder(std::string_view path, std::string_view bytes, std::string *target);

// Makes the renames in the folders of the paths durable where the file system allows it (the
// last step of commit()), each folder once.
void syncFoldersOf(const std::vector<std::string> &paths);

// Replaces the whole content of to with the content of from. Copying a file onto itself changes
// nothing and succeeds.
Result copyFile(std::string_view from, std::string_view to);

// The whole content of a file, for the readers of files written here: a folder or a FIFO where
// the file should be is refused at once (never waited on); *bytes is empty on failure and the
// message names the file and the reason ("... を読み込めませんでした。(...)").
Result readFile(std::string_view path, std::string &bytes);

// The same steps for content written piece by piece:
//     safesave::Writer w(path);
//     w.write(part1); w.write(part2);
//     Result r = w.commit();
// After the first failure further writes are ignored and commit() reports that failure. A Writer
// destroyed without commit() removes its temporary file and leaves the target as it was.
class Writer
{
public:
    explicit Writer(std::string_view path);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // false once any write has failed.
    bool write(std::string_view bytes);
    bool write(const void *data, std::size_t size)
    {
        return write(std::string_view(static_cast<const char *>(data), size));
    }
    // Marks the save as failed with a reason of the caller (a source that could not be read).
    void fail(int errorNumber, std::string message);
    // Syncs, closes and renames the temporary file over the target, then syncs the target's
    // folder.
    Result commit();
    // The same but for the folder's sync, which the caller does with syncFoldersOf once the
    // last of several files it saves in the folder is renamed.
    Result commitLeavingFolder();
    // Drops the temporary file; the target stays as it was.
    void cancel();

    bool failed() const { return !failure_.message.empty(); }
    // The temporary file (empty once committed or cancelled, or when it could not be made).
    const std::string &temporaryPath() const { return temp_; }
    // The file that a successful commit() replaces (the target of a symbolic link).
    const std::string &targetPath() const { return target_; }

private:
    void failWith(int errorNumber);
    void removeTemporary();

    std::string path_;   // as the caller named it (for messages)
    std::string target_; // the file replaced
    std::string temp_;
    int fd_ = -1;
    Result failure_;
};

} // namespace platform::safesave
