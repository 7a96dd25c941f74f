#include "processes.h"

#include <fstream>
#include <sstream>
#include <string>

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

} // namespace platform::processes
