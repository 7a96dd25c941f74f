#include "FileFailures.h"
#include "platform/QtSafeSave.h"
#include "platform/safesave.h"

#include <QtTest>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace platform;
using testsupport::entriesIn;

namespace {

QByteArray pattern(int size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i % 61);
    return b;
}

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// What stands where a file is expected: a folder, a FIFO (both made in dir) and a name in a
// missing folder, with the errno and the reason the operator reads.
struct NoFile
{
    QString path;
    int error;
    QString reason;
};

QList<NoFile> noFiles(const QTemporaryDir &dir, const QString &extension)
{
    QDir(dir.path()).mkdir("folder." + extension);
    const QString fifo = dir.filePath("fifo." + extension);
    ::mkfifo(local(fifo).c_str(), 0600);
    return {
        {dir.filePath("folder." + extension), EISDIR,
         QStringLiteral("同じ名前のフォルダがあります")},
        {fifo, EINVAL, QStringLiteral("通常のファイルではありません")},
        {dir.filePath("missing/a." + extension), ENOENT,
         QStringLiteral("フォルダまたはファイルがありません")},
    };
}

// Whether r is a save refused with error and the operator's text naming path and reason.
bool writeRefused(const safesave::Result &r, int error, const QString &path, const QString &reason)
{
    const QString text =
        QStringLiteral("ファイル 「%1」 に書き込めませんでした。(%2)").arg(path, reason);
    if (!r.ok && r.errorNumber == error && QString::fromStdString(r.message) == text)
        return true;
    qWarning() << "refusal:" << r.ok << r.errorNumber << QString::fromStdString(r.message)
               << "expected:" << error << text;
    return false;
}

// What the sync step was handed: the device and inode of each descriptor, in call order.
std::vector<std::pair<dev_t, ino_t>> synced;

int recordSync(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) == 0)
        synced.emplace_back(st.st_dev, st.st_ino);
    return ::fsync(fd);
}

