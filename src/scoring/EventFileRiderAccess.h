#pragma once
// The rankings' way to the riders of the open event file, with the boxes that tell the operator
// when a record cannot be read or written. The rankings themselves show no box: whoever builds a
// ranking over the open file hands it this access, and the refusals are told here.
#include "scoring/ranking/LapRanking.h"

#include <memory>

class QWidget;

namespace common {
class RecordReader;
} // namespace common

namespace scoring {

// Each call opens the file, does its one read or write and closes it again. A hand order that
// cannot be read is told in a box over window, once for this access; one that cannot be written
// is counted in the state's refused writes and told as tellRefusedRecord tells it (the running
// command takes the rankings back from the file).
class EventFileRiderAccess : public RiderRecordAccess
{
public:
    explicit EventFileRiderAccess(CompetitionState &state, QWidget *window = nullptr);
    ~EventFileRiderAccess() override;
    QString lapMarks(int recordNo, int lap) override;
    void putLapFixedOrder(int recordNo, int lap, int value, std::int32_t stamp) override;
    void beginPass() override;
    void endPass() override;

private:
    void reportRead(const QString &path, const QString &error);

    CompetitionState &state_;
    QWidget *window_;
    bool reported_ = false;
    std::unique_ptr<common::RecordReader> pass_;
};

} // namespace scoring
