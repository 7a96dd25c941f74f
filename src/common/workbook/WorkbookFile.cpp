/*
 * Writes SheetModel sheets to an xlsx file through libxlsxwriter and puts failures into words for
 * the user. writeWorkbook makes the sheet names valid, has writeSheet copy each model into its
 * worksheet, and closes the workbook, which is when the file is packed. Formats lives through all
 * of this, sharing formats between cells of equal look and holding the texts the library is given.
 * Errors travel as a library code plus the system's errno, so errno is cleared before library work
 * and read right after it; when it tells nothing, the folder's free space is asked.
 */
#include "common/workbook/WorkbookFile.h"

#include "platform/QtFileError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <xlsxwriter.h>

#include <cerrno>
#include <list>
#include <sys/statvfs.h>
#include <unistd.h>

namespace common::workbook {

namespace {

// The longest sheet name the spreadsheet format allows, in characters.
constexpr int kMaxSheetName = 31;

// Codes of the library that stand for a file the system refused: the workbook, the library's
// scratch files (some cells are built through one), the packing into the workbook.
bool isFileFailure(int libraryError)
{
    switch (libraryError) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

// The system's error number of a refusal in folder: the one left when there is one, else what
// the folder's free space and inodes tell.
int refusalIn(const QString &folder, int leftError)
{
    return leftError != 0 ? leftError : folderSpaceError(folder);
}

// Turns a wanted name into one the format accepts: "a/b" becomes "a_b". number is the sheet's
// position counted from 1 and serves only for an empty name, so the second sheet without a name
// becomes "Sheet2". Two results can still be equal; validSheetNames sorts that out.
QString cleanSheetName(const QString &wanted, int number)
{
    QString name = wanted;
    for (QChar &c : name) {
        if (QStringLiteral(":\\/?*[]").contains(c))
            c = QLatin1Char('_');
    }
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    // Cut before the check of the last character, because the cut can leave an apostrophe at the
    // end that stood in the middle before.
    name = name.left(kMaxSheetName);
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("Sheet%1").arg(number);
    return name;
}

// One format per distinct look of a cell, made on first use.
class Formats
{
public:
    explicit Formats(lxw_workbook *wb) : wb_(wb) {}

    lxw_format *cellFormat(const CellStyle &s, const CellBorders &b)
    {
        // Everything that shapes the format has to be part of this key. A new field of CellStyle
        // that is missing here would give two different looks the same cached format. The colour
        // is 0 because cells themselves are written in the default text colour.
        const QString key = styleKey(s, 0) + QStringLiteral("|%1%2%3%4")
                                                 .arg(int(b.top))
                                                 .arg(int(b.bottom))
                                                 .arg(int(b.left))
                                                 .arg(int(b.right));
        if (lxw_format *f = cache_.value(key))
            return f;
        lxw_format *f = fontFormat(s, 0);
        if (s.fill != 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, paletteColour(s.fill));
        }
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, text(s.numberFormat));
        // Horizontal and vertical alignment go through the same library call but are kept apart in
        // the format, so centring vertically further down does not undo this one.
        if (s.hAlign == HAlign::Center)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (s.hAlign == HAlign::Right)
            format_set_align(f, LXW_ALIGN_RIGHT);
        if (s.shrink)
            format_set_shrink(f);
        if (s.vCenter)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (b.top)
            format_set_top(f, LXW_BORDER_THIN);
        if (b.bottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (b.left)
            format_set_left(f, LXW_BORDER_THIN);
        if (b.right)
            format_set_right(f, LXW_BORDER_THIN);
        cache_.insert(key, f);
        return f;
    }

    // The font of a rich text run in a cell of style s, in colour (0 = the default colour).
    lxw_format *runFormat(const CellStyle &s, unsigned colour)
    {
        // The prefix keeps runs apart from cell formats in the shared cache. Borders are left out,
        // as a run carries a font only.
        const QString key = QStringLiteral("run|") + styleKey(s, colour);
        if (lxw_format *f = cache_.value(key))
            return f;
        lxw_format *f = fontFormat(s, colour);
        cache_.insert(key, f);
        return f;
    }

    // Keeps a text alive until the workbook is closed (formats keep pointers to some texts).
    const char *text(const QString &s)
    {
        // Elements of a list stay where they are while it grows, so pointers handed out earlier
        // remain valid.
        texts_.push_back(s.toUtf8());
        return texts_.back().constData();
    }

private:
    static QString styleKey(const CellStyle &s, unsigned colour)
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
            .arg(s.fontName)
            .arg(s.fontSize)
            .arg(int(s.bold))
            .arg(s.fill)
            .arg(s.numberFormat)
            .arg(int(s.hAlign))
            .arg(int(s.vCenter))
            .arg(colour)
            .arg(int(s.shrink));
    }

