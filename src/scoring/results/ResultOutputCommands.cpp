/*
 * Connects the main window's result commands to the output code and supplies the hooks that code
 * calls. The constructor fills commandHooks_ once and wires six commands to three actions. Each
 * action builds a new ResultSource, so class names and the event path are those of the moment of
 * the click. The chosen result path lives in the form state and carries over from one run to the
 * next.
 */
#include "scoring/results/ResultOutputCommands.h"

#include "platform/paths.h"
#include "scoring/MainCommands.h"
#include "scoring/menus/BackupSave.h"
#include "scoring/results/fomWebCsv.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QPushButton>
#include <QWidget>

namespace scoring::results {

ResultOutputCommands::ResultOutputCommands(CompetitionState &mdl, MainFormState &form,
                                           WorkingGrids &grids, Controls controls,
                                           MainCommands &commands, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), grids_(grids), c_(controls)
{
    setObjectName(QStringLiteral("ResultOutputCommands"));
    // closeHeadquartersSetup is left empty here; the commands skip it unless it is set through
    // commandHooks().
    ResultCommandHooks &h = commandHooks_;
    h.lockClassButtons = hooks.lockClassButtons;
    h.closeProgressList = hooks.closeProgressList;
    h.closeCommPort = hooks.closeCommPort;
    h.reopenCommPort = hooks.reopenCommPort;
    h.enableMainWindow = [w = c_.window](bool on) { w->setEnabled(on); };
    h.chooseFile = [w = c_.window](const QString &offered, int index) {
        return chooseResultFile(w, offered, index);
    };
    // The event path is read when the check runs, not at construction, since another event may
    // have been opened by then.
    h.checkSpace = [this](const QString &path) {
        return CheckBackupSpace(path, QString::fromStdString(mdl_.CurrentEventPath), c_.window);
    };
    h.showTieDialog = [this](int slot, const QString &message) {
        showTieDialogForCheck(mdl_, grids_, slot, message, c_.window);
    };
    // This is a copy: replacing enableMainWindow later through commandHooks() does not reach the
    // workbook's hook.
    h.workbook.enableMainWindow = h.enableMainWindow;
    h.workbook.programFolder = QString::fromStdString(platform::paths::programFolder());

    const struct
    {
        Command command;
        std::function<void()> run;
    } wired[] = {
        {Command::MakeXlaFile, [this] { MakeXlaFile_Click(); }},
        {Command::XeaButton, [this] { MakeXlaFile_Click(); }},
        {Command::SendExl, [this] { SendExl_Click(); }},
        {Command::ExlButton, [this] { SendExl_Click(); }},
        {Command::EntCsv, [this] { showWebCsv(0); }},
        {Command::ResultCsv, [this] { showWebCsv(1); }},
    };
    for (const auto &w : wired) {
        commands.connect(w.command, this, w.run);
        // The result-file menu entry follows the shown rider (the score card enables it).
        if (w.command != Command::MakeXlaFile)
            commands.setEnabled(w.command, true);
    }
}

ResultSource ResultOutputCommands::source()
{
    std::array<QString, kClassSlots> names;
    // Slots count from 0 and the button array from 1, so slot 0 takes its name from cmdClass[1];
    // the buttons of all slots must be set.
    for (int s = 0; s < kClassSlots; ++s)
        names[std::size_t(s)] = c_.cmdClass[std::size_t(s + 1)]->text();
    return ResultSource{mdl_, grids_, names, QString::fromStdString(mdl_.CurrentEventPath),
                        QString::fromStdString(form_.MeetingDateText)};
}

void ResultOutputCommands::MakeXlaFile_Click()
{
    // A meeting opened from the command line has no result path yet: the dialog offers the
    // event file's name, as after an open through the dialog, instead of the command doing
    // nothing at all.
    if (form_.ResultFilePath.empty() && !mdl_.CurrentEventPath.empty())
        form_.ResultFilePath =
            resultPathForEvent(QString::fromStdString(mdl_.CurrentEventPath), QString())
                .toStdString();
    // The qualifier reaches the free function, which the member of the same name hides. It writes
    // the chosen path back into form_.ResultFilePath.
    results::MakeXlaFile_Click(source(), form_.ResultFilePath, commandHooks_, c_.window);
}

void ResultOutputCommands::SendExl_Click()
{
    results::SendExl_Click(source(), commandHooks_, c_.window);
}

void ResultOutputCommands::showWebCsv(int type)
{
    std::array<bool, kClassSlots> enabled{};
    for (int s = 0; s < kClassSlots; ++s)
        enabled[std::size_t(s)] = form_.ClassButtonEnabled[std::size_t(s + 1)];
    fomWebCsv window(source(), enabled, c_.window);
    window.nPubWebCsvType = type;
    // Runs after the type is set and before exec, which blocks until the window closes.
    if (prepareWebCsv)
        prepareWebCsv(window);
    window.exec();
}

} // namespace scoring::results
