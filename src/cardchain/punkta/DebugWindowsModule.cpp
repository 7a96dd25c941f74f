// Module punkta_debugwindows: OpenCV's own windows, sized to their image, for DEBUG_WINDOW=1.
#include "PunktaModules.h"

#include <opencv2/highgui.hpp>

namespace {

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
        // Blocks until a key is pressed, and runs the event loop that paints the images handed to
        // imshow.
        cv::waitKey(0);
        cv::destroyAllWindows();
    }
};

} // namespace

PUNKTA_MODULE_EXPORT punkta::DebugView *punktaDebugView()
{
    // Built on the first call and shared by later ones; it belongs to the module, so callers must
    // not delete it.
    static HighGuiView view;
    return &view;
}
