#pragma once
// Taking back scores: the record side of deleting a rider's laps and penalties. The commands
// themselves (DelGenten, AllDelGenten, ClassDelGenten, LastLapDel) are procedures of the main
// window and use these to change the event file before they change the working grids.
#include "scoring/MessageTitles.h"
#include <QString>
#include <cstdint>

namespace scoring::lapdelete {

// The rider record recordNo of the event file at path loses laps fromLap..4: their mark fields
// become 20 NUL bytes and their hand-order values 0; the time and added penalties of those laps
// up to lapCount become 0 and the regulation stamp is renewed (renewRegulationStamp: the hand
// orders of the laps before stay as the rankings read them). Every other byte stays.
// False (with *error) when the record cannot be read or written.
bool deleteLapsFrom(const QString &path, int recordNo, int fromLap, int lapCount,
                    std::int32_t stamp, QString *error = nullptr);

// Both overall penalties, every lap's time and added penalty and the disqualified flag become 0.
bool clearPenalties(const QString &path, int recordNo, QString *error = nullptr);

// Every lap mark field becomes 20 NUL bytes and the penalties and the disqualified flag 0; the
// hand-order values and the regulation stamp stay.
bool clearScores(const QString &path, int recordNo, QString *error = nullptr);

// Texts of the confirmations.
QString lastLapQuestion(const QString &riderName, int lap);
QString riderScoresQuestion(const QString &riderName);
QString classScoresQuestion(const QString &classCaption);
inline const QString &kConfirmTitle = kRegisterConfirmTitle;

} // namespace scoring::lapdelete
