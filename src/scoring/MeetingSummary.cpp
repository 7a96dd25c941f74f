/*
 * Turns a meeting's date and venue into display strings; the functions share no state and do not
 * call one another.
 */
#include "MeetingSummary.h"

#include <QStringList>

namespace scoring {

QString meetingDateText(int year, int month, int day)
{
    // A year below 1 loses its leading space along with its number, but the unit characters stay:
    // 2009, 0, 0 gives " 2009年月日".
    QString y = year >= 1 ? QStringLiteral(" ") + QString::number(year) : QString();
    QString m = month != 0 ? QString::number(month) : QString();
    QString d = day != 0 ? QString::number(day) : QString();
    return y + QStringLiteral("年") + m + QStringLiteral("月") + d + QStringLiteral("日");
}

QString meetingEraInput(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day);
}

QString meetingSummary(const QString &eraDate, const QString &venue)
{
    const QStringList lines = {QStringLiteral("≪大会確認≫"),
                               QString(),
                               QStringLiteral("開催日  ") + eraDate,
                               QStringLiteral("開催地  ") + venue,
                               QString(),
                               QStringLiteral("大会名  ")};
    // join puts no break after the last line, so a name appended to the result continues the 大会名
    // line.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace scoring
