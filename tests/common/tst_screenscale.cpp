/*
 * Checks screenFactor row by row: sizes 1 to 4 give fixed factors, while 5 and the sizes outside
 * the range divide the work area by 8600 twips, so 12900 gives 1.5.
 */
#include "common/ScreenScale.h"

#include <QtTest>

// The display sizes of both main windows: the fixed factors and the size that fits the work area.
class TestScreenScale : public QObject
{
    Q_OBJECT
private slots:
    void factors_data();
    void factors();
};

void TestScreenScale::factors_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("workAreaTwips");
    QTest::addColumn<float>("factor");
    QTest::newRow("1") << 1 << 12900 << 1.0f;
    // A work area of 0 does not matter for a fixed size.
    QTest::newRow("2") << 2 << 0 << 1.28f;
    QTest::newRow("3") << 3 << 12900 << 1.61f;
    QTest::newRow("4") << 4 << 12900 << 2.3f;
    QTest::newRow("5 fits the work area") << 5 << 12900 << 1.5f;
    QTest::newRow("0 counts as 5") << 0 << 17200 << 2.0f;
    QTest::newRow("outside 1..5 counts as 5") << 9 << 8600 << 1.0f;
}

void TestScreenScale::factors()
{
    QFETCH(int, size);
    QFETCH(int, workAreaTwips);
    QFETCH(float, factor);
    QCOMPARE(common::screenFactor(size, workAreaTwips), factor);
}

QTEST_APPLESS_MAIN(TestScreenScale)
#include "tst_screenscale.moc"
