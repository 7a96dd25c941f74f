/*
 * Exercises reading, writing and loading of the event master and the class masters: small files of
 * at most 26 lines, each holding a code, a shown flag and a quoted name. Each test builds a
 * testsupport::TestEnv and works in its home folder, so the tests share no files. The plain read
 * functions report a MasterRead status and create nothing. The load functions build on such a read
 * and fall back to a one-entry placeholder when no entry comes out. Writes either take effect
 * whole or leave the old bytes, which the tests check byte by byte in CP932.
 */
#include "FileFailures.h"
#include "TestSupport.h"
#include "common/Masters.h"

#include <QFile>
#include <QtTest>
#include <sys/stat.h>

using namespace common;

// Qt Test runs the private slots as test functions in the order declared here, so a new test must
// be listed below as well as defined. No state is kept in members, and the order does not matter.
class TestMasters : public QObject
{
    Q_OBJECT
private slots:
    void fileNames();
    void readsLineForms();
    void atMost26Lines();
    void readErrorKeepsEarlierLines();
    void unreadableMasterIsKeptAside();
    void writeFormAndLimit();
    void failedWriteKeepsMaster();
    void folderOrFifoMasterIsLeftAlone();
    void missingEventMasterIsCreated();
    void missingClassMasterIsCreated();
    void plainReadCreatesNothing();
    void oddInput();
};

void TestMasters::fileNames()
{
    // With no file present yet, the path functions return the default spelling; the class number
    // is padded to two digits, so 7 gives F07.
    testsupport::TestEnv env;
    QCOMPARE(classMasterFileName(7), QStringLiteral("OzrClass.F07"));
    QCOMPARE(classMasterFileName(12), QStringLiteral("OzrClass.F12"));
    QCOMPARE(classMasterFileName(0), QStringLiteral("OzrClass.F00"));
    QCOMPARE(eventMasterPath(env.home()), env.file("OZR.FIL"));
    // Existing files are found whatever their letter case.
    env.writeFile("Ozr.Fil", "1,#TRUE#,\"A\"\r\n");
    env.writeFile("OZRClass.f07", "2,#TRUE#,\"B\"\r\n");
    QCOMPARE(eventMasterPath(env.home()), env.file("Ozr.Fil"));
    QCOMPARE(readEventMaster(env.home()).value(0).name, QStringLiteral("A"));
    QCOMPARE(readClassMaster(env.home(), 7).value(0).code, 2);
    // Writing through the found name keeps a single file.
    QVERIFY(writeMaster(classMasterPath(env.home(), 7), {MasterEntry{3, false, "C"}}));
    // Had writeMaster built the default name OzrClass.F07 instead of using the path it was given,
    // a third file would appear on a case-sensitive file system.
    QCOMPARE(QDir(env.home()).entryList(QDir::Files).size(), 2);
    QCOMPARE(env.readFile("OZRClass.f07"), QByteArray("3,#FALSE#,\"C\"\r\n"));
}

void TestMasters::readsLineForms()
{
    testsupport::TestEnv env;
    // The flag appears in several spellings: #true# in lower case and -1 count as shown, 0 as
    // hidden. Blanks around the items are dropped, so " 7 " gives code 7.
    QByteArray file =
        testsupport::cp932(QStringLiteral("0,#FALSE#,\"(なし)\"\r\n"
                                          "3,#TRUE#,\"トライアル\"\r\n"
                                          "4,#true#,\"A,B クラス\"\r\n" // comma inside the quotes
                                          "5,0,\"\"\r\n" // the code editors' placeholder form
                                          "6,-1,\"IA ①～－\"\r\n"
                                          " 7 , #FALSE# , \"spaced\" \r\n"
                                          "8,#TRUE#,plain name\n")); // LF only, unquoted name
    const QString path = env.writeFile("OZR.FIL", file);
    // The status starts at a value the call should not return, so the Ok below proves that
    // readMaster set it. Other tests do the same with Ok before an expected Error or Missing.
    MasterRead status = MasterRead::Error;
    const QList<MasterEntry> e = readMaster(path, &status);
    QCOMPARE(status, MasterRead::Ok);
    QCOMPARE(e.size(), 7);
    QCOMPARE(e[0].code, 0);
    QVERIFY(!e[0].shown);
    QCOMPARE(e[0].name, QStringLiteral("(なし)"));
    QCOMPARE(e[1].code, 3);
    QVERIFY(e[1].shown);
    QCOMPARE(e[1].name, QStringLiteral("トライアル"));
    QCOMPARE(e[2].name, QStringLiteral("A,B クラス"));
    QVERIFY(e[2].shown);
    QVERIFY(!e[3].shown);
    QCOMPARE(e[3].name, QString());
    QVERIFY(e[4].shown);
    QCOMPARE(e[4].name, QStringLiteral("IA ①～－"));
    QCOMPARE(e[5].code, 7);
    QCOMPARE(e[5].name, QStringLiteral("spaced"));
    QCOMPARE(e[6].name, QStringLiteral("plain name"));
    // The lookup goes by code, not by position: code 4 sits at index 2. An absent code such as 9
    // gives a result that tests as false.
    QCOMPARE(findMasterEntry(e, 4)->name, QStringLiteral("A,B クラス"));
    QVERIFY(!findMasterEntry(e, 9));
}

