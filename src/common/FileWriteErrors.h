#pragma once
// Failures of writing an output file as the operator is told them: the error numbers the
// messages carry and their texts. The scoring program's result files and both programs' Web CSV
// files report through these.
#include <QString>

namespace common {

// Error numbers of the output messages.
inline constexpr int kErrBadFileName = 52;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermission = 70;
inline constexpr int kErrPathAccess = 75;

struct OutputError
{
    int number = 0;
    QString description; // the reason, for the operator
};

// The error number of a system error (errno) of a file operation.
int errorNumberOf(int systemError);
// The failure of a whole-file save: its number, and as description the reason alone for a path
// or file access error (the message names the path itself), else the save's whole message.
OutputError saveError(int systemError, const QString &message);

// The text of a failure of a written file: for a path or file access error the description,
// " 又は ", the path, CR and " は読取り専用のため上書きできません。"; otherwise "ERR=", the number,
// CR and the description.
QString fileWriteErrorText(const OutputError &error, const QString &path);

} // namespace common
