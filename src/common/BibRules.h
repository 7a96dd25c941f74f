#pragma once
// Bib numbers and the class regulation fingerprint, shared by every part of the scoring program.
// A bib is stored as 1..999; a bib written with a leading zero (01..099) is stored plus 1000.
#include <QString>

#include <cstdint>

namespace common {

struct EventHeader;

// Sort key of a stored bib. With lowBibsFirst, values up to 1000 get 1000 added and larger ones
// lose 1000, so leading-zero bibs (1001..1099) sort before 1..999; applying it twice gives the
// bib back. Without lowBibsFirst the key is the bib itself.
int ZnoSwap1099(int zno, bool lowBibsFirst);

// Display text of a stored bib: " 7", " 42", "305", "05" (1005), "012" (1012).
QString ZnoCH099(int zno);

// The regulation fingerprint of a class slot:
// sections * 100000000 + laps * 10000000 + P1 * 10000 + P2 * 10 + rankingOption.
double ClassRegulationKey(int sections, int laps, int p1, int p2, int rankingOption);
// The same from a loaded header (counts as stored, 0 when not set); 0 for a slot out of range.
double ClassRegulationKey(const EventHeader &header, int slot);

// The key as stored in RiderRecord::RegulationStamp: the nearest int32 (halves to even), held at
// the int32 limits when the key lies outside them (a header from elsewhere can hold P1 above
// 10748 or counts above 21). Compare a stored stamp with regulationStamp(key), not with the key.
std::int32_t regulationStamp(double key);

} // namespace common
