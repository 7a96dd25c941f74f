#pragma once
// Builds event files for tests from a list of riders:
//
//   testsupport::EventFileBuilder b;
//   b.event(3).slot(0, 1, 4, 10).slot(1, 2, 3, 15);
//   b.rider("山田").inClass(1, 5).lap(1, "0013").lap(2, "00R");
//   b.rider("佐藤").inClass(2, 1012).licence("000123");
//   QString path = b.write(env.file("meet.vek"));
//
// By default the file is set up for scoring (six-class layout, display block filled, ranking
// option 5). notSetUp() gives a file as the entry program leaves it (four-class, SectionsShown 0;
// only 230 bytes when it holds no riders); fourClass() a set-up file in the older layout.
#include "common/EventFile.h"

#include <QByteArray>
#include <QString>

#include <deque>

namespace testsupport {

class EventFileBuilder;

// Lap marks of ten sections worth `points` (up to 50), the largest marks first ("5530000000").
QByteArray marksWorth(int points);

// Chainable edits of one rider record of a builder.
class RiderRef
{
public:
    RiderRef(EventFileBuilder &builder, common::RiderRecord &record, int index)
        : builder_(builder), record_(record), index_(index)
    {
    }
    // An entry by its entry code (event * 100 + class) and stored bib.
    RiderRef &entry(int entryCode, int bib);
    // An entry in a class of the builder's event.
    RiderRef &inClass(int classCode, int bib);
    RiderRef &licence(const QString &licenceNo);
    RiderRef &club(const QString &club);
    RiderRef &machine(const QString &machine);
    // Lap 1..4: the marks, blank-filled to 20 characters. Unless stamp() is given, a rider with a
    // lap is written with the regulation stamp of the slot of his first entry in the event (as a
    // scoring write leaves it), computed from the header when the file is built.
    RiderRef &lap(int lap, const QByteArray &marks);
    RiderRef &lapOrder(int lap, int handOrder);
    RiderRef &lapPenalties(int lap, int timePenalty, int addedPenalty);
    RiderRef &overall(int p1, int p2);
    RiderRef &disqualified(bool on = true);
    RiderRef &stamp(qint32 regulationStamp);
    common::RiderRecord &record() { return record_; }

private:
    EventFileBuilder &builder_;
    common::RiderRecord &record_;
    int index_;
};

class EventFileBuilder
{
public:
    EventFileBuilder();

    EventFileBuilder &event(int eventCode);
    // A class slot 0..5 with its class code, laps and sections.
    EventFileBuilder &slot(int slot, int classCode, int laps = 4, int sections = 20);
    EventFileBuilder &penaltyLimits(int p1, int p2);
    EventFileBuilder &rankingOption(int option);
    EventFileBuilder &lowBibsFirst(bool on = true);
    EventFileBuilder &venue(const QString &venue);
    EventFileBuilder &date(int year, int month, int day, int toMonth = 0, int toDay = 0);
    EventFileBuilder &filePath(const QString &path);
    // The older four-class layout (slots 0..3 only).
    EventFileBuilder &fourClass();
    // As the entry program leaves a file: four-class, never set up for scoring.
    EventFileBuilder &notSetUp();

    // Adds a rider (record number = 2 + index of the call).
    RiderRef rider(const QString &name);
    RiderRef riderAt(int index);
    int riderCount() const { return int(riders_.size()); }

    // The header fields as they will be written (LastRecordNo is set from the riders).
    common::EventHeader &header() { return header_; }
    // Slot of a class code in the header, -1 when none.
    int slotOfClass(int classCode) const;

    QByteArray bytes() const;
    // Writes the file (creating its folder) and returns the path.
    QString write(const QString &path) const;

private:
    friend class RiderRef;
    qint32 autoStamp(const common::RiderRecord &r) const;

    common::EventHeader header_;
    bool setUp_ = true;
    std::deque<common::RiderRecord> riders_;
    std::deque<bool> explicitStamp_;
};

// Puts bytes as they stand (CP932 written by hand, not by our encoder) into a text field of rider
// record k (2 = the first rider) of an event file, NUL-padded to the field's width. False when
// the field is unknown, the bytes do not fit or the file cannot be written.
bool putRiderFieldBytes(const QString &path, int k, const char *field, const QByteArray &bytes);

} // namespace testsupport
