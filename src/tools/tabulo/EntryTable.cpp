/*
 * Writes the entry grid out either as a quoted, comma-separated text file or as a SQLite database
 * holding one table. The text is put together in memory and handed to saveFile() in one piece. The
 * database is built in a temporary folder, where the table is created and then filled in one
 * transaction, and it is copied to its destination only after its connection is closed, so a
 * failed build leaves the destination untouched. The spaceMode arithmetic expects 1 (a blank in
 * front of the text) or 2 (none).
 */
#include "EntryTable.h"

#include "platform/SqlErrorText.h"

#include "platform/QtFileError.h"

#include "mdlCSVtoExl.h"

#include "common/FilePaths.h"
#include "platform/Grid.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace tabulo {

namespace {

// Chooses both the SQL type and the conversion in recordOf(). Single becomes REAL, which SQLite
// keeps in eight bytes, so a double fits without rounding.
enum class FieldKind { Text, Int16, Single };

struct EntryField
{
    const char16_t *name;
    FieldKind kind;
    int size; // base size in characters; 0: the default text size
    int column;
};
// The order here is the order of the table's columns and of the values from recordOf(). The INSERT
// names no columns, so the two must stay in step.
const EntryField kFields[] = {
    {u"クラス", FieldKind::Text, 0, ColClass},
    {u"Zno", FieldKind::Text, 4, ColZno},
    {u"氏名", FieldKind::Text, 14, ColName},
    {u"フリカナ", FieldKind::Text, 14, ColReading},
    {u"歳", FieldKind::Int16, 0, ColAge},
    {u"ﾗｲｾﾝｽ", FieldKind::Text, 6, ColLicence},
    {u"所属県", FieldKind::Text, 8, ColPrefecture},
    {u"クラブ", FieldKind::Text, 34, ColClub},
    {u"マシン１", FieldKind::Text, 0, ColMachine1},
    {u"マシン２", FieldKind::Text, 0, ColMachine2},
    {u"郵便番号", FieldKind::Text, 8, ColPostal},
    {u"住所１", FieldKind::Text, 38, ColAddress1},
    {u"住所２", FieldKind::Text, 38, ColAddress2},
    {u"自宅Tel", FieldKind::Text, 13, ColPhone},
    {u"緊急Tel", FieldKind::Text, 13, ColEmergency},
    {u"備考", FieldKind::Text, 15, ColRemarks},
    {u"エントリー料", FieldKind::Text, 5, ColEntryFee},
    {u"ライセンス区分", FieldKind::Text, 10, ColLicenceClass},
    {u"アシスタント", FieldKind::Text, 14, ColAssistant},
    {u"ClassCode", FieldKind::Int16, 0, ColClassCode},
    {u"ZnoCode", FieldKind::Single, 0, ColSortKey},
};

// Cell text for both exports passes through here, so no NUL character reaches a record or the text
// file.
QString noNul(QString text)
{
    return text.remove(QChar(0));
}

QString columnType(const EntryField &f, int spaceMode)
{
    switch (f.kind) {
    case FieldKind::Int16:
        return QStringLiteral("SMALLINT");
    case FieldKind::Single:
        return QStringLiteral("REAL");
    case FieldKind::Text:
        break;
    }
    if (f.size == 0)
        return QStringLiteral("TEXT");
    // Leaves room for the blank: a size of 14 gives VARCHAR(15) with spaceMode 1 and VARCHAR(14)
    // with 2. Zno never gets a blank and stays at 4. SQLite does not enforce these widths.
    const int width = f.size + (f.column == ColZno ? 0 : 2 - spaceMode);
    return QStringLiteral("VARCHAR(%1)").arg(width);
}

// An item of the text file: in double quotes, quotes inside written as they are.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + noNul(text) + QLatin1Char('"');
}

// A rider cell as the text file writes it: a leading blank dropped; one put in front with
// SpaceMode 1.
QString textCell(const QString &cell, int spaceMode)
{
    // At most one blank is dropped. With spaceMode 1 both "A" and " A" come out as " A"; with 2
    // both give "A".
    QString t = cell.startsWith(QLatin1Char(' ')) ? cell.mid(1) : cell;
    return spaceMode == 1 ? QLatin1Char(' ') + t : t;
}

