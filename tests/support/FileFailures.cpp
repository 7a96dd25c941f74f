#include "FileFailures.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace testsupport {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &oldAction_);
    getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lowered = old_;
    lowered.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &lowered) != 0)
        qFatal("cannot lower the file-size limit");
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
}

int modeOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return int(st.st_mode & 07777);
}

bool makeReadOnly(const QString &path)
{
    const int mode = modeOf(path);
    return mode != 0 && ::chmod(QFile::encodeName(path).constData(), mode_t(mode & ~0222)) == 0;
}

QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TempFolderAt::TempFolderAt(const QString &folder)
    : old_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR"))
{
    QDir().mkpath(folder);
    qputenv("TMPDIR", QFile::encodeName(folder));
}

TempFolderAt::~TempFolderAt()
{
    if (had_)
        qputenv("TMPDIR", old_);
    else
        qunsetenv("TMPDIR");
}

} // namespace testsupport
