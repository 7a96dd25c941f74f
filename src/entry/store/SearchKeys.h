#pragma once
// The keys of the search dialog, without widgets: the stored bib a typed bib stands for, the index
// lookups by licence and by event, class and bib, and the two ways a name term matches a name.
#include "entry/store/IndexFiles.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace entry::search {

// The stored bib a bib box text stands for: its leading digits, plus 1000 when the text starts
// with "0" (a bib written with a leading zero). nullopt when no stored bib can have that value:
// nothing typed or 0, above 999 without a leading zero, above 99 with one, or beyond 16 bits.
std::optional<std::int32_t> storedBibOfText(std::string_view text);

// The record of the rider holding licence text's number in the licence index; 0 when there is
// none, when the text holds no number or one beyond the index.
std::int16_t findByLicence(const LicenceIndex &index, std::string_view licenceText);

// The record holding the typed bib in event E and class C of the class index; 0 when there is
// none or when the bib cannot be stored (see storedBibOfText).
std::int16_t findByBib(const ClassIndex &index, std::int32_t event, std::int32_t cls,
                       std::string_view bibText);

enum class NameMode { FromStart, Anywhere };
// Whether a stored name (trailing blanks kept) matches a term: exact comparison, no case, width
// or kana folding. An empty term matches nothing.
bool nameMatches(const QString &storedName, const QString &term, NameMode mode);

// --- counters of the result lists ---

// A number with one leading blank when it is not negative (" 3", "-3").
QString blankNumber(long long n);
// The data list's counter after a click: selected line (from 1, 0 for none) and riders, both with
// the leading blank (" 3/ 120").
QString dataListCounter(int line, int riders);
// The search list's counter: the selected line without the blank, then the lines (" 3/ 12" reads
// "3/ 12").
QString searchListCounter(int line, int lines);
// The card number after a search-list click: (RcodPos - 1) "/" (RcodEnd - 1), with blanks.
QString searchCardNumber(std::int16_t RcodPos, std::int16_t RcodEnd);

} // namespace entry::search
