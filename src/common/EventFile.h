#pragma once
// The event file (.vek): a sequence of 512-byte records. Record 1 is the EventHeader (six-class
// or older four-class layout), records 2..N are RiderRecords. Every program reads and writes the
// file through this codec only; no other code touches record bytes.
//
// Each record struct keeps the 512 bytes it was read from in `raw` and the decoded fields beside
// them. Encoding starts from `raw` and writes only the fields whose value differs from what `raw`
// holds, so every byte a writer did not change goes back exactly as it was read (reserved bytes,
// text after a NUL, the pad style of another program, bytes that are not valid CP932).
#include "platform/QtText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace common {

inline constexpr int kRecordSize = 512;
// The entry program reads and writes the header only through its first 230 bytes.
inline constexpr int kHeaderViewSize = 230;
// Record numbers beyond this are never read in bulk (the entry program's record numbers are
// 16-bit); a header claiming more is treated as damaged.
inline constexpr int kMaxRecordNo = 32767;
inline constexpr int kClassSlots = 6;
inline constexpr int kEntries = 25;
inline constexpr int kLaps = 4;
inline constexpr int kLapMarksWidth = 20;

using RecordBytes = std::array<char, kRecordSize>;

// flag16: an int16 holding -1 for true and 0 for false.
constexpr std::int16_t flag16(bool b)
{
    return b ? -1 : 0;
}

// The pad written after a text that is shorter than its field.
enum class TextPad : std::uint8_t { Blank, Nul };

enum class HeaderLayout : std::uint8_t { FourClass, SixClass };

struct EventHeader
{
    // The record as read (all zeros for a new header), in the layout given by `layout`.
    RecordBytes raw{};
    // Layout of `raw`; chosen by LayoutVersion when reading (1 = six-class, other = four-class).
    HeaderLayout layout = HeaderLayout::FourClass;

    std::int32_t LastRecordNo = 0;
    QByteArray HeaderReserve18 = QByteArray(18, '\0');
    QString FilePath; // read cut at the first NUL, trailing blanks dropped; written blank-padded
    QString Venue;    // written NUL-padded
    std::int16_t UntitledFlag = 0;
    std::int16_t MeetingYear = 0;
    std::uint8_t MeetingFromMonth = 0;
    std::uint8_t MeetingFromDay = 0;
    std::uint8_t MeetingToMonth = 0;
    std::uint8_t MeetingToDay = 0;
    std::int16_t LayoutVersion = 0;
    QByteArray HeaderReserve24 = QByteArray(24, '\0');
    std::int16_t EventCode = 0;
    std::array<std::int16_t, kClassSlots> SlotClassCodes{}; // slots 4 and 5: six-class only
    std::uint8_t ShowAllSections = 0;
    std::uint8_t ShowAllLaps = 0;
    std::uint8_t SectionsShown = 0; // 0 = never set up for scoring
    std::uint8_t LapsShown = 0;
    std::uint8_t ColumnScale = 0;
    std::uint8_t RowScale = 0;
    std::int16_t FontLinked = 0;
    std::uint8_t FixedFontSize = 0;
    QString GridFontName; // written blank-padded
    float GridFontSize = 0.0f;
    std::int16_t GridFontBold = 0; // flag16
    std::int16_t GridFontItalic = 0;
    std::int16_t GridFontUnderline = 0;
    std::int16_t GridFontStrikethrough = 0;
    std::int32_t GridForeColor = 0;
    std::int32_t GridForeColorFixed = 0;
    std::int32_t GridBackColorFixed = 0;
    std::array<std::uint8_t, kClassSlots> SlotLapCounts{};
    std::array<std::uint8_t, kClassSlots> SlotSectionCounts{};
    std::uint8_t RankingOption = 0;
    std::array<std::int16_t, 2> PenaltyOverLimits{}; // P1, P2
    std::uint8_t LowBibsFirst = 0;
    std::array<std::int32_t, 4> HeaderReserveLongs{};
    // HeaderReserve (bytes 357..511 six-class, 349..511 four-class) lives in `raw` only.

    // Decodes a header record; shorter input reads as if padded with zeros.
    static EventHeader fromBytes(const QByteArray &bytes);
    // The record in `layout`: `raw` with every changed field written over it. A changed text
    // field that CP932 cannot hold keeps its bytes, and *refused names the first such field.
    RecordBytes toBytes(platform::UnwritableText *refused = nullptr) const;
    // The first changed text field that CP932 cannot hold (the writers refuse the header then).
    platform::UnwritableText unwritable() const;
    // Turns a four-class header into the six-class layout: fields move to their six-class
    // offsets with their bytes, slots 4 and 5 are empty, LayoutVersion becomes 1, the reserved
    // areas keep their bytes. Field values the caller changed stay changed. No-op when six-class.
    void convertToSixClass();

