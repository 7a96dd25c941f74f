/*
 * Converts text between UTF-8 and CP932 through iconv, and reads, cuts and pads the fixed-width
 * fields that hold it. encode and decode return plain ASCII as it is and hand other text to a
 * converter kept per thread, which puts a substitute where a sequence cannot be converted and goes
 * on behind it. The cutting functions count CP932 bytes, so UTF-8 text is encoded first and cut
 * afterwards. firstUnencodable and the two message functions serve callers that refuse a text
 * rather than store substitutes.
 */
#include "sjis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace platform::sjis {
namespace {

class Converter
{
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        // iconv_open reports failure as (iconv_t)-1, which is no descriptor and must not reach
        // iconv_close.
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts in; on an unconvertible or invalid sequence calls onBad(out) and skips skipBad bytes.
    template <typename OnBad>
    std::string run(std::string_view in, OnBad onBad, std::size_t (*badLength)(std::string_view))
    {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return std::string(in);
        // The converter is reused from call to call; null buffers put it back in its initial
        // state.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> buf(in.size() * 4 + 16);
        std::size_t pos = 0;
        while (pos < in.size()) {
            char *src = const_cast<char *>(in.data() + pos);
            std::size_t srcLeft = in.size() - pos;
            char *dst = buf.data();
            std::size_t dstLeft = buf.size();
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf.data(), dst - buf.data());
            // iconv stops at the start of a sequence it rejects, so pos then stands on the bad
            // bytes and all text before them is already in out.
            pos = in.size() - srcLeft;
            if (r == static_cast<std::size_t>(-1)) {
                // A full buffer is no bad character: the next round goes on from pos with the
                // buffer empty again. Other errors, a character cut off at the end of the input
                // included, get the substitute.
                if (errno == E2BIG)
                    continue;
                onBad(out);
                std::size_t skip = badLength(in.substr(pos));
                // At least one byte is skipped, otherwise the loop would meet the same bad byte
                // for ever.
                pos += skip == 0 ? 1 : skip;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::size_t utf8CharLength(std::string_view s)
{
    if (s.empty())
        return 0;
    unsigned char c = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length: 0xE3 >> 4 is 0xE, so 3 bytes. A stray continuation byte such
    // as 0x82 counts as 1, and the next line keeps a truncated character within the text.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return n > s.size() ? s.size() : n;
}

std::size_t cp932CharLength(std::string_view s)
{
    if (s.empty())
        return 0;
    // A lead byte that ends the text has no partner and counts as one byte.
    return (isLeadByte(static_cast<unsigned char>(s[0])) && s.size() >= 2) ? 2 : 1;
}

// Opening a converter costs far more than a field's conversion: each thread keeps one of each
// direction for as long as it runs.
Converter &toCp932()
{
    // A descriptor carries conversion state, so two threads must not use the same one at once.
    thread_local Converter conv("CP932", "UTF-8");
    return conv;
}

Converter &fromCp932()
{
    thread_local Converter conv("UTF-8", "CP932");
    return conv;
}

// Both encodings hold the 128 ASCII codes as the same single bytes.
bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

bool isLeadByte(unsigned char c)
{
    // The gap 0xA0 to 0xDF holds the single-byte half-width katakana.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string encode(std::string_view utf8, bool *lossy)
{
    if (isAscii(utf8)) {
        if (lossy)
            *lossy = false;
        return std::string(utf8);
    }
    bool bad = false;
    std::string out = toCp932().run(
        utf8,
        [&](std::string &o) {
            bad = true;
            o.push_back('?');
        },
        &utf8CharLength);
    if (lossy)
        *lossy = bad;
    return out;
}

std::string firstUnencodable(std::string_view utf8)
{
    bool lossy = false;
    encode(utf8, &lossy);
    if (!lossy)
        return {};
    // Something was replaced, so the characters are tried one at a time; encode sets lossy anew
    // for each.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t len = std::max<std::size_t>(utf8CharLength(utf8.substr(pos)), 1);
        const std::string_view ch = utf8.substr(pos, len);
        encode(ch, &lossy);
        if (lossy)
            return std::string(ch);
        pos += len;
    }
    return {};
}

std::string unencodableWhat(std::string_view field, std::string_view ch)
{
    // The code point shows what the character is where the font shows nothing or a box.
    std::string code;
    for (std::size_t pos = 0; pos < ch.size();) {
        const std::size_t len = std::max<std::size_t>(utf8CharLength(ch.substr(pos)), 1);
        const auto lead = static_cast<unsigned char>(ch[pos]);
        // The mask drops the length bits of the lead byte. E2 82 AC: 0xE2 & 0x0F is 2, then 2 << 6
        // | 0x02 is 0x82, then 0x82 << 6 | 0x2C is 0x20AC, shown as U+20AC.
        char32_t c = len == 1 ? lead : lead & (0x7F >> len);
        for (std::size_t i = 1; i < len; ++i)
            c = (c << 6) | (static_cast<unsigned char>(ch[pos + i]) & 0x3F);
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
        code += buf;
        pos += len;
    }
    return "「" + std::string(field) + "」の「" + std::string(ch) + "」(" + code +
           ") は Shift-JIS で書けない文字";
}

std::string unencodableMessage(std::string_view field, std::string_view ch)
{
    return unencodableWhat(field, ch) + "のため、保存しませんでした。\r別の文字に直してください。";
}

std::string decode(std::string_view cp932)
{
    if (isAscii(cp932))
        return std::string(cp932);
    return fromCp932().run(
        cp932, [](std::string &o) { o.append("\xEF\xBF\xBD"); }, &cp932CharLength);
}

std::size_t byteLength(std::string_view utf8)
{
    return encode(utf8).size();
}

std::string cutBytes(std::string_view cp932, std::size_t n)
{
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        std::size_t len = cp932CharLength(cp932.substr(pos));
        // With bytes 41 82 A0 and n = 2, the first character fits, the second would end at 3, so
        // only 41 is kept.
        if (pos + len > n)
            break;
        pos += len;
    }
    return std::string(cp932.substr(0, pos));
}

std::string cutUtf8ToBytes(std::string_view utf8, std::size_t n)
{
    // The way through CP932 also means that characters it cannot hold come back as '?'.
    return decode(cutBytes(encode(utf8), n));
}

std::string fieldBytes(const char *p, std::size_t width)
{
    if (!p)
        return {};
    const void *nul = std::memchr(p, 0, width);
    std::size_t len = nul ? static_cast<const char *>(nul) - p : width;
    return std::string(p, len);
}

std::string readField(const char *p, std::size_t width)
{
    return decode(fieldBytes(p, width));
}

void writeFieldBytes(char *p, std::size_t width, std::string_view cp932, char pad)
{
    std::string cut = cutBytes(cp932, width);
    std::memcpy(p, cut.data(), cut.size());
    // cutBytes returns at most width bytes, so the count cannot go below zero. A double-byte
    // character that does not fit leaves its room to pad.
    std::memset(p + cut.size(), pad, width - cut.size());
}

bool writeField(char *p, std::size_t width, std::string_view utf8, char pad)
{
    bool lossy = false;
    // The field is written even when characters were replaced; the result only reports it
    // afterwards.
    writeFieldBytes(p, width, encode(utf8, &lossy), pad);
    return !lossy;
}

} // namespace platform::sjis
