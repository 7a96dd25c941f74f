#include "BibRules.h"

#include "EventFile.h"
#include "platform/QtText.h"

#include <cmath>
#include <limits>

namespace common {
namespace {

// The number of a bib's last characters: blanks skipped wherever they stand, an optional sign,
// digits; no number = 0.
long long leadingValue(const QString &text)
{
    return platform::numtext::integerIgnoringBlanks(platform::utf16View(text),
                                                    platform::numtext::Blanks::Spaces);
}

} // namespace

int ZnoSwap1099(int zno, bool lowBibsFirst)
{
    if (!lowBibsFirst)
        return zno;
    return zno <= 1000 ? zno + 1000 : zno - 1000;
}

QString ZnoCH099(int zno)
{
    // The number with its sign position: a blank before a value that is not negative.
    const QString t = zno < 0 ? QString::number(zno) : QLatin1Char(' ') + QString::number(zno);
    const QString last3 = t.right(3);
    if (leadingValue(last3) > 9)
        return last3;
    return t.right(2);
}

double ClassRegulationKey(int sections, int laps, int p1, int p2, int rankingOption)
{
    return double(sections) * 100000000.0 + double(laps) * 10000000.0 + double(p1) * 10000.0 +
           double(p2) * 10.0 + double(rankingOption);
}

double ClassRegulationKey(const EventHeader &header, int slot)
{
    if (slot < 0 || slot >= kClassSlots)
        return 0.0;
    return ClassRegulationKey(header.SlotSectionCounts[slot], header.SlotLapCounts[slot],
                              header.PenaltyOverLimits[0], header.PenaltyOverLimits[1],
                              header.RankingOption);
}

std::int32_t regulationStamp(double key)
{
    if (std::isnan(key))
        return 0;
    const double rounded = std::nearbyint(key);
    if (rounded >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

} // namespace common
