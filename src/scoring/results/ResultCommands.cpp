/*
 * Runs the two result outputs, to a chosen file or straight to a workbook, and derives file types
 * and paths from extensions. Both commands lock the class buttons, close the progress list,
 * confirm readiness, have ties settled and then write. The window takes part through hooks, and
 * those run through call() may be left unset. Each exit has to undo what was taken before it: the
 * button lock, the card reader's port or the disabled window.
 */
#include "scoring/results/ResultCommands.h"

#include "platform/FileDialog.h"
#include "scoring/menus/BackupSave.h"
#include "scoring/menus/ResultsReady.h"
#include "scoring/results/ResultTextFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace scoring::results {

namespace {

// The extension's position in a path (the last dot of its file name), -1 when none.
qsizetype extensionStart(const QString &path)
{
    // Both separators count, so a dot in a folder name is not taken for an extension: in "a.b/c"
    // the dot is at 1 and the slash at 3, which gives -1.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? dot : -1;
}

// The order is that of resultFileFilters, and a filter index is a position here plus 1, so both
// lists must change together.
const QStringList kExtensions{QStringLiteral(".txt"), QStringLiteral(".csv"),
                              QStringLiteral(".xlsx")};

void call(const std::function<void()> &f)
{
    if (f)
        f();
}

void call(const std::function<void(bool)> &f, bool on)
{
    if (f)
        f(on);
}

// Both commands write only when this returns false.
bool settleTies(const ResultSource &src, const ResultCommandHooks &hooks)
{
    return CheckUnresolvedTies(
        src.state, src.grids, [&src](int slot) { return src.classNames[std::size_t(slot)]; },
        hooks.showTieDialog);
}

void writeResult(const ResultSource &src, const QString &path, const ResultCommandHooks &hooks,
                 QWidget *parent)
{
    switch (resultFileKind(path)) {
    case ResultFileKind::TabText:
        WriteResultFile(src, path, QLatin1Char('\t'), parent);
        break;
    case ResultFileKind::CommaText:
        WriteResultFile(src, path, QLatin1Char(','), parent);
        break;
    case ResultFileKind::Workbook:
        ResultExcelMake(src, path, hooks.workbook, parent);
        break;
    }
}

} // namespace

QStringList resultFileFilters()
{
    return {QStringLiteral("テキスト タブ区切り (*.txt)"),
            QStringLiteral("CSV カンマ区切り (*.csv)"), QStringLiteral("エクセル (*.xlsx)")};
}

QString fileExtension(const QString &path)
{
    const qsizetype dot = extensionStart(path);
    return dot < 0 ? QString() : path.mid(dot).toLower();
}

QString withoutExtension(const QString &path)
{
    const qsizetype dot = extensionStart(path);
    return dot < 0 ? path : path.left(dot);
}

int resultFilterIndex(const QString &path)
{
    // indexOf gives -1 for an unknown or missing extension, which becomes 0; "x.CSV" is lowered
    // first and gives 1 + 1 = 2.
    return int(kExtensions.indexOf(fileExtension(path)) + 1);
}

ResultFileKind resultFileKind(const QString &path)
{
    const QString ext = fileExtension(path);
    if (ext == kExtensions.at(0))
        return ResultFileKind::TabText;
    if (ext == kExtensions.at(1))
        return ResultFileKind::CommaText;
    return ResultFileKind::Workbook;
}

QString resultPathForEvent(const QString &eventPath, const QString &previous)
{
    // ext only tells whether there is an extension; the suffix is cut from previous itself, so its
    // case survives: "a/race.evt" with "b/old.CSV" gives "a/race.CSV".
    const QString ext = fileExtension(previous);
    const qsizetype dot = extensionStart(previous);
    return withoutExtension(eventPath) +
           (ext.isEmpty() ? QStringLiteral(".txt") : previous.mid(dot));
}

void MakeXlaFile_Click(const ResultSource &src, std::string &resultFilePath,
                       const ResultCommandHooks &hooks, QWidget *parent)
{
    call(hooks.lockClassButtons, false);
    call(hooks.closeProgressList);
    // The readiness check runs even when the path is empty. The port has not been closed yet, so
    // only the lock is undone here.
    if (!ConfirmResultsReady(src.state, parent) || resultFilePath.empty()) {
        call(hooks.lockClassButtons, true);
        return;
    }
    call(hooks.closeCommPort);
    const QString offered = QString::fromStdString(resultFilePath);
    const QString path =
        hooks.chooseFile ? hooks.chooseFile(withoutExtension(offered), resultFilterIndex(offered))
                         : QString();
    if (!path.isEmpty()) {
        // Stored before the space and tie checks, so the choice is offered next time even when
        // nothing gets written.
        resultFilePath = path.toStdString();
        QApplication::processEvents();
        bool room = true;
        // A network path skips the space check and keeps the buttons locked until the end. For
        // other paths the lock is already lifted here, which is why the no-room exit only reopens
        // the port.
        if (!isNetworkPath(path)) {
            room = !hooks.checkSpace || hooks.checkSpace(path);
            call(hooks.lockClassButtons, true);
        }
        if (!room) {
            call(hooks.reopenCommPort);
            return;
        }
        if (!settleTies(src, hooks)) {
            call(hooks.closeHeadquartersSetup);
            writeResult(src, path, hooks, parent);
        }
    }
    call(hooks.reopenCommPort);
    call(hooks.lockClassButtons, true);
}

void SendExl_Click(const ResultSource &src, const ResultCommandHooks &hooks, QWidget *parent)
{
    call(hooks.lockClassButtons, false);
    call(hooks.closeProgressList);
    if (ConfirmResultsReady(src.state, parent)) {
        call(hooks.enableMainWindow, false);
        if (!settleTies(src, hooks)) {
            call(hooks.closeHeadquartersSetup);
            ResultExcelMake(src, QString(), hooks.workbook, parent);
        }
        call(hooks.enableMainWindow, true);
    }
    call(hooks.lockClassButtons, true);
}

QString chooseResultFile(QWidget *parent, const QString &offered, int filterIndex)
{
    // Lives across calls and counts from 1. A type switched to inside the dialog is remembered
    // only when the dialog is accepted.
    static int lastIndex = 1;
    if (filterIndex >= 1 && filterIndex <= 3)
        lastIndex = filterIndex;
    const QStringList filters = resultFileFilters();
    platform::FileDialog dialog(parent, QStringLiteral("順位成績ファイルの保存"),
                                QFileInfo(offered).path(), filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectNameFilter(filters.at(lastIndex - 1));
    dialog.setDefaultSuffix(kExtensions.at(lastIndex - 1).mid(1));
    // Keeps the suffix in step with the type: after a switch from text to CSV, a name typed
    // without extension must get "csv", not "txt".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters](const QString &filter) {
                         const qsizetype i = filters.indexOf(filter);
                         if (i >= 0)
                             dialog.setDefaultSuffix(kExtensions.at(i).mid(1));
                     });
    dialog.selectFile(QFileInfo(offered).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        lastIndex = int(chosen + 1);
    return dialog.selectedFiles().first();
}

} // namespace scoring::results
