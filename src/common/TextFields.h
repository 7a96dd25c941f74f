#pragma once
// Delimited text files (tab- or comma-separated) that spreadsheets and other programs read: one
// record per line, every line ended by CR LF, written in code page 932. A field is written as it
// is, except one that holds the separator or a line break: that field is put in double quotes
// with its own quotes doubled, so the columns after it stay in place.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace common {

// A field as it goes into a line with this separator.
QString delimitedField(const QString &field, QChar separator);
// The fields joined by the separator.
QString delimitedLine(const QStringList &fields, QChar separator);

// The text of a delimited file, collected line by line.
class DelimitedText
{
public:
    explicit DelimitedText(QChar separator) : separator_(separator) {}

    QChar separator() const { return separator_; }
    // One line of fields (no fields: an empty line).
    void addLine(const QStringList &fields);
    int lineCount() const { return lines_; }
    // The file's bytes in code page 932. A character the code page cannot hold is written as
    // "?" and *lossy is set.
    QByteArray bytes(bool *lossy = nullptr) const;

private:
    QChar separator_;
    QString text_;
    int lines_ = 0;
};

} // namespace common
