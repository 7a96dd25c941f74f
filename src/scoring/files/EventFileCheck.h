#pragma once
// What a file offered as an event file is, before the loader writes anything into it
// (common::checkEventFile), and the loader's messages for a file that is not one or is cut short.
#include "common/EventFile.h"

#include <QString>

namespace scoring {

using common::checkEventFile;
using common::EventFileCheck;
// The refusal of a file that is not an event file, naming it; shown under kNotEventFileTitle.
using common::notEventFileText;
inline const QString kNotEventFileTitle = QStringLiteral("PK98 エラー");
// The warning for a truncated file: how many riders the header claims and how many are present.
QString truncatedFileText(const QString &path, int claimed, int present);
inline const QString kTruncatedFileTitle = QStringLiteral("PK98 ファイル");
// The refusal of a file whose path holds a character code page 932 cannot hold (ch): neither the
// event file's own record of its path nor the current-file records of the card chain could keep
// it. Shown under kNotEventFileTitle.
QString unwritablePathText(const QString &path, const QString &ch);

} // namespace scoring
