/*
 * Stores 16-bit record numbers in index files, at byte offsets computed from a licence number or
 * from event, class and bib. LicenceIndex and ClassIndex turn the key into an offset, -1 for a key
 * out of range, and hand it to IndexFile, which opens and closes the file on every access.
 * IndexFile::Session serves the same reads and writes from a copy in memory that reaches the disk
 * on close(). Both forms have to agree on byte order, zero filling and an odd last byte, so a
 * change to one belongs in the other too.
 */
#include "IndexFiles.h"

#include <cerrno>

namespace entry {
namespace {

constexpr std::int32_t LicenceOffset(std::int32_t l)
{
    return 2 * (l - 1);
}

// Writes zero bytes from the current end of the file up to offset.
bool fillTo(std::FILE *f, long size, long offset)
{
    if (offset <= size)
        return true;
    if (std::fseek(f, size, SEEK_SET) != 0)
        return false;
    static const char zeros[4096] = {};
    long left = offset - size;
    while (left > 0) {
        std::size_t n = left > long(sizeof zeros) ? sizeof zeros : std::size_t(left);
        if (std::fwrite(zeros, 1, n, f) != n)
            return false;
        left -= long(n);
    }
    return true;
}

// Leaves the position at the end of the file, so callers seek again before they read or write. The
// -1 of a failure makes readAt treat the offset as beyond the end.
long fileSize(std::FILE *f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(f);
}

std::int16_t readAt(std::FILE *f, long size, std::int32_t offset)
{
    if (offset < 0 || offset >= size)
        return 0;
    unsigned char b[2] = {0, 0};
    if (std::fseek(f, offset, SEEK_SET) != 0)
        return 0;
    // A file of odd length can yield a single byte here; b[1] is still 0 then, so the value is the
    // low byte alone.
    std::size_t got = std::fread(b, 1, 2, f);
    if (got == 0)
        return 0;
    return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

bool writeAt(std::FILE *f, long &size, std::int32_t offset, std::int16_t value)
{
    if (offset < 0 || !fillTo(f, size, offset))
        return false;
    if (std::fseek(f, offset, SEEK_SET) != 0)
        return false;
    const auto u = static_cast<std::uint16_t>(value);
    const unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF),
                                static_cast<unsigned char>(u >> 8)};
    if (std::fwrite(b, 1, 2, f) != 2)
        return false;
    if (offset + 2 > size)
        size = offset + 2;
    return true;
}

// Opens for reading and writing without truncating; creates the file when it is missing.
std::FILE *openForUpdate(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "r+b");
    if (!f && errno == ENOENT)
        f = std::fopen(path.c_str(), "w+b");
    return f;
}

} // namespace

std::int16_t IndexFile::read(std::int32_t offset) const
{
    if (offset < 0)
        return 0;
    std::FILE *f = std::fopen(path_.c_str(), "rb");
    if (!f)
        return 0;
    std::int16_t v = readAt(f, fileSize(f), offset);
    std::fclose(f);
    return v;
}

bool IndexFile::write(std::int32_t offset, std::int16_t value) const
{
    const auto failed = [this](int why) {
        if (error_ == 0)
            error_ = why != 0 ? why : EIO;
        return false;
    };
    if (offset < 0)
        return failed(EINVAL);
    std::FILE *f = openForUpdate(path_);
    if (!f)
        return failed(errno);
    // Cleared so that the value saved in why comes from the calls below; it is saved before
    // fclose, which may change errno. A failure that leaves errno at 0 is recorded as EIO.
    errno = 0;
    long size = fileSize(f);
    const bool written = size >= 0 && writeAt(f, size, offset, value);
    const int why = errno;
    // fwrite may only have filled the buffer, so a full disk can show up first at fclose; the
    // write counts as failed then.
    if (std::fclose(f) != 0)
        return failed(errno);
    return written || failed(why);
}

