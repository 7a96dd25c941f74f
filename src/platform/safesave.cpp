/*
 * Replaces whole files by filling a temporary file beside the target and renaming it over the
 * target, and reads whole files without blocking on special ones. A Writer carries one save: its
 * constructor follows links, refuses unsuitable targets and opens the temporary file, writes
 * append to it, and a commit syncs, closes and renames, in that order. The first failure is kept
 * in the Writer and makes later writes do nothing until the commit reports it, which is why
 * saveFile can ignore what write() returns. copyFile streams pieces of its source into a Writer,
 * while readFile collects the same pieces in memory.
 */
#include "safesave.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace platform::safesave {
namespace {

// File systems whose files are made by the kernel as they are read: their sizes say nothing and
// a read may wait for an event that never comes.
bool kernelFileSystem(const struct statfs &fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// Returns false in every case, so that a check can record its reason and give its answer in one
// statement.
bool refuse(int *why, int errorNumber)
{
    if (why)
        *why = errorNumber;
    return false;
}

bool plainFile(const struct stat &st, const struct statfs &fs, int *why)
{
    if (S_ISDIR(st.st_mode))
        return refuse(why, EISDIR);
    // Files under /proc and the like pass S_ISREG, so the file system has to be asked as well.
    if (!S_ISREG(st.st_mode) || kernelFileSystem(fs))
        return refuse(why, EINVAL);
    return true;
}

std::string folderOf(const std::string &path)
{
    // "dir/a.txt" gives "dir", "/a.txt" gives "/" and "a.txt" gives ".". The temporary file goes
    // into this folder because a rename cannot cross file systems.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: the target of a symbolic link, else the path itself. A link that
// loops (or runs through too many links) names no file: *loops is set, and nothing may replace it.
std::string resolveTarget(const std::string &path, bool *loops)
{
    *loops = false;
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    // With a null buffer realpath allocates the result, which must be freed here. It follows a
    // whole chain of links, not just the first.
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        *loops = errno == ELOOP;
        return path; // a dangling link: the rename replaces the link itself
    }
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string writeMessage(const std::string &path, int errorNumber)
{
    return "ファイル 「" + path + "」 に書き込めませんでした。(" + reasonText(errorNumber) + ")";
}

std::string readMessage(const std::string &path, int errorNumber)
{
    return "ファイル 「" + path + "」 を読み込めませんでした。(" + reasonText(errorNumber) + ")";
}

// Makes the temporary file beside the target; the kernel applies the umask to 0666.
int createTemporary(const std::string &target, std::string &temp)
{
    // The process id keeps names of different processes apart, the shared counter those of threads
    // and successive saves in one process.
    static std::atomic<unsigned> counter{0};
    std::string name = nameOf(target);
    // Leaves room for the dot, process id and counter within the usual limit of 255 bytes for a
    // file name.
    if (name.size() > 200)
        name.resize(200);
    const std::string stem = folderOf(target) + "/." + name + ".~" + std::to_string(::getpid());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temp = stem + "-" + std::to_string(counter.fetch_add(1));
        // O_EXCL never opens an existing file: a leftover of the same name gives EEXIST and the
        // next number is tried. Other errors go back at once, with errno set for the caller.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The rule of mayWrite on a file already looked at.
bool writable(const std::string &path, const struct stat &st, int &why)
{
    // The owner's bit is tested first because an access check lets the administrator through: mode
    // 0444 is refused here for everyone.
    if ((st.st_mode & S_IWUSR) == 0) {
        why = kReadOnlyFile;
        return false;
    }
    if (st.st_uid != ::geteuid() && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        why = errno == EROFS ? EROFS : EACCES;
        return false;
    }
    return true;
}

// Atomic, since the step may be exchanged while another thread is saving.
std::atomic<SyncStep> syncStep{&::fsync};

int syncFd(int fd)
{
    return syncStep.load()(fd);
}

void syncFolder(const std::string &folder)
{
    // Failures are not reported: by now the rename has happened and the new content is in place.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncFd(fd); // the rename is made durable where the file system allows it
    ::close(fd);
}

// Opens a regular file for reading without waiting on a FIFO; -1 with *why set otherwise.
int openSource(const std::string &path, int &why)
{
    // O_NONBLOCK lets the open of a FIFO return without a writer. The test that follows is made on
    // the descriptor, so the file judged is the very file read, even if the path changes
    // meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = errno;
        return -1;
    }
    if (!isPlainFile(fd, &why)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads what is left of fd in pieces; false with *why on a read error.
template <typename Sink> bool readPieces(int fd, int &why, Sink &&sink)
{
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = errno;
            return false;
        }
        if (n == 0)
            return true;
        // A sink that wants no more ends the loop without a read error; the reason, if there is
        // one, stays with the sink's owner.
        if (!sink(std::string_view(buf, std::size_t(n))))
            return true;
    }
}

} // namespace

std::string reasonText(int errorNumber)
{
    switch (errorNumber) {
    case kReadOnlyFile:
        return "読取り専用のファイルです";
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き領域が不足しています";
    case EFBIG:
        return "ファイルの大きさが許される上限を超えました";
    case EACCES:
    case EPERM:
        return "アクセスが拒否されました";
    case EROFS:
        return "書き込みが禁止されたドライブです";
    case ENOENT:
    case ENOTDIR:
        return "フォルダまたはファイルがありません";
    case EISDIR:
        return "同じ名前のフォルダがあります";
    case EINVAL:
        return "通常のファイルではありません";
    case EIO:
        return "ディスクの読み書きでエラーが起きました";
    case ENAMETOOLONG:
        return "ファイル名が長すぎます";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます";
    case ELOOP:
        return "シンボリックリンクが循環しているか、たどる段数が多すぎます";
    default:
        // The system's own text is English; its number lets the error be looked up.
        return "システムのエラーです (エラー番号 " + std::to_string(errorNumber) + ")";
    }
}

Writer::Writer(std::string_view path) : path_(path)
{
    bool loops = false;
    target_ = resolveTarget(path_, &loops);
    if (loops) {
        failWith(ELOOP);
        return;
    }
    struct stat st = {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        failWith(EISDIR);
        return;
    }
    // A rename would put a regular file in the place of the device or FIFO.
    if (exists && !S_ISREG(st.st_mode)) {
        failWith(EINVAL);
        return;
    }
    int refusal = 0;
    if (exists && !writable(target_, st, refusal)) {
        failWith(refusal);
        return;
    }
    fd_ = createTemporary(target_, temp_);
    if (fd_ < 0) {
        const int why = errno;
        // No file was made under this name, so removeTemporary must not unlink it.
        temp_.clear();
        failWith(why);
        return;
    }
    // The umask has already cut the mode given to open: under umask 022 a file of mode 0664 would
    // come back as 0644 without this.
    if (exists && ::fchmod(fd_, st.st_mode & 07777) != 0)
        failWith(errno);
}

Writer::~Writer()
{
    cancel();
}

void Writer::failWith(int errorNumber)
{
    if (failed())
        return;
    failure_.errorNumber = errorNumber;
    failure_.message = writeMessage(path_, errorNumber);
}

// The message must not be empty, because failed() goes by the message and not by the number. An
// earlier failure is kept.
void Writer::fail(int errorNumber, std::string message)
{
    if (failed())
        return;
    failure_.errorNumber = errorNumber;
    failure_.message = std::move(message);
}

bool Writer::write(std::string_view bytes)
{
    if (failed())
        return false;
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // The kernel may take only part: of 10 bytes with 4 taken, p moves on by 4 and the loop
        // offers the other 6.
        const ssize_t n = ::write(fd_, p, left < std::size_t(SSIZE_MAX) ? left : SSIZE_MAX);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failWith(errno);
            return false;
        }
        if (n == 0) { // no progress and no error: report the disk as full
            failWith(ENOSPC);
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

void Writer::removeTemporary()
{
    // Both members are reset, so a repeated call, or the destructor after a commit, finds nothing
    // to do.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

void Writer::cancel()
{
    removeTemporary();
}

Result Writer::commit()
{
    Result r = commitLeavingFolder();
    if (r.ok)
        syncFolder(folderOf(target_));
    return r;
}

Result Writer::commitLeavingFolder()
{
    if (!failed() && fd_ < 0)
        failWith(EBADF); // committed or cancelled before
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content. EINVAL and ENOTSUP come from file systems that cannot sync and do not
    // fail the save.
    if (!failed() && syncFd(fd_) != 0 && errno != EINVAL && errno != ENOTSUP)
        failWith(errno);
    if (!failed()) {
        const int fd = fd_;
        // Given up before the close, so that removeTemporary cannot close the number again after
        // another thread has been given it. Close is checked because some file systems report a
        // write error only then.
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            failWith(errno);
    }
    if (!failed() && ::rename(temp_.c_str(), target_.c_str()) != 0)
        failWith(errno);
    if (failed()) {
        removeTemporary();
        return failure_;
    }
    // The temporary name no longer exists; forgetting it keeps the destructor from unlinking
    // anything.
    temp_.clear();
    Result done;
    done.ok = true;
    return done;
}

void syncFoldersOf(const std::vector<std::string> &paths)
{
    std::vector<std::string> synced;
    for (const std::string &path : paths) {
        const std::string folder = folderOf(path);
        // Folders are compared as text, so "a" and "./a" are synced separately.
        if (std::find(synced.begin(), synced.end(), folder) != synced.end())
            continue;
        syncFolder(folder);
        synced.push_back(folder);
    }
}

void setSyncStep(SyncStep step)
{
    syncStep.store(step ? step : &::fsync);
}

Result saveFile(std::string_view path, std::string_view bytes)
{
    Writer w(path);
    w.write(bytes);
    return w.commit();
}

Result saveFileLeavingFolder(std::string_view path, std::string_view bytes, std::string *target)
{
    Writer w(path);
    w.write(bytes);
    Result r = w.commitLeavingFolder();
    // Set after a failure too, so a caller must look at the result first.
    if (target)
        *target = w.targetPath();
    return r;
}

Result copyFile(std::string_view from, std::string_view to)
{
    const std::string source(from);
    const std::string target(to);
    struct stat a = {};
    struct stat b = {};
    // Equal device and inode mean one file, also through a link. Going on would split a hard link
    // into two separate files.
    if (::stat(source.c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0 &&
        a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        Result same;
        same.ok = true;
        return same;
    }
    // Made before the source is opened, so when both are unusable the target's failure is the one
    // reported.
    Writer w(target);
    int why = 0;
    const int in = openSource(source, why);
    if (in < 0) {
        w.fail(why, readMessage(source, why));
    } else {
        // A failed write stops the reading but is no read error, so the Writer's own message
        // survives.
        if (!readPieces(in, why, [&w](std::string_view piece) { return w.write(piece); }))
            w.fail(why, readMessage(source, why));
        ::close(in);
    }
    return w.commit();
}

bool mayWrite(std::string_view path, int *why)
{
    const std::string p(path);
    struct stat st = {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return true;
    int reason = 0;
    if (writable(p, st, reason))
        return true;
    return refuse(why, reason);
}

bool isPlainFile(std::string_view path, int *why)
{
    const std::string p(path);
    struct stat st = {};
    struct statfs fs = {};
    // An empty path makes no system call, so errno would hold an unrelated value.
    if (p.empty() || ::stat(p.c_str(), &st) != 0 || ::statfs(p.c_str(), &fs) != 0)
        return refuse(why, p.empty() ? ENOENT : errno);
    return plainFile(st, fs, why);
}

bool isPlainFile(int fd, int *why)
{
    struct stat st = {};
    struct statfs fs = {};
    if (::fstat(fd, &st) != 0 || ::fstatfs(fd, &fs) != 0)
        return refuse(why, errno);
    return plainFile(st, fs, why);
}

Result readFile(std::string_view path, std::string &bytes)
{
    const std::string source(path);
    bytes.clear();
    Result r;
    int why = 0;
    const int in = openSource(source, why);
    if (in >= 0) {
        r.ok = readPieces(in, why, [&bytes](std::string_view piece) {
            bytes.append(piece);
            return true;
        });
        ::close(in);
    }
    if (!r.ok) {
        // A read error midway leaves earlier pieces behind; they are dropped so that no caller
        // takes them for the whole file.
        bytes.clear();
        r.errorNumber = why;
        r.message = readMessage(source, why);
    }
    return r;
}

} // namespace platform::safesave
