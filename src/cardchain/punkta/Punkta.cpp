#include "Punkta.h"

#include "ImageDecoder.h"
#include "PunchCells.h"
#include "ScanParams.h"
#include "Trace.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <future>
#include <sstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace punkta {

bool writeResultFile(const std::string &path, const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const std::string &l : lines)
        bytes += platform::sjis::encode(l) + "\r\n";
    return platform::safesave::saveFile(path, bytes).ok;
}

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Large blocks from the heap rather than mappings of their own, and no trimming of the heap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

int referenceLength(int WIDTH, int imageWidth)
{
    return WIDTH != 0 ? WIDTH : imageWidth * 235 / 297;
}

int runPunkta(const std::vector<std::string> &args, const std::string &programFolder,
              std::ostream &out, RunHost *host)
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
    const cv::Mat image = readImageFile(imagePath, [host](const std::string &path) {
        return host ? host->readOtherImage(path) : cv::Mat();
    });
    if (image.empty()) {
        out << "Couldn't load " << imagePath << '\n';
        out.flush();
        return -1;
    }

    // The result file starts empty, so a run that ends early never leaves the previous result;
    // the complete result replaces it at the end. Emptying it waits on the disk, so the squares
    // are searched meanwhile; nothing is told before it is done.
    std::future<platform::safesave::Result> emptying = std::async(
        std::launch::async, [&resultPath] { return platform::safesave::saveFile(resultPath, ""); });
    std::vector<Square> squares = FindSquares(image);
    if (const platform::safesave::Result emptied = emptying.get(); !emptied.ok) {
        out << "Couldn't create " << resultPath << " (" << emptied.message << ")\n";
        out.flush();
        return -1;
    }
    // The log is gathered here and written whole when the analysis ends.
    std::ostringstream logText;
    Trace trace(&logText, &out);

    const ScanParams params = LoadExeFolderParams(programFolder);
    const FrameSizes sizes = SetFrameScale(referenceLength(params.WIDTH, image.cols));
    DebugView *view = params.debugMode() && host ? host->debugView() : nullptr;
    if (view) {
        view->open("Window1", image);
        view->open("Window2", image);
    }

    ChosenFrames frames;
    RepaintColour repaint;
    PassContext ctx{params, sizes, frames, repaint, trace, view};
    std::vector<std::string> resultLines;

    // A card that lies turned is known from its squares alone: the turned image is searched
    // while the first pass draws and tells what it found.
    cv::Mat turned;
    std::future<std::vector<Square>> turnedSquares;
    if (foreseeOutcome(squares, sizes, params, image.rows, 1) == kReversed) {
        turned = turnHalf(image);
        turnedSquares = std::async(std::launch::async, [&turned] { return FindSquares(turned); });
    }
    if (AnalyseCard(ctx, squares, image, resultLines, 1) == kReversed) {
        frames.reset();
        if (turned.empty())
            turned = turnHalf(image);
        AnalyseCard(ctx, turnedSquares.valid() ? turnedSquares.get() : FindSquares(turned), turned,
                    resultLines, 2);
    }

    // Log and result are synced to disk side by side; their messages keep their order.
    const std::string logBytes = logText.str();
    std::future<platform::safesave::Result> logSaving =
        std::async(std::launch::async, [&logPath, &logBytes] {
            return platform::safesave::saveFile(logPath, logBytes);
        });
    bool written = writeResultFile(resultPath, resultLines);
    if (const platform::safesave::Result log = logSaving.get(); !log.ok)
        out << "Couldn't create " << logPath << " (" << log.message << ")\n";
    if (!written)
        out << "\nCouldn't write " << resultPath << '\n';
    out.flush();
    if (view)
        view->waitAndClose();
    return written ? 0 : -1;
}

} // namespace punkta
