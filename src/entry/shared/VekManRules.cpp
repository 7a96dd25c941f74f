/*
 * Computes the texts, numbers and lists behind the entry window without touching a widget, and
 * keeps no state between calls. Numbers held as text, from screen sizes to bibs, licences and file
 * names, are read by textValue. The two file readers share readLines, which opens the file and has
 * textFileLines split and decode it; the licence-class list is then filtered. A bib is turned into
 * text by storedBibText, set into a line by entryListLine and taken back by bibTextOfLine.
 */
#include "VekManRules.h"

#include "entry/store/mdlVek98.h"
#include "platform/QtText.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <array>

namespace entry::rules {

QString screenSizeCaption(int sizeIndex)
{
    static const std::array<const char *, kScreenSizeCount> captions{
        "縮小 (800×600)(&S)", "標準 (1024×788)(&M)", "拡大① (1200×900)(&L)",
        "拡大② (1600×1200)(&U)", "画面の高さに合わせる(&F)"};
    if (sizeIndex < 1 || sizeIndex > kScreenSizeCount)
        return {};
    return QString::fromUtf8(captions[static_cast<std::size_t>(sizeIndex - 1)]);
}

int vekSizeIndex(const QString &text, bool *valid)
{
    const long long n = textValue(text);
    const bool ok = n >= 0 && n <= kScreenSizeCount;
    if (valid)
        *valid = ok;
    return ok ? int(n) : 0;
}

QString vekSizeText(int sizeIndex)
{
    // The leading blank does no harm on the way back, since textValue skips it: " 3" gives 3.
    return QStringLiteral(" ") + QString::number(sizeIndex);
}

std::optional<bool> truthValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // The whole text has to be a number: "-1" is true, "0.0" false, and "1x" gives nullopt.
    const double v = t.toDouble(&ok);
    if (ok)
        return v != 0.0;
    return std::nullopt;
}

WindowPlacement windowPlacement(double s, double workAreaWidth, double workAreaHeight,
                                double screenWidth)
{
    WindowPlacement p;
    // With s = 1 and a screen and work area 12000 wide, the width is 11990, left is 5, and the
    // window is maximized because 11990 exceeds 11000. At 15360 the width is 12300, left is 1530,
    // and it is not.
    p.width = workAreaWidth > 12300 * s ? 12300 * s : 11990 * s;
    p.height = workAreaHeight >= 8990 * s ? 8990 * s : workAreaHeight;
    p.left = (screenWidth - p.width) / 2;
    p.top = (workAreaHeight - p.height) / 2;
    p.maximized = p.width > screenWidth - 1000;
    return p;
}

QStringList textFileLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Splitting before decoding works because a line feed byte is never the second byte of a
        // CP932 character. "a\n" gives one line, "a\n\nb" three with an empty one in the middle.
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromStdString(platform::sjis::decode(line.toStdString()));
        start = end + 1;
    }
    return lines;
}

namespace {

QStringList readLines(const QString &path, bool *found)
{
    QFile f(QString::fromStdString(platform::paths::resolveNoCase(path.toStdString())));
    const bool ok = f.open(QIODevice::ReadOnly);
    // Tells whether the file could be opened: an empty file gives true and no lines, an unreadable
    // one counts as not found.
    if (found)
        *found = ok;
    if (!ok)
        return {};
    return textFileLines(f.readAll());
}

bool isBlank(QChar c)
{
    // Only the ASCII space counts, so a line holding just a tab or a full-width blank is kept by
    // licenceClassLines.
    return c == QLatin1Char(' ');
}

} // namespace

QStringList readMachineFile(const QString &path, bool *found)
{
    return readLines(path, found);
}

QStringList licenceClassLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        qsizetype i = 0;
        while (i < line.size() && isBlank(line.at(i)))
            ++i;
        if (i == line.size())
            continue; // empty or blanks only
        if (line.at(i) == QLatin1Char('\''))
            continue; // comment
        out << line;
    }
    return out;
}

QStringList readLicenseClassFile(const QString &path, bool *found)
{
    return licenceClassLines(readLines(path, found));
}

QString licenceClassCode(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? line : line.left(colon);
}

