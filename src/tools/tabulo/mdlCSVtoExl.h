#pragma once
// The converter's rules without its window: the grid's 22 columns and their cell texts (bib
// text, bib sort key, age), loading one event of an event file into the grid, the order of its
// rows, and the file-name helpers.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace platform {
class Grid;
}

namespace tabulo {

// The grid's columns.
enum Column : int {
    ColClass = 0,
    ColClassCode = 1,
    ColSortKey = 2,
    ColBirthDate = 3,
    ColZno = 4,
    ColName = 5,
    ColReading = 6,
    ColAge = 7,
    ColLicence = 8,
    ColPrefecture = 9,
    ColClub = 10,
    ColMachine1 = 11,
    ColMachine2 = 12,
    ColPostal = 13,
    ColAddress1 = 14,
    ColAddress2 = 15,
    ColPhone = 16,
    ColEmergency = 17,
    ColRemarks = 18,
    ColEntryFee = 19,
    ColLicenceClass = 20,
    ColAssistant = 21,
    ColumnCount = 22,
};

// Headings of row 0 (columns 1 to 3 have none) and the widths in twips.
QString heading(int col);
int columnWidth(int col);

// The bib as shown: "" for 0, "01".."09" for 1001..1009, the last three digits above 1009,
// otherwise its digits.
QString bibText(int bib);
// The bib's sort key: the bib, or (bib − 1000) ÷ 100 for a leading-zero bib when those come first.
float sortKey(int bib, bool leadingZeroFirst);
QString numberText(float value);
// The sort key written the other way round when the option changes (none when it stays).
QString rekeyed(const QString &key, bool leadingZeroFirst);

// A calendar day as numbers (month and day may be 0 when a file gives no more).
struct DayNumbers
{
    int year = 0, month = 0, day = 0;
};
// The age in whole years at ref of a birth-date field ("yyyymmdd", blanks inside the parts
// skipped), with one leading blank; "" when the birth year is 0 or less.
QString ComputeAge(const QString &birthDate, const DayNumbers &ref);

// Every CR LF pair, then every remaining LF removed; a lone CR stays.
QString StripLineBreaks(const QString &text);
// A record text of `bytes` bytes as a cell shows it: NULs gone, blanks added up to `bytes`
// characters.
QString fieldText(const QString &text, int bytes);

// Class names by class code 1..25 (index 0 unused).
using ClassNames = std::array<QString, 26>;
// Reads the class master of an event from the program folder into names (codes 1..25); codes
// the master does not list keep their names. False when the master cannot be read.
bool LoadClassNames(const QString &programFolder, int eventCode, ClassNames &names);
// The events of the event master (every line of code 1 or more, hidden ones too).
struct EventItem
{
    int code = 0;
    QString name;
};
bool readEvents(const QString &programFolder, QList<EventItem> &events);

struct LoadOptions
{
    int eventCode = 0;
    bool leadingZeroFirst = false; // "01-099を上位に表示"
    bool ageAtMeeting = true;      // "年齢は開催日を基準"
    DayNumbers today;
};

struct LoadResult
{
    bool loaded = false; // false: fewer than 2 records, or the file could not be read
    int rows = 0;
    DayNumbers meeting; // the meeting's first day, or today when the file has no year
    QString error;      // why the file could not be read
};

// Sets up the grid's columns, widths, alignments and headings, without data rows.
void setUpGrid(platform::Grid &grid);
// Loads the riders of one event into the grid: one row per rider, for its first entry in the
// event, sorted by class code and bib key. A file of fewer than 2 records, or one that cannot
// be read, empties the grid.
LoadResult LoadEntryFile(const QString &path, const ClassNames &classes, const LoadOptions &options,
                         platform::Grid &grid);
// Sorts the data rows by class code and bib sort key (numbers as numbers).
void sortRows(platform::Grid &grid);
// Rewrites the bib sort keys for the option and sorts again.
void rekeyRows(platform::Grid &grid, bool leadingZeroFirst);
// Rewrites every age at ref.
void recomputeAges(platform::Grid &grid, const DayNumbers &ref);

} // namespace tabulo
