/*
 * Opens event files from the command line, the open dialog or the file history, and saves backup
 * copies. Every open goes through loadOrKeep, which checks the file, points CurrentEventPath at it
 * and then runs the load hook. An empty summary from that hook means refusal, and the paths and
 * caption saved by keep are put back. Opens therefore take their snapshot before they change
 * anything.
 */
#include "scoring/files/EventFileOpen.h"

#include "platform/FileDialog.h"
#include "scoring/MainCommands.h"
#include "scoring/StartupLogic.h"
#include "scoring/menus/BackupSave.h"
#include "scoring/results/ResultCommands.h"

#include "common/FilePaths.h"
#include "platform/Grid.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>

namespace scoring {

using platform::twipsToPixels;

namespace {

int twips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

} // namespace

EventFileOpen::EventFileOpen(CompetitionState &mdl, MainFormState &form, Controls controls,
                             MainCommands &commands, Hooks hooks, QObject *parent)
    : QObject(parent), mdl_(mdl), form_(form), c_(controls), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("EventFileOpen"));
    // Both open commands share one handler and are enabled here, so a file can be opened before
    // any meeting is loaded.
    for (Command open : {Command::FileOpen, Command::OpenFileButton}) {
        commands.connect(open, this, [this] { FileOpen_Click(); });
        commands.setEnabled(open, true);
    }
    for (Command backup : {Command::NewName, Command::BakUpSaveButton})
        commands.connect(backup, this, [this] { NewName_Click(); });
    // A click goes to whichever of the three widgets lies under the pointer, so each one is
    // watched.
    for (QWidget *w :
         {static_cast<QWidget *>(c_.frmAutoLood), static_cast<QWidget *>(c_.lblAutoLoadMSG),
          static_cast<QWidget *>(c_.imgAutoMsg)})
        w->installEventFilter(this);
}

