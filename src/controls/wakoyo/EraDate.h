#pragma once
// Era date arithmetic of the era date box: normalising "yyyy/mm/dd" texts, the era of a date
// and its year in the era, composing a date from the year, month and day boxes, the month and
// day test, the age, and the fixed text forms. Plain logic, no widgets.
#include "ModUs6.h"
#include "platform/QtText.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace wakoyo {

// The number a text begins with (numtext::leadingInteger: blanks and tabs at the start skipped,
// optional sign, digits past 10^11 not added); 0 without digits.
long long leadingNumber(const QString &text);
// n blanks put in front of the text, then its last n characters.
QString rightAlign(const QString &text, int n);
// The text without blanks at both ends (blanks only, as the box texts carry them).
using platform::trimBlanks;

struct DateParts
{
    QString year, month, day;
};
// Normalises dateText in place and returns its three parts.
DateParts splitTextDate(QString &dateText, bool zeroMdOrder);
// year & "/" & month & "/" & day, "//" giving the empty text.
QString joinDate(const QString &year, const QString &month, const QString &day);

// The Gregorian year text for a year-box number in the given era (5: Gregorian).
QString composeYear(const QString &yearBoxText, int currentEra, const StartDates &starts);
// The date composed from the three boxes as they stand.
QString composeDate(const QString &yearBox, const QString &monthBox, const QString &dayBox,
                    int currentEra, const StartDates &starts);

// A date written with '/' between year (1 to 4 digits), month and day (1 or 2 digits each),
// naming a real day.
bool parseDate(const QString &text, QDate *date);
// "yyyy/mm/dd".
QString formatDate(const QDate &date);

struct EraOfDate
{
    int era = -1;          // 0..4, or -1 when the date has no era
    long long eraYear = 0; // year in that era
    QString t;             // the date as compared ("yyyy/mm/dd" when valid)
};
// The era of a date by the shared start dates; lastEraIndex bounds the range.
EraOfDate eraOf(const QString &dateText, const StartDates &starts, int lastEraIndex);

// Year-box text in the era calendar; sets currentEra (rekiDefault for an empty date, the date's
// era, or 5 outside the eras).
QString eraYearText(const QString &dateText, const EraTable &table, const StartDates &starts,
                    int &currentEra);
// Year-box text in the Gregorian calendar; sets currentEra to 5.
QString gregorianYearText(const QString &dateText, int &currentEra);

bool isLeapYear(long long year);
int daysInMonth(long long month, long long year);

struct MonthDayFault
{
    int code = 0; // 1 month, 2 day, 3 both; 0 passes
    QString message;
};
// Tests month and day. calendarYear is what the February message names, e.g. "平成 16".
MonthDayFault checkMonthDay(long long year, long long month, long long day, bool testMonth,
                            bool testDay, const QString &calendarYear);

// Completed years from the birth date in dateText to the reference date (newDate, or today when
// it is empty); empty when the date has no year.
QString computeAge(const QString &dateText, const QString &newDate, const QDate &today);

// The displayed text of the box.
QString textGet(const QString &eraLabel, const QString &yearBox, const QString &monthBox,
                const QString &dayBox, bool gregorian, int style);

// One of the seven text forms. dateText is normalised first (in place). eraShown receives the
// era the form found (-1 when none).
QString nenItemGet(int form, QString &dateText, bool zeroMdOrder, const EraTable &table,
                   const StartDates &starts, int *eraFound = nullptr);

// Part values as the host reads them.
QVariant yearsValue(const QString &dateText, const EraTable &table, const StartDates &starts);
QString yearsUSValue(const QString &dateText);
// part 1: month, 2: day.
QString monthDayValue(const QString &dateText, int part, bool zeroMdOrder);
// "yyyy/mm/dd" with leading zeros; empty for "0000/00/00".
QString textValue(const QString &dateText);

// The text of a value the host writes into Years, YearsUS, Months or Days.
QString partValueText(const QVariant &value);

// A written reference date is accepted when empty or a valid date written with '/'.
bool isAcceptedNewDate(const QString &value);

} // namespace wakoyo
