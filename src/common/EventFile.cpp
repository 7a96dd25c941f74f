/*
 * Reads and writes event files: fixed-size records, the header in record 1 and riders from record
 * 2 on. Two tables of field specs, indexed by enum, drive one decode and one encode routine that
 * copy between record bytes and struct members. Each struct keeps the bytes it came from in raw,
 * and encoding starts from them, so reserves and unchanged text go back as found. Header and rider
 * writers refuse text that code page 932 cannot hold before touching the file, and take the
 * written bytes into raw after success. RecordReader keeps a file open and can read ahead in
 * blocks.
 */
#include "EventFile.h"

#include "platform/QtFileError.h"
#include "platform/QtSafeSave.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace common {
namespace {

// Field indexes of the header table; the order of headerFields() follows this enum.
enum HeaderField {
    hLastRecordNo,
    hHeaderReserve18,
    hFilePath,
    hVenue,
    hUntitledFlag,
    hMeetingYear,
    hMeetingFromMonth,
    hMeetingFromDay,
    hMeetingToMonth,
    hMeetingToDay,
    hLayoutVersion,
    hHeaderReserve24,
    hEventCode,
    hSlotClassCodes,
    hShowAllSections,
    hShowAllLaps,
    hSectionsShown,
    hLapsShown,
    hColumnScale,
    hRowScale,
    hFontLinked,
    hFixedFontSize,
    hGridFontName,
    hGridFontSize,
    hGridFontBold,
    hGridFontItalic,
    hGridFontUnderline,
    hGridFontStrikethrough,
    hGridForeColor,
    hGridForeColorFixed,
    hGridBackColorFixed,
    hSlotLapCounts,
    hSlotSectionCounts,
    hRankingOption,
    hPenaltyOverLimits,
    hLowBibsFirst,
    hHeaderReserveLongs,
    hHeaderReserve,
    // Stays last: it sizes the table and ends the loops over it. A new field needs its enum entry,
    // its table row and its case in member(), all three agreeing.
    hHeaderFieldCount
};

// Field indexes of the rider table, used the same way: table row and member() case are both found
// by these values, so the order here need not follow the offsets.
enum RiderField {
    rLicenceNo,
    rPrefecture,
    rRiderName,
    rNameReading,
    rAddress1,
    rAddress2,
    rPhone,
    rMachine1,
    rMachine2,
    rClub,
    rEmergencyPhone,
    rEntryFee,
    rPostalCode,
    rRenewalDate,
    rBirthDate,
    rRemarks,
    rSpare10,
    rEntryCodes,
    rEntryBibs,
    rLapMarks,
    rLapFixedOrder,
    rOverallPenalty,
    rRegulationStamp,
    rLapTimePenalty,
    rLapAddedPenalty,
    rLicenceClass,
    rAssistantName,
    rDisqualified,
    rRiderReserve18,
    rRiderFieldCount
};

using T = FieldType;
using P = FieldPad;

// A field at the same place in both layouts.
FieldSpec same(const char *name, FieldType type, int offset, int width, int count = 1,
               FieldPad pad = P::Nul, bool trim = false)
{
    // The offset, the count and the width are each given twice, for the six-class and the
    // four-class layout, so place() yields the same spot whichever layout is asked for.
    return {name, type, offset, offset, width, count, count, pad, trim, width};
}

// A header field from SlotClassCodes on: six-class offset, four-class offset.
FieldSpec moved(const char *name, FieldType type, int offset6, int offset4, int width,
                int count6 = 1, int count4 = 1, FieldPad pad = P::Nul)
{
    // Only offset and count differ between the layouts here; the width is shared. The one header
    // field whose width differs too, HeaderReserve, is written out in full in makeHeaderFields().
    return {name, type, offset6, offset4, width, count6, count4, pad, false, width};
}

// Builds the header table. Up to EventCode at 256 both layouts agree. SlotClassCodes then holds
// six codes or four, so what follows lies 4 bytes further on in the six-class layout, 6 after
// SlotLapCounts and 8 after SlotSectionCounts. ShowAllSections, for example, is at 258 + 6 * 2 =
// 270 or at 258 + 4 * 2 = 266.
std::vector<FieldSpec> makeHeaderFields()
{
    std::vector<FieldSpec> f(hHeaderFieldCount);
    f[hLastRecordNo] = same("LastRecordNo", T::Int32, 0, 4);
    f[hHeaderReserve18] = same("HeaderReserve18", T::Bytes, 4, 18);
    f[hFilePath] = same("FilePath", T::Text, 22, 176, 1, P::Blank, true);
    f[hVenue] = same("Venue", T::Text, 198, 24, 1, P::Nul);
    f[hUntitledFlag] = same("UntitledFlag", T::Int16, 222, 2);
    f[hMeetingYear] = same("MeetingYear", T::Int16, 224, 2);
    f[hMeetingFromMonth] = same("MeetingFromMonth", T::UInt8, 226, 1);
    f[hMeetingFromDay] = same("MeetingFromDay", T::UInt8, 227, 1);
    f[hMeetingToMonth] = same("MeetingToMonth", T::UInt8, 228, 1);
    f[hMeetingToDay] = same("MeetingToDay", T::UInt8, 229, 1);
    f[hLayoutVersion] = same("LayoutVersion", T::Int16, 230, 2);
    f[hHeaderReserve24] = same("HeaderReserve24", T::Bytes, 232, 24);
    f[hEventCode] = same("EventCode", T::Int16, 256, 2);
    f[hSlotClassCodes] = moved("SlotClassCodes", T::Int16, 258, 258, 2, 6, 4);
    f[hShowAllSections] = moved("ShowAllSections", T::UInt8, 270, 266, 1);
    f[hShowAllLaps] = moved("ShowAllLaps", T::UInt8, 271, 267, 1);
    f[hSectionsShown] = moved("SectionsShown", T::UInt8, 272, 268, 1);
    f[hLapsShown] = moved("LapsShown", T::UInt8, 273, 269, 1);
    f[hColumnScale] = moved("ColumnScale", T::UInt8, 274, 270, 1);
    f[hRowScale] = moved("RowScale", T::UInt8, 275, 271, 1);
    f[hFontLinked] = moved("FontLinked", T::Int16, 276, 272, 2);
    f[hFixedFontSize] = moved("FixedFontSize", T::UInt8, 278, 274, 1);
    f[hGridFontName] = moved("GridFontName", T::Text, 279, 275, 20, 1, 1, P::Blank);
    f[hGridFontSize] = moved("GridFontSize", T::Float32, 299, 295, 4);
    f[hGridFontBold] = moved("GridFontBold", T::Int16, 303, 299, 2);
    f[hGridFontItalic] = moved("GridFontItalic", T::Int16, 305, 301, 2);
    f[hGridFontUnderline] = moved("GridFontUnderline", T::Int16, 307, 303, 2);
    f[hGridFontStrikethrough] = moved("GridFontStrikethrough", T::Int16, 309, 305, 2);
    f[hGridForeColor] = moved("GridForeColor", T::Int32, 311, 307, 4);
    f[hGridForeColorFixed] = moved("GridForeColorFixed", T::Int32, 315, 311, 4);
    f[hGridBackColorFixed] = moved("GridBackColorFixed", T::Int32, 319, 315, 4);
    f[hSlotLapCounts] = moved("SlotLapCounts", T::UInt8, 323, 319, 1, 6, 4);
    f[hSlotSectionCounts] = moved("SlotSectionCounts", T::UInt8, 329, 323, 1, 6, 4);
    f[hRankingOption] = moved("RankingOption", T::UInt8, 335, 327, 1);
    f[hPenaltyOverLimits] = moved("PenaltyOverLimits", T::Int16, 336, 328, 2, 2, 2);
    f[hLowBibsFirst] = moved("LowBibsFirst", T::UInt8, 340, 332, 1);
    f[hHeaderReserveLongs] = moved("HeaderReserveLongs", T::Int32, 341, 333, 4, 4, 4);
    // The reserve takes up what the moved fields leave, so both layouts end at the same byte: 357
    // + 155 = 512 and 349 + 163 = 512.
    f[hHeaderReserve] = {"HeaderReserve", T::Bytes, 357, 349, 155, 1, 1, P::Nul, false, 163};
    return f;
}

// Builds the rider table, which has one layout. The fields follow each other without a gap up to
// 494 + 18 = 512, so a changed width or count shifts everything behind it. EntryCodes at 256 and
// EntryBibs at 306 leave room for 25 two-byte values each, LapMarks at 356 for 80 bytes in all.
std::vector<FieldSpec> makeRiderFields()
{
    std::vector<FieldSpec> f(rRiderFieldCount);
    f[rLicenceNo] = same("LicenceNo", T::Text, 0, 6, 1, P::Writer);
    f[rPrefecture] = same("Prefecture", T::Text, 6, 8, 1, P::Writer);
    f[rRiderName] = same("RiderName", T::Text, 14, 14, 1, P::Writer);
    f[rNameReading] = same("NameReading", T::Text, 28, 14, 1, P::Writer);
    f[rAddress1] = same("Address1", T::Text, 42, 38, 1, P::Writer);
    f[rAddress2] = same("Address2", T::Text, 80, 38, 1, P::Writer);
    f[rPhone] = same("Phone", T::Text, 118, 13, 1, P::Writer);
    f[rMachine1] = same("Machine1", T::Text, 131, 12, 1, P::Writer);
    f[rMachine2] = same("Machine2", T::Text, 143, 12, 1, P::Writer);
    f[rClub] = same("Club", T::Text, 155, 34, 1, P::Writer);
    f[rEmergencyPhone] = same("EmergencyPhone", T::Text, 189, 13, 1, P::Writer);
    f[rEntryFee] = same("EntryFee", T::Text, 202, 5, 1, P::Writer);
    f[rPostalCode] = same("PostalCode", T::Text, 207, 8, 1, P::Writer);
    f[rRenewalDate] = same("RenewalDate", T::Text, 215, 8, 1, P::Writer);
    f[rBirthDate] = same("BirthDate", T::Text, 223, 8, 1, P::Writer);
    f[rRemarks] = same("Remarks", T::Text, 231, 15, 1, P::Writer);
    f[rSpare10] = same("Spare10", T::Text, 246, 10, 1, P::Blank);
    f[rEntryCodes] = same("EntryCodes", T::Int16, 256, 2, kEntries);
    f[rEntryBibs] = same("EntryBibs", T::Int16, 306, 2, kEntries);
    f[rLapMarks] = same("LapMarks", T::Bytes, 356, kLapMarksWidth, kLaps);
    f[rLapFixedOrder] = same("LapFixedOrder", T::Int16, 436, 2, kLaps);
    f[rOverallPenalty] = same("OverallPenalty", T::Int16, 444, 2, 2);
    f[rRegulationStamp] = same("RegulationStamp", T::Int32, 448, 4);
    f[rLapTimePenalty] = same("LapTimePenalty", T::Int16, 452, 2, kLaps);
    f[rLapAddedPenalty] = same("LapAddedPenalty", T::Int16, 460, 2, kLaps);
    f[rLicenceClass] = same("LicenceClass", T::Text, 468, 10, 1, P::Writer);
    f[rAssistantName] = same("AssistantName", T::Text, 478, 14, 1, P::Writer);
    f[rDisqualified] = same("Disqualified", T::Int16, 492, 2);
    f[rRiderReserve18] = same("RiderReserve18", T::Bytes, 494, 18);
    return f;
}

// The struct member bound to each table row (nullptr: the field lives in `raw` only).
void *member(EventHeader &h, int i)
{
    // The address is handed out untyped and cast back by the FieldType of the table row, so a
    // member's type must match its row: QString for Text, QByteArray for Bytes, the integer of
    // that width for the numbers. For array members it is the first element, and the codec steps
    // on from there.
    switch (static_cast<HeaderField>(i)) {
    case hLastRecordNo:
        return &h.LastRecordNo;
    case hHeaderReserve18:
        return &h.HeaderReserve18;
    case hFilePath:
        return &h.FilePath;
    case hVenue:
        return &h.Venue;
    case hUntitledFlag:
        return &h.UntitledFlag;
    case hMeetingYear:
        return &h.MeetingYear;
    case hMeetingFromMonth:
        return &h.MeetingFromMonth;
    case hMeetingFromDay:
        return &h.MeetingFromDay;
    case hMeetingToMonth:
        return &h.MeetingToMonth;
    case hMeetingToDay:
        return &h.MeetingToDay;
    case hLayoutVersion:
        return &h.LayoutVersion;
    case hHeaderReserve24:
        return &h.HeaderReserve24;
    case hEventCode:
        return &h.EventCode;
    case hSlotClassCodes:
        return h.SlotClassCodes.data();
    case hShowAllSections:
        return &h.ShowAllSections;
    case hShowAllLaps:
        return &h.ShowAllLaps;
    case hSectionsShown:
        return &h.SectionsShown;
    case hLapsShown:
        return &h.LapsShown;
    case hColumnScale:
        return &h.ColumnScale;
    case hRowScale:
        return &h.RowScale;
    case hFontLinked:
        return &h.FontLinked;
    case hFixedFontSize:
        return &h.FixedFontSize;
    case hGridFontName:
        return &h.GridFontName;
    case hGridFontSize:
        return &h.GridFontSize;
    case hGridFontBold:
        return &h.GridFontBold;
    case hGridFontItalic:
        return &h.GridFontItalic;
    case hGridFontUnderline:
        return &h.GridFontUnderline;
    case hGridFontStrikethrough:
        return &h.GridFontStrikethrough;
    case hGridForeColor:
        return &h.GridForeColor;
    case hGridForeColorFixed:
        return &h.GridForeColorFixed;
    case hGridBackColorFixed:
        return &h.GridBackColorFixed;
    case hSlotLapCounts:
        return h.SlotLapCounts.data();
    case hSlotSectionCounts:
        return h.SlotSectionCounts.data();
    case hRankingOption:
        return &h.RankingOption;
    case hPenaltyOverLimits:
        return h.PenaltyOverLimits.data();
    case hLowBibsFirst:
        return &h.LowBibsFirst;
    case hHeaderReserveLongs:
        return h.HeaderReserveLongs.data();
    // HeaderReserve has no member. Its bytes travel in raw alone, and the callers skip the null
    // address.
    case hHeaderReserve:
    case hHeaderFieldCount:
        break;
    }
    return nullptr;
}

void *member(RiderRecord &r, int i)
{
    // Here each index below rRiderFieldCount has a member, which is why the rider loops use the
    // address without testing it for null.
    switch (static_cast<RiderField>(i)) {
    case rLicenceNo:
        return &r.LicenceNo;
    case rPrefecture:
        return &r.Prefecture;
    case rRiderName:
        return &r.RiderName;
    case rNameReading:
        return &r.NameReading;
    case rAddress1:
        return &r.Address1;
    case rAddress2:
        return &r.Address2;
    case rPhone:
        return &r.Phone;
    case rMachine1:
        return &r.Machine1;
    case rMachine2:
        return &r.Machine2;
    case rClub:
        return &r.Club;
    case rEmergencyPhone:
        return &r.EmergencyPhone;
    case rEntryFee:
        return &r.EntryFee;
    case rPostalCode:
        return &r.PostalCode;
    case rRenewalDate:
        return &r.RenewalDate;
    case rBirthDate:
        return &r.BirthDate;
    case rRemarks:
        return &r.Remarks;
    case rSpare10:
        return &r.Spare10;
    case rEntryCodes:
        return r.EntryCodes.data();
    case rEntryBibs:
        return r.EntryBibs.data();
    case rLapMarks:
        return r.LapMarks.data();
    case rLapFixedOrder:
        return r.LapFixedOrder.data();
    case rOverallPenalty:
        return r.OverallPenalty.data();
    case rRegulationStamp:
        return &r.RegulationStamp;
    case rLapTimePenalty:
        return r.LapTimePenalty.data();
    case rLapAddedPenalty:
        return r.LapAddedPenalty.data();
    case rLicenceClass:
        return &r.LicenceClass;
    case rAssistantName:
        return &r.AssistantName;
    case rDisqualified:
        return &r.Disqualified;
    case rRiderReserve18:
        return &r.RiderReserve18;
    case rRiderFieldCount:
        break;
    }
    return nullptr;
}

// Where a field lies in the given layout.
struct Placement
{
    int offset;
    int width;
    int count;
};

// Header calls pass the layout of the header at hand. Rider calls pass true, which makes no
// difference, as same() gives both layouts equal values.
Placement place(const FieldSpec &f, bool six)
{
    return six ? Placement{f.offset, f.width, f.count} : Placement{f.offset4, f.width4, f.count4};
}

// Takes the text up to the first NUL, or the full width when there is none; whatever follows the
// NUL is ignored. Trailing blanks are cut only for fields marked trimRight. Other blank-padded
// fields keep theirs, so "AB" stored in 6 bytes with blanks reads as "AB" and four blanks.
QString decodeText(const char *p, int width, bool trimRight)
{
    const void *nul = std::memchr(p, 0, static_cast<std::size_t>(width));
    std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - p)
                        : static_cast<std::size_t>(width);
    // Cutting single bytes cannot split a double-byte character: the second byte of a code page
    // 932 character is 0x40 or higher, never a blank.
    if (trimRight) {
        while (n > 0 && p[n - 1] == ' ')
            --n;
    }
    // Plain ASCII needs no code page conversion. One byte with its high bit set sends the whole
    // text through the decoder, since the byte after it may look like ASCII and still be the
    // second half of a character.
    if (std::all_of(p, p + n, [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(p, qsizetype(n));
    return QString::fromStdString(platform::sjis::decode(std::string_view(p, n)));
}

// Sets a byte field to width bytes from p, reusing the array it already holds.
void setBytes(QByteArray &field, const char *p, int width)
{
    // Copying into an array of the right size saves an allocation for each field when the same
    // record struct is filled again and again.
    if (field.size() != width)
        field = QByteArray(p, width);
    else
        std::memcpy(field.data(), p, static_cast<std::size_t>(width));
}

// Brings a value to exactly width bytes, cut at the right or filled with NULs, so that comparing
// and copying width bytes never reads past a shorter array.
QByteArray fixedBytes(const QByteArray &value, int width)
{
    QByteArray out = value.left(width);
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), '\0'));
    return out;
}

