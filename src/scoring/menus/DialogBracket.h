#pragma once
// The bracket that every dialog command of the main window runs in: the class buttons are
// locked and the card reader's port is closed while the dialog is up, so that no card record is
// handled behind it; on every way out the port reopens and the buttons get their states back.
#include <functional>

namespace scoring {

struct DialogBracket
{
    std::function<void(bool)> lockClassButtons; // false locks, true restores the saved states
    std::function<void()> closeCommPort;        // card-reader port (and the progress list)
    std::function<void()> reopenCommPort;

    // Lock, close the port, show, after; then reopen and restore, also when show or after
    // ends by an exception.
    void run(const std::function<void()> &show, const std::function<void()> &after = {}) const;
};

} // namespace scoring
