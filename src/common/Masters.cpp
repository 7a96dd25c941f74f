/*
 * Reads and writes the event and class master lists as CP932 text. Reading splits the bytes into
 * lines, decodes each, cuts it into items and parses code, flag and name, stopping at the first
 * bad line. Writing checks each name, builds the whole file in memory and hands it over in one
 * save. The load functions add a rule on top: a list that comes back empty is replaced by a
 * placeholder entry, both in the result and on disk, after an unreadable file has been copied
 * aside.
 */
#include "Masters.h"

#include "platform/QtSafeSave.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace common {
namespace {

const QString kNone = QStringLiteral("(なし)");

struct Item
{
    // The quoted flag survives the split because parseCode refuses a quoted number.
    QString text;
    bool quoted = false;
};

// Splits one line into its comma-separated items; a quoted item runs to its closing quote and
// may hold commas. False when a quote is not closed.
bool splitItems(const QString &line, QList<Item> &items)
{
    items.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        Item item;
        if (i < n && line[i] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return false;
            item.text = line.mid(i + 1, close - i - 1);
            item.quoted = true;
            i = close + 1;
            // Anything between the closing quote and the next comma is ignored.
            while (i < n && line[i] != QLatin1Char(','))
                ++i;
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            const qsizetype end = comma < 0 ? n : comma;
            item.text = line.mid(i, end - i).trimmed();
            i = end;
        }
        items.append(item);
        // The end is tested before the comma is stepped over, so a trailing comma still yields an
        // empty last item: "1,0," gives three items, the third one empty.
        if (i >= n)
            return true;
        ++i; // the comma
    }
}

bool parseCode(const Item &item, int &code)
{
    if (item.quoted)
        return false;
    bool ok = false;
    code = item.text.toInt(&ok);
    return ok;
}

bool parseShown(const Item &item, bool &shown)
{
    const QString t = item.text.trimmed();
    // An empty flag counts as not shown, not as a bad line. Numbers are accepted too, and any
    // non-zero value such as -1 means shown.
    if (t.isEmpty()) {
        shown = false;
        return true;
    }
    if (t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) {
        shown = true;
        return true;
    }
    if (t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) {
        shown = false;
        return true;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    shown = v != 0.0;
    return true;
}

QByteArray lineBytes(const MasterEntry &e)
{
    QString name = e.name;
    // A plain quote inside the name would end the item early when splitItems reads the line back,
    // so it is swapped before the line is put together.
    name.replace(QLatin1Char('"'), QChar(0x201D));
    const QString line = QString::number(e.code) + QLatin1Char(',') +
                         QLatin1String(e.shown ? "#TRUE#" : "#FALSE#") + QLatin1String(",\"") +
                         name + QLatin1String("\"\r\n");
    return QByteArray::fromStdString(platform::sjis::encode(line.toStdString()));
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    if (path.isEmpty())
        return false;
    return platform::saveWholeFile(path, bytes, error);
}

// Copies an unreadable master to a time-stamped name beside it; the copy's path, or empty.
QString keepAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString aside = path + QLatin1Char('.') + stamp;
    // A name already taken gets "-1", "-2" and so on, so two copies made within the same second do
    // not overwrite each other.
    for (int n = 1; QFile::exists(aside); ++n)
        aside = path + QLatin1Char('.') + stamp + QLatin1Char('-') + QString::number(n);
    return platform::copyWholeFile(path, aside) ? aside : QString();
}

QList<MasterEntry> loadWithRule(const QString &path, bool placeholderShown, QString *keptAs)
{
    if (keptAs)
        keptAs->clear();
    MasterRead status = MasterRead::Ok;
    QList<MasterEntry> entries = readMaster(path, &status);
    // The test is on the list, not on the status: an error after at least one good line returns
    // those lines and leaves the file alone. A missing file, or one with only blank lines, goes
    // straight to the placeholder.
    if (entries.isEmpty()) {
        if (status == MasterRead::Error) {
            // The file holds something that cannot be read: keep it before it is replaced.
            const QString aside = keepAside(path);
            // Without a copy the placeholder is only returned, not written, so the unreadable
            // master stays on disk; keptAs stays empty.
            if (aside.isEmpty())
                return {MasterEntry{0, placeholderShown, kNone}};
            if (keptAs)
                *keptAs = aside;
        }
        entries = {MasterEntry{0, placeholderShown, kNone}};
        writeMaster(path, entries);
    }
    return entries;
}

} // namespace

QString eventMasterFileName()
{
    return QStringLiteral("OZR.FIL");
}

QString classMasterFileName(int eventCode)
{
    return QStringLiteral("OzrClass.F%1").arg(eventCode, 2, 10, QLatin1Char('0'));
}

QString eventMasterPath(const QString &folder)
{
    return QString::fromStdString(
        platform::paths::findNoCase(folder.toStdString(), eventMasterFileName().toStdString()));
}

QString classMasterPath(const QString &folder, int eventCode)
{
    return QString::fromStdString(platform::paths::findNoCase(
        folder.toStdString(), classMasterFileName(eventCode).toStdString()));
}