std::pair<dev_t, ino_t> idOf(const QString &path)
{
    struct stat st = {};
    if (::stat(local(path).c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

} // namespace

class TestSafeSave : public QObject
{
    Q_OBJECT
private slots:
    void savesNewAndReplacesOld();
    void fileAndFolderAreSynced();
    void writeFailureKeepsOldFileAndRemovesTemporary_data();
    void writeFailureKeepsOldFileAndRemovesTemporary();
    void killedWhileWritingLeavesOldFile();
    void targetsThatAreNoFile();
    void copyFromWhatIsNoFile();
    void copyOntoItselfChangesNothing();
    void symbolicLinkStaysALink();
    void linksThatLoopAreRefused_data();
    void linksThatLoopAreRefused();
    void danglingLinkIsReplaced();
    void readOnlyFilesAreLeftAlone();
    void anotherUsersFileThisUserMayNotWrite();
    void writerDroppedWithoutCommit();
    void qtCallersGetTheMessage();
    void everyReasonIsJapanese();
};

// Both the new content and the rename are made durable: the temporary file is synced before it
// replaces the target (it becomes the target), and the folder after the rename, for the save and
// the copy alike.
void TestSafeSave::fileAndFolderAreSynced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("meet.vek");
    const QString source = dir.filePath("source.vek");
    writeRaw(source, "source");
    const std::function<bool()> saves[] = {
        [&] { return safesave::saveFile(local(path), "content").ok; },
        [&] { return safesave::copyFile(local(source), local(path)).ok; },
    };
    for (const auto &save : saves) {
        synced.clear();
        safesave::setSyncStep(&recordSync);
        const bool ok = save();
        safesave::setSyncStep(nullptr);
        QVERIFY(ok);
        const decltype(synced) expected = {idOf(path), idOf(dir.path())};
        QCOMPARE(synced, expected);
    }
}

void TestSafeSave::savesNewAndReplacesOld()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    QVERIFY(safesave::saveFile(local(path), "first\r\n").ok);
    QCOMPARE(readAll(path), QByteArray("first\r\n"));

    // A replaced file keeps its permission bits.
    QVERIFY(::chmod(local(path).c_str(), 0640) == 0);
    const QByteArray big = pattern(200000, 'a');
    const safesave::Result r = safesave::saveFile(local(path), big.toStdString());
    QVERIFY(r.ok);
    QVERIFY(r.message.empty());
    QCOMPARE(readAll(path), big);
    struct stat st = {};
    QCOMPARE(::stat(local(path).c_str(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QCOMPARE(entriesIn(dir.path()), QStringList{"settings.ini"});

    // An empty content is a whole file too.
    QVERIFY(safesave::saveFile(local(path), "").ok);
    QCOMPARE(QFileInfo(path).size(), 0);

    // copyFile makes the same replacement.
    const QString source = dir.filePath("source.vek");
    writeRaw(source, big);
    QVERIFY(safesave::copyFile(local(source), local(path)).ok);
    QCOMPARE(readAll(path), big);
    QCOMPARE(entriesIn(dir.path()), (QStringList{"settings.ini", "source.vek"}));
}

void TestSafeSave::writeFailureKeepsOldFileAndRemovesTemporary_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("copy");
    // The limit cuts the new file in the middle of a write (a short write, then EFBIG), at the
    // very first byte, or on a later write of a long copy.
    QTest::newRow("save, short write") << 4096 << 12288 << false;
    QTest::newRow("save, no byte fits") << 0 << 12288 << false;
    QTest::newRow("copy, later write") << 100000 << 300000 << true;
    QTest::newRow("copy, short first write") << 4096 << 12288 << true;
}

void TestSafeSave::writeFailureKeepsOldFileAndRemovesTemporary()
{
    QFETCH(int, limit);
    QFETCH(int, size);
    QFETCH(bool, copy);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.vek");
    const QByteArray old = pattern(12288, 'A');
    writeRaw(path, old);
    const QString source = dir.filePath("Rider.ve_");
    const QByteArray fresh = pattern(size, 'k');
    writeRaw(source, fresh);

    safesave::Result r;
    {
        testsupport::FileSizeLimit fsize(limit);
        r = copy ? safesave::copyFile(local(source), local(path))
                 : safesave::saveFile(local(path), fresh.toStdString());
    }
    QVERIFY(
        writeRefused(r, EFBIG, path, QStringLiteral("ファイルの大きさが許される上限を超えました")));
    QCOMPARE(readAll(path), old);
    QCOMPARE(entriesIn(dir.path()), (QStringList{"Rider.ve_", "big.vek"}));
}

void TestSafeSave::killedWhileWritingLeavesOldFile()
{
    // A child process is killed between two writes of a save: the file keeps its old content and
    // is never empty or half written.
    QTemporaryDir dir;
    const QString path = dir.filePath("OZR.FIL");
    const QByteArray old = "1,#TRUE#,\"old\"\r\n";
    writeRaw(path, old);
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        safesave::Writer w(local(path));
        w.write(std::string(70000, 'x'));
        const char done = w.failed() ? 'f' : 'w';
        if (::write(ready[1], &done, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause(); // the rest of the file never comes
    }
    ::close(ready[1]);
    char state = 0;
    QCOMPARE(::read(ready[0], &state, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(state, 'w');
    QCOMPARE(::kill(child, SIGKILL), 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(readAll(path), old);
}

void TestSafeSave::targetsThatAreNoFile()
{
    QTemporaryDir dir;
    for (const NoFile &c : noFiles(dir, "ini")) {
        const safesave::Result r = safesave::saveFile(local(c.path), "x");
        QVERIFY2(!r.ok, qPrintable(c.path));
        QCOMPARE(r.errorNumber, c.error);
        QCOMPARE(
            QString::fromStdString(r.message),
            QStringLiteral("ファイル 「%1」 に書き込めませんでした。(%2)").arg(c.path, c.reason));
    }
    QVERIFY(QFileInfo(dir.filePath("folder.ini")).isDir());
    QCOMPARE(entriesIn(dir.path()), (QStringList{"fifo.ini", "folder.ini"}));
}

void TestSafeSave::copyFromWhatIsNoFile()
{
    // A folder or a FIFO where the source file should be is refused at once (never waited on),
    // and a missing source leaves the target as it was; readFile refuses them the same way.
    QTemporaryDir dir;
    const QString target = dir.filePath("Rider.ve_");
    writeRaw(target, "old work");
    for (const NoFile &c : noFiles(dir, "vek")) {
        const safesave::Result r = safesave::copyFile(local(c.path), local(target));
        QVERIFY(!r.ok);
        QCOMPARE(r.errorNumber, c.error);
        QCOMPARE(
            QString::fromStdString(r.message),
            QStringLiteral("ファイル 「%1」 を読み込めませんでした。(%2)").arg(c.path, c.reason));
        QCOMPARE(readAll(target), QByteArray("old work"));
        std::string bytes = "x";
        const safesave::Result read = safesave::readFile(local(c.path), bytes);
        QVERIFY(!read.ok);
        QCOMPARE(read.message, r.message);
        QVERIFY(bytes.empty());
    }
    std::string bytes;
    QVERIFY(safesave::readFile(local(target), bytes).ok);
    QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("old work"));
    QCOMPARE(entriesIn(dir.path()), (QStringList{"Rider.ve_", "fifo.vek", "folder.vek"}));
}

void TestSafeSave::copyOntoItselfChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("meet.vek");
    writeRaw(path, "riders");
    QVERIFY(safesave::copyFile(local(path), local(path)).ok);
    QVERIFY(safesave::copyFile(local(path), local(dir.path() + "/./meet.vek")).ok);
    QCOMPARE(readAll(path), QByteArray("riders"));
    QCOMPARE(entriesIn(dir.path()), QStringList{"meet.vek"});
}

void TestSafeSave::symbolicLinkStaysALink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/Pk98setUp.ini");
    writeRaw(real, "old");
    const QString link = dir.filePath("Pk98setUp.ini");
    QCOMPARE(::symlink(local(real).c_str(), local(link).c_str()), 0);
    QVERIFY(safesave::saveFile(local(link), "new").ok);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("new"));
    QCOMPARE(entriesIn(dir.filePath("real")), QStringList{"Pk98setUp.ini"});
}

void TestSafeSave::linksThatLoopAreRefused_data()
{
    QTest::addColumn<QStringList>("links"); // name, then what it points to, for each link
    QTest::newRow("itself") << QStringList{"MenuTR.txt", "MenuTR.txt"};
    QTest::newRow("two links") << QStringList{"MenuTR.txt", "b.txt", "b.txt", "MenuTR.txt"};
    QTest::newRow("through a folder link that loops")
        << QStringList{"MenuTR.txt", "loop/MenuTR.txt", "loop", "loop"};
}

// A symbolic link that loops names no file: a save or a copy to it is refused with its reason,
// the link stays as it was and nothing is left beside it.
void TestSafeSave::linksThatLoopAreRefused()
{
    QFETCH(QStringList, links);
    QTemporaryDir dir;
    for (qsizetype i = 0; i + 1 < links.size(); i += 2)
        QCOMPARE(::symlink(local(links[i + 1]).c_str(), local(dir.filePath(links[i])).c_str()), 0);
    writeRaw(dir.filePath("source.txt"), "new");
    const QString path = dir.filePath("MenuTR.txt");
    const QStringList folder = entriesIn(dir.path());
    const safesave::Result tries[] = {
        safesave::saveFile(local(path), "new"),
        safesave::copyFile(local(dir.filePath("source.txt")), local(path)),
    };
    for (const safesave::Result &r : tries)
        QVERIFY(writeRefused(
            r, ELOOP, path,
            QStringLiteral("シンボリックリンクが循環しているか、たどる段数が多すぎます")));
    QString error;
    QVERIFY(!saveWholeFile(path, "new", &error));
    QVERIFY(error.endsWith(QStringLiteral("たどる段数が多すぎます)")));
    QCOMPARE(entriesIn(dir.path()), folder);
    for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
        char target[256] = {};
        QCOMPARE(::readlink(local(dir.filePath(links[i])).c_str(), target, sizeof target - 1),
                 ssize_t(links[i + 1].size()));
        QCOMPARE(QString::fromLocal8Bit(target), links[i + 1]);
    }
}

// A link that points to no file is replaced by the saved file, as a missing file is made.
void TestSafeSave::danglingLinkIsReplaced()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("MenuTR.txt");
    QCOMPARE(::symlink("gone/MenuTR.txt", local(link).c_str()), 0);
    QVERIFY(safesave::saveFile(local(link), "new").ok);
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(readAll(link), QByteArray("new"));
    QCOMPARE(entriesIn(dir.path()), QStringList{"MenuTR.txt"});
}

