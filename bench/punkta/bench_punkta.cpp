// bench_punkta [RUNS]: the card-image analyser on a generated 200 dpi card (upright, and turned
// so that it needs its second pass), each figure beside its floor measured in the same run:
//  - Punkta as a process, per card, against a process that links only OpenCV core and image
//    processing and decodes the same image (bound: 2 times);
//  - the analysis in one process against decoding the image alone (bound: 15 times).
// Prints the medians and their ratios.
//
// Then the analyser's own routine against the library routine it stands for, in the same run,
// beside the whole analysis time: the derivatives of the edge pass (sobelGradient against two
// cv::Sobel calls), per analysis: six channels (three of the card, three of the turned card),
// timed one call at a time on one thread as the search runs them. A routine of our own is worth
// keeping only where it saves a tenth of the analysis or more.
#include "CardImage.h"
#include "cardchain/punkta/EdgeGradient.h"
#include "cardchain/punkta/ImageDecoder.h"
#include "cardchain/punkta/Punkta.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr double kProcessBound = 2.0;
constexpr double kAnalysisBound = 15.0;

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs a program to its end with its output thrown away; its exit code, or -1.
int runProcess(const std::vector<std::string> &args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

const char *verdict(double ratio, double bound)
{
    return ratio <= bound ? "within" : "OVER";
}

// The channels the square search works on: each colour channel of the card, and of the card
// turned by 180 degrees, taken down to half size and back up.
std::vector<cv::Mat> searchPlanes(const cv::Mat &colour)
{
    std::vector<cv::Mat> planes;
    const cv::Rect even(0, 0, colour.cols & -2, colour.rows & -2);
    for (const cv::Mat &image : {colour, punkta::turnHalf(colour)})
        for (int c = 0; c < 3; ++c) {
            cv::Mat plane, small, smoothed;
            cv::extractChannel(image(even), plane, c);
            cv::pyrDown(plane, small, cv::Size(even.width / 2, even.height / 2));
            cv::pyrUp(small, smoothed, even.size());
            planes.push_back(smoothed);
        }
    return planes;
}

struct Pair
{
    double ours = 0, library = 0;
};

// Our routine and the library's on every plane, one call at a time on one thread as the search
// runs them (OpenCV's own threads off): the median time of all planes together, each way.
Pair derivativeTimes(int runs, const std::vector<cv::Mat> &planes)
{
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    cv::Mat a, b;
    Pair p;
    p.ours = medianMs(runs, [&] {
        for (const cv::Mat &plane : planes)
            punkta::sobelGradient(plane, a, b);
    });
    p.library = medianMs(runs, [&] {
        for (const cv::Mat &plane : planes) {
            cv::Sobel(plane, a, CV_16S, 1, 0, 5, 1, 0, cv::BORDER_REPLICATE);
            cv::Sobel(plane, b, CV_16S, 0, 1, 5, 1, 0, cv::BORDER_REPLICATE);
        }
    });
    cv::setNumThreads(threads);
    return p;
}

void printPair(const char *what, const Pair &p, double analysis)
{
    const double saved = p.library - p.ours;
    std::printf("  %-34s ours %8.2f ms   library %8.2f ms   saved %7.2f ms = %5.1f %% of the "
                "analysis: %s\n",
                what, p.ours, p.library, saved, 100.0 * saved / analysis,
                saved >= analysis / 10 ? "keep ours" : "library will do");
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench_punkta_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // No parameter.ini in the current folder nor the program folder: built-in settings.
    fs::current_path(dir);
    setenv("TRIAL_HOME", dir.c_str(), 1);

    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(3, 2, "2 5 13 20", "3,1 4,2 9,5 14,3 22,5");
    const std::string upright = (dir / "card.jpg").string();
    drawing.turned = true;
    const std::string turned = (dir / "turned.jpg").string();
    if (!cardimage::writeImage(upright,
                               cardimage::drawCard(cardimage::CardDrawing{drawing.grid})) ||
        !cardimage::writeImage(turned, cardimage::drawCard(drawing))) {
        std::fprintf(stderr, "bench_punkta: cannot write the card images in %s\n", dir.c_str());
        return 1;
    }

    std::printf("card: %d x %d pixels (200 dpi), JPEG, %d runs each, median\n",
                cardimage::drawBlank().cols, cardimage::drawBlank().rows, runs);
    const std::string folder = dir.string();
    int failures = 0;
    double uprightAnalysis = 0;
    for (const std::string &image : {upright, turned}) {
        const char *name = image == upright ? "upright" : "turned";
        const double floorProcess = medianMs(runs, [&] {
            if (runProcess({PUNKTA_FLOOR_PROGRAM, image}) != 0)
                ++failures;
        });
        const double punktaProcess = medianMs(runs, [&] {
            if (runProcess({PUNKTA_PROGRAM, image}) != 0)
                ++failures;
        });
        const double decode = medianMs(runs, [&] {
            if (punkta::readImageFile(image, nullptr).empty())
                ++failures;
        });
        const double analyse = medianMs(runs, [&] {
            std::ostringstream trace;
            if (punkta::runPunkta({"Punkta", image}, folder, trace) != 0)
                ++failures;
        });
        if (image == upright)
            uprightAnalysis = analyse;
        const double processRatio = punktaProcess / floorProcess;
        const double analysisRatio = analyse / decode;
        std::printf(
            "%-8s process: Punkta %8.2f ms   floor %8.2f ms   ratio %5.2f (bound %.0f) %s\n", name,
            punktaProcess, floorProcess, processRatio, kProcessBound,
            verdict(processRatio, kProcessBound));
        std::printf(
            "%-8s in process: analysis %8.2f ms   decode %8.2f ms   ratio %5.1f (bound %.0f) %s\n",
            name, analyse, decode, analysisRatio, kAnalysisBound,
            verdict(analysisRatio, kAnalysisBound));
    }

    // Our routines against the library's, beside the analysis of the upright card: as the
    // program runs it, and on one thread (the whole work of an analysis, which the routines'
    // times, taken on one thread, are part of).
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    const double oneThread = medianMs(runs, [&] {
        std::ostringstream trace;
        if (punkta::runPunkta({"Punkta", upright}, folder, trace) != 0)
            ++failures;
    });
    cv::setNumThreads(threads);
    std::printf(
        "routines of our own against the library's, per analysis of the upright card\n"
        "(analysis %.2f ms on %d threads, %.2f ms on one; a tenth of the latter %.2f ms):\n",
        uprightAnalysis, threads, oneThread, oneThread / 10);
    uprightAnalysis = oneThread;
    const std::vector<cv::Mat> planes = searchPlanes(punkta::readImageFile(upright, nullptr));
    printPair("edge derivatives (6 channels)", derivativeTimes(runs, planes), uprightAnalysis);

    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(dir, ec);
    if (failures)
        std::fprintf(stderr, "bench_punkta: %d runs failed\n", failures);
    return failures ? 1 : 0;
}
