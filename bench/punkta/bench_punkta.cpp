// bench_punkta [RUNS] [--against PUNKTA]...: the card-image analyser on a generated 200 dpi card,
// upright (JPEG) and turned by 180 degrees (PNG, so that it needs its second pass).
//
// Whole processes, from start to exit, as a user runs the program: every program below is
// started RUNS times per card (15 unless given), by turns (one run of each, then the next round
// in another order), so that the machine's load falls alike on all of them. Each figure is the
// median of the wall time, of the CPU time (user and system, all threads) and of the system
// time alone:
//  - the floor: a process that links only OpenCV core and image processing and decodes the same
//    image (bound: Punkta within 2 times its wall time);
//  - Punkta;
//  - Punkta with the library's routine in place of each routine of its own (the edge pass:
//    cv::Sobel twice, cv::Canny and cv::dilate instead of one sweep), run as the analyser runs it,
//    its passes side by side; ours is kept only where it saves a twentieth of the process's CPU
//    time or more, over both cards;
//  - Punkta bound to one core: OpenCV's thread count, which the search takes its own from,
//    follows the cores a process may run on (OPENCV_FOR_THREADS_NUM does not change it with
//    the TBB build), so the search runs one thread beside the caller: what the passes side by
//    side cost and gain;
//  - each PUNKTA given with --against (another build of the analyser, e.g. an older commit's),
//    and Punkta's wall and CPU time against it.
// The machine's load is printed before and after; on a shared machine compare the ratios.
//
// Then the analysis in one process against decoding the image alone (bound: 15 times), the
// process set up as the analyser's own: its heap (setUpRunHeap) and OpenCV's routines serially.
// Without the heap's set-up the search's threads would each take a heap of their own, as the
// analyser's process never does.
#include "CardImage.h"
#include "cardchain/punkta/ImageDecoder.h"
#include "cardchain/punkta/Punkta.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr double kProcessBound = 2.0;
constexpr double kAnalysisBound = 15.0;
// The share of the process's CPU time a routine of our own must save to be kept.
constexpr double kKeepShare = 0.05;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return median(times);
}

