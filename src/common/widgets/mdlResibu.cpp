#include "common/widgets/mdlResibu.h"

#include "platform/profile.h"
#include "platform/sjis.h"

#include <algorithm>

namespace common::mdlResibu {

using platform::messaging::WindowRegistration;

Handle HookedHwnd = 0;
platform::messaging::Handler SavedWindowProc;

namespace {

bool hooked = false;
Handle hookedOn = 0; // the window the hook was installed on (HookedHwnd may change meanwhile)

CopyDataReceiver &receiver()
{
    static CopyDataReceiver r;
    return r;
}

} // namespace

std::string GetIniString(std::string_view Section, std::string_view Key, std::string_view FileName)
{
    if (FileName.empty())
        return {};
    return platform::profile::getString(FileName, Section, Key, "", platform::profile::kBufferSize);
}

void HookWindow()
{
    if (hooked)
        return; // hooking twice would make the hook its own saved procedure
    WindowRegistration *w = WindowRegistration::find(HookedHwnd);
    if (!w)
        return;
    SavedWindowProc = w->handler();
    const Handle hwnd = HookedHwnd;
    w->setHandler([hwnd](const Message &m) { return WindowProc(hwnd, m.msg, m.wParam, m); });
    hooked = true;
    hookedOn = hwnd;
}

void UnhookWindow()
{
    if (!hooked)
        return;
    if (WindowRegistration *w = WindowRegistration::find(hookedOn))
        w->setHandler(SavedWindowProc);
    SavedWindowProc = nullptr;
    hooked = false;
    hookedOn = 0;
}

bool IsHooked()
{
    return hooked;
}

std::int64_t WindowProc(Handle hwnd, std::uint32_t uMsg, std::int64_t wParam, const Message &lParam)
{
    (void)hwnd;
    Message m = lParam;
    m.msg = uMsg;
    m.wParam = wParam;
    std::optional<std::int64_t> answer;
    if (uMsg == platform::messaging::kCopyData)
        answer = CopyDataReceive(m);
    // A copy: the receiver may unhook the window while this message is on its way.
    const platform::messaging::Handler saved = SavedWindowProc;
    const std::int64_t result = saved ? saved(m) : 0;
    return answer.value_or(result);
}

void SetCopyDataReceiver(CopyDataReceiver r)
{
    receiver() = std::move(r);
}

std::optional<std::int64_t> CopyDataReceive(const Message &lParam)
{
    if (const CopyDataReceiver r = receiver())
        return r(lParam);
    return std::nullopt;
}

std::optional<std::string> CopyDataText(const Message &lParam)
{
    if (lParam.dataKind != platform::messaging::kTextDataKind)
        return std::nullopt;
    constexpr std::size_t kBuffer = 255;
    const std::size_t n = std::min<std::size_t>(std::size_t(lParam.data.size()), kBuffer);
    std::string bytes(lParam.data.constData(), n);
    bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    // A sender that filled the whole buffer without its NUL: keep 254 bytes, whole characters.
    if (bytes.size() > kBuffer - 1)
        bytes = platform::sjis::cutBytes(bytes, kBuffer - 1);
    return platform::sjis::decode(bytes);
}

} // namespace common::mdlResibu
