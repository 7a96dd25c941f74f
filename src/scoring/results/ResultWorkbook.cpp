#include "scoring/results/ResultWorkbook.h"

#include "platform/QtFileError.h"

#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "common/widgets/fomAnima.h"
#include "platform/BusyWork.h"
#include "platform/DesktopOpen.h"
#include "platform/MsgBox.h"
#include "platform/safesave.h"
#include "scoring/EventFileError.h"
#include "scoring/results/OutputErrors.h"
#include "scoring/results/ResultTable.h"
#include "scoring/results/RiderLaps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <memory>

namespace scoring::results {

namespace {

const QString kTitle = QStringLiteral("PK98 順位成績を作成");
constexpr double kNoteFontSize = 10;
// A path that does not lead to a folder (the work file's folder cannot be made).
constexpr int kErrPathNotFound = 76;

struct Failure
{
    int number = 0;
    QString description;
    QString path;
    bool eventRead = false;
    // The description names what could not be made and why; the message shows it whole.
    bool named = false;
    explicit operator bool() const { return number != 0 || eventRead; }
};

// A temporary folder or workbook that could not be made: numbered by the system's error (61 when
// the disk is full), or as an error of the spreadsheet library when the system gave none.
Failure scratchFailure(int systemError, const QString &text)
{
    Failure f;
    f.number = systemError != 0 ? errorNumberOf(systemError) : kErrSheet;
    f.description = text;
    f.named = true;
    return f;
}

void reportFailure(const Failure &f, const QString &eventPath, QWidget *parent)
{
    if (f.eventRead) {
        showEventFileError(parent, EventFileAccess::Read, eventPath, f.description);
        return;
    }
    if (f.named) {
        platform::msgBox(QStringLiteral("ERR=%1\r").arg(f.number) + f.description,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, kTitle, 1, parent);
        return;
    }
    switch (f.number) {
    case kErrBadFileName:
    case kErrPermission:
    case 71:
    case kErrPathAccess:
        platform::msgBox(QStringLiteral("ERR=%1\r%2\r").arg(f.number).arg(f.path) +
                             QStringLiteral("指定のﾌｧｲﾙは他で使用中か、読取り専用又は書込みが出来"
                                            "ません。"),
                         platform::MsgButtons::RetryCancel, platform::MsgIcon::Critical, kTitle, 1,
                         parent);
        return;
    default:
        platform::msgBox(QStringLiteral("ERR=%1\r").arg(f.number) + f.description,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, kTitle, 1, parent);
        return;
    }
}

// The busy window of the build, through the hooks or the program's own window.
class Busy
{
public:
    Busy(const WorkbookHooks &hooks, QWidget *parent) : hooks_(hooks), parent_(parent) {}
    ~Busy() { done(); }

    void show(const QString &clip, const QString &text, const QString &caption = QString())
    {
        if (hooks_.busy) {
            hooks_.busy(clip, text, caption);
            return;
        }
        if (!window_) {
            window_ =
                std::make_unique<common::fomAnima>(parent_, common::fomAnima::Layout::WithProgress);
            window_->show();
        }
        window_->xPray = clip;
        if (!caption.isEmpty())
            window_->setWindowTitle(caption);
        window_->setMessage(text);
    }
    // Steps done of all; the windows are redrawn now and then meanwhile.
    void progress(int done, int all)
    {
        if (hooks_.busyProgress)
            hooks_.busyProgress(done, all);
        else if (window_ && window_->ProgressBar1)
            window_->ProgressBar1->setValue(all > 0 ? done * 100 / all : 100);
        work_.step();
    }
    void done()
    {
        if (hooks_.busyDone && !closed_)
            hooks_.busyDone();
        closed_ = true;
        window_.reset();
    }

private:
    const WorkbookHooks &hooks_;
    QWidget *parent_;
    // No command and no closing of a window while the workbook is built.
    platform::BusyWork work_;
    std::unique_ptr<common::fomAnima> window_;
    bool closed_ = false;
};

// The steps of a build: each rider's rows into the table, then each class's sheet.
int buildSteps(const ResultSource &src)
{
    int steps = 0;
    for (int slot = 0; slot < kClassSlots; ++slot) {
        const int n = tableLap(src.grids, slot);
        if (n > 0)
            steps += rankedRiders(src.grids, slot, n) + 1;
    }
    return steps;
}

void copyRows(SheetModel &sheet, const QVector<QVector<QVariant>> &rows, int firstRow)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = 0; j < rows.at(i).size(); ++j) {
            const QVariant &v = rows.at(i).at(j);
            if (!v.isValid() || v.isNull())
                continue;
            if (v.typeId() == QMetaType::QString)
                sheet.setText(int(firstRow + i), int(j + 1), v.toString());
            else
                sheet.setNumber(int(firstRow + i), int(j + 1), v.toDouble());
        }
    }
}

