#pragma once
// The entry window's commands of the entry list and the Web entry CSV: the menu items
// "エントリー印刷(&P)..." and "Web報告エントリーCSV出力(&E)..." and the main toolbar's print button
// open their windows modally over the entry window. The part keeps the selection state the two
// windows share for as long as the program runs.
#include "entry/print/EntrySelection.h"
#include "entry/store/VekState.h"

#include <QObject>
#include <functional>

class QAction;
class QComboBox;
class QWidget;

namespace entry::print {

class EntryListCommands : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr;      // parent of the windows; its caption names the meeting
        QComboBox *eventBox = nullptr;  // the card's event box (item data: the event code)
        QAction *printItem = nullptr;   // "エントリー印刷(&P)..."
        QAction *printButton = nullptr; // main toolbar button 5 "印刷"
        QAction *csvItem = nullptr;     // "Web報告エントリーCSV出力(&E)..."
    };
    EntryListCommands(const Parts &parts, const VekState &state);

    // Called with each window before it is shown (tests set their hooks there).
    std::function<void(QWidget *window)> beforeShow;

    void EntPrint_Click();
    void EntCsv_Click();

    PrnSelection &selection() { return sel_; }

private:
    template <typename Context> Context context() const;

    Parts p;
    const VekState &st;
    PrnSelection sel_;
};

} // namespace entry::print
