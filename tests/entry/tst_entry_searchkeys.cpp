// Search keys: the stored bib a typed bib stands for, the licence and class index lookups the
// search dialog makes, and the two name matches.
#include "TestSupport.h"
#include "entry/store/SearchKeys.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace entry;
using namespace entry::search;

class TestEntrySearchKeys : public QObject
{
    Q_OBJECT
private slots:
    void storedBibs_data();
    void storedBibs();
    void bibLookupReadsTheSlotOfTheTypedBib();
    void licenceLookupTakesTheLeadingNumber();
    void nameMatchModes_data();
    void nameMatchModes();
};

void TestEntrySearchKeys::storedBibs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("stored"); // -1: no stored bib can have it
    QTest::newRow("plain") << QByteArray("5") << 5;
    QTest::newRow("leading zero") << QByteArray("05") << 1005;
    QTest::newRow("two leading zeros") << QByteArray("005") << 1005;
    QTest::newRow("largest plain") << QByteArray("999") << 999;
    QTest::newRow("largest with zero") << QByteArray("099") << 1099;
    QTest::newRow("above 999") << QByteArray("1005") << -1;
    QTest::newRow("zero form above 99") << QByteArray("0123") << -1;
    QTest::newRow("beyond 16 bits") << QByteArray("70005") << -1;
    QTest::newRow("far beyond") << QByteArray("99999999999") << -1;
    QTest::newRow("zero") << QByteArray("0") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("letters") << QByteArray("ab") << -1;
    QTest::newRow("digits then letter") << QByteArray("12a") << 12;
}

void TestEntrySearchKeys::storedBibs()
{
    QFETCH(QByteArray, text);
    QFETCH(int, stored);
    const auto got = storedBibOfText(std::string_view(text.constData(), size_t(text.size())));
    QCOMPARE(got.has_value() ? *got : -1, stored);
}

void TestEntrySearchKeys::bibLookupReadsTheSlotOfTheTypedBib()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ClassIndex index((dir.path() + QStringLiteral("/DbClass1.DBS")).toStdString());
    // Event 2 class 3: stored bib 1005 at byte 61432, bib 5 at byte 59432.
    QCOMPARE(ClassIndex::offset(2, 3, 1005), 61432);
    QCOMPARE(ClassIndex::offset(2, 3, 5), 59432);
    QVERIFY(index.put(2, 3, 1005, 17));
    QVERIFY(index.put(2, 3, 5, 9));
    QCOMPARE(findByBib(index, 2, 3, "05"), std::int16_t(17));
    QCOMPARE(findByBib(index, 2, 3, "5"), std::int16_t(9));
    // Bibs no rider can hold find nothing, never the slot of another bib or class.
    QCOMPARE(findByBib(index, 2, 3, "1005"), std::int16_t(0));
    QCOMPARE(findByBib(index, 2, 3, "0123"), std::int16_t(0));
    QCOMPARE(findByBib(index, 2, 3, "65541"), std::int16_t(0)); // 65536 + 5
    QCOMPARE(findByBib(index, 2, 2, "1105"), std::int16_t(0));  // would land in class 3's block
    // The last event and class are reachable without overflow.
    QCOMPARE(ClassIndex::offset(16, 25, 1), 877824);
    QVERIFY(index.put(25, 25, 999, 31));
    QCOMPARE(findByBib(index, 25, 25, "999"), std::int16_t(31));
}

void TestEntrySearchKeys::licenceLookupTakesTheLeadingNumber()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const LicenceIndex index((dir.path() + QStringLiteral("/DBLicen1.dbs")).toStdString());
    QVERIFY(index.put(12, 4));
    QCOMPARE(findByLicence(index, "12a"), std::int16_t(4));
    QCOMPARE(findByLicence(index, "12"), std::int16_t(4));
    QCOMPARE(findByLicence(index, "13"), std::int16_t(0));
    QCOMPARE(findByLicence(index, "abc"), std::int16_t(0));
    QCOMPARE(findByLicence(index, "99999999999"), std::int16_t(0));
}

void TestEntrySearchKeys::nameMatchModes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<bool>("anywhere");
    const QString stored = QStringLiteral("ヤマダ　タロウ    ");
    QTest::newRow("first character") << stored << QStringLiteral("ヤ") << true << true;
    QTest::newRow("inside only") << stored << QStringLiteral("タロウ") << false << true;
    QTest::newRow("half-width kana") << stored << QStringLiteral("ﾀﾛｳ") << false << false;
    QTest::newRow("hiragana") << stored << QStringLiteral("やまだ") << false << false;
    QTest::newRow("case") << QStringLiteral("Yamada") << QStringLiteral("yam") << false << false;
    QTest::newRow("trailing blanks kept") << stored << QStringLiteral("ウ ") << false << true;
    QTest::newRow("empty term") << stored << QString() << false << false;
}

void TestEntrySearchKeys::nameMatchModes()
{
    QFETCH(QString, name);
    QFETCH(QString, term);
    QFETCH(bool, fromStart);
    QFETCH(bool, anywhere);
    QCOMPARE(nameMatches(name, term, NameMode::FromStart), fromStart);
    QCOMPARE(nameMatches(name, term, NameMode::Anywhere), anywhere);
}

QTEST_GUILESS_MAIN(TestEntrySearchKeys)
#include "tst_entry_searchkeys.moc"
