#pragma once
// The file history of the main windows: the list of recently opened event files (at most nine,
// newest first) kept in a text file of the program folder, and the current-file records that the
// card chain reads (TargetFileNM of the settings file and MenuFeTR.ini).
#include "common/SaveTogether.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace common::mdlKeireki {

inline constexpr int kMaxHistory = 9;
// History file of the scoring program (the entry program keeps MenuVK.txt).
inline constexpr const char *kScoringHistoryFile = "MenuTR.txt";
inline constexpr const char *kCurrentFileRecord = "MenuFeTR.ini";

// The first lines of the operator's message when a history or the current-file records could not
// be written (SaveOutcome::text adds each file refused and why).
inline const QString kHistoryNotSaved = QStringLiteral("ファイル履歴を保存できませんでした。");
inline const QString kCurrentFileNotRecorded =
    QStringLiteral("現在の大会ファイルの記録を保存できませんでした。");
// The first line of the operator's message when a history file exists and cannot be read.
inline const QString kHistoryNotRead = QStringLiteral(
    "ファイル履歴を読み込めませんでした。読み込めるまでファイル履歴は変更しません。");

// What reading a history file came to.
struct HistoryRead
{
    QStringList entries;
    // For the operator, empty when the file was read: the heading, then the file and why.
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

// Path of a file of the program folder (an existing file whose name differs only in letter case
// is used).
QString programFile(const QString &name);

// Reads the history file: one quoted path a line, empty lines skipped, only the first nine
// entries. A missing file is created empty and reads as no entries; one that exists and cannot be
// read (no permission, a folder or a FIFO in its place, a symbolic link that loops) is a failure,
// never an empty history.
HistoryRead readHistory(const QString &fileName = QString::fromLatin1(kScoringHistoryFile));
// The entries alone (none for a file that cannot be read), for those who only look at them.
QStringList loadHistory(const QString &fileName = QString::fromLatin1(kScoringHistoryFile));
// Rewrites the history file with the given entries (at most nine are written), each as a quoted
// line in code page 932 followed by CR LF. A file that refuses keeps its old contents and is
// reported with the operator's message.
SaveOutcome saveHistory(const QStringList &entries,
                        const QString &fileName = QString::fromLatin1(kScoringHistoryFile));

// A history as its file holds it: the rule both main windows keep their history by. Every command
// that changes the history (an open, a history choice, save-as, the editor, the close) reads the
// file first, whatever an earlier read gave, and starts from what it holds. While the file cannot
// be read the entries stay what it held when last read (none when it never was), the command is
// told why, and nothing is written to it; the next change once it can be read again starts from
// every entry it kept.
class KeptHistory
{
public:
    explicit KeptHistory(QString fileName) : fileName_(std::move(fileName)) {}
    const QStringList &entries() const { return entries_; }
    // Reads the file (at the start, before and after the editor): the text of the failure, empty
    // when read.
    QString read();
    // Puts path at the top of what the file holds and saves it at once, so that a run that ends
    // abruptly keeps it: the text of the failure to read (nothing changed) or of the refused
    // save (the entries hold path all the same); empty when saved.
    QString add(const QString &path);
    // At the close: rewrites the file with what it holds; a file that cannot be read is left
    // alone without a word (each command before told it). The text of a refused save.
    QString close();

private:
    QString fileName_;
    QStringList entries_;
};

// Puts path at the top of the history: an entry equal to it (letter case counts) moves up,
// otherwise it is added, dropping the oldest entry when there are nine already.
void addToHistory(QStringList &entries, const QString &path);

// Records path as the current event file: [Pk98Hwnd] TargetFileNM of the settings file and the
// one line of MenuFeTR.ini. Both are written or neither: when one file refuses, the other is put
// back as it was, and each file refused is reported.
SaveOutcome recordCurrentFile(const QString &path);

// The caption of history menu entry index (0 based): "(&1)  Users1".
QString menuCaption(int index, const QString &path);

// Reads the items of a text written in the quoted form (code page 932), at most max of them.
// Items end at a comma or a line break (CR LF, CR or LF); a quoted item is the text between its
// quotes (a missing closing quote ends it at the line break), an unquoted one is trimmed. Empty
// items are skipped.
QStringList readQuotedItems(const QByteArray &cp932, int max);

} // namespace common::mdlKeireki
