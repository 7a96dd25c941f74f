#pragma once
// The entry program's Web entry CSV of a chosen class, in the format both programs write
// (common/WebCsv.h through the one delimited-text writer): one line per entry of the class in
// stored-bib order, the name as the rider record holds it (with the blanks that fill its field),
// the bib from the class index, the age at the meeting's first day (or today when the day is
// not set). A class without entries gives an empty file.
#include "common/WebCsv.h"
#include "entry/print/EntrySelection.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace entry::print {

struct EntryCsvFile
{
    QByteArray bytes;
    int lines = 0;
};

// The day ages are counted at: the meeting's first day from the working copy's header when its
// year, month and day are all set, otherwise today. False with *error when the header cannot be
// read.
bool entryCsvReferenceDay(const QString &riderFile, const QDate &today,
                          common::webcsv::Day &reference, QString *error = nullptr);

// The file of chosen class n; false with *error when a rider cannot be read.
bool entryCsvFile(const PrnSelection &sel, int n, SelectedRiders &riders,
                  const common::webcsv::Day &reference, EntryCsvFile &file,
                  QString *error = nullptr);

} // namespace entry::print
