#pragma once
// Dragging an entry of the tie-break dialog's list to another place with the mouse, as the
// operator does: press on the entry, move over the entries between, release on the target.
#include "scoring/tiebreak/fomJUNSET.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

namespace tiedialog {

inline QPoint itemCentre(const scoring::fomJUNSET &dlg, int index)
{
    return dlg.lstJun->visualItemRect(dlg.lstJun->item(index)).center();
}

// Drags the list entry at index from to the entry at index to.
inline void drag(scoring::fomJUNSET &dlg, int from, int to)
{
    QWidget *vp = dlg.lstJun->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, itemCentre(dlg, from));
    QVERIFY(dlg.Text1->isVisible());
    QCOMPARE(dlg.Text1->text(), dlg.lstJun->item(from)->text());
    const int step = to > from ? 1 : -1;
    for (int i = from + step; i != to + step; i += step) {
        const QPoint at = itemCentre(dlg, i);
        QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, itemCentre(dlg, to));
    QVERIFY(!dlg.Text1->isVisible());
    QCOMPARE(dlg.lstJun->currentRow(), to);
}

} // namespace tiedialog
