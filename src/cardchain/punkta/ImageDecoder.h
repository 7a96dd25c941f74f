#pragma once
// Reading a card image file into an 8-bit BGR picture, pixel for pixel as OpenCV's
// cv::imread(path, IMREAD_COLOR | IMREAD_IGNORE_ORIENTATION) reads it. JPEG and PNG files, what
// scanners write, are decoded here with libjpeg and libpng, so the analyser needs no image codec
// library at start; any other format is left to a decoder the caller supplies.
#include <opencv2/core.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace punkta {

enum class ImageFormat { Jpeg, Png, Other };

// The format by the file's first bytes, as OpenCV tells its decoders apart.
ImageFormat imageFormat(std::string_view bytes);

// Decodes a JPEG or PNG file held in memory; empty when the bytes are of another format, or of a
// kind decoded elsewhere (four-colour JPEG), or damaged beyond reading.
cv::Mat decodeJpeg(std::string_view bytes);
cv::Mat decodePng(std::string_view bytes);

// The width and height a JPEG or PNG file's header gives, read without decoding the picture;
// nullopt for another format or a header that does not read.
std::optional<cv::Size> headerSize(std::string_view bytes);

// Reads the image file at path. A file that is neither JPEG nor PNG, or that the decoders here
// cannot read, goes to other (when given); empty when nothing reads it.
//
// With maxPixels above 0, a JPEG or PNG file whose header gives more pixels than that is not
// decoded: the result is empty and *refused (when given) holds the header's size. Otherwise
// *refused is left empty.
using OtherDecoder = std::function<cv::Mat(const std::string &path)>;
cv::Mat readImageFile(const std::string &path, const OtherDecoder &other, long long maxPixels = 0,
                      cv::Size *refused = nullptr);

} // namespace punkta