// Reads one field, element by element, from record bytes into the member at m. The loop runs over
// the six-class count, so elements a four-class record lacks are reset instead of keeping old
// values: of the six SlotClassCodes, 0 to 3 are read and 4 and 5 become 0.
void decodeField(const char *raw, const FieldSpec &f, bool six, void *m)
{
    const Placement pl = place(f, six);
    for (int i = 0; i < f.count; ++i) {
        const bool present = i < pl.count;
        // For an element the layout lacks, p points into the next field; each case tests present
        // before it reads.
        const char *p = raw + pl.offset + i * pl.width;
        switch (f.type) {
        case T::Int16:
            static_cast<std::int16_t *>(m)[i] = present ? qFromLittleEndian<std::int16_t>(p) : 0;
            break;
        case T::Int32:
            static_cast<std::int32_t *>(m)[i] = present ? qFromLittleEndian<std::int32_t>(p) : 0;
            break;
        case T::UInt8:
            static_cast<std::uint8_t *>(m)[i] = present ? static_cast<std::uint8_t>(*p) : 0;
            break;
        case T::Float32: {
            float v = 0.0f;
            if (present) {
                // The bits are read as an integer in file byte order and then copied, as the field
                // may lie at an odd offset (GridFontSize is at 299).
                const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(p);
                std::memcpy(&v, &bits, sizeof v);
            }
            static_cast<float *>(m)[i] = v;
            break;
        }
        case T::Text:
            static_cast<QString *>(m)[i] =
                present ? decodeText(p, pl.width, f.trimRight) : QString();
            break;
        case T::Bytes:
            if (present)
                setBytes(static_cast<QByteArray *>(m)[i], p, pl.width);
            else
                static_cast<QByteArray *>(m)[i] = QByteArray(pl.width, '\0');
            break;
        }
    }
}

