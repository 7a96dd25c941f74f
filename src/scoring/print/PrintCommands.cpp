/*
 * Opens the two print dialogs from the main window's commands. The constructor ties two commands
 * to each handler and enables them. A handler gets a fresh bracket, or a default one when no maker
 * was given, and runs the modal dialog inside it, with the class names read from the buttons at
 * that moment.
 */
#include "scoring/print/PrintCommands.h"

#include "scoring/MainCommands.h"
#include "scoring/print/fomHonb.h"
#include "scoring/print/fomPrint.h"

#include <QPushButton>
#include <QTimer>

namespace scoring {

PrintCommands::PrintCommands(CompetitionState &mdl, WorkingGrids &grids, Controls controls,
                             MainCommands &commands, std::function<DialogBracket()> bracket,
                             QObject *parent)
    : QObject(parent), mdl_(mdl), grids_(grids), c_(controls), bracket_(std::move(bracket))
{
    for (const Command c : {Command::JunPrint, Command::LPrintButton}) {
        commands.connect(c, this, [this] { JunPrint_Click(); });
        commands.setEnabled(c, true);
    }
    for (const Command c : {Command::HonbRezult, Command::HonbRButton}) {
        commands.connect(c, this, [this] { HonbRezult_Click(); });
        commands.setEnabled(c, true);
    }
}

std::array<QString, kClassSlots> PrintCommands::captions() const
{
    std::array<QString, kClassSlots> out;
    // Slots count from 0 but the buttons from 1, so slot 0 reads cmdClass[1]. All six buttons must
    // be set, as their text is read without a null check.
    for (int s = 0; s < kClassSlots; ++s)
        out[std::size_t(s)] = c_.cmdClass[std::size_t(s + 1)]->text();
    return out;
}

void PrintCommands::JunPrint_Click()
{
    const DialogBracket bracket = bracket_ ? bracket_() : DialogBracket{};
    bracket.run([this] {
        fomPrint dialog(mdl_, grids_, captions(), c_.window);
        if (printDialogShown)
            QTimer::singleShot(0, &dialog, [this, &dialog] { printDialogShown(dialog); });
        dialog.exec();
    });
}

void PrintCommands::HonbRezult_Click()
{
    const DialogBracket bracket = bracket_ ? bracket_() : DialogBracket{};
    bracket.run([this] {
        fomHonb dialog(mdl_, grids_, captions(), c_.window ? c_.window->windowTitle() : QString(),
                       c_.window);
        // The timer fires in the event loop that exec() runs, so the hook gets a dialog already
        // running. With the dialog as context, the call is dropped if the dialog is gone first.
        if (honbDialogShown)
            QTimer::singleShot(0, &dialog, [this, &dialog] { honbDialogShown(dialog); });
        dialog.exec();
    });
}

} // namespace scoring
