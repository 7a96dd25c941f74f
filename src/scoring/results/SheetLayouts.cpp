/*
 * Writes the heading rows of a class's sheet and applies the formatting of either layout to the
 * sheet model passed in. Each rider takes a block of as many rows as there are laps, and merges,
 * borders and fills are computed from that, so the data rows must follow the same blocks. The
 * heading has to be written before a format function runs, because both of them call
 * markLapInProgress, which reads the title text in A2.
 */
#include "scoring/results/SheetLayouts.h"

namespace scoring::results {

namespace {

using Edge = SheetModel::Edge;

// Compact layout columns.
enum CompactCol { A = 1, B, C, D, E, F, G, H, I, J, K };

// The spreadsheet's text format: content is shown as entered, so marks such as 00130 keep their
// leading zeros.
const QString kText = QStringLiteral("@");

} // namespace

// The format functions don't call this but carry the same start rows in their own arithmetic (5
// and 4), so a change here has to be made there too.
int firstDataRow(SheetLayout layout)
{
    return layout == SheetLayout::Compact ? 5 : 4;
}

QString specialSectionNote()
{
    return QStringLiteral("※通常ラップのゴール後、10位まではスペシャルセクション(SS)に出場します。"
                          "11位以下はSSには出場せず順位は確定します。");
}

void WriteExcelSheetHeader(SheetModel &sheet, SheetLayout layout, const SheetHeading &h)
{
    const int s = h.sections;
    sheet.setText(1, A, h.eventName);
    // In the per-section layout the date stands in the first column after the section marks: 5
    // sections fill columns 6 to 10, so it goes to column 11.
    sheet.setText(1, layout == SheetLayout::Compact ? G : s + 6, h.dateText.trimmed());
    sheet.setText(2, A, QStringLiteral("RESULT／") + h.className + h.lapSuffix);
    sheet.setText(2, F, QStringLiteral("%1ｾｸｼｮﾝ%2ﾗｯﾌﾟ").arg(s).arg(h.laps));
    if (layout == SheetLayout::PerSection) {
        const char *const left[] = {"順位", "No.", "ライダー", "マシン", "L別"};
        for (int c = 0; c < 5; ++c)
            sheet.setText(3, c + 1, QString::fromUtf8(left[c]));
        for (int p = 1; p <= s; ++p)
            sheet.setText(3, p + 5, QStringLiteral("%1s").arg(p));
        const char *const right[] = {"ﾀｲﾑP", "追加P", "減点", "減計", "ｸﾘ-ﾝ計"};
        for (int c = 0; c < 5; ++c)
            sheet.setText(3, s + 6 + c, QString::fromUtf8(right[c]));
        return;
    }
    sheet.merge(cells(3, A, 4, A));
    sheet.merge(cells(3, B, 4, B));
    sheet.merge(cells(4, C, 4, D));
    sheet.merge(cells(3, I, 4, I));
    struct Heading
    {
        int row;
        int col;
        const char *text;
    };
    const Heading headings[] = {
        {3, A, "順位"},   {3, B, "ｾﾞｯｹﾝ"},  {3, C, "ライダー"}, {4, C, "チーム"}, {3, D, "マシン"},
        {3, E, "ﾗｯﾌﾟ別"}, {4, E, "順位"},   {3, F, "ｾｸｼｮﾝ"},    {3, G, "ﾀｲﾑ"},    {4, G, "ﾍﾟﾅﾙﾃｨ"},
        {3, H, "追加"},   {4, H, "ﾍﾟﾅﾙﾃｨ"}, {3, I, "減点数"},   {3, J, "減点数"}, {4, J, "計"},
        {3, K, "ｸﾘｰﾝ"},   {4, K, "計"},
    };
    for (const Heading &hd : headings)
        sheet.setText(hd.row, hd.col, QString::fromUtf8(hd.text));
    // Each section takes two characters, less the blank that would come before the first: 5
    // sections cut the string after 9 characters, at "5", and 10 sections after 19, at "10". The
    // string ends at section 20.
    sheet.setText(4, F, QStringLiteral("1 2 3 4 5 6 7 8 91011121314151617181920").left(2 * s - 1));
}

void FormatCompactSheet(SheetModel &sheet, int s, int riders, int n)
{
    // Last data row: 3 riders of 2 laps fill rows 5 to 10, so z is 3 * 2 + 4 = 10.
    const int z = riders * n + 4;
    // From 16 sections on, widths, heights and font shrink to make up for the wide marks column.
    const double d = s >= 16 ? 0.89 : 1.0;
    const double f = s >= 16 ? 10 : 11;
    // 1.-2. Widths and heights.
    const double widths[] = {4, 5, 12, 21, 6};
    for (int c = A; c <= E; ++c)
        sheet.setColumnWidth(c, widths[c - 1] * d);
    // Two width units per section, with a floor of 12 for small classes: 10 sections give 20, and
    // 16 give 2 * 16 * 0.89 = 28.48.
    sheet.setColumnWidth(F, s < 6 ? 12 : 2 * s * d);
    for (int c = G; c <= J; ++c)
        sheet.setColumnWidth(c, 6 * d);
    sheet.setColumnWidth(K, 5 * d);
    for (int r = 3; r <= z; ++r)
        sheet.setRowHeight(r, 13.5 * d);
    // 3.-7. Title rows.
    sheet.setBold(cells(1, A, 2, A));
    sheet.merge(cells(1, A, 1, F));
    sheet.merge(cells(1, G, 1, K));
    sheet.setHAlign(cells(1, G, 5, K), HAlign::Right);
    sheet.setFill(cells(1, A, 2, K), kFillPaleYellow);
    sheet.setEdge(cells(1, A, 1, K), Edge::Top, true);
    sheet.setEdge(cells(1, A, 2, A), Edge::Left, true);
    sheet.setEdge(cells(1, J, 2, K), Edge::Right, true);
    // 8.-11. Fonts, fills and lines of the table.
    sheet.setFontSize(cells(1, A, z, J), f);
    sheet.setFontName(cells(3, A, z, K), QStringLiteral("ＭＳ ゴシック"));
    sheet.setFontName(cell(3, B), QStringLiteral("ＭＳＰ ゴシック"));
    // White goes over the whole table first; the violet heading and rank column and the grey cells
    // set further down paint over it, so they have to come later.
    sheet.setFill(cells(4, A, z, K), kFillWhite);
    sheet.setAllBorders(cells(3, A, z, K), true);
    // 12.-14. Heading rows.
    sheet.merge(cells(2, A, 2, E));
    sheet.setFill(cells(3, A, 3, K), kFillPaleViolet);
    sheet.setFill(cells(4, A, 4, K), kFillPaleViolet);
    sheet.setFill(cells(4, A, z, A), kFillPaleViolet);
    sheet.setHAlign(cells(3, A, 3, K), HAlign::Center);
    sheet.setHAlign(cells(4, A, 4, K), HAlign::Center);
    // 15. Rider blocks.
    for (int r = 1; r <= riders; ++r) {
        // With 3 laps, rider 2 starts at row 5 + 1 * 3 = 8 and ends at row 10.
        const int u = 5 + (r - 1) * n;
        const int last = u + n - 1;
        // All borders were switched on above, so the lines between a rider's laps are taken away
        // here and only the one under his last lap stays. With one lap the loop doesn't run.
        for (int row = u; row <= u + n - 2; ++row)
            sheet.setEdge(cells(row, A, row, J), Edge::Bottom, false);
        sheet.merge(cells(u, A, last, A));
        sheet.merge(cells(u, B, last, B));
        sheet.setEdge(cells(u, D, last, D), Edge::Left, false);
        // The cells above the block's last row become one. With 2 laps there is only a single row
        // above it, so nothing needs merging.
        if (n >= 3) {
            sheet.merge(cells(u, C, last - 1, C));
            sheet.merge(cells(u, D, last - 1, D));
        }
        // The last row joins C and D, as the second heading row does. A one-lap rider has no row
        // to spare for this, and his C and D stay separate.
        if (n >= 2) {
            sheet.merge(cells(last, C, last, D));
            sheet.setFill(cells(last, C, last, D), kFillGrey);
        }
        sheet.merge(cells(u, J, last, J));
        sheet.merge(cells(u, K, last, K));
    }
    // 16.-19. Formats and alignment.
    sheet.setNumberFormat(cells(1, A, 3, K), kText);
    sheet.setNumberFormat(cells(1, B, z, D), kText);
    sheet.setNumberFormat(cells(1, F, z, F), kText);
    sheet.setHAlign(cells(5, A, z, B), HAlign::Center);
    sheet.setHAlign(cells(5, E, z, E), HAlign::Right);
    sheet.setHAlign(cells(2, F, z, F), HAlign::Center);
    sheet.setHAlign(cells(5, G, z, K), HAlign::Right);
    // Removes the line between the two heading rows, so that headings split over them, such as
    // those in E, G and H, read as one.
    sheet.setEdge(cells(3, E, 3, K), Edge::Bottom, false);
    sheet.setVCenter(cells(3, A, z, K));
    // 20.-21. The lap in progress and the frozen heading.
    markLapInProgress(sheet);
    sheet.select(5, A);
    sheet.freezePanes(5, A);
}

void FormatSectionSheet(SheetModel &sheet, int s, int riders, int n)
{
    // Same block arithmetic as the compact layout, but under three heading rows: 2 riders of 3
    // laps fill rows 4 to 9.
    const int z = riders * n + 3;
    const int last = s + 10;
    sheet.setBold(cells(1, 1, 2, 1));
    sheet.setNumberFormat(cells(1, 1, 3, last), kText);
    sheet.setNumberFormat(cells(4, 2, z, 4), kText);
    sheet.setHAlign(cells(3, 1, 3, last), HAlign::Center);
    sheet.setHAlign(cells(4, 1, z, 2), HAlign::Center);
    sheet.setHAlign(cells(4, 5, z, last), HAlign::Center);
    markLapInProgress(sheet);
    const double widths[] = {4, 4, 12, 18};
    for (int c = 1; c <= 4; ++c)
        sheet.setColumnWidth(c, widths[c - 1]);
    for (int c = 5; c <= s + 5; ++c)
        sheet.setColumnWidth(c, 3.5);
    for (int c = s + 6; c <= s + 10; ++c)
        sheet.setColumnWidth(c, 6);
    sheet.setEdge(cells(2, 1, 2, last), Edge::Bottom, true);
    // Draws the line under the heading (k = 0) and under each rider's block: rows 3, 6 and 9 for 2
    // riders of 3 laps.
    for (int k = 0; k <= riders; ++k)
        sheet.setEdge(cells(3 + k * n, 1, 3 + k * n, last), Edge::Bottom, true);
    // Full grids go only on the five columns left of the marks and the five right of them; the
    // section columns between get just the lines across the sheet.
    sheet.setAllBorders(cells(3, 1, z, 5), true);
    sheet.setAllBorders(cells(3, s + 6, z, s + 10), true);
    for (int r = 1; r <= riders; ++r) {
        const int u = 4 + (r - 1) * n;
        const int end = u + n - 1;
        // Must follow the grids above, which would otherwise put the lines between a rider's laps
        // back.
        for (int row = u; row <= u + n - 2; ++row)
            sheet.setEdge(cells(row, 1, row, last), Edge::Bottom, false);
        sheet.merge(cells(u, 1, end, 1));
        sheet.merge(cells(u, 2, end, 2));
        sheet.setEdge(cells(u, 4, end, 4), Edge::Left, false);
        if (n >= 3) {
            sheet.merge(cells(u, 3, end - 1, 3));
            sheet.merge(cells(u, 4, end - 1, 4));
        }
        if (n >= 2)
            sheet.merge(cells(end, 3, end, 4));
        // The last two columns hold totals for the rider, not for a lap, so each is one cell over
        // his whole block.
        sheet.merge(cells(u, s + 9, end, s + 9));
        sheet.merge(cells(u, s + 10, end, s + 10));
    }
    sheet.setVCenter(cells(3, 1, z, last));
}

void markLapInProgress(SheetModel &sheet)
{
    const CellValue &a2 = sheet.value(2, 1);
    if (a2.kind != CellValue::Kind::Text || !a2.text.endsWith(QStringLiteral("ﾗｯﾌﾟ競技中）")))
        return;
    const int length = int(a2.text.size());
    // The ending tested above is 8 characters long, so 9 guarantees one before it, the lap digit.
    // For a suffix "（2ﾗｯﾌﾟ競技中）" the red run of 8 covers that digit and the text up to "中", leaving
    // the closing bracket as it is.
    if (length < 9)
        return;
    // Characters length - 8 .. length - 1 (counted from 1): the lap number up to "中".
    sheet.setRedRun(2, 1, length - 9, 8);
}

} // namespace scoring::results
