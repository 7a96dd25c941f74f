/*
 * Keeps the results of one build in a temporary SQLite table and hands them back class by class.
 * After create, addAllRows walks the classes, AddRiderResultRows turns a rider's record and the
 * grid texts into rows, and insertRow stores them for classRows to select. Row values are filled
 * by position in the order of tableFields, so the two have to change together. The methods find
 * the database by the name in connection_; an empty name means that none is held.
 */
#include "scoring/results/ResultTable.h"

#include "platform/SqlErrorText.h"

#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "platform/Grid.h"
#include "scoring/ranking/LapScore.h"
#include "scoring/results/RiderLaps.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace scoring::results {

namespace {

const QString kTable = QStringLiteral("ﾘｻﾞﾙﾄ");

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString sectionFieldName(int p)
{
    return QStringLiteral("Sec%1").arg(p, 2, 10, QLatin1Char('0'));
}

// The table's fields in order, each with its column type.
QList<QPair<QString, QString>> tableFields(TableLayout layout)
{
    const QString integer = QStringLiteral("INTEGER");
    QList<QPair<QString, QString>> f{{QStringLiteral("ｸﾗｽCD"), integer},
                                     {QStringLiteral("順位"), integer},
                                     {QStringLiteral("Zno"), QStringLiteral("TEXT")},
                                     {QStringLiteral("ﾗｲﾀﾞｰ"), QStringLiteral("VARCHAR(34)")},
                                     {QStringLiteral("ﾏｼﾝ"), QStringLiteral("VARCHAR(14)")},
                                     {QStringLiteral("LJun"), integer}};
    // Six fields stand before the section part and five after it, so Compact has 12 fields and
    // PerSection 11 plus kMaxSections, however many sections a class has.
    if (layout == TableLayout::PerSection) {
        for (int p = 1; p <= kMaxSections; ++p)
            f.append({sectionFieldName(p), integer});
    } else {
        f.append({QStringLiteral("Sec"), QStringLiteral("TEXT")});
    }
    for (const char *name : {"TP", "AP", "減点", "減点計", "ｸﾘｰﾝ計"})
        f.append({QString::fromUtf8(name), integer});
    return f;
}

// The rank as the table keeps it: a positive number, 8100 retired, 9100 disqualified, else null.
QVariant rankValue(const QString &rankText)
{
    const QString t = trimBlanks(rankText);
    if (t == QStringLiteral("ﾘﾀｲｱ"))
        return kRetiredRank;
    if (t == QStringLiteral("失格"))
        return kDisqualifiedRank;
    // An empty text fails the conversion and 0 fails the test below, so both end as null.
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && v > 0)
        return int(v);
    return QVariant();
}

// A machine or club text: never stored empty.
QString notEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// The marks of a lap as one text, one blank between marks.
QString markText(const QString &marks)
{
    // "01E" becomes "0 1 E": E and X stay letters here, whereas sectionValue turns them into
    // points.
    QStringList parts;
    for (const QChar m : marks)
        parts << QString(m);
    return parts.join(QLatin1Char(' '));
}

// A section's points as the per-section fields keep them: null for a blank or a mark that is no
// number.
QVariant sectionValue(QChar mark)
{
    switch (mark.toLatin1()) {
    case 'E':
        return 5;
    case 'X':
        return 10;
    default:
        if (mark >= QLatin1Char('0') && mark <= QLatin1Char('9'))
            return mark.unicode() - u'0';
        return QVariant();
    }
}

QVariant positive(int value)
{
    return value > 0 ? QVariant(value) : QVariant();
}

} // namespace

QString resultDatabasePath(const QString &programFolder)
{
    return common::workFolder(programFolder) + QStringLiteral("/Result$$$.mdb");
}