// A file its owner may not write is the user's way to say "keep this": a save or a copy refuses it
// whoever runs the program (the folder would allow the rename), through a symbolic link too. Its
// bytes and mode stay, nothing is left beside it, and the message says why.
void TestSafeSave::readOnlyFilesAreLeftAlone()
{
    for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0555), mode_t(0044)}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("Pk98setUp.ini");
        const QString source = dir.filePath("source.ini");
        const QString link = dir.filePath("link.ini");
        writeRaw(path, "[OtherSet]\r\nTofuKen=False\r\n");
        writeRaw(source, "new");
        QCOMPARE(::symlink(local(path).c_str(), local(link).c_str()), 0);
        QCOMPARE(::chmod(local(path).c_str(), mode), 0);
        const QStringList folder = entriesIn(dir.path());
        int why = 0;
        QVERIFY(!safesave::mayWrite(local(path), &why));
        QCOMPARE(why, safesave::kReadOnlyFile);
        const std::pair<QString, safesave::Result> tries[] = {
            {path, safesave::saveFile(local(path), "new")},
            {path, safesave::copyFile(local(source), local(path))},
            {link, safesave::saveFile(local(link), "new")},
            {link, safesave::copyFile(local(source), local(link))},
        };
        for (const auto &[named, r] : tries) {
            QVERIFY(!r.ok);
            QCOMPARE(r.errorNumber, safesave::kReadOnlyFile);
            QCOMPARE(
                QString::fromStdString(r.message),
                QStringLiteral("ファイル 「%1」 に書き込めませんでした。(読取り専用のファイルです)")
                    .arg(named));
        }
        QString error;
        QVERIFY(!saveWholeFile(path, "new", &error));
        QVERIFY(error.endsWith(QStringLiteral("(読取り専用のファイルです)")));
        // The owner's read bit alone decides nothing: the file is readable or not, only kept.
        QCOMPARE(::chmod(local(path).c_str(), 0644), 0);
        QCOMPARE(readAll(path), QByteArray("[OtherSet]\r\nTofuKen=False\r\n"));
        QCOMPARE(::chmod(local(path).c_str(), mode), 0);
        struct stat st = {};
        QCOMPARE(::stat(local(path).c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(entriesIn(dir.path()), folder);
    }
    // A missing file, and one its owner may write, may be written.
    QTemporaryDir dir;
    QVERIFY(safesave::mayWrite(local(dir.filePath("new.ini"))));
    writeRaw(dir.filePath("plain.ini"), "x");
    QVERIFY(safesave::mayWrite(local(dir.filePath("plain.ini"))));
}

