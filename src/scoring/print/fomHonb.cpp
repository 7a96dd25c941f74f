/*
 * Runs the setup dialog that prints or previews the form for the chosen class slots. The controls
 * are built first, then the rows and saved settings are loaded into them; from then on the boxes
 * themselves hold the values, read afresh for each page. Leaving a box runs its check through the
 * event filter. Both commands first settle open ties, then use the same kind of preview object,
 * which draws on the printer surface or on its own picture. Closing goes through done, which can
 * keep the dialog open and otherwise saves the settings.
 */
#include "scoring/print/fomHonb.h"

#include "common/mdlTryal.h"
#include "platform/Grid.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrinterChoice.h"
#include "scoring/menus/ResultsReady.h"
#include "scoring/print/PlacedControls.h"
#include "scoring/print/fomHprev.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace scoring {

using platform::twipsToPixels;
namespace pp = platform::print;
using namespace placed;

namespace {

const QString kTitle = QStringLiteral("PK98");
// Twips: row k starts at 615 + 350 x k, so the sixth row runs from 2365 to 2665. The controls
// below stand at fixed places from 2835 on, which limits the pitch.
constexpr int kRowTop = 615;
constexpr int kRowPitch = 350;

// Sets both colour roles because a label paints its background from Window and a line edit from
// Base; without the automatic fill a label would stay transparent.
void setBackground(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

fomHonb::fomHonb(CompetitionState &state, WorkingGrids &grids,
                 const std::array<QString, kClassSlots> &classCaptions, const QString &eventTitle,
                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state), grids_(grids), captions_(classCaptions), eventTitle_(eventTitle),
      iniPath_(common::mdlTryal::settingsFilePath())
{
    setObjectName(QStringLiteral("fomHonb"));
    setWindowTitle(QStringLiteral("本部報告成績表"));
    setFixedSize(twipsToPixels(6255), twipsToPixels(4890));
    showTieDialog = [this](int slot, const QString &message) {
        showTieDialogForCheck(state_, grids_, slot, message, this);
    };
    choosePdfFile = [this] { return pp::choosePdfFileDialog(this); };
    // The controls must exist before loading, which writes straight into them.
    buildControls();
    Form_Load();
}

fomHonb::~fomHonb() = default;

void fomHonb::buildControls()
{
    auto *frame = make<QFrame>(this, QStringLiteral("frmClass"),
                               {360, 330, 5800, kRowTop + kRowPitch * kClassSlots - 250});
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->lower();
    const struct
    {
        const char *text;
        int left;
    } heads[] = {{"クラス名", 480}, {"出走台数", 2370}, {"有効順位", 3225}, {"印刷選択", 4110}};
    for (int i = 0; i < 4; ++i) {
        Label2[std::size_t(i)] =
            caption(this, QString::fromUtf8(heads[i].text), {heads[i].left, 405, 850, 210});
        Label2[std::size_t(i)]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    }
    const QFont rowFont = pp::sheetFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, true);
    for (int k = 0; k < kClassSlots; ++k) {
        const auto i = std::size_t(k);
        const int top = kRowTop + kRowPitch * k;
        lblClass[i] =
            make<QLabel>(this, QStringLiteral("lblClass%1").arg(k), {480, top, 1800, 300});
        lblClass[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        lblClass[i]->setFont(rowFont);
        setBackground(lblClass[i], QColor(0xC0, 0xFF, 0xFF));
        txtEntry[i] =
            box(this, QStringLiteral("txtEntry%1").arg(k), {2370, top, 700, 300}, 4, true);
        txtGetJun[i] =
            box(this, QStringLiteral("txtGetJun%1").arg(k), {3225, top, 700, 300}, 4, true);
        chkPrint[i] =
            checkBox(this, QStringLiteral("chkPrint%1").arg(k), QString(), {4110, top, 2000, 300});
        txtEntry[i]->installEventFilter(this);
        txtGetJun[i]->installEventFilter(this);
        // clicked reports the user's clicks only; setChecked in fillRow does not raise it, which
        // is why Form_Load calls the handler itself.
        connect(chkPrint[i], &QCheckBox::clicked, this, [this] { chkPrint_Click(); });
    }
    Label1 = make<QLabel>(this, QStringLiteral("Label1"), {3255, 2835, 2900, 285});
    const struct
    {
        int index;
        const char *text;
        int left, top;
    } labels[] = {{4, "余白上", 120, 2865},
                  {5, "余白左", 120, 3230},
                  {6, "用紙", 120, 3595},
                  {7, "倍率", 3255, 3230},
                  {8, "ﾌﾟﾘﾝﾀ-", 120, 3960}};
    for (const auto &l : labels) {
        Label2[std::size_t(l.index)] =
            caption(this, QString::fromUtf8(l.text), {l.left, l.top, 650, 285});
        Label2[std::size_t(l.index)]->setObjectName(QStringLiteral("Label2_%1").arg(l.index));
    }
    txtSetUp[0] = box(this, QStringLiteral("txtSetUp0"), {840, 2835, 700, 315}, 4, true);
    txtSetUp[1] = box(this, QStringLiteral("txtSetUp1"), {840, 3200, 700, 315}, 4, true);
    cmbPapaer = make<QComboBox>(this, QStringLiteral("cmbPapaer"), {840, 3555, 2250, 345});
    txtZoom = box(this, QStringLiteral("txtZoom"), {3960, 3200, 700, 315}, 4, true);
    cmbPrinter = make<QComboBox>(this, QStringLiteral("cmbPrinter"), {840, 3920, 5250, 345});
    for (QWidget *w : {static_cast<QWidget *>(txtSetUp[0]), static_cast<QWidget *>(txtSetUp[1]),
                       static_cast<QWidget *>(txtZoom), static_cast<QWidget *>(cmbPrinter)})
        w->installEventFilter(this);
    // activated comes only from the user's choice, so filling or setting the list by code leaves
    // printer_ alone.
    connect(cmbPrinter, &QComboBox::activated, this,
            [this] { printer_ = cmbPrinter->currentText(); });
    Command2 =
        button(this, QStringLiteral("Command2"), QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), {840, 4380, 1400, 405});
    Command1[0] =
        button(this, QStringLiteral("Command1_0"), QStringLiteral("印刷"), {2700, 4380, 1400, 405});
    Command1[1] =
        button(this, QStringLiteral("Command1_1"), QStringLiteral("終了"), {4690, 4380, 1400, 405});
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

// ---------------------------------------------------------------------------------------------
// Loading and saving.

void fomHonb::Form_Load()
{
    PreviewZoomStep_ = 2;
    // The paper code travels as item data for printCommand. The list has to be filled before
    // HonbPrinterLoad selects the saved index in it.
    for (const pp::PaperChoice &p : pp::PaperList())
        cmbPapaer->addItem(p.text, p.code);
    cmbPapaer->setCurrentIndex(0);
    Label1->setText(honbPageLabel(0));
    HonbPrinterLoad();
    int empty = 0;
    for (int k = 0; k < kClassSlots; ++k) {
        fillRow(k);
        empty += rows_[std::size_t(k)].state == HonbRow::State::NoRiders ? 1 : 0;
    }
    // Needs the rows filled: it replaces the label text for 0 classes with the one for the boxes
    // now checked.
    chkPrint_Click();
    // Every row takes part; with no class at all there is nothing to print.
    Command1[0]->setEnabled(empty < kClassSlots);
    Command2->setEnabled(empty < kClassSlots);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void fomHonb::fillRow(int k)
{
    const auto i = std::size_t(k);
    const HonbRow row = honbRow(state_, grids_, k);
    // Kept beyond the display: the valid-ranks check later reads its finished value.
    rows_[i] = row;
    lblClass[i]->setText(QStringLiteral(" ") + captions_[i]);
    txtEntry[i]->setText(QString::number(row.starters));
    txtGetJun[i]->setText(QString::number(row.validRanks));
    chkPrint[i]->setText(row.stateCaption);
    chkPrint[i]->setChecked(row.checked);
    QPalette pal = chkPrint[i]->palette();
    pal.setColor(QPalette::WindowText,
                 row.state == HonbRow::State::OnCourse ? QColor(255, 0, 0) : QColor(0, 0, 0));
    chkPrint[i]->setPalette(pal);
    // An empty slot is greyed and locked; the disabled check box also keeps it out of classList,
    // whatever its checked state.
    if (row.state == HonbRow::State::NoRiders) {
        const QColor face = palette().color(QPalette::Button);
        for (QWidget *w : {static_cast<QWidget *>(lblClass[i]), static_cast<QWidget *>(txtEntry[i]),
                           static_cast<QWidget *>(txtGetJun[i])}) {
            w->setEnabled(false);
            setBackground(w, face);
        }
        chkPrint[i]->setEnabled(false);
    }
}

void fomHonb::HonbPrinterLoad()
{
    const HonbSettings s = loadHonbSettings(iniPath_);
    cmbPrinter->clear();
    cmbPrinter->addItems(pp::printerChoices());
    // currentPrinterFor settles the printer from the saved name, and printer_ takes its answer
    // rather than the saved name itself.
    printer_ = pp::currentPrinterFor(s.printerName);
    cmbPrinter->setCurrentText(printer_);
    txtSetUp[0]->setText(s.top);
    txtSetUp[1]->setText(s.left);
    cmbPapaer->setCurrentIndex(s.paperIndex);
    txtZoom->setText(s.zoom);
}

void fomHonb::HonbPrinterSave()
{
    HonbSettings s;
    s.printerName = printer_;
    s.top = txtSetUp[0]->text();
    s.left = txtSetUp[1]->text();
    s.zoom = txtZoom->text();
    s.paperIndex = std::max(cmbPapaer->currentIndex(), 0);
    // A failed save is only reported; done still closes the dialog.
    if (!saveHonbSettings(iniPath_, s))
        platform::msgBox(QStringLiteral("印刷設定を保存できませんでした。\r") + iniPath_,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, kTitle, 1, this);
}

void fomHonb::copydata(int BPOS)
{
    PreviewZoomStep_ = BPOS;
}

// ---------------------------------------------------------------------------------------------
// Rows and boxes.

std::vector<int> fomHonb::classList() const
{
    // Reads the boxes at the time of the call, so a caller that needs one fixed choice keeps the
    // returned list, as printCommand does.
    std::array<bool, kClassSlots> chosen{};
    for (int k = 0; k < kClassSlots; ++k)
        chosen[std::size_t(k)] =
            chkPrint[std::size_t(k)]->isEnabled() && chkPrint[std::size_t(k)]->isChecked();
    return honbClassList(chosen);
}

HonbPage fomHonb::formPage(int page) const
{
    HonbPage p;
    p.eventTitle = eventTitle_;
    for (int k = 0; k < kClassSlots; ++k) {
        p.starters[std::size_t(k)] = honbBoxNumber(txtEntry[std::size_t(k)]->text());
        p.validRanks[std::size_t(k)] = honbBoxNumber(txtGetJun[std::size_t(k)]->text());
    }
    p.classList = classList();
    p.page = page;
    return p;
}

void fomHonb::chkPrint_Click()
{
    Label1->setText(honbPageLabel(int(classList().size())));
}

void fomHonb::txtEntry_LostFocus(int k)
{
    const auto i = std::size_t(k);
    const HonbBoxCheck c = checkStarters(captions_[i], txtEntry[i]->text(), txtGetJun[i]->text(),
                                         ValidRanksCorrected_);
    // The starters are written back even without a message, the valid ranks only after one has
    // been shown.
    txtEntry[i]->setText(c.starters);
    if (c.message.isEmpty())
        return;
    platform::msgBox(c.message, platform::MsgButtons::Ok, platform::MsgIcon::Information, QString(),
                     1, this);
    txtGetJun[i]->setText(c.validRanks);
}

void fomHonb::txtGetJun_LostFocus(int k)
{
    const auto i = std::size_t(k);
    // Cleared first so that the flag speaks only for the latest check; txtEntry_LostFocus passes
    // it on to checkStarters.
    ValidRanksCorrected_ = false;
    const HonbBoxCheck c =
        checkValidRanks(captions_[i], txtEntry[i]->text(), txtGetJun[i]->text(), rows_[i].finished);
    txtGetJun[i]->setText(c.validRanks);
    if (c.message.isEmpty())
        return;
    platform::msgBox(c.message, platform::MsgButtons::Ok, platform::MsgIcon::Critical, kTitle, 1,
                     this);
    ValidRanksCorrected_ = c.validRanksCorrected;
    // The focus is still moving away while this runs, so it is brought back on a later turn of the
    // event loop. With the box as context, the call is dropped if the box is destroyed first.
    if (c.refocus)
        QTimer::singleShot(0, txtGetJun[i], [box = txtGetJun[i]] { box->setFocus(); });
}

QString runHonbSetupCheck(QLineEdit *top, QLineEdit *left, QLineEdit *zoom, QWidget *parent)
{
    const HonbSetupResult c = checkHonbSetup(top->text(), left->text(), zoom->text());
    // The boxes are corrected before the message: the box takes the focus, and a check that
    // leaving a box starts meanwhile finds nothing more to tell.
    for (auto [box, text] :
         {std::pair{zoom, c.zoom}, std::pair{top, c.top}, std::pair{left, c.left}}) {
        // setText clears the selection and the undo history, so an unchanged box is left alone.
        if (box->text() != text)
            box->setText(text);
    }
    // Only the zoom has a message here; corrected margins show just in their boxes and in the
    // returned text.
    if (!c.zoomMessage.isEmpty())
        platform::msgBox(c.zoomMessage, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         kTitle, 1, parent);
    return c.result;
}

QString fomHonb::HonbSetupCheck()
{
    return runHonbSetupCheck(txtSetUp[0], txtSetUp[1], txtZoom, this);
}

bool fomHonb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmbPrinter) {
        // A printer is picked from the list only: the box takes no key, though Tab and Shift+Tab
        // still move the focus on.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    const bool setup = e == txtSetUp[0] || e == txtSetUp[1] || e == txtZoom;
    // The entry is selected on release, since the press has already placed the cursor. Returning
    // true keeps the release from the line edit. The length is an upper bound, as Qt stops at the
    // end of the text.
    if (platform::leftClickReleased(event) && setup) {
        e->setSelection(0, e == txtZoom ? 4 : 6);
        return true;
    }
    // While done runs its own check, a message box may take the focus; closing_ keeps that from
    // starting a second check.
    if (!platform::leavesBox(event) || closing_)
        return QDialog::eventFilter(watched, event);
    if (setup) {
        HonbSetupCheck();
    } else {
        for (int k = 0; k < kClassSlots; ++k) {
            if (e == txtEntry[std::size_t(k)])
                txtEntry_LostFocus(k);
            else if (e == txtGetJun[std::size_t(k)])
                txtGetJun_LostFocus(k);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Commands.

QString fomHonb::HonbTieCheck()
{
    // Looks through the valid ranks of each chosen class in the list after its last lap. The
    // current slot is changed for the dialog and restored on both ways out.
    const auto saved = state_.CurrentClassSlot;
    state_.TieOrderConfirmed = false;
    for (const int k : classList()) {
        const int laps = std::clamp<int>(state_.SlotLapCount[std::size_t(k)], 1, kMaxLaps);
        platform::Grid &ranking = grids_.rankingList(k, laps);
        const int n = honbBoxNumber(txtGetJun[std::size_t(k)]->text());
        // Goes no further than the list: with 5 valid ranks and 4 rows counting row 0, rows 1 to 3
        // are examined.
        for (int r = 1; r <= n && r < ranking.rows(); ++r) {
            // A row needs a decision when column 0 is blank and column 8 differs from the row
            // above; row 1 is compared with row 0.
            if (!ranking.textMatrix(r, 0).trimmed().isEmpty() ||
                ranking.textMatrix(r, 8) == ranking.textMatrix(r - 1, 8))
                continue;
            state_.CurrentClassSlot = std::uint8_t(k);
            ranking.setRow(r);
            const QString message = unresolvedTieMessage(laps, lblClass[std::size_t(k)]->text());
            platform::beep();
            if (showTieDialog)
                showTieDialog(k, message);
            // Two things let the check go on: the confirmed flag, or column 0 filled in meanwhile.
            // Otherwise the message text is returned, and both commands stop on a non-empty text.
            if (!state_.TieOrderConfirmed && ranking.textMatrix(r, 0).trimmed().isEmpty()) {
                state_.CurrentClassSlot = saved;
                return message;
            }
            // A confirmation counts for one row only; the next open tie asks again.
            state_.TieOrderConfirmed = false;
        }
    }
    state_.CurrentClassSlot = saved;
    return QString();
}

std::unique_ptr<fomHprev> fomHonb::loadPreview()
{
    // The window is loaded but not shown; both commands call copydata next to give it the classes
    // and the page before it draws.
    auto preview = std::make_unique<fomHprev>(*this);
    preview->Form_Load();
    return preview;
}

void fomHonb::Command1_Click(int index)
{
    if (index == 0)
        printCommand();
    else
        close();
}

void fomHonb::Command2_Click()
{
    previewCommand();
}

void fomHonb::printCommand()
{
    if (!HonbTieCheck().isEmpty())
        return;
    bool cancelled = false;
    auto target = pp::openPrintTarget(printer_, choosePdfFile, QString(), &cancelled);
    // Cancelling the choice keeps the dialog open; any other missing target closes it as rejected.
    if (!target) {
        if (!cancelled)
            reject();
        return;
    }
    BusyPointer busy;
    // Disabled against a second start while the job runs; the exits below enable it again.
    Command1[0]->setEnabled(false);
    pp::PrintJob job(*target);
    if (!job.applyPaper(cmbPapaer->currentData().toInt(), QString())) {
        Command1[0]->setEnabled(true);
        return;
    }
    job.setOrientation(pp::Orientation::Landscape);
    // The list is taken once, so the page count and the pages drawn rest on the same choice.
    const std::vector<int> code = classList();
    const int pages = honbPageCount(int(code.size()));
    std::unique_ptr<fomHprev> preview = loadPreview();
    const pp::JobOutcome outcome = job.print(kTitle, [&](pp::DrawSurface &surface) {
        for (int p = 0; p < pages; ++p) {
            // Pages count from 0: three pages run 0, 1, 2. A non-zero answer from ShowStrt ends
            // the loop before the page advance.
            preview->copydata(PreviewZoomStep_, code, pages, p, cmbPapaer->currentIndex());
            if (preview->ShowStrt(surface) != 0)
                break;
            surface.newPage();
        }
    });
    // The preview was built on this dialog, so it is released before the dialog may close.
    preview.reset();
    Command1[0]->setEnabled(true);
    // After a failed job the dialog stays for another try. accept still passes through done, where
    // a corrected box can hold it open.
    if (outcome != pp::JobOutcome::Failed)
        accept();
}

void fomHonb::previewCommand()
{
    if (!HonbTieCheck().isEmpty())
        return;
    std::unique_ptr<fomHprev> preview;
    {
        // The inner block limits the busy pointer to the preparation and drawing; it is gone
        // before the modal window opens.
        BusyPointer busy;
        const std::vector<int> code = classList();
        preview = loadPreview();
        preview->copydata(PreviewZoomStep_, code, honbPageCount(int(code.size())), 0,
                          cmbPapaer->currentIndex());
        preview->ShowStrtOnPicture();
    }
    // Queued before exec, which blocks until the preview closes, so it fires once the modal loop
    // runs. The preview as context drops the call if the window is gone.
    if (previewShown)
        QTimer::singleShot(0, preview.get(), [this, p = preview.get()] { previewShown(*p); });
    preview->exec();
    preview.reset();
}

void fomHonb::closeEvent(QCloseEvent *event)
{
    // The event is refused so that Qt does not hide the window itself; done decides whether it
    // closes.
    event->ignore();
    done(QDialog::Rejected);
}

void fomHonb::done(int result)
{
    closing_ = true;
    const bool corrected = !HonbSetupCheck().isEmpty();
    closing_ = false;
    // A corrected margin or zoom keeps the dialog open with the new values visible, and nothing is
    // saved. This holds for the accept after printing as well.
    if (corrected)
        return;
    // Reached by accept and reject alike, so leaving without printing saves the settings too.
    HonbPrinterSave();
    QDialog::done(result);
}

} // namespace scoring
