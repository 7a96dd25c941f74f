/*
 * Picks a decoder by the leading bytes of a file held whole in memory and has libjpeg or libpng
 * write its rows straight into the matrix that is returned. readImageFile drives it: the size
 * check on the header, then decodeJpeg or decodePng, then the caller's decoder if the picture is
 * still empty. Library errors come back by longjmp, so decodeJpeg and decodePng own the matrix and
 * the library structs one frame above the setjmp and release the structs on success and failure
 * alike.
 */
#include "ImageDecoder.h"

#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace punkta {
namespace {

constexpr std::string_view kJpegSignature("\xFF\xD8\xFF", 3);
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// Pictures this large are left to the other decoder, which applies its own limits to them.
constexpr long long kMaxSide = 1 << 20;
constexpr long long kMaxPixels = 1 << 30;

// The side checks run first and keep the product at 2^40 or less, well inside long long. 30000 x
// 30000 passes with 900,000,000 pixels; 40000 x 40000 has sides in range but fails with
// 1,600,000,000.
bool withinLimits(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

// --- JPEG. Nothing with a destructor lives between a setjmp and the longjmp that returns to it.

struct JpegError
{
    // Must stay the first member: libjpeg hands back a pointer to pub, and jpegErrorExit casts it
    // to the whole JpegError to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. It must not return, and the function
// that last filled jump must still be running when it is called.
void jpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->jump, 1);
}

// Decodes into *out. Returns true once every line is decoded, even when the end of the stream
// then turns out damaged: the picture is complete by then.
bool jpegToBgr(jpeg_decompress_struct *cinfo, JpegError *err, const unsigned char *data,
               unsigned long size, cv::Mat *out)
{
    volatile bool decoded = false;
    if (setjmp(err->jump) != 0)
        return decoded;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    // Four-colour pictures go to the other decoder, which knows their colour conversion.
    if (cinfo->num_components == 4 || !withinLimits(cinfo->image_width, cinfo->image_height))
        return false;
    // Has libjpeg write the channels in OpenCV's order, so no swap is needed later. It must be set
    // after the header is read, which fills in defaults, and before decompression starts.
    cinfo->out_color_space = JCS_EXT_BGR;
    cinfo->out_color_components = 3;
    jpeg_start_decompress(cinfo);
    out->create(static_cast<int>(cinfo->output_height), static_cast<int>(cinfo->output_width),
                CV_8UC3);
    while (cinfo->output_scanline < cinfo->output_height) {
        // output_scanline is advanced by jpeg_read_scanlines, so each turn points at the next
        // matrix row.
        JSAMPROW row = out->ptr(static_cast<int>(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return false;
    }
    decoded = true;
    jpeg_finish_decompress(cinfo);
    return true;
}

// --- PNG

struct PngSource
{
    const unsigned char *data;
    std::size_t size;
    std::size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto *src = static_cast<PngSource *>(png_get_io_ptr(png));
    // pos never exceeds size, so the subtraction cannot wrap, whereas pos + n might. With size 100
    // and pos 96, a request for 8 bytes is refused because only 4 are left. png_error does not
    // return; it jumps back into pngToBgr.
    if (n > src->size - src->pos)
        png_error(png, "PNG input buffer is incomplete");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

// The transformations that give three 8-bit channels in blue, green, red order: the low byte
// of 16-bit samples and any alpha dropped, palettes and small grey samples expanded.
void setBgrTransforms(png_structp png, int bitDepth, int colourType)
{
    if (bitDepth == 16)
        png_set_strip_16(png);
    png_set_strip_alpha(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Grey samples of 1, 2 or 4 bits are scaled to the full range, so a 1-bit white becomes 255;
    // gray_to_rgb below then triples the channel.
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colourType & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png);
    else
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
}

// The caller supplies rows, with rowCount entries, so that the vector behind it lies outside the
// frame longjmp returns to and is still destroyed normally.
bool pngToBgr(png_structp png, png_infop info, png_infop end, PngSource *src, cv::Mat *out,
              png_bytep *rows, std::size_t rowCount)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, src, pngRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // rows was sized from a separate reading of the header, so the height libpng reports must
    // match it before the table is filled.
    if (!withinLimits(width, height) || height != rowCount)
        return false;
    setBgrTransforms(png, bitDepth, colourType);
    png_read_update_info(png, info);
    // Confirms that the transformations really give three bytes per pixel, 300 for a width of 100;
    // a longer row would be written past the end of its matrix row.
    if (png_get_rowbytes(png, info) != std::size_t(width) * 3)
        return false;
    out->create(static_cast<int>(height), static_cast<int>(width), CV_8UC3);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out->ptr(static_cast<int>(y));
    png_read_image(png, rows);
    // An error in the chunks after the picture fails the whole decode although the rows are
    // filled, unlike the end of a JPEG stream.
    png_read_end(png, end);
    return true;
}

std::optional<cv::Size> jpegHeaderSize(std::string_view bytes)
{
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    // Volatile so that the values survive a longjmp. If the header does not read they are still 0,
    // which the check below turns into nullopt.
    volatile long long width = 0, height = 0;
    if (setjmp(err.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        // Reads the markers up to the start of the picture data, nothing of the data itself.
        jpeg_read_header(&cinfo, TRUE);
        width = cinfo.image_width;
        height = cinfo.image_height;
    }
    jpeg_destroy_decompress(&cinfo);
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    return cv::Size(static_cast<int>(width), static_cast<int>(height));
}

std::optional<cv::Size> pngHeaderSize(std::string_view bytes)
{
    // IHDR follows the signature: length, "IHDR", width, height (big-endian, at most 2^31 - 1).
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + 16;
    const auto number = [](const unsigned char *q) {
        // Each byte is widened to unsigned before shifting, since a byte of 128 or more shifted by
        // 24 would not fit a signed int. Bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640.
        return (std::uint32_t(q[0]) << 24) | (std::uint32_t(q[1]) << 16) |
               (std::uint32_t(q[2]) << 8) | std::uint32_t(q[3]);
    };
    const std::uint32_t width = number(p), height = number(p + 4);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    return cv::Size(static_cast<int>(width), static_cast<int>(height));
}

bool readWholeFile(const std::string &path, std::string *bytes)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

} // namespace

ImageFormat imageFormat(std::string_view bytes)
{
    // substr shortens to what is there, so an empty or very short file simply does not match.
    if (bytes.substr(0, kJpegSignature.size()) == kJpegSignature)
        return ImageFormat::Jpeg;
    if (bytes.substr(0, kPngSignature.size()) == kPngSignature)
        return ImageFormat::Png;
    return ImageFormat::Other;
}

cv::Mat decodeJpeg(std::string_view bytes)
{
    if (imageFormat(bytes) != ImageFormat::Jpeg)
        return {};
    jpeg_decompress_struct cinfo;
    // The zeroed struct lets jpeg_destroy_decompress run even when creation failed before anything
    // was allocated.
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    cv::Mat image;
    const bool ok = jpegToBgr(&cinfo, &err, reinterpret_cast<const unsigned char *>(bytes.data()),
                              static_cast<unsigned long>(bytes.size()), &image);
    jpeg_destroy_decompress(&cinfo);
    return ok ? image : cv::Mat();
}

cv::Mat decodePng(std::string_view bytes)
{
    const auto size = imageFormat(bytes) == ImageFormat::Png ? pngHeaderSize(bytes) : std::nullopt;
    // Bounds the row table before it is allocated; width and pixel count are checked later in
    // pngToBgr.
    if (!size || size->height > kMaxSide)
        return {};
    const auto height = static_cast<std::size_t>(size->height);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    cv::Mat image;
    std::vector<png_bytep> rows(height);
    PngSource src{reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), 0};
    // Either info struct may be null after a failed allocation; decoding is then skipped, and the
    // destroy call below accepts the null.
    const bool ok = info && end && pngToBgr(png, info, end, &src, &image, rows.data(), rows.size());
    png_destroy_read_struct(&png, &info, &end);
    return ok ? image : cv::Mat();
}

std::optional<cv::Size> headerSize(std::string_view bytes)
{
    switch (imageFormat(bytes)) {
    case ImageFormat::Jpeg:
        return jpegHeaderSize(bytes);
    case ImageFormat::Png:
        return pngHeaderSize(bytes);
    case ImageFormat::Other:
        break;
    }
    return std::nullopt;
}

cv::Mat readImageFile(const std::string &path, const OtherDecoder &other, long long maxPixels,
                      cv::Size *refused)
{
    if (refused)
        *refused = cv::Size();
    std::string bytes;
    if (!readWholeFile(path, &bytes))
        return {};
    if (maxPixels > 0) {
        // The product is taken in long long, as two int sides can overflow int. A picture of
        // exactly maxPixels is still decoded, and a refused one does not go to other either.
        if (const auto size = headerSize(bytes);
            size && static_cast<long long>(size->width) * size->height > maxPixels) {
            if (refused)
                *refused = *size;
            return {};
        }
    }
    cv::Mat image;
    switch (imageFormat(bytes)) {
    case ImageFormat::Jpeg:
        image = decodeJpeg(bytes);
        break;
    case ImageFormat::Png:
        image = decodePng(bytes);
        break;
    case ImageFormat::Other:
        break;
    }
    // Also reached by JPEG and PNG files whose decoder gave up, four-colour JPEGs among them. The
    // other decoder gets the path and reads the file again.
    if (image.empty() && other)
        image = other(path);
    return image;
}

} // namespace punkta
