// Module punkta_imgcodecs: every image format OpenCV reads, for the files the analyser does not
// decode itself.
#include "PunktaModules.h"

#include <opencv2/imgcodecs.hpp>

PUNKTA_MODULE_EXPORT bool punktaReadImage(const char *path, cv::Mat *image)
{
    try {
        *image = cv::imread(path, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
    } catch (const cv::Exception &) {
        image->release();
    }
    return !image->empty();
}
