#include "EdgePass.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace punkta {
namespace {

// The x and y derivatives of one row of the plane, 5 x 5 Sobel with edges replicated, and their
// L1 magnitudes. The column sums of the five rows around the row are smoothed (1 4 6 4 1) and
// derived (-1 -2 0 2 1), with two replicated values on either side for the row pass. Every sum
// stays within 16 bits: at most 16 * 255 before the row pass and 6 * 16 * 255 after it.
class DerivativeRows
{
public:
    explicit DerivativeRows(const cv::Mat &plane)
        : plane_(plane), w_(plane.cols), h_(plane.rows), smooth_(std::size_t(w_) + 4),
          derive_(std::size_t(w_) + 4)
    {
    }

    // Row y's derivatives into dx and dy, its magnitudes into m (w values).
    void row(int y, short *dx, short *dy, int *m)
    {
        const uchar *r0 = plane_.ptr(std::max(y - 2, 0));
        const uchar *r1 = plane_.ptr(std::max(y - 1, 0));
        const uchar *r2 = plane_.ptr(y);
        const uchar *r3 = plane_.ptr(std::min(y + 1, h_ - 1));
        const uchar *r4 = plane_.ptr(std::min(y + 2, h_ - 1));
        short *s = smooth_.data() + 2;
        short *d = derive_.data() + 2;
        for (int x = 0; x < w_; ++x) {
            s[x] = static_cast<short>(r0[x] + 4 * r1[x] + 6 * r2[x] + 4 * r3[x] + r4[x]);
            d[x] = static_cast<short>(r4[x] - r0[x] + 2 * (r3[x] - r1[x]));
        }
        s[-2] = s[-1] = s[0];
        s[w_] = s[w_ + 1] = s[w_ - 1];
        d[-2] = d[-1] = d[0];
        d[w_] = d[w_ + 1] = d[w_ - 1];
        for (int x = 0; x < w_; ++x) {
            dx[x] = static_cast<short>(s[x + 2] - s[x - 2] + 2 * (s[x + 1] - s[x - 1]));
            dy[x] =
                static_cast<short>(d[x - 2] + 4 * d[x - 1] + 6 * d[x] + 4 * d[x + 1] + d[x + 2]);
        }
        for (int x = 0; x < w_; ++x)
            m[x] = std::abs(int(dx[x])) + std::abs(int(dy[x]));
    }

private:
    const cv::Mat &plane_;
    const int w_, h_;
    std::vector<short> smooth_, derive_;
};

// Map values while the edges are joined.
constexpr uchar kCandidate = 0;
constexpr uchar kNoEdge = 1;
constexpr uchar kEdge = 2;

} // namespace

EdgeMap::EdgeMap(const cv::Mat &plane, int low, int high, cv::Mat &framed, int parts)
    : plane_(plane), framed_(framed), low_(low), high_(high),
      parts_(std::max(1, std::min(parts, plane.rows))), stacks_(std::size_t(parts_))
{
    CV_Assert(plane.type() == CV_8UC1 && framed.type() == CV_8UC1 &&
              framed.rows == plane.rows + 2 && framed.cols == plane.cols + 2);
}

