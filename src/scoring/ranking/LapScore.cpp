/*
 * Turns one lap's penalty marks into points and into two text keys whose plain text order ranks
 * riders. computeLapScore reads the running points and tie-break counts back out of the previous
 * cumulative key, adds this lap's marks and its time and added penalties, and codes the result
 * again with rankKey. The key is what carries the total from lap to lap, so keyCounts and rankKey
 * must agree on layout and be given the same depth.
 */
#include "scoring/ranking/LapScore.h"

#include "platform/QtText.h"

#include <algorithm>
#include <cstring>

namespace scoring {

namespace {

constexpr int kMaxCounts = 5;

// Four characters of points, then one to five counts: depth 0 keeps the cleans alone, depth 4 or
// more gives all nine characters.
int keyLength(int depth)
{
    return std::clamp(depth, 0, kMaxCounts - 1) + 5;
}

} // namespace

MarkCounts countMarks(const QString &marks, int sections)
{
    MarkCounts c;
    const int n = std::min<int>(sections, marks.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = marks.at(i);
        // NUL is kept away from strchr, which would match the text's terminator and give index 10,
        // past the end of the counters. It counts as "-" instead.
        const char *p = ch.unicode() < 128 && ch.unicode() != 0
                            ? std::strchr(kMarkOrder, static_cast<char>(ch.unicode()))
                            : nullptr;
        ++c.n[p ? p - kMarkOrder : 8];
    }
    return c;
}

char retirementMark(const QString &marks)
{
    for (const char mark : {'-', 'R', '/'}) {
        if (marks.contains(QChar::fromLatin1(mark)))
            return mark;
    }
    return '\0';
}

bool isRetiredLap(const QString &marks)
{
    return retirementMark(marks) != '\0';
}

// A blank sorts before a digit, so padded points compare like numbers: "   9" comes before "  12".
QString pointsText(int points)
{
    const QString t = QString::number(points);
    return t.size() >= 4 ? t.right(4) : t.rightJustified(4, u' ');
}

// More of a mark gives a smaller character and so an earlier place: 0 is "~", 3 is "{".
QChar countChar(int count)
{
    return QChar(char16_t(126 - count));
}

// With 12 points, counts 3, 1, 0, 0, 0 and depth 1 the key is "  12{}".
QString rankKey(int points, const int counts[5], int depth)
{
    QString key = pointsText(points);
    for (int i = 0; i < kMaxCounts; ++i)
        key += countChar(counts[i]);
    return key.left(keyLength(depth));
}

void keyCounts(const QString &key, int depth, int counts[5])
{
    for (int i = 0; i < kMaxCounts; ++i) {
        const int pos = 4 + i;
        counts[i] =
            (i < keyLength(depth) - 4 && pos < key.size()) ? 126 - key.at(pos).unicode() : 0;
    }
}

int leadingNumber(const QString &text)
{
    // Digits stop being added once the value is past 10^9.
    constexpr long long kLimit = 1000000001LL;
    return static_cast<int>(platform::numtext::leadingInteger(
        platform::utf16View(text), platform::numtext::Blanks::Spaces, kLimit));
}

void computeLapScore(const QString &marks, LapScore &score, int lap, bool retireFlag, int sections,
                     int depth, const QString &previousKey)
{
    if (retireFlag && score.Disqualified != 1)
        return;
    // Marks stored beyond the class's sections (left when its count was lowered) do not count.
    if (isRetiredLap(marks.left(sections)))
        return;

    int previous[kMaxCounts] = {};
    int previousPoints = 0;
    if (lap >= 2 && !previousKey.isEmpty()) {
        keyCounts(previousKey, depth, previous);
        previousPoints = leadingNumber(previousKey.left(4));
    }

    const MarkCounts c = countMarks(marks, sections);
    score.Cleans = static_cast<quint8>(c.n[0]);
    score.OnePoints = static_cast<qint16>(c.n[1]);
    score.TwoPoints = static_cast<qint16>(2 * c.n[2]);
    score.ThreePoints = static_cast<qint16>(3 * c.n[3]);
    score.FivePoints = static_cast<qint16>(5 * c.n[4]);
    score.EscapePoints = static_cast<qint16>(5 * c.n[5]);
    score.MissPoints = static_cast<qint16>(10 * c.n[6]);
    score.SpecialPoints = static_cast<qint16>(20 * c.n[7]);
    score.LapPoints = static_cast<qint16>(score.OnePoints + score.TwoPoints + score.ThreePoints +
                                          score.FivePoints + score.EscapePoints + score.MissPoints +
                                          score.SpecialPoints);
    score.CumulativeCleans = static_cast<qint16>(score.Cleans + previous[0]);

    // Fives, escapes and specials add points but have no place among the tie-break counts.
    const int lapCounts[kMaxCounts] = {c.n[0], c.n[1], c.n[2], c.n[3], c.n[6]};
    int cumulativeCounts[kMaxCounts];
    for (int i = 0; i < kMaxCounts; ++i)
        cumulativeCounts[i] = lapCounts[i] + previous[i];

    // Marks "0125" with a time penalty of 2 give LapPoints 8 and a lap total of 10; after 12
    // earlier points the cumulative value is 22. PenaltyOne and PenaltyTwo enter neither key.
    const auto lapTotal =
        static_cast<qint16>(score.LapPoints + score.TimePenalty + score.AddedPenalty);
    const auto cumulative = static_cast<qint16>(previousPoints + lapTotal);
    score.CumulativeKey = rankKey(cumulative, cumulativeCounts, depth);
    score.LapKey = rankKey(lapTotal, lapCounts, depth);
}

} // namespace scoring
