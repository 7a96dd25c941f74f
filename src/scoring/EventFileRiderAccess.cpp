/*
 * Reads lap marks and writes hand orders in the rider records of the current event file. Between
 * beginPass and endPass lapMarks reads through one kept RecordReader; otherwise each read names
 * the file afresh. Writes never use that reader.
 */
#include "scoring/EventFileRiderAccess.h"

#include "common/EventFile.h"
#include "scoring/CompetitionState.h"
#include "scoring/EventFileError.h"
#include "scoring/ranking/LapReplay.h"

namespace scoring {

EventFileRiderAccess::EventFileRiderAccess(CompetitionState &state, QWidget *window)
    : state_(state), window_(window)
{
}

// Defined here because unique_ptr needs the complete RecordReader to delete it, and the header
// only declares that class.
EventFileRiderAccess::~EventFileRiderAccess() = default;

void EventFileRiderAccess::beginPass()
{
    pass_ = std::make_unique<common::RecordReader>(QString::fromStdString(state_.CurrentEventPath));
}

void EventFileRiderAccess::endPass()
{
    pass_.reset();
}

QString EventFileRiderAccess::lapMarks(int recordNo, int lap)
{
    common::RiderRecord r;
    if (lap < 1 || lap > common::kLaps || recordNo < 2)
        return QString();
    const bool ok =
        pass_ ? pass_->readRider(recordNo, r)
              : common::readRider(QString::fromStdString(state_.CurrentEventPath), recordNo, r);
    if (!ok)
        return QString();
    const QByteArray &m = r.LapMarks[std::size_t(lap - 1)];
    // Empty stands for a lap never written as well as for a bad number or a failed read.
    return lapNeverWritten(m) ? QString() : QString::fromLatin1(m);
}

void EventFileRiderAccess::putLapFixedOrder(int recordNo, int lap, int value, std::int32_t stamp)
{
    const QString path = QString::fromStdString(state_.CurrentEventPath);
    common::RiderRecord r;
    if (recordNo < 2 || lap < 1 || lap > common::kLaps)
        return;
    QString error;
    if (!common::readRider(path, recordNo, r, &error)) {
        reportRead(path, error);
        return;
    }
    // The record just read is changed in place and written back whole, so its other laps keep
    // their values.
    renewRegulationStamp(r, stamp);
    r.LapFixedOrder[std::size_t(lap - 1)] = static_cast<std::int16_t>(value);
    if (!common::writeRider(path, recordNo, r, common::TextPad::Blank, nullptr, &error))
        tellRefusedRecord(state_, window_, path, error);
}

void EventFileRiderAccess::reportRead(const QString &path, const QString &error)
{
    // A ranking may touch many riders; one box is enough for this access.
    if (reported_)
        return;
    reported_ = true;
    showEventFileError(window_, EventFileAccess::Read, path, error);
}

} // namespace scoring
