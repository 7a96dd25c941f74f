#include "CardFrames.h"

#include "EdgePass.h"
#include "PunchCells.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace punkta {
namespace {

int squaredLength(double v)
{
    double sq = std::trunc(v * v);
    if (sq >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(sq);
}

int squaredDistance(const cv::Point &a, const cv::Point &b)
{
    long long dx = a.x - b.x, dy = a.y - b.y;
    long long d = dx * dx + dy * dy;
    return d > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                               : static_cast<int>(d);
}

bool within(int d, int expected, double tolerance)
{
    return (1.0 - tolerance) * expected <= d && d <= (1.0 + tolerance) * expected;
}

// Cosine of the angle at v between the directions to a and b.
double cosineAt(const cv::Point &a, const cv::Point &b, const cv::Point &v)
{
    double dx1 = a.x - v.x, dy1 = a.y - v.y;
    double dx2 = b.x - v.x, dy2 = b.y - v.y;
    return (dx1 * dx2 + dy1 * dy2) /
           std::sqrt((dx1 * dx1 + dy1 * dy1) * (dx2 * dx2 + dy2 * dy2) + 1e-10);
}

void drawOutline(cv::Mat &marked, const Square &sq)
{
    std::vector<cv::Point> pts(sq.begin(), sq.end());
    cv::polylines(marked, pts, true, cv::Scalar::all(0), 1, cv::LINE_AA);
}

std::string meansLine(const cv::Scalar &m)
{
    return Trace::format("%f,%f,%f,%f", m[0], m[1], m[2], m[3]);
}

} // namespace

bool ChosenFrames::hasAllC() const
{
    return std::all_of(cMeasure.begin(), cMeasure.end(), [](int m) { return m != 0; });
}

void ChosenFrames::reset()
{
    bMeasure = kNoBMeasure;
    cMeasure.fill(0);
}

FrameSizes SetFrameScale(int w)
{
    const double wd = w;
    FrameSizes s;
    s.a1 = squaredLength(wd);
    s.a2 = squaredLength(wd * 4.416666666666667);
    s.b1 = squaredLength(wd * 0.8333333333333334);
    s.b2 = squaredLength(wd * 3.183333333333333);
    s.c1 = squaredLength(wd * 0.7375);
    s.c2 = s.c1;
    return s;
}

namespace {

constexpr int kLevels = 11;

// Rows first..last - 1 of one colour channel of the image, or of the image turned by turnHalf,
// cut to the even size. turnHalf sends (x, y) to (2 (cols div 2) - x, 2 (rows div 2) - y), the
// even size itself; along an even side its first column or row comes from outside and is black.
cv::Mat channelRows(const cv::Mat &colour, int channel, bool turned, int first, int last)
{
    const int width = colour.cols & -2, height = colour.rows & -2;
    cv::Mat rows;
    if (!turned) {
        cv::extractChannel(colour(cv::Rect(0, first, width, last - first)), rows, channel);
        return rows;
    }
    rows = cv::Mat::zeros(last - first, width, CV_8UC1);
    const int x0 = colour.cols % 2 == 0 ? 1 : 0;
    const int top = std::max(first, colour.rows % 2 == 0 ? 1 : 0);
    if (top < last && x0 < width) {
        cv::Mat from;
        cv::extractChannel(colour(cv::Rect(1, height - last + 1, width - x0, last - top)), from,
                           channel);
        cv::flip(from, rows(cv::Rect(x0, top - first, width - x0, last - top)), -1);
    }
    return rows;
}

} // namespace

cv::Mat smoothedRows(const cv::Mat &colour, int channel, bool turned, int first, int last)
{
    // A smoothed row depends on the rows within a few of it (two filters of five taps, the
    // first at half size), and the half-size grid keeps its place when the rows around are
    // taken from an even row: eight rows either side make the rows the whole channel gives.
    constexpr int kAround = 8;
    const int height = colour.rows & -2;
    const int from = std::max(0, first - kAround), to = std::min(height, last + kAround);
    const cv::Mat plane = channelRows(colour, channel, turned, from, to);
    cv::Mat small, smoothed;
    cv::pyrDown(plane, small, cv::Size(plane.cols / 2, plane.rows / 2));
    cv::pyrUp(small, smoothed, plane.size());
    return smoothed.rowRange(first - from, last - from);
}

namespace {

// A channel made ready for the search: smoothed.
struct Channel
{
    cv::Mat plane;
};

// A two-level image inside a frame one pixel wide, and the storage its outlines are found in.
// Each thread keeps one and reuses it for every pass it runs: the outline search works on the
// framed image in place, so a pass writes its image straight into the frame and needs no copy,
// and no fresh memory once the first pass has run.
class OutlineSearch
{
public:
    OutlineSearch()
        : storage_(cvCreateMemStorage(0), [](CvMemStorage *s) { cvReleaseMemStorage(&s); })
    {
    }

