#include "PunchCells.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace punkta {
namespace {

// Rows 0 and 1 hold the class and lap marks in columns 2..5.
constexpr int kFirstMarkColumn = 2;
constexpr int kLastColumn = 5;
// Rows 3..22: five rows per point frame.
constexpr int kFirstPointRow = 3;
constexpr int kPointFrameRows = 5;

double valueOf(const cv::Scalar &m)
{
    return m[0] + m[1] + m[2];
}

// The corners of a cell as they are filled: each coordinate truncated toward zero.
std::array<cv::Point, 4> filledCorners(const std::array<cv::Point2d, 4> &corners)
{
    std::array<cv::Point, 4> pts;
    for (std::size_t i = 0; i < corners.size(); ++i)
        pts[i] = cv::Point(static_cast<int>(corners[i].x), static_cast<int>(corners[i].y));
    return pts;
}

void fillCorners(cv::Mat &image, const std::array<cv::Point, 4> &pts, const cv::Scalar &colour)
{
    const cv::Point *polygon = pts.data();
    const int count = static_cast<int>(pts.size());
    cv::fillPoly(image, &polygon, &count, 1, colour, cv::LINE_8, 0);
}

// Measures one cell: its mean in the marked image under a mask that holds only this cell. The
// mask and the mean are worked on the cell's bounding box alone, which holds every pixel the
// cell covers; lastCell is the box of the cell the mask held before.
void measureOne(PassContext &ctx, CellTable &table, cv::Mat &marked, cv::Mat &mask,
                cv::Rect &lastCell, const std::array<cv::Point2d, 4> &corners, const char *kind,
                int row, int column)
{
    mask(lastCell).setTo(cv::Scalar::all(0));
    FillCellPolygon(mask, true, corners, ctx.repaint);
    std::array<cv::Point, 4> pts = filledCorners(corners);
    lastCell = cv::boundingRect(cv::Mat(4, 1, CV_32SC2, pts.data())) &
               cv::Rect(0, 0, mask.cols, mask.rows);
    const cv::Scalar m =
        lastCell.empty() ? cv::Scalar::all(0) : cv::mean(marked(lastCell), mask(lastCell));
    table[static_cast<std::size_t>(punchgrid::cellIndex(row, column))] = m;
    ctx.trace.line(
        Trace::format("%s(%d,%d)%f,%f,%f,%f", kind, row, column, m[0], m[1], m[2], valueOf(m)));
    FillCellPolygon(marked, false, corners, ctx.repaint);
}

} // namespace

int RepaintColour::nextRandom()
{
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 32767u);
}

cv::Scalar RepaintColour::take()
{
    const cv::Scalar colour(values_[2], values_[1], values_[0]);
    for (int &v : values_)
        v = nextRandom() & 255;
    return colour;
}

void FillCellPolygon(cv::Mat &image, bool white, const std::array<cv::Point2d, 4> &corners,
                     RepaintColour &repaint)
{
    const cv::Scalar colour = white ? cv::Scalar(255, 255, 255) : repaint.take();
    fillCorners(image, filledCorners(corners), colour);
}

ClassSteps classSteps(const OrderedFrame &b, const OrderedFrame &c0)
{
    ClassSteps s;
    s.dx = std::abs(c0.p0.x - c0.p3.x) / 5.0;
    s.ty = (c0.p3.y - c0.p0.y) / 5.0;
    s.dy = std::abs(b.p0.y - b.p1.y) / 21.0;
    // The row slant is divided by 20, one less than the 21 rows of the height; stored settings
    // and the dispatcher's re-grading are tuned to the values this gives.
    s.tx = (b.p1.x - b.p0.x) / 20.0;
    s.xr = static_cast<int>(c0.p0.x + 5 * s.dx - s.tx);
    return s;
}

std::array<cv::Point2d, 4> classCell(const ClassSteps &s, const OrderedFrame &b, int row,
                                     int column)
{
    const double a = 2 - row, bb = 6 - column;
    const double xr = s.xr, y = b.p3.y;
    return {
        cv::Point2d(xr - bb * s.dx - a * s.tx, y - a * s.dy - bb * s.ty),
        cv::Point2d(xr - bb * s.dx - (a - 1) * s.tx, y - (a - 1) * s.dy - bb * s.ty),
        cv::Point2d(xr - (bb - 1) * s.dx - (a - 1) * s.tx, y - (a - 1) * s.dy - (bb - 1) * s.ty),
        cv::Point2d(xr - (bb - 1) * s.dx - a * s.tx, y - a * s.dy - (bb - 1) * s.ty)};
}

