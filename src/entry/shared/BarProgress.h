#pragma once
// The progress of a pass over the records (loading a file, building indexes, merging) shown on a
// progress bar: shown with its range, moved record by record, hidden at the end.
#include "entry/store/WorkStore.h"

#include <QProgressBar>

namespace entry {

inline WorkStore::Progress barProgress(QProgressBar *bar)
{
    WorkStore::Progress progress;
    if (!bar)
        return progress;
    progress.show = [bar](int minimum, int maximum) {
        bar->setRange(minimum, maximum);
        bar->show();
    };
    progress.setValue = [bar](int value) { bar->setValue(value); };
    progress.hide = [bar] { bar->hide(); };
    return progress;
}

} // namespace entry