QString sheetFieldList(TableLayout layout, int sections)
{
    // ｸﾗｽCD is left out because classRows only filters by it. classRows counts the commas of the
    // list, so no field name may contain one. PerSection with 10 sections gives 5 + 10 + 5 = 20
    // fields; sections must not exceed kMaxSections, the last section field of the table.
    QStringList names{QStringLiteral("順位"), QStringLiteral("Zno"), QStringLiteral("ﾗｲﾀﾞｰ"),
                      QStringLiteral("ﾏｼﾝ"), QStringLiteral("LJun")};
    if (layout == TableLayout::PerSection) {
        for (int p = 1; p <= sections; ++p)
            names << sectionFieldName(p);
    } else {
        names << QStringLiteral("Sec");
    }
    names << QStringLiteral("TP") << QStringLiteral("AP") << QStringLiteral("減点")
          << QStringLiteral("減点計") << QStringLiteral("ｸﾘｰﾝ計");
    for (QString &n : names)
        n = quoted(n);
    return names.join(QLatin1Char(','));
}

ResultTable::ResultTable() = default;

ResultTable::~ResultTable()
{
    drop();
}

bool ResultTable::fail(const QString &what)
{
    // A failure counts as one of the database unless the caller sets the flag again after this
    // call.
    readFailed_ = false;
    error_ = what;
    return false;
}

bool ResultTable::create(const QString &path, TableLayout layout)
{
    drop();
    static std::atomic<int> counter{0};
    layout_ = layout;
    path_ = path;
    // connection_ is still empty here, so if the old file cannot be removed, a later drop returns
    // early and leaves it alone.
    if (QFile::exists(path) && !QFile::remove(path))
        return fail(QStringLiteral("%1 を削除できません。").arg(path));
    // Qt replaces a connection when its name is added twice, so the counter gives each table its
    // own. From here on drop cleans up, even when the open or the CREATE fails.
    connection_ = QStringLiteral("trial-result-table-%1").arg(counter.fetch_add(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    if (!db.open())
        return fail(platform::sqlErrorReason(db.lastError()));
    QStringList columns;
    for (const auto &[name, type] : tableFields(layout))
        columns << quoted(name) + QLatin1Char(' ') + type;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(kTable), columns.join(", "))))
        return fail(platform::sqlErrorReason(query.lastError()));
    return true;
}

void ResultTable::drop()
{
    if (connection_.isEmpty())
        return;
    {
        // No QSqlDatabase copy may be in use when a connection is removed, so the inner block ends
        // this one first. The false keeps the lookup from opening the database.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
    if (!path_.isEmpty())
        QFile::remove(path_);
}

bool ResultTable::insertRow(const QVector<QVariant> &values)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    // The INSERT names no columns, so values must hold one entry per table field, in table order.
    // An invalid QVariant is stored as NULL.
    if (!query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                           .arg(quoted(kTable), marks.join(QLatin1Char(',')))))
        return fail(platform::sqlErrorReason(query.lastError()));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return fail(platform::sqlErrorReason(query.lastError()));
    return true;
}

