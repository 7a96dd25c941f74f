#include "cardchain/sizora/CardSizeRules.h"

#include "common/CardSizeLimits.h"
#include "platform/Grid.h"

#include <QRegularExpression>

#include <algorithm>

namespace sizora {

namespace {
constexpr int kPictureSide = 6200;    // the long side of the shown picture, twips
constexpr int kStandardWidth = 10125; // window width beside a standard frame
constexpr int kStandardHeight = 6960; // window height without a picture below the frame
constexpr int kStandardFrameLeft = 1815;
constexpr int kLowestPictureEnd = 5990;
constexpr int kSmallestPictureSide = kPictureSide / 4;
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
    return QString::fromStdString(common::cardsize::limitText(boxText.trimmed().toStdString()));
}

int limitKb(const QString &boxText)
{
    return common::cardsize::limitKb(boxText.toStdString());
}

bool limitsInverted(const QString &lower, const QString &upper)
{
    return limitKb(lower) > limitKb(upper);
}

QString invertedLimitsText(const QString &lower, const QString &upper)
{
    return QStringLiteral("下限 (%1KB) が上限 (%2KB) より大きいため、設定しませんでした。\r\n"
                          "下限には上限以下の値を入力して下さい。")
        .arg(lower, upper);
}

namespace {

// What a limit box holds beyond a plain whole number, for the reason given when it is refused.
enum class LimitForm { Digits, NoNumber, Exponent, Decimal, OtherCharacters };

LimitForm limitForm(const QString &typed)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The number a reading starts with, as the dispatcher finds it: a sign, digits and a point.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]|\\.[0-9])"));
    static const QRegularExpression exponent(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)[eE][+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]*\\.[0-9]*$"));
    if (digits.match(typed).hasMatch())
        return LimitForm::Digits;
    if (!number.match(typed).hasMatch())
        return LimitForm::NoNumber;
    if (exponent.match(typed).hasMatch())
        return LimitForm::Exponent;
    if (decimal.match(typed).hasMatch())
        return LimitForm::Decimal;
    return LimitForm::OtherCharacters;
}

// Why one limit is refused ("" when the dispatcher applies it as typed): a limit is stored only
// as a whole number of digits, so that the dispatcher reads the very number shown.
QString limitRefusal(const QString &which, const QString &typed, int defaultKb)
{
    const int kb = limitKb(typed);
    const LimitForm form = limitForm(typed);
    if (form == LimitForm::Digits && kb > 0)
        return QString();
    const QString askNumber =
        QStringLiteral("\r\n%1には 1 以上の数値を入力して下さい。").arg(which);
    const QString askWhole =
        QStringLiteral("\r\n%1には 1 以上の整数を数字だけで入力して下さい。").arg(which);
    if (kb < 0)
        return QStringLiteral("%1「%2」は画像サイズにならないため、設定しませんでした。")
                   .arg(which, typed) +
               askNumber;
    if (form == LimitForm::Digits || form == LimitForm::NoNumber)
        return QStringLiteral("%1「%2」は 0 と読まれるため、設定しませんでした。\r\n"
                              "0、空欄、数値でない値は未設定とされ、Scandock は%1に %3KB "
                              "を使います。")
                   .arg(which, typed, QString::number(defaultKb)) +
               askNumber;
    // The dispatcher would read a number other than the one shown: the reason says which.
    const QString readAs =
        kb == 0 ? QStringLiteral("\r\nScandock はこの値を 0 と読み、%1に %2KB を使います。")
                      .arg(which, QString::number(defaultKb))
                : QStringLiteral("\r\nScandock はこの値を %1KB と読みます。").arg(kb);
    switch (form) {
    case LimitForm::Exponent:
        return QStringLiteral("%1「%2」は指数表記のため、設定しませんでした。").arg(which, typed) +
               readAs + askWhole;
    case LimitForm::Decimal:
        return QStringLiteral("%1「%2」は小数のため、設定しませんでした。").arg(which, typed) +
               readAs + askWhole;
    default:
        return QStringLiteral("%1「%2」には数字でない文字があるため、設定しませんでした。")
                   .arg(which, typed) +
               readAs + askWhole;
    }
}

} // namespace

QString limitsRefusal(const QString &lower, const QString &upper)
{
    if (QString why = limitRefusal(QStringLiteral("下限"), lower, common::cardsize::kDefaultMinKb);
        !why.isEmpty())
        return why;
    if (QString why = limitRefusal(QStringLiteral("上限"), upper, common::cardsize::kDefaultMaxKb);
        !why.isEmpty())
        return why;
    if (limitsInverted(lower, upper))
        return invertedLimitsText(plainNumber(lower), plainNumber(upper));
    return QString();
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
    // A lower limit reading 0 is not set (the dispatcher reads it so): the image sets it.
    const double lowerKb = platform::Grid::leadingNumber(lower);
    if (lowerKb <= 0 || lowerKb >= sizeKb)
        p.lower = QString::number(sizeKb);
    if (platform::Grid::leadingNumber(upper) <= sizeKb)
        p.upper = QString::number(sizeKb);
    return p;
}

namespace {

// The layout with the picture's long side `side` twips long.
PictureLayout placePicture(int pictureWidth, int pictureHeight, const FrameGeometry &frame,
                           int side)
{
    PictureLayout out;
    out.frameLeft = frame.left;
    if (pictureWidth > pictureHeight) {
        // Landscape: below the frame, centred under it.
        out.width = side;
        out.height = int(qint64(side) * pictureHeight / pictureWidth);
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
    out.height = side;
    out.width = int(qint64(side) * pictureWidth / pictureHeight);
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

bool fits(const PictureLayout &at, const WindowRoom &room)
{
    return (room.width <= 0 || at.windowWidth <= room.width) &&
           (room.height <= 0 || at.windowHeight <= room.height);
}

} // namespace

PictureLayout layoutPicture(int pictureWidth, int pictureHeight, const FrameGeometry &frame,
                            const WindowRoom &room)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return PictureLayout();
    PictureLayout out = placePicture(pictureWidth, pictureHeight, frame, kPictureSide);
    if (fits(out, room))
        return out;
    // Too large for the screen: the picture's side shrinks by what the window is too wide or
    // too tall, then by a pixel at a time for the rounding, down to a quarter of its size.
    int side = kPictureSide;
    const int wider = room.width > 0 ? out.windowWidth - room.width : 0;
    const int taller = room.height > 0 ? out.windowHeight - room.height : 0;
    if (wider > 0 && out.width > 0)
        side = std::min(side, int(qint64(kPictureSide) * (out.width - wider) / out.width));
    if (taller > 0 && out.height > 0)
        side = std::min(side, int(qint64(kPictureSide) * (out.height - taller) / out.height));
    side = std::max(side, kSmallestPictureSide);
    out = placePicture(pictureWidth, pictureHeight, frame, side);
    while (!fits(out, room) && side > kSmallestPictureSide) {
        side = std::max(side - platform::pixelsToTwips(1), kSmallestPictureSide);
        out = placePicture(pictureWidth, pictureHeight, frame, side);
    }
    return out;
}

} // namespace sizora
