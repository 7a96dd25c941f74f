/*
 * Maps each command to its QAction and to a flag saying whether some code carries it out. An
 * action is added first, then connected or marked ready, and only then can setEnabled switch it
 * on. Commands without an action are passed over quietly.
 */
#include "MainCommands.h"

#include <QAction>

namespace scoring {

void MainCommands::add(Command c, QAction *action)
{
    actions_[std::size_t(c)] = action;
}

void MainCommands::connect(Command c, QObject *context, const std::function<void()> &handler)
{
    QAction *a = action(c);
    // Without an action the command is not marked ready either, so add has to come before connect.
    if (!a)
        return;
    markReady(c);
    // The lambda holds its own copy of handler, and Qt drops the connection when context is
    // destroyed.
    QObject::connect(a, &QAction::triggered, context, [handler] { handler(); });
}

void MainCommands::markReady(Command c)
{
    ready_[std::size_t(c)] = true;
}

void MainCommands::setEnabled(Command c, bool on)
{
    // Asking to enable a command that is not ready disables it.
    if (QAction *a = action(c))
        a->setEnabled(on && isReady(c));
}

bool MainCommands::isEnabled(Command c) const
{
    const QAction *a = action(c);
    return a && a->isEnabled();
}

bool MainCommands::isChecked(Command c) const
{
    const QAction *a = action(c);
    return a && a->isChecked();
}

void MainCommands::setChecked(Command c, bool on)
{
    if (QAction *a = action(c))
        a->setChecked(on);
}

void MainCommands::setText(Command c, const QString &text)
{
    if (QAction *a = action(c))
        a->setText(text);
}

// Leaves c untouched when it returns false, so the caller must test the result first.
bool MainCommands::toolbarCommand(const QString &key, Command &c)
{
    static const struct
    {
        const char *key;
        Command command;
    } buttons[] = {
        {"OpenFile", Command::OpenFileButton}, {"LPrint", Command::LPrintButton},
        {"HonbR", Command::HonbRButton},       {"BakUpSave", Command::BakUpSaveButton},
        {"LapDel", Command::LapDelButton},     {"Card", Command::CardButton},
        {"Scor", Command::ScorButton},         {"Reg", Command::RegButton},
        {"Sinkou", Command::SinkouButton},     {"Exl", Command::ExlButton},
        {"Xea", Command::XeaButton},
    };
    for (const auto &b : buttons) {
        if (key == QLatin1String(b.key)) {
            c = b.command;
            return true;
        }
    }
    return false;
}

} // namespace scoring