    // Adds a new format to the workbook on every call, so callers look in the cache first. Fields
    // at their defaults are not set, which leaves the library's own font and size in force.
    lxw_format *fontFormat(const CellStyle &s, unsigned colour)
    {
        lxw_format *f = workbook_add_format(wb_);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, text(s.fontName));
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (colour != 0)
            format_set_font_color(f, colour);
        return f;
    }

    // Not owned: workbook_close frees the workbook together with its formats, so the cached
    // pointers must not be used after it.
    lxw_workbook *wb_;
    QHash<QString, lxw_format *> cache_;
    std::list<QByteArray> texts_;
};

constexpr unsigned kRed = 0xFF0000;

// Writes a text whose middle part is red. row and col count from 0 here, unlike in SheetModel. The
// text is split in three: "ABCDE" with redFrom 1 and redLength 2 gives "A", "BC" and "DE", and the
// run with index 1 gets the red font.
lxw_error writeRichText(lxw_worksheet *ws, int row, int col, const CellValue &v,
                        const CellStyle &style, lxw_format *cellFormat, Formats &formats)
{
    const QString runs[] = {v.text.left(v.redFrom), v.text.mid(v.redFrom, v.redLength),
                            v.text.mid(v.redFrom + v.redLength)};
    std::vector<lxw_rich_string_tuple> tuples;
    for (int i = 0; i < 3; ++i) {
        // A red part at the very start or end leaves an empty run beside it, which is not passed
        // on.
        if (runs[i].isEmpty())
            continue;
        tuples.push_back(lxw_rich_string_tuple{formats.runFormat(style, i == 1 ? kRed : 0),
                                               const_cast<char *>(formats.text(runs[i]))});
    }
    if (tuples.size() < 2)
        return worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), formats.text(v.text),
                                      cellFormat);
    // The pointers are taken once tuples is complete; a later push_back could move its elements
    // and leave them dangling.
    std::vector<lxw_rich_string_tuple *> list;
    for (lxw_rich_string_tuple &t : tuples)
        list.push_back(&t);
    // The library finds the end of the array by this null pointer.
    list.push_back(nullptr);
    return worksheet_write_rich_string(ws, lxw_row_t(row), lxw_col_t(col), list.data(), cellFormat);
}

// The first refusal of the library while the sheet is written, with the system's error number
// it left when that refusal was of a file (*left, else 0).
lxw_error writeSheet(lxw_worksheet *ws, const SheetModel &sheet, Formats &formats, int *left)
{
    lxw_error err = LXW_NO_ERROR;
    *left = 0;
    errno = 0;
    auto keep = [&err, left](lxw_error e) {
        // Only the first refusal is kept. The later calls still run, but their codes do not
        // replace it.
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR) {
            err = e;
            *left = isFileFailure(e) ? errno : 0;
        }
        // Cleared after each call, so that an error number found later belongs to the call that
        // failed and not to an earlier one.
        errno = 0;
    };
    // The model counts rows and columns from 1 and the library from 0, so column 3 is written as
    // 2. The same shift is made for rows, merged areas, cells and the selection.
    for (auto it = sheet.columnWidths().constBegin(); it != sheet.columnWidths().constEnd(); ++it)
        keep(worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(),
                                  nullptr));
    for (auto it = sheet.rowHeights().constBegin(); it != sheet.rowHeights().constEnd(); ++it)
        keep(worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value(), nullptr));
    // Merged areas first: writing an area fills it with blank cells, which the cells below then
    // replace with their own values and formats.
    for (const CellRange &r : sheet.merges()) {
        // The whole merged area gets the look of its top left cell.
        lxw_format *f =
            formats.cellFormat(sheet.style(r.top, r.left), sheet.borders(r.top, r.left));
        keep(worksheet_merge_range(ws, lxw_row_t(r.top - 1), lxw_col_t(r.left - 1),
                                   lxw_row_t(r.bottom - 1), lxw_col_t(r.right - 1), "", f));
    }
    for (const auto &[row, col] : sheet.usedCells()) {
        const CellStyle style = sheet.style(row, col);
        // Cells of equal style and borders get the same format object back, which keeps the number
        // of formats in the file small.
        lxw_format *f = formats.cellFormat(style, sheet.borders(row, col));
        const CellValue &v = sheet.value(row, col);
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        switch (v.kind) {
        case CellValue::Kind::Number:
            keep(worksheet_write_number(ws, r, c, v.number, f));
            break;
        case CellValue::Kind::Text:
            if (v.redLength > 0)
                keep(writeRichText(ws, row - 1, col - 1, v, style, f, formats));
            else
                keep(worksheet_write_string(ws, r, c, formats.text(v.text), f));
            break;
        case CellValue::Kind::Formula:
            // The formula is stored as text; the spreadsheet application computes it when it opens
            // the file.
            keep(worksheet_write_formula(ws, r, c, formats.text(v.text), f));
            break;
        // A cell with a style or a line but no value still has to be written, or its fill and
        // borders would be missing from the file.
        case CellValue::Kind::Empty:
            keep(worksheet_write_blank(ws, r, c, f));
            break;
        }
    }
    // The library wants the first row and column that scroll, counted from 0: (3, 1) becomes (2,
    // 0), which holds two rows and no column. The max covers a 0 in one of the two, so (3, 0)
    // gives the same result.
    const auto [frow, fcol] = sheet.frozenAt();
    if (frow > 0 || fcol > 0)
        worksheet_freeze_panes(ws, lxw_row_t(std::max(frow - 1, 0)),
                               lxw_col_t(std::max(fcol - 1, 0)));
    // (0, 0) is the model's initial state and means that no cell was selected; the library's own
    // default then stands.
    const auto [srow, scol] = sheet.selection();
    if (srow > 0 && scol > 0)
        worksheet_set_selection(ws, lxw_row_t(srow - 1), lxw_col_t(scol - 1), lxw_row_t(srow - 1),
                                lxw_col_t(scol - 1));
    return err;
}

} // namespace

