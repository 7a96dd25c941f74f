#pragma once
// What a file offered as an event file is, before the loader writes anything into it: an event
// file; not one (shorter than the entry program's 230-byte header, or a record count outside
// 1..32767); or one whose header claims more riders than the file holds. No widgets.
#include <QString>

namespace scoring {

struct EventFileCheck
{
    enum class Verdict { EventFile, NotEventFile, Truncated, Unreadable };
    Verdict verdict = Verdict::Unreadable;
    int claimedRiders = 0; // records 2..LastRecordNo the header claims
    int presentRiders = 0; // whole rider records the file holds
    QString error;         // why it could not be read
};

EventFileCheck checkEventFile(const QString &path);

// The refusal "PK98 エラー" of a file that is not an event file, naming it.
QString notEventFileText(const QString &path);
inline const QString kNotEventFileTitle = QStringLiteral("PK98 エラー");
// The warning for a truncated file: how many riders the header claims and how many are present.
QString truncatedFileText(const QString &path, int claimed, int present);
inline const QString kTruncatedFileTitle = QStringLiteral("PK98 ファイル");

} // namespace scoring
