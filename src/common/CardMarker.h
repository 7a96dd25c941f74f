#pragma once
// The mark of a card at work. While a copy of the dispatcher works on a card it keeps a small
// file beside the card's image in the card folder, naming itself, the analyser it started and
// where the image came from. The mark goes when the card is finished (sent, and its files moved
// when it failed). A mark whose owner is no longer running belongs to a copy that was killed in
// the middle of its card: the next copy reports that card and parks its files.
#include <optional>
#include <string>
#include <vector>

namespace scandock {

// Appended to the image's file name: scan001.jpg is marked by scan001.jpg.working.
inline constexpr const char *kMarkerSuffix = ".working";

// A process, told apart from a later one that got the same number by its start time.
struct ProcessId
{
    long long pid = 0;
    unsigned long long started = 0; // clock ticks after boot, from /proc/<pid>/stat
    bool operator==(const ProcessId &) const = default;
};

// The calling process, and the running process with that number (nullopt when none runs).
ProcessId thisProcess();
std::optional<ProcessId> runningProcess(long long pid);
// True while that very process runs (not a later one with its number, nor its zombie).
bool isRunning(const ProcessId &process);
// Ends the process when it still runs and waits at most waitMs for its end; true when it is gone.
bool endProcess(const ProcessId &process, int waitMs);

struct CardMarker
{
    ProcessId owner;        // the dispatcher working on the card
    ProcessId analyser;     // the analyser it started (pid 0 before it starts)
    std::string sourcePath; // where the image lay before it was moved into the card folder
};

// The marker file of an image in the card folder.
std::string markerPath(const std::string &cardImage);
// Writes the marker whole; false when it could not be written.
bool writeCardMarker(const std::string &path, const CardMarker &marker);
// The marker at path; nullopt when it cannot be read. A marker that does not parse has no owner,
// and so counts as left behind.
std::optional<CardMarker> readCardMarker(const std::string &path);
// The file names of the images marked in a folder (the marker names less the suffix), sorted.
std::vector<std::string> markedImages(const std::string &cardFolder);

} // namespace scandock
