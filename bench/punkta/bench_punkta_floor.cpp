// bench_punkta_floor IMAGE: decodes the image and turns it grey, nothing more. Its start-up is
// the least a process linking OpenCV core and image processing can take: the floor that
// bench_punkta holds Punkta's whole run against.
#include "cardchain/punkta/ImageDecoder.h"

#include <opencv2/imgproc.hpp>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const cv::Mat image = punkta::readImageFile(argv[1], nullptr);
    if (image.empty())
        return 1;
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    return grey.empty() ? 1 : 0;
}
