#pragma once
// A file history (MenuTR.txt, MenuVK.txt) that cannot be read, for the history tests of both
// programs: the rows (unreadable from the start, or once the start read it with each command that
// changes the history coming first; mode 000, a folder, a FIFO or a symbolic link that loops in
// its place), the file made unreadable and readable again, and the one box the programs give for
// it.
#include "FileFailures.h"
#include "TestSupport.h"

#include <QDebug>
#include <QTest>

#include <optional>

namespace unreadablehistory {

// What makes the history unreadable.
enum class Blocker { NoPermission, Folder, Fifo, LoopingLink };

// The commands that change a history, in the order a row runs them after its first one; the close
// always comes last.
inline const QString kEditor = QStringLiteral("履歴削除");
inline const QString kOpen = QStringLiteral("open");
inline const QString kChoice = QStringLiteral("history choice");
inline const QString kSaveAs = QStringLiteral("save-as");
inline const QString kClose = QStringLiteral("close");

// Columns fromStart (unreadable before the start, else once the start read it), blocker, reason
// (as the box gives it) and commands (run in this order once the file is unreadable, the close
// last). Rows from the start run the editor first; rows once read run each command first in turn.
// saveAs: the program has a save-as that adds to its history.
inline void addRows(bool saveAs)
{
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("commands");
    const struct
    {
        const char *name;
        Blocker blocker;
        QString reason;
    } blockers[] = {
        {"mode 000", Blocker::NoPermission, QStringLiteral("(アクセスが拒否されました)")},
        {"folder", Blocker::Folder, QStringLiteral("(同じ名前のフォルダがあります)")},
        {"FIFO", Blocker::Fifo, QStringLiteral("(通常のファイルではありません)")},
        {"looping link", Blocker::LoopingLink,
         QStringLiteral("(シンボリックリンクが循環しているか、たどる段数が多すぎます)")},
    };
    QStringList changes{kEditor, kOpen, kChoice};
    if (saveAs)
        changes << kSaveAs;
    for (const auto &b : blockers) {
        // The start finds no entries, so there is none to choose.
        QStringList fromStart = changes;
        fromStart.removeAll(kChoice);
        QTest::addRow("%s at the start", b.name)
            << true << b.blocker << b.reason << (fromStart << kClose);
        const QStringList firsts = QStringList(changes) << kClose;
        for (const QString &first : firsts) {
            QStringList commands{first};
            if (first != kClose) {
                for (const QString &c : changes)
                    if (c != first)
                        commands << c;
                commands << kClose;
            }
            QTest::addRow("%s once read, %s first", b.name, qPrintable(first))
                << false << b.blocker << b.reason << commands;
        }
    }
}

// The text of the box for the history file at path.
inline QString toldText(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル履歴を読み込めませんでした。読み込めるまでファイル履歴は変更しま"
                          "せん。\rファイル 「") +
           path + QStringLiteral("」 を読み込めませんでした。") + reason;
}

// The history file at path, made unreadable by make() until readable() (or the end).
class Unreadable
{
public:
    Unreadable(const QString &path, Blocker blocker) : path_(path), blocker_(blocker) {}
    bool make()
    {
        if (blocker_ == Blocker::NoPermission)
            return noPermission_.emplace(path_).ok();
        const auto stand = blocker_ == Blocker::Folder ? testsupport::StandIn::Folder
                           : blocker_ == Blocker::Fifo ? testsupport::StandIn::Fifo
                                                       : testsupport::StandIn::LoopingLink;
        return inPlace_.emplace(path_, stand).ok();
    }
    // What stands in the file's place is as it was made (the file is not looked at for mode
    // 000, which the test cannot read).
    bool untouched() const { return !inPlace_ || inPlace_->untouched(); }
    // Readable again; false when what stood in the file's place was changed meanwhile.
    bool readable()
    {
        const bool kept = untouched();
        noPermission_.reset();
        inPlace_.reset();
        return kept;
    }

private:
    QString path_;
    Blocker blocker_;
    std::optional<testsupport::UnreadableFile> noPermission_;
    std::optional<testsupport::InPlace> inPlace_;
};

// True when exactly one box was given since the last look, with text told and the exclamation
// icon; the boxes are forgotten either way.
inline bool toldOnce(testsupport::MsgBoxRecorder &rec, const QString &told)
{
    const bool once = rec.count() == 1 && rec.last().text == told &&
                      rec.last().icon == platform::MsgIcon::Exclamation;
    if (!once)
        qWarning() << "boxes:" << rec.count() << (rec.count() ? rec.last().text : QString());
    rec.clear();
    return once;
}

} // namespace unreadablehistory

Q_DECLARE_METATYPE(unreadablehistory::Blocker)
