/*
 * Finds, checks and reads the address dictionary, an SQLite file opened read-only. DicDatabase
 * owns a named Qt connection; PostZipTable moves over the records in key order on top of it, and
 * containsQuery runs substring searches beside it. A table needs setIndex first, then a seek or a
 * move to the first or last record, before fields can be read. Database errors are thrown as
 * DicError, which isUsableDictionary turns into a plain false. The dictionary's folder is kept in
 * the user's settings and, while running, in per-thread variables.
 */
#include "PostDic.h"

#include "platform/TextForms.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlField>
#include <limits>

namespace adrola {

namespace {

const QString kSettingsApp = QStringLiteral("VevEzudIvi1Zuz");
const QString kSettingsSection = QStringLiteral("PostDic");
const QString kSettingsKey = QStringLiteral("DicPath");

struct IndexKey
{
    const char *index;
    const char *field;
};
// The indexes the searches choose and their key fields.
constexpr IndexKey kIndexes[] = {{"idxPostNo", "PostNo"},
                                 {"idxAddress", "Address"},
                                 {"idxCityBanti", "CityBanti"},
                                 {"idxBanti", "BantiName"},
                                 {"idxComPany", "ComPanyName"}};

QString fail(const QString &what, const QSqlError &error)
{
    return what + QStringLiteral(": ") + error.text();
}

// The escape character itself must be escaped too, or a typed backslash would swallow the next
// character: 5%_ becomes 5\%\_.
QString escapedLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QSettings userSettings()
{
    // QSettings cannot be copied, so it has to be returned as a temporary that is built directly
    // in the caller's object. The name is passed as the organization, with no application name.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kSettingsApp);
}

} // namespace

const QStringList &dicFieldNames()
{
    // isUsableDictionary compares a file's columns with this list and expects ten of them, so the
    // list and that count must change together.
    static const QStringList names{QStringLiteral("ID"),        QStringLiteral("PostNo"),
                                   QStringLiteral("Address"),   QStringLiteral("CityBanti"),
                                   QStringLiteral("KenName"),   QStringLiteral("CityName"),
                                   QStringLiteral("BantiName"), QStringLiteral("BantiName2"),
                                   QStringLiteral("CityLeng"),  QStringLiteral("ComPanyName")};
    return names;
}

namespace PostDic {
QString &DicFolder()
{
    // Each thread has its own folder, empty at first; a value assigned through the reference on
    // one thread is not seen on another.
    thread_local QString folder;
    return folder;
}
QString &HostDicFolder()
{
    thread_local QString folder;
    return folder;
}
} // namespace PostDic

QString dicFilePath(const QString &folder)
{
    // An empty folder stands for the root directory, not for the current one.
    const std::string dir = folder.isEmpty() ? std::string("/") : folder.toStdString();
    return QString::fromStdString(platform::paths::findNoCase(dir, kDicFileName.toStdString()));
}

bool dicFileExists(const QString &folder)
{
    return QFileInfo(dicFilePath(folder)).isFile();
}

namespace DicSetting {
QString read()
{
    return userSettings().value(kSettingsSection + u'/' + kSettingsKey).toString();
}
void save(const QString &folder)
{
    QSettings s = userSettings();
    s.setValue(kSettingsSection + u'/' + kSettingsKey, folder);
    // Writes the change out now instead of waiting for the object's destruction or the event loop.
    s.sync();
}
void removeSection()
{
    QSettings s = userSettings();
    // Removes the whole group, with any other keys stored under it.
    s.remove(kSettingsSection);
    s.sync();
}
} // namespace DicSetting

// ---------------------------------------------------------------------------------------------

DicDatabase::DicDatabase(const QString &path) : path_(path)
{
    // Qt keeps connections in one registry by name, and adding a name again replaces the earlier
    // connection. The counter gives each object its own name, so the same file can be open twice.
    static int serial = 0;
    name_ = QStringLiteral("adrola-dic-%1").arg(++serial);
    if (!QFileInfo(path).isFile())
        throw DicError(QStringLiteral("no dictionary file: ") + path);
    QString error;
    {
        // The block ends the life of db and probe before removeDatabase is called below; Qt
        // requires that no handle or query still uses a connection being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            error = fail(QStringLiteral("cannot open ") + path, db.lastError());
        } else {
            // SQLite opens any file; the first read tells whether it is a database.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next())
                error = fail(QStringLiteral("not a database: ") + path, probe.lastError());
        }
    }
    // The destructor does not run when a constructor throws, so the connection is taken out of the
    // registry here.
    if (!error.isEmpty()) {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
        throw DicError(error);
    }
}

