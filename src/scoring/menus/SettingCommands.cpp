/*
 * Ties the settings switches and the printer, image-size and exit commands to the window's command
 * table. The check mark of a switch action is its state: readSwitches sets it from the settings
 * file, a click writes the file first and then settles the mark, and comMessage and
 * deleteErrorImages just read it. Until readSwitches is called, the marks are those the
 * constructor leaves.
 */
#include "scoring/menus/SettingCommands.h"

#include "scoring/MainCommands.h"

#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "platform/MsgBox.h"
#include "platform/paths.h"
#include "platform/print/PrintSetupDialog.h"
#include "platform/print/PrinterChoice.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

namespace scoring {

namespace {

struct Switch
{
    Command command;
    const char *section;
    const char *key;
};

constexpr Switch kSwitches[] = {
    {Command::ErrCardAutoDel, "OtherSet", "ErrCardDel"},
    {Command::AutoBoot, "Pk98Hwnd", "AutoBoot"},
    {Command::DosWinBak, "Pk98Hwnd", "DosWinBak"},
    {Command::ComMsg, "OtherSet", "ComErrMsg"},
};

QString readSetting(const Switch &s)
{
    return QString::fromStdString(common::mdlResibu::GetIniString(
        s.section, s.key, common::mdlTryal::settingsFilePath().toStdString()));
}

// The value is stored as the word True or False, the form that readSwitches compares with.
bool writeSetting(const Switch &s, bool on, QString *why = nullptr)
{
    return common::mdlTryal::PutIniString(
        QString::fromLatin1(s.section), QString::fromLatin1(s.key),
        on ? QStringLiteral("True") : QStringLiteral("False"), why);
}

} // namespace

SettingCommands::SettingCommands(QWidget *window, MainCommands &commands,
                                 std::function<DialogBracket()> dialogBracket, QObject *parent)
    : QObject(parent), window_(window), commands_(commands),
      dialogBracket_(std::move(dialogBracket))
{
    setObjectName(QStringLiteral("SettingCommands"));
    for (const Switch &s : kSwitches) {
        QAction *a = commands_.action(s.command);
        a->setCheckable(true);
        commands_.markReady(s.command);
        commands_.setEnabled(s.command, true);
        connect(a, &QAction::triggered, this, [this, a, s](bool on) {
            // A value the file does not take is told, and the tick stays on what the file holds.
            QString why;
            // The click has already flipped the mark to on. If the write fails, the mark goes back
            // to !on; setChecked does not emit triggered, so this starts no second write.
            if (writeSetting(s, on, &why)) {
                a->setChecked(on);
                return;
            }
            a->setChecked(!on);
            platform::msgBox(
                common::mdlTryal::cannotWriteText(
                    QDir::toNativeSeparators(common::mdlTryal::settingsFilePath()), why),
                platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                QStringLiteral("PK98 エラー"), 1, window_);
        });
    }
    // Makes comMessage give true until readSwitches has looked at the file.
    commands_.setChecked(Command::ComMsg, true);
    const std::pair<Command, void (SettingCommands::*)()> handlers[] = {
        {Command::PrinterSet, &SettingCommands::PrinterSet_Click},
        {Command::GetSize, &SettingCommands::GetSize_Click},
        {Command::END, &SettingCommands::END_Click},
    };
    for (const auto &[command, handler] : handlers) {
        commands_.connect(command, this, [this, h = handler] { (this->*h)(); });
        commands_.setEnabled(command, true);
    }
}

void SettingCommands::readSwitches()
{
    // A missing [OtherSet] switch is written back with its default: ErrCardDel off, ComErrMsg on.
    for (const Switch &s : kSwitches) {
        const QString value = readSetting(s);
        const bool missingDefault = s.command == Command::ComMsg;
        if (value.isEmpty() && QLatin1String(s.section) == QLatin1String("OtherSet")) {
            writeSetting(s, missingDefault);
            commands_.setChecked(s.command, missingDefault);
        } else {
            // A missing Pk98Hwnd value also comes here, which gives off and writes nothing. Any
            // text other than exactly True is off, so a ComErrMsg of true in small letters unticks
            // the switch that a missing value would tick.
            commands_.setChecked(s.command, value == QLatin1String("True"));
        }
    }
}

bool SettingCommands::comMessage() const
{
    return commands_.isChecked(Command::ComMsg);
}

bool SettingCommands::deleteErrorImages() const
{
    return commands_.isChecked(Command::ErrCardAutoDel);
}

void SettingCommands::PrinterSet_Click()
{
    const DialogBracket bracket = dialogBracket_ ? dialogBracket_() : DialogBracket{};
    bracket.run([this] {
        platform::print::PrintSetupDialog dialog(platform::print::programPrinter(), window_);
        dialog.exec();
    });
}

void SettingCommands::GetSize_Click()
{
    const QString program = QString::fromStdString(
        platform::paths::join(platform::paths::executableFolder(), "Sizora"));
    // The file test comes first, so a missing program is not even tried; both failures end in the
    // same box with the path looked for. The program runs detached and nothing here waits for it.
    if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, {})) {
        platform::msgBox(QStringLiteral("画像サイズの設定プログラム (Sizora) を起動できません。") +
                             QStringLiteral("\r\n") + program,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QStringLiteral("PK98 エラー"), 1, window_);
    }
}

void SettingCommands::END_Click()
{
    // Goes through the window's close event and does not quit the application directly, so
    // whatever handles that event runs and can still refuse.
    window_->close();
}

} // namespace scoring
