#pragma once
// The pages a window shows one at a time (a tab widget's tabs, a tab bar's tabs, a stack's pages),
// walked by the checks that run over every window (the roads and keys checks), so that what stands
// on a page not open when the window is checked is checked all the same.
#include <QString>
#include <functional>

class QWidget;

namespace testsupport {

// Calls `onEach` once with each combination of the window's pages shown: every page of every
// shown tab widget, tab bar and stack in turn, the holders on a page walked with that page open
// (a disabled tab is left shut). `where` names the pages open that the window did not show
// itself (the tab's text, a stack's page number and their holder), empty for the window's own.
// The window shows its pages and gives the focus it had before once the walk is done.
void forEachPage(QWidget *window, const std::function<void(const QString &where)> &onEach);

} // namespace testsupport
