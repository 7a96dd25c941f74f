#include "ProcessLock.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Longest sleep between two tries, should a close of the lock file go unseen.
constexpr int kLongestSleepMs = 40;

int openLockFile(const std::string &path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Each open of the lock file is a lock of its own: two opens in one process exclude each other
// like two processes do.
bool lockNow(int fd)
{
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Tells when some process closes the lock file: the holder gives its lock up by closing the
// file, or by ending, which closes it too.
class CloseWatch
{
public:
    explicit CloseWatch(const std::string &path)
    {
        fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (fd_ >= 0 &&
            ::inotify_add_watch(fd_, path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~CloseWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CloseWatch(const CloseWatch &) = delete;
    CloseWatch &operator=(const CloseWatch &) = delete;

    // Sleeps until a close is seen or waitMs has passed, and forgets the closes seen.
    void wait(int waitMs)
    {
        if (fd_ < 0) {
            ::usleep(useconds_t(waitMs) * 1000);
            return;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) > 0) {
            alignas(inotify_event) char buffer[4096];
            while (::read(fd_, buffer, sizeof buffer) > 0) {
            }
        }
    }

private:
    int fd_ = -1;
};

} // namespace

ProcessLock::ProcessLock(std::string path) : path_(std::move(path)) {}

ProcessLock::~ProcessLock()
{
    unlock();
}

bool ProcessLock::lock(int timeoutMs)
{
    if (fd_ >= 0)
        return true;
    const int fd = openLockFile(path_);
    if (fd < 0)
        return false;
    if (lockNow(fd)) {
        fd_ = fd;
        return true;
    }
    if (timeoutMs <= 0 || errno != EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    // The watch is set before the next try, so a release between the two is not missed. The
    // waiter never holds the lock after it has given up waiting.
    CloseWatch watch(path_);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (lockNow(fd)) {
            fd_ = fd;
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || errno != EWOULDBLOCK) {
            ::close(fd);
            return false;
        }
        watch.wait(int(std::min<long long>(left, kLongestSleepMs)));
    }
}

void ProcessLock::unlock()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the file gives up its lock
    fd_ = -1;
}

} // namespace platform
