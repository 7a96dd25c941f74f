#pragma once
// A long print shown as it goes: for the time of the drawing the busy work (the busy pointer,
// windows redrawn, nothing the operator does taken in) and every page drawn reported to a
// display with the pages to draw.
#include "platform/BusyWork.h"

#include <functional>

namespace platform::print {

class PrintJob;

class PrintProgress
{
public:
    // show(done, all) is called with 0 at once, after every page, and with all at the end.
    PrintProgress(PrintJob &job, int pages, std::function<void(int done, int all)> show);
    ~PrintProgress();
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

private:
    PrintJob &job_;
    int pages_;
    std::function<void(int, int)> show_;
    BusyWork work_;
};

} // namespace platform::print
