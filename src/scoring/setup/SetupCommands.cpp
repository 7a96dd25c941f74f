/*
 * Routes two main-window commands to one click handler, which shows the modal setup dialog from
 * within a bracket's run.
 */
#include "SetupCommands.h"

#include "scoring/MainCommands.h"

namespace scoring {

SetupCommands::SetupCommands(CompetitionState &mdl, QWidget *window, MainCommands &commands,
                             Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), window_(window), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("SetupCommands"));
    commands.connect(Command::SyumokuClassSet, this, [this] { SyumokuClassSet_Click(); });
    commands.connect(Command::RegButton, this, [this] { SyumokuClassSet_Click(); });
}

void SetupCommands::ShowCompetitionSetup()
{
    fomSyuClassSet dialog(mdl_, hooks_.dialog, window_);
    dialog.exec();
}

void SetupCommands::SyumokuClassSet_Click()
{
    // Calling an empty std::function throws, so a default-built bracket takes its place when no
    // hook was given.
    const DialogBracket bracket = hooks_.dialogBracket ? hooks_.dialogBracket() : DialogBracket{};
    bracket.run([this] { ShowCompetitionSetup(); });
}

} // namespace scoring
