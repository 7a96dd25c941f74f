#pragma once
// The grid's units and codes: sizes in twips, colours as 0x00BBGGRR values, sort codes and
// alignment codes, with their conversions to what Qt draws.
#include <QColor>
#include <QtGlobal>

namespace platform {

// Twips to pixels at 96 dpi (15 twips per pixel), rounded to the nearest pixel.
int twipsToPixels(double twips);
// Pixels to twips.
int pixelsToTwips(int pixels);

// 0x00BBGGRR (or a system colour 0x800000nn) to a QColor.
QColor colorFromBgr(qint64 bgr);
// QColor to 0x00BBGGRR.
int bgrFromColor(const QColor &color);

// Sort codes: the order and the reading of the cells a sort compares.
enum GridSortCode {
    SortNone = 0,
    SortGenericAscending = 1, // numbers compare as numbers when both cells are numbers
    SortGenericDescending = 2,
    SortNumericAscending = 3, // every cell read as a number (text = 0)
    SortNumericDescending = 4,
    SortStringNoCaseAscending = 5,
    SortStringNoCaseDescending = 6,
    SortStringAscending = 7,
    SortStringDescending = 8,
};

// Alignment codes.
enum GridAlignment {
    AlignLeftTop = 0,
    AlignLeftCenter = 1,
    AlignLeftBottom = 2,
    AlignCenterTop = 3,
    AlignCenterCenter = 4,
    AlignCenterBottom = 5,
    AlignRightTop = 6,
    AlignRightCenter = 7,
    AlignRightBottom = 8,
    AlignGeneral = 9,
};
Qt::Alignment qtAlignment(int code, bool numericText);

} // namespace platform
