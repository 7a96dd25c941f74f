#pragma once
// Numbers in addresses: block and parcel numbers are written with Arabic digits or with kanji
// numerals, and the operator may type them in the other notation than the dictionary holds.
// These routines convert between the two and walk a typed address against the dictionary until
// it is known how much of it the dictionary holds; the rest becomes the unmatched tail.
//
// Positions are counted in characters from 1, as the address search counts them.
#include <QString>

namespace adrola {

class PostZipTable;

// 1..99999 as kanji numerals (一万二千三百四十五); empty for any other number. A leading one is
// written before 万 only.
QString NumberToKanji(qint64 n);

// Every run of kanji numerals in text written as Arabic digits (二十三 and 二三 both give 23).
// A text that mixes the two kanji notations, or holds a run the reader cannot hold (a sixth
// positional digit, a digit before the one in front of 万), is returned unchanged.
QString KanjiToNumber(const QString &text);

// What the matchers work on; owned by the address search.
struct NumeralMatch
{
    QString typed;  // the typed address (the narrowing may replace it)
    QString search; // the search text (hiragana wide form of the typed text)
    QString tail;   // the unmatched tail
};

// Walks the search text against the dictionary position by position, converting numeral runs
// and seeking again, and cuts the search text to the part the dictionary holds. table must have
// the index of keyField chosen and stand at the record whose key value was read.
void NarrowAddressByNumerals(NumeralMatch &m, const QString &keyValue, const QString &keyField,
                             PostZipTable &table);

// For a search text that contains a whole key value: rewrites typed digit runs as kanji numerals
// and cuts the search text after the part that matches the key value.
void AlignTypedNumerals(NumeralMatch &m, const QString &keyValue);

} // namespace adrola
