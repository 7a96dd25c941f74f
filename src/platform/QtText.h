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

// A text that code page 932 cannot hold whole: what it belongs to, as the operator knows it, and
// the first character the code page lacks. Every writer refuses such a text before it writes
// anything, rather than storing '?' for the character.
struct UnwritableText
{
    QString field;
    QString character; // empty: the whole text can be written
    bool found() const { return !character.isEmpty(); }
};
// field with the first character of text that CP932 cannot hold (none when it holds them all).
UnwritableText unwritableText(const QString &field, const QString &text);
// What the operator is told of it: the field, the character and its code, nothing saved.
QString unwritableMessage(const UnwritableText &u);

// Blanks (U+0020 only) removed at both ends; other white space stays.
QString trimBlanks(const QString &text);
// Blanks (U+0020 only) removed at the end.
QString trimTrailingBlanks(const QString &text);

} // namespace platform
