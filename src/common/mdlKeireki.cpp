/*
 * Reads, reorders and rewrites the history file, and records the current event file. Reading goes
 * from readHistory to readQuotedItems, writing from saveHistory through quotedLines to the safe
 * save, with addToHistory changing only the list in memory. KeptHistory joins them and reads the
 * file again before each change, so its entries are a copy and the file is what counts.
 * recordCurrentFile is separate and uses SaveTogether, since it touches two files.
 */
#include "common/mdlKeireki.h"

#include "common/FilePaths.h"
#include "common/mdlTryal.h"
#include "platform/QtText.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/sjis.h"

#include <QFile>

#include <cerrno>

namespace common::mdlKeireki {

QString programFile(const QString &name)
{
    return QString::fromStdString(
        platform::paths::findNoCase(platform::paths::programFolder(), name.toStdString()));
}

QStringList readQuotedItems(const QByteArray &bytes, int max)
{
    // The delimiters are ASCII below 0x40, so they never occur inside a double-byte character.
    const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    QStringList items;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Empty items are not added, so max counts only the items kept.
    while (i < n && items.size() < max) {
        while (i < n && (bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
        QByteArray item;
        if (i < n && bytes[i] == '"') {
            const qsizetype start = ++i;
            while (i < n && bytes[i] != '"' && !lineEnd(bytes[i]))
                ++i;
            item = bytes.mid(start, i - start);
            // Whatever follows the closing quote is dropped up to the delimiter: "a,b"x,c gives
            // the items a,b and c. A comma inside the quotes belongs to the item.
            while (i < n && bytes[i] != ',' && !lineEnd(bytes[i]))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && bytes[i] != ',' && !lineEnd(bytes[i]))
                ++i;
            item = bytes.mid(start, i - start).trimmed();
        }
        // Steps over the delimiter, CR LF as one. This also moves the loop forward when the item
        // was empty.
        if (i < n)
            i += (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        if (!item.isEmpty())
            items << QString::fromStdString(platform::sjis::decode(item.toStdString()));
    }
    return items;
}

HistoryRead readHistory(const QString &fileName)
{
    const QString path = programFile(fileName);
    std::string bytes; // a folder or FIFO of the list's name is refused at once, never waited on
    const platform::safesave::Result read =
        platform::safesave::readFile(QFile::encodeName(path).toStdString(), bytes);
    if (!read.ok && read.errorNumber == ENOENT) {
        // Only a file that is not there is made: a link that loops or a folder that cannot be
        // searched hides a file that may hold entries.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
        // Counts as read even if the file could not be created: no entries and no failure text, so
        // a later save may write it.
        return {};
    }
    if (!read.ok)
        return {{}, kHistoryNotRead + QLatin1Char('\r') + QString::fromStdString(read.message)};
    return {readQuotedItems(QByteArray::fromStdString(bytes), kMaxHistory), {}};
}

QStringList loadHistory(const QString &fileName)
{
    return readHistory(fileName).entries;
}

static QByteArray quotedLines(const QStringList &lines)
{
    std::string bytes;
    for (const QString &line : lines)
        bytes += "\"" + platform::sjis::encode(line.toStdString()) + "\"\r\n";
    return QByteArray::fromStdString(bytes);
}

// The check comes before the save and covers only the nine entries that would be written, so one
// bad path leaves the whole file untouched.
SaveOutcome saveHistory(const QStringList &entries, const QString &fileName)
{
    const QString path = programFile(fileName);
    SaveOutcome outcome;
    // A path the list cannot hold would come back as a name with "?" that opens nothing: the
    // list is not written, and the operator is told which path and character.
    for (const QString &entry : entries.mid(0, kMaxHistory)) {
        if (const platform::UnwritableText bad = platform::unwritableText(entry, entry);
            bad.found()) {
            outcome.add({path, path + QLatin1Char('\r') + platform::unwritableMessage(bad), 0});
            return outcome;
        }
    }
    const platform::safesave::Result saved =
        platform::safesave::saveFile(QFile::encodeName(path).toStdString(),
                                     quotedLines(entries.mid(0, kMaxHistory)).toStdString());
    if (!saved.ok)
        outcome.add({path, QString::fromStdString(saved.message), saved.errorNumber});
    return outcome;
}

// The entry is put in place first and then swapped upwards one position at a time, which keeps the
// order of the others: A, B, C with C chosen becomes C, A, B. With nine entries, a new path
// overwrites the last one before it moves up.
void addToHistory(QStringList &entries, const QString &path)
{
    while (entries.size() > kMaxHistory)
        entries.removeLast();
    qsizetype b = entries.indexOf(path); // exact comparison: letter case counts
    if (b < 0) {
        if (entries.size() < kMaxHistory) {
            entries.append(path);
        } else {
            entries[kMaxHistory - 1] = path;
        }
        b = entries.size() - 1;
    }
    for (qsizetype i = b; i > 0; --i)
        common::mdlTryal::SwapVariant(entries[i], entries[i - 1]);
}

SaveOutcome recordCurrentFile(const QString &path)
{
    // If the settings key is refused, the record file is still tried and then put back; both
    // refusals can be reported.
    SaveTogether save;
    save.settingsKey(QStringLiteral("Pk98Hwnd"), QStringLiteral("TargetFileNM"), path);
    save.wholeFile(programFile(QString::fromLatin1(kCurrentFileRecord)), quotedLines({path}));
    return save.commit();
}

QString KeptHistory::read()
{
    HistoryRead now = readHistory(fileName_);
    // Entries are replaced only after a good read, so a failed one leaves the menu its last known
    // list.
    if (now.ok())
        entries_ = std::move(now.entries);
    return now.failure;
}

QString KeptHistory::add(const QString &path)
{
    if (QString unread = read(); !unread.isEmpty())
        return unread;
    // The list in memory changes before the save. If the save is refused, path stays in entries
    // only until the next successful read, which takes over the file's list.
    addToHistory(entries_, path);
    const SaveOutcome saved = saveHistory(entries_, fileName_);
    return saved ? QString() : saved.text(kHistoryNotSaved);
}

QString KeptHistory::close()
{
    // This read replaces the entries, so what is written back comes from the file and not from an
    // earlier state of this object.
    if (!read().isEmpty())
        return {};
    const SaveOutcome saved = saveHistory(entries_, fileName_);
    return saved ? QString() : saved.text(kHistoryNotSaved);
}

QString menuCaption(int index, const QString &path)
{
    // The path is inserted last, so a "%1" inside a file name is not taken for a placeholder.
    return QStringLiteral("(&%1)  %2").arg(index + 1).arg(common::UserFile(path));
}

} // namespace common::mdlKeireki
