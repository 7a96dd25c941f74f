#pragma once
// The requests the card bridge sends to the scoring main window (class "fomTrComMain") over the
// window messages. The window carries each out through its own controls, the way the operator's
// click or key would, and answers when it is done. Only processes of the same user reach the
// window (the message layer checks every connection's peer).
#include "platform/messaging.h"

#include <cstdint>

namespace common::bridge {

inline constexpr std::uint32_t kBase = platform::messaging::kFirstRequest + 0x100;

// The file history's first entry (the event file opened last) is opened again. Answers 1 when
// it was opened, 0 when the history is empty or the command is not available.
inline constexpr std::uint32_t kReopenEventFile = kBase + 1;
// The class button wParam (1..6) is clicked. Answers kDone, kNoControl or kDisabled.
inline constexpr std::uint32_t kSelectClass = kBase + 2;
// The rider up-down's lower arrow is clicked once: the next rider of the list is shown.
// Answers kDone, or kDisabled when the up-down takes no clicks.
inline constexpr std::uint32_t kStepRider = kBase + 3;
// The scoring toolbar's lock and then its unlock button are pressed: hand entry of marks.
// Answers kDone, or kDisabled when unlock could not be pressed.
inline constexpr std::uint32_t kUnlockHandEntry = kBase + 4;
// The lap wParam (1..4) is chosen for hand entry. Answers kDone, kNoControl or kDisabled.
inline constexpr std::uint32_t kSelectLap = kBase + 5;
// The character wParam (a mark: "0".."5", blank...) is typed into the score card. Answers
// kDone, or kDisabled when the score card takes no keys.
inline constexpr std::uint32_t kTypeMark = kBase + 6;
// The handle of one of the window's rider boxes (wParam: kClassBox, kBibBox, kNameBox); the
// box is a registered window whose caption is its text, kept current after every request.
// 0 when there is none.
inline constexpr std::uint32_t kBoxHandle = kBase + 7;
// The handle of class button wParam (1..6), a registered window whose caption is the button's
// caption; 0 when there is none.
inline constexpr std::uint32_t kClassButtonHandle = kBase + 8;
// Whether the window has finished starting and is shown: answers kDone then, kNoControl while its
// start-up is still going on (a box of the start-up may be waiting for an answer).
inline constexpr std::uint32_t kStartedUp = kBase + 9;
// The rider up-down's upper arrow is clicked once: the previous rider of the list is shown.
// Answers kDone, or kDisabled when the up-down takes no clicks.
inline constexpr std::uint32_t kStepRiderBack = kBase + 10;

inline constexpr std::int64_t kDone = 1;
inline constexpr std::int64_t kNoControl = 0;
inline constexpr std::int64_t kDisabled = -1;

inline constexpr std::int64_t kClassBox = 0;
inline constexpr std::int64_t kBibBox = 1;
inline constexpr std::int64_t kNameBox = 2;

} // namespace common::bridge