// Writes the elements of a field whose value differs from what raw holds.
// The name of a text field as the operator knows it from the windows.
QString fieldLabel(const char *name)
{
    // Shared by the whole program and built on first use. A name without an entry is shown as it
    // stands in the field table.
    static const QHash<QString, QString> labels{
        {QStringLiteral("FilePath"), QStringLiteral("ファイル名")},
        {QStringLiteral("Venue"), QStringLiteral("開催地")},
        {QStringLiteral("GridFontName"), QStringLiteral("フォント名")},
        {QStringLiteral("LicenceNo"), QStringLiteral("ライセンス")},
        {QStringLiteral("Prefecture"), QStringLiteral("所属県")},
        {QStringLiteral("RiderName"), QStringLiteral("氏名")},
        {QStringLiteral("NameReading"), QStringLiteral("ふりがな")},
        {QStringLiteral("Address1"), QStringLiteral("住所")},
        {QStringLiteral("Address2"), QStringLiteral("住所")},
        {QStringLiteral("Phone"), QStringLiteral("電話")},
        {QStringLiteral("Machine1"), QStringLiteral("マシン１")},
        {QStringLiteral("Machine2"), QStringLiteral("マシン２")},
        {QStringLiteral("Club"), QStringLiteral("クラブ名")},
        {QStringLiteral("EmergencyPhone"), QStringLiteral("緊急電話")},
        {QStringLiteral("EntryFee"), QStringLiteral("ｴﾝﾄﾘ-料")},
        {QStringLiteral("PostalCode"), QStringLiteral("郵便番号")},
        {QStringLiteral("RenewalDate"), QStringLiteral("更新年月")},
        {QStringLiteral("BirthDate"), QStringLiteral("生年月日")},
        {QStringLiteral("Remarks"), QStringLiteral("備考")},
        {QStringLiteral("LicenceClass"), QStringLiteral("ライセンス区分")},
        {QStringLiteral("AssistantName"), QStringLiteral("アシスタント氏名")},
    };
    const QString key = QString::fromLatin1(name);
    return labels.value(key, key);
}

