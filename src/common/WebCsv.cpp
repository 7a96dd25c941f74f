/*
 * Prepares the names, folders and field lists of the Web CSV files; it writes no file itself. An
 * entry line is made in two steps, entryFields and then entryLine, while resultLine builds its
 * list directly. Both clean record texts with CutAtNul and trim the values the caller passes in.
 */
#include "common/WebCsv.h"

#include "common/EventFile.h"
#include "platform/AgeInYears.h"
#include "platform/QtText.h"

namespace common::webcsv {

namespace {

// The number at the start of a text: leading blanks skipped, digits up to the first other
// character; 0 when there is none.
int leadingInt(const QString &text)
{
    return int(platform::numtext::leadingInteger(platform::utf16View(text),
                                                 platform::numtext::Blanks::Spaces));
}

// Pairs go first, then single LFs. A CR without an LF stays, and delimitedField puts such a field
// in quotes.
QString withoutLineBreaks(QString text)
{
    text.remove(QStringLiteral("\r\n"));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

// Replaces one character by one, so the length stays the same and an empty name stays empty.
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

// Blanks before the NUL stay; callers that want them gone use trimBlanks.
QString CutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return withoutLineBreaks(nul < 0 ? text : text.left(nul));
}

QString DirOfPath(const QString &path)
{
    // Takes the rightmost separator of either kind; lastIndexOf gives -1 for a kind that does not
    // occur.
    const qsizetype last =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (last < 0)
        return QString();
    // "C:\a.csv" gives "C:\" and "/a.csv" gives "/". Without its separator, "C:" would no longer
    // name the root of the drive. "C:\data\a.csv" gives "C:\data".
    if (last == 0 || path.at(last - 1) == QLatin1Char(':'))
        return path.left(last + 1);
    return path.left(last);
}

// All or nothing: a meeting with only its day unset counts as unset, and its year and month are
// not mixed with today's.
Day referenceDay(const Day &meeting, const QDate &today)
{
    if (meeting.year > 0 && meeting.month > 0 && meeting.day > 0)
        return meeting;
    return Day{today.year(), today.month(), today.day()};
}

// Reads fixed positions: "1990 4 1" gives year 1990, month 4 and day 1, the padding blanks being
// skipped. A short or empty text gives year 0 and so no age. Month and day are passed on
// unchecked.
QString ageText(const QString &birthDate, const Day &reference)
{
    const int year = leadingInt(birthDate.mid(0, 4));
    if (year < 1)
        return QString();
    const int month = leadingInt(birthDate.mid(4, 2));
    const int day = leadingInt(birthDate.mid(6, 2));
    return QString::number(
        platform::ageInYears(year, month, day, reference.year, reference.month, reference.day));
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
    // This order is the column order of the file, so moving a field here moves it for every
    // reader.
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
