#pragma once
// The derivatives for the edge pass of the square search, worked out in one sweep over the plane:
// the pass runs on six planes per card, and two cv::Sobel calls per plane take five to ten times
// as long, over a tenth of the whole analysis (see bench_punkta).
#include <opencv2/core.hpp>

namespace punkta {

// The x and y derivatives of an 8-bit single-channel plane as Canny takes them: the 5 x 5 Sobel
// kernels, edges replicated, 16-bit signed results. Equal pixel for pixel to cv::Sobel with
// aperture 5 and BORDER_REPLICATE; both come from one pass over the plane.
void sobelGradient(const cv::Mat &plane, cv::Mat &dx, cv::Mat &dy);

} // namespace punkta