// Writes the elements of a field whose value differs from what raw holds. A text CP932 cannot
// hold is not written: the field keeps its bytes and *refused (when not yet set) names it.
void encodeField(char *raw, const FieldSpec &f, bool six, const void *m, char writerPad,
                 platform::UnwritableText *refused)
{
    const Placement pl = place(f, six);
    // Runs over the count of the record's own layout. In a four-class header the values of slots 4
    // and 5 are therefore not written; at the stride of SlotClassCodes they would land on
    // ShowAllSections and the bytes after it.
    for (int i = 0; i < pl.count; ++i) {
        char *p = raw + pl.offset + i * pl.width;
        switch (f.type) {
        case T::Int16: {
            const std::int16_t v = static_cast<const std::int16_t *>(m)[i];
            if (qFromLittleEndian<std::int16_t>(p) != v)
                qToLittleEndian(v, p);
            break;
        }
        case T::Int32: {
            const std::int32_t v = static_cast<const std::int32_t *>(m)[i];
            if (qFromLittleEndian<std::int32_t>(p) != v)
                qToLittleEndian(v, p);
            break;
        }
        case T::UInt8:
            *p = static_cast<char>(static_cast<const std::uint8_t *>(m)[i]);
            break;
        case T::Float32: {
            std::uint32_t bits = 0;
            // Compared as bits, not as numbers, so a NaN that was not changed counts as equal and
            // a change from 0 to -0 is still stored.
            std::memcpy(&bits, &static_cast<const float *>(m)[i], sizeof bits);
            if (qFromLittleEndian<std::uint32_t>(p) != bits)
                qToLittleEndian(bits, p);
            break;
        }
        case T::Text: {
            const QString &v = static_cast<const QString *>(m)[i];
            // Equal text leaves the field's bytes alone, including its old padding and anything
            // behind the first NUL. Without this test, saving an untouched record would rewrite
            // its padding.
            if (decodeText(p, pl.width, f.trimRight) == v)
                break;
            const platform::UnwritableText bad = platform::unwritableText(fieldLabel(f.name), v);
            if (bad.found()) {
                // Only the first refused text is kept, so the operator is told of one field at a
                // time, in table order.
                if (refused && !refused->found())
                    *refused = bad;
                break;
            }
            // Blank and Nul fields have a fixed padding; Writer fields take the one the caller
            // chose through TextPad.
            const char pad = f.pad == P::Blank ? ' ' : f.pad == P::Nul ? '\0' : writerPad;
            platform::sjis::writeField(p, static_cast<std::size_t>(pl.width), v.toStdString(), pad);
            break;
        }
        case T::Bytes: {
            const QByteArray v = fixedBytes(static_cast<const QByteArray *>(m)[i], pl.width);
            if (std::memcmp(p, v.constData(), static_cast<std::size_t>(pl.width)) != 0)
                std::memcpy(p, v.constData(), static_cast<std::size_t>(pl.width));
            break;
        }
        }
    }
}

