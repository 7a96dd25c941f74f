#include "cardchain/sizora/CardSizeRules.h"

#include "platform/Grid.h"

namespace sizora {

namespace {
constexpr int kPictureSide = 6200;     // the long side of the shown picture, twips
constexpr int kStandardWidth = 10125;  // window width beside a standard frame
constexpr int kStandardHeight = 6960;  // window height without a picture below the frame
constexpr int kStandardFrameLeft = 1815;
constexpr int kLowestPictureEnd = 5990;
} // namespace

QString plainNumber(const QString &text)
{
    return QString::number(platform::Grid::leadingNumber(text), 'g', 15);
}

QString limitsText(const QString &lower, const QString &upper)
{
    return QStringLiteral("下限＝") + lower + QStringLiteral("KB 　　 上限＝") + upper +
           QStringLiteral("KB");
}

QString storedLimitsText(const QString &lower, const QString &upper)
{
    return QStringLiteral("設定済サイズ　　　") + limitsText(lower, upper);
}

QString limitSetting(const QString &boxText)
{
    return QLatin1Char(' ') + boxText.trimmed() + QStringLiteral("KB");
}

QString Tally::add(int sizeKb)
{
    ++count;
    sum += float(sizeKb);
    if (count <= 1)
        return QString();
    const QString text = QStringLiteral("%1回    平均 %2KB")
                             .arg(count)
                             .arg(QString::number(double(sum) / count, 'f', 1));
    if (count >= 1000) {
        sum = float(sizeKb);
        count = 1;
    }
    return text;
}

Proposal proposeLimits(const QString &lower, const QString &upper, int sizeKb)
{
    Proposal p{lower, upper};
    if (platform::Grid::leadingNumber(lower) >= sizeKb)
        p.lower = QString::number(sizeKb);
    if (platform::Grid::leadingNumber(upper) <= sizeKb)
        p.upper = QString::number(sizeKb);
    return p;
}

PictureLayout layoutPicture(int pictureWidth, int pictureHeight, const FrameGeometry &frame)
{
    PictureLayout out;
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return out;
    out.frameLeft = frame.left;
    if (pictureWidth > pictureHeight) {
        // Landscape: below the frame, centred under it.
        out.width = kPictureSide;
        out.height = int(qint64(kPictureSide) * pictureHeight / pictureWidth);
        out.top = frame.top + frame.height + 100;
        if (out.top + out.height > kLowestPictureEnd) {
            out.windowHeight = out.top + out.height + 700;
            out.windowWidth = kStandardWidth;
            out.frameLeft = kStandardFrameLeft;
        } else {
            out.windowHeight = kStandardHeight;
        }
        out.left = out.frameLeft + (frame.width - out.width) / 2;
        return out;
    }
    // Portrait: at the left, the frame beside it.
    out.height = kPictureSide;
    out.width = int(qint64(kPictureSide) * pictureWidth / pictureHeight);
    out.top = frame.top - 360;
    out.left = 150;
    out.windowHeight = kStandardHeight;
    if (out.left + out.width > kStandardFrameLeft) {
        out.windowWidth = out.left + out.width + frame.width + 630;
        out.frameLeft = out.left + out.width + 100;
    } else {
        out.frameLeft = kStandardFrameLeft;
        out.windowWidth = kStandardWidth;
    }
    return out;
}

} // namespace sizora
