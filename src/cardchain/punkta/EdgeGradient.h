#pragma once
// The edge pass of the square search: the derivatives of a plane worked out in one sweep, and
// the edges Canny finds from them.
#include <opencv2/core.hpp>

namespace punkta {

// The x and y derivatives of an 8-bit single-channel plane as Canny takes them: the 5 x 5 Sobel
// kernels, edges replicated, 16-bit signed results. Equal pixel for pixel to cv::Sobel with
// aperture 5 and BORDER_REPLICATE; both come from one pass over the plane.
void sobelGradient(const cv::Mat &plane, cv::Mat &dx, cv::Mat &dy);

// The edges Canny finds from the derivatives with the L1 magnitude |dx| + |dy| and whole-number
// thresholds: 255 where an edge lies, 0 elsewhere. Equal pixel for pixel to cv::Canny given the
// same derivatives and thresholds.
void cannyEdges(const cv::Mat &dx, const cv::Mat &dy, cv::Mat &edges, int low, int high);

} // namespace punkta