// Column A of each rider's first row: 8100 and 9100 read "ﾘﾀｲｱ" and "失格".
void writeRankTexts(SheetModel &sheet, int firstRow, int riders, int laps)
{
    for (int r = 0; r < riders; ++r) {
        const int row = firstRow + r * laps;
        const CellValue &v = sheet.value(row, 1);
        if (v.kind != CellValue::Kind::Number)
            continue;
        if (v.number == kRetiredRank)
            sheet.setText(row, 1, QStringLiteral("ﾘﾀｲｱ"));
        else if (v.number == kDisqualifiedRank)
            sheet.setText(row, 1, QStringLiteral("失格"));
    }
}

// The note below the data when some rider's last lap shows "ＳＳ不出場" in column F.
void writeSpecialSectionNote(SheetModel &sheet, int firstRow, int riders, int laps)
{
    for (int r = 0; r < riders; ++r) {
        const CellValue &f = sheet.value(firstRow + r * laps + laps - 1, 6);
        if (f.kind == CellValue::Kind::Text && f.text == kSpecialLapText) {
            const int row = firstRow + riders * laps;
            sheet.setText(row, 1, specialSectionNote());
            sheet.setFontSize(cell(row, 1), kNoteFontSize);
            return;
        }
    }
}

bool readAll(const QString &path, QByteArray &bytes, QString *error, int *systemError)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    if (f.error() == QFileDevice::NoError)
        return true;
    *error = platform::fileErrorReason(f);
    *systemError = platform::systemErrorOfText(f.errorString());
    return false;
}

// Builds the sheets and writes them into a workbook's bytes.
Failure buildWorkbook(const ResultSource &src, const QString &programFolder, SheetLayout layout,
                      QByteArray &bytes, Busy &busy)
{
    const int steps = buildSteps(src);
    int done = 0;
    const auto step = [&] { busy.progress(++done, steps); };
    common::RecordReader records(src.eventPath);
    if (!records.isOpen())
        return Failure{0, records.errorString(), src.eventPath, true};
    ResultTable table;
    const QString database = resultDatabasePath(programFolder);
    // The work file's folder is made as the entry program makes it; one that cannot be made is
    // named with its reason (not as a file in use or read-only).
    QString workError;
    if (!common::makeWorkFolder(programFolder, &workError))
        return Failure{kErrPathNotFound, workError, common::workFolder(programFolder)};
    const TableLayout tableLayout =
        layout == SheetLayout::Compact ? TableLayout::Compact : TableLayout::PerSection;
    if (!table.create(database, tableLayout) || !table.addAllRows(src, records, step)) {
        if (table.eventFileReadFailed())
            return Failure{0, table.errorString(), src.eventPath, true};
        return Failure{kErrPathAccess, table.errorString(), database};
    }
    QVector<WorkbookSheet> sheets;
    QString error;
    if (!buildResultSheets(src, table, layout, sheets, &error, step))
        return Failure{kErrPathAccess, error, database};
    table.drop();
    // The workbook is written in a folder of its own under the system's temporary folder, then
    // saved whole where it is asked for.
    common::workbook::ScratchFolder scratch(QDir::tempPath(), QStringLiteral("Pk98Book-XXXXXX"));
    if (!scratch.isValid())
        return scratchFailure(scratch.systemError(), scratch.failure());
    const QString file = scratch.filePath(QStringLiteral("result.xlsx"));
    const int active = layout == SheetLayout::Compact ? int(sheets.size()) - 1 : 0;
    int systemError = 0;
    if (!writeWorkbook(file, sheets, active, &error, &systemError))
        return scratchFailure(systemError, common::workbook::scratchWorkbookFailure(file, error));
    if (!readAll(file, bytes, &error, &systemError))
        return scratchFailure(systemError,
                              common::workbook::scratchWorkbookFailure(file, error, true));
    return Failure{};
}

