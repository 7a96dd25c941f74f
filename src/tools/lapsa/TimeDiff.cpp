#include "tools/lapsa/TimeDiff.h"

namespace timediff {

namespace {

bool isHourBox(int box)
{
    return box == 0 || box == 3;
}

// Two digits, or a minus sign and two digits, like a "00" number format.
QString twoDigits(int value)
{
    const QString digits = QStringLiteral("%1").arg(qAbs(value), 2, 10, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

int secondsOfDay(const QStringList &texts, int first)
{
    return texts.value(first).toInt() * 3600 + texts.value(first + 1).toInt() * 60 +
           texts.value(first + 2).toInt();
}

} // namespace

BoxError checkBoxes(const QStringList &texts)
{
    for (int box = 0; box < 6; ++box) {
        bool ok = false;
        const int value = texts.value(box).trimmed().toInt(&ok);
        if (!ok)
            return {box, QStringLiteral("適切な値を入力してください。")};
        if (isHourBox(box) && (value < 0 || value > 23))
            return {box, QStringLiteral("時は0から23までです。")};
        if (!isHourBox(box) && (value < 0 || value > 59))
            return {box, QStringLiteral("分秒は0から59までです。")};
    }
    return {};
}

int secondsBetween(const QStringList &texts)
{
    return secondsOfDay(texts, 3) - secondsOfDay(texts, 0);
}

QString formatDifference(int seconds)
{
    const int minutesTotal = seconds / 60; // C++ division truncates toward zero
    return QStringLiteral("%1:%2:%3")
        .arg(minutesTotal / 60)
        .arg(twoDigits(minutesTotal % 60), twoDigits(seconds % 60));
}

} // namespace timediff