// Bytes missing at the end read as zeros and bytes beyond one record are dropped, so the decoders
// can rely on a full record whatever length they were given.
RecordBytes toRecord(const QByteArray &bytes)
{
    RecordBytes r{};
    std::memcpy(r.data(), bytes.constData(),
                static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), kRecordSize)));
    return r;
}

QByteArray fromRecord(const RecordBytes &r)
{
    return QByteArray(r.data(), kRecordSize);
}

// Lets each function here take a null error pointer from callers that do not want the reason.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A write refused before anything was written, for a text CP932 cannot hold. Always false.
bool refuseText(const platform::UnwritableText &bad, platform::UnwritableText *refused,
                QString *error)
{
    if (refused)
        *refused = bad;
    setError(error, platform::unwritableMessage(bad));
    return false;
}

// Opens path; an empty path is refused here (QFile would warn on it), and so is anything but a
// regular file.
bool openFile(QFile &f, QIODevice::OpenMode mode, QString *error)
{
    // Tested before the file name reaches the system calls, so that the operator gets a reason in
    // plain words.
    if (f.fileName().isEmpty()) {
        setError(error, QStringLiteral("ファイル名がありません"));
        return false;
    }
    // A folder, a FIFO, a device or a file of /proc where the file should be is refused at once,
    // never waited on.
    int why = 0;
    // A missing file passes this test on purpose: when writing it is created below, and when
    // reading the open call itself reports it.
    if (!platform::safesave::isPlainFile(QFile::encodeName(f.fileName()).toStdString(), &why) &&
        why != ENOENT) {
        setError(error, QString::fromStdString(platform::safesave::reasonText(why)));
        return false;
    }
    // Opened here, so that the operator is told the system's own reason when it fails.
    const int flags =
        (mode & QIODevice::WriteOnly) ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
    // O_CREAT without O_TRUNC: a missing file is made, an existing one keeps its records, as
    // writers replace only the part they seek to.
    const int fd = ::open(QFile::encodeName(f.fileName()).constData(), flags, 0666);
    if (fd < 0) {
        setError(error, QString::fromStdString(platform::safesave::reasonText(errno)));
        return false;
    }
    // AutoCloseHandle passes the descriptor to the QFile, which closes it from then on. When this
    // open fails the descriptor is still ours and is closed by hand.
    if (!f.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, platform::fileErrorReason(f));
        return false;
    }
    return true;
}

// Why a read or write on f failed: the system's reason when the call left its error number
// (cleared before the call), else the reason of the file's own error.
QString failureOf(const QFile &f, int systemError)
{
    // Callers must set errno to 0 just before the call that may fail, or an error left by some
    // earlier call would be reported as the reason.
    return systemError != 0 ? platform::systemErrorReason(systemError)
                            : platform::fileErrorReason(f);
}

} // namespace

// Built once, on first use, and shared afterwards. The rows are in the order of HeaderField, so an
// index serves both the table and member().
const std::vector<FieldSpec> &headerFields()
{
    static const std::vector<FieldSpec> fields = makeHeaderFields();
    return fields;
}

// Built once like the header table, its rows in the order of RiderField.
const std::vector<FieldSpec> &riderFields()
{
    static const std::vector<FieldSpec> fields = makeRiderFields();
    return fields;
}

// --- EventHeader

EventHeader EventHeader::fromBytes(const QByteArray &bytes)
{
    EventHeader h;
    h.raw = toRecord(bytes);
    // The version lies at 230 in both layouts, so it can be read before the layout is known. Only
    // 1 means six classes; any other value, the 0 of an empty record included, is read as four
    // classes.
    const std::int16_t version = qFromLittleEndian<std::int16_t>(h.raw.data() + 230);
    h.layout = version == 1 ? HeaderLayout::SixClass : HeaderLayout::FourClass;
    const bool six = h.layout == HeaderLayout::SixClass;
    const auto &fields = headerFields();
    for (int i = 0; i < hHeaderFieldCount; ++i) {
        if (void *m = member(h, i))
            decodeField(h.raw.data(), fields[i], six, m);
    }
    return h;
}

// Starts from raw and lays the members over it in the header's present layout. With refused null,
// a text that cannot be stored is passed over silently and the old bytes stay, so writers ask
// unwritable() first.
RecordBytes EventHeader::toBytes(platform::UnwritableText *refused) const
{
    RecordBytes out = raw;
    const bool six = layout == HeaderLayout::SixClass;
    const auto &fields = headerFields();
    auto &self = const_cast<EventHeader &>(*this); // member() only hands out addresses
    for (int i = 0; i < hHeaderFieldCount; ++i) {
        // No header field is padded the Writer way, so the blank passed here is never used.
        if (const void *m = member(self, i))
            encodeField(out.data(), fields[i], six, m, ' ', refused);
    }
    return out;
}

// A trial encoding whose bytes are thrown away; it changes neither the header nor a file. It names
// the first text that would be refused.
platform::UnwritableText EventHeader::unwritable() const
{
    platform::UnwritableText refused;
    toBytes(&refused);
    return refused;
}