    // The inside of the frame, sized for an image of the size given; the pass writes its
    // image there.
    cv::Mat inside(const cv::Size &size)
    {
        return framed(size)(cv::Rect(1, 1, size.width, size.height));
    }

    // The framed image, sized for an image of the size given, frame and all.
    cv::Mat &framed(const cv::Size &size)
    {
        framed_.create(size.height + 2, size.width + 2, CV_8UC1);
        return framed_;
    }

    // The squares among the outlines of the image written inside: every pixel not 0 counts as
    // 1, the frame as 0, as cv::findContours takes an image (RETR_LIST, CHAIN_APPROX_SIMPLE),
    // outlines in the order it gives them.
    std::vector<Square> squares() { return squares(framed_); }

    // The same for a framed image of its own.
    std::vector<Square> squares(cv::Mat &framed)
    {
        cvClearMemStorage(storage_.get());
        CvMat image = cvMat(framed);
        CvSeq *first = nullptr;
        cvFindContours(&image, storage_.get(), &first, sizeof(CvContour), CV_RETR_LIST,
                       CV_CHAIN_APPROX_SIMPLE, cvPoint(-1, -1));
        std::vector<Square> found;
        for (CvSeq *outline = first; outline; outline = outline->h_next) {
            contour_.resize(static_cast<std::size_t>(outline->total));
            cvCvtSeqToArray(outline, contour_.data());
            cv::approxPolyDP(contour_, approx_, cv::arcLength(contour_, true) * 0.04, true);
            if (isCardSquare(approx_))
                found.push_back({approx_[0], approx_[1], approx_[2], approx_[3]});
        }
        return found;
    }

private:
    cv::Mat framed_;
    std::unique_ptr<CvMemStorage, void (*)(CvMemStorage *)> storage_;
    std::vector<cv::Point> contour_, approx_;
};

OutlineSearch &threadOutlineSearch()
{
    thread_local OutlineSearch search;
    return search;
}

// Level 0 of a channel: its edges (Canny, thresholds 0 and 50), thickened by one pixel.
constexpr int kEdgeLow = 0;
constexpr int kEdgeHigh = 50;

// Levels 1..10 of a channel: the plane cut at (level + 1) / 11 of full brightness.
std::vector<Square> levelSquares(const cv::Mat &plane, int level)
{
    OutlineSearch &search = threadOutlineSearch();
    cv::Mat inside = search.inside(plane.size());
    cv::threshold(plane, inside, (level + 1) * 255 / kLevels, 255, cv::THRESH_BINARY);
    return search.squares();
}

} // namespace

// The jobs of a search: first the image's (its channels smoothed, then its passes), then the
// turned image's in the same order. Within each image the slower edge passes come first. A pass
// waits for its channel, which was started before it. The turned image's jobs wait until its
// squares are wanted, and are skipped once they are dropped. The background threads take the
// side work before any job; the caller, helping while it waits, takes only jobs.
struct SquareSearch::State
{
    static constexpr int kMakeReady = -1;
    struct Job
    {
        int index; // the channel: channel k belongs to image k / channels
        int level; // kMakeReady, 0 for the edge pass, 1..10 for a level pass
        int part;  // of a channel made ready: which of its parts (rows)
    };
    // Whether the turned image's squares are wanted.
    enum Turned { kUndecided, kWanted, kDropped };

