#pragma once
// The run of the card-image analyser: one image per run. Arguments are the image path and,
// optionally, the result path; the log is written beside the image.
#include "CardFrames.h"

#include <ostream>
#include <string>
#include <vector>

namespace punkta {

// Result path when none is given, and the log path: the image path with these appended.
inline constexpr const char *kResultSuffix = ".out.txt";
inline constexpr const char *kLogSuffix = ".out.log";

// The most pixels an image may have. No card scan comes near it (a whole A4 page at 600 dpi has
// 35 million); a file whose header claims more is not decoded, so a small file cannot make the
// analyser take gigabytes and minutes. It gets a result of its own instead.
inline constexpr long long kMaxImagePixels = 40'000'000;

// The reference length w: WIDTH, or when it is 0, derived from the image width.
int referenceLength(int WIDTH, int imageWidth);

// What the program around a run supplies. Each part is asked for only when the run needs it,
// so the program loads it only then.
class RunHost
{
public:
    virtual ~RunHost() = default;
    // The debug windows, asked for when DEBUG_WINDOW is 1; null when there are none.
    virtual DebugView *debugView() = 0;
    // An image file the analyser's own decoders do not read (neither JPEG nor PNG, or a kind of
    // either they leave aside); empty when it cannot be read either.
    virtual cv::Mat readOtherImage(const std::string &path) = 0;
};

// Runs the analyser with the arguments (program path first) and the program folder whose
// parameter.ini is read after the one of the current folder. The trace goes to out. Returns
// the exit code: 0 after every analysis, whether the card was read or not; -1 when the image
// argument is missing, the image does not load or the result file cannot be written. Without a
// host there are no debug windows and only JPEG and PNG images load. The squares are searched on
// three quarters of threads (at least one), by default OpenCV's thread count; OpenCV's routines
// run as the caller has set the library (the analyser's own process runs them serially).
int runPunkta(const std::vector<std::string> &args, const std::string &programFolder,
              std::ostream &out, RunHost *host = nullptr, int threads = 0);

// Sets the process's heap up for runs, before any thread starts: a run is short and its passes
// free as much as they take, so the threads share one heap that keeps what is freed, and a pass
// reuses the pages an earlier pass on any thread touched instead of faulting in fresh ones. The
// heap grows in large steps: each step stops every thread's first touch of the heap's fresh
// pages while it lasts, and a step only reserves addresses (no page is touched before it is
// used). The analyser's process calls it first; so does whatever times runs as it makes them.
void setUpRunHeap();

// Writes the lines (UTF-8) as CP932 text with CR LF line ends, whole through the safe save
// (platform/safesave.h), so a reader never sees half a result.
bool writeResultFile(const std::string &path, const std::vector<std::string> &lines);

} // namespace punkta
