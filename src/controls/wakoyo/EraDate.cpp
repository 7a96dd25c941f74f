/*
 * Turns slash-separated date text into its parts, finds the era and era year, and composes date
 * text back from box contents. The functions keep no state: era names, keys and start dates are
 * passed in, and several results go back through reference or pointer arguments. Incomplete dates
 * are carried as text with empty parts, so most functions read numbers leniently through
 * leadingNumber and treat 0 as missing, while parseDate alone insists on a real day. Era lookup
 * goes through eraOf, which the year-box, text-form and part-value functions share.
 */
#include "EraDate.h"

#include "platform/AgeInYears.h"

#include <QStringList>

namespace wakoyo {
namespace {

// The date parts stop adding digits once they reach 10^11.
constexpr long long kEraNumberLimit = 100000000000LL;

} // namespace

long long leadingNumber(const QString &text)
{
    return platform::numtext::leadingInteger(
        platform::utf16View(text), platform::numtext::Blanks::SpacesAndTabs, kEraNumberLimit);
}

// Pads short text and also cuts long text from the left: with n = 2, "5" becomes " 5" and "2024"
// becomes "24".
QString rightAlign(const QString &text, int n)
{
    return (QString(n, u' ') + text).right(n);
}

namespace {

QString normaliseMonthDay(const QString &part, bool zeroMdOrder)
{
    // Only the first two characters count, so "123" is read as 12.
    QString s = trimBlanks(part).left(2);
    long long n = leadingNumber(s);
    if (n == 0)
        return {};
    if (zeroMdOrder)
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return QString::number(n);
}

// The three '/'-separated parts of a date text (missing parts empty).
QStringList threeParts(const QString &dateText)
{
    // The added slash yields at least two parts, and the loop supplies the third: "2024/5" becomes
    // "2024", "5" and "". Parts after the third stay in the list, but callers read only the first
    // three.
    QStringList parts = (dateText + u'/').split(u'/');
    while (parts.size() < 3)
        parts << QString();
    return parts;
}

} // namespace

DateParts splitTextDate(QString &dateText, bool zeroMdOrder)
{
    QStringList parts = threeParts(dateText);
    DateParts d;
    d.year = trimBlanks(parts[0]).left(4);
    // A year without a non-zero number is dropped, but an accepted one keeps its typed characters,
    // unlike month and day, which are rebuilt from their numbers.
    if (leadingNumber(d.year) == 0)
        d.year.clear();
    d.month = normaliseMonthDay(parts[1], zeroMdOrder);
    d.day = normaliseMonthDay(parts[2], zeroMdOrder);
    // Writing the joined parts back keeps the caller's text in step with the returned parts:
    // "2024/05/7" becomes "2024/5/7", or "2024/05/07" with zeroMdOrder.
    dateText = joinDate(d.year, d.month, d.day);
    return d;
}

QString joinDate(const QString &year, const QString &month, const QString &day)
{
    QString s = year + u'/' + month + u'/' + day;
    // Only a wholly empty date collapses; a lone year keeps its separators, as in "2024//".
    return s == QStringLiteral("//") ? QString() : s;
}

QString composeYear(const QString &yearBoxText, int currentEra, const StartDates &starts)
{
    long long y = leadingNumber(yearBoxText);
    if (y <= 0)
        return {};
    // Year 1 of an era is the year it starts in, hence the minus 1: with a start in 1989, box year
    // 16 gives 1989 + 16 - 1 = 2004.
    if (currentEra >= 0 && currentEra < kGregorianRow)
        return QString::number(leadingNumber(starts[currentEra]) + y - 1);
    if (currentEra == kGregorianRow)
        return QString::number(y);
    return {};
}

QString composeDate(const QString &yearBox, const QString &monthBox, const QString &dayBox,
                    int currentEra, const StartDates &starts)
{
    return joinDate(composeYear(yearBox, currentEra, starts), monthBox, dayBox);
}

bool parseDate(const QString &text, QDate *date)
{
    QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return false;
    const int maxLen[3] = {4, 2, 2};
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        QString p = trimBlanks(parts[i]);
        if (p.isEmpty() || p.size() > maxLen[i])
            return false;
        // Checking for plain digits rejects signs and inner blanks; with at most four digits,
        // toInt cannot overflow.
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return false;
        values[i] = p.toInt();
    }
    if (values[0] < 1)
        return false;
    QDate d(values[0], values[1], values[2]);
    if (!d.isValid())
        return false;
    // The output is written only on success, and a null pointer turns the call into a pure test.
    if (date)
        *date = d;
    return true;
}

