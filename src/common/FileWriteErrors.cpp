/*
 * Maps errno values of a failed save to the numbers operators see, then builds the message from
 * number and description. ENOSPC, for example, becomes 61 and shows as "ERR=61", CR and the save's
 * message.
 */
#include "common/FileWriteErrors.h"

#include "platform/safesave.h"

#include <cerrno>

namespace common {

int errorNumberOf(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kErrDiskFull;
    case EIO:
        return kErrDeviceIo;
    case ENAMETOOLONG:
        return kErrBadFileName;
    default:
        return kErrPathAccess;
    }
}

OutputError saveError(int systemError, const QString &message)
{
    const int number = errorNumberOf(systemError);
    // The description must stay a bare reason here, since fileWriteErrorText appends the path
    // itself for this number.
    if (number == kErrPathAccess)
        return OutputError{number,
                           QString::fromStdString(platform::safesave::reasonText(systemError))};
    return OutputError{number, message};
}

QString fileWriteErrorText(const OutputError &error, const QString &path)
{
    if (error.number == kErrPathAccess)
        return error.description + QStringLiteral(" 又は ") + path +
               QStringLiteral("\r は読取り専用のため上書きできません。");
    return QStringLiteral("ERR=%1\r").arg(error.number) + error.description;
}

} // namespace common