int chooseLicenceClass(const QString &className, const QStringList &items)
{
    const QString name = wideForm(className).toUpper();
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString &item = items.at(i);
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon < 1)
            continue;
        const QString description = wideForm(item.mid(colon + 1)).toUpper();
        if (description.trimmed().isEmpty() ||
            description.count(QChar(0x3000)) == description.size())
            continue; // an empty description would be found in every name
        // The first hit wins, so list order matters: for class "H35A", an item "1:H3" standing
        // before "2:H35" is the one chosen.
        if (name.contains(description))
            return int(i);
    }
    return 0;
}

QString classItemText(int position, const QString &className)
{
    // For positions from 0 on, the label is two characters, which with the tab makes the three
    // that classNameOfItem skips.
    const QString label =
        position < 10 ? QString::number(position) + QLatin1Char(':') : QStringLiteral("-:");
    return label + QLatin1Char('\t') + className;
}

QString classNameOfItem(const QString &itemText)
{
    return itemText.mid(3, 14);
}

QString bibColumn(const QString &bibText)
{
    // "7" becomes "  7", while "1234" keeps only "234".
    return (QStringLiteral("   ") + bibText).right(3);
}

QString entryListLine(const QString &eventName, const QString &className, const QString &bibText)
{
    const QString blanks19(19, QLatin1Char(' '));
    const QString blanks18(18, QLatin1Char(' '));
    // Appending as many blanks as the column has bytes lets even an empty name fill it after the
    // cut.
    return mdlVek98::CutToBytes(eventName + blanks19, 19) +
           mdlVek98::CutToBytes(className + blanks18, 18) + bibColumn(bibText);
}

QString storedBibText(std::int32_t storedBib)
{
    if (storedBib >= 1 && storedBib <= 999)
        return QString::number(storedBib);
    // Values above 1000 mark a bib written with a leading zero: 1005 gives "05" and 1012 gives
    // "012", distinct from 5 and 12.
    if (storedBib >= 1001 && storedBib <= 1099)
        return QStringLiteral("0") + QString::number(storedBib - 1000);
    return {};
}

QString bibTextOfLine(const QString &line)
{
    const QString t = line.right(3);
    const long long v = textValue(t);
    if (v <= 0)
        return {};
    const int digits = int(QString::number(v).size());
    // " 05" has value 5, one digit, so two characters are taken and "05" keeps its zero; "007"
    // gives "07", and "  5" gives "5".
    if (t.startsWith(QLatin1Char('0')) || t.startsWith(QStringLiteral(" 0")))
        return t.right(digits + 1);
    return t.right(digits);
}

long long textValue(const QString &text)
{
    // Digits stop being added once the value reaches 10^12.
    constexpr long long kLimit = 1000000000000LL;
    return platform::numtext::leadingInteger(platform::utf16View(text),
                                             platform::numtext::Blanks::SpacesAndTabs, kLimit);
}

QString padLicence(const QString &text)
{
    if (textValue(text) <= 0)
        return text;
    // "123" becomes "000123", and "1234567" loses its first digit.
    return (QStringLiteral("000000") + text).right(6);
}

QString UserNewFile(const QString &path)
{
    const QString folder = QString::fromStdString(platform::paths::folderPart(path.toStdString()));
    QList<long long> taken;
    const QStringList names =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files);
    for (const QString &name : names) {
        const QString up = name.toUpper();
        // Nine is the length of "USERS" plus ".VEK", so something must stand between them.
        // "USERS12.VEK" yields 12; a middle without a number yields 0, which blocks nothing as n
        // starts at 1.
        if (up.size() > 9 && up.startsWith(QStringLiteral("USERS")) &&
            up.endsWith(QStringLiteral(".VEK")))
            taken << textValue(up.mid(5, up.size() - 9));
    }
    long long n = 1;
    // With 1, 2 and 4 taken the result is 3. No file is created, so the same name comes back until
    // one exists.
    while (taken.contains(n))
        ++n;
    const QString name = QStringLiteral("Users") + QString::number(n) + QStringLiteral(".vek");
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString cutAfterVek(const QString &path)
{
    const qsizetype at = path.indexOf(QStringLiteral(".VEK"), 0, Qt::CaseInsensitive);
    return at < 0 ? path : path.left(at + 4);
}

} // namespace entry::rules
