/*
 * Builds an SQLite dictionary from plain row values, so that a test has a real file to open. A
 * test takes rows from smallDictionary() or a list of its own and passes them, with an optional
 * DicShape, to writeDictionary(), either directly or through DicFolderFixture, which supplies a
 * temporary folder and the file name. The shape decides the schema, and rows go in only when that
 * schema still holds its usual last column. isolateUserSettings() stands apart from this.
 */
#pragma once
// Small postal dictionaries built in code for the tests: the table PostZip with its ten fields
// and five indexes, in an SQLite file. No real postal data.
#include <QDir>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

namespace adrolatest {

// postNo is text, so the leading zero of 0600042 survives. A null bantiName2 or companyName
// becomes SQL NULL, while an empty but non-null string is stored as text.
struct DicRow
{
    QString postNo;
    QString kenName;
    QString cityName;
    QString bantiName;
    QString bantiName2;
    // In smallDictionary() this is 3 for 札幌市中央区, the length of 札幌市, and 0 for 旭川市.
    int cityLeng = 0;
    QString companyName;
};

// What to leave out or change in a dictionary, to show faults.
struct DicShape
{
    QString createTable = QStringLiteral(
        "CREATE TABLE PostZip (ID INTEGER PRIMARY KEY, PostNo TEXT, Address TEXT, CityBanti TEXT, "
        "KenName TEXT, CityName TEXT, BantiName TEXT, BantiName2 TEXT, CityLeng INTEGER, "
        "ComPanyName TEXT)");
    // Each entry is the text that follows CREATE INDEX. An index on a column that createTable no
    // longer has makes the write fail, so change both together.
    QStringList indexes{QStringLiteral("idxPostNo ON PostZip(PostNo)"),
                        QStringLiteral("idxAddress ON PostZip(Address)"),
                        QStringLiteral("idxCityBanti ON PostZip(CityBanti)"),
                        QStringLiteral("idxBanti ON PostZip(BantiName)"),
                        QStringLiteral("idxComPany ON PostZip(ComPanyName)")};
};

// Writes the dictionary file at path (replacing it).
inline bool writeDictionary(const QString &path, const QList<DicRow> &rows,
                            const DicShape &shape = {})
{
    // CREATE TABLE would fail on a file that already holds PostZip.
    QFile::remove(path);
    const QString name = QStringLiteral("fixture-writer");
    bool ok = true;
    {
        // The inner scope destroys q and db before removeDatabase(), which expects nothing to be
        // using the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(shape.createTable);
        for (const QString &index : shape.indexes)
            ok = ok && q.exec(QStringLiteral("CREATE INDEX ") + index);
        ok = ok && db.transaction();
        // A schema without this text gets its table and indexes but no rows, and the result can
        // still be true. The INSERT below names nine columns and would fail if one were missing.
        if (ok && shape.createTable.contains(QStringLiteral("ComPanyName TEXT)"))) {
            q.prepare(QStringLiteral("INSERT INTO PostZip (PostNo, Address, CityBanti, KenName, "
                                     "CityName, BantiName, BantiName2, CityLeng, ComPanyName) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const DicRow &r : rows) {
                q.addBindValue(r.postNo);
                // The joined columns are derived here: 1000004 gets the Address 東京都千代田区大手町 and the
                // CityBanti 千代田区大手町, both without its bantiName2.
                q.addBindValue(r.kenName + r.cityName + r.bantiName);
                q.addBindValue(r.cityName + r.bantiName);
                q.addBindValue(r.kenName);
                q.addBindValue(r.cityName);
                q.addBindValue(r.bantiName);
                q.addBindValue(r.bantiName2.isNull() ? QVariant() : QVariant(r.bantiName2));
                q.addBindValue(r.cityLeng);
                q.addBindValue(r.companyName.isNull() ? QVariant() : QVariant(r.companyName));
                ok = ok && q.exec();
            }
        }
        // commit() stands on the left so that an earlier failure does not skip it; that failure
        // still reaches the result.
        ok = db.commit() && ok;
        if (!ok)
            qWarning() << "fixture:" << q.lastError().text() << db.lastError().text();
        db.close();
    }
    // Frees the fixed connection name for the next call.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A few ordinary rows: two prefectures, a city with wards, districts with numbers.
inline QList<DicRow> smallDictionary()
{
    // 千代田 appears twice, as 1000001 without a company and as 1008111 with one. The rows are not in
    // postal order, and ID follows the order given here.
    return {
        {QStringLiteral("1000001"),
         QStringLiteral("東京都"),
         QStringLiteral("千代田区"),
         QStringLiteral("千代田"),
         {},
         0,
         {}},
        {QStringLiteral("1000004"),
         QStringLiteral("東京都"),
         QStringLiteral("千代田区"),
         QStringLiteral("大手町"),
         QStringLiteral(" (次のビルを除く)"),
         0,
         {}},
        {QStringLiteral("1000005"),
         QStringLiteral("東京都"),
         QStringLiteral("千代田区"),
         QStringLiteral("丸の内"),
         {},
         0,
         {}},
        {QStringLiteral("1008111"),
         QStringLiteral("東京都"),
         QStringLiteral("千代田区"),
         QStringLiteral("千代田"),
         {},
         0,
         QStringLiteral("宮内庁")},
        {QStringLiteral("0600042"),
         QStringLiteral("北海道"),
         QStringLiteral("札幌市中央区"),
         QStringLiteral("大通西"),
         {},
         3,
         {}},
        {QStringLiteral("0600061"),
         QStringLiteral("北海道"),
         QStringLiteral("札幌市中央区"),
         QStringLiteral("南一条西"),
         {},
         3,
         {}},
        {QStringLiteral("0640803"),
         QStringLiteral("北海道"),
         QStringLiteral("札幌市中央区"),
         QStringLiteral("南三条西"),
         {},
         3,
         {}},
        {QStringLiteral("0700031"),
         QStringLiteral("北海道"),
         QStringLiteral("旭川市"),
         QStringLiteral("一条通"),
         {},
         0,
         {}},
        {QStringLiteral("0010000"),
         QStringLiteral("北海道"),
         QStringLiteral("札幌市北区"),
         QStringLiteral("以下に掲載がない場合"),
         {},
         3,
         {}},
    };
}

// A folder of its own holding a dictionary.
struct DicFolderFixture
{
    // Deleted with the fixture, dictionary included, so the fixture must outlive whatever reads
    // the file.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file() const { return dir.filePath(QStringLiteral("PostZip1.Dic")); }
    bool write(const QList<DicRow> &rows, const DicShape &shape = {})
    {
        return writeDictionary(file(), rows, shape);
    }
};

// Points the per-user settings at a temporary folder for the whole test program; call before
// anything reads a setting.
inline QString isolateUserSettings()
{
    // Static, so the folder lasts until the program ends and a second call returns the same path.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    return config.path();
}

} // namespace adrolatest
