/*
 * Measures and cuts text by its CP932 byte length, so that typed or stored text fits fields
 * counted in bytes. Every length comes from byteLength, which passes the text as UTF-8 to the
 * platform's Shift-JIS code; the key filter and the cutter are built on it. No state is kept
 * between calls.
 */
#include "mdlVek98.h"

#include "platform/sjis.h"

#include <cmath>

namespace entry::mdlVek98 {
namespace {

// Characters of a text, one entry per code point (a surrogate pair stays together).
std::vector<QString> characters(const QString &text)
{
    std::vector<QString> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            out.push_back(text.mid(i, 2));
            ++i;
        } else {
            out.push_back(QString(text.at(i)));
        }
    }
    return out;
}

} // namespace

int byteLength(const QString &text)
{
    return int(platform::sjis::byteLength(text.toStdString()));
}

bool holdsInCp932(const QString &text)
{
    bool lossy = false;
    platform::sjis::encode(text.toStdString(), &lossy);
    return !lossy;
}

bool ByteLimitInsertKeyPress(const TextBoxState &box, std::int16_t &KeyAscii, std::int16_t limit)
{
    if (KeyAscii == 13 || KeyAscii == 8 || KeyAscii == 0)
        return true;
    const int total = byteLength(box.text);
    // Clamped so that the selection lies inside the text; a start of -1 counts as 0.
    const int start = qBound(0, box.selStart, int(box.text.size()));
    const int length = qBound(0, box.selLength, int(box.text.size()) - start);
    const int selected = byteLength(box.text.mid(start, length));
    const int key = KeyAscii < 0 ? 2 : 1;
    // With limit 10 and 9 bytes in the box, a double-byte key makes 11 and is dropped; with one
    // single-byte character selected it makes 9 - 1 + 2 = 10 and passes.
    if (total - selected + key > limit) {
        KeyAscii = 0;
        return false;
    }
    return true;
}

QString CutToBytes(const QString &text, std::int16_t width)
{
    if (width <= 0)
        return QString();
    if (byteLength(text) <= width)
        return text;
    QString out;
    int used = 0;
    for (const QString &ch : characters(text)) {
        const int n = byteLength(ch);
        // Stops at the first character that does not fit instead of trying shorter ones behind it,
        // so the result is a true beginning of the text. Two double-byte characters cut to width 3
        // give the first alone, 2 bytes.
        if (used + n > width)
            break;
        used += n;
        out += ch;
    }
    return out;
}

std::vector<std::int32_t> SetListTabStops(const std::vector<std::int16_t> &stops)
{
    std::vector<std::int32_t> units;
    units.reserve(stops.size());
    for (std::int16_t s : stops)
        units.push_back(std::int32_t(s) * 4);
    return units;
}

int tabStopPixels(std::int32_t dialogUnits, double averageCharWidth)
{
    // Four units make one average character width: 40 units at 6.5 pixels give 65.
    return int(std::lround(dialogUnits * averageCharWidth / 4.0));
}

} // namespace entry::mdlVek98
