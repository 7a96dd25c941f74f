/*
 * Turns setting texts and command-line arguments into values the dispatcher uses, and passes size
 * limits, card file names and moves to the shared common code.
 */
#include "ScandockRules.h"

#include "common/CardSizeLimits.h"
#include "platform/paths.h"

namespace scandock {

int SizeLimitKb(const std::string &text)
{
    return common::cardsize::limitKb(text);
}

std::string SizeLimitText(int kb)
{
    return common::cardsize::limitText(std::to_string(kb));
}

std::optional<bool> SwitchValue(const std::string &text)
{
    if (text.empty())
        return false;
    const QString t = QString::fromStdString(text).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v != 0.0;
}

QString ImagePathFromArguments(const QStringList &arguments)
{
    // A path split at its blank into /a and b.jpg becomes /a b.jpg again.
    QString line = arguments.join(QLatin1Char(' '));
    if (line.startsWith(QLatin1Char('"')))
        line = line.mid(1, line.size() - 2);
    return line;
}

std::string InstallFolder(std::string value)
{
    // Stops at one character so that the root / survives.
    while (value.size() > 1 && (value.back() == '/' || value.back() == '\\'))
        value.pop_back();
    // An unset folder stays empty, which settingsFile in fomImg3.cpp tests for.
    if (value.empty())
        return value;
    return platform::paths::withSeparator(platform::paths::resolveNoCase(value));
}

std::vector<std::string> CardFileNames(const std::string &imageName)
{
    return common::cardFileNames(imageName);
}

bool MoveFileNoReplace(const std::string &source, const std::string &destination, QString *error)
{
    return common::moveFileNoReplace(source, destination, error);
}

} // namespace scandock
