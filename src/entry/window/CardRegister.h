#pragma once
// Rules of the entry card's registration that need no widget: how an entry line's bib column is
// stored, how a record date is built from an era date box and given back to one, the stored
// licence class and the card toolbar's position text. The registering, reading and deleting
// routines themselves are members of fomVekMan (CardRegister.cpp).
#include <QString>
#include <cstdint>

namespace entry::card {

// The stored bib of an entry line: the value of its last three characters, plus 1000 when they
// start with "0" or " 0" (a bib written with a leading zero); 0 when they hold no bib.
std::int16_t storedBibOfLine(const QString &line);

// The eight characters of a record date: the year (the text of YyMmDd before its first "/")
// right-aligned in four, the month and the day right-aligned in two each, blanks for a part that
// is missing or 0.
QString recordDate(const QString &yyMmDd, long long month, long long day);

// The text given to an era date box for a stored date: characters 1-4, "/", 5-6, "/", 7-8 (a
// shorter stored date counts as padded with blanks).
QString dateBoxText(const QString &stored);

// The LicenceClass field written for the licence-class box: nothing for no choice or the first
// (empty) item, the code before the ":" of the chosen item, or the stored value for an item
// without a code.
QString licenceClassField(int listIndex, const QString &itemText, const QString &stored);

// The card toolbar's position text: card number and rider count, "(pos-1)/(end-1)".
QString positionText(std::int16_t pos, std::int16_t end);

} // namespace entry::card
