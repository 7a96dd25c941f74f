#pragma once
// The elapsed-time calculation of the "所要時間電卓" window: checking the six typed boxes and the
// difference goal − start of one day, shown as hours, minutes and seconds.
#include <QString>
#include <QStringList>

namespace timediff {

// The first box that fails its check, and the warning to show for it.
struct BoxError
{
    int box = -1; // 0..5, -1 when every box is valid
    QString message;
};

// Checks the boxes in order: start hour, minute, second, goal hour, minute, second.
BoxError checkBoxes(const QStringList &texts);

// Seconds from start to goal on the same day; negative when the goal is earlier.
int secondsBetween(const QStringList &texts);

// "h:mm:ss" with the signs of a truncating division: -90 s gives "0:-01:-30".
QString formatDifference(int seconds);

} // namespace timediff
