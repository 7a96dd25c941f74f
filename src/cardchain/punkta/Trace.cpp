#include "Trace.h"

#include <cstdio>
#include <vector>

namespace punkta {

std::string Trace::vformat(const char *fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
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
