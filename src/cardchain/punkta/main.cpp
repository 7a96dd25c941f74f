// Punkta: analyses one scanned punch-card image and writes its result and log files.
#include "Punkta.h"
#include "platform/paths.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/highgui.hpp>

#include <iostream>

namespace {

// The debug windows: OpenCV's own windows, sized to their image.
class HighGuiView : public punkta::DebugView
{
public:
    void open(const std::string &window, const cv::Mat &) override
    {
        cv::namedWindow(window, cv::WINDOW_AUTOSIZE);
    }
    void show(const std::string &window, const cv::Mat &image) override
    {
        cv::imshow(window, image);
    }
    void waitAndClose() override
    {
        cv::waitKey(0);
        cv::destroyAllWindows();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // The trace on standard output is the program's only talk; no library warnings beside it.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    std::vector<std::string> args(argv, argv + argc);
    HighGuiView view;
    return punkta::runPunkta(args, platform::paths::programFolder(), std::cout, &view);
}
