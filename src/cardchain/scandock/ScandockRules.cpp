#include "ScandockRules.h"

#include "platform/Grid.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace scandock {

int SizeLimitKb(const std::string &text)
{
    const double v = std::nearbyint(platform::Grid::leadingNumber(QString::fromStdString(text)));
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

std::string SizeLimitText(int kb)
{
    return " " + std::to_string(kb) + "KB";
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
    QString line = arguments.join(QLatin1Char(' '));
    if (line.startsWith(QLatin1Char('"')))
        line = line.mid(1, line.size() - 2);
    return line;
}

std::string InstallFolder(std::string value)
{
    return platform::paths::withSeparator(std::move(value));
}

std::vector<std::string> CardFileNames(const std::string &imageName)
{
    return common::cardFileNames(imageName);
}

bool MoveFileNoReplace(const std::string &source, const std::string &destination, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return fail(text::kFileNotFound);
    if (!fs::is_directory(fs::path(destination).parent_path(), ec))
        return fail(text::kPathNotFound);
    // renameat2 with RENAME_NOREPLACE refuses an existing destination in the same step.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    const int err = errno;
    if (err == EEXIST)
        return fail(text::kFileExists);
    if (err == EXDEV || err == EINVAL || err == ENOSYS) {
        // Another file system (or no support for the flag): copy without replacing, then remove.
        if (fs::exists(destination, ec))
            return fail(text::kFileExists);
        if (!fs::copy_file(source, destination, fs::copy_options::none, ec))
            return fail(QString::fromStdString(platform::safesave::reasonText(ec.value())));
        fs::remove(source, ec);
        return true;
    }
    return fail(QString::fromStdString(platform::safesave::reasonText(err)));
}

} // namespace scandock
