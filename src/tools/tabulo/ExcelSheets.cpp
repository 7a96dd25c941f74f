/*
 * Turns the grid's riders into formatted sheet models, one for all riders or one per class,
 * without writing the workbook file itself. The rows first go into a scratch SQLite table; each
 * sheet is then filled from a query on it, so text, numbers and empty fields arrive as the table
 * stores them. For each sheet, buildWorkbookSheets sets widths, pastes records, writes title and
 * headings, and formats last, since the formatting needs the record count. The scratch file is
 * deleted before the work starts and again at its end, whether or not it succeeded.
 */
#include "ExcelSheets.h"

#include "platform/SqlErrorText.h"

#include "EntryTable.h"
#include "mdlCSVtoExl.h"

#include "platform/Grid.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tabulo {

using namespace common::workbook;

namespace {

constexpr int kFieldCount = 21;
constexpr int kColS = 19;
constexpr int kColumnWidths[kColS] = {13, 5,  13, 14, 4,  7, 8,  26, 13, 13,
                                      10, 30, 26, 14, 14, 8, 10, 14, 14};
constexpr int kFillTitle = 17;
constexpr int kFillHeading = 24;
constexpr int kFillFirstColumns = 35;
constexpr int kFillTotals = 15;

// One letter is enough for columns 1 to 26: 3 gives C and 19 gives S.
QString columnLetter(int col)
{
    return QString(QChar(u'A' + (col - 1)));
}

// The row-2 headings: the grid's class heading, the rider headings, ClassCode and ZnCode.
void writeHeadings(SheetModel &sheet, const platform::Grid &grid)
{
    // The class heading moves to column 1, and a grid column c from ColZno on lands in sheet
    // column c - 2. The last one therefore ends at cols - 3, and the two code headings follow it
    // without a gap.
    sheet.setText(2, 1, grid.textMatrix(0, ColClass));
    for (int c = ColZno; c < grid.cols(); ++c)
        sheet.setText(2, c - 2, grid.textMatrix(0, c));
    sheet.setText(2, grid.cols() - 2, QStringLiteral("ClassCode"));
    sheet.setText(2, grid.cols() - 1, QStringLiteral("ZnCode"));
}

// Pastes the records of a query at A3; the number of records.
int pasteRecords(SheetModel &sheet, QSqlQuery &q)
{
    int row = 3;
    while (q.next()) {
        for (int f = 0; f < kFieldCount; ++f) {
            const QVariant v = q.value(f);
            // A null field leaves its cell unset, so the counting formula of the totals row passes
            // over it.
            if (v.isNull())
                continue;
            // The stored type decides the cell's type: text stays text and keeps leading zeros or
            // blanks, anything else becomes a number.
            if (v.typeId() == QMetaType::QString)
                sheet.setText(row, f + 1, v.toString());
            else
                sheet.setNumber(row, f + 1, v.toDouble());
        }
        ++row;
    }
    // Row 3 holds the first record, so ten records leave row at 13 and return 10.
    return row - 3;
}

// SUBTOTAL with function 3 counts the non-empty cells and leaves out filtered rows, so the total
// follows a filter set in the spreadsheet. Column 3 with last row 12 and 名 gives
// =SUBTOTAL(3,C3:C12) & "名".
QString totalFormula(int col, int last, const QString &unit)
{
    const QString c = columnLetter(col);
    return QStringLiteral("=SUBTOTAL(3,") + c + QStringLiteral("3:") + c + QString::number(last) +
           QStringLiteral(") & \"") + unit + QLatin1Char('"');
}

} // namespace

void SetExcelColumnWidths(SheetModel &sheet)
{
    for (int c = 1; c <= kColS; ++c)
        sheet.setColumnWidth(c, kColumnWidths[c - 1]);
}

