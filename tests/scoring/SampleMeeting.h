#pragma once
// The sample meeting shipped in samples/: a small event file set up for scoring, with three
// classes, a few riders and some laps already scored, and the event and class masters it needs.
#include <QString>

namespace samples {

// File name of the sample event file inside its folder VekData/.
inline constexpr const char *kSampleEventFile = "VekData/Sample.vek";

// Writes OZR.FIL, OzrClass.F01 and VekData/Sample.vek into folder. False when a file could not
// be written.
bool writeSampleMeeting(const QString &folder);

} // namespace samples
