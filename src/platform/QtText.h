#pragma once
// The QString side of the plain text rules: blanks trimmed, and a QString handed to the number
// readings of NumberText.h.
#include "platform/NumberText.h"

#include <QString>
#include <QStringView>
#include <string_view>

namespace platform {

// The UTF-16 code units of a text, for the readings of NumberText.h.
inline std::u16string_view utf16View(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}

// Blanks (U+0020 only) removed at both ends; other white space stays.
QString trimBlanks(const QString &text);
// Blanks (U+0020 only) removed at the end.
QString trimTrailingBlanks(const QString &text);

} // namespace platform
