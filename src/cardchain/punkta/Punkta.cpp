#include "Punkta.h"

#include "ImageDecoder.h"
#include "PunchCells.h"
#include "ScanParams.h"
#include "Trace.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace punkta {
namespace {

// Work run on a thread of its own. Its result is ready as soon as the work is done, without
// waiting for the thread to end; however the caller leaves, the work is waited for before the
// objects it uses go.
template <typename Result> class Beside
{
public:
    template <typename Work> explicit Beside(Work work)
    {
        std::packaged_task<Result()> task(std::move(work));
        result_ = task.get_future();
        std::thread(std::move(task)).detach();
    }
    ~Beside()
    {
        if (result_.valid())
            result_.wait();
    }
    Beside(const Beside &) = delete;
    Beside &operator=(const Beside &) = delete;

    Result get() { return result_.get(); }

private:
    std::future<Result> result_;
};

std::string resultBytes(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const std::string &l : lines)
        bytes += platform::sjis::encode(l) + "\r\n";
    return bytes;
}

} // namespace

bool writeResultFile(const std::string &path, const std::vector<std::string> &lines)
{
    return platform::safesave::saveFile(path, resultBytes(lines)).ok;
}

void setUpRunHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 32 << 20);
#endif
}

int referenceLength(int WIDTH, int imageWidth)
{
    return WIDTH != 0 ? WIDTH : imageWidth * 235 / 297;
}

namespace {

// An image too large to decode is a card not read: the result tells its size, the log and the
// trace say why. The run counts as an analysis (exit code 0).
int refuseLargeImage(const cv::Size &size, const std::string &resultPath,
                     const std::string &logPath, std::ostream &out)
{
    const std::string why = Trace::format("image too large: %d x %d pixels, more than %lld",
                                          size.width, size.height, kMaxImagePixels);
    out << why << '\n';
    const platform::safesave::Result log = platform::safesave::saveFile(logPath, why + "\r\n");
    if (!log.ok)
        out << "Couldn't create " << logPath << " (" << log.message << ")\n";
    const bool written = writeResultFile(
        resultPath, {"-1", Trace::format("画像が大きすぎます (%d x %d)", size.width, size.height)});
    if (!written)
        out << "\nCouldn't write " << resultPath << '\n';
    out.flush();
    return written ? 0 : -1;
}

// The files of a run: the image, the result (the second argument, or beside the image) and the
// log beside the image.
struct RunFiles
{
    std::string image, result, log;
};

// Tells the arguments and the files of the run; nullopt when no image is named.
std::optional<RunFiles> tellStart(const std::vector<std::string> &args, std::ostream &out)
{
    out << "start\n";
    if (args.size() < 2) {
        out.flush();
        return std::nullopt;
    }
    const RunFiles files{args[1], args.size() > 2 ? args[2] : args[1] + kResultSuffix,
                         args[1] + kLogSuffix};
    for (const std::string &a : args)
        out << a << '\n';
    out << '\n';
    out << "file: " << files.image << '\n';
    out << "out: " << files.result << '\n';
    out << "log: " << files.log << '\n';
    return files;
}

// The image as stored: no turning by the file's orientation tag. An image too large leaves
// *refused holding its size.
cv::Mat loadImage(const std::string &path, RunHost *host, cv::Size *refused)
{
    return readImageFile(
        path,
        [host](const std::string &other) { return host ? host->readOtherImage(other) : cv::Mat(); },
        kMaxImagePixels, refused);
}

// The search's threads are three quarters of those given (the cores): every pass works in
// fresh memory at first, and the kernel gives out fresh pages one after another, so more
// passes at once mostly wait for pages (bench_punkta: 6 threads on 8 cores finished both
// cards sooner than 8, 7, 5 or 4).
int searchThreads(int threads)
{
    return std::max(1, (threads > 0 ? threads : cv::getNumThreads()) * 3 / 4);
}

// Pass 2 over the turned image, beside pass 1 from the moment pass 1 finds the card likely to
// lie turned. It tells into buffers of its own, which follow what pass 1 told when pass 1 finds
// the card turned; otherwise pass 1 drops the turned search and pass 2 stops, or never starts.
// A pass that finds the card turned paints no cells, so pass 2 starts from the repaint colours
// pass 1 starts from.
//
// Its thread is started at once and waits to be told whether it is wanted: a thread started
// only when the turned squares are wanted may be slow to come while the search takes the
// cores, and pass 2 comes no sooner than its thread. However pass 1 ends, the thread is told
// before it is waited for.
class SecondPass
{
public:
    SecondPass(const PassContext &first, SquareSearch &search, const cv::Mat &image)
        : repaint_(first.repaint),
          ctx_(PassContext{first.params, first.sizes, frames_, repaint_, trace_, nullptr}),
          thread_([this, &search, &image, &params = first.params,
                   wanted = wanted_.get_future()]() mutable {
              if (wanted.get())
                  AnalyseCard(ctx_, search, 1, prepareTurnedCard(image, params), lines_, 2);
          })
    {
    }
    ~SecondPass() { decide(false); }
    SecondPass(const SecondPass &) = delete;
    SecondPass &operator=(const SecondPass &) = delete;