void TestMasters::atMost26Lines()
{
    testsupport::TestEnv env;
    QByteArray file;
    // Builds 27 well-formed lines. The last has i = 26, so its code wraps to 0 and its name is
    // n26; the reader must drop it because of the line count alone and still report Ok, leaving
    // n25 as the last name.
    for (int i = 0; i < 27; ++i)
        file += QByteArray::number(i % 26) + ",#TRUE#,\"n" + QByteArray::number(i) + "\"\r\n";
    const QString path = env.writeFile("OzrClass.F01", file);
    MasterRead status = MasterRead::Error;
    const QList<MasterEntry> e = readMaster(path, &status);
    QCOMPARE(status, MasterRead::Ok);
    QCOMPARE(e.size(), 26);
    QCOMPARE(e.last().name, QStringLiteral("n25"));
}

void TestMasters::readErrorKeepsEarlierLines()
{
    testsupport::TestEnv env;
    // The third line has no numeric code. Reading stops there, so the valid fourth line is not
    // returned either and two entries remain.
    const QString path = env.writeFile("OZR.FIL", "1,#TRUE#,\"A\"\r\n"
                                                  "2,#TRUE#,\"B\"\r\n"
                                                  "x,#TRUE#,\"C\"\r\n"
                                                  "4,#TRUE#,\"D\"\r\n");
    MasterRead status = MasterRead::Ok;
    QList<MasterEntry> e = readMaster(path, &status);
    QCOMPARE(status, MasterRead::Error);
    QCOMPARE(e.size(), 2);
    QCOMPARE(e[1].name, QStringLiteral("B"));
    // The settings window keeps what was read and does not rewrite the file.
    const QByteArray before = env.readFile("OZR.FIL");
    // Two entries survived the error, so the load has something to return and the placeholder must
    // not overwrite the damaged file.
    e = loadEventMaster(env.home());
    QCOMPARE(e.size(), 2);
    QCOMPARE(env.readFile("OZR.FIL"), before);

    // An unclosed quote and a missing item are read errors too.
    env.writeFile("OZR.FIL", "1,#TRUE#,\"A\r\n2,#TRUE#,\"B\"\r\n");
    // The damage is in the first line, so nothing is returned even though the second line is well
    // formed.
    QVERIFY(readMaster(path, &status).isEmpty());
    QCOMPARE(status, MasterRead::Error);
    env.writeFile("OZR.FIL", "1,#TRUE#,\"A\"\r\n2,#TRUE#\r\n");
    // The second line has two of its three items, and the entry before it is still returned.
    QCOMPARE(readMaster(path, &status).size(), 1);
    QCOMPARE(status, MasterRead::Error);
}

