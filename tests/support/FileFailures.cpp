/*
 * Puts Linux into states where file operations fail, so that tests can watch how code copes. Most
 * classes here make the change in the constructor and undo it in the destructor, so an object's
 * scope is the time the failure lasts. Some changes reach beyond one file: the size limit and
 * TMPDIR hold for the whole process, the dropped capabilities for the calling thread. Setup can be
 * refused, and most classes record that in a member instead of stopping the program. The free
 * functions read modes and list folders, partly for the classes themselves.
 */
#include "FileFailures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, so this has to come before the limit is lowered.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &oldAction_);
    getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lowered = old_;
    // Only the soft limit goes down. The hard limit stays, which lets the destructor raise the
    // soft one again without privileges.
    lowered.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &lowered) != 0)
        qFatal("cannot lower the file-size limit");
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back first, so the signal's old action is not in force while the low limit
    // still holds.
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
}

int modeOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Keeps the permission and set-id/sticky bits and drops the file type. The result 0 can mean a
    // failed stat or a file with mode 000.
    return int(st.st_mode & 07777);
}

bool makeReadOnly(const QString &path)
{
    const int mode = modeOf(path);
    // Clears the three write bits: 0644 becomes 0444. Mode 0 is refused because modeOf() also
    // returns it for a missing file.
    return mode != 0 && ::chmod(QFile::encodeName(path).constData(), mode_t(mode & ~0222)) == 0;
}

