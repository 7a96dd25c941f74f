/*
 * Writes values into the settings file beside the program and reports a refused write two ways: to
 * the caller as a reason string, and to the innermost live SettingsWriteWatch through a file-scope
 * pointer. The watches form a stack linked by outer_, so they must end in the reverse order of
 * their construction. The remaining code words the operator's message and turns a typed character
 * into its CP932 key code.
 */
#include "mdlTryal.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>

namespace common::mdlTryal {

QString settingsFilePath()
{
    return QString::fromStdString(
        platform::paths::findNoCase(platform::paths::programFolder(), kSettingsFileName));
}

namespace {

SettingsWriteWatch *watching = nullptr;

} // namespace

SettingsWriteFailure settingsWriteFailure(const QString &path, const QString &message)
{
    int why = 0;
    // A refusal for another cause than the read-only one leaves this false.
    const bool readOnly =
        !platform::safesave::mayWrite(QFile::encodeName(path).toStdString(), &why) &&
        why == platform::safesave::kReadOnlyFile;
    return {QDir::toNativeSeparators(path), message, readOnly};
}

SettingsWriteWatch::SettingsWriteWatch() : outer_(watching)
{
    watching = this;
}

SettingsWriteWatch::~SettingsWriteWatch()
{
    watching = outer_;
}

void SettingsWriteWatch::note(const SettingsWriteFailure &f)
{
    if (!failed())
        failure_ = f;
}

bool PutIniString(const QString &Section, const QString &Key, const QString &Value, QString *error)
{
    std::string why;
    const QString path = settingsFilePath();
    if (platform::profile::putString(path.toStdString(), Section.toStdString(), Key.toStdString(),
                                     Value.toStdString(), &why))
        return true;
    const QString message = QString::fromStdString(why);
    if (watching)
        watching->note(settingsWriteFailure(path, message));
    if (error)
        *error = message;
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
    // The bytes 0x82 0xA0 give 0x82A0, which is -32096 as a signed 16-bit value.
    if (b.size() >= 2 && platform::sjis::isLeadByte(b0))
        return static_cast<std::int16_t>((b0 << 8) | static_cast<unsigned char>(b[1]));
    // Single bytes stay positive, half-width katakana included: 0xB1 gives 177.
    return static_cast<std::int16_t>(b0);
}

} // namespace common::mdlTryal
