#include "ClubMaster.h"

#include "platform/QtFileError.h"
#include "platform/QtText.h"
#include "platform/SqlErrorText.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cerrno>

namespace common {

namespace {

const QString kTable = QStringLiteral("ｸﾗﾌﾞﾏｽﾀｰ");

// The table name as an SQL identifier.
QString quotedTable()
{
    return QLatin1Char('"') + QString(kTable).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// SQLite's result code for a database it may not write.
constexpr int kSqliteReadOnly = 8;

// A LIKE pattern that matches text literally.
QString likeLiteral(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

QString ClubMaster::tableName()
{
    return kTable;
}

QString ClubMaster::pathIn(const QString &programFolder)
{
    // Found case-insensitively, as the entry program and the master program name it differently.
    const std::string folder = programFolder.toStdString();
    const std::string mst = platform::paths::findNoCase(folder, "MST");
    return QString::fromStdString(platform::paths::findNoCase(mst, "Clbmst.mdb"));
}

ClubMaster::ClubMaster(QString path) : path_(std::move(path)) {}

ClubMaster::~ClubMaster()
{
    close();
}

void ClubMaster::close()
{
    if (connection_.isEmpty())
        return;
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
    readOnly_ = false;
}

bool ClubMaster::fail(const QString &what)
{
    error_ = what;
    return false;
}

bool ClubMaster::open(bool createMissing)
{
    if (isOpen())
        return true;
    const QFileInfo info(path_);
    if (info.isDir())
        return fail(platform::systemErrorReason(EISDIR));
    if (info.exists() && !info.isFile())
        return fail(platform::systemErrorReason(EINVAL));
    const bool exists = info.exists();
    if (!exists && !createMissing)
        return fail(QStringLiteral("ファイルがありません。"));
    // SQLite would take an empty file for an empty database: the master program makes nothing.
    if (exists && info.size() == 0 && !createMissing)
        return fail(QStringLiteral("ファイルが空です (0 バイト)"));
    if (!exists && !QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("フォルダーを作成できません。"));
    const QString name = QStringLiteral("clubs-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path_);
        // A file its owner may not write is only read, even by the super-user.
        const bool readOnly = exists && !platform::safesave::mayWrite(path_.toStdString());
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        bool ok = db.open();
        if (ok && createMissing)
            ok = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT, ClabName TEXT)")
                            .arg(quotedTable()));
        bool tableMissing = false;
        if (ok && !createMissing) {
            // Only read here, so that a file the master program refuses stays as it was.
            ok = q.prepare(
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
            q.addBindValue(kTable);
            ok = ok && q.exec();
            tableMissing = ok && !q.next();
            ok = ok && !tableMissing;
        }
        ok = ok && q.exec(QStringLiteral("SELECT ID, ClabName FROM %1 LIMIT 1").arg(quotedTable()));
        if (ok) {
            connection_ = name;
            readOnly_ = readOnly;
        } else {
            error_ = tableMissing ? QStringLiteral("クラブマスターの表 %1 がありません").arg(kTable)
                                  : platform::sqlErrorReason(
                                        q.lastError().isValid() ? q.lastError() : db.lastError());
            db.close();
        }
    }
    if (connection_.isEmpty()) {
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    return true;
}

std::optional<QStringList> ClubMaster::names(Match match, const QString &text)
{
    if (!open(false))
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_));
    QString sql = QStringLiteral("SELECT ClabName FROM %1").arg(quotedTable());
    if (match != Match::All)
        sql += QStringLiteral(" WHERE ClabName LIKE ? ESCAPE '\\'");
    q.prepare(sql + QStringLiteral(" ORDER BY ClabName"));
    if (match == Match::Prefix)
        q.addBindValue(likeLiteral(text) + QLatin1Char('%'));
    else if (match == Match::Exact)
        q.addBindValue(likeLiteral(text));
    if (!q.exec()) {
        error_ = platform::sqlErrorReason(q.lastError());
        return std::nullopt;
    }
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool ClubMaster::add(const QString &name)
{
    return insert(name).has_value();
}

std::optional<QList<ClubMaster::Row>> ClubMaster::rows(bool byName)
{
    if (!open(false))
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.exec(QStringLiteral("SELECT ID, ClabName FROM %1 ORDER BY %2")
                    .arg(quotedTable(),
                         byName ? QStringLiteral("ClabName, ID") : QStringLiteral("ID")))) {
        error_ = platform::sqlErrorReason(q.lastError());
        return std::nullopt;
    }
    QList<Row> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

bool ClubMaster::writable(const QString &name)
{
    // The master feeds the event file's club field, which holds code page 932 only: a name it
    // cannot hold is refused here rather than turned into "?" there.
    const platform::UnwritableText bad = platform::unwritableText(QStringLiteral("クラブ名"), name);
    if (bad.found())
        error_ = platform::unwritableMessage(bad);
    return !bad.found();
}

bool ClubMaster::mayChange()
{
    // The super-user's writes pass over the permission bits; the owner's missing write bit is
    // honoured here, with the words the database gives any other user.
    if (!platform::safesave::mayWrite(path_.toStdString()))
        return fail(platform::sqliteCodeReason(kSqliteReadOnly));
    // Opened while its owner could not write it and made writable since: opened again for writing.
    if (readOnly_) {
        close();
        return open(false);
    }
    return true;
}

std::optional<qint64> ClubMaster::insert(const QString &name)
{
    if (!writable(name) || !open(false) || !mayChange())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("INSERT INTO %1 (ClabName) VALUES (?)").arg(quotedTable()));
    q.addBindValue(name);
    if (!q.exec()) {
        error_ = platform::sqlErrorReason(q.lastError());
        return std::nullopt;
    }
    return q.lastInsertId().toLongLong();
}

bool ClubMaster::rename(qint64 id, const QString &name)
{
    if (!writable(name) || !open(false) || !mayChange())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("UPDATE %1 SET ClabName = ? WHERE ID = ?").arg(quotedTable()));
    q.addBindValue(name);
    q.addBindValue(id);
    if (!q.exec() || q.numRowsAffected() != 1)
        return fail(q.lastError().isValid() ? platform::sqlErrorReason(q.lastError())
                                            : QStringLiteral("行がありません。"));
    return true;
}

bool ClubMaster::remove(qint64 id)
{
    if (!open(false) || !mayChange())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(quotedTable()));
    q.addBindValue(id);
    if (!q.exec() || q.numRowsAffected() != 1)
        return fail(q.lastError().isValid() ? platform::sqlErrorReason(q.lastError())
                                            : QStringLiteral("行がありません。"));
    return true;
}

} // namespace common