void FormatExcelSheet(SheetModel &sheet, int n, bool totals)
{
    // Rows 1 and 2 are title and headings: ten records end at row 12, and the totals row, when
    // asked for, is row 13.
    const int data = n + 2;
    const int last = totals ? n + 3 : n + 2;
    sheet.merge(cells(1, 1, 1, 3));
    sheet.setHAlign(cell(1, 1), HAlign::Center);
    sheet.setAllBorders(cells(2, 1, last, kColS), true);
    sheet.setFill(cells(1, 1, 1, kColS), kFillTitle);
    sheet.setFill(cells(2, 1, 2, kColS), kFillHeading);
    sheet.setHAlign(cells(2, 1, 2, kColS), HAlign::Center);
    // The text format covers the block first and the number formats below then replace it in their
    // columns, so this order matters. It stops at the last record, which keeps the totals formulas
    // out of cells formatted as text.
    sheet.setNumberFormat(cells(2, 1, data, kColS), QStringLiteral("@"));
    if (n > 0) {
        sheet.setHAlign(cells(3, 2, data, 2), HAlign::Right);
        sheet.setHAlign(cells(3, 17, data, 17), HAlign::Right);
        sheet.setNumberFormat(cells(3, 17, data, kColS), QStringLiteral("0"));
    }
    // Without records and totals last is 2, and the range from row 3 would run backwards.
    if (last >= 3)
        sheet.setNumberFormat(cells(3, 5, last, 5), QStringLiteral("0"));
    sheet.setShrinkToFit(cells(1, 1, last, kColS));
    if (!totals)
        return;
    sheet.setFill(cells(3, 1, last, 3), kFillFirstColumns);
    // Painted after the first three columns, so the totals row has one colour across its whole
    // width.
    sheet.setFill(cells(last, 1, last, kColS), kFillTotals);
    sheet.setHAlign(cells(last, 1, last, 16), HAlign::Center);
    sheet.setText(last, 1, QStringLiteral("合　計"));
    sheet.setFormula(last, 3, totalFormula(3, data, QStringLiteral("名")));
    sheet.setFormula(last, 9, totalFormula(9, data, QStringLiteral("台")));
    sheet.setFormula(last, 10, totalFormula(10, data, QStringLiteral("台")));
    // Row 3, column 4 is the first record's cell right of the coloured columns A to C; the panes
    // split there.
    sheet.select(3, 4);
    sheet.freezePanes(3, 4);
}

bool buildWorkbookSheets(const platform::Grid &grid, const WorkbookOptions &options,
                         QVector<WorkbookSheet> &sheets, QString *error,
                         const std::function<void(int percent)> &progress)
{
    QFile::remove(options.scratchPath);
    bool ok = false;
    {
        // The inner block ends the connection before the file is removed below. db is declared
        // after scratch and so goes first, because Qt expects no handle to be left when a
        // connection is removed.
        ScratchDatabase scratch(options.scratchPath);
        if (!scratch.open(error)) {
            QFile::remove(options.scratchPath);
            return false;
        }
        QSqlDatabase db = scratch.db();
        const QString table =
            options.perClass ? QStringLiteral("Damy_Table_Name") : options.fileName;
        const int last = grid.rows() - 1;
        // With 20 riders, row 5 reports 25. The test on last also prevents a division by zero.
        auto percent = [&](int row) {
            if (progress && last > 0)
                progress(row * 100 / last);
        };
        ok = CreateEntryTable(db, table, options.spaceMode, error) &&
             FillEntryTable(db, table, grid, 1, last, options.spaceMode, percent, error);
        // The classes in the order their groups appear in the grid.
        QStringList classes;
        if (options.perClass) {
            for (int r = 1; r <= last; ++r) {
                const QString name = grid.textMatrix(r, ColClass);
                // A name is compared with the previous group alone, so the rows must already be
                // grouped by class.
                if (classes.isEmpty() || classes.last() != name)
                    classes << name;
            }
        } else {
            classes << options.fileName;
        }
        // Index k pairs a sheet name with its class: the adapted name goes on the sheet, while the
        // title and the query use the class as the grid has it.
        const QStringList names = validSheetNames(classes);
        for (int k = 0; ok && k < classes.size(); ++k) {
            QSqlQuery q(db);
            QString sql = QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(table));
            if (options.perClass)
                sql +=
                    QStringLiteral(" WHERE %1 = ?").arg(quotedIdentifier(QStringLiteral("クラス")));
            // rowid follows the order of insertion, which keeps the riders in grid order.
            ok = q.prepare(sql + QStringLiteral(" ORDER BY rowid"));
            // The value must match the stored text: space mode 1 puts one blank before the class,
            // mode 2 none.
            if (options.perClass)
                q.addBindValue(QString(2 - options.spaceMode, QLatin1Char(' ')) + classes[k]);
            ok = ok && q.exec();
            if (!ok) {
                if (error)
                    *error = platform::sqlErrorReason(q.lastError());
                // Sheets appended before the failing one stay in the caller's list, so the list
                // counts only when the result is true.
                break;
            }
            WorkbookSheet sheet;
            sheet.name = names[k];
            SetExcelColumnWidths(sheet.sheet);
            const int n = pasteRecords(sheet.sheet, q);
            sheet.sheet.setText(1, 1, classes[k]);
            writeHeadings(sheet.sheet, grid);
            FormatExcelSheet(sheet.sheet, n, options.totals);
            sheets.append(std::move(sheet));
        }
        db.close();
    }
    QFile::remove(options.scratchPath);
    return ok;
}

} // namespace tabulo