Failure saveWorkbook(const QString &path, const QByteArray &bytes)
{
    const platform::safesave::Result saved =
        platform::safesave::saveFile(path.toStdString(), bytes.toStdString());
    if (saved)
        return Failure{};
    const OutputError e = saveError(saved.errorNumber, QString::fromStdString(saved.message));
    return Failure{e.number, e.description, path};
}

// The name of the transfer's workbook: the event name with ".xlsx".
QString transferName(const ResultSource &src)
{
    QString name = narrowName(eventName(src.eventPath));
    if (name.isEmpty())
        name = QStringLiteral("Result");
    return name + QStringLiteral(".xlsx");
}

// The file the transfer writes: transferName in a folder of its own.
QString transferPath(const ResultSource &src, const WorkbookHooks &hooks, Failure &failure)
{
    QString folder = hooks.transferFolder;
    if (folder.isEmpty()) {
        common::workbook::ScratchFolder dir(QDir::tempPath(), QStringLiteral("Pk98Result-XXXXXX"));
        if (!dir.isValid()) {
            failure = scratchFailure(dir.systemError(), dir.failure());
            return QString();
        }
        dir.keep(); // the spreadsheet program reads it after we are done
        folder = dir.path();
    }
    return QDir(folder).filePath(transferName(src));
}

bool openInDesktop(const WorkbookHooks &hooks, const QString &path)
{
    if (hooks.openWorkbook)
        return hooks.openWorkbook(path);
    return platform::openWithDesktop(path);
}

// Nothing on the desktop shows the workbook: a saved one stays written where it was asked for,
// a transfer's is gone with its folder.
void reportNotShown(const QString &path, bool saved, QWidget *parent)
{
    const QString noProgram = QStringLiteral("ブックを表示するプログラムが見つかりません。");
    if (saved)
        platform::msgBox(QStringLiteral("作成先 : ") + path +
                             QStringLiteral("\r\r順位成績ﾌｧｲﾙは作成されました。\r") + noProgram,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QStringLiteral("PK98 作成完了"), 1, parent);
    else
        platform::msgBox(noProgram + QStringLiteral("\rリザルトは転送されていません。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, kTitle, 1,
                         parent);
}

} // namespace

bool buildResultSheets(const ResultSource &src, ResultTable &table, SheetLayout layout,
                       QVector<WorkbookSheet> &sheets, QString *error,
                       const std::function<void()> &sheetDone)
{
    sheets.clear();
    const int first = firstDataRow(layout);
    for (int slot = 0; slot < kClassSlots; ++slot) {
        const int n = tableLap(src.grids, slot);
        if (n == 0)
            continue;
        const int s = src.state.SlotSectionCount[std::size_t(slot)];
        QVector<QVector<QVariant>> rows;
        if (!table.classRows(slot, s, rows)) {
            if (error)
                *error = table.errorString();
            return false;
        }
        const int riders = int(rows.size()) / n;
        WorkbookSheet ws;
        const QString className = narrowName(src.classNames[std::size_t(slot)]);
        ws.name = className;
        copyRows(ws.sheet, rows, first);
        SheetHeading heading;
        heading.eventName = narrowName(eventName(src.eventPath));
        heading.dateText = src.meetingDateText;
        heading.className = className;
        heading.lapSuffix = lapSuffix(src.state, slot, n);
        heading.sections = s;
        heading.laps = src.state.SlotLapCount[std::size_t(slot)];
        WriteExcelSheetHeader(ws.sheet, layout, heading);
        if (layout == SheetLayout::Compact)
            FormatCompactSheet(ws.sheet, s, riders, n);
        else
            FormatSectionSheet(ws.sheet, s, riders, n);
        writeRankTexts(ws.sheet, first, riders, n);
        writeSpecialSectionNote(ws.sheet, first, riders, n);
        sheets.append(ws);
        if (sheetDone)
            sheetDone();
    }
    return true;
}

