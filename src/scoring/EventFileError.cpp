/*
 * Builds the box for a failed read or write of the event file and keeps count of refused record
 * writes. The outermost RecordWriteCheck notes the count when a command begins, tellRefusedRecord
 * raises it, and the difference tells whether a write failed meanwhile.
 */
#include "EventFileError.h"

#include "scoring/CompetitionState.h"

#include "platform/MsgBox.h"

namespace scoring {

void showEventFileError(QWidget *parent, EventFileAccess access, const QString &path,
                        const QString &error, const QString &advice)
{
    QString text = access == EventFileAccess::Read
                       ? QStringLiteral("大会ファイルを読み込めません。")
                       : QStringLiteral("大会ファイルに書き込めません。");
    text += QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + error;
    if (!advice.isEmpty())
        text += QStringLiteral("\r\n") + advice;
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     QStringLiteral("PK98 エラー"), 1, parent);
}

void tellRefusedRecord(CompetitionState &state, QWidget *parent, const QString &path,
                       const QString &error)
{
    CompetitionState::RefusedRecordWrites &r = state.RefusedWrites;
    const bool inCommand = r.commandStart >= 0;
    // If the command began at count 5, the refusal that finds 5 is its first; the next finds 6 and
    // is only counted. Outside a command each refusal is told.
    const bool first = !inCommand || r.count == r.commandStart;
    ++r.count;
    if (!first)
        return;
    r.firstError = error.toStdString();
    if (!inCommand || r.commandTells)
        showEventFileError(parent, EventFileAccess::Write, path, error);
}

RecordWriteCheck::RecordWriteCheck(CompetitionState &state, Tell tell)
    : state_(state), start_(state.RefusedWrites.count), outer_(state.RefusedWrites.commandStart < 0)
{
    // An inner check must not move commandStart, or the outer command would tell a second first
    // refusal.
    if (!outer_)
        return;
    state_.RefusedWrites.commandStart = start_;
    state_.RefusedWrites.commandTells = tell == Tell::FirstRefusal;
    state_.RefusedWrites.firstError.clear();
}

RecordWriteCheck::~RecordWriteCheck()
{
    if (!outer_)
        return;
    state_.RefusedWrites.commandStart = -1;
    state_.RefusedWrites.commandTells = true;
}

bool RecordWriteCheck::refused() const
{
    // Compared with this check's own start, so an inner one ignores earlier refusals.
    return state_.RefusedWrites.count != start_;
}

QString RecordWriteCheck::firstError() const
{
    return refused() ? QString::fromStdString(state_.RefusedWrites.firstError) : QString();
}

} // namespace scoring