void TestMasters::unreadableMasterIsKeptAside()
{
    // A master that fails on its first line gets the placeholder, but only after its bytes were
    // kept under another name; a readable or missing master leaves no such copy.
    struct Case
    {
        // Also serves as the failure message of QVERIFY2, to tell which case broke.
        const char *file;
        QByteArray bytes;
        // Chooses the loader. The loop always asks for class 3, so a class case must use the file
        // name OzrClass.F03.
        bool classMaster;
    };
    // The byte-order mark is a separate literal because a hex escape takes in every hex digit that
    // follows: joined to the text, \xBF would swallow the 1 of the first code.
    const QList<Case> cases = {
        {"OZR.FIL", "1,#TRUE#,\"A\r\n2,#TRUE#,\"B\"\r\n", false}, // quote not closed
        {"OZR.FIL",
         "\xEF\xBB\xBF"
         "1,#TRUE#,\"A\"\r\n",
         false},                                        // a leading byte-order mark
        {"OzrClass.F03", "one,#TRUE#,\"A\"\r\n", true}, // no code
    };
    for (const Case &c : cases) {
        testsupport::TestEnv env;
        env.writeFile(c.file, c.bytes);
        QString keptAs;
        const QList<MasterEntry> e = c.classMaster ? loadClassMaster(env.home(), 3, &keptAs)
                                                   : loadEventMaster(env.home(), &keptAs);
        QCOMPARE(e.size(), 1);
        QCOMPARE(e[0].code, 0);
        QVERIFY2(!keptAs.isEmpty(), c.file);
        // The copy's name is the master's path, a dot and a further suffix. The test leaves the
        // suffix open.
        QVERIFY(keptAs.startsWith(env.file(c.file) + QLatin1Char('.')));
        QFile kept(keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), c.bytes);
        // Both kinds of placeholder start with code 0, so one check serves the event and class
        // cases.
        QVERIFY(env.readFile(c.file).startsWith("0,"));
    }
    testsupport::TestEnv env;
    // Starts non-empty so that the check below proves the load clears it when nothing is kept.
    QString keptAs = QStringLiteral("x");
    loadEventMaster(env.home(), &keptAs); // missing: created, nothing kept
    QVERIFY(keptAs.isEmpty());
    loadEventMaster(env.home(), &keptAs); // readable
    QVERIFY(keptAs.isEmpty());
    QCOMPARE(QDir(env.home()).entryList(QDir::Files), QStringList{QStringLiteral("OZR.FIL")});
}

void TestMasters::writeFormAndLimit()
{
    testsupport::TestEnv env;
    // The codes are deliberately out of order: lines are written in list order, not sorted by
    // code.
    QList<MasterEntry> entries{{3, true, QStringLiteral("トライアル")},
                               {0, false, QStringLiteral("(なし)")},
                               {12, false, QStringLiteral("a,b")}};
    const QString path = env.file("OZR.FIL");
    platform::UnwritableText refused{QStringLiteral("x"), QStringLiteral("y")};
    QVERIFY(writeMaster(path, entries, &refused));
    QCOMPARE(refused.character, QStringLiteral("y")); // untouched when nothing is refused
    QCOMPARE(env.readFile("OZR.FIL"),
             testsupport::cp932(QStringLiteral("3,#TRUE#,\"トライアル\"\r\n"
                                               "0,#FALSE#,\"(なし)\"\r\n"
                                               "12,#FALSE#,\"a,b\"\r\n")));
    QCOMPARE(readMaster(path).size(), 3);
    QCOMPARE(readMaster(path)[2].name, QStringLiteral("a,b"));

    // Never more than 26 lines.
    entries.clear();
    // Passing 30 entries is not an error: the write succeeds and the last four are dropped.
    for (int i = 0; i < 30; ++i)
        entries.append({i, true, QString::number(i)});
    QVERIFY(writeMaster(path, entries));
    QCOMPARE(env.readFile("OZR.FIL").count("\r\n"), 26);

    // A quote in a name cannot break the line.
    QVERIFY(writeMaster(path, {{1, true, QStringLiteral("a\"b")}}));
    // The straight quote is stored as ”, so the name read back differs from the one written.
    const QList<MasterEntry> back = readMaster(path);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].name, QStringLiteral("a”b"));

    // A name outside CP932 refuses the whole write: the file keeps every byte, the box's text
    // names the name's kind and code and the character.
    const QByteArray before = env.readFile("OZR.FIL");
    QString error;
    // 吉 exists in CP932 and the character after it does not, so the report must name the second
    // character of the second entry. The first entry is valid, yet it is not written either.
    QVERIFY(!writeMaster(
        path, {{1, true, QStringLiteral("a")}, {2, true, QStringLiteral("吉\U00020BB7")}}, &refused,
        &error));
    QCOMPARE(refused.field, QStringLiteral("種目名 2"));
    QCOMPARE(refused.character, QStringLiteral("\U00020BB7"));
    QVERIFY(error.contains(QStringLiteral("「種目名 2」の「\U00020BB7」(U+20BB7)")));
    QCOMPARE(env.readFile("OZR.FIL"), before);
    // writeMaster receives just a path and entries, so the kind of name in the report, クラス名 here
    // and 種目名 above, has to come from the path.
    QVERIFY(!writeMaster(env.file("OzrClass.F01"), {{1, true, QStringLiteral("\U0001F600")}},
                         &refused));
    QCOMPARE(refused.field, QStringLiteral("クラス名 1"));
    QVERIFY(!QFile::exists(env.file("OzrClass.F01")));
}