QString reason(const QSqlQuery &q, const QSqlDatabase &db)
{
    // When transaction() or commit() fails, the query has no error of its own, so the connection's
    // error is used.
    return platform::sqlErrorReason(q.lastError().isValid() ? q.lastError() : db.lastError());
}

} // namespace

QString databaseTableName(const QString &path)
{
    // Only the last suffix is cut off: "a.b.mdb" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

QStringList entryFieldNames()
{
    QStringList names;
    for (const EntryField &f : kFields)
        names << QString::fromUtf16(f.name);
    return names;
}

QString quotedIdentifier(const QString &name)
{
    QString n = name;
    // A quote inside the name is doubled, so a"b becomes "a""b". The table name comes from a file
    // name and may hold characters that SQL would not take bare.
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool CreateEntryTable(QSqlDatabase &db, const QString &table, int spaceMode, QString *error)
{
    QStringList columns;
    for (const EntryField &f : kFields)
        columns << quotedIdentifier(QString::fromUtf16(f.name)) + QLatin1Char(' ') +
                       columnType(f, spaceMode);
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(quotedIdentifier(table), columns.join(QStringLiteral(", ")))))
        return true;
    if (error)
        *error = reason(q, db);
    return false;
}

QVariantList recordOf(const platform::Grid &grid, int row, int spaceMode)
{
    QVariantList values;
    for (const EntryField &f : kFields) {
        const QString cell = noNul(grid.textMatrix(row, f.column));
        // Left unset, this is bound as NULL, so an empty cell is stored as NULL and not as an
        // empty text.
        QVariant v;
        if (f.column == ColClass) {
            if (!cell.isEmpty())
                v = QString(2 - spaceMode, QLatin1Char(' ')) + cell;
        } else if (f.kind == FieldKind::Int16) {
            // Text that is not a whole number is stored as 0, which is what toInt() returns on
            // failure.
            if (!cell.trimmed().isEmpty())
                v = int(cell.trimmed().toInt());
        } else if (f.kind == FieldKind::Single) {
            // The number the cell shows (0.05 is stored as 0.05, not as the single nearest to
            // it); a text that is no number is kept as it is.
            const QString text = cell.trimmed();
            bool isNumber = false;
            // The C locale reads a full stop as the decimal point whatever the system's regional
            // settings are.
            const double number = QLocale::c().toDouble(text, &isNumber);
            if (!text.isEmpty())
                v = isNumber ? QVariant(number) : QVariant(text);
        } else if (f.column == ColZno) {
            if (!cell.isEmpty())
                v = cell;
        } else if (cell.size() > 1) {
            // The first character is taken to be the blank: " AB" is stored as "AB" with spaceMode
            // 2 and unchanged with 1. A cell holding just that blank becomes NULL.
            v = cell.mid(spaceMode - 1);
        }
        values << v;
    }
    return values;
}

// Rows first to last are both included, and they are stored together or not at all. When last is
// below first, an empty transaction is committed and the result is true. progress may be empty;
// otherwise it is called before each row is stored.
bool FillEntryTable(QSqlDatabase &db, const QString &table, const platform::Grid &grid, int first,
                    int last, int spaceMode, const std::function<void(int row)> &progress,
                    QString *error)
{
    QStringList marks;
    for (int i = 0; i < int(std::size(kFields)); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    const bool ok = db.transaction() &&
                    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                  .arg(quotedIdentifier(table), marks.join(QLatin1Char(','))));
    for (int r = first; ok && r <= last; ++r) {
        if (progress)
            progress(r);
        // addBindValue() fills the placeholders from left to right and starts again at the first
        // one after exec(), so the prepared statement serves every row.
        for (const QVariant &v : recordOf(grid, r, spaceMode))
            q.addBindValue(v);
        if (!q.exec()) {
            if (error)
                *error = reason(q, db);
            db.rollback();
            return false;
        }
    }
    if (ok && db.commit())
        return true;
    // The reason is read before rollback(), which can replace the connection's last error.
    if (error)
        *error = reason(q, db);
    db.rollback();
    return false;
}

