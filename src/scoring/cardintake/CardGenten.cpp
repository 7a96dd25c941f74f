/*
 * Turns the section marks of a card record into penalty characters, writes a rider's bib back into
 * a record and builds the texts shown to the operator. readSections drives the reading: for each
 * section applyFourMarkRule may rewrite the record in place before readSectionMark judges it, so
 * the two must stay in that order. Positions count from 1, and nothing is remembered between
 * calls.
 */
#include "CardGenten.h"

#include "CardDecode.h"

namespace scoring::card {

namespace {

const QString CR = QStringLiteral("\r");

bool punched(const std::string &record, int pos, int threshold)
{
    // The floor of 1 keeps a value of 0 from counting as punched when the threshold is 0.
    const int v = punchValue(record, pos);
    return v >= 1 && v >= threshold;
}

} // namespace

bool isCorrectionMark(char c)
{
    return c == 'E' || c == '-' || c == 'X' || c == 'R' || c == '*' || c == ' ';
}

bool applyFourMarkRule(std::string &record, int s, int threshold)
{
    const int start = sectionStart(s);
    int sum = 0;
    for (int i = 0; i < 5; ++i)
        if (punched(record, start + i, threshold))
            sum += i + 1;
    if (sum < 10 || sum > 14)
        return false;
    // The five index numbers add up to 15, so with four punched 15 - sum is the blank one: 1, 2, 4
    // and 5 give 12, position 3 becomes the only mark, and the section reads as penalty 2.
    std::string rewritten(5, '0');
    rewritten[std::size_t(15 - sum - 1)] = '9';
    overwrite(record, start, rewritten);
    return true;
}

char readSectionMark(const std::string &record, int s, int threshold)
{
    const int start = sectionStart(s);
    // Holds a character, so penalty 0 is '0' and stays distinct from 0, nothing found.
    char mark = 0;
    for (int i = 0; i < 5; ++i) {
        const int pos = start + i;
        if (pos < 1 || std::size_t(pos) > record.size())
            break;
        const char c = record[std::size_t(pos - 1)];
        if (isCorrectionMark(c)) {
            // A second mark beside a correction cannot be taken either.
            if (mark != 0)
                return 0;
            mark = c;
        } else if (c > '0' && c <= '9') {
            // One faint digit makes the whole section unreadable, even beside a good mark;
            // correction marks skip the threshold.
            if (mark != 0 || c - '0' < threshold)
                return 0;
            mark = kSectionPenalty[i];
        }
    }
    return mark;
}

SectionReading readSections(std::string &record, int count, int threshold)
{
    SectionReading result;
    for (int s = 1; s <= count; ++s) {
        applyFourMarkRule(record, s, threshold);
        const char mark = readSectionMark(record, s, threshold);
        if (mark == 0) {
            result.unreadable = s;
            return result;
        }
        result.marks += QLatin1Char(mark);
    }
    return result;
}

bool encodeBib(std::string &record, int storedBib, bool readAll)
{
    if (record.size() < std::size_t(kRecordLength))
        record.resize(std::size_t(kRecordLength), '0');
    for (int r = 0; r < kRows; ++r)
        overwrite(record, position(r, 0), "0");
    int b = storedBib;
    if (b > 1000)
        overwrite(record, 25, "9"); // the leading-zero marker
    // Only the last three digits are punched (a stored 1000 leaves no mark rather than
    // punching 300 twice and naming another rider).
    b %= 1000;
    // With read-all, large hundreds are punched as a sum: 999 becomes 400 + 300 + 200, and 450
    // becomes 300 + 100.
    if (readAll) {
        if (b > 499) {
            overwrite(record, 1, "9"); // 400
            b -= 400;
        }
        if (b > 399) {
            overwrite(record, 7, "9"); // 300
            b -= 300;
        }
    }
    // The record is already padded and its bib marks cleared here, so a false return still leaves
    // it changed.
    if (b > 499)
        return false;
    if (b > 99)
        overwrite(record, 25 - (b / 100) * 6, "9");
    // Each digit step moves six characters back, and a digit of 0 gets no mark: 47 punches 61 for
    // the tens and 97 for the units.
    if (b % 100 > 9)
        overwrite(record, 85 - ((b % 100) / 10) * 6, "9");
    if (b % 10 > 0)
        overwrite(record, 139 - (b % 10) * 6, "9");
    return true;
}

namespace text {

QString sectionUnreadable(int section)
{
    return QLatin1Char(' ') + QString::number(section) +
           QStringLiteral("セクションの減点判読ができません。") + CR +
           QStringLiteral("減点を入力してください。") + CR + CR + QStringLiteral("クリーン=0") +
           CR + QStringLiteral("減点=1, 2, 3, 5") + CR + QStringLiteral("エスケープ=E") + CR +
           QStringLiteral("リタイア（競技途中）=-") + CR + QStringLiteral("リタイア（出走前）=R") +
           CR + QStringLiteral("セクション見落とし、パンチなし=X") + CR +
           QStringLiteral("セクション閉鎖=スペース");
}

QString bibLimit()
{
    return QStringLiteral("現在の設定ではゼッケン番号は４９９迄が有効です。") + CR + CR +
           QStringLiteral("５００以上を扱う為には、「カードの読取り精度」で") + CR +
           QStringLiteral("「全て読みとる。」をマークしてください。");
}

namespace {
QString head(int lap)
{
    return QStringLiteral(" ≪  ") + QString::number(lap) +
           QStringLiteral(" ラップ目 減点詳細登録確認 ≫") + CR + CR;
}
} // namespace

QString confirmLap(int lap, const LapScore &score)
{
    const auto n = [](int v) { return QString::number(v); };
    // All but Cleans and OnePoints are divided because they hold point totals: 6 in ThreePoints
    // shows as 2.
    return head(lap) + QStringLiteral("クリｰン=") + n(score.Cleans) + CR +
           QStringLiteral("減点１=") + n(score.OnePoints) + QStringLiteral("     減点２=") +
           n(score.TwoPoints / 2) + QStringLiteral("     減点３=") + n(score.ThreePoints / 3) + CR +
           QStringLiteral("減点５=") + n(score.FivePoints / 5) + QStringLiteral("     放棄10=") +
           n(score.MissPoints / 10);
}

QString confirmRetirement(int lap)
{
    return head(lap) + QStringLiteral("リタイアになります。") + CR +
           QStringLiteral("過去に、現ラップ以降に登録されている点数がある場合は") + CR +
           QStringLiteral("デスクから消去されます。");
}

} // namespace text

} // namespace scoring::card
