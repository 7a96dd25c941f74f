// The edge pass's derivatives from the library, two cv::Sobel calls: linked into
// bench_punkta_library in place of the analyser's own one-sweep routine, so bench_punkta can
// hold the whole process with either routine side by side.
#include "cardchain/punkta/EdgeGradient.h"

#include <opencv2/imgproc.hpp>

namespace punkta {

void sobelGradient(const cv::Mat &plane, cv::Mat &dx, cv::Mat &dy)
{
    cv::Sobel(plane, dx, CV_16S, 1, 0, 5, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(plane, dy, CV_16S, 0, 1, 5, 1, 0, cv::BORDER_REPLICATE);
}

} // namespace punkta
