// bench_punkta [RUNS]: times the card-image analyser on a generated 200 dpi card (upright, and
// turned so that it needs its second pass) against decoding the same JPEG file alone, and
// prints the median times and their ratio.
#include "CardImage.h"
#include "cardchain/punkta/Punkta.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench_punkta_" + std::to_string(::getpid()));
    fs::create_directories(dir);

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
    const std::string folder = dir.string(); // no parameter.ini there: built-in settings
    int failures = 0;
    for (const std::string &image : {upright, turned}) {
        const double decode = medianMs(runs, [&] {
            if (cv::imread(image, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION).empty())
                ++failures;
        });
        const double analyse = medianMs(runs, [&] {
            std::ostringstream trace;
            if (punkta::runPunkta({"Punkta", image}, folder, trace) != 0)
                ++failures;
        });
        std::printf("%-8s decode %8.2f ms   analyser %8.2f ms   ratio %6.1f\n",
                    image == upright ? "upright" : "turned", decode, analyse, analyse / decode);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (failures)
        std::fprintf(stderr, "bench_punkta: %d runs failed\n", failures);
    return failures ? 1 : 0;
}