// Another user's file that this user may not write is refused as well, though the folder would
// let the rename replace it. As the administrator the check runs in a child that becomes an
// ordinary user; as an ordinary user on a system file.
void TestSafeSave::anotherUsersFileThisUserMayNotWrite()
{
    if (::geteuid() != 0) {
        int why = 0;
        QVERIFY(!safesave::mayWrite("/etc/passwd", &why));
        QCOMPARE(why, EACCES);
        QVERIFY(!safesave::saveFile("/etc/passwd", "x").ok);
        return;
    }
    // In /tmp, which every user may pass through, whatever the temporary folder of the test is.
    QTemporaryDir dir(QStringLiteral("/tmp/safesave-XXXXXX"));
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(local(dir.path()).c_str(), 0777), 0);
    const QString kept = dir.filePath("kept.ini");
    const QString shared = dir.filePath("shared.ini");
    writeRaw(kept, "root's");
    writeRaw(shared, "everyone's");
    QCOMPARE(::chmod(local(kept).c_str(), 0644), 0);
    QCOMPARE(::chmod(local(shared).c_str(), 0666), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        int why = 0;
        const bool mayKept = safesave::mayWrite(local(kept), &why);
        const safesave::Result r = safesave::saveFile(local(kept), "other's");
        if (mayKept || why != EACCES || r.ok || r.errorNumber != EACCES)
            ::_exit(11);
        if (!safesave::saveFile(local(shared), "other's").ok)
            ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readAll(kept), QByteArray("root's"));
    QCOMPARE(readAll(shared), QByteArray("other's"));
    QCOMPARE(entriesIn(dir.path()), (QStringList{"kept.ini", "shared.ini"}));
}

