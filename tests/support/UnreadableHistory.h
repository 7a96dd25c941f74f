#pragma once
// A file history (MenuTR.txt, MenuVK.txt) that cannot be read, for the history tests of both
// programs: the rows (unreadable from the start or once read; mode 000 or a folder in its place),
// the file made unreadable and readable again, and the one box the programs give for it.
#include "FileFailures.h"
#include "TestSupport.h"

#include <QDebug>
#include <QTest>

#include <optional>

namespace unreadablehistory {

// Columns fromStart (unreadable before the start, else once the start read it), folder (a folder
// in the file's place, else mode 000) and reason (as the box gives it).
inline void addRows()
{
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("reason");
    const QString denied = QStringLiteral("(アクセスが拒否されました)");
    const QString isFolder = QStringLiteral("(同じ名前のフォルダがあります)");
    QTest::newRow("mode 000 at the start") << true << false << denied;
    QTest::newRow("mode 000 once read") << false << false << denied;
    QTest::newRow("folder at the start") << true << true << isFolder;
    QTest::newRow("folder once read") << false << true << isFolder;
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
    Unreadable(const QString &path, bool folder) : path_(path), folder_(folder) {}
    bool make()
    {
        if (folder_)
            return folderThere_.emplace(path_).ok();
        return noPermission_.emplace(path_).ok();
    }
    // Readable again; false when something was put into the folder meanwhile.
    bool readable()
    {
        const bool untouched = !folderThere_ || folderThere_->stillEmpty();
        noPermission_.reset();
        folderThere_.reset();
        return untouched;
    }

private:
    QString path_;
    bool folder_;
    std::optional<testsupport::UnreadableFile> noPermission_;
    std::optional<testsupport::FolderInPlace> folderThere_;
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
