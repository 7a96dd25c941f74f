/*
 * Hands Qt's paths and bytes to safesave and brings its result back as a bool and an optional
 * message.
 */
#include "QtSafeSave.h"

#include "platform/safesave.h"

#include <QFile>

namespace platform {
namespace {

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

bool report(const safesave::Result &r, QString *error)
{
    // The caller's string is written on failure only; after a success it keeps what it held.
    if (!r.ok && error)
        *error = QString::fromStdString(r.message);
    return r.ok;
}

} // namespace

bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The view carries the size, so zero bytes within the content are saved too.
    return report(safesave::saveFile(
                      local(path), std::string_view(bytes.constData(), std::size_t(bytes.size()))),
                  error);
}

bool copyWholeFile(const QString &from, const QString &to, QString *error)
{
    return report(safesave::copyFile(local(from), local(to)), error);
}

} // namespace platform
