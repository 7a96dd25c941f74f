/*
 * Converts text between half and full width by one table of kana, and between hiragana and
 * katakana by a fixed distance of codes. The narrowing table is derived from the widening one on
 * first use, so the two directions cannot drift apart. The width functions know no hiragana and
 * the kana functions no half-width letters, so a caller wanting both chains them: hiragana goes
 * through katakanaForm before narrowForm.
 */
#include "TextForms.h"

#include <QHash>
#include <array>

namespace platform {

namespace {

// Full-width forms of the half-width katakana and kana signs U+FF61..U+FF9F.
constexpr std::array<char16_t, 63> kWideKana{
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

constexpr char16_t kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;
constexpr char16_t kWideVu = 0x30F4, kWideU = 0x30A6;

bool takesVoicing(char16_t wide)
{
    // From カ to ト and from ハ to ホ; ナ to ノ between them take no mark.
    return (wide >= 0x30AB && wide <= 0x30C8) || (wide >= 0x30CF && wide <= 0x30DB);
}

bool takesSemiVoicing(char16_t wide)
{
    return wide >= 0x30CF && wide <= 0x30DB;
}

// Half-width text of every full-width kana that has one.
const QHash<char16_t, QString> &narrowKana()
{
    static const QHash<char16_t, QString> table = [] {
        QHash<char16_t, QString> t;
        // The position in the array is the distance from U+FF61, so the order of its entries must
        // not change.
        for (std::size_t i = 0; i < kWideKana.size(); ++i)
            t.insert(kWideKana[i], QString(QChar(char16_t(0xFF61 + i))));
        // A second pass, because the check for an existing entry needs all the plain letters in
        // place: the code after small ッ is ツ, which must keep its own half-width letter and not
        // become ｯ with a mark.
        for (std::size_t i = 0; i < kWideKana.size(); ++i) {
            const char16_t base = kWideKana[i];
            const QString half(QChar(char16_t(0xFF61 + i)));
            if (takesVoicing(base) && !t.contains(char16_t(base + 1)))
                t.insert(char16_t(base + 1), half + QChar(kHalfVoiced));
            if (takesSemiVoicing(base) && !t.contains(char16_t(base + 2)))
                t.insert(char16_t(base + 2), half + QChar(kHalfSemiVoiced));
        }
        // ヴ does not follow ウ in code order, so the steps of one and two above cannot reach it.
        t.insert(kWideVu, QString(QChar(char16_t(0xFF73))) + QChar(kHalfVoiced));
        return t;
    }();
    return table;
}

} // namespace

QString narrowForm(const QString &text)
{
    QString out;
    // Only a first guess at the length: each voiced letter adds two characters.
    out.reserve(text.size());
    const auto &kana = narrowKana();
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0x3000) {
            out += QLatin1Char(' ');
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            // Both ranges run in the same order: Ａ (0xFF21) less 0xFF01 plus 0x21 is 0x41, A.
            out += QChar(char16_t(c - 0xFF01 + 0x21));
        } else if (auto it = kana.constFind(c); it != kana.constEnd()) {
            out += *it;
        } else {
            out += ch;
        }
    }
    return out;
}

QString wideForm(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (c >= 0x21 && c <= 0x7E) {
            out += QChar(char16_t(c - 0x21 + 0xFF01));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            char16_t wide = kWideKana[c - 0xFF61];
            // 0 at the end of the text matches neither mark, so a last letter stays plain.
            const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            if (next == kHalfVoiced && wide == kWideU) {
                wide = kWideVu;
                ++i;
            } else if (next == kHalfVoiced && takesVoicing(wide)) {
                // ｶﾞ: 0xFF76 is entry 21, カ (0x30AB), and the mark makes it ガ (0x30AC). The mark
                // is then skipped, or it would come out again as a letter of its own.
                wide = char16_t(wide + 1);
                ++i;
            } else if (next == kHalfSemiVoiced && takesSemiVoicing(wide)) {
                // ハ, バ and パ lie side by side, so the semi-voiced letter is two codes on.
                wide = char16_t(wide + 2);
                ++i;
            }
            out += QChar(wide);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString hiraganaForm(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        // ア (0x30A2) less 0x60 is あ (0x3042). The long vowel mark 0x30FC is outside the ranges and
        // stays, as it serves both scripts.
        if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
            ch = QChar(char16_t(c - 0x60));
    }
    return out;
}

QString katakanaForm(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        // The exact reverse of the ranges in hiraganaForm, so a text of these letters survives the
        // way there and back.
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E)
            ch = QChar(char16_t(c + 0x60));
    }
    return out;
}

} // namespace platform
