#pragma once
// Writes that are kept only all together: keys of the settings file of the program folder and
// whole files, each written as usual (the settings writer, the safe save). When one of them is
// refused, those that were written are put back as they were, so that two records of the same
// thing (the current event file in MenuFeTR.ini and TargetFileNM, the card settings in
// SeidSet.ini and the settings file) never tell different stories. Every refused file is
// reported with the operator's message (which file, why).
#include <QByteArray>
#include <QList>
#include <QString>

namespace common {

struct SaveFailure
{
    QString file;        // the path of the file refused
    QString message;     // for the operator: the file and why
    int errorNumber = 0; // errno of a whole-file save (0 for a key of the settings file)
};

// What a save of one or more files came to: the files refused, each once.
struct SaveOutcome
{
    QList<SaveFailure> failures;
    explicit operator bool() const { return failures.isEmpty(); }
    // The failure of a file (compared by path), nullptr when it was not refused. It points into
    // this outcome, so an outcome about to be destroyed is not asked.
    const SaveFailure *of(const QString &file) const &;
    const SaveFailure *of(const QString &file) const && = delete;
    // Adds a failure, unless its file was refused already.
    void add(const SaveFailure &failure);
    void add(const SaveOutcome &other);
    // The operator's text: heading, then the message of each file refused, one a line (CR).
    QString text(const QString &heading) const;
};

class SaveTogether
{
public:
    // Key of a section of the settings file (common::mdlTryal::PutIniString).
    void settingsKey(const QString &section, const QString &key, const QString &value);
    // A whole file, replaced through the safe save.
    void wholeFile(const QString &path, const QByteArray &bytes);

    // Writes everything in the order given. Once a file has refused, its later writes are not
    // tried. When anything was refused, the writes that went through are put back in reverse
    // order (a key or file that was not there is removed again); a file that refuses even that is
    // reported too.
    SaveOutcome commit();

private:
    struct Step
    {
        bool settings = false;
        QString section, key, value; // a key of the settings file
        QString path;                // a whole file
        QByteArray bytes;
        // What was there before, for putting it back.
        bool existed = false;
        QByteArray before;
        bool written = false;
    };
    bool write(Step &step, SaveOutcome &outcome);
    void putBack(Step &step, SaveOutcome &outcome);
    QList<Step> steps_;
};

} // namespace common
