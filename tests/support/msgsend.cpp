// Sends one message to a registered window from a process of its own, the way another program of
// the suite does, and prints the window's answer.
//   trial_msgsend <handle> <msg> <dataKind> <text> [timeoutMs] [post]
// <text> is sent as its UTF-8 bytes followed by a NUL. Exit status 0 when the window answered
// (or took a posted message), 1 otherwise, 2 on bad arguments.
#include "platform/messaging.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace platform::messaging;

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s handle msg dataKind text [timeoutMs] [post]\n", argv[0]);
        return 2;
    }
    Message m;
    m.msg = std::uint32_t(std::strtoul(argv[2], nullptr, 0));
    m.wParam = 4242;
    m.dataKind = std::uint32_t(std::strtoul(argv[3], nullptr, 0));
    m.data = QByteArray(argv[4]);
    m.data.append('\0');
    const Handle target = Handle(std::strtol(argv[1], nullptr, 10));
    const int timeout = argc > 5 ? std::atoi(argv[5]) : kSendTimeoutMs;
    if (argc > 6 && std::strcmp(argv[6], "post") == 0)
        return post(target, m, timeout) ? 0 : 1;
    const auto result = send(target, m, timeout);
    if (!result)
        return 1;
    std::printf("%lld\n", static_cast<long long>(*result));
    return 0;
}
