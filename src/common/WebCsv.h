#pragma once
// The per-class CSV files for the report on the Web, which the scoring program and the entry
// program both write: the entry list (`_ENTRY.csv`, nine fields per rider) and the result list
// (`_RESULT.csv`, five fields per ranked rider). Lines are written through the delimited-text
// writer (common/TextFields.h) with a comma; no heading line.
#include "platform/QtText.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace common {

struct RiderRecord;

namespace webcsv {

// The settings key of the folder of the last CSV file written.
inline constexpr const char *kFolderSection = "OtherSet";
inline constexpr const char *kFolderKey = "CsvOutPath";

enum class Kind { Entry, Result };

// A name as a part of a file name: each character a file name cannot hold on either system
// (\ / : * ? " < > | and control characters) becomes "_".
QString safeFileNamePart(const QString &name);

// The name offered for a class's file: the event name, "_", the class name and "_ENTRY.csv" or
// "_RESULT.csv", both names made safe for a file name.
QString offeredFileName(const QString &eventName, const QString &className, Kind kind);

// The text before its first NUL (all of it when there is none), with every CR LF and then every
// LF removed.
QString CutAtNul(const QString &text);

// The folder part of a path as the folder setting keeps it: "" when the path has no separator;
// a drive root ("C:\" or "/") keeps its separator; otherwise the text before the last separator.
// Both "\" and "/" count as separators.
QString DirOfPath(const QString &path);

// Blanks (U+0020 only) removed at both ends.
using platform::trimBlanks;

// A calendar day with parts that may be unset (0).
struct Day
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The day ages are counted at: the meeting's first day when its year, month and day are all
// set (above 0), otherwise today.
Day referenceDay(const Day &meeting, const QDate &today);

// The age at the reference day from a stored birth date (eight characters: year, month and day,
// each part right-aligned and padded with blanks), in decimal; "" when the birth year is below 1.
// On the birthday itself the new age counts.
QString ageText(const QString &birthDate, const Day &reference);

// The nine fields of an entry line.
struct EntryFields
{
    QString licenceNo;
    QString name;
    QString bib;
    QString licenceClass;
    QString age;
    QString prefecture;
    QString club;
    QString assistant;
    QString remarks;
};

// Where an entry line's name comes from: the caller's list (the scoring program's class list:
// blanks trimmed) or the rider record (the entry program: the stored name as the other record
// texts, with the blanks that fill its field).
enum class NameFrom { List, Record };

// The entry fields of a rider: the record texts (up to the first NUL, line breaks removed, the
// blanks that pad the stored field kept), the name (from the list: blanks trimmed, line breaks
// removed; from the record: as the other record texts; listName is then not used), the bib as
// the caller gives it (blanks trimmed), and the age at the reference day.
EntryFields entryFields(const RiderRecord &rider, const QString &listName, const QString &bib,
                        const Day &reference, NameFrom nameFrom = NameFrom::List);
QStringList entryLine(const EntryFields &fields);

// The five fields of a result line: rank and bib blanks trimmed, the licence number and licence
// class as record texts, the name blanks trimmed and line breaks removed.
QStringList resultLine(const QString &rank, const QString &bib, const RiderRecord &rider,
                       const QString &listName);

// A rank text that makes a result line: numeric once its blanks are trimmed.
bool isNumericRank(const QString &rank);

} // namespace webcsv
} // namespace common
