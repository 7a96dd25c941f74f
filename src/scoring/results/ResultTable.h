#pragma once
// The result table: one row per rider and lap of every class that takes part, in a temporary
// SQLite database that lives for one workbook build. The workbook reads each class's rows back in
// the order they were added. Two variants: one integer field per section (`Sec01`..`Sec20`, for a
// workbook saved as a file) or all marks of a lap in one text field `Sec` (the transfer).
#include "scoring/results/ResultSource.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace common {
class RecordReader;
}

namespace scoring::results {

enum class TableLayout { PerSection, Compact };

// The database file of a build: Result$$$.mdb in the program folder's work folder BASE (any case).
QString resultDatabasePath(const QString &programFolder);

class ResultTable
{
public:
    ResultTable();
    ~ResultTable();
    ResultTable(const ResultTable &) = delete;
    ResultTable &operator=(const ResultTable &) = delete;

    // Deletes a file left at path and creates the database with its table ﾘｻﾞﾙﾄ. The folder of
    // path must exist; it is not created.
    bool create(const QString &path, TableLayout layout);
    // Closes the database and deletes its file (also done by the destructor).
    void drop();

    // The n rows (laps 1..n) of the rider in row `row` of the ranking list of lap n of slot.
    bool AddRiderResultRows(const ResultSource &src, int row, int n, int slot,
                            common::RecordReader &records);
    // The rows of every class that takes part, classes in slot order; riderDone (when given) is
    // called after each rider's rows.
    bool addAllRows(const ResultSource &src, common::RecordReader &records,
                    const std::function<void()> &riderDone = {});

    // A class's rows with the fields of its sheet, in the order they were added: 順位, Zno,
    // ﾗｲﾀﾞｰ, ﾏｼﾝ, LJun, the first `sections` section fields (or Sec), TP, AP, 減点, 減点計,
    // ｸﾘｰﾝ計. A null value is an empty field.
    bool classRows(int slot, int sections, QVector<QVector<QVariant>> &rows);

    QString errorString() const { return error_; }
    // The last failure was a read of the event file (not of the database).
    bool eventFileReadFailed() const { return readFailed_; }
    QString path() const { return path_; }

private:
    bool insertRow(const QVector<QVariant> &values);
    bool fail(const QString &what);

    QString connection_;
    QString path_;
    QString error_;
    TableLayout layout_ = TableLayout::PerSection;
    bool readFailed_ = false;
};

// Selected fields of a sheet in the per-section layout (first `sections` section fields) or the
// compact layout, joined for a SELECT.
QString sheetFieldList(TableLayout layout, int sections);

} // namespace scoring::results
