#pragma once
// Bytes offered as an event file that are none, and a sound event file cut short.
#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// Files an operator may offer as an event file that are none: random bytes, a CSV list renamed
// ".vek", an empty file. Each is checked to be what it claims (common::checkEventFile says it is
// not an event file) by the tests that use it.
struct NotEventFile
{
    const char *name;
    QByteArray bytes;
};
QList<NotEventFile> notEventFiles();

// Files a program refuses when they are chosen in its open dialog, written into a folder: an
// empty file and random bytes (no event files), and a sound event file, which the test makes
// unreadable (UnreadableFile) while it offers it.
struct RefusedChoice
{
    QString path;
    bool unreadable = false;
};
QList<RefusedChoice> writeRefusedChoices(const QString &folder, const QByteArray &soundFile);

// An event file's bytes with its header's record count set to lastRecordNo: a count above the
// records present makes a sound file cut short.
QByteArray withRecordCount(QByteArray eventFile, qint32 lastRecordNo);

} // namespace testsupport
