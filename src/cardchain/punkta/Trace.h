#pragma once
// Where the analyser writes: the log beside the image (CR LF lines) and the trace on standard
// output. Both are optional so the analysis can run without either.
#include <cstdarg>
#include <ostream>
#include <string>

#if defined(__GNUC__)
#define PUNKTA_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define PUNKTA_PRINTF(f, a)
#endif

namespace punkta {

class Trace
{
public:
    Trace(std::ostream *log, std::ostream *out) : log_(log), out_(out) {}

    // printf-style text, formatted as the C library does ("%f" with six decimals).
    static std::string format(const char *fmt, ...) PUNKTA_PRINTF(1, 2);
    static std::string vformat(const char *fmt, va_list args);

    // A line in the log and on standard output.
    void line(const std::string &text);
    // Text on standard output only, as it is.
    void out(const std::string &text);

private:
    std::ostream *log_;
    std::ostream *out_;
};

} // namespace punkta