QString workbookErrorReason(int libraryError, int systemError)
{
    // For a file failure the system's number says more than the library's code, so it goes first.
    // With systemError 0, or a code that is not about a file, the texts below are used.
    if (systemError != 0 && isFileFailure(libraryError))
        return platform::systemErrorReason(systemError);
    switch (libraryError) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("メモリが不足しています");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("ブックのファイルを作れません");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("一時ファイルを作れません");
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("一時ファイルを読み込めません");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("シート名が31文字を超えています");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("シート名に使えない文字があります");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("シート名の最初か最後にアポストロフィがあります");
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("同じ名前のシートがあります");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字列が長すぎます");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("行または列の位置がシートの範囲を超えています");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // The number tells which step of the packing failed.
        return QStringLiteral("ブックのファイルをまとめて書き込めません (エラー番号 %1)")
            .arg(libraryError);
    default:
        return QStringLiteral("ブックの書き込みでエラーが起きました (エラー番号 %1)")
            .arg(libraryError);
    }
}

// Gives ENOSPC when the file system of folder has no blocks or no inodes left for this user, and 0
// otherwise. 0 also covers a folder that cannot be queried, so it does not prove that there is
// room.
int folderSpaceError(const QString &folder)
{
    struct statvfs st = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return 0;
    // The administrator may use the blocks and inodes kept back from others.
    const bool privileged = ::geteuid() == 0;
    const auto blocks = privileged ? st.f_bfree : st.f_bavail;
    const auto inodes = privileged ? st.f_ffree : st.f_favail;
    // Some file systems do not count inodes and report a total of 0; their zero free inodes mean
    // nothing, hence the test of f_files.
    if (blocks == 0 || (st.f_files > 0 && inodes == 0))
        return ENOSPC;
    return 0;
}

// Does not throw or report by itself: a failure is left in systemError_ and failure_, and after
// success neither is touched here.
ScratchFolder::ScratchFolder(const QString &parent, const QString &pattern)
    : dir_(QDir(parent).filePath(pattern))
{
    if (dir_.isValid())
        return;
    // The number is sought in the error text first; if that yields 0, refusalIn falls back to the
    // free space of the parent folder.
    systemError_ = refusalIn(parent, platform::systemErrorOfText(dir_.errorString()));
    const QString reason =
        systemError_ != 0
            ? platform::systemErrorReason(systemError_)
            : platform::fileErrorReason(QFileDevice::UnspecifiedError, dir_.errorString());
    failure_ = QStringLiteral("一時フォルダを 「%1」 に作成できませんでした。(%2)")
                   .arg(QDir::toNativeSeparators(parent), reason);
}