void TestSafeSave::writerDroppedWithoutCommit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("MenuVK.txt");
    writeRaw(path, "history");
    {
        safesave::Writer w(local(path));
        QVERIFY(w.write("half of a new"));
        QVERIFY(QFileInfo::exists(QString::fromStdString(w.temporaryPath())));
    }
    QCOMPARE(readAll(path), QByteArray("history"));
    QCOMPARE(entriesIn(dir.path()), QStringList{"MenuVK.txt"});

    // A failure the caller reports (its source could not be read) is what commit() returns.
    safesave::Writer w(local(path));
    w.write("part");
    w.fail(EIO, "source broken");
    QVERIFY(!w.write("more"));
    const safesave::Result r = w.commit();
    QVERIFY(!r.ok);
    QCOMPARE(r.message, std::string("source broken"));
    QCOMPARE(readAll(path), QByteArray("history"));
    QCOMPARE(entriesIn(dir.path()), QStringList{"MenuVK.txt"});
}

void TestSafeSave::qtCallersGetTheMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("名簿.vek");
    QString error;
    QVERIFY(saveWholeFile(path, "abc", &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("abc"));
    const QString copy = dir.filePath("写し.vek");
    QVERIFY(copyWholeFile(path, copy, &error));
    QCOMPARE(readAll(copy), QByteArray("abc"));
    {
        testsupport::FileSizeLimit fsize(1);
        QVERIFY(!saveWholeFile(path, "abcdef", &error));
    }
    QCOMPARE(error, QStringLiteral("ファイル 「%1」 に書き込めませんでした。"
                                   "(ファイルの大きさが許される上限を超えました)")
                        .arg(path));
    QCOMPARE(readAll(path), QByteArray("abc"));
}

QTEST_GUILESS_MAIN(TestSafeSave)
// The operator reads every reason in Japanese: a system error without a text of its own names
// its number; a symbolic link that loops, offered to be read, says so.
void TestSafeSave::everyReasonIsJapanese()
{
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int e = 1; e <= 133; ++e) {
        const QString reason = QString::fromStdString(safesave::reasonText(e));
        QVERIFY2(!reason.contains(latin), qPrintable(QString::number(e) + ": " + reason));
    }
    QCOMPARE(QString::fromStdString(safesave::reasonText(EXDEV)),
             QStringLiteral("システムのエラーです (エラー番号 %1)").arg(EXDEV));
    QTemporaryDir dir;
    const QString loop = dir.filePath("meet.vek");
    QCOMPARE(::symlink("meet.vek", local(loop).c_str()), 0);
    std::string bytes;
    const safesave::Result read = safesave::readFile(local(loop), bytes);
    QVERIFY(!read.ok);
    QCOMPARE(read.errorNumber, ELOOP);
    QCOMPARE(
        QString::fromStdString(read.message),
        QStringLiteral("ファイル 「%1」 を読み込めませんでした。(シンボリックリンクが循環しているか"
                       "、たどる段数が多すぎます)")
            .arg(loop));
}

#include "tst_safesave.moc"
