#pragma once
// Reaching the postal-code dialog that a lookup opens, once its list is filled.
#include "entry/lookups/fomXpost.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace postaldialog {

// Runs fn on the postal-code dialog once it is open and the search its timer starts has run.
inline void whenListed(std::function<void(entry::fomXpost *)> fn)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, fn] {
        auto *dlg = qobject_cast<entry::fomXpost *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || dlg->Timer1.isActive())
            return;
        poll->stop();
        poll->deleteLater();
        fn(dlg);
    });
    poll->start(5);
}

} // namespace postaldialog
