/*
 * Reads a number out of text in two ways: the leading readings skip blanks and a sign and take the
 * digits that follow directly, while the blank-ignoring ones first gather sign, digits and point
 * into an ASCII string and convert that. Templates over the character type hold each rule once for
 * bytes and UTF-16, and the public functions pick the instance. The sign is kept apart from the
 * digits and applied last.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <string>

namespace platform::numtext {
namespace {

// The sets nest: a space counts in each of them, a tab in all but Spaces, the line breaks in
// WhiteSpace alone.
template <class Ch> bool isBlank(Ch c, Blanks blanks)
{
    if (c == Ch(' '))
        return true;
    if (c == Ch('\t'))
        return blanks != Blanks::Spaces;
    return blanks == Blanks::WhiteSpace && (c == Ch('\r') || c == Ch('\n'));
}

template <class Ch> bool isDigit(Ch c)
{
    // A plain range test, so full-width digits in UTF-16 text end the number, and a character that
    // passes can be narrowed to char without loss.
    return c >= Ch('0') && c <= Ch('9');
}

// The value of "digits[.digits]" given as plain ASCII; the caller has checked its form.
double decimalOf(const std::string &ascii)
{
    // from_chars takes the point as decimal sign whatever the locale, and leaves v alone when it
    // fails, so 0 comes back then.
    double v = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    return v;
}

// Passes over the blanks at the start of a text and a sign after them; returns where the digits
// start and whether the sign was a minus.
template <class Ch>
std::size_t skipBlanksAndSign(std::basic_string_view<Ch> text, Blanks blanks, bool &negative)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i], blanks))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == Ch('-') || text[i] == Ch('+'))) {
        negative = text[i] == Ch('-');
        ++i;
    }
    return i;
}

// The limit is tested before a digit is added, so the result can pass it by one digit: with limit
// 100, "12345" goes 1, 12, 123 and stays there. With 10^17 the largest result is 10^18 - 1, which
// long long holds with either sign.
template <class Ch>
long long leadingIntegerOf(std::basic_string_view<Ch> text, Blanks blanks, long long limit)
{
    bool negative = false;
    std::size_t i = skipBlanksAndSign(text, blanks, negative);
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        if (value < limit)
            value = value * 10 + (text[i] - Ch('0'));
    return negative ? -value : value;
}

template <class Ch> double leadingDecimalOf(std::basic_string_view<Ch> text, Blanks blanks)
{
    bool negative = false;
    std::size_t i = skipBlanksAndSign(text, blanks, negative);
    std::string ascii;
    bool digits = false;
    for (; i < text.size() && isDigit(text[i]); ++i, digits = true)
        ascii += char(text[i]);
    if (i < text.size() && text[i] == Ch('.')) {
        ascii += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i, digits = true)
            ascii += char(text[i]);
    }
    // A lone "-" or "." leaves no digit to convert.
    if (!digits)
        return 0.0;
    const double v = decimalOf(ascii);
    return negative ? -v : v;
}

// The sign, digits and point of a text read with its blanks passed over, as plain ASCII, and
// whether any digit was among them.
template <class Ch>
bool gatherIgnoringBlanks(std::basic_string_view<Ch> text, Blanks blanks, bool decimals,
                          bool &negative, std::string &ascii)
{
    bool signOrDigitSeen = false, pointSeen = false, digitSeen = false;
    negative = false;
    for (Ch c : text) {
        if (isBlank(c, blanks))
            continue;
        // A sign counts only ahead of digits and point: "- 5" gives -5, but "1-2" ends at the
        // minus and gives 1.
        if ((c == Ch('-') || c == Ch('+')) && !signOrDigitSeen && !pointSeen) {
            negative = c == Ch('-');
            signOrDigitSeen = true;
            continue;
        }
        if (isDigit(c)) {
            ascii += char(c);
            signOrDigitSeen = digitSeen = true;
            continue;
        }
        // In the integer form the point ends the reading, so "1 2.5" gives 12.
        if (decimals && c == Ch('.') && !pointSeen) {
            ascii += '.';
            pointSeen = true;
            continue;
        }
        break;
    }
    return digitSeen;
}

} // namespace

long long leadingInteger(std::string_view text, Blanks blanks, long long limit)
{
    return leadingIntegerOf(text, blanks, limit);
}

long long leadingInteger(std::u16string_view text, Blanks blanks, long long limit)
{
    return leadingIntegerOf(text, blanks, limit);
}

double leadingDecimal(std::string_view text, Blanks blanks)
{
    return leadingDecimalOf(text, blanks);
}

double leadingDecimal(std::u16string_view text, Blanks blanks)
{
    return leadingDecimalOf(text, blanks);
}

double numberIgnoringBlanks(std::u16string_view text, Blanks blanks)
{
    bool negative = false;
    std::string ascii;
    if (!gatherIgnoringBlanks(text, blanks, true, negative, ascii))
        return 0.0;
    const double v = decimalOf(ascii);
    return negative ? -v : v;
}

long long integerIgnoringBlanks(std::u16string_view text, Blanks blanks)
{
    bool negative = false;
    std::string ascii;
    if (!gatherIgnoringBlanks(text, blanks, false, negative, ascii))
        return 0;
    // The gathered text holds digits only, so the choice of blanks has no effect here; the sign is
    // applied below.
    const long long v = leadingIntegerOf(std::string_view(ascii), Blanks::Spaces, kIntegerLimit);
    return negative ? -v : v;
}

} // namespace platform::numtext