// Rearranges raw from the four-class to the six-class places and switches the layout. The other
// members keep their values, edits not yet saved included; the next toBytes() puts them at their
// new places. A header already in six-class form is left alone.
void EventHeader::convertToSixClass()
{
    if (layout == HeaderLayout::SixClass)
        return;
    RecordBytes six = raw; // bytes 0..255 and the reserve 357..511 stay as found
    const auto &fields = headerFields();
    for (int i = 0; i < hHeaderFieldCount; ++i) {
        const FieldSpec &f = fields[i];
        // From 357 on the reserve is in place already. Its first eight bytes in the four-class
        // layout, 349 to 356, give way to HeaderReserveLongs, which now fills 341 to 356.
        if (i == hHeaderReserve)
            continue;
        // What four classes hold is copied and the two added elements are zeroed: for
        // SlotClassCodes 8 bytes go to 258 and the 4 from 266 are cleared. The source must be raw
        // and not the buffer being filled, because ShowAllSections still lies at 266 in the old
        // layout and would be lost.
        const int kept = f.count4 * f.width;
        std::memcpy(six.data() + f.offset, raw.data() + f.offset4, static_cast<std::size_t>(kept));
        std::memset(six.data() + f.offset + kept, 0,
                    static_cast<std::size_t>((f.count - f.count4) * f.width));
    }
    // Set after the loop, which has just copied the old version from raw.
    qToLittleEndian<std::int16_t>(1, six.data() + 230);
    raw = six;
    layout = HeaderLayout::SixClass;
    LayoutVersion = 1;
}

// The two counts are valid only as a pair. With 3 laps and 0 sections the slot counts as unset,
// and slotLaps() and slotSections() both fall back to their defaults. A slot outside the range is
// unset too.
bool EventHeader::slotCountsSet(int slot) const
{
    if (slot < 0 || slot >= kClassSlots)
        return false;
    return SlotLapCounts[slot] != 0 && SlotSectionCounts[slot] != 0;
}

int EventHeader::slotLaps(int slot) const
{
    return slotCountsSet(slot) ? SlotLapCounts[slot] : kLaps;
}

int EventHeader::slotSections(int slot) const
{
    return slotCountsSet(slot) ? SlotSectionCounts[slot] : 20;
}

// --- RiderRecord

namespace {

// Decodes n bytes (at most a record; the rest reads as zeros) into r.
void decodeRider(RiderRecord &r, const char *bytes, qsizetype n)
{
    // At most one record is taken. Clearing the rest matters because r may still hold the bytes of
    // an earlier rider.
    const auto size = static_cast<std::size_t>(std::clamp<qsizetype>(n, 0, kRecordSize));
    std::memcpy(r.raw.data(), bytes, size);
    std::memset(r.raw.data() + size, 0, r.raw.size() - size);
    const auto &fields = riderFields();
    for (int i = 0; i < rRiderFieldCount; ++i)
        decodeField(r.raw.data(), fields[i], true, member(r, i));
}

} // namespace

// A short array gives a rider whose missing part is zeros; an empty one gives a rider without
// entries or lap marks.
RiderRecord RiderRecord::fromBytes(const QByteArray &bytes)
{
    RiderRecord r;
    decodeRider(r, bytes.constData(), bytes.size());
    return r;
}

// Lays the members over raw like the header's toBytes(). The chosen padding reaches only Writer
// fields whose text changed; unchanged fields keep the padding they were read with.
RecordBytes RiderRecord::toBytes(TextPad pad, platform::UnwritableText *refused) const
{
    RecordBytes out = raw;
    const char writerPad = pad == TextPad::Blank ? ' ' : '\0';
    const auto &fields = riderFields();
    auto &self = const_cast<RiderRecord &>(*this);
    for (int i = 0; i < rRiderFieldCount; ++i)
        encodeField(out.data(), fields[i], true, member(self, i), writerPad, refused);
    return out;
}

// The padding has no bearing on whether a text can be stored, so either choice gives the same
// answer.
platform::UnwritableText RiderRecord::unwritable() const
{
    platform::UnwritableText refused;
    toBytes(TextPad::Nul, &refused);
    return refused;
}

// The entries end at the first zero code. Codes 3, 5, 0, 7 give 2, and the 7 behind the gap is not
// seen, so entries have to be kept packed to the front.
int RiderRecord::entryCount() const
{
    int n = 0;
    while (n < kEntries && EntryCodes[n] != 0)
        ++n;
    return n;
}

// Searches only the counted entries, so code 0 is never found and gives -1. With a code entered
// twice the first one wins.
int RiderRecord::entryIndexOf(int entryCode) const
{
    const int n = entryCount();
    for (int i = 0; i < n; ++i) {
        if (EntryCodes[i] == entryCode)
            return i;
    }
    return -1;
}

// Laps are numbered from 1 while LapMarks starts at 0. One byte other than NUL among a lap's marks
// makes it registered; a number outside 1 to kLaps is simply not registered.
bool RiderRecord::lapRegistered(int lap) const
{
    if (lap < 1 || lap > kLaps)
        return false;
    const QByteArray &m = LapMarks[lap - 1];
    return std::any_of(m.begin(), m.end(), [](char c) { return c != '\0'; });
}

// --- Files

bool readRecord(const QString &path, qint64 k, RecordBytes &out, QString *error)
{
    // Cleared first, so whatever the file does not supply reads as zeros.
    out.fill('\0');
    if (k < 1) {
        setError(error, QStringLiteral("レコード番号 %1 は範囲外です").arg(k));
        return false;
    }
    QFile f(path);
    if (!openFile(f, QIODevice::ReadOnly, error))
        return false;
    const qint64 offset = (k - 1) * kRecordSize;
    errno = 0;
    // A record past the end is no error. In a file of 700 bytes record 2 starts at 512 and gets
    // 188 bytes, the rest staying zero; record 3 starts at 1024, is not read at all, and the call
    // still succeeds.
    if (offset < f.size() && f.seek(offset)) {
        if (f.read(out.data(), kRecordSize) < 0) {
            setError(error, failureOf(f, errno));
            out.fill('\0');
            return false;
        }
    }
    return true;
}

