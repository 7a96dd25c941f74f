#pragma once
// Failures of the result outputs as the operator is told them: the error numbers the messages
// carry and their texts.
#include <QString>

class QWidget;

namespace scoring::results {

// Error numbers of the output messages.
inline constexpr int kErrBadFileName = 52;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermission = 70;
inline constexpr int kErrPathAccess = 75;
inline constexpr int kErrCannotStart = 429;
inline constexpr int kErrSheet = 1004;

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

// "順位データが未登録です。" (title "PK98 リザルト"): no rider has registered a lap.
void showNothingRegistered(QWidget *parent);

// The text of a failure of the result text file or a Web CSV file: for a path or file access
// error the description, " 又は ", the path, CR and " は読取り専用のため上書きできません。";
// otherwise "ERR=", the number, CR and the description.
QString fileWriteErrorText(const OutputError &error, const QString &path);

} // namespace scoring::results
