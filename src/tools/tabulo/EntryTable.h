#pragma once
// The entry table: the grid's riders as records of a database table (SQLite through Qt SQL),
// with the 21 fields in order, and the exports that write the grid out as a text file or a
// database file. Table names are quoted identifiers and every value a bound parameter; no file
// is left half written.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace platform {
class Grid;
}

namespace tabulo {

// The table of a database file is named after the file: its name without folder and extension.
QString databaseTableName(const QString &path);

// The table's field names, in order.
QStringList entryFieldNames();
// An identifier as SQL writes it: in double quotes, inner quotes doubled.
QString quotedIdentifier(const QString &name);

// Defines the table `table` in db (SpaceMode 1 keeps the cells' leading blank, 2 drops it; text
// fields are 2 − SpaceMode characters wider than their record field). False with the reason.
bool CreateEntryTable(QSqlDatabase &db, const QString &table, int spaceMode, QString *error);
// Appends one record per grid row first..last; progress gets each row number.
bool FillEntryTable(QSqlDatabase &db, const QString &table, const platform::Grid &grid, int first,
                    int last, int spaceMode, const std::function<void(int row)> &progress,
                    QString *error);
// The values of a grid row as the table stores them (empty fields as null).
QVariantList recordOf(const platform::Grid &grid, int row, int spaceMode);

// The text file: a quoted heading line and one quoted line per data row, CP932, CR LF.
QByteArray textFileBytes(const platform::Grid &grid, int spaceMode);

struct ExportOutcome
{
    bool ok = false;
    QString message; // for the operator when not ok
};

// Writes the text file at path through the safe save.
ExportOutcome ExportText(const QString &path, const platform::Grid &grid, int spaceMode);

// Writes the database file at path: one table named after the file holding every data row. An
// existing file is copied to BASE/VEKBASE/<name>.<ext> of programFolder (the entry program's
// working folder, any case) while the new one is made and replaced only by a complete file; the
// copy goes once the new file is in place. progress gets each row number.
ExportOutcome ExportDatabase(const QString &path, const platform::Grid &grid,
                             const QString &programFolder,
                             const std::function<void(int row)> &progress = {});

// A database connection of its own on a file, closed and removed with the object.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &path);
    ~ScratchDatabase();
    bool open(QString *error);
    QSqlDatabase db() const;

private:
    QString path_;
    QString name_;
};

} // namespace tabulo
