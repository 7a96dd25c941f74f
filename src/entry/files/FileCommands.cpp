#include "entry/files/FileCommands.h"

#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "entry/store/WorkStore.h"
#include "entry/window/MenuFind.h"
#include "entry/window/VekManRules.h"
#include "entry/window/fomVekMan.h"
#include "platform/MsgBox.h"
#include "scoring/menus/fomFileKeireki.h"
#include "scoring/menus/mdlKeireki.h"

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

constexpr qint64 kSlot = 512;

// A path on another machine ("\\server\share\..." or "//server/share/..."): its free space is not
// checked.
bool isNetworkPath(const QString &path)
{
    return path.contains(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

void tell(const QString &text, platform::MsgIcon icon, QWidget *parent)
{
    platform::msgBox(text, platform::MsgButtons::Ok, icon, QString(), 1, parent);
}

} // namespace

QString forceVekExtension(const QString &chosen, bool *emptyName)
{
    const qsizetype slash = std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\'));
    const QString folder = chosen.left(slash + 1);
    QString name = chosen.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name = name.left(dot + 1) + QStringLiteral("vek");
    else
        name += QStringLiteral(".vek");
    if (emptyName)
        *emptyName = name.startsWith(u'.');
    return folder + name;
}

FileCommands::FileCommands(fomVekMan &window) : QObject(&window), w(window)
{
    setObjectName(QStringLiteral("FileCommands"));
    DiskSpace = [](const QString &path) { return common::DiskSpace(path); };
    RegisterCard = [this] { w.RegisterCard(); };
    w.SaveCommand = [this] { ChengFile_Click(); };
    auto wire = [this](const char *text, std::function<void()> handler) {
        return wireMenuAction(w.menuBar(), QString::fromUtf8(text), this, std::move(handler));
    };
    newFILE = wire("新規ファイル(&N)", [this] { newFILE_Click(); });
    OldFile = wire("既存ファイルを開く(&O)...", [this] { OldFile_Click(); });
    ChengFile = wire("上書き保存(&S)...", [this] { ChengFile_Click(); });
    NewName = wire("名前をつけて保存(&A)...", [this] { NewName_Click(); });
    VekEnd = wire("Vek98終了(&X)", [this] { VekEnd_Click(); });
    MenuRekiDel = wire("履歴を削除", [this] { MenuRekiDel_Click(); });

    if (QAction *h = findMenuAction(w.menuBar(), QStringLiteral("ファイル履歴(&H)　⇒")))
        historyMenu = h->menu();
    if (historyMenu) {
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
    w.installEventFilter(this);
}

QString FileCommands::UserNewFile(const QString &path) const
{
    return rules::UserNewFile(path);
}

void FileCommands::touchWorkCopy()
{
    QFile f(WorkStore(w.ProgramFolder.chopped(1)).riderFile());
    if (f.open(QIODevice::ReadWrite))
        f.close();
}

bool FileCommands::hasUnsavedWork() const
{
    const qint64 length = QFileInfo(WorkStore(w.ProgramFolder.chopped(1)).riderFile()).size();
    return (w.st.WorkFileDirty == 1 && length > kSlot) || w.st.HeaderEdited != 0;
}

void FileCommands::ConfirmPendingCard()
{
    w.st.RegisterOutcome = 0;
    if (w.txtRiderDt[field::RiderName]->text().isEmpty() || w.st.EditSuspended != 0 ||
        w.st.CardEdited != -1)
        return;
    if (platform::msgBox(filetext::kCardEdited, platform::MsgButtons::YesNo,
                         platform::MsgIcon::None, QString(), 1, &w) != platform::MsgResult::Yes)
        return;
    w.txtRiderDt_LostFocus(0);
    if (RegisterCard)
        RegisterCard();
    if (w.st.RegisterOutcome == 0)
        ChengFile_Click();
}

bool FileCommands::readyToReplace(bool stopAfterSave)
{
    touchWorkCopy();
    ConfirmPendingCard();
    if (w.st.RegisterOutcome != 0 || !hasUnsavedWork())
        return w.st.RegisterOutcome == 0;
    const platform::MsgResult r =
        platform::msgBox(filetext::kSaveQuestion, platform::MsgButtons::YesNoCancel,
                         platform::MsgIcon::Exclamation, QString(), 1, &w);
    if (r == platform::MsgResult::Cancel)
        return false;
    if (r == platform::MsgResult::Yes) {
        // Unsaved riders are dropped only when they were saved or the operator chose to drop
        // them: a save as that was cancelled or failed keeps the current file.
        const bool saved = NewName_Click();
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
    w.st.WorkFileDirty = 0;
    w.st.HeaderEdited = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.StartNewFile(); // new indexes, the default name, a header-only working copy, a clear card
    QApplication::restoreOverrideCursor();
    w.SetNewCardState(true);
}

bool FileCommands::loadEventFile(const QString &path)
{
    WorkStore store(w.ProgramFolder.chopped(1));
    QString error;
    // The event file is taken in first: when that fails the previous working copy, its indexes
    // and the lists stay as they were.
    if (!store.copyIn(path, &error)) {
        tell(QStringLiteral("ファイル 「%1」 を読み込めません。\r%2")
                 .arg(QDir::toNativeSeparators(path), error),
             platform::MsgIcon::Critical, &w);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    store.emptyIndexes(&error);
    w.ClearCard();
    w.SetCardForeColor(0);
    w.st.RcodHold = 0;
    w.dataListModel->clear();
    w.serchListModel->clear();
    w.lblDSLmsg[0]->setText(QStringLiteral("0/ 0"));
    w.lblDSLmsg[1]->setText(QStringLiteral("0/ 0"));
    w.st.OpenEventPath = path;
    WorkStore::Progress progress;
    if (auto *bar = w.Frame1->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))) {
        progress.show = [bar](int minimum, int maximum) {
            bar->setRange(minimum, maximum);
            bar->show();
        };
        progress.setValue = [bar](int value) { bar->setValue(value); };
        progress.hide = [bar] { bar->hide(); };
    }
    const WorkStore::LoadResult r = store.LoadWorkFile(path, *w.dataListModel, progress);
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        tell(r.error, platform::MsgIcon::Critical, &w);
        // The file cannot be edited here: the operator goes on with a new file in its folder.
        w.st.WorkFileDirty = 0;
        w.st.HeaderEdited = 0;
        w.StartNewFile();
        return false;
    }
    w.st.RcodEnd = w.st.RcodPos = r.RcodEnd;
    w.lblDSLmsg[0]->setText(QStringLiteral("0/") + QString::number(r.riders));
    w.setWindowTitle(common::UserFile(w.st.OpenEventPath) + QStringLiteral("\r\n"));
    w.st.WorkFileDirty = 0;
    w.st.HeaderEdited = 0;
    w.st.UntitledFile = 0;
    w.st.CardEdited = 0;
    w.Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));
    return true;
}

