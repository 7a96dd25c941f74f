#pragma once
// The choice of classes the entry list and the Web entry CSV start from, without widgets: the
// events and classes the masters offer, the scan of the class index that finds the entries of
// each chosen class in bib order, the selection state the scan leaves for the page renderer, the
// preview and the CSV writer, and the page arithmetic of a class (30 entries a page).
//
// Entries are kept as positions in the class index, not as copies of riders: a reader fetches
// the record number stored at a position when it needs the rider, and the stored bib follows
// from the position itself.
#include "common/EventFile.h"
#include "common/Masters.h"

#include <QFile>

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace entry::print {

inline constexpr int kRowsPerPage = 30;
// Chosen classes are counted 0..25 (a class master holds at most 26 lines).
inline constexpr int kMaxChosen = 26;

// The selection state of the entry program (module level: the print window, its preview and the
// CSV window all read and rebuild it).
struct PrnSelection
{
    std::array<std::int16_t, kMaxChosen> PrnEntryCount{};
    // Per chosen class, its entries in scan order: the 1-based byte position in the class index
    // of the slot that holds the entry's record number.
    std::vector<std::vector<std::int32_t>> PrnEntryPos;
    std::int16_t PrnClassLast = -1;
    std::array<std::int32_t, kMaxChosen> PrnClassOffset{};
    std::int32_t PrnEventBase = 0;
    std::int16_t PrnShowClass = 0;
    std::int16_t PrnShowPage = 1;
    std::int16_t PrnPreviewSiz = 3;
    // The list texts of the chosen classes (CsvClassName).
    QStringList classNames;

    int chosen() const { return PrnClassLast + 1; }
    // Empties the counts, positions and offsets (the print window's "戻る").
    void clear();
    // Stored bib of entry k of chosen class n.
    int storedBib(int n, int k) const;
};

// A class offered in the class list: its list text and item data (event code x 100 + class).
struct OfferedClass
{
    QString name;
    int entryCode = 0;
};

// The events of the event master offered for input with codes above 0, in file order.
QList<common::MasterEntry> offeredEvents(const QString &programFolder);
// The classes of an event's class master offered with codes above 0, in file order.
QList<OfferedClass> offeredClasses(const QString &programFolder, int eventCode);
// The list row of an event code among the offered events; 0 when the code is not offered.
int eventRowOfCode(const QList<common::MasterEntry> &events, int eventCode);

// 1-based byte position of the slot of (event, class, stored bib) in the class index, in 32-bit
// arithmetic: 25 x (2200 x (E - 1) + 1) + 2200 x (C - 1) + 2 x (B - 1).
std::int32_t eventBase(int eventCode);
std::int32_t slotPosition(int eventCode, int classCode, int storedBib);
// The stored bib of a slot position: (position + 2 - event base - class offset) / 2.
int storedBibAt(std::int32_t position, std::int32_t eventBase, std::int32_t classOffset);
// A stored bib as it is shown and written: "0" and the bib less 1000 above 1000, else decimal.
QString bibText(int storedBib);

// Scans the class index (dbclass1.dbs) for the chosen classes, in the order given, and rebuilds
// the selection state: stored bibs 1..999 then 1001..1099, or the other way round when
// leadingZeroFirst. The preview's first class and page go back to 0 and 1. Returns the number of
// entries of all chosen classes; -1 with *error when the index cannot be read (a missing index
// holds no entries).
int countEntries(PrnSelection &sel, const QString &classIndexPath,
                 const QList<OfferedClass> &chosen, bool leadingZeroFirst,
                 QString *error = nullptr);

// Pages of a class with `entries` entries (0 for none).
int pageCount(int entries);

// A page box after the operator left it: the value as a whole number, below 1 raised to 1, above
// the class's pages lowered to them. The other box of the row follows: a to-page below the new
// from-page takes it (a from-page above the new to-page likewise) when the value is at most the
// class's pages.
struct PageRange
{
    QString from;
    QString to;
};
PageRange fromPageLeft(const PageRange &boxes, int pages);
PageRange toPageLeft(const PageRange &boxes, int pages);

// The riders of the selection: the class index and the working copy opened once for a run of
// reads (a page, a CSV file).
class SelectedRiders
{
public:
    SelectedRiders(const QString &riderFile, const QString &classIndexFile);
    // False when either file cannot be opened; error() says why.
    bool isOpen() const { return open_; }
    QString error() const { return error_; }
    // The rider whose record number the class index holds at a 1-based slot position; false
    // (error() says why) when it cannot be read or the index names no rider of the working copy.
    bool riderAt(std::int32_t position, common::RiderRecord &rider);

private:
    QFile index_;
    common::RecordReader records_;
    std::int32_t last_ = 1; // LastRecordNo of the working copy
    bool open_ = false;
    QString error_;
};

// The number a box's text begins with (blanks skipped; 0 when none), as a whole number.
int wholeNumber(const QString &text);

} // namespace entry::print
