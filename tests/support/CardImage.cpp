#include "CardImage.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sstream>

namespace cardimage {
namespace {

const cv::Scalar kGrey(150, 150, 150);
const cv::Scalar kBlack(0, 0, 0);
const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kWhite(255, 255, 255);

constexpr double kW = 235.0;
constexpr double kImageWidth = 297.0, kImageHeight = 1200.0;
// Inner edge of the thick frame.
constexpr double kBLeft = 68.0, kBTop = 209.0;
constexpr double kBWidth = kW * 5.0 / 6.0, kBHeight = kW * 191.0 / 60.0;
constexpr double kBLine = 4.0;
constexpr double kCSide = kW * 0.7375;
constexpr double kCLine = 3.0; // free sides of a point frame
constexpr double kHoleRadius = 0.3 * kCSide / 5.0;

struct Geometry
{
    double s;
    double bLeft() const { return kBLeft * s; }
    double bTop() const { return kBTop * s; }
    double bRight() const { return (kBLeft + kBWidth) * s; }
    double bBottom() const { return (kBTop + kBHeight) * s; }
    double rowHeight() const { return kBHeight * s / 21.0; }
    double cSide() const { return kCSide * s; }
    double cLeft() const { return bRight() - cSide(); }
    double cTop(int f) const
    {
        const double first = bTop() + rowHeight();
        const double last = bBottom() - cSide();
        return first + f * (last - first) / 3.0;
    }
};

cv::Point pt(double x, double y)
{
    return cv::Point(cvRound(x), cvRound(y));
}

// A frame drawn inside the rectangle (left, top) - (right, bottom) with the given line width.
void frame(cv::Mat &img, double left, double top, double right, double bottom, double line,
           const cv::Scalar &colour)
{
    const int n = std::max(1, cvRound(line));
    for (int i = 0; i < n; ++i)
        cv::rectangle(img, pt(left + i, top + i), pt(right - 1 - i, bottom - 1 - i), colour, 1,
                      cv::LINE_8);
}

void hole(cv::Mat &img, double x, double y, double radius)
{
    cv::circle(img, pt(x, y), std::max(1, cvRound(radius)), kWhite, cv::FILLED, cv::LINE_AA);
}

} // namespace

std::string makeGrid(int classColumn, int lapColumn, const std::string &bibRows,
                     const std::string &points)
{
    std::string grid(138, '0');
    auto set = [&](int row, int column) { grid[static_cast<std::size_t>(row * 6 + column)] = '1'; };
    if (classColumn >= 2 && classColumn <= 5)
        set(0, classColumn);
    if (lapColumn >= 2 && lapColumn <= 5)
        set(1, lapColumn);
    std::istringstream bibs(bibRows);
    for (int row; bibs >> row;)
        set(row, 0);
    std::istringstream pts(points);
    std::string pair;
    while (pts >> pair) {
        const auto comma = pair.find(',');
        set(std::stoi(pair.substr(0, comma)), std::stoi(pair.substr(comma + 1)));
    }
    return grid;
}

cv::Mat drawBlank(double scale)
{
    return cv::Mat(cvRound(kImageHeight * scale), cvRound(kImageWidth * scale), CV_8UC3, kGrey);
}

cv::Mat drawCard(const CardDrawing &drawing)
{
    const Geometry g{drawing.scale};
    cv::Mat img = drawBlank(drawing.scale);

    frame(img, g.bLeft() - kBLine * g.s, g.bTop() - kBLine * g.s, g.bRight() + kBLine * g.s,
          g.bBottom() + kBLine * g.s, kBLine * g.s, kBlack);
    // The point frames lean on the thick frame's right line, the lowest one also on its bottom
    // line.
    const int cl = std::max(1, cvRound(kCLine * g.s));
    // Where a point frame leans on the thick frame its own line is two pixels wide whatever the
    // scale: the corner of the lowest frame then lies within a pixel or two of the thick
    // frame's inner corner in the outlines the analyser chooses, which is how it tells a card
    // turned upside down.
    const int inner = 2;
    for (int f = 0; f < 4; ++f) {
        if (!drawing.pointFrames[static_cast<std::size_t>(f)])
            continue;
        const cv::Point tl = pt(g.cLeft(), g.cTop(f));
        const cv::Point br = pt(g.bRight(), g.cTop(f) + g.cSide());
        cv::rectangle(img, tl, cv::Point(tl.x + cl - 1, br.y - 1), kRed, cv::FILLED);
        cv::rectangle(img, tl, cv::Point(br.x - 1, tl.y + cl - 1), kRed, cv::FILLED);
        const int bl = f < 3 ? cl : inner;
        cv::rectangle(img, cv::Point(tl.x, br.y - bl), cv::Point(br.x - 1, br.y - 1), kRed,
                      cv::FILLED);
        cv::rectangle(img, cv::Point(br.x - inner, tl.y), cv::Point(br.x - 1, br.y - 1), kRed,
                      cv::FILLED);
    }

    const double dy = g.rowHeight();
    const double cw = g.cSide() / 5.0;
    const double radius = kHoleRadius * g.s;
    for (int row = 0; row < 23; ++row) {
        for (int column = 0; column < 6; ++column) {
            if (drawing.grid[static_cast<std::size_t>(row * 6 + column)] != '1')
                continue;
            double x, y;
            if (column == 0) {
                x = g.bLeft() - cw / 2.0;
                y = g.bBottom() - (22 - row + 0.5) * dy;
            } else if (row < 2) {
                x = g.cLeft() + (column - 0.5) * cw;
                y = g.bTop() - (2 - row - 0.5) * dy;
            } else if (row >= 3) {
                const int f = (row - 3) / 5, r = (row - 3) % 5;
                x = g.cLeft() + (column - 0.5) * cw;
                y = g.cTop(f) + (r + 0.5) * cw;
            } else {
                continue; // row 2 carries no marks right of the bib column
            }
            hole(img, x, y, radius);
        }
    }

    if (drawing.turned)
        cv::rotate(img, img, cv::ROTATE_180);
    return img;
}

bool writeImage(const std::string &path, const cv::Mat &image)
{
    try {
        return cv::imwrite(path, image);
    } catch (const cv::Exception &) {
        return false;
    }
}

} // namespace cardimage
