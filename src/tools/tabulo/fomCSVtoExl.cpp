/*
 * Runs the converter window: the operator picks an event and an entry file, the riders are loaded
 * into grid_, and Command2 writes that grid out in the format chosen by the radio buttons. The
 * constructor builds the controls and then fills the event list, and later work starts from
 * button, box and list signals. Loading depends on classNames_, which has to match the selected
 * event, and on entryFilePath_, which changes once a chosen file has passed its check. Exports
 * read grid_ rather than the entry file, so they write what is listed. The two function members
 * let a caller replace how files are opened and where the workbook is put.
 */
#include "fomCSVtoExl.h"

#include "EntryTable.h"
#include "ExcelSheets.h"

#include "common/EventFile.h"
#include "common/FilePaths.h"
#include "common/widgets/fomAnima.h"
#include "common/workbook/WorkbookFile.h"
#include "platform/DesktopOpen.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace tabulo {

namespace {

QRect twips(int left, int top, int width, int height)
{
    return QRect(platform::twipsToPixels(left), platform::twipsToPixels(top),
                 platform::twipsToPixels(width), platform::twipsToPixels(height));
}

const QString kTitle = QStringLiteral("Vek98データー変換");
const QString kDatabaseSuffix = QStringLiteral("sqlite");

// The path with its extension added unless the name holds it somewhere already.
QString withExtension(const QString &path, const QString &suffix)
{
    // Case is ignored: RACE.TXT stays as it is for the suffix txt, while race.1 becomes
    // race.1.txt.
    if (path.toUpper().contains(QLatin1Char('.') + suffix.toUpper()))
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

// The window's font: the proportional Gothic at 9 points, or the installed font of its kind.
QFont windowFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    f.setPointSize(9);
    return f;
}

// The usual caption and borders around the client area (twips).
constexpr int kFrameWidthTwips = 120;
constexpr int kFrameHeightTwips = 480;

} // namespace

fomCSVtoExl::fomCSVtoExl(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fomCSVtoExl"));
    setWindowTitle(kTitle);
    setFont(windowFont());
    // Both function members get their defaults here and can be replaced once the window exists,
    // since they are called during exports and not while it is being built.
    openWithDesktop = [](const QString &path) { return platform::openWithDesktop(path); };
    workbookFolder = [](QString *failure) {
        common::workbook::ScratchFolder dir(QDir::tempPath(), QStringLiteral("Tabulo-XXXXXX"));
        if (!dir.isValid()) {
            *failure = dir.failure();
            return QString();
        }
        dir.keep(); // the spreadsheet program reads it after we are done
        return dir.path();
    };
    // Form_Load fills the combo box and sets up the grid, so the controls must exist before it
    // runs.
    build();
    Form_Load();
}

// Defined here because the header merely declares fomAnima, and the unique_ptr needs the full type
// to delete it.
fomCSVtoExl::~fomCSVtoExl() = default;

void fomCSVtoExl::build()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // msFxG does not exist yet, but Qt holds back the resize event of a hidden window until it is
    // shown, and by then resizeEvent finds the grid view in place.
    resize(platform::twipsToPixels(11580), platform::twipsToPixels(7695));
    buildFileFrame(central);
    buildTargetFrame(central);
    lblRows = new QLabel(QStringLiteral("0名"), central);
    lblRows->setObjectName(QStringLiteral("lblRows"));
    lblRows->setFrameShape(QFrame::Box);
    lblRows->setAlignment(Qt::AlignCenter);
    lblRows->setGeometry(twips(10440, 150, 870, 300));
    Command2 = new QPushButton(QStringLiteral("実行"), central);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips(10425, 480, 870, 345));
    // Stays off until showRowCount finds riders to export.
    Command2->setEnabled(false);
    comEnd = new QPushButton(QStringLiteral("終了"), central);
    comEnd->setObjectName(QStringLiteral("comEnd"));
    comEnd->setGeometry(twips(10440, 885, 870, 360));
    // grid_ holds the cells and msFxG displays them; loading, re-sorting and exporting work on
    // grid_. The window owns it as its parent.
    grid_ = new platform::Grid(this);
    msFxG = new platform::GridView(grid_, central);
    msFxG->setObjectName(QStringLiteral("msFxG"));
    msFxG->setTrimTrailingBlanks(true); // the cells are padded to their record fields
    msFxG->setGeometry(twips(120, 1335, 10410, 6210));
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twips(3270, 1695, 3645, 210));
    ProgressBar1->hide();
    connect(Command2, &QPushButton::clicked, this, &fomCSVtoExl::Command2_Click);
    connect(comEnd, &QPushButton::clicked, this, &fomCSVtoExl::comEnd_Click);
}

