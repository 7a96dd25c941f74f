#pragma once
// Synthetic punch-card images for the analyser's tests and benchmark, drawn with OpenCV.
//
// Layout (at scale 1 = 200 dpi, image 297 x 1200 pixels, reference length w = 235):
// a grey card; the thick black frame B whose inner edge is 5/6 w x 191/60 w; four red point
// frames C of 0.7375 w square inside B against its right edge, the lowest one in B's bottom
// right corner; the class and lap rows above B in line with the point columns; the bib column
// left of B. Punches are white discs.
#include <opencv2/core.hpp>

#include <array>
#include <string>

namespace cardimage {

struct CardDrawing
{
    // 138 characters "0"/"1", row by row (23 rows of 6): the positions punched.
    std::string grid = std::string(138, '0');
    double scale = 1.0;                                      // 1 = 200 dpi
    std::array<bool, 4> pointFrames{true, true, true, true}; // which point frames are printed
    bool turned = false; // card placed upside down on the scanner
};

// Content with one class mark (column 2..5 of row 0), one lap mark (row 1), the bib rows and the
// point positions given as (row, column) pairs in a compact text: "r,c r,c ...".
std::string makeGrid(int classColumn, int lapColumn, const std::string &bibRows,
                     const std::string &points);

cv::Mat drawCard(const CardDrawing &drawing);
// A plain image of the card's grey without any print.
cv::Mat drawBlank(double scale = 1.0);

// Writes the image (format from the file extension); false on failure.
bool writeImage(const std::string &path, const cv::Mat &image);

} // namespace cardimage
