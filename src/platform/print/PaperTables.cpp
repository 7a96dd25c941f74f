/*
 * Holds the paper figures of the printed sheets as fixed tables and turns them into drawing scales
 * and picture sizes. The paper row is the shared key: a printer code becomes a row, and that row
 * indexes the texts, percentages and page factors, so these tables must keep the same order. The
 * free size repeats the A3 figure in each percentage and page factor table.
 */
#include "PaperTables.h"

#include <cstdint>

namespace platform::print {

std::array<PaperChoice, kPaperRows> PaperList(QStringView unit)
{
    const QString u = unit.toString();
    return {{
        {QStringLiteral("Ａ３ 297×420") + u, kPaperA3},
        {QStringLiteral("Ｂ４ 257×364") + u, kPaperB4},
        {QStringLiteral("Ａ４ 210×297") + u, kPaperA4},
        {QStringLiteral("Ｂ５ 182×257") + u, kPaperB5},
        {QStringLiteral("ﾌﾘｰｻｲｽﾞ(A3=100%)"), kPaperFree},
    }};
}

int paperRowOfCode(int code)
{
    // The unit changes only the texts, so the default list serves to look up a code for every
    // sheet.
    const auto &list = PaperList();
    for (int r = 0; r < kPaperRows; ++r) {
        if (list[std::size_t(r)].code == code)
            return r;
    }
    return -1;
}

QPageSize pageSizeOfCode(int code)
{
    switch (code) {
    case kPaperA3:
        return QPageSize(QPageSize::A3);
    case kPaperB4:
        return QPageSize(QPageSize::JisB4);
    case kPaperA4:
        return QPageSize(QPageSize::A4);
    case kPaperB5:
        return QPageSize(QPageSize::JisB5);
    case kPaperFree:
        return QPageSize(QSizeF(297, 420), QPageSize::Millimeter, QStringLiteral("Free"),
                         QPageSize::ExactMatch);
    default:
        return QPageSize();
    }
}

int paperCodeOfPageSize(const QPageSize &size)
{
    if (!size.isValid())
        return 0;
    // The free size is not tried: it measures the same as A3, so a 297 by 420 mm size comes back
    // as the A3 code.
    for (int code : {kPaperA3, kPaperB4, kPaperA4, kPaperB5}) {
        const QPageSize standard = pageSizeOfCode(code);
        if (size.id() == standard.id() || size.isEquivalentTo(standard))
            return code;
    }
    return 0;
}

const PaperPercents &rankingPaperPercent()
{
    static const PaperPercents p{141, 122, 100, 86, 141};
    return p;
}

const PaperPercents &headquartersPaperPercent()
{
    static const PaperPercents p{138, 120, 98, 84, 138};
    return p;
}

const std::array<float, kPaperRows> &entryListPaperScale()
{
    static const std::array<float, kPaperRows> f{1.39f, 1.2f, 1.0f, 0.85f, 1.39f};
    return f;
}

// Runs from the smallest factor to the largest, the reverse of the two zoom step tables.
const std::array<float, 5> &entryListPreviewScale()
{
    static const std::array<float, 5> f{0.3f, 0.4f, 0.6f, 0.93f, 1.35f};
    return f;
}

const std::array<float, 7> &rankingZoomSteps()
{
    static const std::array<float, 7> steps{1.55f, 1.24f, 0.94f, 0.72f, 0.53f, 0.4f, 0.3f};
    return steps;
}

const std::array<float, 5> &headquartersZoomSteps()
{
    static const std::array<float, 5> steps{1.34f, 0.94f, 0.6f, 0.51f, 0.4f};
    return steps;
}

// The percentages add instead of multiplying, with 100 as the neutral value: 122 percent paper at
// zoom 80 gives 102, a scale of 1.02.
float sheetScale(int paperPercent, int zoomPercent)
{
    const auto sum = std::int16_t(paperPercent + zoomPercent - 100);
    return float(sum) / 100.0f;
}

// Paper and zoom multiply here, unlike in sheetScale: 100 percent at step 0.94 on a base of 11980
// by 17000 gives about 11261 by 15980 twips.
QSizeF previewPictureSize(int paperPercent, double zoomStep, QSizeF basePage)
{
    const double f = paperPercent / 100.0 * zoomStep;
    return {f * basePage.width(), f * basePage.height()};
}

} // namespace platform::print
