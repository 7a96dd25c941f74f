#include "ProcessLock.h"

#include "processes.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Pause between two tries of a waiter.
constexpr int kPollMs = 10;
// Places of one start tick: the offset of a place is its start tick times this, plus the rank.
constexpr off_t kPlacesPerTick = 65536;

int openFile(const std::string &path)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The one-byte write lock at offset, as a lock of the file's open (not of the process).
struct flock byteLock(short type, off_t offset, off_t length = 1)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = offset;
    l.l_len = length;
    return l;
}

bool lockByte(int fd, off_t offset)
{
    struct flock l = byteLock(F_WRLCK, offset);
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &l);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

} // namespace

ProcessLock::ProcessLock(std::string path) : path_(std::move(path)) {}

ProcessLock::~ProcessLock()
{
    unlock();
}

bool ProcessLock::takePlace()
{
    if (placeFd_ >= 0)
        return true;
    const processes::ProcessId self = processes::thisProcess();
    const int fd = openFile(path_ + ".places");
    if (fd < 0 || self.started == 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The first byte of this start tick that no other waiter holds.
    const off_t first = off_t(self.started) * kPlacesPerTick;
    for (off_t place = first; place < first + kPlacesPerTick; ++place) {
        if (lockByte(fd, place)) {
            placeFd_ = fd;
            place_ = place;
            return true;
        }
        if (errno != EAGAIN && errno != EACCES)
            break;
    }
    ::close(fd);
    return false;
}

void ProcessLock::leavePlace()
{
    if (placeFd_ < 0)
        return;
    ::close(placeFd_); // closing the only open of the places file drops its byte lock
    placeFd_ = -1;
}

bool ProcessLock::placeAhead() const
{
    if (placeFd_ < 0)
        return false;
    // Asks whether a write lock of every byte before this place would conflict with another
    // open's lock: that is, whether a place before this one is held. (This open's own lock is
    // never reported, and lies after that range anyway.)
    struct flock l = byteLock(F_WRLCK, 0, place_);
    int r;
    do
        r = ::fcntl(placeFd_, F_OFD_GETLK, &l);
    while (r != 0 && errno == EINTR);
    return r == 0 && l.l_type != F_UNLCK;
}

bool ProcessLock::tryTurn()
{
    if (fd_ >= 0)
        return true;
    takePlace();
    if (placeAhead())
        return false;
    if (!tryLock())
        return false;
    // Held: the waiter behind may now wait for the lock itself.
    leavePlace();
    return true;
}

bool ProcessLock::lock(int timeoutMs)
{
    // With no time to wait the turn is tried once, in the queue like every other try: a lock
    // free for a moment between two waiters is not taken from the one whose turn it is.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (!tryTurn()) {
        if (Clock::now() >= end) {
            leavePlace(); // never holds up the waiters behind after giving up
            return false;
        }
        ::usleep(kPollMs * 1000);
    }
    return true;
}

bool ProcessLock::tryLock()
{
    if (fd_ >= 0)
        return true;
    const int fd = openFile(path_);
    if (fd < 0)
        return false;
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void ProcessLock::unlock()
{
    leavePlace();
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the file gives up its lock
    fd_ = -1;
}

} // namespace platform