void EdgeMap::findPart(int part)
{
    const int w = plane_.cols, h = plane_.rows;
    if (w == 0 || h == 0)
        return;
    const int first = h * part / parts_, last = h * (part + 1) / parts_;

    // The framed image is the map while the edges are joined: per pixel a candidate not yet
    // joined to an edge, no edge, or an edge; the frame no edge, so the joining never leaves it.
    if (part == 0)
        std::fill(framed_.ptr(0), framed_.ptr(0) + w + 2, kNoEdge);
    if (part == parts_ - 1)
        std::fill(framed_.ptr(h + 1), framed_.ptr(h + 1) + w + 2, kNoEdge);
    for (int y = first + 1; y <= last; ++y)
        framed_.ptr(y)[0] = framed_.ptr(y)[w + 1] = kNoEdge;

    // Derivatives of this row and the next, magnitudes of the rows above, here and below, each
    // with a zero on either side; rows outside the plane are zero.
    DerivativeRows derivatives(plane_);
    const std::size_t wide = std::size_t(w);
    std::vector<short> gradients(4 * wide);
    short *dx = gradients.data(), *dy = dx + wide, *nextDx = dy + wide, *nextDy = nextDx + wide;
    const std::size_t stride = wide + 2;
    std::vector<int> magnitudes(3 * stride, 0);
    int *above = magnitudes.data() + 1;
    int *here = above + stride;
    int *below = here + stride;
    if (first > 0)
        derivatives.row(first - 1, nextDx, nextDy, above);
    derivatives.row(first, dx, dy, here);

    // Non-maximum suppression as cv::Canny does it, in 15-bit fixed point: a peak across the
    // gradient above low is a candidate, above high an edge, and the edges start the joining.
    std::vector<uchar *> &stack = stacks_[std::size_t(part)];
    constexpr int kTan22 = 13573; // tan(22.5 degrees) << 15
    for (int y = first; y < last; ++y) {
        if (y + 1 < h) {
            derivatives.row(y + 1, nextDx, nextDy, below);
        } else {
            std::fill(below, below + w, 0);
        }
        uchar *out = framed_.ptr(y + 1) + 1;
        for (int x = 0; x < w; ++x) {
            const int m = here[x];
            out[x] = kNoEdge;
            if (m <= low_)
                continue;
            const int xs = dx[x], ys = dy[x];
            const int ax = std::abs(xs);
            const int ay = std::abs(ys) << 15;
            const int tan22x = ax * kTan22;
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
            if (m > high_) {
                out[x] = kEdge;
                stack.push_back(out + x);
            } else {
                out[x] = kCandidate;
            }
        }
        std::swap(dx, nextDx);
        std::swap(dy, nextDy);
        int *const top = above;
        above = here;
        here = below;
        below = top;
    }
}

void EdgeMap::finish()
{
    const int w = plane_.cols, h = plane_.rows;
    if (w == 0 || h == 0) {
        framed_.setTo(cv::Scalar::all(0));
        return;
    }

    // Candidates joined to an edge through their eight neighbours become edges.
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(framed_.step[0]);
    const std::ptrdiff_t around[8] = {-step - 1, -step, -step + 1, -1, 1, step - 1, step, step + 1};
    std::vector<uchar *> stack;
    for (std::vector<uchar *> &part : stacks_) {
        stack.insert(stack.end(), part.begin(), part.end());
        std::vector<uchar *>().swap(part);
    }
    while (!stack.empty()) {
        uchar *p = stack.back();
        stack.pop_back();
        for (const std::ptrdiff_t d : around)
            if (p[d] == kCandidate) {
                p[d] = kEdge;
                stack.push_back(p + d);
            }
    }

    // Thickened in place, row by row: a pixel is 255 when an edge lies in the 3 x 3 square
    // around it. Each row is read before it is written; the row above as it was is kept.
    const std::size_t stride = std::size_t(w) + 2;
    std::vector<uchar> kept(stride, 0), column(stride);
    for (int y = 1; y <= h; ++y) {
        uchar *row = framed_.ptr(y);
        const uchar *next = framed_.ptr(y + 1);
        for (std::size_t x = 0; x < stride; ++x) {
            const uchar edge = row[x] == kEdge;
            column[x] = kept[x] | edge | (next[x] == kEdge);
            kept[x] = edge;
        }
        for (int x = 1; x <= w; ++x)
            row[x] =
                (column[std::size_t(x) - 1] | column[std::size_t(x)] | column[std::size_t(x) + 1])
                    ? 255
                    : 0;
    }
    std::fill(framed_.ptr(0), framed_.ptr(0) + w + 2, 0);
    std::fill(framed_.ptr(h + 1), framed_.ptr(h + 1) + w + 2, 0);
    for (int y = 1; y <= h; ++y)
        framed_.ptr(y)[0] = framed_.ptr(y)[w + 1] = 0;
}

void framedEdges(const cv::Mat &plane, int low, int high, cv::Mat &framed)
{
    EdgeMap map(plane, low, high, framed, 1);
    map.findPart(0);
    map.finish();
}

} // namespace punkta
