#pragma once
// The two card-reading settings: the punch threshold ([Pk98Hwnd] ReadCard) and the read-all-bibs
// flag ([Pk98Hwnd] Z499over) of Pk98setUp.ini, mirrored for the card bridge in SeidSet.ini as one
// line "<threshold>,#TRUE#|#FALSE#" CR LF.
#include "platform/safesave.h"
#include "scoring/CompetitionState.h"

#include <string>

namespace scoring {

inline constexpr const char *kSeidSetFileName = "SeidSet.ini";

// Path of SeidSet.ini: in SettingsFolder, or in the program folder while that is not set.
std::string seidSetPath(const CompetitionState &mdl);

// The line SeidSet.ini holds for a threshold and flag, CR LF included.
std::string seidSetLine(int threshold, bool readAll);

// Writes ReadCard (with a leading blank) and Z499over ("True"/"False"), then SeidSet.ini whole;
// the result is that of SeidSet.ini's save.
platform::safesave::Result CardSetSave(const CompetitionState &mdl);

// Reads PunchThreshold and ReadAllBibs. A threshold that is missing, not a number or 0 becomes 6
// and is saved with the current flag. A flag that is neither "True" nor "False" reads as False
// and is written back. The result is that of the first save of SeidSet.ini that failed (ok when
// none did or none was needed).
platform::safesave::Result CardSetLoad(CompetitionState &mdl);

} // namespace scoring
