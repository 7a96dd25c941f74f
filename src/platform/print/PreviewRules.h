#pragma once
// The rules the scrolling preview windows share, without widgets: where the page picture sits in
// the base picture and what the two scroll bars show, how a window resize lays out the base
// picture and the bars, the page message, and the margin and zoom boxes. All sizes in twips.
#include <QString>

namespace platform::print {

// One step of a scroll bar moves the page by this many twips.
inline constexpr int kScrollStep = 1000;

struct ScrollBar
{
    bool visible = false;
    int value = 0;
    int max = 0;
    int height = 0; // the vertical bar only
};

// The base picture, the page picture inside it and the two bars.
struct PreviewScroll
{
    int baseWidth = 0, baseHeight = 0;
    int pageWidth = 0, pageHeight = 0;
    int pageLeft = 0, pageTop = 0;
    ScrollBar hBar, vBar;
    // Left edge of the page picture while the horizontal bar stands at 0 after a move of the bar.
    int hBarOrigin = 100;
};

// The scroll setting: places the page picture and sets the bars for the current sizes.
void scrollSet(PreviewScroll &s);
// A value change of the horizontal or vertical bar: the page follows it.
void horizontalBarChanged(PreviewScroll &s, int value);
void verticalBarChanged(PreviewScroll &s, int value);

// Where the base picture of a preview sits and how much of the window's height it leaves out.
struct PreviewFrame
{
    int baseLeft;
    int baseTop;
    int heightReserve;
};
inline constexpr PreviewFrame kRankingPreviewFrame{75, 480, 1050};
inline constexpr PreviewFrame kHeadquartersPreviewFrame{150, 405, 950};
inline constexpr PreviewFrame kEntryListPreviewFrame{150, 480, 1000};
// Below this window height a resize changes nothing.
inline constexpr int kMinResizeHeight = 1300;

struct BarPlace
{
    int left = 0, top = 0, width = 0;
};

struct PreviewResize
{
    PreviewScroll scroll;
    BarPlace hBarPlace, vBarPlace;
};

// The window's resize: false (nothing changed) while the window is lower than 1300 twips;
// otherwise sizes the base picture, places the bars and runs the scroll setting.
bool resizePreview(PreviewResize &r, const PreviewFrame &frame, int windowWidth, int windowHeight);

// The page message for the page counted from 0: a blank, the page number from 1, "ペ－ジ ".
QString pageMessage(int pageIndex);
// Left edge of the page message frame: (window width - label width) / 2, remainder dropped.
int pageMessageLeft(int windowWidth, int labelWidth);

// The number of a margin or zoom box: the number its text begins with, taken to the nearest
// 16-bit integer (halves to even).
int boxNumber(const QString &text);
// What a box reads after a key release: a margin box whose value is not above 0 reads "0";
// a zoom box whose value is exactly 0 reads its minimum ("50" on the ranking sheet); otherwise
// the text is kept.
QString marginBoxAfterKey(const QString &text);
QString zoomBoxAfterKey(const QString &text, int minimum = 50);
// Boxes hold at most four characters.
inline constexpr int kBoxMaxLength = 4;

} // namespace platform::print