QString scratchWorkbookFailure(const QString &file, const QString &reason, bool reading)
{
    return QStringLiteral("一時ブック 「%1」 を%2。(%3)")
        .arg(QDir::toNativeSeparators(file),
             reading ? QStringLiteral("読み込めませんでした") : QStringLiteral("書き込めませんでした"),
             reason);
}

// Returns one name for each wanted name, in the same order, so callers can match them by index.
QStringList validSheetNames(const QStringList &wanted)
{
    QStringList names;
    // Spreadsheet applications reserve the name "History". It counts as taken from the start, so a
    // sheet wanted under that name comes out as "History(2)".
    QSet<QString> used{QStringLiteral("history")};
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QString base = cleanSheetName(wanted.at(i), int(i + 1));
        QString name = base;
        // Names that differ only in case clash in a workbook, so they are compared case-folded:
        // "Total" and "TOTAL" become "Total" and "TOTAL(2)".
        for (int k = 2; used.contains(name.toCaseFolded()); ++k) {
            const QString tail = QStringLiteral("(%1)").arg(k);
            // Built from base each time, so the tails do not pile up. A base of 31 characters is
            // cut to 28 to make room for "(2)".
            name = base.left(kMaxSheetName - tail.size()) + tail;
        }
        used.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

// Returns true when every sheet was written and the file was closed without an error. error and
// systemError may both be null. error is set only on failure, while systemError is reset to 0 at
// the start and stays 0 when no system cause is known.
bool writeWorkbook(const QString &path, const QVector<WorkbookSheet> &sheets, int activeSheet,
                   QString *error, int *systemError)
{
    if (systemError)
        *systemError = 0;
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray file = QFile::encodeName(path);
    // The library's scratch files go into the target's own folder, so the free space asked for
    // after a refusal is that of the place where both kinds of file are written. The option takes
    // a pointer to non-const characters, hence data() on a modifiable array.
    QByteArray scratch = QFile::encodeName(folder);
    lxw_workbook_options options = {};
    options.tmpdir = scratch.data();
    errno = 0;
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        // Read before other calls can change errno. When neither errno nor the folder explains the
        // null pointer, lack of memory is given as the reason.
        const int why = refusalIn(folder, errno);
        if (error)
            *error = why != 0 ? platform::systemErrorReason(why)
                              : workbookErrorReason(LXW_ERROR_MEMORY_MALLOC_FAILED);
        if (systemError)
            *systemError = why;
        return false;
    }
    // Must outlive workbook_close below, since the texts it holds may be read while the file is
    // packed.
    Formats formats(wb);
    QString failure;
    QStringList wanted;
    for (const WorkbookSheet &s : sheets)
        wanted << s.name;
    // A workbook needs at least one sheet. The empty name becomes "Sheet1" in validSheetNames, and
    // the loop leaves that sheet empty because sheets has no entry for it.
    if (wanted.isEmpty())
        wanted << QString();
    const QStringList names = validSheetNames(wanted);
    for (qsizetype i = 0; i < names.size() && failure.isEmpty(); ++i) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, formats.text(names.at(i)));
        if (!ws) {
            failure = QStringLiteral("シート「%1」を作れません。").arg(names.at(i));
            break;
        }
        if (i >= sheets.size())
            break;
        int left = 0;
        if (const lxw_error err = writeSheet(ws, sheets.at(i).sheet, formats, &left)) {
            // A file the system refused says so alone; the sheet tells the library's own refusals.
            const int why = isFileFailure(err) ? refusalIn(folder, left) : 0;
            failure = (why != 0 ? QString() : QStringLiteral("シート「%1」: ").arg(names.at(i))) +
                      workbookErrorReason(err, why);
            if (systemError)
                *systemError = why;
        }
        // An activeSheet outside the list matches no sheet, and the library's default, the first
        // sheet, stays active.
        if (i == activeSheet)
            worksheet_activate(ws);
    }
    // The library leaves the system's error number of a file it could not create or write.
    errno = 0;
    // Called after a failed sheet too, because this is the call that frees the workbook.
    const lxw_error closed = workbook_close(wb);
    const int left = errno;
    // A failure from the sheets is the earlier cause, so an error on closing does not replace it
    // or its system number.
    if (failure.isEmpty() && closed != LXW_NO_ERROR) {
        const int why = isFileFailure(closed) ? refusalIn(folder, left) : 0;
        failure = workbookErrorReason(closed, why);
        if (systemError)
            *systemError = why;
    }
    if (!failure.isEmpty() && error)
        *error = failure;
    return failure.isEmpty();
}

} // namespace common::workbook
