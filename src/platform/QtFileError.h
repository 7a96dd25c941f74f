#pragma once
// Why a Qt file operation failed, as the operator is told it (Japanese), for the message boxes
// that name a file and its reason.
#include <QFileDevice>
#include <QString>

namespace platform {

// The operator's text of a system error number (safesave::reasonText as a QString).
QString systemErrorReason(int errorNumber);

// The system error number a Qt error text stands for (Qt words the C library's errors as
// qt_error_string does, and a folder opened as a file in its own words), 0 when it stands for
// none.
int systemErrorOfText(const QString &qtText);

// Why the last operation on file failed: the system's reason when its error text is a system
// error's, else a text for the kind of failure (QFileDevice::FileError) with its number.
QString fileErrorReason(const QFileDevice &file);
// The same from a file's error and text kept apart (a QTemporaryDir has only the text: pass
// QFileDevice::UnspecifiedError).
QString fileErrorReason(QFileDevice::FileError error, const QString &qtText);

} // namespace platform