DicDatabase::~DicDatabase()
{
    // The false keeps Qt from reopening a closed connection just to close it. Tables built on this
    // database hold a handle and a query, so they must be destroyed first.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

// ---------------------------------------------------------------------------------------------

PostZipTable::PostZipTable(const DicDatabase &database) : db_(database.db())
{
    if (!db_.tables().contains(kTableName, Qt::CaseInsensitive))
        throw DicError(QStringLiteral("no table PostZip"));
}

PostZipTable::~PostZipTable()
{
    query_.finish();
}

void PostZipTable::setIndex(const QString &indexName)
{
    QString field;
    // The name must match kIndexes exactly, while the look into the file below ignores letter
    // case.
    for (const auto &k : kIndexes)
        if (indexName == QLatin1String(k.index))
            field = QLatin1String(k.field);
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                             "tbl_name = ? COLLATE NOCASE AND name = ? COLLATE NOCASE"));
    q.addBindValue(kTableName);
    q.addBindValue(indexName);
    if (field.isEmpty() || !q.exec() || !q.next())
        throw DicError(QStringLiteral("no index ") + indexName);
    // State changes only after the checks, so a refused index leaves the former key and position
    // in place. On success there is no current record until the next seek or move.
    query_.finish();
    keyField_ = field;
    hasRecord_ = eof_ = lastOnly_ = false;
}

// Runs a fresh query in key order and makes its first record current. where may hold placeholders,
// filled from values in order; the key field is joined into the SQL because a column name cannot
// be bound.
void PostZipTable::run(const QString &where, const QVariantList &values, bool descending)
{
    if (keyField_.isEmpty())
        throw DicError(QStringLiteral("no index chosen"));
    const QString order = descending ? QStringLiteral(" DESC") : QString();
    query_.finish();
    query_ = QSqlQuery(db_);
    query_.setForwardOnly(true);
    // ID settles the order of equal keys and must turn with the key. For IDs 4 and 9 under one
    // key, ascending order ends with 9, and the descending query starts with 9, so moveLast finds
    // the true last record.
    const QString sql = QStringLiteral("SELECT * FROM PostZip") + where +
                        QStringLiteral(" ORDER BY ") + keyField_ + order + QStringLiteral(", ID") +
                        order;
    if (!query_.prepare(sql))
        throw DicError(fail(sql, query_.lastError()));
    for (const QVariant &v : values)
        query_.addBindValue(v);
    if (!query_.exec())
        throw DicError(fail(sql, query_.lastError()));
    // Must be cleared before step, which would otherwise report the end at once.
    lastOnly_ = false;
    step();
}

void PostZipTable::step()
{
    // next() returns false both at the end and on a read error; only lastError tells them apart.
    if (lastOnly_ || !query_.next()) {
        if (query_.lastError().isValid())
            throw DicError(fail(QStringLiteral("read"), query_.lastError()));
        hasRecord_ = false;
        eof_ = true;
        record_ = QSqlRecord();
        return;
    }
    // A copy of the row, so moveLast can finish the query and the fields stay readable.
    record_ = query_.record();
    hasRecord_ = true;
    eof_ = false;
}

bool PostZipTable::seek(const QString &probe, bool strict)
{
    // A null text would be bound as NULL, which no key is greater than.
    const QString text = probe.isNull() ? QStringLiteral("") : probe;
    // Finds the first key at or after the probe, not necessarily an equal one: with keys A and C,
    // probe B stops at C. Callers compare the key themselves. Records with a NULL key are not
    // found.
    run(QStringLiteral(" WHERE ") + keyField_ +
            (strict ? QStringLiteral(" > ?") : QStringLiteral(" >= ?")),
        {text});
    return hasRecord_;
}

void PostZipTable::moveFirst()
{
    // Unlike seek, this includes records whose key is NULL, and SQLite sorts those first.
    run(QString(), {});
}

void PostZipTable::moveNext()
{
    if (eof_)
        return;
    step();
}

void PostZipTable::moveLast()
{
    run(QString(), {}, true);
    // The last record is current; the next move passes the end.
    query_.finish();
    // Set after run, which clears it. Without it moveNext would go on through the descending query
    // to smaller keys.
    lastOnly_ = true;
}

