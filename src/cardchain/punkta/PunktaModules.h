#pragma once
// The two modules the analyser program loads only when a run needs them: OpenCV's image codecs
// for formats other than JPEG and PNG, and the debug windows. Each exports one C function.
#include "CardFrames.h"

#include <opencv2/core.hpp>

namespace punkta::modules {

inline constexpr const char *kCodecModule = "punkta_imgcodecs";
inline constexpr const char *kDebugModule = "punkta_debugwindows";

// Reads an image file as 8-bit BGR without turning it by its orientation tag; false when the
// file cannot be read.
inline constexpr const char *kReadImageSymbol = "punktaReadImage";
using ReadImageFunction = bool (*)(const char *path, cv::Mat *image);

// The debug windows; the module keeps the object for the life of the process.
inline constexpr const char *kDebugViewSymbol = "punktaDebugView";
using DebugViewFunction = DebugView *(*)();

} // namespace punkta::modules

#if defined(_WIN32)
#define PUNKTA_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define PUNKTA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
