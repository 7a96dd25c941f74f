/*
 * Turns typed search text into index keys, looks them up, compares names and formats the counters
 * of the lists. The functions keep no state; the lookups work on the index the caller passes in.
 */
#include "entry/store/SearchKeys.h"

namespace entry::search {

std::optional<std::int32_t> storedBibOfText(std::string_view text)
{
    constexpr std::int32_t kMax16 = 32767;
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value stays at or below 327679 and cannot overflow on long
        // input.
        if (value > kMax16)
            return std::nullopt;
    }
    if (value <= 0)
        return std::nullopt;
    const bool leadingZero = !text.empty() && text.front() == '0';
    // "07" and "007" both give 1007, "099" gives 1099 and "0100" is refused, while plain "100"
    // stays 100.
    if (leadingZero)
        return value <= 99 ? std::optional<std::int32_t>(value + 1000) : std::nullopt;
    return value <= 999 ? std::optional<std::int32_t>(value) : std::nullopt;
}

std::int16_t findByLicence(const LicenceIndex &index, std::string_view licenceText)
{
    const std::int32_t licence = licenceValue(licenceText);
    return licence < 1 ? std::int16_t(0) : index.get(licence);
}

std::int16_t findByBib(const ClassIndex &index, std::int32_t event, std::int32_t cls,
                       std::string_view bibText)
{
    const std::optional<std::int32_t> bib = storedBibOfText(bibText);
    if (!bib)
        return 0;
    return index.get(event, cls, *bib);
}

bool nameMatches(const QString &storedName, const QString &term, NameMode mode)
{
    // Both Qt calls below accept an empty term, so without this test it would match each stored
    // name.
    if (term.isEmpty())
        return false;
    if (mode == NameMode::FromStart)
        return storedName.startsWith(term, Qt::CaseSensitive);
    return storedName.contains(term, Qt::CaseSensitive);
}

QString blankNumber(long long n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString dataListCounter(int line, int riders)
{
    return blankNumber(line) + QLatin1Char('/') + blankNumber(riders);
}

QString searchListCounter(int line, int lines)
{
    return QString::number(line) + QLatin1Char('/') + blankNumber(lines);
}

QString searchCardNumber(std::int16_t RcodPos, std::int16_t RcodEnd)
{
    // Card numbers leave out record 1, which holds no rider: RcodPos 4 and RcodEnd 121 give " 3/
    // 120".
    return blankNumber(RcodPos - 1) + QLatin1Char('/') + blankNumber(RcodEnd - 1);
}

} // namespace entry::search
