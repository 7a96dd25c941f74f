#pragma once
// Real write failures for tests, without root: a lowered file-size limit makes every write past
// it fail as on a full disk; a file made read-only. With root, a tiny file system to fill up.
// And the entries of a folder, to see that no temporary file is left.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

// Lowers this process's file-size limit (the soft RLIMIT_FSIZE) to a number of bytes, with
// SIGXFSZ ignored, for its lifetime: a write that would make a file longer fails with EFBIG (a
// write across the limit is cut short first). The old limit and action come back at the end.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit old_ = {};
    struct sigaction oldAction_ = {};
};

// Names of the entries of a folder, hidden ones included, sorted.
QStringList entriesIn(const QString &folder);
// Those of them whose name is name, whatever its case.
QStringList entriesNamed(const QString &folder, const QString &name);

// The permission bits of a file (0 when it cannot be looked at), the same whoever runs the test.
int modeOf(const QString &path);
// Takes every write permission from a file (0444 for a file of 0644); false when it cannot.
bool makeReadOnly(const QString &path);

// A file nobody may read: every permission taken from it (mode 000). With it, for its lifetime,
// the calling thread gives up the administrator's power to read and search past permission bits
// (the effective CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), so that opening the file fails with
// "permission denied" as it does for an ordinary user, also in a test run as root. The file
// gets its mode and the thread its power back at the end. ok() is false when either failed.
class UnreadableFile
{
public:
    explicit UnreadableFile(const QString &path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile &) = delete;
    UnreadableFile &operator=(const UnreadableFile &) = delete;
    bool ok() const { return ok_; }

private:
    QString path_;
    int mode_ = 0;
    bool dropped_ = false;
    bool ok_ = false;
    unsigned int effective_[2] = {0, 0};
};

// What stands where a file should be: an empty folder, a FIFO, or a symbolic link to itself (which
// loops).
enum class StandIn { Folder, Fifo, LoopingLink };

// Something else where a file should be, for its lifetime: the file is moved aside (renamed within
// its folder) and the stand-in made in its place; at the end the stand-in is removed and the file
// put back. ok() is false when either step failed; untouched() tells whether the stand-in is
// still as it was made (a folder still empty).
class InPlace
{
public:
    InPlace(const QString &path, StandIn stand);
    ~InPlace();
    InPlace(const InPlace &) = delete;
    InPlace &operator=(const InPlace &) = delete;
    bool ok() const { return ok_; }
    bool untouched() const;

private:
    QByteArray linkName() const;

    QString path_;
    QString aside_;
    StandIn stand_;
    bool movedAside_ = false;
    bool ok_ = false;
};

// Makes a folder (created when missing) the system's temporary folder (QDir::tempPath(), through
// TMPDIR) for its lifetime, to see what a program leaves there; the old value comes back at the
// end.
class TempFolderAt
{
public:
    explicit TempFolderAt(const QString &folder);
    ~TempFolderAt();
    TempFolderAt(const TempFolderAt &) = delete;
    TempFolderAt &operator=(const TempFolderAt &) = delete;

private:
    QByteArray old_;
    bool had_ = false;
};

// A tmpfs of a few kilobytes and inodes mounted at a folder (made when missing) for its
// lifetime, to be filled up: the system then refuses writes, or new files and folders, with its
// own "no space left". Mounting needs the administrator's power; where it is refused mounted()
// is false and why() says so (a test skips with it).
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString &folder, int kilobytes = 64, int inodes = 16);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString folder() const { return folder_; }
    // Writes one file until the system refuses: true when it refused for want of space.
    bool fillSpace();
    // Makes empty files until the system refuses: true when it refused for want of space (no
    // inode left), while blocks are still free.
    bool fillInodes();

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

} // namespace testsupport
