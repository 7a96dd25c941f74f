#pragma once
// The two card-reading settings: the punch threshold ([Pk98Hwnd] ReadCard) and the read-all-bibs
// flag ([Pk98Hwnd] Z499over) of Pk98setUp.ini, mirrored for the card bridge in SeidSet.ini as one
// line "<threshold>,#TRUE#|#FALSE#" CR LF.
#include "common/SaveTogether.h"
#include "scoring/CompetitionState.h"

#include <QString>

#include <string>

namespace scoring {

inline constexpr const char *kSeidSetFileName = "SeidSet.ini";

// Path of SeidSet.ini: in SettingsFolder, or in the program folder while that is not set.
std::string seidSetPath(const CompetitionState &mdl);

// The line SeidSet.ini holds for a threshold and flag, CR LF included.
std::string seidSetLine(int threshold, bool readAll);

// The first line of the operator's message when the card settings could not be saved
// (SaveOutcome::text adds each file refused and why).
inline const QString kCardSettingsNotSaved =
    QStringLiteral("読取り精度の設定を保存できませんでした。");

// Writes ReadCard (with a leading blank) and Z499over ("True"/"False"), then SeidSet.ini whole.
// All or nothing: when either file refuses, the other is put back as it was, so the two files
// always hold the same settings. The outcome names each file refused.
common::SaveOutcome CardSetSave(const CompetitionState &mdl);

// Reads PunchThreshold and ReadAllBibs. A threshold that is missing, not a number or 0 becomes 6
// and is saved with the current flag. A flag that is neither "True" nor "False" reads as False
// and is written back. The outcome names each file that refused one of these saves (none when
// they went through or none was needed).
common::SaveOutcome CardSetLoad(CompetitionState &mdl);

} // namespace scoring
