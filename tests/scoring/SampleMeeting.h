#pragma once
// The sample meeting shipped in samples/: a small event file set up for scoring, with three
// classes, a few riders and some laps already scored, the event and class masters it needs, and
// a small postal dictionary for the entry card's postal lookup and a small club master.
#include <QList>
#include <QString>
#include <QStringList>

namespace adrolatest {
struct DicRow;
}

namespace samples {

// File name of the sample event file inside its folder VekData/.
inline constexpr const char *kSampleEventFile = "VekData/Sample.vek";

// File name of the sample postal dictionary in the folder (the entry program's program folder).
inline constexpr const char *kSampleDictionary = "PostZip1.Dic";

// Writes OZR.FIL, OzrClass.F01, VekData/Sample.vek, the postal dictionary and the club master
// into folder. False when a file could not be written.
bool writeSampleMeeting(const QString &folder);

// The rows of the sample postal dictionary, and the dictionary written into folder (an SQLite
// file with the table PostZip, replacing any file of that name).
QList<adrolatest::DicRow> sampleDictionaryRows();
bool writeSampleDictionary(const QString &folder);

// The clubs of the sample club master, in stored order, and the club master MST/Clbmst.mdb
// written into folder (replacing any file of that name).
QStringList sampleClubNames();
bool writeSampleClubMaster(const QString &folder);

} // namespace samples
