#pragma once
// Small helpers for the master window tests: master files built from lines, list rows clicked
// and dragged with real mouse events at the 14-pixel row pitch.
#include "TestSupport.h"
#include "common/Masters.h"

#include <QListWidget>
#include <QStringList>
#include <QTest>

namespace masterfixture {

inline constexpr int kRow = 14; // 210 twips

// CP932 file text from lines, each ended by CR LF.
inline QByteArray masterBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += testsupport::cp932(l) + "\r\n";
    return out;
}

inline QPoint rowPoint(int row, int x = 60)
{
    return QPoint(x, row * kRow + kRow / 2);
}

inline void clickRow(QListWidget *list, int row, int x = 60,
                     Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(list->viewport(), button, {}, rowPoint(row, x));
}

// Presses on one row, moves row by row to another and releases there (at releaseX).
inline void dragRow(QListWidget *list, int from, int to, int pressX = 60, int releaseX = 60,
                    Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *vp = list->viewport();
    QTest::mousePress(vp, button, {}, rowPoint(from, pressX));
    const int step = to > from ? 1 : -1;
    for (int r = from; r != to; r += step)
        QTest::mouseMove(vp, rowPoint(r + step, pressX));
    QTest::mouseRelease(vp, button, {}, rowPoint(to, releaseX));
}

// "code+name" / "code-name" per item of a list, in list order.
inline QString listOrder(const QList<common::MasterEntry> &entries)
{
    QStringList parts;
    for (const common::MasterEntry &e : entries)
        parts << QStringLiteral("%1%2%3").arg(e.code).arg(e.shown ? "+" : "-").arg(e.name);
    return parts.join(QLatin1Char(' '));
}

inline QList<QByteArray> fileLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace masterfixture
