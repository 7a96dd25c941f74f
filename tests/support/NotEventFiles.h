#pragma once
// Bytes offered as an event file that are none, and a sound event file cut short.
#include <QByteArray>
#include <QList>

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

// An event file's bytes with its header's record count set to lastRecordNo: a count above the
// records present makes a sound file cut short.
QByteArray withRecordCount(QByteArray eventFile, qint32 lastRecordNo);

} // namespace testsupport