QString ResultExcelMake(const ResultSource &src, const QString &path, const WorkbookHooks &hooks,
                        QWidget *parent)
{
    if (!anyLapRegistered(src.state)) {
        showNothingRegistered(parent);
        return QString();
    }
    auto enableMain = [&hooks](bool on) {
        if (hooks.enableMainWindow)
            hooks.enableMainWindow(on);
    };
    const bool transfer = path.isEmpty();
    Failure failure;
    QString written;
    {
        Busy busy(hooks, parent);
        busy.show(QStringLiteral("Findcomp"),
                  QStringLiteral(" エクセルを検索中です。（暫くお待ち下さい）"));
        enableMain(false);
        if (transfer)
            busy.show(QStringLiteral("Filecopy"), QStringLiteral("リザルトを転送中です。"));
        else
            busy.show(QStringLiteral("Filecopy"), QStringLiteral("XLS形式リザルトを作成中です。"),
                      QStringLiteral("ﾌｧｲﾙの保存"));
        QByteArray bytes;
        failure =
            buildWorkbook(src, hooks.programFolder,
                          transfer ? SheetLayout::Compact : SheetLayout::PerSection, bytes, busy);
        busy.done();
        if (!failure) {
            written = transfer ? transferPath(src, hooks, failure) : path;
            if (!failure)
                failure = saveWorkbook(written, bytes);
        }
    }
    // A transfer's folder of its own serves only the spreadsheet program: when the workbook is
    // not written or no program opens it, the folder goes.
    const bool ownFolder = transfer && hooks.transferFolder.isEmpty() && !written.isEmpty();
    auto dropOwnFolder = [&] {
        if (!ownFolder)
            return;
        QFile::remove(written);
        QDir().rmdir(QFileInfo(written).absolutePath());
    };
    QCoreApplication::processEvents();
    if (failure) {
        dropOwnFolder();
        // A temporary folder or workbook that could not be made leaves the workbook asked for
        // unmade: it is named too.
        if (failure.named)
            failure.description +=
                transfer ? QStringLiteral("\r転送するブック 「%1」 は作成されていません。")
                               .arg(transferName(src))
                         : QStringLiteral("\r作成先 「%1」 のブックは作成されていません。")
                               .arg(QDir::toNativeSeparators(path));
        reportFailure(failure, src.eventPath, parent);
        enableMain(true);
        return QString();
    }
    bool open = transfer;
    if (!transfer) {
        open = platform::msgBox(QStringLiteral("作成先 : ") + path +
                                    QStringLiteral("\r\r順位成績ﾌｧｲﾙの作成が終了しました。\r"
                                                   "ｴｸｾﾙを起動しますか？"),
                                platform::MsgButtons::YesNo, platform::MsgIcon::Information,
                                QStringLiteral("PK98 作成完了"), 1,
                                parent) == platform::MsgResult::Yes;
    }
    if (open && !openInDesktop(hooks, written)) {
        reportNotShown(written, !transfer, parent);
        if (ownFolder) {
            dropOwnFolder();
            written.clear();
        }
    }
    enableMain(true);
    return written;
}

} // namespace scoring::results
