#pragma once
// Reading the number a text starts with. Each reading is one rule,
// named by it; a caller picks the rule its field is read by. Texts are bytes or UTF-16 code units
// (a QString's); only ASCII digits, signs, blanks and the point count. Plain C++, no Qt.
#include <string_view>

namespace platform::numtext {

// The blanks a reading passes over.
enum class Blanks {
    Spaces,        // U+0020 only
    SpacesAndTabs, // U+0020 and tab
    WhiteSpace,    // U+0020, tab, carriage return and line feed
};

// Where an integer reading stops adding digits unless told otherwise: 10^17.
inline constexpr long long kIntegerLimit = 100000000000000000LL;

// The integer a text starts with: the blanks before it skipped, an optional sign, ASCII digits up
// to the first other character; 0 when there is no digit. Once the value has reached `limit` the
// digits that follow are passed over without being added, so no run of digits overflows.
long long leadingInteger(std::string_view text, Blanks blanks, long long limit = kIntegerLimit);
long long leadingInteger(std::u16string_view text, Blanks blanks, long long limit = kIntegerLimit);

// The decimal number a text starts with: the blanks before it skipped, an optional sign, ASCII
// digits with at most one point ("12.5", ".5" and "3." read); 0 when there is no digit.
double leadingDecimal(std::string_view text, Blanks blanks);
double leadingDecimal(std::u16string_view text, Blanks blanks);

// The number a text starts with when blanks are passed over wherever they stand ("1 2" reads
// 12, "- 5" reads -5): a sign only as the first character that is no blank, ASCII digits and, in
// the decimal form, at most one point; reading stops at the first other character; 0 when there
// is no digit. The integer form stops adding digits as leadingInteger does at kIntegerLimit.
double numberIgnoringBlanks(std::u16string_view text, Blanks blanks);
long long integerIgnoringBlanks(std::u16string_view text, Blanks blanks);

} // namespace platform::numtext