    int slotCount() const { return layout == HeaderLayout::SixClass ? 6 : 4; }
    bool neverSetUp() const { return SectionsShown == 0; }
    // A slot's laps and sections count as set only when both are non-zero.
    bool slotCountsSet(int slot) const;
    int slotLaps(int slot) const;     // stored laps, or 4 when not set
    int slotSections(int slot) const; // stored sections, or 20 when not set
};

struct RiderRecord
{
    RecordBytes raw{};

    QString LicenceNo;
    QString Prefecture;
    QString RiderName;
    QString NameReading;
    QString Address1;
    QString Address2;
    QString Phone;
    QString Machine1;
    QString Machine2;
    QString Club;
    QString EmergencyPhone;
    QString EntryFee;
    QString PostalCode;
    QString RenewalDate;
    QString BirthDate;
    QString Remarks;
    QString Spare10; // always written blank-padded (the entry program writes ten blanks)
    std::array<std::int16_t, kEntries> EntryCodes{}; // event * 100 + class; list ends at first 0
    std::array<std::int16_t, kEntries> EntryBibs{};  // 0 = none; leading-zero bibs + 1000
    // Raw 20-byte mark fields; a lap not registered holds 20 NUL bytes.
    std::array<QByteArray, kLaps> LapMarks{
        QByteArray(kLapMarksWidth, '\0'), QByteArray(kLapMarksWidth, '\0'),
        QByteArray(kLapMarksWidth, '\0'), QByteArray(kLapMarksWidth, '\0')};
    std::array<std::int16_t, kLaps> LapFixedOrder{};
    std::array<std::int16_t, 2> OverallPenalty{};
    std::int32_t RegulationStamp = 0;
    std::array<std::int16_t, kLaps> LapTimePenalty{};
    std::array<std::int16_t, kLaps> LapAddedPenalty{};
    QString LicenceClass;
    QString AssistantName;
    std::int16_t Disqualified = 0;
    QByteArray RiderReserve18 = QByteArray(18, '\0');

    static RiderRecord fromBytes(const QByteArray &bytes);
    // `raw` with every changed field written over it. Text fields other than Spare10 are padded
    // with `pad` (the entry program writes NULs). A changed text field that CP932 cannot hold
    // keeps its bytes, and *refused names the first such field.
    RecordBytes toBytes(TextPad pad = TextPad::Nul,
                        platform::UnwritableText *refused = nullptr) const;
    // The first changed text field that CP932 cannot hold (writeRider refuses the record then).
    platform::UnwritableText unwritable() const;

    // Number of entries before the first zero entry code.
    int entryCount() const;
    // Index of the first entry with this entry code among the listed entries; -1 when none.
    int entryIndexOf(int entryCode) const;
    // lap 1..4: true when its mark field is not all NUL bytes.
    bool lapRegistered(int lap) const;
};

// --- Whole records by path. Each call opens the file, does its one operation and closes it.

// Record k (1-based) as 512 bytes; bytes beyond the end of the file read as zero. False when the
// file cannot be opened or k < 1 (out is then all zeros).
bool readRecord(const QString &path, qint64 k, RecordBytes &out, QString *error = nullptr);
// Writes `length` bytes (at most 512) at the start of record k; a gap before it is zero-filled.
// Creates the file when missing. A read-only file (platform::safesave::mayWrite) is refused, its
// reason in *error.
bool writeRecord(const QString &path, qint64 k, const char *data, int length = kRecordSize,
                 QString *error = nullptr);

bool readHeader(const QString &path, EventHeader &header, QString *error = nullptr);

enum class HeaderWrite : std::uint8_t {
    SixClass, // every header write: a four-class header is converted first
    AsRead,   // the loader's path rewrite: keeps the layout it read
};
// The writers below refuse a record holding a changed text field that CP932 cannot hold: nothing
// is written, *refused names the field and the character and *error is the operator's message.
//
// Writes record 1. On success header.raw (and layout) reflect what is now on disk.
bool writeHeader(const QString &path, EventHeader &header, HeaderWrite mode = HeaderWrite::SixClass,
                 platform::UnwritableText *refused = nullptr, QString *error = nullptr);
// The entry program's header view: writes bytes 0..229 only; bytes 230..511 keep what the file
// holds, and a file shorter than 230 bytes (or missing) is not made longer than 230 bytes.
bool writeHeaderView(const QString &path, EventHeader &header,
                     platform::UnwritableText *refused = nullptr, QString *error = nullptr);