void fomCSVtoExl::buildFileFrame(QWidget *central)
{
    auto *frame = new QGroupBox(QStringLiteral("種目とファイル"), central);
    frame->setObjectName(QStringLiteral("FrameFile"));
    frame->setGeometry(twips(150, 105, 4755, 1170));
    cmbSyumoku = new QComboBox(frame);
    cmbSyumoku->setObjectName(QStringLiteral("cmbSyumoku"));
    cmbSyumoku->setGeometry(twips(180, 285, 2400, 330));
    chkZ01 = new QCheckBox(QStringLiteral("01-099を上位に表示"), frame);
    chkZ01->setObjectName(QStringLiteral("chkZ01"));
    chkZ01->setGeometry(twips(2730, 195, 2000, 270));
    chkNewDate = new QCheckBox(QStringLiteral("年齢は開催日を基準"), frame);
    chkNewDate->setObjectName(QStringLiteral("chkNewDate"));
    chkNewDate->setGeometry(twips(2730, 465, 2000, 270));
    chkNewDate->setChecked(true);
    lblFName = new QLabel(frame);
    lblFName->setObjectName(QStringLiteral("lblFName"));
    lblFName->setFrameShape(QFrame::Box);
    lblFName->setAutoFillBackground(true);
    lblFName->setGeometry(twips(165, 780, 3600, 300));
    cmdSansyo = new QPushButton(QStringLiteral("参照"), frame);
    cmdSansyo->setObjectName(QStringLiteral("cmdSansyo"));
    cmdSansyo->setGeometry(twips(3870, 765, 705, 345));
    // activated and clicked report the operator's actions and not changes made by code. Setting an
    // index or a check mark elsewhere in this class therefore starts no load, and such code has to
    // do any follow-up work itself.
    connect(cmbSyumoku, &QComboBox::activated, this, &fomCSVtoExl::cmbSyumoku_Click);
    connect(cmdSansyo, &QPushButton::clicked, this, &fomCSVtoExl::cmdSansyo_Click);
    connect(chkZ01, &QCheckBox::clicked, this, &fomCSVtoExl::chkZ01_Click);
    connect(chkNewDate, &QCheckBox::clicked, this, &fomCSVtoExl::chkNewDate_Click);
}

void fomCSVtoExl::buildTargetFrame(QWidget *central)
{
    auto *frame = new QGroupBox(QStringLiteral("タ-ゲットと 関連条件"), central);
    frame->setObjectName(QStringLiteral("FrameTarget"));
    frame->setGeometry(twips(5055, 105, 5235, 1170));
    static const char16_t *const options[3] = {u"ﾃｷｽﾄ形式を作成", u"ｴｸｾﾙに転送",
                                               u"ﾃﾞｰﾀﾍﾞｰｽ形式を作成"};
    // The index stands for the format throughout: 0 text, 1 workbook, 2 database. It also places
    // the buttons, at 240, 525 and 810 twips, and is captured by value so that each button passes
    // its own number.
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(QString::fromUtf16(options[i]), frame);
        o->setObjectName(QStringLiteral("optExltoTxt%1").arg(i));
        o->setGeometry(twips(180, 240 + 285 * i, 2000, 270));
        connect(o, &QRadioButton::clicked, this, [this, i] { optExltoTxt_Click(i); });
        optExltoTxt[std::size_t(i)] = o;
    }
    // This does not call optExltoTxt_Click. None is needed, because the three option boxes start
    // enabled, which is the state for the workbook.
    optExltoTxt[1]->setChecked(true);
    chkSpaceAdd[0] = new QCheckBox(QStringLiteral("ﾃﾞｰﾀｰの先頭にｽﾍﾟｰｽを付加"), frame);
    chkSpaceAdd[0]->setGeometry(twips(2280, 240, 2900, 270));
    chkOpt = new QCheckBox(QStringLiteral("ｳｲﾝﾄﾞｰ枠固定と合計行を表示"), frame);
    chkOpt->setObjectName(QStringLiteral("chkOpt"));
    chkOpt->setGeometry(twips(2280, 525, 2900, 270));
    chkOpt->setChecked(true);
    chkSpaceAdd[1] = new QCheckBox(QStringLiteral("ｸﾗｽを複数ｼｰﾄに分類"), frame);
    chkSpaceAdd[1]->setGeometry(twips(2280, 810, 2900, 270));
    for (int i = 0; i < 2; ++i)
        chkSpaceAdd[std::size_t(i)]->setObjectName(QStringLiteral("chkSpaceAdd%1").arg(i));
}

