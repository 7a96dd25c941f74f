#include "mdlTryal.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sjis.h"

namespace common::mdlTryal {

QString settingsFilePath()
{
    return QString::fromStdString(
        platform::paths::findNoCase(platform::paths::programFolder(), kSettingsFileName));
}

bool PutIniString(const QString &Section, const QString &Key, const QString &Value, QString *error)
{
    std::string why;
    if (platform::profile::putString(settingsFilePath().toStdString(), Section.toStdString(),
                                     Key.toStdString(), Value.toStdString(), &why))
        return true;
    if (error)
        *error = QString::fromStdString(why);
    return false;
}

QString cannotWriteText(const QString &file, const QString &reason)
{
    return QStringLiteral("%1 に書き込めません。\r").arg(file) + reason;
}

std::int16_t keyAsciiFor(const QString &ch)
{
    const std::string b = platform::sjis::encode(ch.toStdString());
    if (b.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(b[0]);
    if (b.size() >= 2 && platform::sjis::isLeadByte(b0))
        return static_cast<std::int16_t>((b0 << 8) | static_cast<unsigned char>(b[1]));
    return static_cast<std::int16_t>(b0);
}

} // namespace common::mdlTryal
