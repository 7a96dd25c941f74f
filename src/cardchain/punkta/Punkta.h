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

// The reference length w: WIDTH, or when it is 0, derived from the image width.
int referenceLength(int WIDTH, int imageWidth);

// Runs the analyser with the arguments (program path first) and the program folder whose
// parameter.ini is read after the one of the current folder. The trace goes to out. Returns
// the exit code: 0 after every analysis, whether the card was read or not; -1 when the image
// argument is missing, the image does not load or the result file cannot be written.
int runPunkta(const std::vector<std::string> &args, const std::string &programFolder,
              std::ostream &out, DebugView *debug = nullptr);

// Writes the lines (UTF-8) as CP932 text with CR LF line ends: first to a temporary file beside
// path, which then replaces path, so a reader never sees half a result.
bool writeResultFile(const std::string &path, const std::vector<std::string> &lines);

} // namespace punkta
