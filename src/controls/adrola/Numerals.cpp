/*
 * Converts address numbers between Arabic digits and kanji numerals and uses the conversions to
 * fit a typed address to a dictionary key. One matcher walks the search text against the table,
 * turning kanji runs into digits and seeking again where the two part; the other works from a
 * single key value and turns typed digits into kanji without touching the table. Both leave their
 * result in the caller's NumeralMatch and cut nothing when no match was found. Keys read from the
 * table are brought to a narrow hiragana form before they are compared.
 */
#include "Numerals.h"

#include "PostDic.h"
#include "platform/TextForms.h"

#include <array>
#include <limits>
#include <optional>

namespace adrola {

namespace {

const QString kKanjiDigits = QStringLiteral("一二三四五六七八九");
const QString kKanjiNumerals = QStringLiteral("一二三四五六七八九十百千万");
constexpr char16_t kStoredDash = u'－';

// The character at 1-based position pos, empty past either end.
QString charAt(const QString &s, qsizetype pos)
{
    // The empty string differs from every real character and fails both numeral tests, so callers
    // may look past the end of a text that a conversion has shortened.
    return pos >= 1 && pos <= s.size() ? QString(s.at(pos - 1)) : QString();
}

bool isKanjiNumeral(const QString &c)
{
    return c.size() == 1 && kKanjiNumerals.contains(c.at(0));
}

bool isArabicDigit(const QString &c)
{
    return c.size() == 1 && c.at(0) >= u'0' && c.at(0) <= u'9';
}

// Length of the run of characters from position pos that satisfy test.
template <typename Test> qsizetype runLength(const QString &s, qsizetype pos, Test test)
{
    qsizetype n = 0;
    while (pos + n <= s.size() && test(charAt(s, pos + n)))
        ++n;
    return n;
}

qsizetype kanjiRun(const QString &s, qsizetype pos)
{
    return runLength(s, pos, isKanjiNumeral);
}

qsizetype digitRun(const QString &s, qsizetype pos)
{
    return runLength(s, pos, isArabicDigit);
}

// The value of a digit run; none when it does not fit a 32-bit signed number (such a run is
// matched as the text it is).
std::optional<qint32> runValue(const QString &digits)
{
    // The limit is tested after each digit, so the 64-bit sum cannot overflow however long the run
    // is: 2147483647 passes, 2147483648 gives none.
    qint64 v = 0;
    for (QChar c : digits) {
        v = v * 10 + (c.unicode() - u'0');
        if (v > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return qint32(v);
}

QString narrowHiragana(const QString &s)
{
    return platform::narrowForm(platform::hiraganaForm(s));
}

// The key value of the table's current record as the matchers compare it.
void readKey(PostZipTable &table, const QString &keyField, QString &key)
{
    // Without a current record key keeps its former value, and the caller goes on comparing with
    // the last key it read.
    if (table.hasRecord())
        key = narrowHiragana(table.text(keyField));
}

// The typed text brought in line with key: numeral runs that differ from the key are written in
// the other notation.
void alignTyped(QString &typed, const QString &key)
{
    // Positions found in this narrow copy are used to cut typed itself, which relies on both
    // having the same length.
    QString t = narrowHiragana(typed);
    const qsizetype length = key.size();
    qsizetype i = 1;
    while (i <= length) {
        const QString ch = charAt(t, i);
        qsizetype run = 0;
        QString converted;
        if (isKanjiNumeral(ch) && ch != charAt(key, i)) {
            run = kanjiRun(t, i);
            converted = KanjiToNumber(t.mid(i - 1, run));
        } else if (isArabicDigit(ch) && ch != charAt(key, i)) {
            run = digitRun(t, i);
            const auto value = runValue(t.mid(i - 1, run));
            if (!value) {
                i += run;
                continue;
            }
            converted = NumberToKanji(*value);
        } else {
            ++i;
            continue;
        }
        typed = typed.left(i - 1) + converted + typed.mid(i - 1 + run);
        t = typed;
        // Only one position is stepped, so the rest of the converted text is compared with the key
        // as well.
        ++i;
    }
}

} // namespace

QString NumberToKanji(qint64 n)
{
    // d must be 1 to 9; the range tests below keep zero out.
    auto digit = [](qint64 d) { return QString(kKanjiDigits.at(d - 1)); };
    QString tenThousands, thousands, hundreds, last;
    // Each step strips its place from n and leaves the remainder to the next: 12345 gives 一万, then
    // 二千 from 2345, 三百 from 345 and 四十五 from 45. A number outside 1 to 99999 enters no branch.
    if (n >= 10000 && n <= 99999) {
        tenThousands = digit(n / 10000) + u'万';
        n %= 10000;
    }
    if (n >= 1000 && n <= 1999) {
        thousands = QStringLiteral("千");
        n %= 1000;
    } else if (n >= 2000 && n <= 9999) {
        thousands = digit(n / 1000) + u'千';
        n %= 1000;
    }
    if (n >= 100 && n <= 199) {
        hundreds = QStringLiteral("百");
        n %= 100;
    } else if (n >= 200 && n <= 999) {
        hundreds = digit(n / 100) + u'百';
        n %= 100;
    }
    if (n >= 1 && n <= 9)
        last = digit(n);
    else if (n == 10)
        last = QStringLiteral("十");
    else if (n >= 11 && n <= 19)
        last = u'十' + digit(n % 10);
    else if (n >= 20 && n <= 99 && n % 10 == 0)
        last = digit(n / 10) + u'十';
    else if (n >= 21 && n <= 99)
        last = digit(n / 10) + u'十' + digit(n % 10);
    return tenThousands + thousands + hundreds + last;
}

QString KanjiToNumber(const QString &text)
{
    // Slot 1 holds the units digit; slots 2k and 2k+1 the two factors of the digit at decimal
    // place k.
    std::array<int, 10> slot{};
    int cursor = 1;
    bool multiplierSeen = false, positionalSeen = false;
    QString out;

    auto pending = [&slot] {
        // An unused place has 0 in both of its slots and adds nothing.
        return 10000 * slot[9] * slot[8] + 1000 * slot[7] * slot[6] + 100 * slot[5] * slot[4] +
               10 * slot[3] * slot[2] + slot[1];
    };

    // Reading from the right brings the units digit first; cursor is the slot the next digit
    // fills. 二三 puts 3 in slot 1, then 2 in slot 2 and 1 in slot 3: 10*1*2 + 3 = 23. 二十三 puts 3 in
    // slot 1, 十 sets slots 2 and 3 to 1, and 二 replaces slot 3: 10*2*1 + 3 = 23.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar ch = text.at(i);
        const qsizetype digit = kKanjiDigits.indexOf(ch);
        if (digit >= 0) {
            if (cursor > 9)
                return text;
            slot[cursor] = int(digit) + 1;
            // At an even slot no multiplier sign has claimed the place, so the digit counts by its
            // position and the other factor is 1.
            if (cursor % 2 == 0) {
                ++cursor;
                positionalSeen = true;
                if (cursor > 9)
                    return text;
                slot[cursor] = 1;
            }
            ++cursor;
        } else if (ch == u'十' || ch == u'百' || ch == u'千' || ch == u'万') {
            const int pair = ch == u'十' ? 2 : ch == u'百' ? 4 : ch == u'千' ? 6 : 8;
            multiplierSeen = true;
            // A sign with no digit to its left counts once (百 is 100); such a digit overwrites the
            // odd slot.
            slot[pair] = slot[pair + 1] = 1;
            cursor = pair + 1;
        } else if (cursor < 2) {
            out.prepend(ch);
        } else {
            const int n = pending();
            if (n > 0)
                out = ch + QString::number(n) + out;
            // The two notation flags are not reset with the slots, so 二三 in one run and 二十 in
            // another also bring the whole text back unchanged.
            slot.fill(0);
            cursor = 1;
        }
        if (cursor > 2 && multiplierSeen && positionalSeen)
            return text;
    }
    if (cursor > 1) {
        const int n = pending();
        if (n > 0)
            out.prepend(QString::number(n));
    }
    return out;
}

void NarrowAddressByNumerals(NumeralMatch &m, const QString &keyValue, const QString &keyField,
                             PostZipTable &table)
{
    QString key = keyValue;
    QString probe;
    qsizetype matched = 0;
    const qsizetype limit = m.search.size();

    for (qsizetype a = 1; a <= limit; ++a) {
        const QString tc = charAt(m.search, a);
        const QString kc = charAt(key, a);
        if (tc == kc)
            continue;

        // Replaces the kanji run at a by its digits; narrow tells whether the whole search text
        // is brought to its narrow form afterwards.
        auto convertRun = [&](bool narrow) {
            const qsizetype run = kanjiRun(m.search, a);
            probe = m.search.left(a - 1) + KanjiToNumber(m.search.mid(a - 1, run));
            const QString rest = probe + m.search.mid(a - 1 + run);
            m.search = narrow ? platform::narrowForm(rest) : rest;
            table.seek(probe);
        };

        // With search text まち二十三 and key まち23, position 3 sets 二 against 2 and the probe becomes
        // まち23. If the record found holds that text, its stored address replaces the typed one and
        // the tail is empty.
        if (isKanjiNumeral(tc) && !kc.isEmpty() && isArabicDigit(platform::narrowForm(kc))) {
            convertRun(true);
        } else {
            // The prefix up to the mismatch is looked up, since another record may go on with the
            // typed character.
            probe = m.search.left(a);
            table.seek(probe);
            readKey(table, keyField, key);
            probe = platform::narrowForm(probe);
            if (key.contains(probe)) {
                matched = probe.size();
            } else if (!isKanjiNumeral(tc)) {
                if (charAt(key, a) == QStringLiteral("-") && !m.search.endsWith(u'-')) {
                    // The key is narrow but the table's own text is not, so the dash is tested in
                    // its full-width form. Running off the end would leave no record to read a key
                    // from, hence the move back to the last one.
                    while (table.hasRecord() &&
                           charAt(table.text(keyField), a) == QString(QChar(kStoredDash)))
                        table.moveNext();
                    if (table.eof())
                        table.moveLast();
                }
            } else {
                convertRun(false);
            }
        }

        // Check how far the dictionary holds the text.
        readKey(table, keyField, key);
        probe = platform::narrowForm(probe);
        if (!key.contains(probe)) {
            // The character at a is the first one not found, so the match ends just before it.
            matched = a - 1;
            break;
        }
        if (key.contains(m.search) && table.hasRecord()) {
            m.typed = table.text(keyField);
            matched = m.typed.size();
            break;
        }
        if (m.search.contains(key)) {
            matched = key.size();
            if (m.typed.left(matched) != key)
                alignTyped(m.typed, key);
        }
    }

    // Typed and search text are cut at the same count, and the table is left where a seek for the
    // shortened text puts it.
    if (matched != 0) {
        m.tail = m.typed.mid(matched);
        m.search = m.search.left(matched);
        table.seek(m.search);
    }
}

void AlignTypedNumerals(NumeralMatch &m, const QString &keyValue)
{
    QString s = m.typed;
    QString t = narrowHiragana(s);
    const QString key = narrowHiragana(keyValue);
    // The 1-based position after the matched part; 0 means no match and leaves m untouched.
    qsizetype end = 0;
    const qsizetype limit = key.size();

    qsizetype n = 1;
    while (n <= limit) {
        const QString tc = charAt(t, n);
        if (tc == charAt(key, n)) {
            end = n + 1;
            ++n;
            continue;
        }
        if (!isArabicDigit(tc)) {
            ++n;
            continue;
        }
        const qsizetype run = digitRun(t, n);
        const auto value = runValue(t.mid(n - 1, run));
        if (!value) {
            n += run;
            continue;
        }
        // For typed 12の3 and key 十二の3 the run becomes 十二 and の agrees at position 3, so end is 4;
        // then 3 agrees at position 4 and end is 5. The search text is 十二の3 and the tail is empty.
        s = t.left(n - 1) + NumberToKanji(*value) + s.mid(n - 1 + run);
        t = platform::narrowForm(s);
        const QString tn = charAt(t, n + run), kn = charAt(key, n + run);
        // Two empty characters compare equal as well, but then both texts end with the run and
        // there is no further character to count.
        if (tn != kn || (tn.isEmpty() && kn.isEmpty())) {
            end = n + run;
            n += run;
        } else {
            end = n + run + 1;
            n += run + 1;
        }
    }
    if (end != 0) {
        m.tail = s.mid(end - 1);
        m.search = s.left(end - 1);
    }
}

} // namespace adrola