// Writes length bytes at the start of record k. A length below a full record leaves the rest of
// that record in the file untouched, which writeHeaderView() relies on.
bool writeRecord(const QString &path, qint64 k, const char *data, int length, QString *error)
{
    if (k < 1 || !data || length < 0 || length > kRecordSize) {
        setError(error, QStringLiteral("レコード番号 %1 は範囲外です").arg(k));
        return false;
    }
    QFile f(path);
    // A read-only event file is left as it is, whoever runs the program.
    int why = 0;
    if (!platform::safesave::mayWrite(QFile::encodeName(path).toStdString(), &why)) {
        setError(error, QString::fromStdString(platform::safesave::reasonText(why)));
        return false;
    }
    if (!openFile(f, QIODevice::ReadWrite, error))
        return false;
    const qint64 offset = (k - 1) * kRecordSize;
    errno = 0;
    // Records skipped on the way are filled with zeros. Writing record 5 into a file of 512 bytes
    // first grows it to 2048, so records 2 to 4 exist and read as empty.
    if (f.size() < offset && !f.resize(offset)) {
        setError(error, failureOf(f, errno));
        return false;
    }
    errno = 0;
    // QFile buffers what it is given; the flush makes a full disk show up here instead of going
    // unnoticed when the file closes.
    if (!f.seek(offset) || f.write(data, length) != length || !f.flush()) {
        setError(error, failureOf(f, errno));
        return false;
    }
    return true;
}

bool readHeader(const QString &path, EventHeader &header, QString *error)
{
    // On failure the caller's header is left as it was.
    RecordBytes r;
    if (!readRecord(path, 1, r, error))
        return false;
    header = EventHeader::fromBytes(fromRecord(r));
    return true;
}

bool writeHeader(const QString &path, EventHeader &header, HeaderWrite mode,
                 platform::UnwritableText *refused, QString *error)
{
    // Tested before the conversion, so that a refused header keeps its layout and its raw bytes.
    if (const platform::UnwritableText bad = header.unwritable(); bad.found())
        return refuseText(bad, refused, error);
    if (mode == HeaderWrite::SixClass) {
        header.convertToSixClass();
        // convertToSixClass() returns early for a header already in six-class form, where this
        // member may have been changed since it was read. Any value but 1 in the file would have
        // it read back as four-class.
        header.LayoutVersion = 1;
    }
    const RecordBytes bytes = header.toBytes();
    if (!writeRecord(path, 1, bytes.data(), kRecordSize, error))
        return false;
    header.raw = bytes;
    return true;
}

// Stores only the first kHeaderViewSize bytes of the header and never converts it: the layout
// stays, and so does the rest of record 1 in the file. For the same reason only that part of raw
// is brought up to date.
bool writeHeaderView(const QString &path, EventHeader &header, platform::UnwritableText *refused,
                     QString *error)
{
    if (const platform::UnwritableText bad = header.unwritable(); bad.found())
        return refuseText(bad, refused, error);
    const RecordBytes bytes = header.toBytes();
    if (!writeRecord(path, 1, bytes.data(), kHeaderViewSize, error))
        return false;
    std::memcpy(header.raw.data(), bytes.data(), kHeaderViewSize);
    return true;
}

// Makes the file anew from the header alone, kHeaderViewSize bytes long. Riders are added later by
// writeRider(), which extends the file up to their record as needed.
bool createEventFile(const QString &path, EventHeader &header, platform::UnwritableText *refused,
                     QString *error)
{
    if (const platform::UnwritableText bad = header.unwritable(); bad.found())
        return refuseText(bad, refused, error);
    const RecordBytes bytes = header.toBytes();
    if (path.isEmpty()) {
        setError(error, QStringLiteral("ファイル名がありません"));
        return false;
    }
    if (!platform::saveWholeFile(path, QByteArray(bytes.data(), kHeaderViewSize), error))
        return false;
    std::memcpy(header.raw.data(), bytes.data(), kHeaderViewSize);
    return true;
}

bool readRider(const QString &path, qint64 k, RiderRecord &rider, QString *error)
{
    RecordBytes r;
    if (!readRecord(path, k, r, error))
        return false;
    // Replaced only after a successful read. A number beyond the end of the file succeeds too and
    // gives an empty rider.
    rider = RiderRecord::fromBytes(fromRecord(r));
    return true;
}

bool writeRider(const QString &path, qint64 k, RiderRecord &rider, TextPad pad,
                platform::UnwritableText *refused, QString *error)
{
    platform::UnwritableText bad;
    // One encoding serves both the check and the write: when a text was refused the bytes are
    // dropped and the file is not opened.
    const RecordBytes bytes = rider.toBytes(pad, &bad);
    if (bad.found())
        return refuseText(bad, refused, error);
    if (!writeRecord(path, k, bytes.data(), kRecordSize, error))
        return false;
    // Later encodings compare against raw, so it has to match what the file now holds.
    rider.raw = bytes;
    return true;
}

// Reads just the count at the start of the header. A result of 0 is ambiguous, as a failed read
// and an empty file both give it; ok tells them apart.
std::int32_t lastRecordNo(const QString &path, bool *ok)
{
    RecordBytes r;
    const bool read = readRecord(path, 1, r);
    if (ok)
        *ok = read;
    return read ? qFromLittleEndian<std::int32_t>(r.data()) : 0;
}

// Counts complete records less the header. With 512-byte records 1600 bytes hold 3, which gives 2
// riders, the odd 64 bytes not counting. A file shorter than one record gives 0, not -1.
int wholeRiderRecords(qint64 fileSize)
{
    return fileSize >= kRecordSize ? int(fileSize / kRecordSize - 1) : 0;
}

// Judges a file by its size and by the record count in its header. Where it cannot be examined or
// read, error says why and no verdict is set here.
EventFileCheck checkEventFile(const QString &path)
{
    EventFileCheck c;
    int why = 0;
    const std::string local = QFile::encodeName(path).toStdString();
    if (path.isEmpty() || !platform::safesave::isPlainFile(local, &why)) {
        c.error =
            QString::fromStdString(platform::safesave::reasonText(path.isEmpty() ? ENOENT : why));
        return c;
    }
    const qint64 size = QFileInfo(path).size();
    // The bound is the header view and not a whole record, because createEventFile() writes no
    // more than that and a file just made has to pass.
    if (size < kHeaderViewSize) {
        c.verdict = EventFileCheck::Verdict::NotEventFile;
        return c;
    }
    EventHeader header;
    if (!readHeader(path, header, &c.error))
        return c;
    // The count includes the header, so 1 is the lowest valid value and means no riders.
    if (header.LastRecordNo < 1 || header.LastRecordNo > kMaxRecordNo) {
        c.verdict = EventFileCheck::Verdict::NotEventFile;
        return c;
    }
    c.claimedRiders = header.LastRecordNo - 1;
    // With a count of 5 in a file of 2048 bytes, 4 riders are claimed and 2048 / 512 - 1 = 3 are
    // present, so the file is truncated. A longer file than claimed is accepted.
    c.presentRiders = wholeRiderRecords(size);
    c.verdict = c.presentRiders < c.claimedRiders ? EventFileCheck::Verdict::Truncated
                                                  : EventFileCheck::Verdict::EventFile;
    return c;
}

