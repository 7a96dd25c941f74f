#pragma once
// The era table of the era date box: the built-in rows, the start dates shared by every date box
// of the process, the era file (CP932, CR LF, comma-separated quoted items) and the errors the
// library reports to its host. Plain logic, no widgets.
#include <QString>
#include <array>
#include <exception>

namespace wakoyo {

// Row 5 of every table is the Gregorian calendar.
inline constexpr int kGregorianRow = 5;
inline constexpr int kEraRows = 5;         // rows 0..4 hold eras
inline constexpr short kNoKey = -99;       // a row without a switching key
inline constexpr short kGregorianKey = 88; // the X key

// Error numbers reported to the host.
inline constexpr qint32 kErrNoFileName = qint32(0x80040201u);
inline constexpr qint32 kErrBadDrive = qint32(0x80040202u);
inline constexpr qint32 kErrBadProperty = qint32(0x80040203u);
inline constexpr qint32 kErrBadArgument = 513;
inline constexpr qint32 kErrReadOnlyAtRunTime = 387;
// Error numbers of the file routines' failures: a bad item, a missing file, a read past the end,
// a refused access, a missing folder.
inline constexpr qint32 kErrTypeMismatch = 13;
inline constexpr qint32 kErrFileNotFound = 53;
inline constexpr qint32 kErrPastEnd = 62;
inline constexpr qint32 kErrFileAccess = 75;
inline constexpr qint32 kErrPathNotFound = 76;

inline const QString kErrSource = QStringLiteral("MyProj.MyObject");

// An error raised to the host: number, source and description.
class WakoyoError : public std::exception
{
public:
    WakoyoError(qint32 number, QString source, QString description)
        : number_(number), source_(std::move(source)), description_(std::move(description)),
          what_(description_.toUtf8())
    {
    }
    qint32 number() const { return number_; }
    const QString &source() const { return source_; }
    const QString &description() const { return description_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    qint32 number_;
    QString source_;
    QString description_;
    QByteArray what_;
};

// Raises a failure of the file routines with its runtime number and text.
[[noreturn]] void raiseFileError(qint32 number);
// The description of a runtime failure number.
QString runtimeErrorText(qint32 number);

using StartDates = std::array<QString, 6>;
using EraNames = std::array<QString, 6>;
using EraKeys = std::array<short, 6>;

// Module-level state shared by every date box and the era table dialog of the process.
namespace ModUs6 {
// The six start dates: the date box that loaded an era file last sets them for all boxes.
StartDates &EraStartDates();
// Set by the dialog's cancel and revert buttons: the next ReSet only clears it.
bool &SkipReSetOnce();
} // namespace ModUs6

// One row of the built-in table.
struct BuiltInEra
{
    const char16_t *name;
    const char16_t *startDate;
    short key;
};
// The built-in table: 大正, 昭和, 平成, 令和, one unused row and the Gregorian row.
const std::array<BuiltInEra, 6> &BuiltInEraTable();
inline constexpr short kBuiltInDefaultEra = 2;

// Per-box part of the era table.
struct EraTable
{
    EraNames names;
    EraKeys keys{};
    short rekiDefault = kBuiltInDefaultEra;
    short lastEraIndex = -1;
};

// Puts the built-in table into the box's table and the shared start dates; lastEraIndex counts
// the rows whose start date sorts below "9999/12/00". rekiDefault is left as it is.
void loadBuiltInTable(EraTable &table, StartDates &starts);

// The code of a key text's first character as the ANSI code page gives it (a double-byte
// character as a negative 16-bit value); kNoKey for an empty text.
short keyCodeOf(const QString &keyText);
// The one-character text of a key code; empty for kNoKey.
QString keyTextOf(short code);

// Contents of an era file: the default index and rows 0..4 as texts.
struct EraFileData
{
    short defaultIndex = 0;
    std::array<QString, kEraRows> names;
    std::array<QString, kEraRows> startDates;
    std::array<QString, kEraRows> keys; // one letter, or empty
};

// Reads an era file. Throws WakoyoError with the runtime numbers: 53 missing file, 75 unreadable,
// 62 fewer items than six lines hold, 13 a first line that is no index from 0 to 5.
EraFileData readEraFileData(const QString &path);
// The bytes of an era file: CP932, CR LF lines.
QByteArray eraFileBytes(const EraFileData &data);
// Writes the file, replacing it. Throws WakoyoError 76 (folder missing) or 75 (cannot write).
void writeEraFileData(const QString &path, const EraFileData &data);

// Result of the date box's reading of its era file.
struct BoxFileRead
{
    bool loaded = false; // the file was read and accepted
};

// The date box's reading: fills table (names, keys, rekiDefault, lastEraIndex) and the shared
// start dates only when the file is accepted. A failure is reported by the rules of the date box
// (missing file with a folder: quiet; path ending in a separator: 0x80040201; a drive that is not
// a fixed drive: 0x80040202; a bare name: the failure itself).
BoxFileRead boxLoadEraFile(const QString &path, EraTable &table, StartDates &starts);
// The date box's writing of its table.
void boxWriteEraFile(const QString &path, const EraTable &table, const StartDates &starts);

// The fixed drives of the machine ("C:"...); empty on systems without drive letters.
QStringList fixedDrives();

// Position of the last path separator ('/' or '\'), -1 when none.
int lastSeparator(const QString &path);

} // namespace wakoyo

namespace wakoyo {
// The dialog's writing: on a failure, a missing last folder level is created and the write
// repeated; a path ending in a separator raises 0x80040201; a bare file name drops the failure.
void dialogWriteEraFile(const QString &path, const EraFileData &data);
} // namespace wakoyo