    State(const cv::Mat &image, bool turnedToo, std::vector<std::function<void()>> side,
          std::function<void()> whenWanted);

    static std::size_t at(int i) { return static_cast<std::size_t>(i); }

    // Taking jobs. work: the side work, then the image's jobs in order until none is left,
    // then the turned image's once they are wanted.
    void work();
    void takeUpright();
    void takeTurned();
    void helpWithUpright(int awaited);
    void want();
    // The squares of one pass; waits for it, null past the last pass or once the turned
    // image's are dropped.
    const std::vector<Square> *passSquares(int way, int index);

    // Running job i.
    void run(int i);

    const cv::Mat colour;
    const cv::Size size;
    const int channels;
    const int ways;
    const std::vector<std::function<void()>> sideWork;
    const std::function<void()> whenTurnedWanted;
    std::vector<Job> jobs;
    std::vector<int> jobOfPass; // per pass, the index of its job
    int parts = 1;              // per channel made ready
    int firstTurnedJob = 0;
    std::vector<Channel> prepared;
    // Per channel, its edge pass's map and framed image, and how many of its parts are done.
    std::vector<cv::Mat> edgeImages;
    std::vector<std::unique_ptr<EdgeMap>> edgeMaps;
    std::unique_ptr<std::atomic<int>[]> edgePartsDone;
    std::unique_ptr<std::atomic<int>[]> partsMade; // per channel, of the parts it is made in
    std::unique_ptr<std::atomic<int>[]> ready;
    std::unique_ptr<std::atomic<int>[]> passDone;
    std::vector<std::vector<Square>> found;
    std::atomic<int> next{0};
    std::atomic<int> nextTurned{0};
    std::atomic<std::size_t> nextSide{0};
    std::atomic<int> turned{kUndecided};
    std::atomic<int> turnedSearched{0};

private:
    void makeRoom(int planes);
    void addJobs();
    void addJob(int index, int level, int part);
    void makeReady(const Job &job, int way);
    bool edgePassDone(const Job &job, int slot);
    void passFound(int slot, int way);
};

SquareSearch::State::State(const cv::Mat &image, bool turnedToo,
                           std::vector<std::function<void()>> side,
                           std::function<void()> whenWanted)
    : colour(image), size(image.cols & -2, image.rows & -2),
      channels(std::min(image.channels(), 3)), ways(turnedToo ? 2 : 1), sideWork(std::move(side)),
      whenTurnedWanted(std::move(whenWanted))
{
    if (size.width < 2 || size.height < 2) {
        firstTurnedJob = static_cast<int>(jobs.size());
        nextTurned = firstTurnedJob;
        return;
    }
    makeRoom(ways * channels);
    addJobs();
    nextTurned = firstTurnedJob;
}

// Room for every channel and pass of the planes (each way's channels).
void SquareSearch::State::makeRoom(int planes)
{
    prepared.resize(at(planes));
    ready = std::make_unique<std::atomic<int>[]>(at(planes));
    found.resize(at(planes * kLevels));
    passDone = std::make_unique<std::atomic<int>[]>(at(planes * kLevels));
    jobOfPass.resize(at(planes * kLevels));
    // A channel is made ready in two parts side by side, unless it is too short to share.
    parts = size.height >= 64 ? 2 : 1;
    for (Channel &c : prepared)
        c.plane.create(size, CV_8UC1);
    edgeImages.resize(at(planes));
    edgeMaps.resize(at(planes));
    edgePartsDone = std::make_unique<std::atomic<int>[]>(at(planes));
    partsMade = std::make_unique<std::atomic<int>[]>(at(planes));
}

// Per way: its channels made ready, their edge passes in parts, then their level passes.
void SquareSearch::State::addJobs()
{
    for (int way = 0; way < ways; ++way) {
        if (way == 1)
            firstTurnedJob = static_cast<int>(jobs.size());
        for (int c = 0; c < channels; ++c)
            for (int part = 0; part < parts; ++part)
                addJob(way * channels + c, kMakeReady, part);
        for (int c = 0; c < channels; ++c)
            for (int part = 0; part < parts; ++part)
                addJob(way * channels + c, 0, part);
        for (int c = 0; c < channels; ++c)
            for (int level = 1; level < kLevels; ++level)
                addJob(way * channels + c, level, 0);
    }
    if (ways == 1)
        firstTurnedJob = static_cast<int>(jobs.size());
}

void SquareSearch::State::addJob(int index, int level, int part)
{
    if (level != kMakeReady)
        jobOfPass[at(index * kLevels + level)] = static_cast<int>(jobs.size());
    jobs.push_back({index, level, part});
}

void SquareSearch::State::work()
{
    for (std::size_t i = nextSide++; i < sideWork.size(); i = nextSide++)
        sideWork[i]();
    takeUpright();
    if (nextTurned < static_cast<int>(jobs.size())) {
        turned.wait(kUndecided);
        takeTurned();
    }
}

void SquareSearch::State::takeUpright()
{
    for (int i = next++; i < firstTurnedJob; i = next++)
        run(i);
}

void SquareSearch::State::takeTurned()
{
    if (turned != kWanted)
        return;
    for (int i = nextTurned++; i < static_cast<int>(jobs.size()); i = nextTurned++)
        run(i);
}

// Takes the image's jobs in order up to the pass job awaited, as long as nobody else has taken
// it: once it runs elsewhere, a job taken here could only keep the caller from going on as soon
// as the pass is found.
void SquareSearch::State::helpWithUpright(int awaited)
{
    for (int i = next; i <= awaited; i = next)
        if (next.compare_exchange_weak(i, i + 1))
            run(i);
}

void SquareSearch::State::want()
{
    int expected = kUndecided;
    if (!turned.compare_exchange_strong(expected, kWanted))
        return;
    turned.notify_all();
    if (whenTurnedWanted)
        whenTurnedWanted();
}

void SquareSearch::State::run(int i)
{
    const Job job = jobs[at(i)];
    const int way = job.index / channels;
    // A channel is always made ready, since a pass started before the drop may wait on it.
    if (way == 1 && turned == kDropped && job.level != kMakeReady)
        return;
    if (job.level == kMakeReady) {
        makeReady(job, way);
        return;
    }
    ready[at(job.index)].wait(0);
    const int slot = job.index * kLevels + job.level;
    if (job.level == 0) {
        if (!edgePassDone(job, slot))
            return;
    } else {
        found[at(slot)] = levelSquares(prepared[at(job.index)].plane, job.level);
    }
    passFound(slot, way);
}

// One part of a channel smoothed. The last part done makes the edge pass's map and lets the
// channel's passes start.
void SquareSearch::State::makeReady(const Job &job, int way)
{
    const int split = parts == 1 ? size.height : (size.height / 2) & -2;
    const int first = job.part == 0 ? 0 : split;
    const int last = job.part == 0 ? split : size.height;
    const cv::Mat &plane = prepared[at(job.index)].plane;
    smoothedRows(colour, job.index % channels, way == 1, first, last)
        .copyTo(plane.rowRange(first, last));
    if (++partsMade[at(job.index)] < parts)
        return;
    cv::Mat &edges = edgeImages[at(job.index)];
    edges.create(size.height + 2, size.width + 2, CV_8UC1);
    edgeMaps[at(job.index)] = std::make_unique<EdgeMap>(plane, kEdgeLow, kEdgeHigh, edges, parts);
    ready[at(job.index)] = 1;
    ready[at(job.index)].notify_all();
}

// One part of a channel's edge pass, the parts side by side; the last one done joins them and
// finds the pass's squares (true then).
bool SquareSearch::State::edgePassDone(const Job &job, int slot)
{
    EdgeMap &map = *edgeMaps[at(job.index)];
    map.findPart(job.part);
    if (++edgePartsDone[at(job.index)] < map.parts())
        return false;
    map.finish();
    found[at(slot)] = threadOutlineSearch().squares(edgeImages[at(job.index)]);
    edgeMaps[at(job.index)].reset();
    edgeImages[at(job.index)].release();
    return true;
}

// A pass's squares are in found: whoever waits for them is woken.
void SquareSearch::State::passFound(int slot, int way)
{
    if (way == 1)
        ++turnedSearched;
    passDone[at(slot)] = 1;
    passDone[at(slot)].notify_all();
}

const std::vector<Square> *SquareSearch::State::passSquares(int way, int index)
{
    if (!passDone || index >= channels * kLevels)
        return nullptr;
    const std::size_t slot = at(way * channels * kLevels + index);
    if (way == 0)
        helpWithUpright(jobOfPass[slot]);
    else
        want();
    passDone[slot].wait(0);
    if (way == 1 && turned == kDropped)
        return nullptr;
    return &found[slot];
}

SquareSearch::SquareSearch(const cv::Mat &colour, bool turnedToo,
                           std::vector<std::function<void()>> sideWork,
                           std::function<void()> whenTurnedWanted, int threads)
    : state_(std::make_unique<State>(colour, turnedToo, std::move(sideWork),
                                     std::move(whenTurnedWanted)))
{
    // One thread fewer than asked for: the caller helps with the image's own passes, and goes
    // on with its squares while the turned image's are searched.
    const int workers = std::max(1, (threads > 0 ? threads : cv::getNumThreads()) - 1);
    if (!state_->jobs.empty() || !state_->sideWork.empty())
        for (int i = 0; i < workers; ++i)
            workers_.emplace_back([this] { state_->work(); });
}

SquareSearch::~SquareSearch()
{
    // Turned squares nobody asked for are not searched.
    if (state_->turned == State::kUndecided)
        dropTurned();
    for (std::thread &worker : workers_)
        worker.join();
}

std::vector<Square> SquareSearch::upright()
{
    return joined(0);
}

std::vector<Square> SquareSearch::turned()
{
    CV_Assert(state_->ways == 2 && state_->turned != State::kDropped);
    return joined(1);
}

// The squares of one image pass after another (channel by channel, level by level), the order
// the log shows.
std::vector<Square> SquareSearch::joined(int way)
{
    std::vector<Square> squares;
    for (int i = 0; const std::vector<Square> *found = pass(way, i); ++i)
        squares.insert(squares.end(), found->begin(), found->end());
    return squares;
}

const std::vector<Square> *SquareSearch::pass(int way, int index)
{
    CV_Assert(way == 0 || state_->ways == 2);
    return state_->passSquares(way, index);
}

void SquareSearch::help()
{
    state_->takeUpright();
    state_->takeTurned();
}

void SquareSearch::wantTurned()
{
    state_->want();
}

int SquareSearch::turnedPassesSearched() const
{
    return state_->turnedSearched;
}

bool SquareSearch::turnedDropped() const
{
    return state_->turned == State::kDropped;
}

void SquareSearch::dropTurned()
{
    State &s = *state_;
    s.turned = State::kDropped;
    s.turned.notify_all();
    // Whoever waits for a turned pass is woken: it will not come.
    if (s.ways == 2 && s.passDone)
        for (int i = 0; i < s.channels * kLevels; ++i) {
            std::atomic<int> &passDone = s.passDone[State::at(s.channels * kLevels + i)];
            int expected = 0;
            passDone.compare_exchange_strong(expected, 2);
            passDone.notify_all();
        }
}

std::vector<Square> FindSquares(const cv::Mat &colour)
{
    SquareSearch search(colour, false);
    return search.upright();
}

bool isCardSquare(const std::vector<cv::Point> &polygon)
{
    if (polygon.size() != 4 || std::fabs(cv::contourArea(polygon)) <= 1000 ||
        !cv::isContourConvex(polygon))
        return false;
    double s = 0;
    for (int i = 2; i < 5; ++i)
        s = std::max(s, std::fabs(cosineAt(polygon[i % 4], polygon[i - 2], polygon[i - 1])));
    return s < 0.04;
}

int firstSide(const Square &sq)
{
    return squaredDistance(sq[0], sq[1]);
}

int secondSide(const Square &sq)
{
    return squaredDistance(sq[1], sq[2]);
}

bool MatchesFrameSize(const Square &sq, int e1, int e2, double tolerance)
{
    const int d1 = firstSide(sq), d2 = secondSide(sq);
    return (within(d1, e1, tolerance) && within(d2, e2, tolerance)) ||
           (within(d2, e1, tolerance) && within(d1, e2, tolerance));
}

OrderedFrame OrderCorners(const Square &sq)
{
    int first = 0;
    for (int i = 1; i < 4; ++i)
        if (sq[i].x + sq[i].y <= sq[first].x + sq[first].y)
            first = i;
    const cv::Point &next = sq[(first + 1) % 4];
    const cv::Point &prev = sq[(first + 3) % 4];
    OrderedFrame f;
    f.p0 = sq[first];
    f.p2 = sq[(first + 2) % 4];
    if (prev.x < next.x) {
        f.p1 = prev;
        f.p3 = next;
    } else {
        f.p1 = next;
        f.p3 = prev;
    }
    return f;
}

int sizeMeasure(const OrderedFrame &f)
{
    long long dx = f.p0.x - f.p3.x, dy = f.p0.y - f.p1.y;
    long long s = dx * dx + dy * dy;
    return s > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                               : static_cast<int>(s);
}

int bandOf(int y, int height)
{
    if (y < height / 4)
        return 0;
    if (y < 3 * height / 8)
        return 1;
    if (y < 5 * height / 8)
        return 2;
    return 3;
}

std::string frameLine(const char *kind, const OrderedFrame &f, int d1, int d2)
{
    return Trace::format("%s(%d,%d),(%d,%d),(%d,%d),(%d,%d):%d,%d", kind, f.p0.x, f.p0.y, f.p1.x,
                         f.p1.y, f.p2.x, f.p2.y, f.p3.x, f.p3.y, d1, d2);
}

SquareChoice chooseFrame(ChosenFrames &chosen, const Square &sq, const FrameSizes &e,
                         const ScanParams &p, int height)
{
    SquareChoice choice{"", OrderCorners(sq), true};
    if (MatchesFrameSize(sq, e.a1, e.a2, p.TOLERANCE_A)) {
        choice.kind = "A:";
    } else if (MatchesFrameSize(sq, e.b1, e.b2, p.TOLERANCE_B)) {
        choice.kind = "B:";
        const int s = sizeMeasure(choice.frame);
        choice.logged = s < chosen.bMeasure;
        if (choice.logged) {
            chosen.b = choice.frame;
            chosen.bMeasure = s;
        }
    } else if (MatchesFrameSize(sq, e.c1, e.c2, p.TOLERANCE_C)) {
        choice.kind = "C:";
        const int band = bandOf(choice.frame.p0.y, height);
        const int s = sizeMeasure(choice.frame);
        choice.logged = s > chosen.cMeasure[band];
        if (choice.logged) {
            chosen.c[band] = choice.frame;
            chosen.cMeasure[band] = s;
        }
    }
    return choice;
}

namespace {

// Classifies the squares piece by piece: piece(i) is the i-th piece, null after the last;
// afterPiece() is called once each piece's squares have updated the chosen frames, before they
// are drawn and written, which take several times as long.
template <typename Pieces, typename AfterPiece>
void classifyPieces(PassContext &ctx, cv::Mat &marked, const Pieces &piece,
                    const AfterPiece &afterPiece)
{
    int count = 0;
    std::vector<SquareChoice> choices;
    for (int i = 0;; ++i) {
        const std::vector<Square> *squares = piece(i);
        if (!squares)
            break;
        choices.clear();
        for (const Square &sq : *squares)
            choices.push_back(chooseFrame(ctx.frames, sq, ctx.sizes, ctx.params, marked.rows));
        afterPiece();
        for (std::size_t k = 0; k < squares->size(); ++k) {
            const Square &sq = (*squares)[k];
            drawOutline(marked, sq);
            if (choices[k].logged)
                ctx.trace.line(
                    frameLine(choices[k].kind, choices[k].frame, firstSide(sq), secondSide(sq)));
        }
        count += static_cast<int>(squares->size());
    }
    ctx.trace.out(Trace::format("total count:%d", count));
}

} // namespace

void ClassifySquares(PassContext &ctx, cv::Mat &marked, const std::vector<Square> &squares)
{
    classifyPieces(
        ctx, marked, [&squares](int i) { return i == 0 ? &squares : nullptr; }, [] {});
}

namespace {

// Whether the first C frame's corner lies within REVERSE_D of the B frame's, both chosen.
bool cornersMeet(const ChosenFrames &chosen, const ScanParams &params)
{
    const int r = params.REVERSE_D;
    const cv::Point &b = chosen.b.p0, &c = chosen.c[0].p0;
    return b.x - r < c.x && c.x < b.x + r && b.y - r < c.y && c.y < b.y + r;
}

} // namespace

int frameOutcome(const ChosenFrames &chosen, const ScanParams &params, int pass)
{
    if (!chosen.hasB() || !chosen.hasAllC())
        return kNotRead;
    if (pass == 1 && cornersMeet(chosen, params))
        return kReversed;
    return kRead;
}

bool looksTurned(const ChosenFrames &chosen, const ScanParams &params)
{
    return chosen.hasB() && chosen.cMeasure[0] != 0 && cornersMeet(chosen, params);
}

CardPicture prepareCard(const cv::Mat &colour, const ScanParams &params)
{
    CardPicture picture;
    cv::cvtColor(colour, picture.binarised, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(picture.binarised, picture.binarised, cv::Size(5, 5), 0);
    cv::threshold(picture.binarised, picture.binarised, params.THRESHOLD_VALUE, 255,
                  cv::THRESH_BINARY);
    picture.colourMean = cv::mean(colour);
    picture.mask = cv::Mat::zeros(colour.size(), CV_8UC1);
    return picture;
}

CardPicture prepareTurnedCard(const cv::Mat &colour, const ScanParams &params)
{
    CardPicture picture;
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    picture.binarised = turnHalf(grey);
    cv::GaussianBlur(picture.binarised, picture.binarised, cv::Size(5, 5), 0);
    cv::threshold(picture.binarised, picture.binarised, params.THRESHOLD_VALUE, 255,
                  cv::THRESH_BINARY);
    // The turned image holds the pixels turnHalf keeps and black: their sums over every pixel,
    // as cv::mean works them out (its sums of 8-bit values are exact).
    const int x0 = colour.cols % 2 == 0 ? 1 : 0, y0 = colour.rows % 2 == 0 ? 1 : 0;
    const cv::Rect kept(x0, y0, colour.cols - x0, colour.rows - y0);
    picture.colourMean =
        kept.empty() ? cv::Scalar::all(0) : cv::sum(colour(kept)) * (1. / double(colour.total()));
    picture.mask = cv::Mat::zeros(colour.size(), CV_8UC1);
    return picture;
}

namespace {

// One pass with the squares classified by classify(ctx, marked); afterAll(outcome) is told how
// the pass comes out once every square is classified, before any cell is measured, and ends the
// pass there when it returns false.
template <typename Classify, typename AfterAll>
int analysePass(PassContext &ctx, const Classify &classify, const AfterAll &afterAll,
                CardPicture picture, std::vector<std::string> &resultLines, int pass)
{
    const bool showing = ctx.debug && ctx.params.debugMode();
    const cv::Mat &binarised = picture.binarised;

    // The debug window shows the binarised image as it was; otherwise it is marked in place.
    cv::Mat marked = showing ? binarised.clone() : binarised;
    cv::Mat &mask = picture.mask;

    classify(ctx, marked);

    const ChosenFrames &chosen = ctx.frames;
    const int result = frameOutcome(chosen, ctx.params, pass);
    if (!afterAll(result))
        return result;
    // The mask is empty but for the last cell measured; nothing lies outside this part of it.
    cv::Rect masked(0, 0, 1, 1);
    if (result == kRead) {
        CellTable table;
        table.fill(cv::Scalar::all(0));
        if (const cv::Rect last = MeasureCells(ctx, table, marked, mask, chosen.c); !last.empty())
            masked = last;
        const std::string grid = GradeCells(table, ctx.params);
        resultLines = {"1", ""};
        for (int row = 0; row < punchgrid::kRows; ++row)
            resultLines.push_back(
                grid.substr(std::size_t(punchgrid::cellIndex(row, 0)), punchgrid::kCols));
    } else if (result == kNotRead) {
        resultLines = {"-1", chosen.hasB() ? Trace::format(kNoPointFrame, chosen.cMeasure[0],
                                                           chosen.cMeasure[1], chosen.cMeasure[2],
                                                           chosen.cMeasure[3])
                                           : std::string(kNoThickFrame)};
    }

    if (showing) {
        ctx.debug->show("Window1", binarised);
        ctx.debug->show("Window2", marked);
    }
    ctx.trace.out("\n" + meansLine(picture.colourMean));
    ctx.trace.out("\n" + meansLine(cv::mean(marked)));
    ctx.trace.out("\n" + meansLine(cv::mean(marked(masked), mask(masked))));
    return result;
}

} // namespace

int AnalyseCard(PassContext &ctx, const std::vector<Square> &squares, const cv::Mat &colour,
                std::vector<std::string> &resultLines, int pass)
{
    return analysePass(
        ctx, [&squares](PassContext &c, cv::Mat &marked) { ClassifySquares(c, marked, squares); },
        [](int) { return true; }, prepareCard(colour, ctx.params), resultLines, pass);
}

int AnalyseCard(PassContext &ctx, SquareSearch &search, int way, CardPicture picture,
                std::vector<std::string> &resultLines, int pass)
{
    return analysePass(
        ctx,
        [&search, way, pass](PassContext &c, cv::Mat &marked) {
            // Pass 1 over the image wants the turned squares as soon as the card looks turned,
            // so they are searched while the rest of its squares are classified.
            const bool first = way == 0 && pass == 1;
            classifyPieces(
                c, marked, [&search, way](int i) { return search.pass(way, i); },
                [&] {
                    if (first && looksTurned(c.frames, c.params))
                        search.wantTurned();
                });
        },
        [&search, way, pass](int outcome) {
            if (way == 0 && pass == 1) {
                if (outcome == kReversed)
                    search.wantTurned();
                else
                    search.dropTurned();
            }
            return way == 0 || !search.turnedDropped();
        },
        std::move(picture), resultLines, pass);
}

cv::Mat turnHalf(const cv::Mat &image)
{
    // Turning by 180 degrees about (cols div 2, rows div 2) sends (x, y) to
    // (2 (cols div 2) - x, 2 (rows div 2) - y): whole pixels, so no blending. Along an even side
    // the first column or row comes from outside the image and stays black; the rest is the
    // image mirrored in both directions.
    cv::Mat turned = cv::Mat::zeros(image.size(), image.type());
    const int x0 = image.cols % 2 == 0 ? 1 : 0;
    const int y0 = image.rows % 2 == 0 ? 1 : 0;
    const cv::Rect kept(x0, y0, image.cols - x0, image.rows - y0);
    if (!kept.empty())
        cv::flip(image(kept), turned(kept), -1);
    return turned;
}

} // namespace punkta
