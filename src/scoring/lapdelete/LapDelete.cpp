/*
 * Rewrites single rider records of the event file to take scores back, and builds the texts of the
 * confirmations. The three record functions hand changeRider a callback that edits a record in
 * memory; changeRider reads the record first and writes it back whole. Nothing is kept between
 * calls, so each deletion works on what the file holds at that moment.
 */
#include "scoring/lapdelete/LapDelete.h"

#include "common/EventFile.h"
#include "scoring/ranking/LapReplay.h"

#include <functional>

namespace scoring::lapdelete {

namespace {

const QByteArray kEmptyLap(common::kLapMarksWidth, '\0');

// Record numbers below 2 are turned away before any read, as record 1 holds the event header.
// After a failed read change is not called and nothing is written.
bool changeRider(const QString &path, int recordNo,
                 const std::function<void(common::RiderRecord &)> &change, QString *error)
{
    common::RiderRecord r;
    if (recordNo < 2 || !common::readRider(path, recordNo, r, error))
        return false;
    change(r);
    return common::writeRider(path, recordNo, r, common::TextPad::Blank, nullptr, error);
}

void clearPenaltyFields(common::RiderRecord &r)
{
    r.OverallPenalty = {0, 0};
    r.LapTimePenalty.fill(0);
    r.LapAddedPenalty.fill(0);
    r.Disqualified = 0;
}

} // namespace

bool deleteLapsFrom(const QString &path, int recordNo, int fromLap, int lapCount,
                    std::int32_t stamp, QString *error)
{
    return changeRider(
        path, recordNo,
        [&](common::RiderRecord &r) {
            // The stamp is renewed while the record still holds all its hand orders; the loop then
            // zeroes those of the deleted laps.
            renewRegulationStamp(r, stamp);
            // With fromLap 3 and lapCount 3, laps 3 and 4 lose their marks and hand orders, but
            // only lap 3 loses its penalties. A fromLap of 0 starts at lap 1, which keeps the
            // index below from going under zero.
            for (int lap = std::max(fromLap, 1); lap <= common::kLaps; ++lap) {
                const auto i = std::size_t(lap - 1);
                r.LapMarks[i] = kEmptyLap;
                r.LapFixedOrder[i] = 0;
                if (lap <= lapCount) {
                    r.LapTimePenalty[i] = 0;
                    r.LapAddedPenalty[i] = 0;
                }
            }
        },
        error);
}

bool clearPenalties(const QString &path, int recordNo, QString *error)
{
    return changeRider(path, recordNo, clearPenaltyFields, error);
}

bool clearScores(const QString &path, int recordNo, QString *error)
{
    return changeRider(
        path, recordNo,
        [](common::RiderRecord &r) {
            for (QByteArray &m : r.LapMarks)
                m = kEmptyLap;
            clearPenaltyFields(r);
        },
        error);
}

QString lastLapQuestion(const QString &riderName, int lap)
{
    return QStringLiteral("(") + riderName + QStringLiteral(") 選手の最終 ") +
           QString::number(lap) + QStringLiteral(" ラップ目を削除します。");
}

QString riderScoresQuestion(const QString &riderName)
{
    return QStringLiteral("(") + riderName +
           QStringLiteral(") 選手の＜全ての減点、ペナルティ＞を削除します。");
}

QString classScoresQuestion(const QString &classCaption)
{
    return classCaption + QStringLiteral("クラスの＜全ての減点、ペナルティ＞を削除します。");
}

} // namespace scoring::lapdelete
