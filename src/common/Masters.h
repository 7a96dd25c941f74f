#pragma once
// The event master OZR.FIL and the class masters OzrClass.F<nn> of the program folder: CP932
// text, one line per entry in display order, `code,#TRUE#,"name"` with CR LF, at most 26 lines.
// File names are matched without regard to letter case.
#include "platform/QtText.h"

#include <QList>
#include <QString>

namespace common {

struct MasterEntry
{
    int code = 0;       // event or class code 0..25; 0 is the placeholder "(なし)"
    bool shown = false; // offered at input time
    QString name;
};

inline constexpr int kMaxMasterLines = 26;

enum class MasterRead {
    Ok,      // read to the end of the file
    Missing, // the file does not exist
    Error,   // the file cannot be read (a folder or FIFO of its name included), or a line of it
             // could not be read: the entries before it are kept
};

QString eventMasterFileName();              // "OZR.FIL"
QString classMasterFileName(int eventCode); // "OzrClass.F07"
// Paths in folder; an existing file whose name differs only in letter case is used.
QString eventMasterPath(const QString &folder);
QString classMasterPath(const QString &folder, int eventCode);

// Reads at most 26 entries. The shown flag is #TRUE#/#FALSE# or a number (0 = not shown); a name
// in double quotes may hold commas. Reading stops at a line it cannot read.
QList<MasterEntry> readMaster(const QString &path, MasterRead *status = nullptr);
// Writes the first 26 entries, one line each, as the whole new file (safe save: a failure leaves
// the old file as it was). A double quote in a name (which the line form cannot hold) is written
// as "”". A name holding a character CP932 cannot hold is refused before anything is written:
// *refused names it (種目名 or クラス名 and its code) and the character, *error is the message.
// False, with the operator's message (file and reason) in *error, when the file cannot be written.
bool writeMaster(const QString &path, const QList<MasterEntry> &entries,
                 platform::UnwritableText *refused = nullptr, QString *error = nullptr);

// Plain reads for the programs that only use the masters (nothing is created).
QList<MasterEntry> readEventMaster(const QString &folder, MasterRead *status = nullptr);
QList<MasterEntry> readClassMaster(const QString &folder, int eventCode,
                                   MasterRead *status = nullptr);
// As readClassMaster, but for event 0 (a file not set up yet) a missing class master reads as
// its one default line `0,#TRUE#,"(なし)"` with status Ok; nothing is written.
QList<MasterEntry> readClassMasterOrDefault(const QString &folder, int eventCode,
                                            MasterRead *status = nullptr);

// Reads for the master settings window, with the empty-file rules: when no line could be read
// (missing file included) the list is the single placeholder and the file is written at once:
// event master `0,#FALSE#,"(なし)"`, class master `0,#TRUE#,"(なし)"`. A file that fails after
// some lines keeps those lines and is not rewritten. A file that exists but fails on its first
// line is first kept under its name followed by "." and a time stamp, so that the placeholder
// never replaces the only copy of a master; keptAs then receives that name.
QList<MasterEntry> loadEventMaster(const QString &folder, QString *keptAs = nullptr);
QList<MasterEntry> loadClassMaster(const QString &folder, int eventCode, QString *keptAs = nullptr);

// The placeholder line `0,0,""` that a code editor writes into a master without any line.
bool writeEditorPlaceholder(const QString &path, QString *error = nullptr);

// The first entry with this code, or nullptr.
const MasterEntry *findMasterEntry(const QList<MasterEntry> &entries, int code);

} // namespace common
