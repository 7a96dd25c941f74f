/*
 * Builds delimited text in memory: addLine joins a record through delimitedLine, which passes each
 * field to delimitedField, and bytes encodes the collected text.
 */
#include "common/TextFields.h"

#include "platform/sjis.h"

namespace common {

QString delimitedField(const QString &field, QChar separator)
{
    // A double quote alone does not cause quoting. With a comma as separator, a"b stays as it is,
    // while a,"b becomes "a,""b".
    const bool quote = field.contains(separator) || field.contains(QLatin1Char('\r')) ||
                       field.contains(QLatin1Char('\n'));
    if (!quote)
        return field;
    QString doubled = field;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString delimitedLine(const QStringList &fields, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += delimitedField(fields.at(i), separator);
    }
    return line;
}

void DelimitedText::addLine(const QStringList &fields)
{
    text_ += delimitedLine(fields, separator_);
    text_ += QStringLiteral("\r\n");
    ++lines_;
}

QByteArray DelimitedText::bytes(bool *lossy) const
{
    // Encoding waits until here, so lossy covers all lines added so far.
    const std::string cp932 = platform::sjis::encode(text_.toStdString(), lossy);
    return QByteArray(cp932.data(), qsizetype(cp932.size()));
}

} // namespace common