QVariant PostZipTable::value(const QString &field) const
{
    if (!hasRecord_)
        throw DicError(QStringLiteral("no current record"));
    const int i = record_.indexOf(field);
    if (i < 0)
        throw DicError(QStringLiteral("no field ") + field);
    return record_.value(i);
}

QString PostZipTable::text(const QString &field) const
{
    const QVariant v = value(field);
    // An empty string passes; only NULL is refused.
    if (v.isNull())
        throw DicError(QStringLiteral("no value in ") + field);
    return v.toString();
}

QString PostZipTable::optionalText(const QString &field) const
{
    // NULL reads as an empty string, but a missing field or record still throws.
    return value(field).toString();
}

short PostZipTable::cityLeng() const
{
    const QVariant v = value(QStringLiteral("CityLeng"));
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // The range is tested before narrowing: 40000 throws, where a plain cast would wrap to -25536.
    if (v.isNull() || !ok || n < std::numeric_limits<short>::min() ||
        n > std::numeric_limits<short>::max())
        throw DicError(QStringLiteral("bad CityLeng"));
    return short(n);
}

// ---------------------------------------------------------------------------------------------

QString containsPattern(const QString &text)
{
    // An empty text gives %%, which matches every value that is not NULL.
    return u'%' + escapedLike(text) + u'%';
}

// Counts all matching records but returns at most limit of them: 250 matches with limit 100 give
// count 250 and 100 rows. fields and orderField are joined into the SQL as they are, so they must
// be column names, and fields must not be empty.
QueryResult containsQuery(const DicDatabase &database, const QStringList &fields,
                          const QString &text, const QString &orderField, int limit)
{
    QStringList tests;
    for (const QString &f : fields)
        tests << f + QStringLiteral(" LIKE ? ESCAPE '\\'");
    const QString where =
        QStringLiteral(" FROM PostZip WHERE ") + tests.join(QStringLiteral(" OR "));
    const QString pattern = containsPattern(text);
    QSqlDatabase db = database.db();

    QueryResult result;
    QSqlQuery count(db);
    count.prepare(QStringLiteral("SELECT count(*)") + where);
    // Each field has its own placeholder, so the same pattern is bound once per field.
    for (qsizetype i = 0; i < fields.size(); ++i)
        count.addBindValue(pattern);
    if (!count.exec() || !count.next())
        throw DicError(fail(QStringLiteral("count"), count.lastError()));
    result.count = count.value(0).toInt();

    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT PostNo, KenName, CityName, BantiName, BantiName2, "
                             "ComPanyName") +
              where + QStringLiteral(" ORDER BY ") + orderField + QStringLiteral(", ID LIMIT ?"));
    for (qsizetype i = 0; i < fields.size(); ++i)
        q.addBindValue(pattern);
    q.addBindValue(limit);
    if (!q.exec())
        throw DicError(fail(QStringLiteral("query"), q.lastError()));
    while (q.next()) {
        if (q.value(0).isNull())
            throw DicError(QStringLiteral("no value in PostNo"));
        result.rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    }
    // The loop also stops on a read error, which would otherwise pass for a complete result.
    if (q.lastError().isValid())
        throw DicError(fail(QStringLiteral("query"), q.lastError()));
    return result;
}

bool hasCompanyRows(const DicDatabase &database)
{
    PostZipTable table(database);
    table.setIndex(QStringLiteral("idxComPany"));
    // A strict seek from the empty text skips NULL and empty names, so any record found has a
    // company name. A dictionary without the table or this index throws.
    return table.seek(QString(), true);
}

bool isUsableDictionary(const QString &path)
{
    try {
        DicDatabase database(path);
        QSqlQuery q(database.db());
        // LIMIT 0 gives the column names without reading a record.
        if (!q.exec(QStringLiteral("SELECT * FROM PostZip LIMIT 0")))
            return false;
        const QSqlRecord rec = q.record();
        if (rec.count() != 10)
            return false;
        // The spaces around each name force whole-word matches, so a column called Banti is not
        // accepted for being part of BantiName. Column order does not matter, and indexes are not
        // checked here.
        const QString list = u' ' + dicFieldNames().join(u' ') + u' ';
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = u' ' + platform::narrowForm(rec.fieldName(i)) + u' ';
            if (!list.contains(name, Qt::CaseSensitive))
                return false;
        }
        return true;
    } catch (const DicError &) {
        return false;
    }
}

} // namespace adrola
