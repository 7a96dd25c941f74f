#pragma once
// Places where windows that are not part of the scoring program yet join the main window: an
// unset function means the window is not built and its step is skipped (the commands that would
// need it stay disabled). Tests set them to stand in for a window.
#include <functional>

namespace scoring {

struct MainWindowHooks
{
    // Replaces the competition setup dialog shown for a meeting never set up.
    std::function<void()> competitionSetup;
    // Closes the side windows of the card road (progress list, reading accuracy) when the card
    // reader's port closes.
    std::function<void()> closeSideWindows;
    // The progress list window for the shown class (the counter labels open it).
    std::function<void()> showProgressList;
};

// The program's one set of hooks.
MainWindowHooks &mainWindowHooks();

} // namespace scoring