    // Only the first call decides.
    void decide(bool wanted)
    {
        if (!decided_.exchange(true))
            wanted_.set_value(wanted);
    }
    void wait() { thread_.get(); }
    // What the pass told and found, after pass 1's: its log and trace follow, its lines are
    // the result's.
    void takeOver(std::ostream &log, std::ostream &out, std::vector<std::string> &resultLines)
    {
        log << log_.str();
        out << out_.str();
        resultLines = std::move(lines_);
    }

private:
    std::ostringstream log_, out_;
    Trace trace_{&log_, &out_};
    ChosenFrames frames_;
    RepaintColour repaint_;
    PassContext ctx_;
    std::vector<std::string> lines_;
    std::promise<bool> wanted_;
    std::atomic<bool> decided_{false};
    Beside<void> thread_; // last: waited for before the rest goes
};

// The analysis of a loaded image: the result file emptied, the picture made and the squares
// searched side by side from the start, then the passes over the squares.
class CardRun
{
public:
    // The result file starts empty, so a run that ends early never leaves the previous result;
    // the complete result replaces it at the end. Emptying it waits on the disk, so it is done
    // while the squares are searched; nothing is told before it is done. The image is binarised
    // meanwhile. Whether the card lies turned is known only when its squares are classified:
    // the turned image is searched once pass 1 finds the card likely to lie turned, on the
    // threads the image's own search leaves over, and pass 2 is let go then (startSecond_).
    CardRun(const cv::Mat &image, const ScanParams &params, const RunFiles &files,
            std::ostream &out, int threads)
        : image_(image), params_(params), files_(files), out_(out),
          emptyResult_([&files] { return platform::safesave::saveFile(files.result, ""); }),
          emptying_(emptyResult_.get_future()),
          preparePicture_([this] { picture_ = prepareCard(image_, params_); }),
          preparing_(preparePicture_.get_future()),
          search_(
              image, true, {[this] { emptyResult_(); }, [this] { preparePicture_(); }},
              [this] {
                  if (startSecond_)
                      startSecond_();
              },
              threads)
    {
    }

    // The picture pass 1 reads. Helping with the search until its first pass is done leaves
    // the picture time to be made.
    CardPicture firstPicture()
    {
        search_.pass(0, 0);
        preparing_.get();
        return std::move(picture_);
    }

    // Nothing is told before the result file is emptied: what pass 1 tells meanwhile is held
    // back, and dropped if the emptying failed. Called once.
    bool emptied()
    {
        const platform::safesave::Result r = emptying_.get();
        if (!r.ok) {
            search_.dropTurned();
            out_ << "Couldn't create " << files_.result << " (" << r.message << ")\n";
            out_.flush();
        }
        return r.ok;
    }

    // With the debug windows: pass 2 follows pass 1 when pass 1 finds the card turned, each
    // telling as it goes. The squares are classified as the search finds them, pass by pass.
    void passesOneByOne(PassContext &ctx, CardPicture picture,
                        std::vector<std::string> &resultLines)
    {
        if (AnalyseCard(ctx, search_, 0, std::move(picture), resultLines, 1) == kReversed) {
            ctx.frames.reset();
            AnalyseCard(ctx, search_, 1, prepareTurnedCard(image_, params_), resultLines, 2);
        }
    }

