#pragma once
// The riders a label run lists: read from an event file or the entry program's working copy,
// filtered by event and class, one row per rider.
#include "common/Masters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace labels {

// The classes of the class combo: the offered classes of the event's class master with a code
// above 0, in file order.
struct ClassList
{
    QList<int> codes;
    QStringList names;
    // Names of every class the master names (offered or not), by code; for entries in a class
    // the combo does not list.
    QStringList masterNames = QStringList(26);
    // Combo position of a class code 0..25 (0 also for a code the combo does not list).
    std::array<std::uint8_t, 26> ClassPos{};

    bool empty() const { return codes.isEmpty(); }
    bool listed(int classCode) const { return codes.contains(classCode); }
    // The sort key of a class: its combo position; a class the combo does not list sorts after
    // the listed ones, by code.
    int sortKey(int classCode) const;
    // The name shown for a class: its combo name, else the name in the master, else its code.
    QString nameOf(int classCode) const;
};
ClassList classListOf(const QList<common::MasterEntry> &master);

// The events of the event combo: the offered lines of OZR.FIL in file order.
struct EventList
{
    QList<int> codes;
    QStringList names;
};
EventList eventListOf(const QList<common::MasterEntry> &master);

struct RiderFilter
{
    int eventCode = 0;
    int classCode = 0;        // the chosen class (ignored with allClasses)
    bool classChosen = false; // the class combo has a selection
    bool allClasses = false;
};

struct RiderRow
{
    int classSortKey = 0;
    QString className;
    QString licence; // trailing blanks kept
    QString bibText; // as labelBibText
    int storedBib = 0;
    QString name;    // trailing blanks removed
    QString postal;  // trailing blanks removed
    QString address; // address 1, or address 1 + "　⇔　" + address 2
};

// The bib shown for a stored bib: nothing for 0 or less, 1..1000 the last 3 characters of the
// number after three blanks ("  7", "000" for 1000),
// 1001..1009 " 0" and the digit, 1010 and above "0" and two digits.
QString labelBibText(int storedBib);
// Column 8: address 1, joined to a non-empty address 2 by "　⇔　".
QString addressText(const QString &address1, const QString &address2);

struct RiderRead
{
    std::vector<RiderRow> rows;
    qint64 lastRecordNo = 0; // N from the header
    qint64 recordsRead = 0;  // records 2..N that the file holds
    bool shortFile = false;  // the header names more records than the file holds
    QString error;           // the file could not be read (rows then hold what was read)
};
// Lists the riders of path that pass the filter: a rider once, with the first of his entries
// that matches. Records 2..N are read, N from the header; a header that names more records than
// the file holds is reported (shortFile) and only the records present are read. progress gets
// (record, N) after each record.
RiderRead readRiders(const QString &path, const RiderFilter &filter, const ClassList &classes,
                     const std::function<void(qint64, qint64)> &progress = {});

// Whether riders are read from a path: it ends in ".vek" or ".ve_" in any case.
bool isRiderFile(const QString &path);

} // namespace labels
