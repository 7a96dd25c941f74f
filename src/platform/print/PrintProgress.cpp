/*
 * Hooks the surface's page callback for the object's lifetime and passes each count on to the
 * display, capped at the total.
 */
#include "platform/print/PrintProgress.h"

#include "platform/print/PrintJob.h"

#include <algorithm>

namespace platform::print {

PrintProgress::PrintProgress(PrintJob &job, int pages, std::function<void(int, int)> show)
    : job_(job), pages_(std::max(pages, 1)), show_(std::move(show))
{
    show_(0, pages_);
    work_.step(true);
    job_.surface().pageDone = [this](int done) {
        show_(std::min(done, pages_), pages_);
        work_.step();
    };
}

PrintProgress::~PrintProgress()
{
    // The callback captures this, so it must not outlive the object.
    job_.surface().pageDone = nullptr;
    show_(pages_, pages_);
}

} // namespace platform::print
