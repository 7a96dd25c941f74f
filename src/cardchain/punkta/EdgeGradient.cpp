#include "EdgeGradient.h"

#include <algorithm>
#include <vector>

namespace punkta {

void sobelGradient(const cv::Mat &plane, cv::Mat &dx, cv::Mat &dy)
{
    CV_Assert(plane.type() == CV_8UC1);
    const int w = plane.cols, h = plane.rows;
    dx.create(plane.size(), CV_16S);
    dy.create(plane.size(), CV_16S);
    if (w == 0 || h == 0)
        return;
    // Per row: the column sums of the five rows around it, smoothed (1 4 6 4 1) and derived
    // (-1 -2 0 2 1), with two replicated values on either side for the row pass. Every sum stays
    // within 16 bits: at most 16 * 255 before the row pass and 6 * 16 * 255 after it.
    std::vector<short> smoothBuffer(std::size_t(w) + 4), deriveBuffer(std::size_t(w) + 4);
    short *s = smoothBuffer.data() + 2;
    short *d = deriveBuffer.data() + 2;
    for (int y = 0; y < h; ++y) {
        const uchar *r0 = plane.ptr(std::max(y - 2, 0));
        const uchar *r1 = plane.ptr(std::max(y - 1, 0));
        const uchar *r2 = plane.ptr(y);
        const uchar *r3 = plane.ptr(std::min(y + 1, h - 1));
        const uchar *r4 = plane.ptr(std::min(y + 2, h - 1));
        for (int x = 0; x < w; ++x) {
            s[x] = static_cast<short>(r0[x] + 4 * r1[x] + 6 * r2[x] + 4 * r3[x] + r4[x]);
            d[x] = static_cast<short>(r4[x] - r0[x] + 2 * (r3[x] - r1[x]));
        }
        s[-2] = s[-1] = s[0];
        s[w] = s[w + 1] = s[w - 1];
        d[-2] = d[-1] = d[0];
        d[w] = d[w + 1] = d[w - 1];
        short *ox = dx.ptr<short>(y);
        short *oy = dy.ptr<short>(y);
        for (int x = 0; x < w; ++x) {
            ox[x] = static_cast<short>(s[x + 2] - s[x - 2] + 2 * (s[x + 1] - s[x - 1]));
            oy[x] =
                static_cast<short>(d[x - 2] + 4 * d[x - 1] + 6 * d[x] + 4 * d[x + 1] + d[x + 2]);
        }
    }
}

} // namespace punkta
