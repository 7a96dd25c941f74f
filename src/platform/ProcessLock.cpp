#include "ProcessLock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Longest sleep between two tries, should a close of the lock file go unseen or a waiter ahead
// end without removing its ticket.
constexpr int kLongestSleepMs = 40;

int openLockFile(const std::string &path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Each open of the lock file is a lock of its own: two opens in one process exclude each other
// like two processes do.
int flockRetry(int fd, int operation)
{
    int r;
    do
        r = ::flock(fd, operation);
    while (r != 0 && errno == EINTR);
    return r;
}

bool lockNow(int fd)
{
    return flockRetry(fd, LOCK_EX | LOCK_NB) == 0;
}

// Tells when something happens to the watched files: the holder gives its lock up by closing
// the lock file, or by ending, which closes it too; a waiter ahead in the queue takes its turn
// or gives up, which removes its ticket.
class FileWatch
{
public:
    FileWatch() { fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK); }
    ~FileWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    // Events of the file, or of the files in a folder.
    void add(const std::string &path, uint32_t mask)
    {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), mask) < 0)
            failed_ = true;
    }

    // Sleeps until something is seen or waitMs has passed, and forgets what was seen. Without a
    // working watch it only sleeps: the callers never sleep long.
    void wait(int waitMs)
    {
        if (fd_ < 0 || failed_) {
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
    bool failed_ = false;
};

constexpr uint32_t kClosed = IN_CLOSE_WRITE | IN_CLOSE_NOWRITE;

// Waiters take their turns in the order they came: each draws a numbered ticket in a folder
// beside the lock file and holds a lock on it while it waits. A waiter tries the lock only when
// no living ticket is ahead of its own; a ticket whose lock is free belongs to a waiter that
// ended without removing it and is cleared away.
class Ticket
{
public:
    explicit Ticket(const std::string &lockPath) : folder_(lockPath + ".queue")
    {
        ::mkdir(folder_.c_str(), 0700);
        const int counter = ::open((folder_ + "/next").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (counter < 0)
            return;
        // The counter is read, moved on and the ticket made under the counter's lock, so two
        // waiters never draw one number and no ticket is seen before its lock is held.
        if (flockRetry(counter, LOCK_EX) == 0) {
            char text[32] = {};
            const ssize_t got = ::pread(counter, text, sizeof text - 1, 0);
            unsigned long long number = got > 0 ? std::strtoull(text, nullptr, 10) : 0;
            // A number still taken (the counter was lost, say) is passed over; a ticket of it
            // left by a waiter that ended is cleared away on the way.
            for (int tries = 0; tries < 100 && !take(number); ++tries)
                ++number;
            const std::string next = std::to_string(number + 1);
            if (::ftruncate(counter, 0) != 0 ||
                ::pwrite(counter, next.data(), next.size(), 0) != ssize_t(next.size()))
                drop(); // the next waiter could draw this number again
        }
        ::close(counter); // gives up the counter's lock
    }
    ~Ticket() { drop(); }
    Ticket(const Ticket &) = delete;
    Ticket &operator=(const Ticket &) = delete;

    // Without a ticket (no folder for the queue) the waiters are not ordered.
    bool held() const { return fd_ >= 0; }
    const std::string &folder() const { return folder_; }

    // Whether a living waiter came before this one.
    bool someoneAhead() const
    {
        if (!held())
            return false;
        DIR *dir = ::opendir(folder_.c_str());
        if (!dir)
            return false;
        bool ahead = false;
        while (const dirent *entry = ::readdir(dir)) {
            const auto number = ticketNumber(entry->d_name);
            if (number && *number < number_ && alive(folder_ + "/" + entry->d_name))
                ahead = true;
        }
        ::closedir(dir);
        return ahead;
    }

    void drop()
    {
        if (fd_ < 0)
            return;
        ::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
    }

private:
    static std::string name(unsigned long long number)
    {
        char text[32];
        std::snprintf(text, sizeof text, "t%020llu", number);
        return text;
    }

    static std::optional<unsigned long long> ticketNumber(const char *name)
    {
        if (name[0] != 't' || std::strlen(name) != 21)
            return std::nullopt;
        for (const char *c = name + 1; *c; ++c)
            if (*c < '0' || *c > '9')
                return std::nullopt;
        return std::strtoull(name + 1, nullptr, 10);
    }

    // False when the number is taken by a living waiter or its ticket cannot be made.
    bool take(unsigned long long number)
    {
        const std::string path = folder_ + "/" + name(number);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST && !alive(path))
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (flockRetry(fd, LOCK_EX | LOCK_NB) != 0) {
            ::unlink(path.c_str());
            ::close(fd);
            return false;
        }
        // Another waiter may have taken the new file for one left behind and removed it before
        // its lock was held: a ticket no longer in the folder holds no place.
        struct stat held = {}, named = {};
        if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
            held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        number_ = number;
        path_ = path;
        return true;
    }

    // A ticket is alive while its waiter holds its lock; one left by a waiter that ended is
    // removed here.
    static bool alive(const std::string &path)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false; // removed meanwhile: its waiter took its turn or gave up
        const bool free = flockRetry(fd, LOCK_EX | LOCK_NB) == 0;
        if (free)
            ::unlink(path.c_str());
        ::close(fd);
        return !free;
    }

    std::string folder_;
    std::string path_;
    unsigned long long number_ = 0;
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
    if (timeoutMs <= 0) {
        const int fd = openLockFile(path_);
        if (fd >= 0 && lockNow(fd)) {
            fd_ = fd;
            return true;
        }
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The ticket is drawn first: a waiter that has the lock file open has its place in the queue.
    Ticket ticket(path_);
    const int fd = openLockFile(path_);
    if (fd < 0)
        return false;
    // The watches are set before the next try, so a release between the two is not missed.
    // The waiter never holds the lock after it has given up waiting.
    FileWatch watch;
    watch.add(path_, kClosed);
    // Only removals: the waiters' own looks at the tickets open and close them. A waiter ahead
    // that ends without removing its ticket is seen at the next short sleep's end.
    if (ticket.held())
        watch.add(ticket.folder(), IN_DELETE);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!ticket.someoneAhead()) {
            if (lockNow(fd)) {
                fd_ = fd;
                return true; // the ticket goes: the next waiter's turn comes when this one unlocks
            }
            if (errno != EWOULDBLOCK) {
                ::close(fd);
                return false;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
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
