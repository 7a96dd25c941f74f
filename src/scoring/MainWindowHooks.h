#pragma once
// Places where a test stands in for a window of the main window: an unset function leaves the
// program's own window in place.
#include <functional>

namespace scoring {

struct MainWindowHooks
{
    // Replaces the competition setup dialog shown for a meeting never set up.
    std::function<void()> competitionSetup;
    // The progress list window for the shown class (the counter labels open it).
    std::function<void()> showProgressList;
};

// The program's one set of hooks.
MainWindowHooks &mainWindowHooks();

} // namespace scoring