    // Without them: pass 2 beside pass 1 (SecondPass). What pass 1 told is in held, and goes
    // out once the result file is emptied; false when it could not be.
    bool passesSideBySide(PassContext &ctx, CardPicture picture, std::ostream &logText,
                          const std::ostringstream &held, std::vector<std::string> &resultLines)
    {
        SecondPass second(ctx, search_, image_);
        startSecond_ = [&second] { second.decide(true); };
        const int first = AnalyseCard(ctx, search_, 0, std::move(picture), resultLines, 1);
        startSecond_ = nullptr;
        second.decide(false);
        if (first == kReversed)
            search_.help(); // the turned image's passes are what pass 2 waits for
        second.wait();
        if (!emptied())
            return false;
        out_ << held.str();
        if (first == kReversed)
            second.takeOver(logText, out_, resultLines);
        return true;
    }

private:
    const cv::Mat &image_;
    const ScanParams &params_;
    const RunFiles &files_;
    std::ostream &out_;
    std::packaged_task<platform::safesave::Result()> emptyResult_;
    std::future<platform::safesave::Result> emptying_;
    CardPicture picture_;
    std::packaged_task<void()> preparePicture_;
    std::future<void> preparing_;
    std::function<void()> startSecond_;
    SquareSearch search_; // last: its threads end before the rest goes
};

// Log and result are synced to disk side by side, and their folder once both are in place
// (each folder once when they lie in two); their messages keep their order. False when the
// result is not written.
bool writeLogAndResult(const RunFiles &files, const std::string &logBytes,
                       const std::vector<std::string> &resultLines, std::ostream &out)
{
    std::string logTarget, resultTarget;
    Beside<platform::safesave::Result> logSaving([&files, &logBytes, &logTarget] {
        return platform::safesave::saveFileLeavingFolder(files.log, logBytes, &logTarget);
    });
    const bool written = platform::safesave::saveFileLeavingFolder(
                             files.result, resultBytes(resultLines), &resultTarget)
                             .ok;
    const platform::safesave::Result log = logSaving.get();
    std::vector<std::string> saved;
    if (written)
        saved.push_back(resultTarget);
    if (log.ok)
        saved.push_back(logTarget);
    platform::safesave::syncFoldersOf(saved);
    if (!log.ok)
        out << "Couldn't create " << files.log << " (" << log.message << ")\n";
    if (!written)
        out << "\nCouldn't write " << files.result << '\n';
    out.flush();
    return written;
}

} // namespace

int runPunkta(const std::vector<std::string> &args, const std::string &programFolder,
              std::ostream &out, RunHost *host, int threads)
{
    const std::optional<RunFiles> files = tellStart(args, out);
    if (!files)
        return -1;
    cv::Size refused;
    const cv::Mat image = loadImage(files->image, host, &refused);
    if (!refused.empty())
        return refuseLargeImage(refused, files->result, files->log, out);
    if (image.empty()) {
        out << "Couldn't load " << files->image << '\n';
        out.flush();
        return -1;
    }

    const ScanParams params = LoadExeFolderParams(programFolder);
    CardRun run(image, params, *files, out, searchThreads(threads));
    CardPicture picture = run.firstPicture();
    const FrameSizes sizes = SetFrameScale(referenceLength(params.WIDTH, image.cols));
    DebugView *view = params.debugMode() && host ? host->debugView() : nullptr;
    // The debug windows open only once the result file is emptied.
    if (view) {
        if (!run.emptied())
            return -1;
        view->open("Window1", image);
        view->open("Window2", image);
    }

    // The log is gathered here and written whole when the analysis ends.
    std::ostringstream logText, held;
    Trace trace(&logText, view ? &out : &held);
    ChosenFrames frames;
    RepaintColour repaint;
    PassContext ctx{params, sizes, frames, repaint, trace, view};
    std::vector<std::string> resultLines;
    if (view)
        run.passesOneByOne(ctx, std::move(picture), resultLines);
    else if (!run.passesSideBySide(ctx, std::move(picture), logText, held, resultLines))
        return -1;

    const bool written = writeLogAndResult(*files, logText.str(), resultLines, out);
    if (view)
        view->waitAndClose();
    return written ? 0 : -1;
}

} // namespace punkta
