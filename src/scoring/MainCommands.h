#pragma once
// The commands of the scoring main window by name: its menu entries, the buttons of the main
// toolbar Toolbar1 and of the scoring toolbar tolBarScor. A part of the window that carries out a
// command connects it here; a command no part has connected stays disabled whatever asks to
// enable it, so a window that is not built yet never seems to work.
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;

namespace scoring {

enum class Command {
    // File menu
    FileOpen,
    NewName,
    JunPrint,
    EntCsv,
    ResultCsv,
    HonbRezult,
    PrinterSet,
    SendExl,
    MakeXlaFile,
    END,
    MenuRekiDel,
    // Settings menu
    SyumokuClassSet,
    Flxhyozi,
    CardReadChek,
    GetSize,
    ErrCardAutoDel,
    AutoBoot,
    DosWinBak,
    ComMsg,
    // Edit menu
    HenGenten,
    DelGenten,
    AllDelGenten,
    ClassDelGenten,
    // Help menu
    GenKigou,
    Ver,
    // Toolbar1 buttons
    OpenFileButton,
    LPrintButton,
    HonbRButton,
    BakUpSaveButton,
    LapDelButton,
    CardButton,
    ScorButton,
    RegButton,
    SinkouButton,
    ExlButton,
    XeaButton,
    // tolBarScor buttons
    KeyLock,
    KeyUnLock,
    NotSave,
    SaveGen,
};

inline constexpr int kCommandCount = int(Command::SaveGen) + 1;

class MainCommands
{
public:
    // Registers the action that stands for a command (once, when the window is built).
    void add(Command c, QAction *action);
    QAction *action(Command c) const { return actions_[std::size_t(c)]; }

    // Connects a command to the code that carries it out; from then on it may be enabled.
    void connect(Command c, QObject *context, const std::function<void()> &handler);
    // Marks a command as carried out by a part that connects the action itself.
    void markReady(Command c);
    bool isReady(Command c) const { return ready_[std::size_t(c)]; }

    // Enables a ready command, or disables any command.
    void setEnabled(Command c, bool on);
    bool isEnabled(Command c) const;
    bool isChecked(Command c) const;
    void setChecked(Command c, bool on);
    void setText(Command c, const QString &text);

    // The Toolbar1 button with this key ("OpenFile", "LPrint", ...; case-sensitive), or nothing.
    static bool toolbarCommand(const QString &key, Command &c);

private:
    std::array<QAction *, kCommandCount> actions_{};
    std::array<bool, kCommandCount> ready_{};
};

} // namespace scoring