double ms(const timeval &t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// A program to start: its path, and settings added to the environment.
struct Program
{
    std::string label;
    std::string path;
    std::vector<std::string> env;
    bool oneCore = false; // bound to the first core the bench may run on
};

// The times of the runs of one program on one card.
struct Times
{
    std::vector<double> wall, cpu, sys;
    int failures = 0;
};

// Runs the program on the image to its end with its output thrown away, and adds its wall,
// CPU and system time; a run that cannot start or ends with a code other than 0 counts as
// failed.
void runOnce(const Program &program, const std::string &image, Times &times)
{
    std::vector<std::string> envText;
    for (char **e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.insert(envText.end(), program.env.begin(), program.env.end());
    std::vector<char *> envp;
    for (std::string &e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.path, arg = image;
    char *argv[] = {path.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A program bound to one core is started while the bench is: it inherits the binding.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const bool bound = program.oneCore && sched_getaffinity(0, sizeof cores, &cores) == 0;
    if (bound) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &cores)) {
                CPU_SET(c, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (bound)
        sched_setaffinity(0, sizeof cores, &cores);
    int status = 0;
    rusage usage{};
    const bool ended = started == 0 && wait4(pid, &status, 0, &usage) == pid;
    const auto t1 = std::chrono::steady_clock::now();
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++times.failures;
        return;
    }
    times.wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    times.cpu.push_back(ms(usage.ru_utime) + ms(usage.ru_stime));
    times.sys.push_back(ms(usage.ru_stime));
}

// Every program run on the image, round by round, each round starting one program further on.
std::vector<Times> byTurns(int runs, const std::vector<Program> &programs, const std::string &image)
{
    std::vector<Times> times(programs.size());
    for (int round = 0; round < runs; ++round)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            const std::size_t p = (k + static_cast<std::size_t>(round)) % programs.size();
            runOnce(programs[p], image, times[p]);
        }
    return times;
}

std::string load()
{
    double avg[3] = {0, 0, 0};
    if (getloadavg(avg, 3) != 3)
        return "unknown";
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f (1, 5, 15 min) on %ld cores", avg[0], avg[1],
                  avg[2], sysconf(_SC_NPROCESSORS_ONLN));
    return text;
}

// The label cut to the width of its column, keeping its end (a path's last folders).
std::string column(const std::string &label)
{
    constexpr std::size_t kWidth = 34;
    return label.size() <= kWidth ? label : "..." + label.substr(label.size() - (kWidth - 3));
}

const char *verdict(double ratio, double bound)
{
    return ratio <= bound ? "within" : "OVER";
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts; the programs started below set up their own.
    punkta::setUpRunHeap();
    int runs = 15;
    std::vector<Program> programs = {
        {"floor (decode only)", PUNKTA_FLOOR_PROGRAM, {}},
        {"Punkta", PUNKTA_PROGRAM, {}},
        {"Punkta, library edge pass", PUNKTA_LIBRARY_PROGRAM, {}},
        {"Punkta, one core", PUNKTA_PROGRAM, {}, true},
    };
    constexpr std::size_t kFloor = 0, kOurs = 1, kLibrary = 2, kFirstOther = 4;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--against") == 0 && i + 1 < argc) {
            const std::string path = argv[++i];
            if (::access(path.c_str(), X_OK) != 0) {
                std::fprintf(stderr, "bench_punkta: %s is not a program\n", path.c_str());
                return 2;
            }
            programs.push_back({path, path, {}});
        } else if (std::atoi(argv[i]) > 0) {
            runs = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "usage: bench_punkta [RUNS] [--against PUNKTA]...\n");
            return 2;
        }
    }

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench_punkta_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // No parameter.ini in the current folder: built-in settings.
    fs::current_path(dir);
    setenv("TRIAL_HOME", dir.c_str(), 1);

    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(3, 2, "2 5 13 20", "3,1 4,2 9,5 14,3 22,5");
    const std::string upright = (dir / "card.jpg").string();
    drawing.turned = true;
    const std::string turned = (dir / "turned.png").string();
    if (!cardimage::writeImage(upright,
                               cardimage::drawCard(cardimage::CardDrawing{drawing.grid})) ||
        !cardimage::writeImage(turned, cardimage::drawCard(drawing))) {
        std::fprintf(stderr, "bench_punkta: cannot write the card images in %s\n", dir.c_str());
        return 1;
    }

    std::printf("card: %d x %d pixels (200 dpi); %d fresh processes of each program per card, "
                "started by turns; medians\nload before: %s\n",
                cardimage::drawBlank().cols, cardimage::drawBlank().rows, runs, load().c_str());
    int failures = 0;
    double ourCpu = 0, libraryCpu = 0, ourWall = 0, libraryWall = 0;
    for (const std::string &image : {upright, turned}) {
        const std::vector<Times> times = byTurns(runs, programs, image);
        const double floorWall = median(times[kFloor].wall);
        const double floorCpu = median(times[kFloor].cpu);
        const double ours = median(times[kOurs].wall), oursCpu = median(times[kOurs].cpu);
        std::printf("\n%s card (%s)\n%-34s %9s %9s %9s %11s %10s\n",
                    image == upright ? "upright" : "turned",
                    image == upright ? "JPEG" : "PNG, read in the second pass", "", "wall ms",
                    "CPU ms", "sys ms", "wall/floor", "CPU/floor");
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const Times &t = times[p];
            failures += t.failures;
            const double wall = median(t.wall), cpu = median(t.cpu);
            std::printf("%-34s %9.2f %9.2f %9.2f", column(programs[p].label).c_str(), wall, cpu,
                        median(t.sys));
            if (p != kFloor)
                std::printf(" %11.2f %10.2f", wall / floorWall, cpu / floorCpu);
            if (p == kOurs)
                std::printf("   bound %.0f: %s", kProcessBound,
                            verdict(wall / floorWall, kProcessBound));
            if (p >= kFirstOther)
                std::printf("   Punkta against it: wall %.2f, CPU %.2f: %s", ours / wall,
                            oursCpu / cpu,
                            ours <= wall && oursCpu <= cpu ? "not slower" : "SLOWER");
            if (t.failures)
                std::printf("   (%d runs failed)", t.failures);
            std::printf("\n");
        }
        ourCpu += oursCpu;
        ourWall += ours;
        libraryCpu += median(times[kLibrary].cpu);
        libraryWall += median(times[kLibrary].wall);
    }
    const double saved = libraryCpu - ourCpu;
    std::printf("\nedge pass, both cards: ours saves %.2f ms CPU (%.1f %% of the process's) "
                "and %.2f ms wall against the library's: %s\n",
                saved, 100.0 * saved / ourCpu, libraryWall - ourWall,
                saved >= kKeepShare * ourCpu ? "keep ours" : "the library will do");
    std::printf("load after: %s\n\n", load().c_str());

    // OpenCV's routines serially on their calling threads, the search on as many threads as
    // the library would have taken, the heap set up at the start: as the analyser's process
    // runs. The decode is the analyser's own (readImageFile, whole size).
    const std::string folder = dir.string();
    const int threads = cv::getNumThreads();
    cv::setNumThreads(0);
    for (const std::string &image : {upright, turned}) {
        const double decode = medianMs(runs, [&] {
            if (punkta::readImageFile(image, nullptr).empty())
                ++failures;
        });
        const double analyse = medianMs(runs, [&] {
            std::ostringstream trace;
            if (punkta::runPunkta({"Punkta", image}, folder, trace, nullptr, threads) != 0)
                ++failures;
        });
        const double ratio = analyse / decode;
        std::printf(
            "%-8s in process: analysis %8.2f ms   decode %8.2f ms   ratio %5.1f (bound %.0f) %s\n",
            image == upright ? "upright" : "turned", analyse, decode, ratio, kAnalysisBound,
            verdict(ratio, kAnalysisBound));
    }

    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(dir, ec);
    if (failures)
        std::fprintf(stderr, "bench_punkta: %d runs failed\n", failures);
    return failures ? 1 : 0;
}
