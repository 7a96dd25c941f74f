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
#include <sstream>
#include <thread>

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

} // namespace

int runPunkta(const std::vector<std::string> &args, const std::string &programFolder,
              std::ostream &out, RunHost *host, int threads)
{
    out << "start\n";
    if (args.size() < 2) {
        out.flush();
        return -1;
    }
    const std::string imagePath = args[1];
    const std::string resultPath = args.size() > 2 ? args[2] : imagePath + kResultSuffix;
    const std::string logPath = imagePath + kLogSuffix;
    for (const std::string &a : args)
        out << a << '\n';
    out << '\n';
    out << "file: " << imagePath << '\n';
    out << "out: " << resultPath << '\n';
    out << "log: " << logPath << '\n';

    // Loaded as stored: no turning by the file's orientation tag.
    cv::Size refused;
    const cv::Mat image = readImageFile(
        imagePath,
        [host](const std::string &path) { return host ? host->readOtherImage(path) : cv::Mat(); },
        kMaxImagePixels, &refused);
    if (!refused.empty())
        return refuseLargeImage(refused, resultPath, logPath, out);
    if (image.empty()) {
        out << "Couldn't load " << imagePath << '\n';
        out.flush();
        return -1;
    }

    const ScanParams params = LoadExeFolderParams(programFolder);
    // The result file starts empty, so a run that ends early never leaves the previous result;
    // the complete result replaces it at the end. Emptying it waits on the disk, so it is done
    // while the squares are searched; nothing is told before it is done. The image is binarised
    // meanwhile.
    std::packaged_task<platform::safesave::Result()> emptyResult(
        [&resultPath] { return platform::safesave::saveFile(resultPath, ""); });
    std::future<platform::safesave::Result> emptying = emptyResult.get_future();
    CardPicture picture;
    std::packaged_task<void()> preparePicture([&] { picture = prepareCard(image, params); });
    std::future<void> preparing = preparePicture.get_future();
    // Whether the card lies turned is known only when its squares are classified: the turned
    // image is searched once pass 1 finds the card likely to lie turned, on the threads the
    // image's own search leaves over, and pass 2 is let go then (startSecond, below).
    // The search's threads are three quarters of those given (the cores): every pass works in
    // fresh memory at first, and the kernel gives out fresh pages one after another, so more
    // passes at once mostly wait for pages (bench_punkta: 6 threads on 8 cores finished both
    // cards sooner than 8, 7, 5 or 4).
    std::function<void()> startSecond;
    SquareSearch search(
        image, true, {[&] { emptyResult(); }, [&] { preparePicture(); }},
        [&] {
            if (startSecond)
                startSecond();
        },
        std::max(1, (threads > 0 ? threads : cv::getNumThreads()) * 3 / 4));
    // Helping with the search until its first pass is done leaves the picture time to be made.
    search.pass(0, 0);
    preparing.get();
    const FrameSizes sizes = SetFrameScale(referenceLength(params.WIDTH, image.cols));
    DebugView *view = params.debugMode() && host ? host->debugView() : nullptr;

    // Nothing is told before the result file is emptied: what pass 1 tells meanwhile is held
    // back, and dropped if the emptying failed. The debug windows open only after it.
    const auto emptied = [&] {
        const platform::safesave::Result r = emptying.get();
        if (!r.ok) {
            search.dropTurned();
            out << "Couldn't create " << resultPath << " (" << r.message << ")\n";
            out.flush();
        }
        return r.ok;
    };
    if (view) {
        if (!emptied())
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

    // The squares are classified as the search finds them, pass by pass.
    if (view) {
        if (AnalyseCard(ctx, search, 0, std::move(picture), resultLines, 1) == kReversed) {
            frames.reset();
            AnalyseCard(ctx, search, 1, prepareTurnedCard(image, params), resultLines, 2);
        }
    } else {
        // Pass 2 runs beside pass 1 from the moment pass 1 finds the card likely to lie turned,
        // and tells into its own buffers, which follow what pass 1 told when pass 1 finds the
        // card turned; otherwise pass 1 drops the turned search and pass 2 stops, or never
        // starts. A pass that finds the card turned paints no cells, so pass 2 starts from the
        // repaint colours pass 1 starts from.
        std::ostringstream secondLog, secondOut;
        Trace secondTrace(&secondLog, &secondOut);
        ChosenFrames secondFrames;
        RepaintColour secondRepaint = repaint;
        PassContext second{params, sizes, secondFrames, secondRepaint, secondTrace, nullptr};
        // Pass 2's thread is started now and waits to be told whether it is wanted: a thread
        // started only when the turned squares are wanted may be slow to come while the search
        // takes the cores, and pass 2 comes no sooner than its thread.
        std::vector<std::string> secondLines;
        std::promise<bool> secondWanted;
        std::atomic<bool> secondDecided{false};
        const auto decideSecond = [&](bool wanted) {
            if (!secondDecided.exchange(true))
                secondWanted.set_value(wanted);
        };
        Beside<void> secondPass([&, wanted = secondWanted.get_future()]() mutable {
            if (wanted.get())
                AnalyseCard(second, search, 1, prepareTurnedCard(image, params), secondLines, 2);
        });
        // However pass 1 ends, pass 2's thread is told before it is waited for.
        struct Decide
        {
            const std::function<void(bool)> decide;
            ~Decide() { decide(false); }
        } decideAtLast{decideSecond};
        startSecond = [&] { decideSecond(true); };
        const int first = AnalyseCard(ctx, search, 0, std::move(picture), resultLines, 1);
        startSecond = nullptr;
        decideSecond(false);
        if (first == kReversed)
            search.help(); // the turned image's passes are what pass 2 waits for
        secondPass.get();
        if (!emptied())
            return -1;
        out << held.str();
        if (first == kReversed) {
            logText << secondLog.str();
            out << secondOut.str();
            resultLines = std::move(secondLines);
        }
    }

    // Log and result are synced to disk side by side, and their folder once both are in place
    // (each folder once when they lie in two); their messages keep their order.
    const std::string logBytes = logText.str();
    std::string logTarget, resultTarget;
    Beside<platform::safesave::Result> logSaving([&logPath, &logBytes, &logTarget] {
        return platform::safesave::saveFileLeavingFolder(logPath, logBytes, &logTarget);
    });
    const bool written = platform::safesave::saveFileLeavingFolder(
                             resultPath, resultBytes(resultLines), &resultTarget)
                             .ok;
    const platform::safesave::Result log = logSaving.get();
    std::vector<std::string> saved;
    if (written)
        saved.push_back(resultTarget);
    if (log.ok)
        saved.push_back(logTarget);
    platform::safesave::syncFoldersOf(saved);
    if (!log.ok)
        out << "Couldn't create " << logPath << " (" << log.message << ")\n";
    if (!written)
        out << "\nCouldn't write " << resultPath << '\n';
    out.flush();
    if (view)
        view->waitAndClose();
    return written ? 0 : -1;
}

} // namespace punkta