IndexFile::Session::Session(const std::string &path) : path_(path)
{
    std::FILE *f = openForUpdate(path_);
    if (!f) {
        error_ = errno;
        return;
    }
    errno = 0;
    long size = fileSize(f);
    if (size >= 0) {
        bytes_.resize(std::size_t(size));
        // A file just created has size 0 and opens as an empty copy. A short read leaves the
        // session closed: later reads give 0 and writes give false.
        open_ = std::fseek(f, 0, SEEK_SET) == 0 &&
                std::fread(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
    }
    if (!open_)
        error_ = errno != 0 ? errno : EIO;
    std::fclose(f);
}

IndexFile::Session::~Session()
{
    close();
}

std::int16_t IndexFile::Session::read(std::int32_t offset) const
{
    if (!open_ || offset < 0 || std::size_t(offset) >= bytes_.size())
        return 0;
    const auto lo = static_cast<unsigned char>(bytes_[std::size_t(offset)]);
    const auto hi = std::size_t(offset) + 1 < bytes_.size()
                        ? static_cast<unsigned char>(bytes_[std::size_t(offset) + 1])
                        : 0;
    return static_cast<std::int16_t>(lo | (hi << 8));
}

bool IndexFile::Session::write(std::int32_t offset, std::int16_t value)
{
    if (!open_ || offset < 0)
        return false;
    const std::size_t at = std::size_t(offset);
    if (at + 2 > bytes_.size())
        bytes_.resize(at + 2, '\0');
    const auto u = static_cast<std::uint16_t>(value);
    bytes_[at] = static_cast<char>(u & 0xFF);
    bytes_[at + 1] = static_cast<char>(u >> 8);
    dirty_ = true;
    return true;
}

bool IndexFile::Session::close()
{
    if (!open_)
        return false;
    // Both flags are cleared before the file is written, so the destructor does not try a failed
    // write-back again, and a second close() returns false even when the first one succeeded.
    open_ = false;
    if (!dirty_)
        return true;
    dirty_ = false;
    std::FILE *f = openForUpdate(path_);
    if (!f) {
        error_ = errno;
        return false;
    }
    errno = 0;
    bool ok = std::fseek(f, 0, SEEK_SET) == 0 &&
              std::fwrite(bytes_.data(), 1, bytes_.size(), f) == bytes_.size() &&
              std::fflush(f) == 0;
    if (!ok)
        error_ = errno != 0 ? errno : EIO;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error_ = errno != 0 ? errno : EIO;
    }
    return ok;
}

std::int32_t licenceValue(std::string_view text)
{
    std::int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v is at most 999999 before the next multiplication and
        // cannot overflow. "12a4" gives 12, "1000000" gives 0.
        if (v > LicenceIndex::MaxLicence)
            return 0;
    }
    return v;
}

std::int32_t LicenceIndex::offset(std::int32_t licence)
{
    if (licence < 1 || licence > MaxLicence)
        return -1;
    return LicenceOffset(licence);
}

std::int16_t LicenceIndex::get(std::int32_t licence) const
{
    std::int32_t o = offset(licence);
    return o < 0 ? 0 : file_.read(o);
}

bool LicenceIndex::put(std::int32_t licence, std::int16_t recordNo) const
{
    return file_.write(offset(licence), recordNo);
}

std::int32_t ClassIndex::offset(std::int32_t event, std::int32_t cls, std::int32_t storedBib)
{
    if (event < 1 || event > MaxCode || cls < 1 || cls > MaxCode || storedBib < 1 ||
        storedBib > MaxStoredBib)
        return -1;
    // A class block is 2200 bytes (1100 two-byte slots), an event block 55000 bytes (25 classes).
    // Event 2, class 3, bib 10 gives 24 + 55000 + 4400 + 18 = 59442; the highest entry (25, 25,
    // 1099) starts at 1375020 and ends at FullSize.
    return 24 + 55000 * (event - 1) + 2200 * (cls - 1) + 2 * (storedBib - 1);
}

std::int32_t ClassIndex::offsetOfEntry(std::int32_t entryCode, std::int32_t storedBib)
{
    if (entryCode < 0)
        return -1;
    // 203 splits into event 2 and class 3; 200 gives class 0 and 226 gives class 26, both refused
    // by offset().
    return offset(entryCode / 100, entryCode % 100, storedBib);
}

std::int16_t ClassIndex::get(std::int32_t event, std::int32_t cls, std::int32_t storedBib) const
{
    std::int32_t o = offset(event, cls, storedBib);
    return o < 0 ? 0 : file_.read(o);
}

bool ClassIndex::put(std::int32_t event, std::int32_t cls, std::int32_t storedBib,
                     std::int16_t recordNo) const
{
    return file_.write(offset(event, cls, storedBib), recordNo);
}

} // namespace entry