namespace {

// The calling thread's capability sets (two words each); false when they cannot be read or set.
bool capabilities(__user_cap_data_struct (&data)[2])
{
    // Version 3 splits each set into two 32-bit words, hence the array of two; pid 0 means the
    // calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Either capability lets a process read a file whatever its mode. Both bits lie in the first word,
// so only caps[0] needs masking.
constexpr unsigned int kReadOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

// Mode 0 alone does not stop a process with an override capability, such as root, so that is
// dropped as well. ok_ is set only after every step has worked. Other threads keep their
// capabilities, so the file must be read, and this object destroyed, on the thread that made it.
UnreadableFile::UnreadableFile(const QString &path) : path_(path), mode_(modeOf(path))
{
    if (mode_ == 0 || ::chmod(QFile::encodeName(path).constData(), 0) != 0)
        return;
    __user_cap_data_struct caps[2] = {};
    if (!capabilities(caps))
        return;
    effective_[0] = caps[0].effective;
    effective_[1] = caps[1].effective;
    if (caps[0].effective & kReadOverride) {
        // Only the effective set changes. The permitted set keeps the bits, and so the destructor
        // can take them back.
        caps[0].effective &= ~kReadOverride;
        if (!setCapabilities(caps))
            return;
        dropped_ = true;
    }
    ok_ = true;
}

UnreadableFile::~UnreadableFile()
{
    __user_cap_data_struct caps[2] = {};
    // Reads the sets afresh and replaces just the effective words, leaving permitted and
    // inheritable as they are now.
    if (dropped_ && capabilities(caps)) {
        caps[0].effective = effective_[0];
        caps[1].effective = effective_[1];
        if (!setCapabilities(caps))
            qFatal("cannot take the read permission override back");
    }
    if (mode_ != 0)
        ::chmod(QFile::encodeName(path_).constData(), mode_t(mode_));
}

InPlace::InPlace(const QString &path, StandIn stand)
    : path_(path), aside_(path + QStringLiteral(".aside")), stand_(stand)
{
    // QFile::rename() does not overwrite, so a leftover .aside file makes this fail and the
    // original stays where it is.
    movedAside_ = QFile::rename(path_, aside_);
    if (!movedAside_)
        return;
    const QByteArray local = QFile::encodeName(path_);
    switch (stand_) {
    case StandIn::Folder:
        ok_ = QDir().mkdir(path_);
        break;
    case StandIn::Fifo:
        ok_ = ::mkfifo(local.constData(), 0600) == 0;
        break;
    case StandIn::LoopingLink:
        // The link's target is its own bare name, resolved in its own folder, so it leads back to
        // itself and opening it fails with ELOOP.
        ok_ = ::symlink(linkName().constData(), local.constData()) == 0;
        break;
    }
}

InPlace::~InPlace()
{
    if (!movedAside_)
        return;
    const QByteArray local = QFile::encodeName(path_);
    struct stat st = {};
    if (::lstat(local.constData(), &st) == 0 &&
        !(S_ISDIR(st.st_mode) ? QDir().rmdir(path_) : ::unlink(local.constData()) == 0))
        return;
    QFile::rename(aside_, path_);
}

QByteArray InPlace::linkName() const
{
    return QFile::encodeName(QFileInfo(path_).fileName());
}

bool InPlace::untouched() const
{
    const QByteArray local = QFile::encodeName(path_);
    struct stat st = {};
    if (!ok_ || ::lstat(local.constData(), &st) != 0)
        return false;
    switch (stand_) {
    case StandIn::Folder:
        return S_ISDIR(st.st_mode) && entriesIn(path_).isEmpty();
    case StandIn::Fifo:
        return S_ISFIFO(st.st_mode);
    case StandIn::LoopingLink: {
        char target[4096] = {};
        // readlink() adds no terminating NUL, so the length n decides what is compared.
        const ssize_t n = ::readlink(local.constData(), target, sizeof target - 1);
        return S_ISLNK(st.st_mode) && n >= 0 && QByteArray(target, n) == linkName();
    }
    }
    return false;
}

QStringList entriesIn(const QString &folder)
{
    // Hidden brings in dot files and System brings in FIFOs and broken links, so stray leftovers
    // of those kinds show up too. A missing folder gives an empty list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList entriesNamed(const QString &folder, const QString &name)
{
    QStringList out;
    for (const QString &entry : entriesIn(folder))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            out << entry;
    return out;
}

TempFolderAt::TempFolderAt(const QString &folder)
    : old_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR"))
{
    QDir().mkpath(folder);
    qputenv("TMPDIR", QFile::encodeName(folder));
}

TempFolderAt::~TempFolderAt()
{
    // had_ separates an unset variable from one set to an empty value, which qgetenv() alone
    // cannot do.
    if (had_)
        qputenv("TMPDIR", old_);
    else
        qunsetenv("TMPDIR");
}

SmallFileSystem::SmallFileSystem(const QString &folder, int kilobytes, int inodes) : folder_(folder)
{
    QDir().mkpath(folder);
    const QByteArray options =
        QStringLiteral("size=%1k,nr_inodes=%2,mode=0777").arg(kilobytes).arg(inodes).toLatin1();
    // Mounting needs administrator rights, so a refusal is an expected outcome: the reason goes
    // into why_ and mounted_ stays unset.
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        why_ = QStringLiteral("mounting a tmpfs at %1 was refused: %2")
                   .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

// Call it only after the mount has succeeded, since otherwise the loop would fill whatever file
// system holds the folder. The filler file stays, because deleting it would free the space again.
bool SmallFileSystem::fillSpace()
{
    const QByteArray path = QFile::encodeName(folder_ + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    int why = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0) {
            // Saved at once, because close() may change errno.
            why = errno;
            break;
        }
    }
    ::close(fd);
    struct statvfs st = {};
    // Another error than ENOSPC, or blocks still free, means the disk is not full in the sense the
    // test needs.
    return why == ENOSPC && ::statvfs(QFile::encodeName(folder_).constData(), &st) == 0 &&
           st.f_bfree == 0;
}

bool SmallFileSystem::fillInodes()
{
    int why = 0;
    for (int k = 0;; ++k) {
        const QByteArray path = QFile::encodeName(folder_ + QStringLiteral("/inode%1").arg(k));
        // O_EXCL makes each pass use up a new inode. A second call meets inode0, stops with EEXIST
        // and returns false.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            why = errno;
            break;
        }
        ::close(fd);
    }
    struct statvfs st = {};
    // The files are empty, so blocks must still be free; this tells running out of inodes from
    // running out of space.
    return why == ENOSPC && ::statvfs(QFile::encodeName(folder_).constData(), &st) == 0 &&
           st.f_ffree == 0 && st.f_bfree > 0;
}

} // namespace testsupport