QString FileCommands::askOpenPath(const QString &offered)
{
    QFileDialog dialog(&w, filetext::kOpenTitle, QFileInfo(offered).path(), filetext::kVekFilter);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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
    const QString folder = common::DrectlyName(w.st.OpenEventPath);
    const QStringList listed = QDir(folder).entryList({QStringLiteral("*.vek")}, QDir::Files,
                                                      QDir::Name | QDir::IgnoreCase);
    QString offered = w.st.OpenEventPath;
    const QString own = QFileInfo(w.st.OpenEventPath).fileName();
    if (!listed.contains(own) && !listed.isEmpty())
        offered = folder + QLatin1Char('/') + listed.constFirst();
    const QString chosen = askOpenPath(offered);
    if (chosen.isEmpty())
        return;
    if (!loadEventFile(chosen))
        return;
    w.SetNewCardState(true);
    AddToFileHistory();
}

void FileCommands::MenuFiles_Click(int Index)
{
    if (Index < 0 || Index >= w.st.VekHistory.size())
        return;
    const QString path = w.st.VekHistory.at(Index);
    const QString folder = common::DrectlyName(path);
    const QString name = QFileInfo(path).fileName();
    const QString caption = MenuFiles[std::size_t(Index)]->text().mid(6, 60);
    const QDir dir(folder);
    if (!dir.exists()) {
        tell(QStringLiteral("履歴のファイル 「") + caption +
                 QStringLiteral("」 のフォルダが無いか\rデバイスが準備されていません。"),
             platform::MsgIcon::Critical, &w);
        return;
    }
    if (!dir.entryList(QDir::Files).contains(name)) {
        tell(QStringLiteral("履歴のファイル 「") + caption +
                 QStringLiteral("」 は\r下記のフォルダにありません。\r") +
                 QDir::toNativeSeparators(folder),
             platform::MsgIcon::Critical, &w);
        return;
    }
    if (!readyToReplace(true))
        return;
    if (loadEventFile(path)) {
        // The card's colours stay, but a full file refuses a new card here too.
        w.ApplyNewCardLimit();
        AddToFileHistory();
    }
}

