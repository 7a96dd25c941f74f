// Sorting the rows of a grid.
#include "platform/GridModel.h"

#include "platform/sjis.h"

#include <QByteArray>
#include <algorithm>

namespace platform {

namespace {

// One cell's sort key, built once so that comparing rows never parses or encodes text again. A
// numeric code fills only number, a string code only bytes, and a generic code fills both, because
// which one counts depends on the cell it is compared with.
struct SortCell
{
    QByteArray bytes; // CP932 text, ASCII letters folded for the no-case codes
    double number = 0;
    bool isNumber = false;
};

// Folds to upper case, so characters between the two letter ranges sort after the letters: "_"
// (0x5F) comes after "a", which is folded to 0x41.
QByteArray foldAscii(QByteArray b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto ch = static_cast<unsigned char>(b[i]);
        if (sjis::isLeadByte(ch)) {
            ++i; // the trail byte of a double-byte character is not a letter
            continue;
        }
        if (ch >= 'a' && ch <= 'z')
            b[i] = char(ch - 'a' + 'A');
    }
    return b;
}

SortCell makeSortCell(const QString &text, int code)
{
    SortCell s;
    switch (code) {
    case SortNumericAscending:
    case SortNumericDescending: {
        bool ok = false;
        s.number = Grid::cellNumber(text, &ok);
        // Set even for plain text, which then counts as its leading number: "12 kg" as 12, "abc"
        // as 0.
        s.isNumber = true;
        if (!ok) // text that is no plain number counts by its leading number
            s.number = Grid::leadingNumber(text);
        break;
    }
    case SortGenericAscending:
    case SortGenericDescending:
        s.number = Grid::cellNumber(text, &s.isNumber);
        s.bytes = QByteArray::fromStdString(sjis::encode(text.toStdString()));
        break;
    case SortStringNoCaseAscending:
    case SortStringNoCaseDescending:
        s.bytes = foldAscii(QByteArray::fromStdString(sjis::encode(text.toStdString())));
        break;
    default:
        s.bytes = QByteArray::fromStdString(sjis::encode(text.toStdString()));
        break;
    }
    return s;
}

int compareSortCells(const SortCell &a, const SortCell &b, int code)
{
    int r = 0;
    // Generic codes compare as numbers only when both cells are numbers, which can form a circle:
    // 9 < 10 as numbers, "10" < "1a" as text, and "1a" < "9" as text.
    const bool numeric = code == SortNumericAscending || code == SortNumericDescending ||
                         ((code == SortGenericAscending || code == SortGenericDescending) &&
                          a.isNumber && b.isNumber);
    if (numeric)
        r = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    else
        r = a.bytes < b.bytes ? -1 : (a.bytes > b.bytes ? 1 : 0);
    const bool descending = code == SortGenericDescending || code == SortNumericDescending ||
                            code == SortStringNoCaseDescending || code == SortStringDescending;
    // Only the sign is turned, so equal cells still give 0 and keep their order in descending
    // sorts too.
    return descending ? -r : r;
}

} // namespace

int Grid::compareCells(const QString &a, const QString &b, int code)
{
    // The range test relies on SortNone being the lowest code and SortStringDescending the
    // highest. sortRows filters its keys by the same limits.
    if (code <= SortNone || code > SortStringDescending)
        return 0;
    return compareSortCells(makeSortCell(a, code), makeSortCell(b, code), code);
}

// Heading rows are not left out here; the caller chooses the range. The current row number is not
// changed either, so the current cell keeps its position while the texts under it move.
void Grid::sortRows(int firstRow, int lastRow, const std::vector<SortKey> &keys)
{
    firstRow = std::max(0, firstRow);
    lastRow = std::min(lastRow, rows() - 1);
    // A reversed range gives n below 2 as well: rows 5 to 3 make -1, and nothing is sorted or
    // signalled.
    const int n = lastRow - firstRow + 1;
    if (n < 2)
        return;
    std::vector<SortKey> used;
    for (const SortKey &k : keys)
        if (k.col >= 0 && k.col < cols_ && k.code > SortNone && k.code <= SortStringDescending)
            used.push_back(k);
    if (used.empty())
        return;

    // Keys once per row, then a merge sort of row positions. A hand-made merge sort is used
    // because the generic comparison (numbers as numbers, other text as text) is not a strict
    // weak ordering when numbers and text are mixed, which the standard sorts do not allow.
    std::vector<std::vector<SortCell>> sortKeys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (const SortKey &k : used)
            sortKeys[std::size_t(i)].push_back(
                makeSortCell(textMatrix(firstRow + i, k.col), k.code));
    // The first key that differs decides; later keys are read only on a tie.
    auto less = [&](int a, int b) {
        for (std::size_t k = 0; k < used.size(); ++k) {
            const int r = compareSortCells(sortKeys[std::size_t(a)][k], sortKeys[std::size_t(b)][k],
                                           used[k].code);
            if (r != 0)
                return r < 0;
        }
        return false;
    };
    std::vector<int> order(static_cast<std::size_t>(n)), tmp(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    // Runs double in length with each pass. For keys 3,1,2 the first pass gives order 1,0,2 and
    // the second 1,2,0, which reads 1,2,3.
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int i = lo, j = mid, o = lo;
            while (i < mid && j < hi) {
                // Take from the right run only when it is strictly smaller: stable.
                if (less(order[std::size_t(j)], order[std::size_t(i)]))
                    tmp[std::size_t(o++)] = order[std::size_t(j++)];
                else
                    tmp[std::size_t(o++)] = order[std::size_t(i++)];
            }
            while (i < mid)
                tmp[std::size_t(o++)] = order[std::size_t(i++)];
            while (j < hi)
                tmp[std::size_t(o++)] = order[std::size_t(j++)];
        }
        order.swap(tmp);
    }

    emit layoutAboutToBeChanged();
    // Rows go through a second vector because a row's new place may still hold one that has not
    // been moved yet.
    std::vector<Row> moved;
    moved.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        moved.push_back(std::move(rows_[std::size_t(firstRow + order[std::size_t(i)])]));
    for (int i = 0; i < n; ++i)
        rows_[std::size_t(firstRow + i)] = std::move(moved[std::size_t(i)]);
    emit layoutChanged();
    // Heights moved with their rows, so a view has to apply its row sizes again; GridView does so
    // on this signal.
    emit layoutReset();
}

void Grid::sort(int code)
{
    // The selection may run either way: row 5 with rowSel 2 sorts rows 2 to 5. Columns are
    // likewise taken from left to right, the leftmost being the first key.
    int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    if (r1 == r2) {
        r1 = fixedRows_;
        r2 = rows() - 1;
    }
    std::vector<SortKey> keys;
    for (int c = std::min(col_, colSel_); c <= std::max(col_, colSel_); ++c)
        keys.push_back({c, code});
    sortRows(r1, r2, keys);
}

void Grid::sortByColumn(int col, int code)
{
    sortRows(fixedRows_, rows() - 1, {{col, code}});
}

} // namespace platform
