#pragma once
// The edge pass of the square search, worked out in one sweep over the plane with a few rows of
// working memory: the pass runs on three to six planes per card, side by side, and the library's
// chain (two cv::Sobel calls, cv::Canny, cv::dilate) keeps two whole-image derivative planes, a
// map and an edge image per pass, fresh memory whose first touch costs more than the sums
// themselves (see bench_punkta, which runs the analyser with either).
#include <opencv2/core.hpp>

namespace punkta {

// The edges of an 8-bit single-channel plane as cv::Canny finds them on its 5 x 5 Sobel
// derivatives (edges replicated, 16-bit, L1 magnitude; thresholds low and high), thickened by
// one pixel as cv::dilate with a 3 x 3 square does: 255 on an edge, 0 elsewhere. They are
// written inside framed, an 8-bit single-channel image one pixel larger than the plane on every
// side, whose frame is left 0: the image the outline search works on.
void framedEdges(const cv::Mat &plane, int low, int high, cv::Mat &framed);

} // namespace punkta
