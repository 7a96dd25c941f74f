/*
 * Fills the rider grid from one event of an event file and keeps its order and ages current
 * afterwards. LoadEntryFile resets the grid, reads the records, writes one row per matching rider
 * through writeRow, and sorts. The class code, sort key and birth date stay in the grid as cell
 * text, so rekeyRows and recomputeAges work from the grid alone and never reopen the file. Those
 * two therefore depend on the exact text that writeRow stored in these columns.
 */
#include "mdlCSVtoExl.h"

#include "common/EventFile.h"
#include "common/Masters.h"
#include "platform/AgeInYears.h"
#include "platform/Grid.h"

#include <QFileInfo>

namespace tabulo {

namespace {

struct ColumnSpec
{
    const char16_t *heading;
    int width;
};
// The entries must stand in the order of the Column enum, because heading and columnWidth use the
// column number as the index. The three entries of width 0 hold the values for sorting and for the
// age.
const ColumnSpec kColumns[ColumnCount] = {
    {u"クラス", 1300},
    {u"", 0},
    {u"", 0},
    {u"", 0},
    {u"Zno", 540},
    {u"氏名", 1300},
    {u"フリカナ", 1300},
    {u"歳", 400},
    {u"ﾗｲｾﾝｽ", 900},
    {u"所属県", 900},
    {u"クラブ", 2800},
    {u"マシン１", 1200},
    {u"マシン２", 1200},
    {u"郵便番号", 900},
    {u"住所１", 3200},
    {u"住所２", 3200},
    {u"自宅Tel", 1300},
    {u"緊急Tel", 1300},
    {u"備考", 1200},
    {u"ｴﾝﾄﾘｰ料", 1000},
    {u"ﾗｲｾﾝｽ区分", 1300},
    {u"アシスタント", 1300},
};

// The number of a part of a birth date: its blanks removed, the whole rest must be an integer
// (else 0).
int wholeNumberIgnoringBlanks(const QString &text, int from, int length)
{
    // A text that ends before the part gives an empty string here, which fails the conversion and
    // counts as 0. Blanks inside are dropped, so " 3" reads as 3.
    QString digits = text.mid(from, length);
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    const int v = digits.toInt(&ok);
    return ok ? v : 0;
}

// The cell of a record text: one blank in front, line breaks removed or kept.
QString cellOf(const QString &text, int bytes, bool stripBreaks)
{
    const QString t = fieldText(text, bytes);
    return QLatin1Char(' ') + (stripBreaks ? StripLineBreaks(t) : t);
}

// The order of two steps matters: the age is computed from the birth-date cell of the same row, so
// that cell must be written first. The birth date goes in without the leading blank the record
// texts get, since ComputeAge cuts it at fixed positions 0, 4 and 6.
void writeRow(platform::Grid &grid, int row, const common::RiderRecord &r, const QString &className,
              int classCode, int bib, const LoadOptions &o, const DayNumbers &ref)
{
    auto set = [&](int col, const QString &text) { grid.setTextMatrix(row, col, text); };
    set(ColClass, className);
    set(ColClassCode, QString::number(classCode));
    set(ColSortKey, numberText(sortKey(bib, o.leadingZeroFirst)));
    set(ColBirthDate, fieldText(r.BirthDate, 8));
    set(ColZno, bibText(bib));
    set(ColName, cellOf(r.RiderName, 14, true));
    set(ColReading, cellOf(r.NameReading, 14, true));
    set(ColAge, ComputeAge(grid.textMatrix(row, ColBirthDate), ref));
    set(ColLicence, cellOf(r.LicenceNo, 6, true));
    set(ColPrefecture, cellOf(r.Prefecture, 8, true));
    set(ColClub, cellOf(r.Club, 34, true));
    set(ColMachine1, cellOf(r.Machine1, 12, true));
    set(ColMachine2, cellOf(r.Machine2, 12, true));
    set(ColPostal, cellOf(r.PostalCode, 8, false));
    set(ColAddress1, cellOf(r.Address1, 38, false));
    set(ColAddress2, cellOf(r.Address2, 38, false));
    set(ColPhone, cellOf(r.Phone, 13, false));
    set(ColEmergency, cellOf(r.EmergencyPhone, 13, false));
    set(ColRemarks, cellOf(r.Remarks, 15, false));
    set(ColEntryFee, cellOf(r.EntryFee, 5, true));
    set(ColLicenceClass, cellOf(r.LicenceClass, 10, true));
    set(ColAssistant, cellOf(r.AssistantName, 14, true));
}

} // namespace

// Neither this nor columnWidth checks col, which must be from 0 to ColumnCount - 1.
QString heading(int col)
{
    return QString::fromUtf16(kColumns[col].heading);
}

int columnWidth(int col)
{
    return kColumns[col].width;
}

QString bibText(int bib)
{
    if (bib == 0)
        return QString();
    // 1005 gives "05" and 1010 gives "010". 1000 itself meets neither test and is shown in full.
    if (bib >= 1001 && bib <= 1009)
        return QString::number(bib).right(2);
    if (bib > 1009)
        return QString::number(bib).right(3);
    return QString::number(bib);
}

// With the option on, 1005 becomes 0.05 and 1099 becomes 0.99, so both sort ahead of bib 1. 1000
// is not above the limit and keeps its value.
float sortKey(int bib, bool leadingZeroFirst)
{
    if (leadingZeroFirst && bib > 1000)
        return float(bib - 1000) / 100.0f;
    return float(bib);
}

QString numberText(float value)
{
    // Seven significant digits hide the float's binary error: 0.05f shows as "0.05" and not as a
    // long row of digits.
    return QString::number(double(value), 'g', 7);
}

QString rekeyed(const QString &key, bool leadingZeroFirst)
{
    const float v = key.toFloat();
    // 1005 becomes "0.05". A key already in that form is not above 1000, so a repeated call leaves
    // it alone.
    if (leadingZeroFirst && v > 1000)
        return numberText((v - 1000.0f) / 100.0f);
    // 0.05 becomes 0.05 × 100 + 1000 = 1005. Rounding is needed because such fractions have no
    // exact float value.
    if (!leadingZeroFirst && v < 1)
        return numberText(float(qRound(v * 100.0f + 1000.0f)));
    return key;
}

QString ComputeAge(const QString &birthDate, const DayNumbers &ref)
{
    const int year = wholeNumberIgnoringBlanks(birthDate, 0, 4);
    if (year <= 0)
        return QString();
    const int month = wholeNumberIgnoringBlanks(birthDate, 4, 2);
    const int day = wholeNumberIgnoringBlanks(birthDate, 6, 2);
    const long long age = platform::ageInYears(year, month, day, ref.year, ref.month, ref.day);
    // A negative age gets no blank, as its minus sign takes that place.
    return age < 0 ? QString::number(age) : QLatin1Char(' ') + QString::number(age);
}

QString StripLineBreaks(const QString &text)
{
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    t.remove(QLatin1Char('\n'));
    return t;
}

QString fieldText(const QString &text, int bytes)
{
    QString t = text;
    t.remove(QChar(0));
    // Only short texts change; a longer one is kept whole, not cut.
    if (t.size() < bytes)
        t += QString(bytes - t.size(), QLatin1Char(' '));
    return t;
}

// Entries are appended, so whatever the list already holds stays in it.
bool readEvents(const QString &programFolder, QList<EventItem> &events)
{
    common::MasterRead status = common::MasterRead::Ok;
    const QList<common::MasterEntry> entries = common::readEventMaster(programFolder, &status);
    for (const common::MasterEntry &e : entries)
        if (e.code >= 1)
            events.append({e.code, e.name});
    return status != common::MasterRead::Missing;
}

bool LoadClassNames(const QString &programFolder, int eventCode, ClassNames &names)
{
    common::MasterRead status = common::MasterRead::Ok;
    const QList<common::MasterEntry> entries =
        common::readClassMaster(programFolder, eventCode, &status);
    // The range test also keeps the index inside the 26 elements of ClassNames.
    for (const common::MasterEntry &e : entries)
        if (e.code >= 1 && e.code <= 25)
            names[std::size_t(e.code)] = e.name;
    return status != common::MasterRead::Missing;
}

void setUpGrid(platform::Grid &grid)
{
    // Cutting the grid to one row drops the data rows of an earlier load.
    grid.setRows(1);
    grid.setCols(ColumnCount);
    grid.setFixedRows(1);
    grid.setFixedCols(6);
    for (int c = 0; c < ColumnCount; ++c) {
        grid.setColWidth(c, columnWidth(c));
        grid.setTextMatrix(0, c, heading(c));
        if (c >= ColZno)
            grid.setFixedAlignment(c, platform::AlignCenterCenter);
    }
    grid.setColAlignment(ColClass, platform::AlignCenterCenter);
    grid.setColAlignment(ColAge, platform::AlignRightCenter);
}

LoadResult LoadEntryFile(const QString &path, const ClassNames &classes, const LoadOptions &options,
                         platform::Grid &grid)
{
    LoadResult result;
    common::EventHeader header;
    std::vector<common::RiderRecord> riders;
    // A file that cannot be read leaves the grid with its headings only.
    setUpGrid(grid);
    if (!common::readEventFile(path, header, riders, &result.error))
        return result;
    if (header.LastRecordNo < 2)
        return result; // nothing to show: the grid keeps its headings only
    result.loaded = true;
    // Without a meeting year both settings of ageAtMeeting give ages at today.
    if (header.MeetingYear == 0)
        result.meeting = options.today;
    else
        result.meeting = {header.MeetingYear, header.MeetingFromMonth, header.MeetingFromDay};
    const DayNumbers ref = options.ageAtMeeting ? result.meeting : options.today;
    // Room for every rider is made first, since the number of matches is not known yet; the
    // surplus is cut after the loop.
    grid.setRows(int(riders.size()) + 1);
    int row = 0;
    for (const common::RiderRecord &r : riders) {
        for (int i = 0; i < common::kEntries; ++i) {
            const int code = r.EntryCodes[std::size_t(i)];
            // A zero code ends the rider's entries, so later slots are not looked at.
            if (code == 0)
                break;
            // A code is event × 100 + class: 503 is class 3 of event 5.
            const int cls = code % 100;
            if ((code - cls) / 100 != options.eventCode)
                continue;
            // A class outside 1 to 25 still gets its row, with an empty class name.
            const QString name = cls >= 1 && cls <= 25 ? classes[std::size_t(cls)] : QString();
            writeRow(grid, ++row, r, name, cls, r.EntryBibs[std::size_t(i)], options, ref);
            // Stopping at the first match keeps a rider to one row, so the rows made above always
            // suffice.
            break;
        }
    }
    grid.setRows(row + 1);
    sortRows(grid);
    result.rows = row;
    return result;
}

void sortRows(platform::Grid &grid)
{
    // Sorting needs at least two data rows besides the heading row.
    if (grid.rows() > 2)
        grid.sortRows(1, grid.rows() - 1,
                      {{ColClassCode, platform::SortGenericAscending},
                       {ColSortKey, platform::SortGenericAscending}});
}

// Only the hidden key changes, not the bib shown. The new sort is needed because leading-zero bibs
// move within their class.
void rekeyRows(platform::Grid &grid, bool leadingZeroFirst)
{
    for (int r = 1; r < grid.rows(); ++r)
        grid.setTextMatrix(r, ColSortKey,
                           rekeyed(grid.textMatrix(r, ColSortKey), leadingZeroFirst));
    sortRows(grid);
}

// The order of the rows does not depend on the age, so no sort follows.
void recomputeAges(platform::Grid &grid, const DayNumbers &ref)
{
    for (int r = 1; r < grid.rows(); ++r)
        grid.setTextMatrix(r, ColAge, ComputeAge(grid.textMatrix(r, ColBirthDate), ref));
}

} // namespace tabulo
