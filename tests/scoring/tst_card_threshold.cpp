// The punch threshold at its exact boundary in every reading of a card record: a mark whose
// darkness equals the threshold is punched, one below it is a faint mark, which no reading takes.
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardGenten.h"

#include <QtTest>

using namespace scoring;

class TestCardThreshold : public QObject
{
    Q_OBJECT
private slots:
    void boundary_data();
    void boundary();
};

namespace {

// A record with one mark of the given darkness at a 1-based position.
std::string withMark(int pos, int darkness)
{
    std::string r(std::size_t(card::kRecordLength), '0');
    r[std::size_t(pos - 1)] = char('0' + darkness);
    return r;
}

} // namespace

void TestCardThreshold::boundary_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("darkness");
    QTest::addColumn<bool>("punched");
    for (int threshold : {6, 3, 9}) {
        QTest::addRow("threshold %d, one below", threshold) << threshold << threshold - 1 << false;
        QTest::addRow("threshold %d, at it", threshold) << threshold << threshold << true;
    }
}

void TestCardThreshold::boundary()
{
    QFETCH(int, threshold);
    QFETCH(int, darkness);
    QFETCH(bool, punched);

    // Class mark 2 gives slot 1.
    QCOMPARE(card::decodeClassSlot(withMark(card::kClassMarks + 1, darkness), threshold),
             punched ? std::optional<int>(1) : std::nullopt);
    // Lap mark 3.
    QCOMPARE(card::decodeLap(withMark(card::kLapMarks + 2, darkness), threshold),
             punched ? std::optional<int>(3) : std::nullopt);
    // The units mark 1 (last row of the bib column), in both bib readings.
    for (bool readAll : {false, true})
        QCOMPARE(card::decodeBib(withMark(card::position(22, 0), darkness), threshold, readAll),
                 punched ? std::optional<int>(1) : std::nullopt);
    // Section 4's penalty-3 position (index 3).
    const std::string section = withMark(card::sectionStart(4) + 3, darkness);
    QCOMPARE(card::readSectionMark(section, 4, threshold), punched ? '3' : char(0));
}

QTEST_APPLESS_MAIN(TestCardThreshold)
#include "tst_card_threshold.moc"
