/*
 * Lays a card record out in the window's grid and reads its class and bib against the punch
 * threshold. punchCells and fixedText describe the same grid, so a row or column moved in one must
 * move in the other. cardDigits cuts a message down to the record, and the two checks take their
 * digits from a record through card::punchValue. Apart from the cell list, built once, no state is
 * kept, so the calls need no order.
 */
#include "scoring/cardintake/CardSeidCheck.h"

#include "scoring/cardintake/CardDecode.h"

#include <array>

namespace scoring::seid {

namespace {

// Bib weights of the card rows (the fifth is the leading-zero mark, counted as 1000).
constexpr std::array<int, card::kRows> kBibWeights = {
    400, 300, 200, 100, 1000, 90, 80, 70, 60, 50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
// The groups of bib rows that may hold one mark each.
struct RowGroup
{
    int first, last;
};
// Row ranges into kBibWeights: hundreds with the leading-zero mark, then tens, then units.
constexpr RowGroup kBibGroups[] = {{0, 4}, {5, 13}, {14, 22}};

constexpr int kClassMarkCount = 4;
constexpr int kFirstSectionRow = 3;
constexpr int kMarkColumns = 5; // the marks for 0, 1, 2, 3 and 5 points

std::vector<PunchCell> buildCells()
{
    std::vector<PunchCell> cells;
    for (int r = 0; r < card::kRows; ++r)
        cells.push_back({r, 1, card::position(r, 0)});
    // Class marks fill row 0 and lap marks row 1, both from column 4, where the headings 1, 2, 3
    // and 5 begin.
    for (int m = 0; m < kClassMarkCount; ++m) {
        cells.push_back({0, 4 + m, card::kClassMarks + m});
        cells.push_back({1, 4 + m, card::kLapMarks + m});
    }
    for (int r = kFirstSectionRow; r < card::kRows; ++r)
        for (int m = 0; m < kMarkColumns; ++m)
            cells.push_back({r, 3 + m, card::position(r, 1 + m)});
    return cells;
}

} // namespace

const std::vector<PunchCell> &punchCells()
{
    static const std::vector<PunchCell> cells = buildCells();
    return cells;
}

QString fixedText(int row, int col)
{
    if (col == 0 && row >= 0 && row < card::kRows)
        return QString::number(
            kBibWeights[std::size_t(row)] == 1000 ? 0 : kBibWeights[std::size_t(row)]);
    if (col == 2 && row >= kFirstSectionRow && row < card::kRows)
        return QString::number(row - kFirstSectionRow + 1);
    if (row == 2 && col >= 2 && col < kGridCols) {
        static const char *const headings[] = {"＼", "0", "1", "2", "3", "5"};
        return QString::fromUtf8(headings[col - 2]);
    }
    return {};
}

Mark markOf(int digit, int threshold)
{
    if (digit <= 0)
        return Mark::None;
    return digit >= threshold ? Mark::Counted : Mark::Faint;
}

std::string cardDigits(const std::string &lastCardData)
{
    const QString text = QString::fromStdString(lastCardData);
    // Character 8 is the backspace; without one the whole text is taken.
    const qsizetype bs = text.indexOf(QChar(8));
    return card::recordBytes(bs >= 0 ? text.left(bs) : text);
}

std::optional<int> CardClassCheck(const std::string &record, int threshold)
{
    std::optional<int> slot;
    for (int i = 0; i < kClassMarkCount; ++i) {
        const int d = card::punchValue(record, card::kClassMarks + i);
        // A second mark spoils the reading even when it is faint. With threshold 6 the digits 0700
        // give slot 1, while 0720 and 0500 give none.
        if ((slot && d > 0) || (d > 0 && d < threshold))
            return std::nullopt;
        if (i == kClassMarkCount - 1 && !slot && d == 0)
            return std::nullopt;
        if (d > 0)
            slot = i;
    }
    return slot;
}

BibCheck CardZnoCheck(const std::string &record, int threshold)
{
    int value = 0;
    for (const RowGroup &g : kBibGroups) {
        bool taken = false;
        for (int r = g.first; r <= g.last; ++r) {
            const int d = card::punchValue(record, card::position(r, 0));
            if (d <= 0)
                continue;
            // The value returned here holds just the marks summed so far, so it is no bib.
            if (taken || d < threshold)
                return {BibCheck::Marks, value};
            taken = true;
            // Marks 300, 20 and 5 give 325; the leading-zero mark with 5 gives 1005. That mark
            // shares its group with the hundreds, so the sums end at 499 and 1099.
            value += kBibWeights[std::size_t(r)];
        }
    }
    if (value == 0 || value == 1000)
        return {BibCheck::NoBib, value};
    return {BibCheck::Read, value};
}

} // namespace scoring::seid
