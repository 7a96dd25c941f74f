#pragma once
// Real write failures for tests, without root: a lowered file-size limit makes every write past
// it fail as on a full disk; a file made read-only. And the entries of a folder, to see that no
// temporary file is left.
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

// The permission bits of a file (0 when it cannot be looked at), the same whoever runs the test.
int modeOf(const QString &path);
// Takes every write permission from a file (0444 for a file of 0644); false when it cannot.
bool makeReadOnly(const QString &path);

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

} // namespace testsupport
