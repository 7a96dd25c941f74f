#pragma once
// Measuring and grading the punch positions of a card: 23 rows of 6 columns placed from the
// corners of the chosen frames; a position counts as punched when enough of it is white in the
// binarised image.
#include "CardFrames.h"
#include "common/PunchGrid.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace punkta {

namespace punchgrid = common::punchgrid;

// Mean of each position (four components), at punchgrid::cellIndex(row, column).
using CellTable = std::array<cv::Scalar, punchgrid::kCells>;

// The colour measured cells are painted with afterwards. Three 8-bit values, renewed after each
// use from a linear congruential generator that starts at 1 and is never reseeded.
class RepaintColour
{
public:
    // The generator's next value, 0..32767.
    int nextRandom();
    // The colour to paint with now (third value first), then three new values.
    cv::Scalar take();
    const std::array<int, 3> &values() const { return values_; }

private:
    std::uint32_t state_ = 1;
    std::array<int, 3> values_{0, 0, 0};
};

// Fills the quadrilateral with 255 (white) or the next repaint colour; each corner coordinate
// is truncated toward zero.
void FillCellPolygon(cv::Mat &image, bool white, const std::array<cv::Point2d, 4> &corners,
                     RepaintColour &repaint);

// Step lengths of the class, lap and bib cells taken from the B frame and the first C frame.
struct ClassSteps
{
    double dx = 0, dy = 0, tx = 0, ty = 0;
    int xr = 0; // right edge of the class and lap cells
};
ClassSteps classSteps(const OrderedFrame &b, const OrderedFrame &c0);

// Corners of the measured positions.
std::array<cv::Point2d, 4> classCell(const ClassSteps &s, const OrderedFrame &b, int row,
                                     int column);
std::array<cv::Point2d, 4> bibCell(const ClassSteps &s, const OrderedFrame &b, int row);
std::array<cv::Point2d, 4> pointCell(const OrderedFrame &c, int r, int column);

// Measures every position on the marked image under the cell mask, writes the measure lines
// and paints each measured position with the repaint colour. The mask is left holding the last
// cell alone; returns the part of the image that holds it.
cv::Rect MeasureCells(PassContext &ctx, CellTable &table, cv::Mat &marked, cv::Mat &mask,
                      const std::array<OrderedFrame, kBands> &c);

// The 138 characters "0"/"1", row by row.
std::string GradeCells(const CellTable &table, const ScanParams &params);

} // namespace punkta
