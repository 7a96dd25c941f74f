/*
 * Lets the operator tick classes and writes a CSV file for each, with either the entries or the
 * results as nPubWebCsvType selects. The constructor builds the controls, and the first exec()
 * sets the title and fills the class list, so the type has to be set before it. The button handler
 * then leads through EntryCsvOut or ResultCsvOut to writeFiles, which asks for a path, builds the
 * bytes and saves them class by class. Ticks are turned back into class slots through the
 * captions, and the folder setting links one save dialog to the next.
 */
#include "scoring/results/fomWebCsv.h"

#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/safesave.h"
#include "scoring/EventFileError.h"
#include "scoring/results/OutputErrors.h"
#include "scoring/results/WebCsvOutput.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace scoring::results {

using platform::twipsToPixels;
namespace webcsv = common::webcsv;

namespace {

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

// Read again for each dialog, so a folder stored by writeFiles for one class is already the
// starting folder for the next class of the same run.
QString csvFolderSetting()
{
    return QString::fromStdString(
        common::mdlResibu::GetIniString(webcsv::kFolderSection, webcsv::kFolderKey,
                                        common::mdlTryal::settingsFilePath().toStdString()));
}

} // namespace

// The title set here is provisional and the list stays empty, because nPubWebCsvType can be set
// only after construction; exec() completes both.
fomWebCsv::fomWebCsv(const ResultSource &src, const std::array<bool, kClassSlots> &enabled,
                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      src_(src), enabled_(enabled)
{
    setObjectName(QStringLiteral("fomWebCsv"));
    setWindowTitle(QStringLiteral("CSV出力"));
    setFixedSize(twipsToPixels(4440), twipsToPixels(3420));
    Frame1 = new QGroupBox(QStringLiteral(" クラス選択 "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 120, 60, 2700, 3180);
    lstClass = new QListWidget(Frame1);
    lstClass->setObjectName(QStringLiteral("lstClass"));
    placeTwips(lstClass, 120, 300, 2460, 2760);
    struct Button
    {
        int index;
        const char *caption;
        int top;
    };
    // Listed from top to bottom as placed. The index is the position in Command1 and the number
    // Command1_Click switches on; positions 2 to 4 stay null.
    const Button buttons[] = {
        {6, "全て解除", 180}, {5, "全て選択", 660}, {0, "CSV出力", 2220}, {1, "終了", 2760}};
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(b.index));
        // Keeps Enter from pressing one of these buttons, which QDialog would otherwise do with an
        // auto-default button.
        button->setAutoDefault(false);
        placeTwips(button, 2990, b.top, 1320, 420);
        Command1[std::size_t(b.index)] = button;
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { Command1_Click(i); });
    }
}

int fomWebCsv::exec()
{
    // Runs once per object: a second exec() keeps the ticks, and a type changed in between no
    // longer alters the title.
    if (!loaded_) {
        loaded_ = true;
        setWindowTitle(nPubWebCsvType == 1 ? QStringLiteral("成績結果CSV出力")
                                           : QStringLiteral("エントリーCSV出力"));
        FillClassList();
        if (parentWidget())
            move(parentWidget()->geometry().center() - rect().center());
    }
    return QDialog::exec();
}

void fomWebCsv::FillClassList()
{
    lstClass->clear();
    for (const QString &item : webCsvClassItems(src_.classNames, enabled_)) {
        auto *it = new QListWidgetItem(item, lstClass);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Needed even though unchecked is the starting state: Qt draws no check box for an item
        // that has no check state.
        it->setCheckState(Qt::Unchecked);
    }
}

