#pragma once
// What the system tells of a running process, from /proc.
#include <optional>
#include <string>
#include <vector>

namespace platform::processes {

struct Stat
{
    char state = '?';                  // R, S, D, ... ; Z for a zombie not yet collected
    unsigned long long startTicks = 0; // start time in clock ticks after boot
};

// The state and start time of process pid; nullopt when there is no such process.
std::optional<Stat> readStat(long long pid);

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

// The running processes of this user whose name (the system's short name: the executable's
// file name, at most 15 bytes, or what the process set) is name.
std::vector<ProcessId> processesNamed(const std::string &name);
// Sets the calling process's name as processesNamed sees it (cut to 15 bytes). Call it from the
// program's first thread.
void setThisProcessName(const std::string &name);

} // namespace platform::processes
