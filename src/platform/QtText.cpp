/*
 * Carries QString text to the UTF-8 strings of the sjis functions and back, and trims blanks by
 * moving an index before one cut.
 */
#include "platform/QtText.h"

#include "platform/sjis.h"

namespace platform {

UnwritableText unwritableText(const QString &field, const QString &text)
{
    return {field, QString::fromStdString(sjis::firstUnencodable(text.toStdString()))};
}

QString unwritableMessage(const UnwritableText &u)
{
    return QString::fromStdString(
        sjis::unencodableMessage(u.field.toStdString(), u.character.toStdString()));
}

QString trimTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == QLatin1Char(' '))
        ++first;
    // A text of blanks only is already empty here; "  a b " becomes "a b", the inner blank kept.
    return trimTrailingBlanks(text.mid(first));
}

} // namespace platform
