// Scaling the entry window's controls for a display size: places and fonts from their design
// values, and the factor of the fit-the-screen size.
#include "TestSupport.h"
#include "common/ScreenScale.h"
#include "entry/shared/DesignLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestEntryDesignScale : public QObject
{
    Q_OBJECT
private slots:
    void fontsFollowTheFactor();
    void fitTheScreenFactor();
};

void TestEntryDesignScale::fontsFollowTheFactor()
{
    QWidget root;
    auto *label = new QLabel(QStringLiteral("氏名"), &root);
    auto *field = new QLineEdit(&root);
    entry::layout::setDesignFont(label, 9.75);
    entry::layout::setDesignFont(field, 9.75, true);
    entry::layout::scaleToDesign(&root, 1.28f);
    // A label takes the whole part of 9.75 x 1.28 = 12.48, a card field the size itself.
    QCOMPARE(label->font().pointSizeF(), 12.0);
    QVERIFY(qAbs(field->font().pointSizeF() - 12.48) < 0.001);
    entry::layout::scaleToDesign(&root, 1.0f);
    QCOMPARE(field->font().pointSizeF(), 9.75);
}

void TestEntryDesignScale::fitTheScreenFactor()
{
    // Size 5 and "not chosen" fit a work area of 12 900 twips: 12 900 / 8 600.
    QCOMPARE(common::screenFactor(5, 12900), 1.5f);
    QCOMPARE(common::screenFactor(0, 12900), 1.5f);
    QCOMPARE(common::screenFactor(2, 12900), 1.28f);
}

QTEST_MAIN(TestEntryDesignScale)
#include "tst_entry_designscale.moc"
