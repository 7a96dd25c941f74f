#pragma once
// What the system tells of a running process, from /proc.
#include <optional>

namespace platform::processes {

struct Stat
{
    char state = '?';                  // R, S, D, ... ; Z for a zombie not yet collected
    unsigned long long startTicks = 0; // start time in clock ticks after boot
};

// The state and start time of process pid; nullopt when there is no such process.
std::optional<Stat> readStat(long long pid);

} // namespace platform::processes
