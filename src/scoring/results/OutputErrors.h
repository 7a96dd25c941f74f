#pragma once
// Failures of the result outputs as the operator is told them: the error numbers the messages
// carry and their texts (the file-write failures are common/FileWriteErrors.h's).
#include "common/FileWriteErrors.h"

#include <QString>

class QWidget;

namespace scoring::results {

using common::errorNumberOf;
using common::fileWriteErrorText;
using common::kErrBadFileName;
using common::kErrDeviceIo;
using common::kErrDiskFull;
using common::kErrPathAccess;
using common::kErrPermission;
using common::OutputError;
using common::saveError;

inline constexpr int kErrSheet = 1004;

// "順位データが未登録です。" (title "PK98 リザルト"): no rider has registered a lap.
void showNothingRegistered(QWidget *parent);

} // namespace scoring::results
