/*
 * Runs the file menu of the entry window and the window's close. The commands work on one working
 * copy under ProgramFolder, and WorkStore moves data between it and the event file named by
 * st.OpenEventPath. readyToReplace comes before a new or opened file takes the copy's place, and
 * Form_Unload puts similar questions in a loop before it deletes the copy. The steps report to
 * each other through VekState: RegisterOutcome tells whether the card on screen stopped a command,
 * while WorkFileDirty and HeaderEdited tell whether there is anything to save.
 */
#include "entry/files/FileCommands.h"

#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "common/mdlKeireki.h"
#include "common/widgets/DiskSpace.h"
#include "common/widgets/HistoryMenu.h"
#include "common/widgets/fomFileKeireki.h"
#include "entry/panes/ListPane.h"
#include "entry/shared/BarProgress.h"
#include "entry/shared/MainMenus.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>

namespace entry {

namespace {

// A working copy of this many bytes or fewer counts as holding no rider, so WorkFileDirty alone
// does not make it unsaved work.
constexpr qint64 kSlot = 512;

// A path on another machine ("\\server\share\..." or "//server/share/..."): its free space is not
// checked.
bool isNetworkPath(const QString &path)
{
    // Double backslashes count anywhere in the path, double slashes only at its start:
    // "//server/a.vek" is a network path, "C:/a//b.vek" is not.
    return path.contains(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

void tell(const QString &text, platform::MsgIcon icon, QWidget *parent)
{
    platform::msgBox(text, platform::MsgButtons::Ok, icon, QString(), 1, parent);
}

} // namespace

QString forceVekExtension(const QString &chosen, bool *emptyName)
{
    // Either separator may come last. Without one the index is -1, so the folder is empty and the
    // whole string is the name.
    const qsizetype slash = std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\'));
    const QString folder = chosen.left(slash + 1);
    QString name = chosen.mid(slash + 1);
    // The first dot decides, not the last: "C:/data/meet.2.txt" splits into "C:/data/" and
    // "meet.2.txt", the dot is at 4, and the result is "C:/data/meet.vek". A dot in a folder name
    // is not seen, because the folder was split off first.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name = name.left(dot + 1) + QStringLiteral("vek");
    else
        name += QStringLiteral(".vek");
    // Tested after the extension is forced, so an empty name, which has become ".vek", is caught
    // along with one such as ".txt".
    if (emptyName)
        *emptyName = name.startsWith(u'.');
    return folder + name;
}

// The window, lists, menus and the menu actions wired here must not be null; only the history menu
// may be missing. The hooks are set afterwards by the owner and must be in place before a command
// runs, because all but leaveLicence are called without a test.
FileCommands::FileCommands(const Parts &parts, VekState &state)
    : QObject(parts.window), window(parts.window), lists(*parts.lists), progressBar(parts.progress),
      st(state)
{
    setObjectName(QStringLiteral("FileCommands"));
    DiskSpace = [](const QString &path) { return common::DiskSpace(path); };
    const MainMenus &menus = *parts.menus;
    // Enables a menu item and routes it to its handler. The connection has this object as its
    // context, so it ends when the object is destroyed.
    auto wire = [this](QAction *a, std::function<void()> handler) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, std::move(handler));
        return a;
    };
    newFILE = wire(menus.newFile, [this] { newFILE_Click(); });
    OldFile = wire(menus.openFile, [this] { OldFile_Click(); });
    ChengFile = wire(menus.save, [this] { ChengFile_Click(); });
    NewName = wire(menus.saveAs, [this] { NewName_Click(); });
    VekEnd = wire(menus.exit, [this] { VekEnd_Click(); });
    MenuRekiDel = wire(menus.historyDelete, [this] { MenuRekiDel_Click(); });

