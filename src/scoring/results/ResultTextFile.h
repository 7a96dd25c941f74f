#pragma once
// The result text file: the current results of every class in one tab- or comma-separated file
// (code page 932, CR LF), laid out to be read into a spreadsheet. Per class: the event name, the
// title with the section and lap counts, the column headings, the lines of each rider who has
// completed the class's output lap (one line per lap), then an empty line.
#include "scoring/results/ResultSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace common {
class DelimitedText;
class RecordReader;
} // namespace common

namespace scoring::results {

// The three heading lines of a class with output lap n.
void WriteResultFileHeader(const ResultSource &src, int n, int slot, common::DelimitedText &out);
// The n lines of the rider in row `row` of the ranking list of lap n.
bool WriteResultFileRider(const ResultSource &src, int row, int n, int slot,
                          common::RecordReader &records, common::DelimitedText &out);

// The whole file's bytes. False with *error set when the event file cannot be read.
bool resultFileBytes(const ResultSource &src, QChar separator, QByteArray &bytes,
                     QString *error = nullptr);

// Writes the file at path (tab or comma separator) and tells the operator the outcome:
// "順位データが未登録です。" when no lap is registered (no file), the completion text, or the
// failure. The file is replaced only when complete. True when it was written.
bool WriteResultFile(const ResultSource &src, const QString &path, QChar separator,
                     QWidget *parent = nullptr);

} // namespace scoring::results
