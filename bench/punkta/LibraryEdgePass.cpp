// The edge pass from the library: two cv::Sobel calls, cv::Canny and cv::dilate, linked into
// bench_punkta_library in place of the analyser's own one-sweep routine, so bench_punkta can
// hold the whole process with either side by side. The library's chain cannot be shared out in
// parts: it runs whole when the parts are joined.
#include "cardchain/punkta/EdgePass.h"

#include <opencv2/imgproc.hpp>

namespace punkta {

void framedEdges(const cv::Mat &plane, int low, int high, cv::Mat &framed)
{
    cv::Mat dx, dy, edges;
    cv::Sobel(plane, dx, CV_16S, 1, 0, 5, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(plane, dy, CV_16S, 0, 1, 5, 1, 0, cv::BORDER_REPLICATE);
    cv::Canny(dx, dy, edges, low, high);
    framed.setTo(cv::Scalar::all(0));
    cv::Mat inside = framed(cv::Rect(1, 1, plane.cols, plane.rows));
    cv::dilate(edges, inside, cv::Mat());
}

EdgeMap::EdgeMap(const cv::Mat &plane, int low, int high, cv::Mat &framed, int parts)
    : plane_(plane), framed_(framed), low_(low), high_(high), parts_(std::max(1, parts))
{
}

void EdgeMap::findPart(int)
{
}

void EdgeMap::finish()
{
    framedEdges(plane_, low_, high_, framed_);
}

} // namespace punkta