void TestMasters::failedWriteKeepsMaster()
{
    // Writing stops after the first bytes (the file-size limit stands in for a full disk): the
    // master keeps every old line and no temporary file is left.
    testsupport::TestEnv env;
    QList<MasterEntry> entries;
    // These entries take 482 bytes: nine lines of 18 and sixteen of 20, each kanji being two
    // bytes. That is far beyond the 64-byte limit below, so the second write must fail partway.
    for (int i = 1; i <= 25; ++i)
        entries.append({i, true, QStringLiteral("種目%1").arg(i)});
    const QString path = env.file("OZR.FIL");
    QVERIFY(writeMaster(path, entries));
    const QByteArray old = env.readFile("OZR.FIL");
    entries[0].name = QStringLiteral("変更");
    QString error;
    bool written = true;
    {
        // The inner block ends the limit's lifetime before the checks run, so it covers just the
        // write under test.
        testsupport::FileSizeLimit limit(64);
        written = writeMaster(path, entries, nullptr, &error);
    }
    QVERIFY(!written);
    QCOMPARE(error, QStringLiteral("ファイル 「%1」 に書き込めませんでした。"
                                   "(ファイルの大きさが許される上限を超えました)")
                        .arg(path));
    QCOMPARE(env.readFile("OZR.FIL"), old);
    QCOMPARE(testsupport::entriesIn(env.home()), QStringList{"OZR.FIL"});
}

void TestMasters::folderOrFifoMasterIsLeftAlone()
{
    // A folder or a FIFO where a master should be is read as damaged, at once, and never replaced
    // by the placeholder.
    testsupport::TestEnv env;
    QVERIFY(QDir(env.home()).mkdir("OZR.FIL"));
    // Opening a FIFO for plain blocking reading waits until a writer appears, and there is none
    // here; a reader that did so would hang this test.
    QCOMPARE(::mkfifo(QFile::encodeName(env.file("OzrClass.F02")).constData(), 0600), 0);
    MasterRead status = MasterRead::Ok;
    QVERIFY(readEventMaster(env.home(), &status).isEmpty());
    QCOMPARE(status, MasterRead::Error);
    QVERIFY(readClassMaster(env.home(), 2, &status).isEmpty());
    QCOMPARE(status, MasterRead::Error);
    QString keptAs;
    // The caller still gets the one placeholder entry in memory, though nothing is written to disk
    // and no copy is kept.
    QCOMPARE(loadEventMaster(env.home(), &keptAs).size(), 1);
    QCOMPARE(loadClassMaster(env.home(), 2, &keptAs).size(), 1);
    QVERIFY(keptAs.isEmpty());
    QVERIFY(QFileInfo(env.file("OZR.FIL")).isDir());
    QVERIFY(!QFileInfo(env.file("OzrClass.F02")).isFile());
    QCOMPARE(testsupport::entriesIn(env.home()), (QStringList{"OZR.FIL", "OzrClass.F02"}));
}

void TestMasters::missingEventMasterIsCreated()
{
    testsupport::TestEnv env;
    const QList<MasterEntry> e = loadEventMaster(env.home());
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0].code, 0);
    QVERIFY(!e[0].shown);
    QCOMPARE(e[0].name, QStringLiteral("(なし)"));
    QCOMPARE(env.readFile("OZR.FIL"),
             testsupport::cp932(QStringLiteral("0,#FALSE#,\"(なし)\"\r\n")));
    // An empty file gets the same.
    env.writeFile("OZR.FIL", "\r\n");
    // The file holds one blank line rather than zero bytes, and still counts as having no entries.
    QCOMPARE(loadEventMaster(env.home()).size(), 1);
    QCOMPARE(env.readFile("OZR.FIL"),
             testsupport::cp932(QStringLiteral("0,#FALSE#,\"(なし)\"\r\n")));
}