QList<MasterEntry> readMaster(const QString &path, MasterRead *status)
{
    QList<MasterEntry> entries;
    // Captures the list by reference, so every exit hands back the entries gathered up to that
    // point, including those before a bad line.
    auto report = [&](MasterRead s) {
        if (status)
            *status = s;
        return entries;
    };
    if (path.isEmpty())
        return report(MasterRead::Missing);
    std::string bytes;
    const platform::safesave::Result read =
        platform::safesave::readFile(QFile::encodeName(path).toStdString(), bytes);
    if (!read.ok) // a master that is there but cannot be read is never taken as missing
        return report(read.errorNumber == ENOENT ? MasterRead::Missing : MasterRead::Error);
    const QByteArray all = QByteArray::fromStdString(bytes);
    // Lines end in CR LF; a lone CR or LF ends a line as well.
    QByteArray text = all;
    // CR LF must be folded first, otherwise each pair would count as two line ends. Cutting the
    // raw bytes before decoding works because the second byte of a CP932 character is 0x40 or
    // higher and so is never CR or LF.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    const QList<QByteArray> lines = text.split('\n');
    QList<Item> items;
    // The limit counts entries, not lines: blank lines use up none of the 26, and whatever follows
    // the 26th entry is not examined, so it cannot cause an error.
    for (qsizetype i = 0; i < lines.size() && entries.size() < kMaxMasterLines; ++i) {
        const QByteArray &raw = lines[i];
        if (raw.trimmed().isEmpty())
            continue;
        const QString line = QString::fromStdString(platform::sjis::decode(raw.toStdString()));
        MasterEntry e;
        // The item count is checked before items are indexed, and items after the third are
        // ignored. The entry is appended only once code and flag have parsed, so a half-read line
        // never reaches the list.
        if (!splitItems(line, items) || items.size() < 3 || !parseCode(items[0], e.code) ||
            !parseShown(items[1], e.shown))
            return report(MasterRead::Error);
        e.name = items[2].text;
        entries.append(e);
    }
    return report(MasterRead::Ok);
}

bool writeMaster(const QString &path, const QList<MasterEntry> &entries,
                 platform::UnwritableText *refused, QString *error)
{
    // The file name alone decides whether a refused name is reported as an event or a class; any
    // name other than the event master's counts as a class master.
    const bool events =
        QFileInfo(path).fileName().compare(eventMasterFileName(), Qt::CaseInsensitive) == 0;
    QByteArray bytes;
    // All lines are collected before anything is saved, so a name refused at the last entry still
    // leaves the existing file untouched.
    for (qsizetype i = 0; i < entries.size() && i < kMaxMasterLines; ++i) {
        const MasterEntry &e = entries[i];
        const platform::UnwritableText bad = platform::unwritableText(
            (events ? QStringLiteral("種目名") : QStringLiteral("クラス名")) +
                QStringLiteral(" %1").arg(e.code),
            e.name);
        if (bad.found()) {
            if (refused)
                *refused = bad;
            if (error)
                *error = platform::unwritableMessage(bad);
            return false;
        }
        bytes += lineBytes(e);
    }
    return writeBytes(path, bytes, error);
}

QList<MasterEntry> readEventMaster(const QString &folder, MasterRead *status)
{
    return readMaster(eventMasterPath(folder), status);
}

QList<MasterEntry> readClassMaster(const QString &folder, int eventCode, MasterRead *status)
{
    return readMaster(classMasterPath(folder, eventCode), status);
}

QList<MasterEntry> readClassMasterOrDefault(const QString &folder, int eventCode,
                                            MasterRead *status)
{
    MasterRead read = MasterRead::Ok;
    QList<MasterEntry> entries = readClassMaster(folder, eventCode, &read);
    // Only a missing file is excused; a class master for event 0 that exists but cannot be read
    // keeps its Error status.
    if (eventCode == 0 && read == MasterRead::Missing) {
        entries = {MasterEntry{0, true, kNone}};
        read = MasterRead::Ok;
    }
    if (status)
        *status = read;
    return entries;
}

QList<MasterEntry> loadEventMaster(const QString &folder, QString *keptAs)
{
    return loadWithRule(eventMasterPath(folder), false, keptAs);
}

QList<MasterEntry> loadClassMaster(const QString &folder, int eventCode, QString *keptAs)
{
    return loadWithRule(classMasterPath(folder, eventCode), true, keptAs);
}

bool writeEditorPlaceholder(const QString &path, QString *error)
{
    // This line reads back as one entry with code 0, not shown and an empty name, so a later load
    // finds a non-empty list and does not put its own placeholder in its place.
    return writeBytes(path, QByteArray("0,0,\"\"\r\n"), error);
}

// The pointer refers to an element inside the given list, so it must not be used after that list
// is changed or destroyed. With duplicate codes the earlier line wins.
const MasterEntry *findMasterEntry(const QList<MasterEntry> &entries, int code)
{
    for (const MasterEntry &e : entries) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

} // namespace common
