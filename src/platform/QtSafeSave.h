#pragma once
// The safe whole-file save (platform/safesave.h) for Qt callers: QString paths, QByteArray
// content and the operator's message as a QString.
#include <QByteArray>
#include <QString>

namespace platform {

// Replaces the whole content of path with bytes: temporary file beside it, checked writes, sync,
// rename. false with the operator's message (which file, why) in *error on failure; the old file
// is then unchanged.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Replaces the whole content of to with the content of from, the same way.
bool copyWholeFile(const QString &from, const QString &to, QString *error = nullptr);

} // namespace platform