    historyMenu = menus.historyMenu;
    if (historyMenu) {
        // Each item is inserted directly before MenuRekiDel, so they stand in index order 0 to 8
        // above the separator and the delete command. They stay hidden until refreshHistoryMenu
        // gives them a caption.
        for (int i = 0; i < int(MenuFiles.size()); ++i) {
            auto *a = new QAction(historyMenu);
            a->setObjectName(QStringLiteral("MenuFiles%1").arg(i));
            a->setVisible(false);
            historyMenu->insertAction(MenuRekiDel, a);
            connect(a, &QAction::triggered, this, [this, i] { MenuFiles_Click(i); });
            MenuFiles[std::size_t(i)] = a;
        }
        MenuFilesSeparator = historyMenu->insertSeparator(MenuRekiDel);
    }
    // Closing the window, by VekEnd_Click or otherwise, reaches Form_Unload through this filter.
    window->installEventFilter(this);
}

QString FileCommands::UserNewFile(const QString &path) const
{
    return rules::UserNewFile(path);
}

// Without a RegisterCard callback the outcome stays as it was. The callers set it to 0 beforehand,
// so that case counts as nothing to register.
void FileCommands::registerCard()
{
    if (RegisterCard)
        st.RegisterOutcome = RegisterCard();
}

// Opening for reading and writing creates a missing working copy as an empty file and leaves the
// contents of an existing one alone, since nothing is truncated.
void FileCommands::touchWorkCopy()
{
    QFile f(WorkStore(st.ProgramFolder.chopped(1)).riderFile());
    if (f.open(QIODevice::ReadWrite))
        f.close();
}

bool FileCommands::hasUnsavedWork() const
{
    // The test is strictly greater: with WorkFileDirty at 1, a length of 512 is no unsaved work
    // and 1024 is. A header edit counts whatever the length.
    const qint64 length = QFileInfo(WorkStore(st.ProgramFolder.chopped(1)).riderFile()).size();
    return (st.WorkFileDirty == 1 && length > kSlot) || st.HeaderEdited != 0;
}

// Leaves its answer in RegisterOutcome. It stays 0, meaning go on, when there is no edited card or
// the operator declines; declining leaves CardEdited set. A nonzero value means the registration
// was refused or cancelled, and the caller must stop.
void FileCommands::ConfirmPendingCard()
{
    st.RegisterOutcome = 0;
    if (!hooks.cardHasName() || st.EditSuspended != 0 || st.CardEdited != -1)
        return;
    if (platform::msgBox(filetext::kCardEdited, platform::MsgButtons::YesNo,
                         platform::MsgIcon::None, QString(), 1, window) != platform::MsgResult::Yes)
        return;
    // The licence field is completed before the card is registered, as it would be if the operator
    // had left the field.
    if (hooks.leaveLicence)
        hooks.leaveLicence();
    registerCard();
    // The result of this save is not looked at. If it fails, the change flags are still set, so
    // the caller's hasUnsavedWork test still sees the work and asks about it.
    if (st.RegisterOutcome == 0)
        ChengFile_Click();
}

bool FileCommands::readyToReplace(bool stopAfterSave)
{
    touchWorkCopy();
    ConfirmPendingCard();
    // Ends here in two cases: the card stopped the command, which gives false, or nothing is
    // unsaved, which gives true without a question.
    if (st.RegisterOutcome != 0 || !hasUnsavedWork())
        return st.RegisterOutcome == 0;
    const platform::MsgResult r =
        platform::msgBox(filetext::kSaveQuestion, platform::MsgButtons::YesNoCancel,
                         platform::MsgIcon::Exclamation, QString(), 1, window);
    if (r == platform::MsgResult::Cancel)
        return false;
    if (r == platform::MsgResult::Yes) {
        // Unsaved riders are dropped only when they were saved or the operator chose to drop
        // them: a save as that was cancelled or failed keeps the current file.
        const bool saved = NewName_Click();
        // New passes false for stopAfterSave and goes on after a successful save. The open
        // commands pass true, so they end here even when the save succeeded.
        return saved && !stopAfterSave;
    }
    // No: the working copy is replaced only once the command has what replaces it, so a
    // cancelled dialog leaves the current file usable.
    return true;
}

void FileCommands::newFILE_Click()
{
    if (!readyToReplace(false))
        return;
    // After a "No" to the save question the flags are still set. They are cleared here because the
    // work they stand for is about to be dropped.
    st.WorkFileDirty = 0;
    st.HeaderEdited = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    hooks.startNewFile(); // new indexes, the default name, a header-only working copy, a clear card
    QApplication::restoreOverrideCursor();
    hooks.setNewCardState(true);
}

// Works in two halves. Up to keep.commit only the working copy and its indexes change, and these
// can be given back; the card, the lists and st follow once the load has succeeded. A new step
// that can fail belongs in the first half.
bool FileCommands::loadEventFile(const QString &path)
{
    // Nothing is touched for a file that is no event file or cannot be read.
    if (const QString refusal = refusalToReadIn(path); !refusal.isEmpty()) {
        tell(refusal, platform::MsgIcon::Critical, window);
        return false;
    }
    WorkStore store(st.ProgramFolder.chopped(1));
    RecordList loaded;
    WorkStore::LoadResult r;
    {
        // The working copy and its indexes are kept aside until the open has succeeded: an open
        // that fails at any step gives them back as they were, and the window still shows them.
        WorkCopyKeep keep(store);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The steps depend on this order: keep the old copy, empty the indexes, bring in the new
        // file, then read it. The first failure skips the rest and leaves its reason in r.error
        // for the message below.
        if (keep.take(&r.error) && store.emptyIndexes(&r.error) && store.copyIn(path, &r.error))
            r = store.LoadWorkFile(path, loaded, barProgress(progressBar));
        QApplication::restoreOverrideCursor();
        if (!r.ok) {
            QString text = QStringLiteral("ファイル 「%1」 を開けませんでした。\r%2")
                               .arg(QDir::toNativeSeparators(path), r.error);
            QString lost;
            // If giving back the old copy fails too, that reason is added to the same box.
            if (!keep.giveBack(&lost))
                text += QStringLiteral("\r\r") + lost;
            tell(text, platform::MsgIcon::Critical, window);
            return false;
        }
        keep.commit();
    }
    hooks.clearCard();
    st.RcodHold = 0;
    lists.clear();
    showLoaded(loaded);
    // From here on saving writes to the new path, which is also what AddToFileHistory records, so
    // callers add to the history only after this method returns true.
    st.OpenEventPath = path;
    st.RcodEnd = st.RcodPos = r.RcodEnd;
    lists.showLoadedCounter(r.riders);
    window->setWindowTitle(common::UserFile(st.OpenEventPath));
    st.WorkFileDirty = 0;
    st.HeaderEdited = 0;
    st.UntitledFile = 0;
    // Reset after clearCard, so an edit mark left by emptying the fields does not survive the
    // load.
    st.CardEdited = 0;
    hooks.showNewCardText();
    // A damaged header does not refuse the file: the operator is warned and the load still counts
    // as successful.
    if (!r.damagedHeader.isEmpty())
        tell(r.damagedHeader, platform::MsgIcon::Exclamation, window);
    return true;
}

// Fills two parallel lists, where position i in both belongs to the same rider, and hands them to
// the model in a single append.
void FileCommands::showLoaded(const RecordList &loaded)
{
    QStringList names;
    std::vector<std::int16_t> records;
    names.reserve(loaded.count());
    records.reserve(std::size_t(loaded.count()));
    for (int i = 0; i < loaded.count(); ++i) {
        names.append(loaded.text(i));
        records.push_back(loaded.itemData(i));
    }
    lists.dataListModel->append(names, records);
}

// Returns an empty string when the dialog is cancelled or yields no file, which the caller takes
// as "do nothing".
QString FileCommands::askOpenPath(const QString &offered)
{
    platform::FileDialog dialog(window, filetext::kOpenTitle, QFileInfo(offered).path(),
                                filetext::kVekFilter);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.selectFile(QFileInfo(offered).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void FileCommands::OldFile_Click()
{
    if (!readyToReplace(true)) // after a save the operator opens the file again
        return;

    // The name offered: the open file when it exists in its folder, else the folder's first file.
    const QString folder = common::DrectlyName(st.OpenEventPath);
    const QStringList listed = QDir(folder).entryList({QStringLiteral("*.vek")}, QDir::Files,
                                                      QDir::Name | QDir::IgnoreCase);
    QString offered = st.OpenEventPath;
    const QString own = QFileInfo(st.OpenEventPath).fileName();
    // A folder without any event file keeps the current path as the offer, because there is no
    // first entry to take.
    if (!listed.contains(own) && !listed.isEmpty())
        offered = folder + QLatin1Char('/') + listed.constFirst();
    const QString chosen = askOpenPath(offered);
    if (chosen.isEmpty())
        return;
    if (!loadEventFile(chosen))
        return;
    hooks.setNewCardState(true);
    AddToFileHistory();
}

// The folder is tested before the file so that a missing folder or drive gets its own message.
// Both tests come before readyToReplace, so the operator is not asked about unsaved work for a
// file that cannot be opened.
void FileCommands::MenuFiles_Click(int Index)
{
    if (Index < 0 || Index >= st.VekHistory.size())
        return;
    // Held as a copy, because readyToReplace can end in a save as that puts a new entry into the
    // history; Index might then point to another file.
    const QString path = st.VekHistory.at(Index);
    const QString folder = common::DrectlyName(path);
    const QString name = QFileInfo(path).fileName();
    // The messages name the file by its menu text, leaving out the first six characters and taking
    // at most 60 of the rest.
    const QString caption = MenuFiles[std::size_t(Index)]->text().mid(6, 60);
    const QDir dir(folder);
    if (!dir.exists()) {
        tell(QStringLiteral("履歴のファイル 「") + caption +
                 QStringLiteral("」 のフォルダが無いか\rデバイスが準備されていません。"),
             platform::MsgIcon::Critical, window);
        return;
    }
    if (!dir.entryList(QDir::Files).contains(name)) {
        tell(QStringLiteral("履歴のファイル 「") + caption +
                 QStringLiteral("」 は\r下記のフォルダにありません。\r") +
                 QDir::toNativeSeparators(folder),
             platform::MsgIcon::Critical, window);
        return;
    }
    if (!readyToReplace(true))
        return;
    if (loadEventFile(path)) {
        // The card's colours stay, but a full file refuses a new card here too.
        hooks.applyNewCardLimit();
        AddToFileHistory();
    }
}

void FileCommands::MenuRekiDel_Click()
{
    // The editor rewrites the file with the entries it keeps: a file that cannot be read is not
    // rewritten from entries that may not be what it holds.
    if (!LoadFileHistory())
        return;
    common::fomFileKeireki editor(filetext::kHistoryFile, window);
    editor.setEntries(st.VekHistory);
    editor.exec();
    // Read again because the editor may have rewritten the file; this brings the history and the
    // menu in line with it.
    LoadFileHistory();
}

// Sets Ok to -1 to go on, or to 0 after telling the operator. It measures for st.OpenEventPath, so
// a caller saving elsewhere must set that path first.
void FileCommands::CheckDiskSpace(std::int16_t &Ok)
{
    const QFileInfo event(st.OpenEventPath);
    double room = event.isFile() ? double(event.size()) : 0.0;
    room += DiskSpace ? DiskSpace(st.OpenEventPath) : 0.0;
    room -= double(QFileInfo(WorkStore(st.ProgramFolder.chopped(1)).riderFile()).size());
    if (room >= 0) {
        Ok = -1;
        return;
    }
    tell(filetext::kNoRoom, platform::MsgIcon::Exclamation, window);
    Ok = 0;
}

// Reports a failure itself and leaves the change flags alone; callers clear them only after a true
// result.
bool FileCommands::saveWorkCopyTo(const QString &path)
{
    QString error;
    if (WorkStore(st.ProgramFolder.chopped(1)).copyBack(path, &error))
        return true;
    tell(QStringLiteral("ファイル 「%1」 に保存できませんでした。\r%2")
             .arg(QDir::toNativeSeparators(path), error),
         platform::MsgIcon::Critical, window);
    return false;
}

bool FileCommands::ChengFile_Click()
{
    st.RegisterOutcome = 0;
    if (st.CardEdited != 0 || st.HeaderEdited != 0) {
        // A header edit alone also marks the card as edited, so the registration that follows runs
        // in the same state in both cases.
        st.CardEdited = -1;
        registerCard();
        if (st.RegisterOutcome != 0)
            return false;
    }
    if (!isNetworkPath(st.OpenEventPath)) {
        std::int16_t ok = 0;
        CheckDiskSpace(ok);
        if (ok == 0)
            return false;
    }
    // An untitled file whose riders alone changed is not written here; it goes to the save as
    // below. When nothing changed in a named file, nothing is copied and the method still returns
    // true.
    if ((st.WorkFileDirty == 1 && st.UntitledFile == 0) || st.HeaderEdited != 0) {
        if (!saveWorkCopyTo(st.OpenEventPath))
            return false;
        st.WorkFileDirty = 0;
        st.HeaderEdited = 0;
    }
    if (st.UntitledFile == 1)
        return NewName_Click();
    return true;
}

QString FileCommands::askSavePath(const QString &offered)
{
    platform::FileDialog dialog(window, filetext::kSaveAsTitle, QFileInfo(offered).path());
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true); // asked below, for the forced name
    dialog.setNameFilters({filetext::kVekFilter, filetext::kAllFilter});
    dialog.selectNameFilter(filetext::kVekFilter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QFileInfo(offered).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool FileCommands::NewName_Click()
{
    st.RegisterOutcome = 0;
    if (st.CardEdited == -1) {
        registerCard();
        if (st.RegisterOutcome != 0)
            return false;
    }
    // Every way out that saves nothing puts this path back, since OpenEventPath is changed below
    // before the save is certain.
    const QString before = st.OpenEventPath;
    if (st.UntitledFile == 1)
        st.OpenEventPath = UserNewFile(st.OpenEventPath);
    const QString remembered = st.OpenEventPath;

    QString chosen;
    QString offered = remembered;
    // Repeats until the choice is usable or the dialog is cancelled. A name with nothing before
    // its dot brings back the earlier offer; a missing folder or a declined overwrite offers the
    // forced name again, so the operator can correct it.
    for (;;) {
        const QString picked = askSavePath(offered);
        if (picked.isEmpty()) {
            st.OpenEventPath = before;
            return false;
        }
        bool emptyName = false;
        // The checks below use the forced name, not the picked one: picking "meet.txt" asks about
        // overwriting "meet.vek".
        chosen = forceVekExtension(picked, &emptyName);
        if (emptyName)
            continue;
        offered = chosen;
        if (!QFileInfo(common::DrectlyName(chosen)).isDir()) {
            tell(QStringLiteral("フォルダ 「%1」 がありません。")
                     .arg(QDir::toNativeSeparators(common::DrectlyName(chosen))),
                 platform::MsgIcon::Exclamation, window);
            continue;
        }
        if (QFileInfo::exists(chosen) &&
            platform::msgBox(QDir::toNativeSeparators(chosen) +
                                 QStringLiteral(" は既に存在します。\r上書きしますか？"),
                             platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
                             filetext::kSaveAsTitle, 2, window) != platform::MsgResult::Yes)
            continue;
        break;
    }
    // Set before the space check because CheckDiskSpace reads the path from st.
    st.OpenEventPath = chosen;
    if (!isNetworkPath(chosen)) {
        std::int16_t ok = 0;
        CheckDiskSpace(ok);
        if (ok == 0) {
            st.OpenEventPath = before;
            return false;
        }
    }

    // The path and the untitled flag are part of the header inside the working copy. They are
    // changed there before the copy is written out, so that the saved file carries its own new
    // path.
    WorkStore store(st.ProgramFolder.chopped(1));
    common::EventHeader header;
    QString error;
    if (!store.readHeaderView(header, &error)) {
        tell(error, platform::MsgIcon::Critical, window);
        st.OpenEventPath = before;
        return false;
    }
    const QString oldPath = header.FilePath;
    const std::int16_t oldFlag = header.UntitledFlag;
    header.FilePath = chosen;
    header.UntitledFlag = 0;
    // A failed header write skips the copy and leaves its reason in error. A failed copy has
    // already been told by saveWorkCopyTo, so the box below appears only when error holds a text.
    if (!store.writeHeaderView(header, nullptr, &error) || !saveWorkCopyTo(chosen)) {
        if (!error.isEmpty())
            tell(error, platform::MsgIcon::Critical, window);
        // Nothing was saved: the working copy keeps the header it had.
        header.FilePath = oldPath;
        header.UntitledFlag = oldFlag;
        QString restoreError;
        if (!store.writeHeaderView(header, nullptr, &restoreError))
            tell(restoreError, platform::MsgIcon::Critical, window);
        st.OpenEventPath = before;
        return false;
    }
    window->setWindowTitle(common::UserFile(chosen));
    // What the operator types next is a new card.
    st.RcodHold = 0;
    // The remaining traces of the rider held before go together with RcodHold, so none of them is
    // carried over to the next card.
    st.HeldLicence = QStringLiteral("0");
    st.CardEdited = 0;
    st.HeldBibSlots.fill(0);
    hooks.clearCard();
    st.WorkFileDirty = 0;
    st.HeaderEdited = 0;
    st.UntitledFile = 0;
    AddToFileHistory();
    return true;
}

void FileCommands::refreshHistoryMenu()
{
    if (!historyMenu)
        return;
    // Shows as many entries as there are items: 12 entries show the first 9, while 3 entries show
    // items 0 to 2 and hide and blank the other six.
    const int n = std::min(int(st.VekHistory.size()), int(MenuFiles.size()));
    for (int i = 0; i < int(MenuFiles.size()); ++i) {
        QAction *a = MenuFiles[std::size_t(i)];
        a->setVisible(i < n);
        a->setText(i < n ? common::mdlKeireki::menuCaption(i, st.VekHistory.at(i)) : QString());
    }
    // With no entries the whole history menu disappears, including the delete command in it.
    historyMenu->menuAction()->setVisible(n > 0);
}

void FileCommands::showKeptHistory()
{
    // An unchanged history skips rebuilding the menu.
    if (st.VekHistory == history_.entries())
        return;
    st.VekHistory = history_.entries();
    refreshHistoryMenu();
}

// Works on st.OpenEventPath, so the path must already be the saved or loaded one. The menu is
// updated before the box appears, even when the history file refused the entry.
void FileCommands::AddToFileHistory()
{
    const QString refused = history_.add(st.OpenEventPath);
    showKeptHistory();
    if (!refused.isEmpty())
        tell(refused, platform::MsgIcon::Exclamation, window);
}

bool FileCommands::LoadFileHistory()
{
    const QString unread = history_.read();
    showKeptHistory();
    if (!unread.isEmpty())
        tell(unread, platform::MsgIcon::Exclamation, window);
    return unread.isEmpty();
}

void FileCommands::SaveFileHistory()
{
    const QString refused = history_.close();
    showKeptHistory();
    if (!refused.isEmpty())
        tell(refused, platform::MsgIcon::Exclamation, window);
}

// Sets Cancel only when registering the card was refused or cancelled. Cancelling the save as does
// not keep the window open but leads back to the save question, which ends with a successful save
// or a "No".
void FileCommands::Form_Unload(int &Cancel)
{
    for (;;) {
        touchWorkCopy();
        ConfirmPendingCard();
        if (st.RegisterOutcome != 0) {
            Cancel = 1;
            return;
        }
        if (!hasUnsavedWork())
            break;
        if (platform::msgBox(filetext::kSaveQuestion, platform::MsgButtons::YesNo,
                             platform::MsgIcon::Exclamation, QString(), 1,
                             window) != platform::MsgResult::Yes)
            break;
        NewName_Click(); // also for a named file; asked again until saved or declined
    }
    // Reached only when nothing is unsaved or the operator gave the work up, because riders held
    // only in the working copy are lost here.
    QFile::remove(WorkStore(st.ProgramFolder.chopped(1)).riderFile());
    SaveFileHistory();
    // Comes after SaveFileHistory, which can fill VekHistory again from the kept entries.
    st.VekHistory.clear();
    refreshHistoryMenu();
}

void FileCommands::VekEnd_Click()
{
    window->close();
}

bool FileCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The boxes in Form_Unload process events, so another close can arrive while it runs;
    // unloading_ keeps that from starting a second run. With an empty ProgramFolder there is no
    // working copy to settle, and cutting its last character would not be allowed.
    if (watched == window && event->type() == QEvent::Close && !unloading_ &&
        !st.ProgramFolder.isEmpty()) {
        unloading_ = true;
        int cancel = 0;
        Form_Unload(cancel);
        unloading_ = false;
        if (cancel != 0) {
            // Ignoring the event keeps the window open, and returning true keeps the event from
            // reaching the window.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace entry
