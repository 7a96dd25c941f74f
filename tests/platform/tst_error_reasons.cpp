// The operator's reasons of failed file and database operations: Qt's texts of the system's
// errors read as the system's reasons, the kinds of failure without one named with their
// numbers, SQLite's result codes, and real failures of each (a folder, a missing file and a
// symbolic link loop opened as files; a folder and a file of text opened as databases).
#include "platform/QtFileError.h"
#include "platform/SqlErrorText.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

using namespace platform;

namespace {

bool hasLatinLetter(const QString &text)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    return text.contains(letter);
}

QString systemText(int e)
{
    return QString::fromStdString(safesave::reasonText(e));
}

// Opens path as an SQLite database and runs a query on it; the error of the first step that
// failed.
QSqlError databaseError(const QString &path)
{
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                error = q.lastError();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    return error;
}

} // namespace

class TestErrorReasons : public QObject
{
    Q_OBJECT
private slots:
    void systemTexts_data()
    {
        QTest::addColumn<int>("error");
        for (int e : {EACCES, ENOENT, ENOSPC, EMFILE, EISDIR, ELOOP, EIO, EROFS, ENAMETOOLONG,
                      EXDEV, EBUSY, ETXTBSY})
            QTest::addRow("%d", e) << e;
    }
    // Qt's text of every common error reads as the system's reason of its number.
    void systemTexts()
    {
        QFETCH(int, error);
        QCOMPARE(systemErrorOfText(qt_error_string(error)), error);
        const QString reason = fileErrorReason(QFileDevice::OpenError, qt_error_string(error));
        QCOMPARE(reason, systemText(error));
        QVERIFY2(!hasLatinLetter(reason), qPrintable(reason));
    }

    void kindsWithoutSystemText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read") << int(QFileDevice::ReadError) << QString()
                              << QStringLiteral("ファイルを読み込めませんでした (エラー種別 1)");
        QTest::newRow("write") << int(QFileDevice::WriteError) << QStringLiteral("odd")
                               << QStringLiteral("ファイルに書き込めませんでした (エラー種別 2)");
        QTest::newRow("open") << int(QFileDevice::OpenError) << QStringLiteral("Unknown error")
                              << QStringLiteral("ファイルを開けませんでした (エラー種別 5)");
        QTest::newRow("rename") << int(QFileDevice::RenameError) << QStringLiteral("x")
                                << QStringLiteral(
                                       "ファイルの名前を変えられませんでした (エラー種別 10)");
        QTest::newRow("unspecified")
            << int(QFileDevice::UnspecifiedError) << QStringLiteral("Could not create directory")
            << QStringLiteral("ファイルの操作でエラーが起きました (エラー種別 8)");
        QTest::newRow("none") << int(QFileDevice::NoError) << QStringLiteral("device not open")
                              << QStringLiteral(
                                     "ファイルの操作でエラーが起きました (エラー種別 0)");
    }
    // A failure without a system error is named by its kind and the kind's number.
    void kindsWithoutSystemText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QCOMPARE(fileErrorReason(QFileDevice::FileError(kind), text), reason);
    }

    // Real failures of QFile read as the system's reasons.
    void failedOpens()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("a"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));
        const struct
        {
            const char *name;
            int error;
        } cases[] = {{"folder", EISDIR}, {"missing", ENOENT}, {"a", ELOOP}};
        for (const auto &c : cases) {
            QFile f(dir.filePath(QString::fromLatin1(c.name)));
            QVERIFY(!f.open(QIODevice::ReadOnly));
            QCOMPARE(fileErrorReason(f), systemText(c.error));
        }
    }

    void sqliteCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("error")
            << 1
            << QStringLiteral("データベースの表または項目が見つからないか、命令が誤っています");
        QTest::newRow("busy") << 5 << QStringLiteral("データベースは他で使用中です");
        QTest::newRow("locked") << 6 << QStringLiteral("データベースは他で使用中です");
        QTest::newRow("readonly") << 8 << QStringLiteral("データベースは書込みが出来ません");
        QTest::newRow("ioerr") << 10
                               << QStringLiteral("データベースの読み書きでエラーが起きました");
        QTest::newRow("ioerr_read")
            << (10 | (1 << 8)) << QStringLiteral("データベースの読み書きでエラーが起きました");
        QTest::newRow("corrupt") << 11 << QStringLiteral("データベースが壊れています");
        QTest::newRow("full") << 13 << QStringLiteral("ディスクの空き領域が不足しています");
        QTest::newRow("cantopen") << 14 << QStringLiteral("データベースのファイルを開けません");
        QTest::newRow("constraint")
            << 19 << QStringLiteral("同じキーの行があるか、項目の制約に合いません");
        QTest::newRow("notadb") << 26 << QStringLiteral("データベースのファイルではありません");
        QTest::newRow("misuse") << 21 << QStringLiteral("データベースのエラーです (エラー番号 21)");
    }
    void sqliteCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QCOMPARE(sqliteCodeReason(code), reason);
        QCOMPARE(sqlErrorReason(QSqlError(QStringLiteral("driver"), QStringLiteral("db"),
                                          QSqlError::StatementError, QString::number(code))),
                 reason);
    }

    // An error the driver gave no code reads by its type, with the type's number.
    void sqlErrorsWithoutCode()
    {
        QCOMPARE(sqlErrorReason(QSqlError(QStringLiteral("Driver not loaded"), QString(),
                                          QSqlError::ConnectionError)),
                 QStringLiteral("データベースに接続できません (エラー種別 1)"));
        QCOMPARE(sqlErrorReason(QSqlError(QStringLiteral("Unable to fetch row"),
                                          QStringLiteral("No query"), QSqlError::StatementError)),
                 QStringLiteral("データベースの命令を実行できません (エラー種別 2)"));
        QCOMPARE(sqlErrorReason(QSqlError(QStringLiteral("x"), QString(), QSqlError::UnknownError)),
                 QStringLiteral("データベースのエラーです (エラー種別 4)"));
    }

    // Real failures of the SQLite driver read by their codes.
    void failedDatabases()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QFile text(dir.filePath(QStringLiteral("text.mdb")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        QVERIFY(text.write(QByteArray(4096, 'x')) == 4096);
        text.close();

        const QSqlError notADatabase = databaseError(text.fileName());
        QVERIFY(notADatabase.isValid());
        QCOMPARE(sqlErrorReason(notADatabase),
                 QStringLiteral("データベースのファイルではありません"));
        const QSqlError folder = databaseError(dir.filePath(QStringLiteral("folder")));
        QVERIFY(folder.isValid());
        const QString reason = sqlErrorReason(folder);
        QVERIFY2(!hasLatinLetter(reason), qPrintable(reason));
        QVERIFY2(!reason.contains(QStringLiteral("エラー種別")), qPrintable(reason));
    }
};

QTEST_GUILESS_MAIN(TestErrorReasons)
#include "tst_error_reasons.moc"
