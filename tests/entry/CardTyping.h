#pragma once
// Typing on the entry card as the operator does: a field's text replaced, the event chosen with
// the arrow keys, a class chosen by its number in the class field with Enter in the pop-up.
#include "TestSupport.h"
#include "entry/card/CardFields.h"
#include "entry/card/EntryCard.h"
#include "entry/window/fomVekMan.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace cardtyping {

// Types a text into a card field (the field's old text selected first, so it is replaced).
inline void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    if (!e->text().isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    testsupport::typeText(e, text);
}

inline void chooseEvent(entry::fomVekMan &w, int row)
{
    w.card->cmbSyumoku->setFocus();
    while (w.card->cmbSyumoku->currentIndex() < row)
        QTest::keyClick(w.card->cmbSyumoku, Qt::Key_Down);
    while (w.card->cmbSyumoku->currentIndex() > row)
        QTest::keyClick(w.card->cmbSyumoku, Qt::Key_Up);
}

// Class by its number in the class field and Enter in the pop-up, then the bib.
inline void chooseClass(entry::fomVekMan &w, char digit, const QString &bib)
{
    w.card->txtRiderDt[entry::field::ClassName]->setFocus();
    QTest::keyClick(w.card->txtRiderDt[entry::field::ClassName], Qt::Key(digit));
    QVERIFY(w.card->List1->isVisible());
    QTest::keyClick(w.card->List1, Qt::Key_Return);
    if (!bib.isEmpty())
        typeInto(w.card->txtRiderDt[entry::field::Bib], bib);
}

} // namespace cardtyping
