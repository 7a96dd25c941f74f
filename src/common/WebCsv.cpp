#include "common/WebCsv.h"

#include "common/EventFile.h"

namespace common::webcsv {

namespace {

// The number at the start of a text: leading blanks skipped, digits up to the first other
// character; 0 when there is none.
int leadingInt(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9'; ++i)
        value = std::min(value * 10 + (text.at(i).unicode() - u'0'), 100000000L);
    return int(negative ? -value : value);
}

QString withoutLineBreaks(QString text)
{
    text.remove(QStringLiteral("\r\n"));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

QString safeFileNamePart(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return safe;
}

QString offeredFileName(const QString &eventName, const QString &className, Kind kind)
{
    return safeFileNamePart(eventName) + QLatin1Char('_') + safeFileNamePart(className) +
           (kind == Kind::Entry ? QStringLiteral("_ENTRY.csv") : QStringLiteral("_RESULT.csv"));
}

QString CutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return withoutLineBreaks(nul < 0 ? text : text.left(nul));
}

QString DirOfPath(const QString &path)
{
    const qsizetype last =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (last < 0)
        return QString();
    if (last == 0 || path.at(last - 1) == QLatin1Char(':'))
        return path.left(last + 1);
    return path.left(last);
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0, end = text.size();
    while (first < end && text.at(first) == QLatin1Char(' '))
        ++first;
    while (end > first && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(first, end - first);
}

Day referenceDay(const Day &meeting, const QDate &today)
{
    if (meeting.year > 0 && meeting.month > 0 && meeting.day > 0)
        return meeting;
    return Day{today.year(), today.month(), today.day()};
}

QString ageText(const QString &birthDate, const Day &reference)
{
    const int year = leadingInt(birthDate.mid(0, 4));
    if (year < 1)
        return QString();
    const int month = leadingInt(birthDate.mid(4, 2));
    const int day = leadingInt(birthDate.mid(6, 2));
    int age = reference.year - year;
    if (month > reference.month || (month == reference.month && day > reference.day))
        --age;
    return QString::number(age);
}

EntryFields entryFields(const RiderRecord &rider, const QString &listName, const QString &bib,
                        const Day &reference, NameFrom nameFrom)
{
    EntryFields f;
    f.licenceNo = CutAtNul(rider.LicenceNo);
    f.name = nameFrom == NameFrom::Record ? CutAtNul(rider.RiderName)
                                          : withoutLineBreaks(trimBlanks(listName));
    f.bib = trimBlanks(bib);
    f.licenceClass = CutAtNul(rider.LicenceClass);
    f.age = ageText(rider.BirthDate, reference);
    f.prefecture = CutAtNul(rider.Prefecture);
    f.club = CutAtNul(rider.Club);
    f.assistant = CutAtNul(rider.AssistantName);
    f.remarks = CutAtNul(rider.Remarks);
    return f;
}

QStringList entryLine(const EntryFields &f)
{
    return {f.licenceNo,  f.name, f.bib,       f.licenceClass, f.age,
            f.prefecture, f.club, f.assistant, f.remarks};
}

QStringList resultLine(const QString &rank, const QString &bib, const RiderRecord &rider,
                       const QString &listName)
{
    return {trimBlanks(rank), trimBlanks(bib), CutAtNul(rider.LicenceNo),
            withoutLineBreaks(trimBlanks(listName)), CutAtNul(rider.LicenceClass)};
}

bool isNumericRank(const QString &rank)
{
    const QString t = trimBlanks(rank);
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

} // namespace common::webcsv
