#pragma once
// The box that tells the operator the event file could not be read or written: what failed, the
// file, the system's reason and, where it helps, what to do next. And the bracket of a command
// that writes rider records, which tells whether any of its writes was refused.
#include <QString>

class QWidget;

namespace scoring {

struct CompetitionState;

enum class EventFileAccess { Read, Write };

void showEventFileError(QWidget *parent, EventFileAccess access, const QString &path,
                        const QString &error, const QString &advice = QString());

// A rider record of the open event file could not be written: counted in state, and told in the
// box above unless the running command has told of a refusal already or tells by itself.
void tellRefusedRecord(CompetitionState &state, QWidget *parent, const QString &path,
                       const QString &error);

// Brackets one command that writes rider records (a lap registered, penalties saved, a lap
// deleted, a tie order written). refused() says whether any record written meanwhile was
// refused; the command then takes the rankings back from the file, so that the window shows what
// the file holds. A bracket opened inside another one only looks: the outer command keeps telling.
class RecordWriteCheck
{
public:
    enum class Tell {
        FirstRefusal, // the first refusal is told when it happens
        ByCommand,    // nothing is told; the command tells, with firstError()
    };
    explicit RecordWriteCheck(CompetitionState &state, Tell tell = Tell::FirstRefusal);
    ~RecordWriteCheck();
    RecordWriteCheck(const RecordWriteCheck &) = delete;
    RecordWriteCheck &operator=(const RecordWriteCheck &) = delete;

    bool refused() const;
    // The reason of the command's first refusal; empty when none.
    QString firstError() const;

private:
    CompetitionState &state_;
    int start_;
    bool outer_;
};

} // namespace scoring