QByteArray textFileBytes(const platform::Grid &grid, int spaceMode)
{
    QString text;
    QStringList head{quoted(grid.textMatrix(0, ColClass))};
    for (int c = ColZno; c < ColumnCount; ++c)
        head << quoted(grid.textMatrix(0, c));
    // These two headings are fixed here, not read from the grid, and match the two values added at
    // the end of each row below.
    head << quoted(QStringLiteral("ClassCode")) << quoted(QStringLiteral("ZnoCode"));
    text += head.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    // Row 0 holds the headings, so a grid with no other row gives a file of one line.
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList items{quoted(grid.textMatrix(r, ColClass))};
        for (int c = ColZno; c < ColumnCount; ++c)
            items << quoted(textCell(grid.textMatrix(r, c), spaceMode));
        items << quoted(grid.textMatrix(r, ColClassCode)) << quoted(grid.textMatrix(r, ColSortKey));
        text += items.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return QByteArray::fromStdString(platform::sjis::encode(text.toStdString()));
}

ExportOutcome ExportText(const QString &path, const platform::Grid &grid, int spaceMode)
{
    const platform::safesave::Result r = platform::safesave::saveFile(
        path.toStdString(), textFileBytes(grid, spaceMode).toStdString());
    return {r.ok, QString::fromStdString(r.message)};
}

// ---------------------------------------------------------------------------------------------

ScratchDatabase::ScratchDatabase(const QString &path)
    : path_(path), name_(QStringLiteral("tabulo-") + QUuid::createUuid().toString())
{
}

ScratchDatabase::~ScratchDatabase()
{
    // The connection exists only if open() was called. The handle used for closing is a temporary
    // that is gone by the next statement, as removeDatabase() needs the connection to be out of
    // use.
    if (QSqlDatabase::contains(name_)) {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
}

bool ScratchDatabase::open(QString *error)
{
    // The connection stays registered under name_ even when opening fails; the destructor removes
    // it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path_);
    if (db.open())
        return true;
    if (error)
        *error = platform::sqlErrorReason(db.lastError());
    return false;
}

QSqlDatabase ScratchDatabase::db() const
{
    // The false argument hands back the connection as it is, without trying to open it.
    return QSqlDatabase::database(name_, false);
}

ExportOutcome ExportDatabase(const QString &path, const platform::Grid &grid,
                             const QString &programFolder,
                             const std::function<void(int row)> &progress)
{
    const QString name = databaseTableName(path);
    // Deletes the folder and the database built in it on every return from here on.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return {false,
                platform::fileErrorReason(QFileDevice::UnspecifiedError, scratch.errorString())};
    const QString built = scratch.filePath(QStringLiteral("entry.sqlite"));
    QString error;
    {
        ScratchDatabase base(built);
        bool ok = base.open(&error);
        // Declared after base, so this handle is gone before base's destructor removes the
        // connection.
        QSqlDatabase db = base.db();
        // The && chain stops at the first failure, so error keeps that step's reason. Filling
        // starts at row 1, below the headings.
        ok = ok && CreateEntryTable(db, name, 2, &error) &&
             FillEntryTable(db, name, grid, 1, grid.rows() - 1, 2, progress, &error);
        // Closed on success and failure alike, so the file is complete and released before it is
        // copied or deleted.
        db.close();
        if (!ok)
            return {false, error};
    }
    // The old file is kept aside while the new one replaces it.
    QString backup;
    if (QFileInfo::exists(path)) {
        // In the entry program's working folder, under the name it has there.
        const QString folder = common::workCopyFolder(programFolder);
        if (common::makeFolder(folder, nullptr)) {
            backup = folder + QLatin1Char('/') + QFileInfo(path).fileName();
            platform::safesave::copyFile(path.toStdString(), backup.toStdString());
        }
    }
    const platform::safesave::Result copied =
        platform::safesave::copyFile(built.toStdString(), path.toStdString());
    if (!backup.isEmpty())
        QFile::remove(backup);
    return {copied.ok, QString::fromStdString(copied.message)};
}

} // namespace tabulo
