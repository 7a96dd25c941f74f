/*
 * Stores one value in the OtherSet section through PutIniString and, when that fails, shows a
 * warning box with the settings file's path and the reason handed back in why.
 */
#include "entry/shared/SettingsWrite.h"

#include "common/mdlTryal.h"
#include "platform/MsgBox.h"

#include <QDir>

namespace entry {

bool putOtherSetting(const QString &Key, const QString &Value, QWidget *parent)
{
    QString why;
    if (common::mdlTryal::PutIniString(QStringLiteral("OtherSet"), Key, Value, &why))
        return true;
    platform::msgBox(common::mdlTryal::cannotWriteText(
                         QDir::toNativeSeparators(common::mdlTryal::settingsFilePath()), why),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1,
                     parent);
    return false;
}

} // namespace entry