void fomCSVtoExl::Form_Load()
{
    setUpGrid(*grid_);
    programFolder_ = QString::fromStdString(platform::paths::programFolder());
    // A failed read is reported and the window still opens. If no events were read, the list stays
    // empty and classNames_ keeps its initial value.
    QList<EventItem> events;
    if (!readEvents(programFolder_, events))
        report(QStringLiteral("種目マスター OZR.FIL を読み込めません。\r") + programFolder_, true);
    // The event code travels as the item's data, and later steps read it from there instead of
    // from the name or position.
    for (const EventItem &e : events)
        cmbSyumoku->addItem(e.name, e.code);
    if (cmbSyumoku->count() > 0) {
        cmbSyumoku->setCurrentIndex(0);
        // Selecting the first event by code sends no activated signal, so its class names are
        // loaded here.
        LoadClassNames(programFolder_, cmbSyumoku->itemData(0).toInt(), classNames_);
    }
}

DayNumbers fomCSVtoExl::today() const
{
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

void fomCSVtoExl::report(const QString &text, bool failure)
{
    platform::msgBox(text, platform::MsgButtons::Ok,
                     failure ? platform::MsgIcon::Critical : platform::MsgIcon::None, kTitle, 1,
                     this);
}

// ---------------------------------------------------------------------------------------------
// Event and file

void fomCSVtoExl::cmbSyumoku_Click()
{
    // The class names come first because the load that follows uses them. A file already chosen is
    // read again, since the grid lists one event's riders.
    LoadClassNames(programFolder_, cmbSyumoku->currentData().toInt(), classNames_);
    if (!entryFilePath_.isEmpty())
        LoadEntryFile(entryFilePath_);
}

bool fomCSVtoExl::ChooseEntryFile()
{
    platform::FileDialog dialog(this, QStringLiteral("既存のﾌｧｲﾙを開く"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Vek98ファイル (*.vek)"));
    // The dialog returns to the last file taken; before the first one it starts in the vekdata
    // folder, found in any letter case.
    if (!lastOpenFolder_.isEmpty()) {
        dialog.setDirectory(lastOpenFolder_);
        dialog.selectFile(common::UserFile(lastOpenPath_));
    } else {
        dialog.setDirectory(QString::fromStdString(
            platform::paths::findNoCase(programFolder_.toStdString(), "vekdata")));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    // A file that is no event file or cannot be read is not taken: the file, its name, the grid,
    // its count and 実行 stay, and so does the warning already given about the file listed.
    const common::EventFileCheck check = common::checkEventFile(chosen);
    // An unreadable file is reported here because refusedEntryFile lets that verdict pass. A
    // truncated file is accepted, and LoadEntryFile gives the warning for it.
    if (check.verdict == common::EventFileCheck::Verdict::Unreadable) {
        report(readFailedText(chosen, check.error), true);
        return false;
    }
    if (refusedEntryFile(chosen, check))
        return false;
    lastOpenPath_ = entryFilePath_ = chosen;
    // Choosing a file, even the same one again, allows the warning about missing riders once more;
    // switching events does not.
    shortWarned_.clear();
    lblFName->setText(common::UserFile(entryFilePath_));
    lastOpenFolder_ = folderOf(entryFilePath_);
    return true;
}

void fomCSVtoExl::cmdSansyo_Click()
{
    if (ChooseEntryFile()) {
        // Disabled during the load, which can put up message boxes, so that no second choice
        // starts meanwhile. The line after the block enables it again, also after a cancelled
        // dialog.
        cmdSansyo->setEnabled(false);
        LoadEntryFile(entryFilePath_);
    }
    cmdSansyo->setEnabled(true);
}

QString fomCSVtoExl::readFailedText(const QString &path, const QString &reason)
{
    return QStringLiteral("エントリーファイルを読み込めません。\r") + path + QLatin1Char('\r') +
           reason;
}

// True means the operator has been told and the caller must stop. Other verdicts return false
// without a message and are left to the caller.
bool fomCSVtoExl::refusedEntryFile(const QString &path, const common::EventFileCheck &check)
{
    if (check.verdict != common::EventFileCheck::Verdict::NotEventFile)
        return false;
    report(common::notEventFileText(path), true);
    return true;
}

// Reached after a new choice and after a change of event, so the file is checked each time and not
// just when it was picked. The options are taken from the boxes at this moment, which is why the
// box handlers need not remember anything for the next load.
void fomCSVtoExl::LoadEntryFile(const QString &path)
{
    const common::EventFileCheck check = common::checkEventFile(path);
    // The listed file has become something else since it was chosen (read again for another
    // event): as for a file that can no longer be read, nothing of the event shown is listed, and
    // no earlier event's riders stay to be exported under it.
    if (refusedEntryFile(path, check)) {
        setUpGrid(*grid_);
        showRowCount(0);
        return;
    }
    // The riders present are listed after the operator was told (once for the file) how many
    // the header counts.
    if (check.verdict == common::EventFileCheck::Verdict::Truncated && shortWarned_ != path) {
        shortWarned_ = path;
        platform::msgBox(common::shortEventFileText(path, check), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, kTitle, 1, this);
    }
    // With no event selected, currentData would convert to code 0, so the first event is taken if
    // there is one.
    if (cmbSyumoku->currentIndex() < 0 && cmbSyumoku->count() > 0)
        cmbSyumoku->setCurrentIndex(0);
    LoadOptions options;
    options.eventCode = cmbSyumoku->currentData().toInt();
    options.leadingZeroFirst = chkZ01->isChecked();
    options.ageAtMeeting = chkNewDate->isChecked();
    options.today = today();
    ProgressBar1->show();
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    const LoadResult result = tabulo::LoadEntryFile(path, classNames_, options, *grid_);
    ProgressBar1->hide();
    // A read that fails leaves the grid empty, as the count and 実行 say.
    if (!result.error.isEmpty())
        report(readFailedText(path, result.error), true);
    // The meeting date is replaced after a successful load and otherwise keeps its earlier value.
    // meetingKnown_ tells chkNewDate_Click that there is a date to use.
    if (result.loaded) {
        meeting_ = result.meeting;
        meetingKnown_ = true;
    }
    showRowCount(result.rows);
}

// The button and the count are set together from one number, so they cannot disagree: 0 shows 0名
// and turns the button off.
void fomCSVtoExl::showRowCount(int rows)
{
    Command2->setEnabled(rows > 0);
    lblRows->setText(QString::number(rows) + QStringLiteral("名"));
}

void fomCSVtoExl::chkZ01_Click()
{
    // The listed rows are re-keyed in place, without reading the file again.
    rekeyRows(*grid_, chkZ01->isChecked());
}

void fomCSVtoExl::chkNewDate_Click()
{
    // Before the first load there is no meeting date. Nothing is lost by returning, because the
    // load reads the box itself. Afterwards a checked box takes ages at the meeting and an
    // unchecked one at today's date.
    if (!meetingKnown_)
        return;
    recomputeAges(*grid_, chkNewDate->isChecked() ? meeting_ : today());
}

// ExportDatabase takes no space mode, so the leading blank is not offered for it. The totals row
// and the split by class exist in the workbook alone.
void fomCSVtoExl::optExltoTxt_Click(int Index)
{
    chkSpaceAdd[0]->setEnabled(Index != 2);
    chkOpt->setEnabled(Index == 1);
    chkSpaceAdd[1]->setEnabled(Index == 1);
}

void fomCSVtoExl::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The rule works on the outer size of the window, frame and caption included (at least the
    // usual ones where the window system reports less).
    const QRect g = msFxG->geometry();
    // For example, a client area of 11580 by 7695 twips with the minimum frame counts as 11700 by
    // 8175. With the grid at 120 and 1335 that gives it 11700 - 240 - 100 = 11360 by 8175 - 1335 -
    // 600 = 6240 twips, apart from pixel rounding.
    const int w =
        platform::pixelsToTwips(width()) +
        std::max(platform::pixelsToTwips(frameGeometry().width() - width()), kFrameWidthTwips);
    const int h =
        platform::pixelsToTwips(height()) +
        std::max(platform::pixelsToTwips(frameGeometry().height() - height()), kFrameHeightTwips);
    const int left = platform::pixelsToTwips(g.left());
    const int top = platform::pixelsToTwips(g.top());
    // At 3000 twips or less a side keeps its present length. Just above that limit the height is
    // still about 1066 twips, so the subtraction does not turn negative.
    msFxG->resize(w > 3000 ? platform::twipsToPixels(w - 2 * left - 100) : g.width(),
                  h > 3000 ? platform::twipsToPixels(h - top - 600) : g.height());
}

void fomCSVtoExl::comEnd_Click()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// Exports

int fomCSVtoExl::spaceMode() const
{
    // A checked box gives 1, which leaves 2 - 1 = 1 leading blank in the exported text; unchecked
    // gives 2 and no blank.
    return chkSpaceAdd[0]->isChecked() ? 1 : 2;
}

// Returns an empty path when the operator cancels, and callers then leave without a message.
QString fomCSVtoExl::saveDialog(const QString &filter, const QString &suffix)
{
    platform::FileDialog dialog(this, QStringLiteral("ファイルを保存する"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // The dialog adds no extension of its own; withExtension decides on the accepted name.
    dialog.setDefaultSuffix(QString());
    // The folder of an earlier save comes first, then that of the opened file, then vekdata.
    dialog.setDirectory(!lastSaveFolder_.isEmpty() ? lastSaveFolder_
                        : !lastOpenFolder_.isEmpty()
                            ? lastOpenFolder_
                            : QString::fromStdString(platform::paths::findNoCase(
                                  programFolder_.toStdString(), "vekdata")));
    dialog.selectFile(lblFName->text());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return withExtension(dialog.selectedFiles().first(), suffix);
}

void fomCSVtoExl::Command2_Click()
{
    // The exports open dialogs that keep handling events, so the button is off until the chosen
    // one has returned.
    Command2->setEnabled(false);
    if (optExltoTxt[0]->isChecked())
        exportText();
    else if (optExltoTxt[1]->isChecked())
        exportWorkbook();
    else if (optExltoTxt[2]->isChecked())
        exportDatabase();
    // Closes a busy window the export may have left open; it does nothing when none is there.
    closeBusy();
    // Row 0 is the heading, so more than one row means at least one rider.
    Command2->setEnabled(grid_->rows() > 1);
}

void fomCSVtoExl::exportText()
{
    const QString path =
        saveDialog(QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    lastSavePath_ = path;
    ProgressBar1->show();
    const ExportOutcome done = ExportText(path, *grid_, spaceMode());
    ProgressBar1->hide();
    if (!done.ok) {
        report(done.message, true);
        return;
    }
    // Remembered after a successful text export, whereas exportDatabase remembers the folder even
    // when its export fails. lastSavePath_ is set before the attempt in both.
    lastSaveFolder_ = folderOf(path);
    report(common::UserFile(path) + QStringLiteral(".TXT ﾌｧｲﾙの作成が終了しました"), false);
}

void fomCSVtoExl::exportDatabase()
{
    const QString path =
        saveDialog(QStringLiteral("SQLite データベース (*.sqlite)"), kDatabaseSuffix);
    if (path.isEmpty())
        return;
    lastSavePath_ = path;
    const QString name = databaseTableName(path);
    ProgressBar1->show();
    const ExportOutcome done = ExportDatabase(path, *grid_, programFolder_, [this](int row) {
        // With 40 riders the grid has 41 rows, and row 10 shows 1000 / 40 = 25. The minimum of 1
        // prevents a division by zero.
        ProgressBar1->setValue(row * 100 / std::max(1, grid_->rows() - 1));
    });
    ProgressBar1->hide();
    lastSaveFolder_ = folderOf(path);
    if (!done.ok) {
        report(name + QStringLiteral(" ﾌｧｲﾙの作成が出来ません。\r") + done.message, true);
        return;
    }
    const QString question = QFileInfo(path).fileName() +
                             QStringLiteral(" ﾌｧｲﾙの作成が終了しました。\r") +
                             QStringLiteral("データベースを開くアプリケーションで読み込みますか？");
    if (platform::msgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question, kTitle,
                         2, this) != platform::MsgResult::Yes)
        return;
    showBusy(QStringLiteral("Findcomp"),
             QStringLiteral(" アプリケーションを起動中です。（暫くお待ち下さい）"));
    // An empty function object would throw when called, so it counts as a failure to open. The
    // database file stays where the operator saved it, unlike the workbook in exportWorkbook.
    const bool opened = openWithDesktop && openWithDesktop(path);
    closeBusy();
    if (!opened)
        report(QStringLiteral("データベースを開くアプリケーションで ") + name +
                   QStringLiteral(" ﾌｧｲﾙを開くことが出来ません。"),
               true);
}

void fomCSVtoExl::showBusy(const QString &picture, const QString &text)
{
    // One busy window is kept and reused, so a second call changes picture and text without
    // opening another. It is created on demand because closeBusy deletes it.
    if (!anima_)
        anima_ = std::make_unique<common::fomAnima>(this, common::fomAnima::Layout::WithProgress);
    anima_->xPray = picture;
    anima_->show();
    anima_->setMessage(text);
}

void fomCSVtoExl::closeBusy()
{
    anima_.reset();
}

// Builds the sheets, obtains a folder, writes the workbook and opens it. The steps share ok and
// error: the first failure skips the rest, and its reason goes into the single message at the end.
void fomCSVtoExl::exportWorkbook()
{
    showBusy(QStringLiteral("Findcomp"),
             QStringLiteral(" エクセルを検索中です。（暫くお待ち下さい）"));
    showBusy(QStringLiteral("Filecopy"), lblFName->text() + QStringLiteral(" を転送中です。"));
    WorkbookOptions options;
    options.spaceMode = spaceMode();
    options.perClass = chkSpaceAdd[1]->isChecked();
    options.totals = chkOpt->isChecked();
    options.fileName = lblFName->text();
    // buildWorkbookSheets deletes any file at this path before and after its work, so nothing to
    // be kept may be stored under this name.
    options.scratchPath = common::workFolder(programFolder_) + QStringLiteral("/Damy$$$.mdb");
    QVector<common::workbook::WorkbookSheet> sheets;
    QString error;
    // The work folder must exist before the scratch database can be opened in it, hence the order
    // around &&.
    bool ok = common::makeWorkFolder(programFolder_, &error) &&
              buildWorkbookSheets(*grid_, options, sheets, &error, [this](int percent) {
                  if (anima_)
                      anima_->ProgressBar1->setValue(percent);
              });
    QString path;
    if (ok) {
        // The folder is requested after the sheets are complete, so a failed build leaves no empty
        // folder behind.
        const QString folder = workbookFolder(&error);
        ok = !folder.isEmpty();
        if (ok) {
            const QString name =
                options.fileName.isEmpty() ? QStringLiteral("Tabulo") : options.fileName;
            path = QDir(folder).filePath(name + QStringLiteral(".xlsx"));
            QString reason;
            ok = common::workbook::writeWorkbook(path, sheets, 0, &reason);
            if (!ok) {
                // The message is put together before the failed file is removed along with its
                // folder.
                error = common::workbook::scratchWorkbookFailure(path, reason);
                dropHandedWorkbook(path);
            }
        }
    }
    // The busy window goes before any message box appears.
    closeBusy();
    if (!ok) {
        report(QStringLiteral("ワークブックを作成できません。\r") + error, true);
        return;
    }
    if (!openWithDesktop || !openWithDesktop(path)) {
        // Nobody will read it: the workbook and its folder go.
        dropHandedWorkbook(path);
        report(QStringLiteral("エクセルを起動する事が出来ません 表計算ソフトが必要です"), true);
    }
}

void fomCSVtoExl::dropHandedWorkbook(const QString &path)
{
    // The file has to go first, since rmdir refuses a folder that still holds something. That
    // refusal also protects other files when workbookFolder returns a shared folder.
    QFile::remove(path);
    QDir().rmdir(QFileInfo(path).absolutePath()); // only when nothing else is in it
}

} // namespace tabulo
