/*
 * Keeps rider rows, their print checks and their colours in a platform::Grid, with dataRows_
 * marking where the data ends and the blank rows begin. setUp comes first, since it creates the
 * columns and the heading; append then fills rows from the top, and sorting and checking stay
 * within the filled rows. Checks are stored as cell text and colours separately, so a caller that
 * uses setChecked or setChecks has to bring the colours into line itself, for instance with
 * recolourByChecks.
 */
#include "labels/RiderGrid.h"

#include "platform/Grid.h"

#include <algorithm>

namespace labels {

namespace {

constexpr int kRowHeight = 255;
constexpr int kGrownRowHeight = 252;
constexpr int kHeadingHeight = 324;

struct ColumnSpec
{
    const char *heading;
    int width; // twips; 0 = hidden
    int align;
};

// One entry per value of Column, in the same order, because setUp uses the column number as index.
// The sort keys and the reading have width 0, which hides them while their text stays usable.
constexpr ColumnSpec kColumns[RiderGrid::ColumnCount] = {
    {"", 660, platform::AlignCenterCenter},
    {"印", 450, platform::AlignCenterCenter},
    {"ク ラ ス", 1605, platform::AlignLeftCenter},
    {"ﾗｲｾﾝｽ", 804, platform::AlignLeftCenter},
    {"ｾﾞｯｹﾝ", 648, platform::AlignLeftCenter},
    {"名　　　前", 1755, platform::AlignLeftCenter},
    {"カナ名(非表示)", 0, platform::AlignLeftCenter},
    {"〒", 1095, platform::AlignLeftCenter},
    {"住　　　所", 8520, platform::AlignLeftCenter},
    {"Class(非表示)", 0, platform::AlignRightCenter},
    {"", 0, platform::AlignRightCenter},
};

} // namespace

void RiderGrid::setUp()
{
    grid_.setCols(ColumnCount);
    grid_.setRows(1 + kStartRows);
    grid_.setFixedRows(1);
    grid_.setFixedCols(1);
    for (int c = 0; c < ColumnCount; ++c) {
        grid_.setTextMatrix(0, c, QString::fromUtf8(kColumns[c].heading));
        grid_.setColWidth(c, kColumns[c].width);
        grid_.setColAlignment(c, kColumns[c].align);
        grid_.setFixedAlignment(c, platform::AlignCenterCenter);
    }
    grid_.setRowHeight(0, kHeadingHeight);
    empty();
}

void RiderGrid::empty()
{
    // Also shrinks a grid that append had grown, so the loop below clears exactly the rows that
    // remain.
    grid_.setRows(1 + kStartRows);
    dataRows_ = 0;
    for (int r = 1; r < grid_.rows(); ++r) {
        grid_.setRowHeight(r, kRowHeight);
        for (int c = 1; c < ColumnCount; ++c)
            grid_.setTextMatrix(r, c, QString());
        setRowColour(r, kWhite);
    }
    numberRows();
}

void RiderGrid::append(const RiderRow &row)
{
    // The heading takes one row: with 101 rows and 100 filled, 101 >= 101 adds a row. It gets its
    // height, number and colour here, since empty() prepared only the rows that existed then.
    if (dataRows_ + 1 >= grid_.rows()) {
        grid_.setRows(grid_.rows() + 1);
        const int r = grid_.rows() - 1;
        grid_.setRowHeight(r, kGrownRowHeight);
        grid_.setTextMatrix(r, ColRowNo, QString::number(r));
        setRowColour(r, kWhite);
    }
    const int r = ++dataRows_;
    grid_.setTextMatrix(r, ColClassKey, QString::number(row.classSortKey));
    grid_.setTextMatrix(r, ColCheck, QString());
    grid_.setTextMatrix(r, ColClass, row.className);
    grid_.setTextMatrix(r, ColLicence, row.licence);
    grid_.setTextMatrix(r, ColBib, row.bibText);
    // The sort key is held within 0 to 9999, so a stored bib of 12000 sorts as 9999; the visible
    // bib text is not changed.
    grid_.setTextMatrix(r, ColBibKey, QString::number(std::clamp(row.storedBib, 0, 9999)));
    grid_.setTextMatrix(r, ColName, row.name);
    grid_.setTextMatrix(r, ColPostal, row.postal);
    grid_.setTextMatrix(r, ColAddress, row.address);
}

void RiderGrid::sort(Order order, bool descending)
{
    // With fewer than two rows there is nothing to reorder.
    if (dataRows_ < 2)
        return;
    using K = platform::Grid::SortKey;
    if (order == Order::Licence) {
        grid_.sortRows(1, dataRows_,
                       {K{ColLicence, descending ? platform::SortStringDescending
                                                 : platform::SortStringAscending}});
    } else {
        // descending turns round only the bibs within a class; the classes themselves stay
        // ascending. The range ends at dataRows_, which keeps the blank rows at the bottom.
        grid_.sortRows(1, dataRows_,
                       {K{ColClassKey, platform::SortNumericAscending},
                        K{ColBibKey, descending ? platform::SortNumericDescending
                                                : platform::SortNumericAscending}});
    }
    // Written anew so that the first column counts 1, 2, 3 down the grid whatever the order of the
    // riders.
    numberRows();
}

bool RiderGrid::checked(int row) const
{
    // Both the empty text that append writes and the "0" of setChecked count as unchecked.
    return grid_.textMatrix(row, ColCheck) == QStringLiteral("1");
}

void RiderGrid::setChecked(int row, bool on)
{
    // A row without data is passed over silently, which keeps the heading and the blank rows free
    // of checks.
    if (row >= 1 && row <= dataRows_)
        grid_.setTextMatrix(row, ColCheck, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void RiderGrid::setChecks(int first, int last, bool on)
{
    // The limits are cut to the filled rows: 0 to 500 with 30 riders sets rows 1 to 30. A first
    // above last sets nothing.
    for (int r = std::max(1, first); r <= std::min(last, dataRows_); ++r)
        setChecked(r, on);
}

bool RiderGrid::clickCheck(int row)
{
    if (row < 1 || row > dataRows_)
        return false;
    const bool on = !checked(row);
    setChecked(row, on);
    setRowColour(row, on ? kGreen : kWhite);
    return true;
}

void RiderGrid::setRowColour(int row, qint64 bgr)
{
    for (int c = 1; c < ColumnCount; ++c)
        grid_.setCellBackColor(row, c, bgr);
}

qint64 RiderGrid::rowColour(int row) const
{
    // One cell stands for the row, which holds as long as colours are set through setRowColour.
    return grid_.cellBackColor(row, ColCheck);
}

void RiderGrid::recolourByChecks()
{
    for (int r = 1; r <= dataRows_; ++r) {
        const qint64 colour = rowColour(r);
        // Only white and green are exchanged. A row in another colour, such as kCyan, keeps it
        // whether checked or not.
        if (checked(r) && colour == kWhite)
            setRowColour(r, kGreen);
        else if (!checked(r) && colour == kGreen)
            setRowColour(r, kWhite);
    }
}

void RiderGrid::numberRows()
{
    for (int r = 1; r < grid_.rows(); ++r)
        grid_.setTextMatrix(r, ColRowNo, QString::number(r));
}

} // namespace labels
