// Search keys: the stored bib a typed bib stands for, the licence and class index lookups the
// search dialog makes, the two name matches, the counters of the result lists and the scans of
// the working copy by class, event and name.
#include "EventFileBuilder.h"
#include "TestSupport.h"
#include "entry/store/RiderScan.h"
#include "entry/store/SearchKeys.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace entry;
using namespace entry::search;

// Checks the search functions without any window: typed text is turned into a stored bib or a
// licence number, looked up in an index file, or a working copy is scanned record by record. Tests
// with a _data partner take their rows from it. The lookup tests write their own index in a fresh
// temporary directory, and the scan test builds a small rider file, so no test depends on another
// or on a run order. A lookup that finds no one gives record 0, while a scan gives an empty hit
// list.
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
    void counters();
    void scansOfTheWorkingCopy();
    void scanOfAnUnreadableCopy();
};

// A leading zero makes a bib of its own: the value after the zeros is stored 1000 higher, so "05"
// becomes 1005 while "5" stays 5. Plain bibs end at 999 and the zero form at 99. Text after the
// leading digits is dropped.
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
    // Adding 1000 here would give 1123, above 1099, the largest stored bib with a zero.
    QTest::newRow("zero form above 99") << QByteArray("0123") << -1;
    // 70005 cut to 16 bits would be 4469, so the range has to be checked on the full value.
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
    // The view carries its length, so the empty row passes as a view of size 0.
    const auto got = storedBibOfText(std::string_view(text.constData(), size_t(text.size())));
    // An empty optional is mapped to -1, the value the rows use for a bib that cannot be stored.
    QCOMPARE(got.has_value() ? *got : -1, stored);
}

void TestEntrySearchKeys::bibLookupReadsTheSlotOfTheTypedBib()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The directory is new, so the index holds only what the puts below write.
    const ClassIndex index((dir.path() + QStringLiteral("/DbClass1.DBS")).toStdString());
    // Event 2 class 3: stored bib 1005 at byte 61432, bib 5 at byte 59432.
    QCOMPARE(ClassIndex::offset(2, 3, 1005), 61432);
    // From the offsets checked here, an event takes 55000 bytes and a class 2200, after 24 bytes
    // at the front, with 2 bytes a bib: 24 + 55000 * 1 + 2200 * 2 + 2 * (5 - 1) = 59432.
    QCOMPARE(ClassIndex::offset(2, 3, 5), 59432);
    QVERIFY(index.put(2, 3, 1005, 17));
    QVERIFY(index.put(2, 3, 5, 9));
    QCOMPARE(findByBib(index, 2, 3, "05"), std::int16_t(17));
    QCOMPARE(findByBib(index, 2, 3, "5"), std::int16_t(9));
    // Bibs no rider can hold find nothing, never the slot of another bib or class.
    QCOMPARE(findByBib(index, 2, 3, "1005"), std::int16_t(0));
    QCOMPARE(findByBib(index, 2, 3, "0123"), std::int16_t(0));
    // Cut to 16 bits this would be bib 5 and wrongly return record 9.
    QCOMPARE(findByBib(index, 2, 3, "65541"), std::int16_t(0)); // 65536 + 5
    // Slot 1105 of class 2 would lie at 24 + 55000 + 2200 + 2 * 1104 = 59432, the very byte of bib
    // 5 in class 3, which holds 9.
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
    // Licence 12 belongs to record 4; the other licences looked up below have no entry.
    QVERIFY(index.put(12, 4));
    QCOMPARE(findByLicence(index, "12a"), std::int16_t(4));
    QCOMPARE(findByLicence(index, "12"), std::int16_t(4));
    QCOMPARE(findByLicence(index, "13"), std::int16_t(0));
    // Without a leading digit there is no number to look up, and the result is the same 0 as for a
    // licence nobody holds.
    QCOMPARE(findByLicence(index, "abc"), std::int16_t(0));
    QCOMPARE(findByLicence(index, "99999999999"), std::int16_t(0));
}

void TestEntrySearchKeys::nameMatchModes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<bool>("anywhere");
    // The wide blank inside and the plain blanks at the end are part of the stored name; the row
    // with "ウ " relies on the latter.
    const QString stored = QStringLiteral("ヤマダ　タロウ    ");
    QTest::newRow("first character") << stored << QStringLiteral("ヤ") << true << true;
    QTest::newRow("inside only") << stored << QStringLiteral("タロウ") << false << true;
    QTest::newRow("half-width kana") << stored << QStringLiteral("ﾀﾛｳ") << false << false;
    QTest::newRow("hiragana") << stored << QStringLiteral("やまだ") << false << false;
    QTest::newRow("case") << QStringLiteral("Yamada") << QStringLiteral("yam") << false << false;
    QTest::newRow("trailing blanks kept") << stored << QStringLiteral("ウ ") << false << true;
    // QString's own startsWith and contains accept an empty term, so the match has to turn it away
    // itself.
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

