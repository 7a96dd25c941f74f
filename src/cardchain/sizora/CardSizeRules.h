#pragma once
// The arithmetic of the image-size window: the running count and average of received images,
// the proposed limits, the stored-limit texts and where the card picture goes.
#include <QString>

namespace sizora {

// The plain number at the start of a limit text (" 130KB" gives "130", nothing gives "0").
QString plainNumber(const QString &text);

// "設定済サイズ　　　下限＝130KB 　　 上限＝200KB" for the stored limits.
QString storedLimitsText(const QString &lower, const QString &upper);
// "下限＝120KB 　　 上限＝210KB": what "決定" stored.
QString limitsText(const QString &lower, const QString &upper);
// The limit a box's text gives the dispatcher (its number rounded to a whole number; 0 when the
// text is 0, empty or no number, which the dispatcher takes for an unset limit).
int limitKb(const QString &boxText);
// Whether the lower limit is above the upper, both read as the dispatcher reads them (numbers,
// not texts): "決定" refuses such limits, with the text below.
bool limitsInverted(const QString &lower, const QString &upper);
QString invertedLimitsText(const QString &lower, const QString &upper);
// Why "決定" refuses the limits typed (the boxes' texts, trimmed); empty when it stores them.
// Only whole numbers of digits are stored, so that the dispatcher reads the number shown: a
// decimal (which it rounds), an exponent or other characters after the number (where it stops
// reading) are refused, each with its own reason. A limit the dispatcher reads as 0 would be
// replaced by its default (130 or 200) and one below 0 is no size: either is refused, as is a
// lower limit above the upper.
QString limitsRefusal(const QString &lower, const QString &upper);
// The value written for a limit box: one blank, the trimmed text, "KB".
QString limitSetting(const QString &boxText);

// The images received since the window opened or the limits were shown again.
struct Tally
{
    int count = 0;
    float sum = 0; // kilobytes

    // Counts one image; returns the count-and-average text to show from the second image on
    // (empty for the first). The 1000th image starts the next series with itself.
    QString add(int sizeKb);
    void reset() { *this = Tally(); }
};

// The limits proposed after an image: a lower limit not below the size and an upper limit not
// above it are replaced by the size (equal values too). A lower limit reading 0 is unset and is
// replaced too, so the proposal covers every image taken.
struct Proposal
{
    QString lower;
    QString upper;
};
Proposal proposeLimits(const QString &lower, const QString &upper, int sizeKb);

// Places in twips for a received picture of the given pixel size. The window sizes are outer
// sizes (border and caption included), as the layout rules give them.
struct PictureLayout
{
    int left = 0, top = 0, width = 0, height = 0; // the picture
    int frameLeft = 0;
    int windowWidth = 0;  // 0 = keep the current width
    int windowHeight = 0; // 0 = keep the current height
};
struct FrameGeometry
{
    int left, top, width, height;
};
// The largest outer window the screen's work area takes, in twips (0: no limit).
struct WindowRoom
{
    int width = 0;
    int height = 0;
};
// The picture's long side is 6200 twips; where the window would then be wider or taller than
// room, the picture is made smaller (keeping its shape) until the window fits, and the frame
// moves up to it. Nothing else of the layout changes.
PictureLayout layoutPicture(int pictureWidth, int pictureHeight, const FrameGeometry &frame,
                            const WindowRoom &room = {});

} // namespace sizora