std::array<cv::Point2d, 4> bibCell(const ClassSteps &s, const OrderedFrame &b, int row)
{
    const double k = 22 - row;
    const double x = b.p1.x, y = b.p1.y;
    return {cv::Point2d(x - s.dx - (k + 1) * s.tx, y - (k + 1) * s.dy - s.ty),
            cv::Point2d(x - s.dx - k * s.tx, y - k * s.dy - s.ty),
            cv::Point2d(x - k * s.tx, y - k * s.dy),
            cv::Point2d(x - (k + 1) * s.tx, y - (k + 1) * s.dy)};
}

namespace {

struct PointSteps
{
    double dx, dy, tx, ty;
};

PointSteps pointSteps(const OrderedFrame &c)
{
    return {std::abs(c.p0.x - c.p3.x) / 5.0, std::abs(c.p0.y - c.p1.y) / 5.0,
            (c.p1.x - c.p0.x) / 5.0, (c.p3.y - c.p0.y) / 5.0};
}

} // namespace

std::array<cv::Point2d, 4> pointCell(const OrderedFrame &c, int r, int column)
{
    const PointSteps p = pointSteps(c);
    const double x = c.p0.x, y = c.p0.y;
    const int cc = column;
    return {cv::Point2d(x + (cc - 1) * p.dx + r * p.tx, y + r * p.dy + (cc - 1) * p.ty),
            cv::Point2d(x + (cc - 1) * p.dx + (r + 1) * p.tx, y + (r + 1) * p.dy + (cc - 1) * p.ty),
            cv::Point2d(x + cc * p.dx + (r + 1) * p.tx, y + (r + 1) * p.dy + cc * p.ty),
            cv::Point2d(x + cc * p.dx + r * p.tx, y + r * p.dy + cc * p.ty)};
}

cv::Rect MeasureCells(PassContext &ctx, CellTable &table, cv::Mat &marked, cv::Mat &mask,
                      const std::array<OrderedFrame, kBands> &c)
{
    const OrderedFrame &b = ctx.frames.b;
    const ClassSteps s = classSteps(b, c[0]);
    ctx.trace.line(Trace::format("classrap:dx=%f,dy=%f,tx=%f,ty=%f", s.dx, s.dy, s.tx, s.ty));
    ctx.trace.line(
        Trace::format("ZEKKEN_H=%f,POINT_H=%f", ctx.params.ZEKKEN_H, ctx.params.POINT_H));
    cv::Rect lastCell; // the mask starts empty

    for (int row = 0; row < 2; ++row)
        for (int column = kFirstMarkColumn; column <= kLastColumn; ++column)
            measureOne(ctx, table, marked, mask, lastCell, classCell(s, b, row, column),
                       "class-ave", row, column);

    for (int row = punchgrid::kRows - 1; row >= 0; --row)
        measureOne(ctx, table, marked, mask, lastCell, bibCell(s, b, row), "zekken-ave", row, 0);

    for (int f = 0; f < kBands; ++f) {
        const PointSteps p = pointSteps(c[static_cast<std::size_t>(f)]);
        ctx.trace.line(
            Trace::format("pointnum=%d:dx=%f,dy=%f,tx=%f,ty=%f", f, p.dx, p.dy, p.tx, p.ty));
        for (int r = 0; r < kPointFrameRows; ++r)
            for (int column = 1; column <= kLastColumn; ++column)
                measureOne(ctx, table, marked, mask, lastCell,
                           pointCell(c[static_cast<std::size_t>(f)], r, column), "point-ave",
                           kFirstPointRow + kPointFrameRows * f + r, column);
    }
    return lastCell;
}

std::string GradeCells(const CellTable &table, const ScanParams &params)
{
    std::string grid(punchgrid::kCells, '0');
    auto value = [&](int row, int column) {
        return valueOf(table[static_cast<std::size_t>(punchgrid::cellIndex(row, column))]);
    };
    auto set = [&](int row, int column) {
        grid[static_cast<std::size_t>(punchgrid::cellIndex(row, column))] = '1';
    };

    // Class and lap rows: the brightest of columns 2..5. The best so far is kept as its whole
    // part, so a later column wins when its value is above that whole part: 100.1 after 100.9
    // wins, while an equal value (255.0 after 255.0) leaves the earlier column chosen.
    for (int row = 0; row < 2; ++row) {
        int best = 0;
        int chosen = kFirstMarkColumn;
        for (int column = kFirstMarkColumn; column <= kLastColumn; ++column) {
            const double v = value(row, column);
            if (best < v) {
                chosen = column;
                best = static_cast<int>(v);
            }
        }
        set(row, chosen);
    }
    for (int row = 0; row < punchgrid::kRows; ++row)
        if (value(row, 0) > params.ZEKKEN_H)
            set(row, 0);
    for (int row = kFirstPointRow; row < punchgrid::kRows; ++row)
        for (int column = 1; column <= kLastColumn; ++column)
            if (value(row, column) > params.POINT_H)
                set(row, column);
    return grid;
}

} // namespace punkta
