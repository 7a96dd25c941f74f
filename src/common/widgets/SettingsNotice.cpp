/*
 * Words the notice for a settings write that failed and shows it; the text is built apart from the
 * box, so it can be had without showing anything.
 */
#include "common/widgets/SettingsNotice.h"

#include "platform/MsgBox.h"

namespace common {

QString settingsNotKeptText(const mdlTryal::SettingsWriteFailure &failure,
                            const QString &consequence)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the file name is not
    // taken for a place marker.
    QString text =
        failure.readOnly
            ? QStringLiteral("設定ファイル %1 は読取り専用のため、設定は保存されません。")
                  .arg(failure.file)
            : QStringLiteral("設定ファイル %1 に書き込めないため、設定は保存されません。\r%2")
                  .arg(failure.file, failure.reason);
    if (!consequence.isEmpty())
        text += QStringLiteral("\r") + consequence;
    return text;
}

void tellSettingsNotKept(const mdlTryal::SettingsWriteFailure &failure, const QString &consequence,
                         QWidget *parent)
{
    platform::msgBox(settingsNotKeptText(failure, consequence), platform::MsgButtons::Ok,
                     platform::MsgIcon::Exclamation, QString(), 1, parent);
}

} // namespace common
