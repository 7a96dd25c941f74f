#pragma once
// The edge pass of the square search, worked out in one sweep over the plane with a few rows of
// working memory: the pass runs on three to six planes per card, side by side, and the library's
// chain (two cv::Sobel calls, cv::Canny, cv::dilate) keeps two whole-image derivative planes, a
// map and an edge image per pass, fresh memory whose first touch costs more than the sums
// themselves (see bench_punkta, which runs the analyser with either).
#include <opencv2/core.hpp>

#include <vector>

namespace punkta {

// The edges of an 8-bit single-channel plane as cv::Canny finds them on its 5 x 5 Sobel
// derivatives (edges replicated, 16-bit, L1 magnitude; thresholds low and high), thickened by
// one pixel as cv::dilate with a 3 x 3 square does: 255 on an edge, 0 elsewhere. They are
// written inside framed, an 8-bit single-channel image one pixel larger than the plane on every
// side, whose frame is left 0: the image the outline search works on.
void framedEdges(const cv::Mat &plane, int low, int high, cv::Mat &framed);

// The same edges found in parts side by side: the plane's rows are shared out among the parts,
// each part's peaks are found on a thread of its own (findPart, once per part, any order, any
// threads), and once all are found one thread joins and thickens them (finish). The plane and
// the framed image must outlive the map.
class EdgeMap
{
public:
    EdgeMap(const cv::Mat &plane, int low, int high, cv::Mat &framed, int parts);
    int parts() const { return parts_; }
    void findPart(int part);
    void finish();

private:
    const cv::Mat &plane_;
    cv::Mat &framed_;
    const int low_, high_, parts_;
    // Per part, the edges it found, where the joining starts.
    std::vector<std::vector<uchar *>> stacks_;
};

} // namespace punkta
