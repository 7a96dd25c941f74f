/*
 * Free functions without shared state that count in CP932 bytes, convert readings and compute
 * places in twips for the kana-reading box.
 */
#include "mdlTextKana.h"

#include "platform/TextForms.h"
#include "platform/sjis.h"

#include <stdexcept>

namespace furiko {

int byteLength(const QString &text)
{
    return int(platform::sjis::byteLength(text.toStdString()));
}

int effectiveLimit(std::int16_t bMaxLength)
{
    return bMaxLength == 0 ? 256 : bMaxLength;
}

bool exceedsLimit(int textBytes, std::int16_t k, int limit)
{
    if (k == kBackspace)
        return false;
    const int added = k < 0 ? 2 : (k == kEnter || k == 0) ? 0 : 1;
    // With a limit of 256 and 255 bytes present, a single-byte key just fits, while a double-byte
    // key would make 257 and is refused.
    return textBytes + added > limit;
}

QString readingForm(const QString &reading, bool kanaHMode)
{
    QString r = reading;
    r.remove(QLatin1Char('\''));
    // Half-width katakana has no hiragana counterpart, so the text is widened first. The other way
    // round, hiragana has no half-width form and must become katakana first.
    if (kanaHMode)
        return platform::hiraganaForm(platform::wideForm(r));
    return platform::narrowForm(platform::katakanaForm(r));
}

QString directTransfer(std::int16_t k, bool bKanaFlag)
{
    QString d;
    if (bKanaFlag && ((k >= 33 && k <= 126) || (k >= 161 && k <= 223))) {
        const char byte = char(k);
        d = QString::fromStdString(platform::sjis::decode(std::string_view(&byte, 1)));
    }
    if (k == kWideSpace)
        d += QStringLiteral("  ");
    else if (k == kSpace)
        d += QLatin1Char(' ');
    return d;
}

QString StringCutPos(const QString &dat, std::int16_t leng)
{
    if (leng < 0)
        throw std::invalid_argument("StringCutPos: negative length");
    if (leng >= byteLength(dat))
        return dat;
    const std::string bytes = platform::sjis::encode(dat.toStdString());
    const QString head = QString::fromStdString(
        platform::sjis::decode(std::string_view(bytes).substr(0, std::size_t(leng))));
    const qsizetype c = head.size();
    // A head that differs from the beginning of dat ends in half a character, which is dropped:
    // "aあ" has 3 bytes, and cut to 2 it gives "a".
    if (dat.left(c) != head)
        return dat.left(c - 1);
    return dat.left(c);
}

QRect innerBoxTwips(bool flatFrame, int width, int height)
{
    if (!flatFrame)
        return QRect(0, 0, width, height);
    return QRect(30, 30, width - 40, height - 40);
}

QRect flatFrameTwips(int width, int height)
{
    // QRect counts both corners, so a width of 1215 puts the right edge at 1195 and width()
    // returns 1196.
    return QRect(QPoint(0, 0), QPoint(width - 20, height - 20));
}

} // namespace furiko