void TestMasters::missingClassMasterIsCreated()
{
    testsupport::TestEnv env;
    QList<MasterEntry> e = loadClassMaster(env.home(), 0);
    QCOMPARE(e.size(), 1);
    // Unlike the event placeholder, which is hidden, the class placeholder is shown; the name is
    // the same.
    QVERIFY(e[0].shown);
    QCOMPARE(env.readFile("OzrClass.F00"),
             testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n")));
    e = loadClassMaster(env.home(), 7);
    QCOMPARE(env.readFile("OzrClass.F07"),
             testsupport::cp932(QStringLiteral("0,#TRUE#,\"(なし)\"\r\n")));
    // An existing master is read, not replaced.
    env.writeFile("OzrClass.F12", "1,#TRUE#,\"IA\"\r\n2,#FALSE#,\"IB\"\r\n");
    e = loadClassMaster(env.home(), 12);
    QCOMPARE(e.size(), 2);
    QCOMPARE(env.readFile("OzrClass.F12"), QByteArray("1,#TRUE#,\"IA\"\r\n2,#FALSE#,\"IB\"\r\n"));
    // The code editors' placeholder.
    QVERIFY(writeEditorPlaceholder(env.file("OzrClass.F03")));
    // This form differs from the one loadClassMaster creates: the flag is 0 and the name is empty,
    // so it reads back as one hidden entry.
    QCOMPARE(env.readFile("OzrClass.F03"), QByteArray("0,0,\"\"\r\n"));
    e = readClassMaster(env.home(), 3);
    QCOMPARE(e.size(), 1);
    QVERIFY(!e[0].shown);
}

void TestMasters::plainReadCreatesNothing()
{
    testsupport::TestEnv env;
    MasterRead status = MasterRead::Ok;
    QVERIFY(readEventMaster(env.home(), &status).isEmpty());
    // Missing is kept apart from Error, so a caller can tell an absent master from a damaged one.
    QCOMPARE(status, MasterRead::Missing);
    QVERIFY(readClassMaster(env.home(), 5).isEmpty());
    QVERIFY(QDir(env.home()).entryList(QDir::Files).isEmpty());
}

void TestMasters::oddInput()
{
    MasterRead status = MasterRead::Ok;
    // An empty path counts as a missing master when read, while both write functions report
    // failure for it.
    QVERIFY(readMaster(QString(), &status).isEmpty());
    QCOMPARE(status, MasterRead::Missing);
    QVERIFY(!writeMaster(QString(), {}));
    QVERIFY(!writeEditorPlaceholder(QString()));
    QVERIFY(!writeMaster(QStringLiteral("/nonexistent-folder/x/OZR.FIL"), {{1, true, "a"}}));

    // Lines ended by a lone CR or LF are lines too: none is swallowed into the line before.
    testsupport::TestEnv env;
    for (const QByteArray &end : {QByteArray("\r"), QByteArray("\n")}) {
        // The same three entries are joined with a lone CR, then a lone LF. If either were not
        // taken as a line end, the count would not be 3 with status Ok.
        const QString path = env.writeFile("OZR.FIL", "1,#TRUE#,\"A\"" + end + "2,#FALSE#,\"B\"" +
                                                          end + "3,#TRUE#,\"C\"" + end);
        const QList<MasterEntry> e = readMaster(path, &status);
        QCOMPARE(status, MasterRead::Ok);
        QCOMPARE(e.size(), 3);
        QCOMPARE(e[1].code, 2);
        QCOMPARE(e[1].shown, false);
        QCOMPARE(e[2].name, QStringLiteral("C"));
    }
}

// Generates main for this test program. The .moc include after it supplies the meta-object code
// that Q_OBJECT needs for a class defined in a .cpp file; without it the program does not link.
QTEST_MAIN(TestMasters)
#include "tst_masters.moc"
