#pragma once
// Module mdlResibu: the settings reader and the window hook that hands copy-data messages (the
// card texts of the card chain, image paths for the calibration window) to the program's
// receiver before the window's own procedure sees them.
//
// A window procedure here is the message handler of a window registered with
// platform::messaging; "hooking" replaces that handler and keeps the old one.
#include "platform/messaging.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace common::mdlResibu {

using platform::messaging::Handle;
using platform::messaging::Message;

// One key of a settings file (FileName a full path), read through a 1024-byte buffer: at most
// 1023 bytes, cut at the first NUL; "" for a missing file, section or key. Never fails.
std::string GetIniString(std::string_view Section, std::string_view Key, std::string_view FileName);

// The window whose messages are hooked; set before HookWindow.
extern Handle HookedHwnd;
// The window procedure the hook replaced; every message is passed on to it.
extern platform::messaging::Handler SavedWindowProc;

// Replaces the window procedure of HookedHwnd (a window of this program) by WindowProc and keeps
// the old one in SavedWindowProc. A second call while hooked changes nothing.
void HookWindow();
// Puts SavedWindowProc back as the window procedure of HookedHwnd.
void UnhookWindow();
bool IsHooked();

// The hook: a copy-data message goes to CopyDataReceive first; then every message goes to
// SavedWindowProc. A copy-data message is answered by the receiver's answer (by the window
// procedure's when no receiver is set), every other message by the window procedure's.
std::int64_t WindowProc(Handle hwnd, std::uint32_t uMsg, std::int64_t wParam,
                        const Message &lParam);

// The program's copy-data receiver (the scoring window's card intake, the calibration window's
// image-path intake). Without one, copy-data messages only reach the window procedure. It
// answers whether it took the message: platform::messaging::kCopyDataNotTaken when it did not
// (the sender keeps it and sends it again), anything else (0) when it did.
using CopyDataReceiver = std::function<std::int64_t(const Message &)>;
void SetCopyDataReceiver(CopyDataReceiver receiver);
// Hands a copy-data message to the receiver and gives its answer; nullopt without a receiver.
std::optional<std::int64_t> CopyDataReceive(const Message &lParam);

// The text of a copy-data text message as the receivers read it: only data kind 3; the data is
// copied into a zero-filled 255-byte buffer (anything beyond is not looked at), converted from
// CP932 and cut at the first NUL, so the text holds at most 254 bytes. nullopt for another kind.
std::optional<std::string> CopyDataText(const Message &lParam);

} // namespace common::mdlResibu
