#pragma once
// The file commands of the entry window: new, open, save, save as, the file history with its
// editor, and the exit. Each command first offers to register a card the operator edited, then,
// when the working copy holds unsaved work, asks whether to save it, and only then replaces the
// working copy Rider.ve_.
//
// Saving copies the working copy over the event file through a temporary file in the event
// file's folder that is renamed over it, so the event file is always either the old one or the
// whole new one; a failed save is reported and leaves the change flags set.
#include "common/mdlKeireki.h"
#include "entry/store/VekState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QProgressBar;
class QWidget;

namespace entry {

class ListPane;
class MainMenus;
class RecordList;

// Message texts of the file commands.
namespace filetext {
inline const QString kCardEdited = QStringLiteral("表示のｶｰﾄﾞは編集が行われています。\r"
                                                  "この内容を有効にしますか？");
inline const QString kSaveQuestion = QStringLiteral("作成中のファイルが保存されていません。\r"
                                                    "保存しますか。\r"
                                                    "「いいえ」を選択すると消去します。");
inline const QString kNoRoom = QStringLiteral("空き領域が不足しています。\r"
                                              "他のデスクを選択してください。");
inline const QString kOpenTitle = QStringLiteral("既存のファイルを開く");
inline const QString kSaveAsTitle = QStringLiteral("名前を付けて保存");
inline const QString kVekFilter = QStringLiteral("Vek98ファイル (*.vek)");
inline const QString kAllFilter = QStringLiteral("すべてのファイル (*.*)");
inline const QString kHistoryFile = QStringLiteral("MenuVK.txt");
} // namespace filetext

// The path a save-as dialog's choice is stored under: the file name cut after its first "." and
// "vek" appended, or ".vek" appended to a name without a dot. *emptyName is set when the name has
// nothing before its "." (the dialog is then shown again).
QString forceVekExtension(const QString &chosen, bool *emptyName = nullptr);

class FileCommands : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr;        // caption, parent of dialogs; closing it runs Form_Unload
        MainMenus *menus = nullptr;       // the file menu's items
        ListPane *lists = nullptr;        // the data and search lists a load fills
        QProgressBar *progress = nullptr; // the progress of a load
    };
    // What the file commands do on the card.
    struct Hooks
    {
        std::function<bool()> cardHasName;  // the card's name field holds a name
        std::function<void()> leaveLicence; // the licence field is left (padded)
        std::function<void()> startNewFile; // a new untitled file and a clear card
        std::function<void()> clearCard;    // the card emptied, in black
        std::function<void(bool)> setNewCardState;
        std::function<void()> applyNewCardLimit;
        std::function<void()> showNewCardText; // the card-state box says "新規ｶｰﾄﾞ"
    };

    // Builds the history items and connects the file menu's commands; watches the window's close
    // to run Form_Unload.
    FileCommands(const Parts &parts, VekState &state);

    Hooks hooks;
    // Registers the card on screen (the window's RegisterCard) and gives its outcome: 0 registered
    // or nothing to register, 1 refused, 2 cancelled.
    std::function<std::uint8_t()> RegisterCard;

    // The event file being edited, the file history (newest first), 1 while the working copy
    // holds changes not yet saved, 1 while the open file is new and unnamed, -1 after the meeting
    // dialog changed the header.
    const QString &openPath() const { return st.OpenEventPath; }
    const QStringList &history() const { return st.VekHistory; }
    std::uint8_t workCopyDirty() const { return st.WorkFileDirty; }
    std::int16_t untitledFile() const { return st.UntitledFile; }
    std::int16_t headerEdited() const { return st.HeaderEdited; }
    // Free bytes of the drive holding a path; 0 when it cannot be told.
    std::function<double(const QString &path)> DiskSpace;

    // Menu items.
    QMenu *historyMenu = nullptr;
    std::array<QAction *, 9> MenuFiles{};
    QAction *MenuFilesSeparator = nullptr;
    QAction *MenuRekiDel = nullptr;
    QAction *newFILE = nullptr;
    QAction *OldFile = nullptr;
    QAction *ChengFile = nullptr;
    QAction *NewName = nullptr;
    QAction *VekEnd = nullptr;

    QString UserNewFile(const QString &path) const;
    void ConfirmPendingCard();
    // (WorkFileDirty is 1 and Rider.ve_ holds a rider) or the header was edited.
    bool hasUnsavedWork() const;

    void newFILE_Click();
    void OldFile_Click();
    void MenuFiles_Click(int Index);
    void MenuRekiDel_Click();
    // Save; false when nothing was saved because of a refusal, a cancel or a failure.
    bool ChengFile_Click();
    // Save as; true when the working copy was written under the chosen name.
    bool NewName_Click();
    void CheckDiskSpace(std::int16_t &Ok);
    // The history follows common::mdlKeireki::KeptHistory: each of these reads MenuVK.txt first;
    // while it cannot be read the history keeps what it held when last read and nothing is
    // written.
    // Puts OpenEventPath at the top of the history and saves it at once (a killed run keeps it);
    // a history file that refuses or cannot be read is named in a box with the reason.
    void AddToFileHistory();
    // Reads MenuVK.txt into the history; false when it cannot be read, which a box tells.
    bool LoadFileHistory();
    // Saves the history (at the exit); a history file that refuses is named in a box with the
    // reason, one that cannot be read is left alone without a box.
    void SaveFileHistory();
    // The window's unload: Cancel becomes 1 when the window must stay open.
    void Form_Unload(int &Cancel);
    void VekEnd_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void registerCard();
    void touchWorkCopy();
    // The steps before a command replaces the working copy: a pending card, then the save
    // question when there is unsaved work. True when the command may go on; stopAfterSave: a
    // "Yes" ends the command after the save as.
    bool readyToReplace(bool stopAfterSave);
    QString askOpenPath(const QString &offered);
    QString askSavePath(const QString &offered);
    // Copies an event file into the working copy and rebuilds the indexes and the data list from
    // it; false (the operator told) when the file is refused or could not be taken in: the
    // working copy, its indexes and the window are then as they were before.
    bool loadEventFile(const QString &path);
    // The riders of a file just taken in, into the emptied data list.
    void showLoaded(const RecordList &loaded);
    bool saveWorkCopyTo(const QString &path);
    void refreshHistoryMenu();
    // VekHistory and the menu made what history_ holds.
    void showKeptHistory();

    QWidget *window;
    ListPane &lists;
    QProgressBar *progressBar;
    VekState &st;
    bool unloading_ = false;
    common::mdlKeireki::KeptHistory history_{filetext::kHistoryFile};
};

} // namespace entry
