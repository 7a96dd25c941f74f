#pragma once
// What the card bridge's tests share: a fixed clock for log lines and the lines of a CP932 file
// whose lines end in CR LF.
#include "platform/sjis.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace bridgetest {

inline QDateTime fixedClock()
{
    return QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9));
}

inline QStringList linesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromStdString(platform::sjis::decode(f.readAll().toStdString()))
                          .split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace bridgetest