// Release of any mouse button on the banner hides it. Returning true consumes the event, so the
// widget itself never receives that release.
bool EventFileOpen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == c_.frmAutoLood || watched == c_.lblAutoLoadMSG || watched == c_.imgAutoMsg)) {
        frmAutoLood_Click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void EventFileOpen::frmAutoLood_Click()
{
    c_.frmAutoLood->setVisible(false);
}

void EventFileOpen::AutoLoadEventFile(const QString &path)
{
    if (!startup::autoLoadAccepts(path))
        return;
    // The name was matched without regard to case: the file is checked and opened as it is
    // named on disk.
    const QString onDisk =
        QString::fromStdString(platform::paths::resolveNoCase(path.toStdString()));
    const QString display = common::UserFile(onDisk);
    // Only CurrentEventPath moves to the new file here; the backup and result paths stay as they
    // were.
    const QString summary = loadOrKeep(
        onDisk, keep(), [this, &onDisk] { mdl_.CurrentEventPath = onDisk.toStdString(); });
    if (summary.isEmpty())
        return;
    // The text must be set before placeBanner, which sizes the banner from the label.
    c_.lblAutoLoadMSG->setText(summary + display);
    c_.window->setWindowTitle(display);
    placeBanner();
    // Set before the button is unchecked, because setChecked can emit its signal at once and a
    // slot would then already see the flag.
    form_.PressLap1Pending = true;
    c_.firstLapButton->setChecked(false);
}

EventFileOpen::Kept EventFileOpen::keep() const
{
    return Kept{mdl_.CurrentEventPath, form_.BackupPath, form_.ResultFilePath,
                c_.window->windowTitle()};
}

void EventFileOpen::putBack(const Kept &kept)
{
    mdl_.CurrentEventPath = kept.eventPath;
    form_.BackupPath = kept.backupPath;
    form_.ResultFilePath = kept.resultPath;
    c_.window->setWindowTitle(kept.caption);
}

// The file is checked before anything changes; a file the loader refuses after all (changed in
// between) puts back what the open had changed.
QString EventFileOpen::loadOrKeep(const QString &path, const Kept &before,
                                  const std::function<void()> &takeFile)
{
    // Restoring matters even though takeFile has not run: FileOpen_Click has by now replaced
    // BackupPath with its proposal.
    if (hooks_.mayLoad && !hooks_.mayLoad(path)) {
        putBack(before);
        return {};
    }
    // Must come before the load hook, which is given no path and reads CurrentEventPath.
    takeFile();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a load hook the summary is empty, which counts as a refusal.
    const QString summary = hooks_.loadEventFile ? hooks_.loadEventFile() : QString();
    QApplication::restoreOverrideCursor();
    if (summary.isEmpty())
        putBack(before);
    return summary;
}

// Margins are added in twips, then converted to pixels. A label of 3000 by 300 twips gives a
// banner of 3300 by 500; with the label at 150, 150 that leaves 150 on the left, right and top and
// 50 below.
void EventFileOpen::placeBanner()
{
    c_.lblAutoLoadMSG->adjustSize();
    const int labelW = twips(c_.lblAutoLoadMSG->width());
    const int labelH = twips(c_.lblAutoLoadMSG->height());
    const int bannerW = labelW + 300, bannerH = labelH + 200;
    const QWidget *central = c_.window->centralWidget();
    // The banner hangs just below the main toolbar.
    const int toolbarBottom = c_.Toolbar1->isVisible() ? c_.Toolbar1->geometry().bottom() + 1 -
                                                             (central ? central->y() : 0)
                                                       : 0;
    // bottom() is the last pixel row inside the toolbar, hence the 1 added above. The central
    // widget's y turns the window position into one within that widget: a toolbar ending at row 49
    // with the central widget at 50 gives 0. Negative results are raised to 0.
    c_.frmAutoLood->setGeometry(twipsToPixels(500), std::max(0, toolbarBottom),
                                twipsToPixels(bannerW), twipsToPixels(bannerH));
    c_.lblAutoLoadMSG->move(twipsToPixels(150), twipsToPixels(150));
    c_.imgAutoMsg->adjustSize();
    // Aligned to the right edge, so the frame's geometry and the image's size must both be settled
    // first.
    c_.imgAutoMsg->move(c_.frmAutoLood->width() - twipsToPixels(50) - c_.imgAutoMsg->width(), 0);
    c_.frmAutoLood->raise();
    c_.frmAutoLood->setVisible(true);
}

// The open file, or the first event file of its folder when it is not there.
QString EventFileOpen::proposedFile() const
{
    const QString folder =
        QString::fromStdString(platform::paths::folderPart(mdl_.CurrentEventPath));
    // Sorted by name, so the fallback is the alphabetically first file. With no match in the
    // folder the current path is returned unchanged.
    const QStringList listed =
        QDir(folder).entryList({QStringLiteral("*.vek")}, QDir::Files, QDir::Name);
    const QString name =
        QString::fromStdString(platform::paths::fileNamePart(mdl_.CurrentEventPath));
    if (listed.contains(name))
        return folder + QLatin1Char('/') + name;
    if (!listed.isEmpty())
        return folder + QLatin1Char('/') + listed.first();
    return QString::fromStdString(mdl_.CurrentEventPath);
}

void EventFileOpen::FileOpen_Click()
{
    // The class buttons and the port are released again at the end on every path, including
    // cancel.
    if (hooks_.lockClassButtons)
        hooks_.lockClassButtons(false);
    if (hooks_.closeCommPort)
        hooks_.closeCommPort();
    const Kept before = keep();
    const QString proposal = proposedFile();
    // After a cancel the proposal stays in BackupPath, where the next backup starts from it; a
    // refused file brings the old value back.
    form_.BackupPath = proposal.toStdString();

    platform::FileDialog dialog(c_.window, QStringLiteral("既存のﾌｧｲﾙを開く"),
                                QFileInfo(proposal).path(),
                                QStringLiteral("Vek98ファイル (*.vek)"));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.selectFile(QFileInfo(proposal).fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        const QString summary = loadOrKeep(chosen, before, [this, &chosen] {
            mdl_.CurrentEventPath = chosen.toStdString();
            form_.BackupPath = mdl_.CurrentEventPath;
        });
        // A file that could not be opened names nothing and goes into no history.
        if (!summary.isEmpty()) {
            c_.window->setWindowTitle(common::UserFile(chosen));
            if (hooks_.fileRekiAdd)
                hooks_.fileRekiAdd(chosen);
            SetResultFilePath();
        }
    }
    if (hooks_.reopenCommPort)
        hooks_.reopenCommPort();
    if (hooks_.lockClassButtons)
        hooks_.lockClassButtons(true);
}

// All changes happen inside takeFile, before the load, so a refusal undoes the result path and
// caption too. The history hook is not called.
bool EventFileOpen::openFromHistory(const QString &path)
{
    return !loadOrKeep(path, keep(), [this, &path] {
                mdl_.CurrentEventPath = path.toStdString();
                form_.BackupPath = mdl_.CurrentEventPath;
                SetResultFilePath();
                c_.window->setWindowTitle(common::UserFile(path));
            }).isEmpty();
}

// Reads CurrentEventPath, so that must already name the new file.
void EventFileOpen::SetResultFilePath()
{
    form_.ResultFilePath =
        results::resultPathForEvent(QString::fromStdString(mdl_.CurrentEventPath),
                                    QString::fromStdString(form_.ResultFilePath))
            .toStdString();
}

void EventFileOpen::NewName_Click()
{
    BackupHooks hooks;
    if (hooks_.dialogBracket)
        hooks.bracket = hooks_.dialogBracket();
    hooks.chooseFile = [this](const QString &proposed) {
        platform::FileDialog dialog(c_.window, QStringLiteral("バッアップ保存"),
                                    QFileInfo(proposed).path(),
                                    QStringLiteral("Vek98ファイル (*.vek)"));
        dialog.setObjectName(QStringLiteral("CommonDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog returns an existing name without asking, which leaves any overwrite question
        // to the code receiving it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.selectFile(QFileInfo(proposed).fileName());
        // An empty string tells the caller that nothing was chosen.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        QApplication::processEvents();
        return dialog.selectedFiles().first();
    };
    QString path = QString::fromStdString(form_.BackupPath);
    // The qualifier is needed because the member of the same name hides the free function. The
    // path goes back into BackupPath whatever the outcome.
    scoring::NewName_Click(path, QString::fromStdString(mdl_.CurrentEventPath), hooks, c_.window);
    form_.BackupPath = path.toStdString();
}

} // namespace scoring
