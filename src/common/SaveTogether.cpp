/*
 * Queues settings keys and whole files, then writes them in order and undoes them when one is
 * refused. settingsKey and wholeFile only add steps; nothing reaches the disk before commit. There
 * write stores the earlier contents in the step it handles, and putBack later restores from that
 * same step. Refusals gather in one SaveOutcome, whose paths also decide which later steps are
 * skipped.
 */
#include "common/SaveTogether.h"

#include "common/mdlTryal.h"
#include "platform/QtFileError.h"
#include "platform/profile.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace common {

namespace {

// The default that tells a missing key from an empty one.
constexpr const char *kNoKey = "\x01";
// Large enough for any value a key holds (the profile functions' own buffer would cut it).
constexpr std::size_t kWholeValue = std::size_t(1) << 20;

std::string fileName(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Both paths go through cleanPath, so "a//b" matches "a/b"; links are not resolved. The pointer
// goes into the failures list, so don't hold it across an add.
const SaveFailure *SaveOutcome::of(const QString &file) const &
{
    for (const SaveFailure &f : failures)
        if (QDir::cleanPath(f.file) == QDir::cleanPath(file))
            return &f;
    return nullptr;
}

// The first message for a file wins: if the same file also refuses to be put back, that second
// reason is dropped.
void SaveOutcome::add(const SaveFailure &failure)
{
    if (!of(failure.file))
        failures << failure;
}

void SaveOutcome::add(const SaveOutcome &other)
{
    for (const SaveFailure &f : other.failures)
        add(f);
}

QString SaveOutcome::text(const QString &heading) const
{
    QString out = heading;
    for (const SaveFailure &f : failures)
        out += QStringLiteral("\r") + f.message;
    return out;
}

void SaveTogether::settingsKey(const QString &section, const QString &key, const QString &value)
{
    Step s;
    s.settings = true;
    s.section = section;
    s.key = key;
    s.value = value;
    // Every settings step carries the same path, so one refused key makes commit skip the keys
    // queued after it.
    s.path = mdlTryal::settingsFilePath();
    steps_ << s;
}

void SaveTogether::wholeFile(const QString &path, const QByteArray &bytes)
{
    Step s;
    s.path = path;
    s.bytes = bytes;
    steps_ << s;
}

bool SaveTogether::write(Step &step, SaveOutcome &outcome)
{
    if (step.settings) {
        const std::string before =
            platform::profile::getString(fileName(step.path), step.section.toStdString(),
                                         step.key.toStdString(), kNoKey, kWholeValue);
        step.existed = before != kNoKey;
        // For a missing key this holds the marker kNoKey, not a value; putBack must test existed
        // before using it.
        step.before = QByteArray::fromStdString(before);
        QString why;
        if (!mdlTryal::PutIniString(step.section, step.key, step.value, &why)) {
            outcome.add({step.path, why, 0});
            return false;
        }
        return true;
    }
    std::string before;
    const platform::safesave::Result read = platform::safesave::readFile(fileName(step.path), before);
    // A file that was not there leaves existed false, which tells putBack to delete what this step
    // created.
    step.existed = read.ok;
    step.before = QByteArray::fromStdString(before);
    // A file that may be written but not read could not be put back: it is left alone.
    if (!read.ok && read.errorNumber != ENOENT &&
        platform::safesave::mayWrite(fileName(step.path))) {
        outcome.add({step.path, QString::fromStdString(read.message), read.errorNumber});
        return false;
    }
    const platform::safesave::Result saved =
        platform::safesave::saveFile(fileName(step.path), step.bytes.toStdString());
    if (!saved.ok) {
        outcome.add({step.path, QString::fromStdString(saved.message), saved.errorNumber});
        return false;
    }
    return true;
}

// Called only for steps whose write succeeded, because only there do existed and before describe
// what was replaced.
void SaveTogether::putBack(Step &step, SaveOutcome &outcome)
{
    if (step.settings) {
        QString why;
        bool ok = true;
        if (step.existed) {
            ok = mdlTryal::PutIniString(step.section, step.key,
                                        QString::fromStdString(step.before.toStdString()), &why);
        } else {
            std::string error;
            ok = platform::profile::removeKey(fileName(step.path), step.section.toStdString(),
                                              step.key.toStdString(), &error);
            why = QString::fromStdString(error);
        }
        if (!ok)
            outcome.add({step.path, why, 0});
        return;
    }
    if (step.existed) {
        const platform::safesave::Result r =
            platform::safesave::saveFile(fileName(step.path), step.before.toStdString());
        if (!r.ok)
            outcome.add({step.path, QString::fromStdString(r.message), r.errorNumber});
    } else if (::unlink(fileName(step.path).c_str()) != 0 && errno != ENOENT) {
        // Copied at once, since building the message may change errno. ENOENT never gets here: a
        // file already gone is the state wanted.
        const int error = errno;
        outcome.add({step.path,
                     QStringLiteral("ファイル 「%1」 を削除できませんでした。(%2)")
                         .arg(step.path, platform::systemErrorReason(error)),
                     error});
    }
}

SaveOutcome SaveTogether::commit()
{
    SaveOutcome outcome;
    // A refusal skips only later steps of the same file. With A, B, C in different files and B
    // refused, C is still written, so that its own refusal would be reported too; then C and A are
    // put back.
    for (Step &step : steps_)
        if (!outcome.of(step.path))
            step.written = write(step, outcome);
    // Reverse order matters when two steps change one key: from "a" to "b", then "b" to "c".
    // Undoing the last first gives "b", then "a"; the other way round would end at "b".
    if (!outcome)
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
            if (it->written)
                putBack(*it, outcome);
    // The queue is emptied on success and failure alike, so a retry has to queue its steps again.
    steps_.clear();
    return outcome;
}

} // namespace common
