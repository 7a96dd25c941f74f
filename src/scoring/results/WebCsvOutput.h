#pragma once
// The per-class Web CSV files of the scoring program: the entry list of a class (one line per
// rider of its class list) and the result list (one line per rider of its final-lap ranking with
// a numeric rank), in the formats of common/WebCsv.h.
#include "common/WebCsv.h"
#include "scoring/results/ResultSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace scoring::results {

// The class list of the window: the captions of the enabled class buttons, in button order.
QStringList webCsvClassItems(const std::array<QString, kClassSlots> &captions,
                             const std::array<bool, kClassSlots> &enabled);
// The class slot of a list item: the first class button whose caption equals the item's text;
// -1 when none does.
int slotOfClassItem(const QString &item, const std::array<QString, kClassSlots> &captions);

struct CsvFile
{
    QByteArray bytes;
    int lines = 0;
};

// The entry CSV of a class slot, ages counted at the reference day. False with *error when the
// event file cannot be read.
bool entryCsvFile(const ResultSource &src, int slot, const common::webcsv::Day &reference,
                  CsvFile &file, QString *error = nullptr);
// The result CSV of a class slot.
bool resultCsvFile(const ResultSource &src, int slot, CsvFile &file, QString *error = nullptr);

// The meeting's first day from the event file's header (unset parts 0).
bool meetingDay(const QString &eventPath, common::webcsv::Day &day, QString *error = nullptr);

} // namespace scoring::results