void FileCommands::MenuRekiDel_Click()
{
    scoring::fomFileKeireki editor(filetext::kHistoryFile, &w);
    editor.setEntries(w.st.VekHistory);
    editor.exec();
    w.st.VekHistory.clear();
    LoadFileHistory();
}

void FileCommands::CheckDiskSpace(std::int16_t &Ok)
{
    const QFileInfo event(w.st.OpenEventPath);
    double room = event.isFile() ? double(event.size()) : 0.0;
    room += DiskSpace ? DiskSpace(w.st.OpenEventPath) : 0.0;
    room -= double(QFileInfo(WorkStore(w.ProgramFolder.chopped(1)).riderFile()).size());
    if (room >= 0) {
        Ok = -1;
        return;
    }
    tell(filetext::kNoRoom, platform::MsgIcon::Exclamation, &w);
    Ok = 0;
}

bool FileCommands::saveWorkCopyTo(const QString &path)
{
    QString error;
    if (WorkStore(w.ProgramFolder.chopped(1)).copyBack(path, &error))
        return true;
    tell(QStringLiteral("ファイル 「%1」 に保存できませんでした。\r%2")
             .arg(QDir::toNativeSeparators(path), error),
         platform::MsgIcon::Critical, &w);
    return false;
}

bool FileCommands::ChengFile_Click()
{
    w.st.RegisterOutcome = 0;
    if (w.st.CardEdited != 0 || w.st.HeaderEdited != 0) {
        w.st.CardEdited = -1;
        if (RegisterCard)
            RegisterCard();
        if (w.st.RegisterOutcome != 0)
            return false;
    }
    if (!isNetworkPath(w.st.OpenEventPath)) {
        std::int16_t ok = 0;
        CheckDiskSpace(ok);
        if (ok == 0)
            return false;
    }
    if ((w.st.WorkFileDirty == 1 && w.st.UntitledFile == 0) || w.st.HeaderEdited != 0) {
        if (!saveWorkCopyTo(w.st.OpenEventPath))
            return false;
        w.st.WorkFileDirty = 0;
        w.st.HeaderEdited = 0;
    }
    if (w.st.UntitledFile == 1)
        return NewName_Click();
    return true;
}

