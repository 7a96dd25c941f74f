#pragma once
// Finding the printed frames of a punch card: every four-cornered convex outline of the image,
// sorted into A, B and C frames by their side lengths. One B frame (the thick frame) and one C
// frame (point frame) per horizontal band are chosen; a pass then decides whether the card can
// be read, is unreadable, or lies turned by 180 degrees.
#include "ScanParams.h"
#include "Trace.h"

#include <opencv2/core.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace punkta {

// Four integer corners in the order the outline search produced them.
using Square = std::array<cv::Point, 4>;

// The same corners ordered: on an upright card p0 top left, p1 bottom left, p2 bottom right,
// p3 top right.
struct OrderedFrame
{
    cv::Point p0, p1, p2, p3;
};

// Expected squared side lengths of the three frame kinds.
struct FrameSizes
{
    int a1 = 0, a2 = 0;
    int b1 = 0, b2 = 0;
    int c1 = 0, c2 = 0;
};

inline constexpr int kNoBMeasure = 2147483647;
inline constexpr int kBands = 4;

// The frames chosen so far in a pass: the B frame with the smallest size measure and, per band,
// the C frame with the largest.
struct ChosenFrames
{
    OrderedFrame b;
    int bMeasure = kNoBMeasure;
    std::array<OrderedFrame, kBands> c{};
    std::array<int, kBands> cMeasure{};

    bool hasB() const { return bMeasure != kNoBMeasure; }
    bool hasAllC() const;
    // Forgets the choice before the second pass over a turned card.
    void reset();
};

// The debug windows; supplied by the executable, absent in tests.
class DebugView
{
public:
    virtual ~DebugView() = default;
    virtual void open(const std::string &window, const cv::Mat &image) = 0;
    virtual void show(const std::string &window, const cv::Mat &image) = 0;
    // Waits for a key press in the windows, then closes them.
    virtual void waitAndClose() = 0;
};

class RepaintColour;

// Everything one pass reads and updates.
struct PassContext
{
    const ScanParams &params;
    const FrameSizes &sizes;
    ChosenFrames &frames;
    RepaintColour &repaint;
    Trace &trace;
    DebugView *debug = nullptr;
};

enum PassResult { kRead = 1, kNotRead = -1, kReversed = -2 };

inline constexpr const char *kNoThickFrame = "太い枠線が取れませんでした";
inline constexpr const char *kNoPointFrame = "点数枠が取れませんでした(%d,%d,%d,%d)";

// Expected sizes from the reference length w.
FrameSizes SetFrameScale(int w);

// Every four-cornered convex outline with right angles and an area above 1000 pixels, found on
// each colour channel at eleven levels; the same printed frame is usually found many times.
std::vector<Square> FindSquares(const cv::Mat &colour);

// The square search of an image and, when asked, of the image turned by turnHalf, running on
// threads of its own in the background from construction. The image's own passes are started
// first, so its squares come about as soon as from a search of the image alone. The turned
// image's passes wait until its squares are wanted (wantTurned, or a call that waits for them),
// then take the threads the image's search leaves; those not yet started are skipped once the
// turned squares are dropped, and a search destroyed undecided never starts them.
class SquareSearch
{
public:
    // The search runs on threads threads (with the caller's help; 0: as many as OpenCV would
    // use). The side work is started first, on the same threads; it must not throw.
    // whenTurnedWanted is called once, on the thread that first wants the turned squares, as
    // their passes are let start.
    SquareSearch(const cv::Mat &colour, bool turnedToo,
                 std::vector<std::function<void()>> sideWork = {},
                 std::function<void()> whenTurnedWanted = {}, int threads = 0);
    // Waits for the passes under way.
    ~SquareSearch();
    SquareSearch(const SquareSearch &) = delete;
    SquareSearch &operator=(const SquareSearch &) = delete;

    // What FindSquares gives for the image; waits for it.
    std::vector<Square> upright();
    // What FindSquares gives for the turned image; waits for it. Only when the search was asked
    // for the turned image too and it was not dropped.
    std::vector<Square> turned();
    // The squares of the image (way 0) or of the turned image (way 1) found by one of its
    // passes, the passes taken in the order FindSquares joins them; waits for the pass. Null
    // past the last pass, and for the turned image once it is dropped.
    const std::vector<Square> *pass(int way, int index);
    // Lends the calling thread to the search until every job is taken (the turned image's only
    // when they are wanted).
    void help();
    // The turned squares are likely to be needed: their passes start on the threads the image's
    // own search leaves.
    void wantTurned();
    // The turned squares will not be needed: passes not yet started are skipped, and whoever
    // waits for one is told there is none.
    void dropTurned();
    bool turnedDropped() const;
    // How many of the turned image's passes have been searched so far.
    int turnedPassesSearched() const;

private:
    std::vector<Square> joined(int way);