bool ResultTable::AddRiderResultRows(const ResultSource &src, int row, int n, int slot,
                                     common::RecordReader &records)
{
    // The ranking grids lie in one array, kMaxLaps per slot: slot 2 with n 3 is index 2 * kMaxLaps
    // + 2. The ranking row leads to the class list row, and that to the record number.
    const platform::Grid &ranking = src.grids.flxRiderShow[std::size_t(slot * kMaxLaps + n - 1)];
    const platform::Grid &classList = src.grids.flxTryShow[std::size_t(slot)];
    const int classRow = leadingNumber(ranking.textMatrix(row, ridercol::TryShowRow));
    const int recordNo = leadingNumber(classList.textMatrix(classRow, trycol::RecordNo));
    common::RiderRecord rider;
    if (!records.readRider(recordNo, rider)) {
        fail(records.errorString());
        readFailed_ = true;
        return false;
    }
    const int sections = src.state.SlotSectionCount[std::size_t(slot)];
    const RiderLaps laps = riderLaps(rider, sections, n);
    const int fieldCount = int(tableFields(layout_).size());
    for (int l = 1; l <= n; ++l) {
        const LapResult &lap = laps.laps[std::size_t(l - 1)];
        QVector<QVariant> v(fieldCount);
        int f = 0;
        v[f++] = slot;
        if (l == 1) {
            v[f++] = rankValue(ranking.textMatrix(row, ridercol::Rank));
            v[f++] = trimBlanks(ranking.textMatrix(row, ridercol::Bib));
            v[f++] = narrowName(ranking.textMatrix(row, ridercol::Name));
            v[f++] = notEmpty(narrowName(recordText(rider.Machine1, false)).toUpper());
        } else {
            // Steps over 順位 and Zno. The ﾗｲﾀﾞｰ field then takes the club on the last lap: with n
            // 3, lap 2 leaves it null and lap 3 fills it; with n 1 the club is not stored. The
            // final step passes ﾏｼﾝ.
            f += 2;
            v[f++] = l == n ? QVariant(notEmpty(recordText(rider.Club, true))) : QVariant();
            ++f;
        }
        const QString lapRank =
            trimBlanks(classList.textMatrix(classRow, trycol::FirstLapRank + l - 1));
        // A retired or special lap, and every lap of a disqualified rider, leaves LJun null even
        // if the class list holds a rank text.
        if (!lapRank.isEmpty() && !lap.retired && !lap.special && !laps.disqualified)
            v[f] = leadingNumber(lapRank);
        ++f;
        if (layout_ == TableLayout::Compact) {
            v[f++] = lap.special ? kSpecialLapText : markText(lap.marks);
        } else {
            // Runs over all kMaxSections fields so that f ends at TP. With 10 sections, Sec11 and
            // later stay null; a special lap leaves all of them null.
            for (int p = 0; p < kMaxSections; ++p, ++f) {
                if (!lap.special && p < sections)
                    v[f] = sectionValue(lap.marks.at(p));
            }
        }
        v[f++] = positive(lap.timePenalty);
        v[f++] = positive(lap.addedPenalty);
        v[f++] = lap.pointsShown() ? QVariant(lap.points) : QVariant();
        // The totals belong to the rider, not to a lap, so they stand on the first row alone; a
        // retired rider has none.
        if (l == 1 && !laps.retired) {
            v[f++] = laps.totalPoints;
            v[f++] = laps.totalCleans;
        }
        if (!insertRow(v))
            return false;
    }
    return true;
}

bool ResultTable::addAllRows(const ResultSource &src, common::RecordReader &records,
                             const std::function<void()> &riderDone)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // One transaction covers all classes: a failure at any rider takes back every row of this
    // call, and SQLite need not commit each row separately.
    if (!db.transaction())
        return fail(platform::sqlErrorReason(db.lastError()));
    for (int slot = 0; slot < kClassSlots; ++slot) {
        const int n = tableLap(src.grids, slot);
        if (n == 0)
            continue;
        for (int row = 1; row <= rankedRiders(src.grids, slot, n); ++row) {
            if (!AddRiderResultRows(src, row, n, slot, records)) {
                db.rollback();
                return false;
            }
            if (riderDone)
                riderDone();
        }
    }
    if (!db.commit())
        return fail(platform::sqlErrorReason(db.lastError()));
    return true;
}

bool ResultTable::classRows(int slot, int sections, QVector<QVector<QVariant>> &rows)
{
    rows.clear();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const QString fields = sheetFieldList(layout_, sections);
    // No field is a primary key and no row is deleted, so the implicit rowid rises in the order of
    // insertion and a rider's laps 1 to n stay together. buildResultSheets relies on this when it
    // divides the row count by n.
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                           .arg(fields, quoted(kTable), quoted(QStringLiteral("ｸﾗｽCD")))))
        return fail(platform::sqlErrorReason(query.lastError()));
    query.addBindValue(slot);
    if (!query.exec())
        return fail(platform::sqlErrorReason(query.lastError()));
    const int count = int(fields.count(QLatin1Char(',')) + 1);
    while (query.next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = query.value(i).isNull() ? QVariant() : query.value(i);
        rows.append(row);
    }
    // next() returns false at the end and on an error alike, so the error has to be checked after
    // the loop.
    if (query.lastError().isValid())
        return fail(platform::sqlErrorReason(query.lastError()));
    return true;
}

} // namespace scoring::results
