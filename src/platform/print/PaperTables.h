#pragma once
// The paper choice of the print dialogs and the scale arithmetic every printed sheet shares: the
// paper list with its printer paper codes, each sheet's paper percentages, the zoom steps of the
// preview windows, the base page sizes, the drawing scale and the preview picture size.
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <array>

namespace platform::print {

// Printer paper codes (the DEVMODE paper sizes).
inline constexpr int kPaperA3 = 8;
inline constexpr int kPaperB4 = 12;
inline constexpr int kPaperA4 = 9;
inline constexpr int kPaperB5 = 13;
inline constexpr int kPaperFree = 256;

struct PaperChoice
{
    QString text;
    int code;
};

inline constexpr int kPaperRows = 5;
// Rows 0..4 of the paper combo: A3, B4, A4, B5, free size, their sizes written with the
// millimetre unit the sheet's dialog shows ("㎜" on the ranking and headquarters sheets, "mm" on
// the entry list).
std::array<PaperChoice, kPaperRows> PaperList(QStringView unit = u"㎜");
// Row of a paper code in PaperList, -1 when none.
int paperRowOfCode(int code);
// The page size a paper code stands for (B4 and B5 are the JIS sizes; the free size is the size
// of A3, on which its scale is based). An unknown code gives an invalid size.
QPageSize pageSizeOfCode(int code);
// The code of a standard paper (A3, B4, A4, B5) a page size is, 0 for any other size.
int paperCodeOfPageSize(const QPageSize &size);

// Paper percentages of a sheet, one per PaperList row.
using PaperPercents = std::array<int, kPaperRows>;
const PaperPercents &rankingPaperPercent();
const PaperPercents &headquartersPaperPercent();

// Display factors of a preview's zoom buttons, index 0 the largest.
const std::array<float, 7> &rankingZoomSteps();
const std::array<float, 5> &headquartersZoomSteps();

// The entry list's page factor per PaperList row, and the factor of each preview size step 0..4.
const std::array<float, kPaperRows> &entryListPaperScale();
const std::array<float, 5> &entryListPreviewScale();

// A sheet at scale 1 on its base paper, in twips.
inline constexpr QSizeF kRankingBasePage{11980, 17000};
inline constexpr QSizeF kHeadquartersBasePage{17000, 11880};
inline constexpr QSizeF kEntryListBasePage{11970, 16644};

enum class Orientation { Portrait = 1, Landscape = 2 };

// The drawing scale of a paper percentage and a zoom percentage: their sum less 100 (a 16-bit
// integer), divided by 100 in single precision.
float sheetScale(int paperPercent, int zoomPercent);

// Size in twips of the preview picture for a paper percentage and a zoom step.
QSizeF previewPictureSize(int paperPercent, double zoomStep, QSizeF basePage);

} // namespace platform::print
