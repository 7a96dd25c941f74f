#pragma once
// The postal dictionary PostZip1.Dic: an SQLite file with the table PostZip (ten fields) and its
// five indexes, always opened read-only. The folder in use and the folder the host named are
// module-level, shared by every postal lookup control of the thread; the per-user setting
// remembers the folder the operator chose.
//
// Every value that comes from outside (typed text, probes) reaches SQL as a bound parameter;
// field and index names in statements come only from the fixed tables below.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace adrola {

inline const QString kDicFileName = QStringLiteral("PostZip1.Dic");
inline const QString kTableName = QStringLiteral("PostZip");

// The ten fields, in the order a dictionary maker writes them.
const QStringList &dicFieldNames();

// A failure of the dictionary (cannot be opened, missing table, index or field, a required value
// absent, a statement the engine refuses). It ends a search in the search's error path.
class DicError : public std::runtime_error
{
public:
    explicit DicError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// Module-level state shared by every control of the thread.
namespace PostDic {
// The active dictionary folder, without trailing separator; empty when none is known.
QString &DicFolder();
// The folder the host last passed to DicPath.
QString &HostDicFolder();
} // namespace PostDic

// The dictionary file of a folder, its name matched without regard to case (an empty folder
// names the file in the root folder).
QString dicFilePath(const QString &folder);
bool dicFileExists(const QString &folder);

// The per-user setting of the dictionary folder.
namespace DicSetting {
// The remembered folder; empty when absent.
QString read();
void save(const QString &folder);
// Deletes the whole section, so the folder reads as absent.
void removeSection();
} // namespace DicSetting

// An open dictionary database (read-only connection of its own).
class DicDatabase
{
public:
    // Opens the file; throws DicError when it is missing or not a database.
    explicit DicDatabase(const QString &path);
    ~DicDatabase();
    DicDatabase(const DicDatabase &) = delete;
    DicDatabase &operator=(const DicDatabase &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    QString path() const { return path_; }

private:
    QString name_;
    QString path_;
};

// A cursor on table PostZip in the order of one of its indexes (the index's key field, then ID):
// seek, moves and field values, as the searches walk the dictionary.
class PostZipTable
{
public:
    // Throws DicError when the table is missing.
    explicit PostZipTable(const DicDatabase &database);
    ~PostZipTable();

    // Chooses the index ("idxPostNo", "idxAddress", "idxCityBanti", "idxBanti", "idxComPany");
    // throws DicError for an index the file does not have. Leaves no current record.
    void setIndex(const QString &indexName);
    QString keyField() const { return keyField_; }

    // Positions at the first record whose key is not less than (strict: greater than) probe.
    // Returns false and leaves no current record when there is none.
    bool seek(const QString &probe, bool strict = false);
    void moveFirst();
    void moveNext();
    void moveLast();
    // A record is current.
    bool hasRecord() const { return hasRecord_; }
    // Moved past the last record.
    bool eof() const { return eof_; }

    // A field that holds a value in every record; throws DicError when absent or when no record
    // is current.
    QString text(const QString &field) const;
    // A field that may be absent: empty then.
    QString optionalText(const QString &field) const;
    // CityLeng as a 16-bit number.
    short cityLeng() const;

private:
    void run(const QString &where, const QVariantList &values, bool descending = false);
    void step();
    QVariant value(const QString &field) const;

    QSqlDatabase db_;
    QString keyField_;
    QSqlQuery query_;
    QSqlRecord record_;
    bool hasRecord_ = false;
    bool eof_ = false;
    bool lastOnly_ = false;
};

// The row of a pattern query (address-contains and company searches).
struct QueryRow
{
    QString postNo, kenName, cityName, bantiName, bantiName2, companyName;
};

// Runs a query for rows whose fields contain text literally (LIKE wildcards in text escaped),
// ordered by orderField then ID. fields are tested with OR. Returns at most limit rows and the
// full count. Throws DicError on a failure.
struct QueryResult
{
    QList<QueryRow> rows;
    int count = 0;
};
QueryResult containsQuery(const DicDatabase &database, const QStringList &fields,
                          const QString &text, const QString &orderField, int limit);

// The pattern for "contains text" under LIKE ... ESCAPE '\'.
QString containsPattern(const QString &text);

// True when the dictionary holds a business row (a ComPanyName greater than the empty text).
// Throws DicError on a failure.
bool hasCompanyRows(const DicDatabase &database);

// The usable-dictionary test of the folder dialog: the file opens, "SELECT * FROM PostZip" gives
// exactly ten fields, and every field name, in its narrow form, is one of the ten names (letter
// case counts).
bool isUsableDictionary(const QString &path);

} // namespace adrola
