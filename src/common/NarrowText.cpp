#include "NarrowText.h"

namespace common {

namespace {

// Full-width forms of the half-width katakana U+FF61..U+FF9F, in that order.
const QString &fullWidthKana()
{
    static const QString kana = QStringLiteral(
        "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
        "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    return kana;
}

constexpr char16_t kHalfVoiced = 0xFF9E;
constexpr char16_t kHalfSemiVoiced = 0xFF9F;

// The half-width form of one full-width katakana, "" when it has none.
QString halfKana(char16_t c)
{
    const QString &kana = fullWidthKana();
    const qsizetype plain = kana.indexOf(QChar(c));
    if (plain >= 0)
        return QString(QChar(char16_t(0xFF61 + plain)));
    if (c == u'ヴ')
        return halfKana(u'ウ') + QChar(kHalfVoiced);
    if (c == u'ヰ' || c == u'ヱ')
        return halfKana(c == u'ヰ' ? u'イ' : u'エ');
    if (c == u'ヮ')
        return halfKana(u'ワ');
    if (c == u'ヵ' || c == u'ヶ')
        return halfKana(c == u'ヵ' ? u'カ' : u'ケ');
    // Voiced (base + 1) and semi-voiced (base + 2) letters of the K, S, T and H rows.
    for (const char16_t base :
         {u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ',
          u'タ', u'チ', u'ツ', u'テ', u'ト', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ'}) {
        if (c == base + 1)
            return halfKana(base) + QChar(kHalfVoiced);
        const bool hRow = base >= u'ハ';
        if (hRow && c == base + 2)
            return halfKana(base) + QChar(kHalfSemiVoiced);
    }
    return {};
}

} // namespace

QString narrowForm(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0x3000) {
            out += QLatin1Char(' ');
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            out += QChar(char16_t(c - 0xFF01 + 0x21));
        } else if (c >= 0x3000 && c <= 0x30FF) {
            const QString half = halfKana(c);
            out += half.isEmpty() ? QString(ch) : half;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace common
