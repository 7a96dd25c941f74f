/*
 * Keeps the list of recently used files: reads and writes it as quoted Shift-JIS lines in the
 * program folder, moves a used file to the front and builds the menu entries. The list itself
 * belongs to the caller, who passes it through these functions. Menu entries report only their
 * index, so the menu has to be rebuilt whenever the list changes.
 */
#include "scoring/menus/mdlKeireki.h"

#include "common/FilePaths.h"
#include "common/mdlTryal.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSaveFile>

namespace scoring::mdlKeireki {

QString programFile(const QString &name)
{
    return QString::fromStdString(
        platform::paths::findNoCase(platform::paths::programFolder(), name.toStdString()));
}

// Takes the first item of a line. A quoted item keeps its commas: "a,b.txt",1 gives a,b.txt, while
// the unquoted a.txt, 1 gives a.txt. Without a closing quote the rest of the line is taken.
QString parseQuotedItem(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'"')) {
        const qsizetype end = t.indexOf(u'"', 1);
        return end < 0 ? t.mid(1) : t.mid(1, end - 1);
    }
    const qsizetype comma = t.indexOf(u',');
    return (comma < 0 ? t : t.left(comma)).trimmed();
}

QStringList loadHistory(const QString &fileName)
{
    const QString path = programFile(fileName);
    QFile f(path);
    if (!f.exists()) {
        // A missing history file is created empty and counts as an empty history.
        if (f.open(QIODevice::WriteOnly))
            f.close();
        return {};
    }
    QStringList entries;
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    // Blank items are not added and so do not use up the limit.
    while (!f.atEnd() && entries.size() < kMaxHistory) {
        const QByteArray raw = f.readLine();
        QByteArray bytes = raw;
        // The file is opened without text mode, so both line-end characters are still there.
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        const QString item =
            parseQuotedItem(QString::fromStdString(platform::sjis::decode(bytes.toStdString())));
        if (!item.isEmpty())
            entries << item;
    }
    return entries;
}

static bool writeQuotedLines(const QString &path, const QStringList &lines)
{
    // The old file is replaced only by commit(), so a write that fails leaves the former history
    // in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines) {
        const std::string bytes = "\"" + platform::sjis::encode(line.toStdString()) + "\"\r\n";
        f.write(bytes.data(), qint64(bytes.size()));
    }
    return f.commit();
}

bool saveHistory(const QStringList &entries, const QString &fileName)
{
    return writeQuotedLines(programFile(fileName), entries.mid(0, kMaxHistory));
}

void addToHistory(QStringList &entries, const QString &path)
{
    // An overlong list is cut first, so the last-entry index used below is right.
    while (entries.size() > kMaxHistory)
        entries.removeLast();
    qsizetype b = entries.indexOf(path); // exact comparison: letter case counts
    // A new path is appended while there is room; in a full list it takes the place of the last,
    // least recently used entry.
    if (b < 0) {
        if (entries.size() < kMaxHistory) {
            entries.append(path);
        } else {
            entries[kMaxHistory - 1] = path;
        }
        b = entries.size() - 1;
    }
    // Neighbour swaps bring the entry to the front and keep the order of the others: A, B, C with
    // b = 2 becomes A, C, B and then C, A, B.
    for (qsizetype i = b; i > 0; --i)
        common::mdlTryal::SwapVariant(entries[i], entries[i - 1]);
}

void recordCurrentFile(const QString &path)
{
    common::mdlTryal::PutIniString(QStringLiteral("Pk98Hwnd"), QStringLiteral("TargetFileNM"),
                                   path);
    writeQuotedLines(programFile(QString::fromLatin1(kCurrentFileRecord)), {path});
}

QString menuCaption(int index, const QString &path)
{
    // Index 0 gives "(&1)", which makes the digit the entry's access key. The file name is filled
    // in last, so a percent sign in it is not taken for a marker.
    return QStringLiteral("(&%1)  %2").arg(index + 1).arg(common::UserFile(path));
}

void setHistoryMenu(QMenu *submenu, QAction *separator, QList<QAction *> &entries,
                    const QStringList &paths, const std::function<void(int index)> &chosen)
{
    for (QAction *a : std::as_const(entries)) {
        submenu->removeAction(a);
        delete a;
    }
    entries.clear();
    const int n = int(std::min<qsizetype>(paths.size(), kMaxHistory));
    for (int i = 0; i < n; ++i) {
        auto *a = new QAction(menuCaption(i, paths[i]), submenu);
        a->setObjectName(QStringLiteral("MenuFiles%1").arg(i));
        // The callback and the index are captured by value, because they are used long after this
        // function has returned.
        QObject::connect(a, &QAction::triggered, submenu, [chosen, i] {
            if (chosen)
                chosen(i);
        });
        // Inserting each entry before the same separator keeps them in list order.
        submenu->insertAction(separator, a);
        entries << a;
    }
    // With no entries the whole submenu disappears from its parent menu.
    submenu->menuAction()->setVisible(n > 0);
}

} // namespace scoring::mdlKeireki
