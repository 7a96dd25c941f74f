#pragma once
// An exclusive lock shared by the processes of one user on a lock file. A process waiting for it
// wakes the moment the holder releases it or ends (the system drops the lock of a process that
// dies), so no lock is left behind and no waiter sleeps through a release. Waiters take the lock
// in the order they began to wait; a try without a wait takes it whenever nobody holds it.
#include <memory>
#include <string>

namespace platform {

class ProcessLock
{
public:
    explicit ProcessLock(std::string path);
    ~ProcessLock(); // releases the lock when held
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Takes the lock, waiting at most timeoutMs for the holder to give it up; true when held.
    bool lock(int timeoutMs);
    // Takes the lock only when nobody holds it.
    bool tryLock() { return lock(0); }
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace platform