QString notEventFileText(const QString &path)
{
    return path + QStringLiteral("\r\n\r\n") +
           QStringLiteral("このファイルは大会ファイルではありません。開くことはできません。");
}

// Both numbers get the header added back, since the text speaks of records and not of riders: 4
// claimed and 3 present riders are told as 5 and 4.
QString shortEventFileText(const QString &path, const EventFileCheck &check)
{
    return QStringLiteral("%1 のヘッダーは %2 件の記録を示していますが、"
                          "ファイルには %3 件しかありません。\r"
                          "ファイルにある記録だけを表示します。")
        .arg(path)
        .arg(check.claimedRiders + 1)
        .arg(check.presentRiders + 1);
}

// Reads the header and all the riders it claims in one pass through a block reader. On success
// riders[i] is record i + 2 and the size is the clamped count less one: records the file lacks
// come as empty riders. On failure riders is empty, though header may already be replaced.
bool readEventFile(const QString &path, EventHeader &header, std::vector<RiderRecord> &riders,
                   QString *error)
{
    riders.clear();
    RecordReader reader(path, kPassBlockRecords);
    RecordBytes bytes;
    if (!reader.read(1, bytes)) {
        setError(error, reader.errorString());
        return false;
    }
    header = EventHeader::fromBytes(fromRecord(bytes));
    // A damaged count must not decide how much memory is reserved: below 1 it is taken as a file
    // without riders, and it is capped at kMaxRecordNo.
    const int last = std::clamp<std::int32_t>(header.LastRecordNo, 1, kMaxRecordNo);
    riders.reserve(static_cast<std::size_t>(last - 1));
    for (int k = 2; k <= last; ++k) {
        if (!reader.read(k, bytes)) {
            setError(error, reader.errorString());
            riders.clear();
            return false;
        }
        decodeRider(riders.emplace_back(), bytes.data(), kRecordSize);
    }
    return true;
}

RecordReader::RecordReader(const QString &path, int blockRecords)
    : file_(std::make_unique<QFile>(path)), blockRecords_(std::max(1, blockRecords))
{
    // A failed open is not reported here: error_ keeps the reason and each read() then fails. The
    // size is taken once, so records appended later read as empty.
    if (openFile(*file_, QIODevice::ReadOnly, &error_))
        size_ = file_->size();
}

RecordReader::~RecordReader() = default;

bool RecordReader::isOpen() const
{
    return file_->isOpen();
}

// Loads up to blockRecords_ records starting at k itself, which suits reading forwards; stepping
// backwards loads a block for each record. read() calls it only for a record that starts inside
// the file, so length is above zero.
bool RecordReader::readBlock(qint64 k)
{
    const qint64 offset = (k - 1) * kRecordSize;
    const qint64 length = std::min<qint64>(qint64(blockRecords_) * kRecordSize, size_ - offset);
    block_.resize(length);
    // 0 marks the buffer as holding nothing. It is set before reading, so a failure halfway cannot
    // leave bytes that a later read() would take for the old block.
    blockFirst_ = 0;
    errno = 0;
    if (!file_->seek(offset)) {
        error_ = failureOf(*file_, errno);
        return false;
    }
    const qint64 got = file_->read(block_.data(), length);
    if (got != length) {
        // A file cut short since it was opened reads fewer bytes without any error.
        error_ = got >= 0 && errno == 0 && file_->error() == QFileDevice::NoError
                     ? QStringLiteral("ファイルが途中で終わっています")
                     : failureOf(*file_, errno);
        return false;
    }
    blockFirst_ = k;
    return true;
}

bool RecordReader::read(qint64 k, RecordBytes &out)
{
    out.fill('\0');
    if (k < 1) {
        error_ = QStringLiteral("レコード番号 %1 は範囲外です").arg(k);
        return false;
    }
    if (!file_->isOpen())
        return false;
    const qint64 offset = (k - 1) * kRecordSize;
    // As in readRecord(), a record past the end is an empty one and no error.
    if (offset >= size_)
        return true;
    if (blockRecords_ > 1) {
        // With blocks of 64 and a first read of record 1, records 1 to 64 come from the buffer and
        // record 65 loads the next block.
        if ((blockFirst_ == 0 || k < blockFirst_ || k >= blockFirst_ + blockRecords_) &&
            !readBlock(k))
            return false;
        const qint64 at = (k - blockFirst_) * kRecordSize;
        // The last block may end inside a record; the part it lacks stays zero from the fill
        // above.
        const qint64 n = std::min<qint64>(kRecordSize, block_.size() - at);
        std::memcpy(out.data(), block_.constData() + at, std::size_t(n));
        return true;
    }
    errno = 0;
    if (!file_->seek(offset) || file_->read(out.data(), kRecordSize) < 0) {
        error_ = failureOf(*file_, errno);
        out.fill('\0');
        return false;
    }
    return true;
}

// Decodes four fields instead of the whole record, for searches that go through many riders. keys
// is left as it was when the read fails.
bool RecordReader::readRiderKeys(qint64 k, RiderKeys &keys)
{
    RecordBytes r;
    if (!read(k, r))
        return false;
    const auto &fields = riderFields();
    decodeField(r.data(), fields[rLicenceNo], true, &keys.LicenceNo);
    decodeField(r.data(), fields[rRiderName], true, &keys.RiderName);
    decodeField(r.data(), fields[rEntryCodes], true, keys.EntryCodes.data());
    decodeField(r.data(), fields[rEntryBibs], true, keys.EntryBibs.data());
    return true;
}

bool RecordReader::readRider(qint64 k, RiderRecord &rider)
{
    RecordBytes r;
    if (!read(k, r))
        return false;
    // Each field of rider is overwritten, so one struct can be passed again for the next record,
    // and its byte arrays are then reused.
    decodeRider(rider, r.data(), kRecordSize);
    return true;
}

} // namespace common
