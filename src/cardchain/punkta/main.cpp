// Punkta: analyses one scanned punch-card image and writes its result and log files.
#include "ModuleHost.h"
#include "Punkta.h"
#include "platform/paths.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/core/utils/logger.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    punkta::setUpRunHeap();
    // The trace on standard output is the program's only talk; no library warnings beside it.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    // Pictures of other formats are read by OpenCV, held to the same size as the ones read here.
    setenv("OPENCV_IO_MAX_IMAGE_PIXELS", std::to_string(punkta::kMaxImagePixels).c_str(), 1);
    // OpenCV's routines run serially on their calling threads: the analysis runs its passes side
    // by side on as many threads of its own as the library would have taken, and the library's
    // pool beside them would only compete with them; it is not even started, which alone takes
    // longer than a pass.
    const int threads = cv::getNumThreads();
    cv::setNumThreads(0);
    std::vector<std::string> args(argv, argv + argc);
    punkta::ModuleHost host(platform::paths::executableFolder(), std::cerr);
    return punkta::runPunkta(args, platform::paths::programFolder(), std::cout, &host, threads);
}
