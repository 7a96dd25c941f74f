#include "EdgeGradient.h"

#include <algorithm>
#include <cstdlib>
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
            oy[x] = static_cast<short>(d[x - 2] + 4 * d[x - 1] + 6 * d[x] + 4 * d[x + 1] + d[x + 2]);
        }
    }
}

void cannyEdges(const cv::Mat &dx, const cv::Mat &dy, cv::Mat &edges, int low, int high)
{
    CV_Assert(dx.type() == CV_16SC1 && dy.type() == CV_16SC1 && dx.size() == dy.size());
    const int w = dx.cols, h = dx.rows;
    edges.create(dx.size(), CV_8UC1);
    if (w == 0 || h == 0)
        return;
    // Magnitudes of three rows (above, this, below), each with a zero on either side; rows
    // outside the image are zero.
    const std::size_t stride = std::size_t(w) + 2;
    std::vector<int> rows(3 * stride, 0);
    const auto magnitudes = [&](int y, int *m) {
        if (y >= h) {
            std::fill(m - 1, m + w + 1, 0);
            return;
        }
        const short *a = dx.ptr<short>(y);
        const short *b = dy.ptr<short>(y);
        for (int x = 0; x < w; ++x)
            m[x] = std::abs(int(a[x])) + std::abs(int(b[x]));
    };
    int *above = rows.data() + 1;
    int *here = above + stride;
    int *below = here + stride;
    magnitudes(0, here);

    // Per pixel: 0 a candidate not yet joined to an edge, 1 no edge, 2 an edge; a border of 1
    // around the image so the joining never leaves it.
    const std::size_t mapStride = std::size_t(w) + 2;
    std::vector<uchar> map(mapStride * (std::size_t(h) + 2), 1);
    std::vector<uchar *> stack;
    // tan(22.5 degrees) in 15-bit fixed point.
    constexpr int kTan22 = 13573;
    for (int y = 0; y < h; ++y) {
        magnitudes(y + 1, below);
        const short *a = dx.ptr<short>(y);
        const short *b = dy.ptr<short>(y);
        uchar *out = map.data() + (std::size_t(y) + 1) * mapStride + 1;
        for (int x = 0; x < w; ++x) {
            const int m = here[x];
            if (m <= low)
                continue;
            const int xs = a[x], ys = b[x];
            const long long ax = std::abs(xs);
            const long long ay = static_cast<long long>(std::abs(ys)) << 15;
            const long long tan22x = ax * kTan22;
            bool peak;
            if (ay < tan22x) {
                peak = m > here[x - 1] && m >= here[x + 1];
            } else if (ay > tan22x + (ax << 16)) {
                peak = m > above[x] && m >= below[x];
            } else {
                const int s = (xs ^ ys) < 0 ? -1 : 1;
                peak = m > above[x - s] && m > below[x + s];
            }
            if (!peak)
                continue;
            if (m > high) {
                out[x] = 2;
                stack.push_back(out + x);
            } else {
                out[x] = 0;
            }
        }
        std::swap(above, here);
        std::swap(here, below);
    }

    // Candidates joined to an edge through their eight neighbours become edges.
    const std::ptrdiff_t s = static_cast<std::ptrdiff_t>(mapStride);
    const std::ptrdiff_t around[8] = {-s - 1, -s, -s + 1, -1, 1, s - 1, s, s + 1};
    while (!stack.empty()) {
        uchar *p = stack.back();
        stack.pop_back();
        for (const std::ptrdiff_t d : around)
            if (p[d] == 0) {
                p[d] = 2;
                stack.push_back(p + d);
            }
    }
    for (int y = 0; y < h; ++y) {
        const uchar *in = map.data() + (std::size_t(y) + 1) * mapStride + 1;
        uchar *o = edges.ptr(y);
        for (int x = 0; x < w; ++x)
            o[x] = in[x] == 2 ? 255 : 0;
    }
}

} // namespace punkta
