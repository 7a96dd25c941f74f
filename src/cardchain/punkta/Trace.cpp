/*
 * Formats printf-style text and writes it to whichever of the two optional streams is set.
 */
#include "Trace.h"

#include <cstdio>
#include <vector>

namespace punkta {

std::string Trace::vformat(const char *fmt, va_list args)
{
    // Most lines fit the buffer on the stack and are formatted once.
    char small[256];
    va_list copy;
    // The first pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    // n leaves out the closing NUL: 255 characters fit, 256 need the larger buffer of 257.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string Trace::format(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

void Trace::line(const std::string &text)
{
    if (log_)
        *log_ << text << "\r\n";
    if (out_)
        *out_ << text << '\n';
}

void Trace::out(const std::string &text)
{
    if (out_)
        *out_ << text;
}

} // namespace punkta