QString formatDate(const QDate &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

EraOfDate eraOf(const QString &dateText, const StartDates &starts, int lastEraIndex)
{
    EraOfDate r;
    QDate d;
    // A real date is zero-padded so that comparing text gives date order; unpadded, "2024/10/01"
    // would sort before "2024/5/7". Other text is compared as it stands, and since '/' sorts
    // before the digits, "2024//" falls before "2024/01/01".
    r.t = parseDate(dateText, &d) ? formatDate(d) : dateText;
    if (r.t.isEmpty() || lastEraIndex < 0 || lastEraIndex > 5)
        return r;
    // Adding 98 to the start year ends the range with era year 99, the last that fits two digits:
    // a start in 2019 gives 2117/12/31.
    const QString limit =
        QString::number(leadingNumber(starts[lastEraIndex]) + 98) + QStringLiteral("/12/31");
    if (r.t < starts[0] || r.t > limit)
        return r;
    // The first later start date closes the era, so starts must ascend and hold an entry at index
    // kEraRows. A date equal to a start belongs to the era that begins there.
    for (int k = 0; k < kEraRows; ++k) {
        if (r.t < starts[k + 1]) {
            r.era = k;
            r.eraYear = leadingNumber(r.t) - leadingNumber(starts[k]) + 1;
            return r;
        }
    }
    return r;
}

QString eraYearText(const QString &dateText, const EraTable &table, const StartDates &starts,
                    int &currentEra)
{
    // Without a year there is nothing to look up, so the box goes back to the default era with an
    // empty year.
    if (leadingNumber(dateText) == 0) {
        currentEra = table.rekiDefault;
        return {};
    }
    EraOfDate e = eraOf(dateText, starts, table.lastEraIndex);
    if (e.era >= 0) {
        currentEra = e.era;
        return QString::number(e.eraYear);
    }
    return gregorianYearText(dateText, currentEra);
}

QString gregorianYearText(const QString &dateText, int &currentEra)
{
    // The era is set even when the date has no year and the returned text is empty.
    currentEra = kGregorianRow;
    long long y = leadingNumber(dateText);
    return y > 0 ? QString::number(y) : QString();
}

bool isLeapYear(long long year)
{
    // Year 0, which stands for a missing year, counts as leap, so 29 February passes until a year
    // is known.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int daysInMonth(long long month, long long year)
{
    switch (month) {
    // A missing month (0) allows 31 days, so a day entered on its own is not rejected.
    case 0:
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        // Months 13 to 99 also allow 31 days, so 13/31 is reported as a month fault only, and
        // 13/32 as both. Negative or larger months allow no days.
        return month >= 12 && month <= 99 ? 31 : 0;
    }
}

MonthDayFault checkMonthDay(long long year, long long month, long long day, bool testMonth,
                            bool testDay, const QString &calendarYear)
{
    MonthDayFault f;
    if (testMonth && month > 12)
        f.code += 1;
    const int days = daysInMonth(month, year);
    if (testDay && day > days)
        f.code += 2;
    // The code is a sum of 1 for month and 2 for day, so 3 means both failed. Only a day fault in
    // February also names the last valid day.
    switch (f.code) {
    case 1:
        f.message = QStringLiteral(" 月数 の設定が不正です。");
        break;
    case 3:
        f.message = QStringLiteral(" 年数 又は 月数と日数の設定が不正です。");
        break;
    case 2:
        f.message = QStringLiteral(" 日数 の設定が不正です。");
        if (month == 2)
            f.message +=
                QStringLiteral("\r\n ") + calendarYear + QStringLiteral("年 2月は") +
                (days == 29 ? QStringLiteral("、29日迄です。") : QStringLiteral("、28日迄です。"));
        break;
    default:
        break;
    }
    return f;
}

QString computeAge(const QString &dateText, const QString &newDate, const QDate &today)
{
    if (leadingNumber(dateText) == 0)
        return {};
    QStringList parts = threeParts(dateText);
    const long long y = leadingNumber(parts[0]);
    const long long m = leadingNumber(parts[1]);
    const long long d = leadingNumber(parts[2]);
    long long ry = 0, rm = 0, rd = 0;
    QDate ref;
    if (newDate.isEmpty()) {
        ref = today;
    } else if (!parseDate(newDate, &ref)) {
        // A reference that is not a real date still counts by its numbers: "2024/4" gives year
        // 2024, month 4, day 0.
        QStringList r = threeParts(newDate);
        ry = leadingNumber(r[0]);
        rm = leadingNumber(r[1]);
        rd = leadingNumber(r[2]);
        ref = QDate();
    }
    if (ref.isValid()) {
        ry = ref.year();
        rm = ref.month();
        rd = ref.day();
    }
    return QString::number(static_cast<short>(platform::ageInYears(y, m, d, ry, rm, rd)));
}

QString textGet(const QString &eraLabel, const QString &yearBox, const QString &monthBox,
                const QString &dayBox, bool gregorian, int style)
{
    QString s = eraLabel + rightAlign(yearBox, gregorian ? 4 : 2) + QStringLiteral("年");
    if (style >= 2)
        s += rightAlign(monthBox, 2) + QStringLiteral("月");
    if (style >= 3)
        s += rightAlign(dayBox, 2) + QStringLiteral("日");
    return s;
}

QString nenItemGet(int form, QString &dateText, bool zeroMdOrder, const EraTable &table,
                   const StartDates &starts, int *eraFound)
{
    // The form is checked before dateText is normalised, so a rejected call leaves the caller's
    // text unchanged.
    if (form < 0 || form > 6)
        throw WakoyoError(kErrBadArgument, QStringLiteral("Wakoyo"),
                          runtimeErrorText(kErrBadArgument));
    DateParts p = splitTextDate(dateText, zeroMdOrder);
    EraOfDate e = eraOf(dateText, starts, table.lastEraIndex);
    if (eraFound)
        *eraFound = e.era;
    const QString nen = QStringLiteral("年"), tsuki = QStringLiteral("月"),
                  hi = QStringLiteral("日");
    const QString MM = rightAlign(p.month, 2), DD = rightAlign(p.day, 2);
    const long long ly = leadingNumber(e.t);
    // The Gregorian year comes in a two-digit and a four-digit width, blank when missing so the
    // text keeps its length: 2024 gives "24" and "2024".
    const QString Y2 = ly == 0 ? QStringLiteral("  ") : rightAlign(QString::number(ly), 2);
    const QString Y4 = ly == 0 ? QStringLiteral("    ") : rightAlign(QString::number(ly), 4);
    const QString &seireki = table.names[kGregorianRow];
    const QString mdTail = MM + tsuki + DD + hi;
    const bool inEra = e.era >= 0;
    QString inEraText;
    if (inEra)
        inEraText = table.names[e.era] + rightAlign(QString::number(e.eraYear), 2) + nen + mdTail;

    // Forms 0 to 3 share the era text and differ only outside the eras: empty, the default era
    // name with a blank year, or the Gregorian year in two or four digits. Forms 4 and 5 use the
    // Gregorian year even for a date inside an era.
    switch (form) {
    case 0:
        return inEra ? inEraText : QString();
    case 1:
        return inEra ? inEraText
                     : table.names[table.rekiDefault] + QStringLiteral("  ") + nen + mdTail;
    case 2:
        return inEra ? inEraText : seireki + Y2 + nen + mdTail;
    case 3:
        return inEra ? inEraText : seireki + Y4 + nen + mdTail;
    case 4:
        return seireki + Y2 + nen + mdTail;
    case 5:
        return seireki + Y4 + nen + mdTail;
    default:
        break;
    }
    // Form 6.
    auto twoDigits = [zeroMdOrder](const QString &part) {
        if (zeroMdOrder && part.isEmpty())
            return QStringLiteral("00");
        return (QStringLiteral("0") + trimBlanks(part)).right(2);
    };
    if (inEra) {
        QString letter = keyTextOf(table.keys[e.era]);
        // A blank stands in for a missing key letter, so the year keeps its column.
        if (letter.isEmpty())
            letter = QStringLiteral(" ");
        const QString E2 = zeroMdOrder
                               ? QStringLiteral("%1").arg(e.eraYear, 2, 10, QLatin1Char('0'))
                               : rightAlign(QString::number(e.eraYear), 2);
        return letter + E2 + u'/' + twoDigits(p.month) + u'/' + twoDigits(p.day);
    }
    // Outside the eras this form shows no year, only zeros or blanks in its place, so without
    // month and day nothing is left to show.
    if (p.month.isEmpty() && p.day.isEmpty())
        return {};
    const QString x = keyTextOf(table.keys[kGregorianRow]);
    if (zeroMdOrder) {
        auto zero = [](const QString &s) { return s.isEmpty() ? QStringLiteral("00") : s; };
        return x + QStringLiteral("00/") + zero(p.month) + u'/' + zero(p.day);
    }
    return x + QStringLiteral("  /") + MM + u'/' + DD;
}

QVariant yearsValue(const QString &dateText, const EraTable &table, const StartDates &starts)
{
    // An empty date gives an invalid QVariant rather than the number 0.
    if (dateText.isEmpty())
        return {};
    EraOfDate e = eraOf(dateText, starts, table.lastEraIndex);
    if (e.era >= 0)
        return QVariant(e.eraYear);
    return QVariant(leadingNumber(dateText));
}

QString yearsUSValue(const QString &dateText)
{
    long long y = leadingNumber(dateText);
    return y == 0 ? QString() : QString::number(y);
}

QString monthDayValue(const QString &dateText, int part, bool zeroMdOrder)
{
    // The part indexes the split list directly, so it must lie between 0 and 2.
    long long n = leadingNumber(threeParts(dateText)[part]);
    if (n == 0)
        return {};
    return zeroMdOrder ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
}

QString textValue(const QString &dateText)
{
    QStringList p = threeParts(dateText);
    QString s = QStringLiteral("%1/%2/%3")
                    .arg(leadingNumber(p[0]), 4, 10, QLatin1Char('0'))
                    .arg(leadingNumber(p[1]), 2, 10, QLatin1Char('0'))
                    .arg(leadingNumber(p[2]), 2, 10, QLatin1Char('0'));
    // Missing parts become zeros, so "2024/5" gives "2024/05/00"; only a date with no number at
    // all is empty.
    return s == QStringLiteral("0000/00/00") ? QString() : s;
}

QString partValueText(const QVariant &value)
{
    QString s;
    // Strings are cut to their leading number, so "05" becomes "5"; other types use their own text
    // form, so 16.5 stays "16.5". A leading number of 0 clears the part.
    if (value.typeId() == QMetaType::QString)
        s = QString::number(leadingNumber(value.toString()));
    else
        s = value.toString();
    s = trimBlanks(s);
    if (leadingNumber(s) == 0)
        return {};
    return s;
}

bool isAcceptedNewDate(const QString &value)
{
    if (value.isEmpty())
        return true;
    return value.contains(u'/') && parseDate(value, nullptr);
}

} // namespace wakoyo
