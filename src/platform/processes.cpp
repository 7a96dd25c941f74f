#include "processes.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include <filesystem>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::processes {

std::optional<Stat> readStat(long long pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat))
        return std::nullopt;
    // The command in brackets may hold blanks: fields are counted after its closing bracket,
    // the state being field 3 and the start time field 22.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string state, field;
    if (!(fields >> state) || state.empty())
        return std::nullopt;
    for (int i = 4; i < 22 && fields >> field; ++i) {
    }
    Stat s;
    s.state = state.front();
    if (!(fields >> s.startTicks))
        return std::nullopt;
    return s;
}

ProcessId thisProcess()
{
    return runningProcess(::getpid()).value_or(ProcessId{::getpid(), 0});
}

std::optional<ProcessId> runningProcess(long long pid)
{
    if (pid <= 0)
        return std::nullopt;
    // A zombie (or a process being taken down) runs no more.
    const auto stat = readStat(pid);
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

std::vector<ProcessId> processesNamed(const std::string &name)
{
    std::vector<ProcessId> found;
    std::error_code ec;
    const uid_t self = ::getuid();
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string number = it->path().filename().string();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        struct stat st;
        if (::stat(it->path().c_str(), &st) != 0 || st.st_uid != self)
            continue;
        std::ifstream in(it->path() / "comm");
        std::string comm;
        if (!in || !std::getline(in, comm) || comm != name.substr(0, 15))
            continue;
        if (const auto p = runningProcess(std::stoll(number)))
            found.push_back(*p);
    }
    return found;
}

void setThisProcessName(const std::string &name)
{
    ::prctl(PR_SET_NAME, name.substr(0, 15).c_str(), 0, 0, 0);
}

} // namespace platform::processes
