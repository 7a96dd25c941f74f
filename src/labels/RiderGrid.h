#pragma once
// The rider grid of the label program over a platform::Grid: a heading row, the row-number
// column and ten columns (print check, class, licence, bib, name, hidden reading, postal code,
// address, and the two hidden sort keys), rows filled from the rider list, the print checks with
// their row colours, and the two sort orders.
#include "labels/RiderList.h"

#include <QtGlobal>

namespace platform {
class Grid;
}

namespace labels {

class RiderGrid
{
public:
    enum Column {
        ColRowNo = 0,
        ColCheck = 1,
        ColClass,
        ColLicence,
        ColBib,
        ColName,
        ColReading,
        ColPostal,
        ColAddress,
        ColClassKey,
        ColBibKey,
        ColumnCount
    };
    static constexpr int kStartRows = 100;
    // Row colours (0x00BBGGRR).
    static constexpr qint64 kWhite = 0xFFFFFF;
    static constexpr qint64 kGreen = 0x00FF00;
    static constexpr qint64 kCyan = 0xFFFF00; // RGB (0, 255, 255)

    enum class Order { Licence, ClassAndBib };

    explicit RiderGrid(platform::Grid &grid) : grid_(grid) {}

    // Headings, column widths and row heights.
    void setUp();
    // 100 empty white rows; no row holds data.
    void empty();
    // Fills the row after the last row holding data, growing the grid by one row when full.
    void append(const RiderRow &row);
    // Number of the last row holding data (0 when none).
    int lastDataRow() const { return dataRows_; }

    void sort(Order order, bool descending);

    // Check value 1 of column 1.
    bool checked(int row) const;
    // Sets the check value only (no colour).
    void setChecked(int row, bool on);
    // Sets the check value of rows first..last (clamped to the rows holding data).
    void setChecks(int first, int last, bool on);
    // A click on a row's check box: toggles it and colours the row by it. False for a row that
    // holds no data (its check is locked).
    bool clickCheck(int row);
    // Colour of the whole row (the heading column excepted) / of its column-1 cell.
    void setRowColour(int row, qint64 bgr);
    qint64 rowColour(int row) const;
    // After a re-sort: a checked white row turns green, an unchecked green row white.
    void recolourByChecks();

    platform::Grid &grid() { return grid_; }
    const platform::Grid &grid() const { return grid_; }

private:
    void numberRows();

    platform::Grid &grid_;
    int dataRows_ = 0;
};

} // namespace labels
