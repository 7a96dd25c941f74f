#include "ProcessLock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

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

// A blocking wait for the lock on a thread of its own, so the caller can give up after its time
// limit. A waiter given up on closes its file as soon as it gets the lock, releasing it at once.
struct Waiter
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    bool locked = false;
    int fd = -1;
};

void waitForLock(const std::shared_ptr<Waiter> &w)
{
    int r;
    do
        r = ::flock(w->fd, LOCK_EX);
    while (r != 0 && errno == EINTR);
    std::lock_guard<std::mutex> guard(w->mutex);
    if (w->abandoned) {
        ::close(w->fd);
        return;
    }
    w->locked = r == 0;
    w->finished = true;
    w->done.notify_all();
}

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
    auto w = std::make_shared<Waiter>();
    w->fd = fd;
    std::thread(waitForLock, w).detach();
    std::unique_lock<std::mutex> guard(w->mutex);
    if (!w->done.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                          [&] { return w->finished; })) {
        w->abandoned = true;
        return false;
    }
    if (!w->locked) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void ProcessLock::unlock()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the file gives up its lock
    fd_ = -1;
}

} // namespace platform
