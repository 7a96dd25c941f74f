/*
 * Runs a dialog between an entry step that locks and closes and a local guard whose destructor
 * undoes it in reverse order, the port first and the buttons last.
 */
#include "scoring/menus/DialogBracket.h"

namespace scoring {

void DialogBracket::run(const std::function<void()> &show, const std::function<void()> &after) const
{
    if (lockClassButtons)
        lockClassButtons(false);
    if (closeCommPort)
        closeCommPort();
    struct Restore
    {
        const DialogBracket &b;
        ~Restore()
        {
            if (b.reopenCommPort)
                b.reopenCommPort();
            if (b.lockClassButtons)
                b.lockClassButtons(true);
        }
    } restore{*this};
    if (show)
        show();
    if (after)
        after();
}

} // namespace scoring
