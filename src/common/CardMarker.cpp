#include "CardMarker.h"

#include "platform/processes.h"
#include "platform/safesave.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <sstream>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace scandock {
namespace {

bool endsWith(const std::string &s, std::string_view tail)
{
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

template <typename Number> bool parse(std::string_view text, Number *out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string processText(const ProcessId &p)
{
    return std::to_string(p.pid) + " " + std::to_string(p.started);
}

ProcessId processFromText(const std::string &text)
{
    ProcessId p;
    const auto blank = text.find(' ');
    if (blank == std::string::npos || !parse(std::string_view(text).substr(0, blank), &p.pid) ||
        !parse(std::string_view(text).substr(blank + 1), &p.started))
        return {};
    return p;
}

} // namespace

ProcessId thisProcess()
{
    return runningProcess(::getpid()).value_or(ProcessId{::getpid(), 0});
}

std::optional<ProcessId> runningProcess(long long pid)
{
    if (pid <= 0)
        return std::nullopt;
    // A zombie (or a process being taken down) runs no more.
    const auto stat = platform::processes::readStat(pid);
    if (!stat || stat->state == 'Z' || stat->state == 'X' || stat->state == 'x')
        return std::nullopt;
    return ProcessId{pid, stat->startTicks};
}

bool isRunning(const ProcessId &process)
{
    const auto now = runningProcess(process.pid);
    return now && *now == process;
}

bool endProcess(const ProcessId &process, int waitMs)
{
    if (process.pid <= 0)
        return true;
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    // A handle on the process first, then the check that it is still the recorded one: the
    // signal and the wait go to that process even if it ends and its number is reused meanwhile.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(process.pid), 0));
    if (fd >= 0) {
        bool gone = true;
        if (isRunning(process)) {
            ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
            pollfd p{fd, POLLIN, 0};
            int r;
            do
                r = ::poll(&p, 1, waitMs);
            while (r < 0 && errno == EINTR);
            gone = r > 0;
        }
        ::close(fd);
        return gone;
    }
#endif
    if (!isRunning(process))
        return true;
    ::kill(static_cast<pid_t>(process.pid), SIGKILL);
    return !isRunning(process);
}

std::string markerPath(const std::string &cardImage)
{
    return cardImage + kMarkerSuffix;
}

bool writeCardMarker(const std::string &path, const CardMarker &marker)
{
    const std::string text = "owner=" + processText(marker.owner) + "\n" +
                             "analyser=" + processText(marker.analyser) + "\n" +
                             "source=" + marker.sourcePath + "\n";
    return platform::safesave::saveFile(path, text).ok;
}

std::optional<CardMarker> readCardMarker(const std::string &path)
{
    std::string bytes;
    if (!platform::safesave::readFile(path, bytes).ok)
        return std::nullopt;
    CardMarker marker;
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "owner")
            marker.owner = processFromText(value);
        else if (key == "analyser")
            marker.analyser = processFromText(value);
        else if (key == "source")
            marker.sourcePath = value;
    }
    return marker;
}

std::vector<std::string> markedImages(const std::string &cardFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(cardFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (endsWith(name, kMarkerSuffix) && it->is_regular_file(ec))
            names.push_back(name.substr(0, name.size() - std::string_view(kMarkerSuffix).size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace scandock