// A new event file of the entry program: exactly the 230 bytes of the header view, written whole
// through the safe save (an old file of that name is replaced only by the complete new one).
bool createEventFile(const QString &path, EventHeader &header,
                     platform::UnwritableText *refused = nullptr, QString *error = nullptr);

bool readRider(const QString &path, qint64 k, RiderRecord &rider, QString *error = nullptr);
bool writeRider(const QString &path, qint64 k, RiderRecord &rider, TextPad pad = TextPad::Nul,
                platform::UnwritableText *refused = nullptr, QString *error = nullptr);

// LastRecordNo of the file's header; 0 with *ok false when the file cannot be read.
std::int32_t lastRecordNo(const QString &path, bool *ok = nullptr);

// The whole rider records (512 bytes each after the header) a file of this size holds.
int wholeRiderRecords(qint64 fileSize);

// What a file offered as an event file is, before anything is written into it: an event file
// (a header of either layout, at least the entry program's 230 bytes, with a record count of
// 1..32767 and every record it counts present); not one (shorter, or a count outside that range);
// or one whose header counts more riders than the whole records the file holds. A path that is no
// plain file (missing, a folder, a FIFO, a device) or cannot be read is Unreadable.
struct EventFileCheck
{
    enum class Verdict { EventFile, NotEventFile, Truncated, Unreadable };
    Verdict verdict = Verdict::Unreadable;
    int claimedRiders = 0; // records 2..LastRecordNo the header claims
    int presentRiders = 0; // whole rider records the file holds
    QString error;         // why it could not be read
};
EventFileCheck checkEventFile(const QString &path);

// The refusal of a file that is not an event file, naming it: every program that reads an event
// file in says this and reads nothing of it.
QString notEventFileText(const QString &path);
// The warning for an event file whose header counts more records than the file holds, naming it
// with both counts (the header included); the records present are listed after it.
QString shortEventFileText(const QString &path, const EventFileCheck &check);

// Header and records 2..N in one pass (riders[i] is record i + 2). N is taken from the header and
// capped at kMaxRecordNo; records beyond the end of the file read as zeros.
bool readEventFile(const QString &path, EventHeader &header, std::vector<RiderRecord> &riders,
                   QString *error = nullptr);

// The fields of a rider record that the entry program's indexes are built from.
struct RiderKeys
{
    QString LicenceNo;
    QString RiderName;
    std::array<std::int16_t, kEntries> EntryCodes{};
    std::array<std::int16_t, kEntries> EntryBibs{};
};

// Records a pass over a whole file reads at once: 1 MiB.
inline constexpr int kPassBlockRecords = 2048;

// Reads records of one file that stays open for a pass over many of them (rebuilding indexes),
// instead of opening the file once per record. Bytes beyond the end of the file read as zero.
// A reader made with blockRecords > 1 reads that many records at a time and answers the reads
// that fall into the block from memory: only for a pass while nothing writes the file.
class RecordReader
{
public:
    explicit RecordReader(const QString &path, int blockRecords = 1);
    ~RecordReader();
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    bool isOpen() const;
    QString errorString() const { return error_; }
    // Record k (1-based); false when k < 1 or the read fails (out is then all zeros).
    bool read(qint64 k, RecordBytes &out);
    bool readRider(qint64 k, RiderRecord &rider);
    // Only the index fields of record k: a pass that rebuilds indexes decodes nothing else.
    bool readRiderKeys(qint64 k, RiderKeys &keys);

private:
    bool readBlock(qint64 k);

    std::unique_ptr<QFile> file_;
    qint64 size_ = 0;
    QString error_;
    int blockRecords_ = 1;
    QByteArray block_;      // the records read ahead
    qint64 blockFirst_ = 0; // number of the first of them (0: none)
};

// --- The offset tables, for tests and tools that list the layout.
enum class FieldType : std::uint8_t { Int16, Int32, UInt8, Float32, Text, Bytes };
enum class FieldPad : std::uint8_t { Blank, Nul, Writer };

struct FieldSpec
{
    const char *name;
    FieldType type;
    int offset;  // six-class layout (rider records: the only layout)
    int offset4; // four-class layout
    int width;   // bytes of one element
    int count;   // elements in the six-class layout
    int count4;  // elements in the four-class layout
    FieldPad pad;
    bool trimRight; // text read drops trailing blanks too
    int width4;     // bytes of one element in the four-class layout (differs for the reserve)
};

const std::vector<FieldSpec> &headerFields();
const std::vector<FieldSpec> &riderFields();

} // namespace common
