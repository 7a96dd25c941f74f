#pragma once
// An exclusive lock shared by the processes of one user on a lock file, with a queue of waiters.
//
// The lock: an flock of the lock file, taken without waiting; each open of the file is a lock of
// its own (two opens in one process exclude each other like two processes do). The system drops
// it when its holder closes the file or ends, however it ends, so no lock is left behind.
//
// The queue: a waiter holds a place, a one-byte write lock of its own open of "<lock>.places"
// (an open-file-description lock, also dropped by the system when its holder ends). The byte's
// offset is the place: the waiting process's start time (clock ticks after boot) times 65536,
// then the first byte free from there (places of one process, or of processes started in the
// same tick, go in the order they were taken). So waiters go in the order their processes
// started, also where a process started earlier takes its place after one started later: it
// goes ahead of every waiter still waiting. A waiter takes the lock only when no place before its
// own is held; having it, it gives its place up.
#include <string>
#include <sys/types.h>

namespace platform {

class ProcessLock
{
public:
    explicit ProcessLock(std::string path);
    ~ProcessLock(); // gives up the lock and the place
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Takes this waiter's place in the queue (nothing when it has one). A program whose copies
    // must go in the order they were started takes it first thing. False when the queue cannot be
    // used (the copies then go unordered).
    bool takePlace();
    bool hasPlace() const { return placeFd_ >= 0; }
    // Takes the lock when no place before this one is held and nobody holds the lock; takes a
    // place first when it has none. Never waits. True when the lock is held.
    bool tryTurn();
    // tryTurn until it succeeds or timeoutMs has passed (once when timeoutMs is 0 or less); a
    // waiter that gives up leaves its place.
    bool lock(int timeoutMs);
    // Takes the lock when nobody holds it, whoever waits in the queue; takes no place.
    bool tryLock();
    // Gives up the lock and the place.
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

private:
    void leavePlace();
    // Whether a place before this one is held by another waiter.
    bool placeAhead() const;

    std::string path_;
    int fd_ = -1;      // the lock file, open while the lock is held
    int placeFd_ = -1; // the places file, open while this waiter has its place
    off_t place_ = 0;
};

} // namespace platform
