/*
 * Connects the menu items and the toolbar button to two modal windows. Each click builds its
 * window from a context gathered at that moment and hands it the one sel_ of this object.
 */
#include "entry/print/EntryListCommands.h"

#include "entry/print/fomEntCsv.h"
#include "entry/print/fomVekPrint.h"
#include "entry/store/WorkStore.h"

#include "common/FilePaths.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>

namespace entry::print {

EntryListCommands::EntryListCommands(const Parts &parts, const VekState &state)
    : QObject(parts.window), p(parts), st(state)
{
    setObjectName(QStringLiteral("EntryListCommands"));
    for (QAction *a : {p.printItem, p.printButton}) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this] { EntPrint_Click(); });
    }
    p.csvItem->setEnabled(true);
    connect(p.csvItem, &QAction::triggered, this, [this] { EntCsv_Click(); });
}

template <typename Context> Context EntryListCommands::context() const
{
    // The last character of ProgramFolder is dropped, so the string must not be empty and has to
    // end with one to spare, such as a path separator.
    const WorkStore store(st.ProgramFolder.chopped(1));
    Context c;
    c.programFolder = store.programFolder();
    c.riderFile = store.riderFile();
    c.classIndexFile = store.classIndexFile();
    c.eventCode = p.eventBox->currentData().toInt();
    c.meetingName = common::UserFile(st.OpenEventPath);
    return c;
}

void EntryListCommands::EntPrint_Click()
{
    // exec blocks until the window closes, so beforeShow has to run ahead of it.
    fomVekPrint window(context<fomVekPrint::Context>(), sel_, p.window);
    if (beforeShow)
        beforeShow(&window);
    window.exec();
}

void EntryListCommands::EntCsv_Click()
{
    fomEntCsv window(context<fomEntCsv::Context>(), sel_, p.window);
    if (beforeShow)
        beforeShow(&window);
    window.exec();
}

} // namespace entry::print
