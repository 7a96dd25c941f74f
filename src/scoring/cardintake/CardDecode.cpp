/*
 * Reads class, bib and lap from a punch card record and words the messages for cards that cannot
 * be taken as they are. recordBytes first turns the text into one byte per character, so that the
 * fixed 1-based positions hold; the decoders then read digit values through punchValue and compare
 * them with the caller's threshold. checkLap compares a lap with what is already registered, and
 * overwrite patches a record in place. Nothing is remembered between calls: results depend on the
 * arguments alone.
 */
#include "CardDecode.h"

#include <QList>

namespace scoring::card {

namespace {

const QString CR = QStringLiteral("\r");

// Weight of a punched bib mark in row r of column 0; the leading-zero marker (row 4) weighs
// `marker`.
int bibWeight(int r, int marker)
{
    // Rows 0 to 3 weigh 400, 300, 200 and 100, rows 5 to 13 weigh 90 down to 10, and rows 14 to 22
    // weigh 9 down to 1.
    if (r <= 3)
        return (4 - r) * 100;
    if (r == 4)
        return marker;
    if (r <= 13)
        return (14 - r) * 10;
    return 23 - r;
}

bool validBib(int bib)
{
    // 1000 is left out because it would be a leading zero with no number after it.
    return (bib >= 1 && bib <= 999) || (bib >= 1001 && bib <= 1099);
}

} // namespace

std::string recordBytes(const QString &text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    // toUcs4 joins a surrogate pair into one code point, so such a character becomes one "?" and
    // not two, and later positions do not shift.
    for (const uint c : text.toUcs4())
        bytes += c < 0x80 ? char(c) : '?';
    return bytes;
}

int punchValue(const std::string &record, int pos)
{
    // The test for pos < 1 must come first: a negative pos converted to size_t would be a huge
    // number.
    if (pos < 1 || std::size_t(pos) > record.size())
        return 0;
    const char c = record[std::size_t(pos - 1)];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

std::optional<int> decodeClassSlot(const std::string &record, int threshold)
{
    int sum = 0;
    bool any = false;
    for (int mark = 1; mark <= 4; ++mark) {
        const int v = punchValue(record, kClassMarks + mark - 1);
        // v > 0 keeps blank positions out even if the threshold is 0.
        if (v > 0 && v >= threshold) {
            sum += mark;
            any = true;
        }
    }
    // Slots 4 and 5 need several marks: 2 and 4 add up to 6 and give slot 5, while 3 and 4 add up
    // to 7 and are refused.
    if (!any || sum > 6)
        return std::nullopt;
    return sum - 1;
}

std::optional<int> decodeBib(const std::string &record, int threshold, bool readAll)
{
    int sum = 0;
    if (!readAll) {
        // Row ranges of the hundreds with the marker, the tens and the units. Marks in rows 2, 9
        // and 16 give 200 + 50 + 7 = 257; a group without a mark adds nothing.
        const int groups[3][2] = {{0, 4}, {5, 13}, {14, 22}};
        for (const auto &g : groups) {
            bool found = false;
            for (int r = g[0]; r <= g[1]; ++r) {
                const int v = punchValue(record, position(r, 0));
                if (v <= 0)
                    continue;
                // After a first mark even a faint second one makes the bib unreadable, since the
                // group would be ambiguous.
                if (found || v < threshold)
                    return std::nullopt;
                sum += bibWeight(r, 1000);
                found = true;
            }
        }
    } else {
        for (int r = 0; r < kRows; ++r) {
            // Checked before each row is added, so the sum after the last row is left to validBib.
            // Hundreds add up here: rows 0, 1, 9 and 16 give 400 + 300 + 50 + 7 = 757.
            if (sum > 2099 || (sum >= 1000 && sum <= 1999))
                return std::nullopt;
            const int v = punchValue(record, position(r, 0));
            if (r == 4 && sum > 0 && v > 0)
                return std::nullopt; // the marker after a hundreds mark
            if (v > 0 && v < threshold)
                return std::nullopt;
            // The marker weighs 2000 here, not 1000, because all four hundreds marks together
            // already make 1000 and could not be told from it.
            if (v > 0)
                sum += bibWeight(r, 2000);
        }
        // Brings a marker bib back to its stored form: 2000 + 50 + 7 = 2057 becomes 1057. The
        // marker alone stays 2000 and fails validBib.
        if (sum > 2000)
            sum -= 1000;
    }
    // Besides 0 and 1000, a sum that is no bib (the marker alone in read-all mode, or a marker
    // bib pushed past 099 by the last units mark) is unreadable too.
    if (!validBib(sum))
        return std::nullopt;
    return sum;
}

std::optional<int> decodeLap(const std::string &record, int threshold)
{
    int lap = 0;
    for (int mark = 1; mark <= 4; ++mark) {
        const int v = punchValue(record, kLapMarks + mark - 1);
        if (v <= 0)
            continue;
        // Stricter than the class marks: a faint mark is not ignored but makes the lap unreadable,
        // before or after a full one.
        if (lap != 0 || v < threshold)
            return std::nullopt;
        lap = mark;
    }
    if (lap == 0)
        return std::nullopt;
    return lap;
}

LapCheck checkLap(int lap, int lapCount, int lastRegisteredLap)
{
    // The order decides which reason is given. With 2 laps set and lap 1 registered, a card for
    // lap 3 is TooManyLaps, although lap 2 is missing as well; a lap beyond the count that is
    // already registered falls through to AlreadyRegistered.
    if (lap > lapCount && lastRegisteredLap < lap)
        return LapCheck::TooManyLaps;
    if (lastRegisteredLap >= lap)
        return LapCheck::AlreadyRegistered;
    if (lastRegisteredLap + 1 < lap)
        return LapCheck::PreviousLapMissing;
    return LapCheck::Accepted;
}

void overwrite(std::string &record, int pos, const std::string &text)
{
    if (pos < 1)
        return;
    const std::size_t at = std::size_t(pos - 1);
    // Grows the record only when the text would run past its end: writing "7" at position 4 of
    // "12" gives "1207". Characters after the written ones keep their positions.
    if (record.size() < at + text.size())
        record.resize(at + text.size(), '0');
    record.replace(at, text.size(), text);
}

QString fullWidthDigit(int n)
{
    // U+FF10 is the full-width zero, so 3 gives "３"; a number outside 0 to 9 comes out in ordinary
    // digits.
    if (n >= 0 && n <= 9)
        return QString(QChar(0xFF10 + n));
    return QString::number(n);
}

namespace text {

QString classUnreadable()
{
    return QStringLiteral("クラスが読めません。") + CR + CR +
           QStringLiteral("スコアの左側にある、クラスのボタンを") + CR +
           QStringLiteral("選択して下さい。");
}

QString noRiders(const QString &classCaption)
{
    return classCaption + QStringLiteral(" クラスの選手はいません。") + CR + CR +
           QStringLiteral("クラスのボタンを選択して下さい。");
}

QString bibUnreadable(const QString &classBox)
{
    return classBox + QStringLiteral(" のゼッケンが読めません。") + CR + CR +
           QStringLiteral("該当する選手を選択し、ＯＫを押して下さい。") + CR + CR +
           QStringLiteral("他のクラスに変更する時は、クラスを変更後") + CR +
           QStringLiteral("選手を選択して、ＯＫを押して下さい。");
}

QString notEntered(const QString &classBox, const QString &bibText)
{
    // bibText is inserted as given; a stored bib such as 1057 is not turned back into its
    // leading-zero form here.
    return classBox + QStringLiteral(" のゼッケン ") + bibText + QStringLiteral(" は未登録です。") +
           CR + CR + QStringLiteral("該当する選手を選択し、ＯＫを押して下さい。") + CR +
           QStringLiteral("他のクラスに変更する時は、クラスを変更後") + CR +
           QStringLiteral("選手を選択して、ＯＫを押して下さい。");
}

QString retired(const QString &riderName, int lastLap)
{
    // lastLap is the lap the operator is told to delete to bring the rider back; the other way
    // offered is to replace all the minus or Ｒ marks with points.
    return QStringLiteral("(") + riderName + QStringLiteral(") 選手は、すでに「リタイア」") + CR +
           QStringLiteral("をしています。") + CR + CR + QStringLiteral("復活するには ") +
           fullWidthDigit(lastLap) + QStringLiteral(" ラップ目を削除するか") + CR +
           QStringLiteral("表示している マイナス記号又は Ｒ 記号の") + CR +
           QStringLiteral("全てを減点数に、変更する必要があります。") + CR + CR +
           QStringLiteral("他の選手に変更する場合は、その選手を") + CR +
           QStringLiteral("選択しＯＫを押して下さい。");
}

QString lapUnreadable(const QString &riderName)
{
    return QStringLiteral("(") + riderName + QStringLiteral(") 選手のラップが読めません。") + CR +
           CR + QStringLiteral("該当する ラップ を選択して ＯＫ を押して") + CR +
           QStringLiteral("下さい。");
}

QString tooManyLaps(int lap, const QString &classCaption, int lapCount)
{
    return fullWidthDigit(lap) + QStringLiteral(" ラップ目が選択されました。") + CR + CR +
           QStringLiteral("設定ラップ数を超えています。") + CR + classCaption +
           QStringLiteral("は ") + QString::number(lapCount) +
           QStringLiteral(" ラップ迄に設定されています。") + CR + CR +
           QStringLiteral("他の選手を選択する場合は選択後、ラップを") + CR +
           QStringLiteral("クリックして下さい。");
}

QString lapRegistered(const QString &riderName, int lap)
{
    // The lap appears three times in the message, so its digit is made once.
    const QString n = fullWidthDigit(lap);
    return QStringLiteral("(") + riderName + QStringLiteral(") 選手の") + n +
           QStringLiteral("ラップ目は登録済み。") + CR + CR +
           QStringLiteral("同じラップに上書きして、登録はできません。") + CR +
           QStringLiteral("登録する場合は、 ") + n + QStringLiteral(" ラップ目以降の空ラップ") +
           CR + QStringLiteral("を選択するか、") + n + QStringLiteral(" ラップ目から以降を削除し") +
           CR + QStringLiteral("再度カードを投入して下さい。") + CR + CR +
           QStringLiteral("他の選手にする時は、選択した選手のラップを") + CR +
           QStringLiteral("クリックし、ＯＫ を押して下さい。");
}

QString previousLap(const QString &riderName, int lap)
{
    // lap is the lap that was selected, not the missing one: for a card of lap 3 without lap 2,
    // pass 3.
    return QStringLiteral("(") + riderName + QStringLiteral(") 選手の") + fullWidthDigit(lap) +
           QStringLiteral(" ラップ目が") + QStringLiteral("\r\n") +
           QStringLiteral("選択されました。") + CR + CR +
           QStringLiteral("前ラップのデータが未登録の為、順位算定が") + CR +
           QStringLiteral("できません。") + CR +
           QStringLiteral("先に前ラップのデータを登録してください。") + CR + CR +
           QStringLiteral("他の選手にする時は、選択した選手のラップを") + CR +
           QStringLiteral("クリックし、ＯＫ を押して下さい。");
}

} // namespace text

} // namespace scoring::card