QString FileCommands::askSavePath(const QString &offered)
{
    QFileDialog dialog(&w, filetext::kSaveAsTitle, QFileInfo(offered).path());
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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
    w.st.RegisterOutcome = 0;
    if (w.st.CardEdited == -1) {
        if (RegisterCard)
            RegisterCard();
        if (w.st.RegisterOutcome != 0)
            return false;
    }
    const QString before = w.st.OpenEventPath;
    if (w.st.UntitledFile == 1)
        w.st.OpenEventPath = UserNewFile(w.st.OpenEventPath);
    const QString remembered = w.st.OpenEventPath;

    QString chosen;
    QString offered = remembered;
    for (;;) {
        const QString picked = askSavePath(offered);
        if (picked.isEmpty()) {
            w.st.OpenEventPath = before;
            return false;
        }
        bool emptyName = false;
        chosen = forceVekExtension(picked, &emptyName);
        if (emptyName)
            continue;
        offered = chosen;
        if (!QFileInfo(common::DrectlyName(chosen)).isDir()) {
            tell(QStringLiteral("フォルダ 「%1」 がありません。")
                     .arg(QDir::toNativeSeparators(common::DrectlyName(chosen))),
                 platform::MsgIcon::Exclamation, &w);
            continue;
        }
        if (QFileInfo::exists(chosen) &&
            platform::msgBox(QDir::toNativeSeparators(chosen) +
                                 QStringLiteral(" は既に存在します。\r上書きしますか？"),
                             platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
                             filetext::kSaveAsTitle, 2, &w) != platform::MsgResult::Yes)
            continue;
        break;
    }
    w.st.OpenEventPath = chosen;
    if (!isNetworkPath(chosen)) {
        std::int16_t ok = 0;
        CheckDiskSpace(ok);
        if (ok == 0) {
            w.st.OpenEventPath = before;
            return false;
        }
    }

    WorkStore store(w.ProgramFolder.chopped(1));
    common::EventHeader header;
    QString error;
    if (!store.readHeaderView(header, &error)) {
        tell(error, platform::MsgIcon::Critical, &w);
        w.st.OpenEventPath = before;
        return false;
    }
    const QString oldPath = header.FilePath;
    const std::int16_t oldFlag = header.UntitledFlag;
    header.FilePath = chosen;
    header.UntitledFlag = 0;
    if (!store.writeHeaderView(header, nullptr, &error) || !saveWorkCopyTo(chosen)) {
        if (!error.isEmpty())
            tell(error, platform::MsgIcon::Critical, &w);
        // Nothing was saved: the working copy keeps the header it had.
        header.FilePath = oldPath;
        header.UntitledFlag = oldFlag;
        store.writeHeaderView(header);
        w.st.OpenEventPath = before;
        return false;
    }
    w.setWindowTitle(common::UserFile(chosen) + QStringLiteral("\r\n"));
    // What the operator types next is a new card.
    w.st.RcodHold = 0;
    w.st.HeldLicence = QStringLiteral("0");
    w.st.CardEdited = 0;
    w.st.HeldBibSlots.fill(0);
    w.ClearCard();
    w.SetCardForeColor(0);
    w.st.WorkFileDirty = 0;
    w.st.HeaderEdited = 0;
    w.st.UntitledFile = 0;
    AddToFileHistory();
    return true;
}

void FileCommands::refreshHistoryMenu()
{
    if (!historyMenu)
        return;
    const int n = std::min(int(w.st.VekHistory.size()), int(MenuFiles.size()));
    for (int i = 0; i < int(MenuFiles.size()); ++i) {
        QAction *a = MenuFiles[std::size_t(i)];
        a->setVisible(i < n);
        a->setText(i < n ? scoring::mdlKeireki::menuCaption(i, w.st.VekHistory.at(i)) : QString());
    }
    historyMenu->menuAction()->setVisible(n > 0);
}

void FileCommands::AddToFileHistory()
{
    scoring::mdlKeireki::addToHistory(w.st.VekHistory, w.st.OpenEventPath);
    refreshHistoryMenu();
}

void FileCommands::LoadFileHistory()
{
    w.st.VekHistory = scoring::mdlKeireki::loadHistory(filetext::kHistoryFile);
    refreshHistoryMenu();
}

void FileCommands::SaveFileHistory()
{
    scoring::mdlKeireki::saveHistory(w.st.VekHistory, filetext::kHistoryFile);
}

void FileCommands::Form_Unload(int &Cancel)
{
    for (;;) {
        touchWorkCopy();
        ConfirmPendingCard();
        if (w.st.RegisterOutcome != 0) {
            Cancel = 1;
            return;
        }
        if (!hasUnsavedWork())
            break;
        if (platform::msgBox(filetext::kSaveQuestion, platform::MsgButtons::YesNo,
                             platform::MsgIcon::Exclamation, QString(), 1,
                             &w) != platform::MsgResult::Yes)
            break;
        NewName_Click(); // also for a named file; asked again until saved or declined
    }
    QFile::remove(WorkStore(w.ProgramFolder.chopped(1)).riderFile());
    SaveFileHistory();
    w.st.VekHistory.clear();
    refreshHistoryMenu();
}

void FileCommands::VekEnd_Click()
{
    w.close();
}

bool FileCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &w && event->type() == QEvent::Close && !unloading_ &&
        !w.ProgramFolder.isEmpty()) {
        unloading_ = true;
        int cancel = 0;
        Form_Unload(cancel);
        unloading_ = false;
        if (cancel != 0) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace entry
