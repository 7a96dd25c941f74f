/*
 * Runs the dialog that writes entry CSV files for the ticked classes. The start button makes
 * countEntries rebuild the shared selection, then WriteEntryCsv goes through the chosen classes,
 * asks for a path for each and has writeClass build and save the file. The class index and rider
 * file are opened once and serve the whole run. A failure is reported and leaves the dialog open,
 * while a cancelled save dialog ends the run normally.
 */
#include "entry/print/fomEntCsv.h"

#include "common/FileWriteErrors.h"
#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "entry/print/EntryCsv.h"
#include "entry/print/SelectionLists.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/print/DrawSurface.h"
#include "platform/safesave.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace entry::print {

using platform::pixels;
namespace webcsv = common::webcsv;

namespace {

QString csvFolderSetting()
{
    return QString::fromStdString(
        common::mdlResibu::GetIniString(webcsv::kFolderSection, webcsv::kFolderKey,
                                        common::mdlTryal::settingsFilePath().toStdString()));
}

void tell(QWidget *parent, const QString &text, platform::MsgIcon icon)
{
    platform::msgBox(text, platform::MsgButtons::Ok, icon, QString(), 1, parent);
}

} // namespace

fomEntCsv::fomEntCsv(const Context &context, PrnSelection &selection, QWidget *parent)
    : QDialog(parent, kSelectionWindowFlags), ctx_(context), sel(selection)
{
    openAsSelectionWindow(*this, QStringLiteral("fomEntCsv"), QStringLiteral("エントリーCSV出力"),
                          3240);
    const SelectionFrame frame = buildSelectionFrame(
        this, 2890, 2520, QStringLiteral("CSV出力"), [this](int i) { Command1_Click(i); },
        [this](int eventCode) { CsvLoadClasses(eventCode); });
    Frame1 = frame.frame;
    cmbSyumoku = frame.cmbSyumoku;
    lstClass = frame.lstClass;
    Command1 = frame.Command1;
    // Loading comes last because it works on cmbSyumoku and lstClass, which are set just above.
    CsvLoadEvents();
}

void fomEntCsv::CsvLoadEvents()
{
    fillEventBox(cmbSyumoku, ctx_.programFolder, ctx_.eventCode);
    // Filling the box does not raise the operator's event signal, so the classes are loaded here.
    // With no event offered, currentData is invalid and reads as 0, which gives an empty class
    // list.
    CsvLoadClasses(cmbSyumoku->currentData().toInt());
}

void fomEntCsv::CsvLoadClasses(int eventCode)
{
    classes_ = fillClassList(lstClass, ctx_.programFolder, eventCode);
}

void fomEntCsv::Command1_Click(int Index)
{
    if (tickAllButton(lstClass, Index))
        return;
    switch (Index) {
    case 0: {
        QString error;
        // This replaces the whole selection state, which other windows share. The false argument
        // puts stored bibs 1 to 999 before 1001 to 1099.
        const int total = countEntries(sel, ctx_.classIndexFile, tickedClasses(lstClass, classes_),
                                       false, &error);
        if (total < 0) {
            tell(this, error, platform::MsgIcon::Critical);
            return;
        }
        // The test looks at the chosen classes, not at the total, so ticked classes without
        // entries still go on to the save dialog.
        if (sel.PrnClassLast < 0) {
            tell(this, QStringLiteral("クラスを選択してください。"),
                 platform::MsgIcon::Exclamation);
            return;
        }
        WriteEntryCsv();
        return;
    }
    case 1:
        reject();
        return;
    default:
        return;
    }
}

QString fomEntCsv::askPath(const QString &offered)
{
    platform::FileDialog dialog(this, QStringLiteral("エントリー報告CSVファイルの保存"),
                                csvFolderSetting(), QStringLiteral("CSV カンマ区切り (*.csv)"));
    dialog.setObjectName(QStringLiteral("CmnDlg1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(offered);
    // An empty path tells the caller that the operator cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

bool fomEntCsv::writeClass(int n, SelectedRiders &riders, const webcsv::Day &reference,
                           const QString &path, int &lines)
{
    EntryCsvFile file;
    QString error;
    if (!entryCsvFile(sel, n, riders, reference, file, &error)) {
        tell(this, QStringLiteral("ERR=%1\r").arg(common::kErrPathAccess) + error,
             platform::MsgIcon::Critical);
        return false;
    }
    const platform::safesave::Result saved =
        platform::safesave::saveFile(path.toStdString(), file.bytes.toStdString());
    if (!saved) {
        const common::OutputError e =
            common::saveError(saved.errorNumber, QString::fromStdString(saved.message));
        tell(this, common::fileWriteErrorText(e, path), platform::MsgIcon::Critical);
        return false;
    }
    // Lines count only after a successful save, so the caller's total covers just the files that
    // were written.
    lines += file.lines;
    return true;
}

bool fomEntCsv::WriteEntryCsv()
{
    webcsv::Day reference;
    QString error;
    SelectedRiders riders(ctx_.riderFile, ctx_.classIndexFile);
    // The reference day is worked out first. If it succeeds and only the rider files failed to
    // open, error is still empty and the message comes from riders.error().
    if (!entryCsvReferenceDay(ctx_.riderFile, today ? today() : QDate::currentDate(), reference,
                              &error) ||
        !riders.isOpen()) {
        tell(this, error.isEmpty() ? riders.error() : error, platform::MsgIcon::Critical);
        return false;
    }
    int lines = 0;
    for (int n = 0; n < sel.chosen(); ++n) {
        const QString path = askPath(
            webcsv::offeredFileName(ctx_.meetingName, sel.classNames.at(n), webcsv::Kind::Entry));
        // Cancelling ends the loop for the remaining classes too. With three classes and a cancel
        // at the second, the first file stays and the third is not offered.
        if (path.isEmpty())
            break;
        // The folder is stored before the next askPath reads the setting, so each later dialog of
        // the run starts where the previous file went.
        const QString folder = webcsv::DirOfPath(path);
        if (!folder.isEmpty())
            common::mdlTryal::PutIniString(webcsv::kFolderSection, webcsv::kFolderKey, folder);
        // Lets pending events such as repaints run after the save dialog closes and before the
        // file work holds up the window.
        QApplication::processEvents();
        if (!writeClass(n, riders, reference, path, lines))
            return false;
    }
    // The closing message needs at least one written line. Without it the dialog still closes as
    // accepted, for example after a cancel at the first class.
    if (lines > 0)
        tell(this, QStringLiteral("エントリー報告CSVファイルの作成が終了しました。"),
             platform::MsgIcon::Information);
    accept();
    return true;
}

} // namespace entry::print