    struct State;
    std::unique_ptr<State> state_;
    std::vector<std::thread> workers_;
};

// The test a polygon approximated from an outline must pass to count as a square: four
// vertices, an area above 1000, convex, and right angles (|cos| < 0.04) at its second, third and
// fourth vertices.
bool isCardSquare(const std::vector<cv::Point> &polygon);

// Squared lengths of the first side (points 0-1) and the second side (points 1-2).
int firstSide(const Square &sq);
int secondSide(const Square &sq);
// True when the squared sides match (e1, e2) within the relative tolerance, in either order.
bool MatchesFrameSize(const Square &sq, int e1, int e2, double tolerance);
OrderedFrame OrderCorners(const Square &sq);
// (p0.x - p3.x)^2 + (p0.y - p1.y)^2.
int sizeMeasure(const OrderedFrame &f);
// Band 0..3 of a point frame from the y of its top-left corner and the image height.
int bandOf(int y, int height);

// The frame line "<kind>(x,y),(x,y),(x,y),(x,y):d1,d2" of the log.
std::string frameLine(const char *kind, const OrderedFrame &f, int d1, int d2);

// What one square is taken for: its kind ("A:", "B:", "C:", or "" for no known size), its
// ordered corners, and whether the log names it (every A square and square of no known size; a
// B or C frame only when it is chosen now).
struct SquareChoice
{
    const char *kind;
    OrderedFrame frame;
    bool logged;
};
// Sorts one square of an image of the height by its sides and updates the chosen frames.
SquareChoice chooseFrame(ChosenFrames &chosen, const Square &sq, const FrameSizes &sizes,
                         const ScanParams &params, int height);

// Draws every square on the marked image, updates the chosen frames, and writes a line for
// each A square, each newly chosen B or C frame and every square of no known size.
void ClassifySquares(PassContext &ctx, cv::Mat &marked, const std::vector<Square> &squares);

// How a pass ends with the frames chosen: kNotRead without a B frame or a C frame in each band,
// kReversed when in pass 1 the first C frame sits on the B frame's corner, kRead otherwise.
int frameOutcome(const ChosenFrames &chosen, const ScanParams &params, int pass);
// Whether the frames chosen so far put the first C frame on the B frame's corner: the card
// likely lies turned, though later squares may still change either frame.
bool looksTurned(const ChosenFrames &chosen, const ScanParams &params);

// What a pass reads of the colour image besides its squares: the image made grey, smoothed
// (5 x 5 Gaussian) and cut at THRESHOLD_VALUE, and the mean of each channel; and the mask the
// cells are measured under, all 0, made with the picture so that the pass does not wait for it.
struct CardPicture
{
    cv::Mat binarised;
    cv::Scalar colourMean;
    cv::Mat mask;
};
CardPicture prepareCard(const cv::Mat &colour, const ScanParams &params);
// The picture of the image turned by turnHalf, what prepareCard(turnHalf(colour)) gives, without
// turning the colour image: made grey first and then turned, black staying black, and its
// means from the pixels the turning keeps.
CardPicture prepareTurnedCard(const cv::Mat &colour, const ScanParams &params);

// One analysis pass (1 or 2) over the squares of the colour image. On kRead and kNotRead the
// lines of the result file are put into resultLines; on kReversed (pass 1 only) nothing is.
int AnalyseCard(PassContext &ctx, const std::vector<Square> &squares, const cv::Mat &colour,
                std::vector<std::string> &resultLines, int pass);
// The same over the squares of a search, with the picture made ahead (the pass marks its
// binarised image): way 0 the image, 1 the turned image, the squares classified pass by pass as
// the search finds them. Pass 1 over the image wants the search's turned half as soon as the
// frames chosen so far look turned, and drops it as soon as it is known the card does not lie
// turned; a pass over the turned image stops when its half is dropped, and what it found and
// told is then of no use.
int AnalyseCard(PassContext &ctx, SquareSearch &search, int way, CardPicture picture,
                std::vector<std::string> &resultLines, int pass);

// The image turned by 180 degrees about (width div 2, height div 2), pixels from outside black.
cv::Mat turnHalf(const cv::Mat &image);

// Rows first..last - 1 (both even) of one colour channel of the image, or of the image turned by
// turnHalf, cut to the even size and taken down to half size and back up: the noise removal
// before the square search. The rows are those of the whole channel so smoothed, worked out from
// the channel's rows around them alone, so that a channel can be smoothed in parts side by side.
cv::Mat smoothedRows(const cv::Mat &colour, int channel, bool turned, int first, int last);

} // namespace punkta