void TestEntrySearchKeys::counters()
{
    QCOMPARE(blankNumber(7), QStringLiteral(" 7"));
    QCOMPARE(blankNumber(0), QStringLiteral(" 0"));
    // The leading blank stands where a minus sign would go, so a negative number gets none.
    QCOMPARE(blankNumber(-3), QStringLiteral("-3"));
    QCOMPARE(dataListCounter(3, 120), QStringLiteral(" 3/ 120"));
    QCOMPARE(dataListCounter(0, 5), QStringLiteral(" 0/ 5"));
    // Unlike the data list counter, the first number has no leading blank here.
    QCOMPARE(searchListCounter(3, 12), QStringLiteral("3/ 12"));
    // Riders start at record 2, so record 4 is card 3, and a last record of 121 means 120 cards.
    QCOMPARE(searchCardNumber(4, 121), QStringLiteral(" 3/ 120"));
}

namespace {

// Keeps the order and the repeats of the hits, so the comparisons also catch a rider listed too
// often or too rarely.
QList<int> recordsOf(const ScanResult &r)
{
    QList<int> out;
    for (const Hit &h : r.hits)
        out << h.recordNo;
    return out;
}

} // namespace

void TestEntrySearchKeys::scansOfTheWorkingCopy()
{
    testsupport::TestEnv env;
    testsupport::EventFileBuilder b;
    b.notSetUp();
    b.rider(QStringLiteral("山田")).entry(203, 5).entry(101, 7);                // 2
    // Code 203 stands for event 2 class 3. It is put behind an unused slot here, where neither
    // scan may find it.
    b.rider(QStringLiteral("佐藤")).entry(101, 1).record().EntryCodes[2] = 203; // 3: after a gap
    b.rider(QStringLiteral("田中")).entry(204, 9).entry(201, 3); // 4: twice in event 2
    b.rider(QStringLiteral("中山")).entry(50, 1).entry(203, 4);  // 5: event 0 first
    b.rider(QStringLiteral("ウ ")).entry(203, 8);                // 6: a blank kept
    b.rider(QStringLiteral("山本")).entry(203, 6);               // 7: beyond RcodEnd
    const QString file = b.write(env.file(QStringLiteral("Rider.ve_")));
    // The scans stop at this record number although the file goes on to record 7.
    const std::int16_t end = 6;

    // The entries of a record are read up to the first code that ends the list.
    QCOMPARE(recordsOf(scanByClass(file, end, 2, 3)), (QList<int>{2, 5, 6}));
    QCOMPARE(recordsOf(scanByClass(file, end, 1, 1)), (QList<int>{2, 3}));
    // Record 4 appears twice, once for each entry in event 2. Record 5 is absent: its first code,
    // 50, has event 0 and ends the list for the event scan, though the class scan above reads past
    // it to 203.
    QCOMPARE(recordsOf(scanByEvent(file, end, 2)), (QList<int>{2, 4, 4, 6}));
    QCOMPARE(recordsOf(scanByEvent(file, end, 3)), QList<int>{});
    const ScanResult named = scanByName(file, end, QStringLiteral("山"), NameMode::Anywhere);
    QCOMPARE(recordsOf(named), (QList<int>{2, 5}));
    // Taking the front is sound because a failed comparison above would already have left the
    // test.
    QCOMPARE(named.hits.front().name, QStringLiteral("山田"));
    QCOMPARE(recordsOf(scanByName(file, end, QStringLiteral("山"), NameMode::FromStart)),
             QList<int>{2});
    QCOMPARE(recordsOf(scanByName(file, end, QStringLiteral("ウ "), NameMode::FromStart)),
             QList<int>{6});
    // Progress is told every record read.
    QList<int> told;
    // No name contains "x", so the numbers told come from reading alone and not from hits.
    scanByName(file, end, QStringLiteral("x"), NameMode::Anywhere, [&](int j) { told << j; });
    QCOMPARE(told, (QList<int>{2, 3, 4, 5, 6}));
    // No riders: nothing read, nothing found.
    QVERIFY(scanByEvent(file, 1, 2).ok);
    // A last record of 1 leaves only the header, which is a successful scan with no hits and not
    // an error.
    QCOMPARE(recordsOf(scanByEvent(file, 1, 2)), QList<int>{});
}

// Only the ok flag and the error text set a file that cannot be read apart from a search without
// hits, as the hit list is empty in both cases.
void TestEntrySearchKeys::scanOfAnUnreadableCopy()
{
    testsupport::TestEnv env;
    const ScanResult r = scanByClass(env.file(QStringLiteral("missing.ve_")), 3, 2, 3);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(r.hits.empty());
}

QTEST_GUILESS_MAIN(TestEntrySearchKeys)
#include "tst_entry_searchkeys.moc"
