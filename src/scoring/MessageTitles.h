#pragma once
// Titles of the scoring program's message boxes that several parts show.
#include <QString>

namespace scoring {

// The confirmation before a lap, a deletion or a card is registered.
inline const QString kRegisterConfirmTitle = QStringLiteral("PK98 登録確認");

} // namespace scoring