void fomWebCsv::tickAll(bool on)
{
    for (int i = 0; i < lstClass->count(); ++i)
        lstClass->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// A list row is not a slot number, since disabled classes are left out: with slots 0 and 2
// enabled, row 1 stands for slot 2. The caption is therefore looked up among all class names.
QList<int> fomWebCsv::tickedSlots() const
{
    QList<int> ticked;
    for (int i = 0; i < lstClass->count(); ++i) {
        const QListWidgetItem *it = lstClass->item(i);
        if (it->checkState() != Qt::Checked)
            continue;
        const int slot = slotOfClassItem(it->text(), src_.classNames);
        if (slot >= 0)
            ticked << slot;
    }
    return ticked;
}

void fomWebCsv::Command1_Click(int Index)
{
    switch (Index) {
    case 0: {
        bool any = false;
        for (int i = 0; i < lstClass->count(); ++i)
            any = any || lstClass->item(i)->checkState() == Qt::Checked;
        if (!any) {
            platform::msgBox(QStringLiteral("クラスを選択してください。"), platform::MsgButtons::Ok,
                             platform::MsgIcon::Exclamation, QString(), 1, this);
            return;
        }
        if (nPubWebCsvType == 1)
            ResultCsvOut();
        else
            EntryCsvOut();
        return;
    }
    case 1:
        reject();
        return;
    case 5:
        tickAll(true);
        return;
    case 6:
        tickAll(false);
        return;
    default:
        return;
    }
}

// An empty result means cancelled, and writeFiles ends its loop on it. A set chooseFile replaces
// the dialog entirely.
QString fomWebCsv::askPath(const QString &title, const QString &name)
{
    const QString folder = csvFolderSetting();
    if (chooseFile)
        return chooseFile(title, name, folder);
    platform::FileDialog dialog(this, title, folder, QStringLiteral("CSV カンマ区切り (*.csv)"));
    dialog.setObjectName(QStringLiteral("CmnDlg1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Handles pending events, such as repainting what the dialog covered, before the caller starts
    // on the file.
    QApplication::processEvents();
    return dialog.selectedFiles().first();
}

bool fomWebCsv::EntryCsvOut()
{
    return writeFiles(false) == Run::Finished;
}

// The riders still on course are summed over the ticked classes, so one unfinished class holds
// back the whole run: counts of 0 and 3 give 3, and no file is written. The window stays open so
// that the ticks can be changed.
bool fomWebCsv::ResultCsvOut()
{
    int onCourse = 0;
    for (int slot : tickedSlots())
        onCourse += ridersOnCourse(src_.state, slot);
    if (onCourse > 0) {
        platform::msgBox(QStringLiteral("競技が終了していないので成績結果を出力できません。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Information, QString(), 1,
                         this);
        return false;
    }
    return writeFiles(true) == Run::Finished;
}

// A failure returns before accept(), so the window stays open; files saved for earlier classes
// remain. Cancelling a save dialog is not a failure: the remaining classes are skipped and the run
// counts as finished.
fomWebCsv::Run fomWebCsv::writeFiles(bool result)
{
    webcsv::Day reference;
    if (!result) {
        webcsv::Day meeting;
        QString error;
        if (!meetingDay(src_.eventPath, meeting, &error)) {
            showEventFileError(this, EventFileAccess::Read, src_.eventPath, error);
            return Run::Failed;
        }
        // One reference day serves all classes of the run. Result files carry no ages, so they
        // skip reading the meeting day.
        reference = webcsv::referenceDay(meeting, today ? today() : QDate::currentDate());
    }
    const QString event = eventName(src_.eventPath);
    int lines = 0;
    for (int slot : tickedSlots()) {
        const QString className = src_.classNames[std::size_t(slot)];
        const QString path =
            askPath(result ? QStringLiteral("成績結果CSVファイルの保存")
                           : QStringLiteral("エントリーCSVファイルの保存"),
                    webcsv::offeredFileName(event, className,
                                            result ? webcsv::Kind::Result : webcsv::Kind::Entry));
        if (path.isEmpty())
            break;
        const QString folder = webcsv::DirOfPath(path);
        // Stored before the file is built, so the chosen folder is remembered even when building
        // or saving then fails.
        if (!folder.isEmpty())
            common::mdlTryal::PutIniString(webcsv::kFolderSection, webcsv::kFolderKey, folder);
        CsvFile file;
        QString error;
        const bool built = result ? resultCsvFile(src_, slot, file, &error)
                                  : entryCsvFile(src_, slot, reference, file, &error);
        if (!built) {
            showEventFileError(this, EventFileAccess::Read, src_.eventPath, error);
            return Run::Failed;
        }
        const platform::safesave::Result saved =
            platform::safesave::saveFile(path.toStdString(), file.bytes.toStdString());
        if (!saved) {
            const OutputError e =
                saveError(saved.errorNumber, QString::fromStdString(saved.message));
            platform::msgBox(fileWriteErrorText(e, path), platform::MsgButtons::Ok,
                             platform::MsgIcon::Critical, QString(), 1, this);
            return Run::Failed;
        }
        // Counted only after a successful save. If the first dialog is cancelled the sum stays 0,
        // and the window closes without the completion message.
        lines += file.lines;
    }
    if (lines > 0)
        platform::msgBox(result ? QStringLiteral("成績結果CSVファイルの作成が終了しました。")
                                : QStringLiteral("エントリーCSVファイルの作成が終了しました。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Information, QString(), 1,
                         this);
    accept();
    return Run::Finished;
}

} // namespace scoring::results
