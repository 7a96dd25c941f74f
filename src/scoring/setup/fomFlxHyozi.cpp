/*
 * Edits the score card's display settings and shows each change on the live card while the dialog
 * is open. The controls and a few working fields hold the current values; they are gathered into
 * one settings record that is laid out on the card or, on OK, saved to the event file. Font and
 * colours take another road: they live on the card itself, and the samples are read back from it.
 * Filling the controls raises their change signals, so a loading flag is held at 1 until all of
 * them agree. Leaving without OK reads the file again and restores the card from it.
 */
#include "scoring/setup/fomFlxHyozi.h"

#include "platform/FileDialog.h"
#include "scoring/EventFileError.h"
#include "scoring/ScoreCardBlock.h"

#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/OleColor.h"
#include "platform/TwipsPlace.h"
#include "platform/UpDown.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <tuple>

namespace scoring {

using platform::pixels;
using platform::Place;
using platform::twipsToPixels;

namespace {

// Upper end of both scale up-downs; like the counts, a scale starts at 1, so it always fits the
// byte it is stored in.
constexpr int kMaxScale = 50;
constexpr int kDefaultFontSize = 10;
const QString kDefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");
constexpr qint64 kBlack = 0x000000;
constexpr qint64 kGrey = 0xC0C0C0; // 12632256

using platform::placedLabel;

// A number box at `at` with its up-down against its right edge, named name0/name1 by index.
std::pair<QLineEdit *, platform::UpDown *> numberWithUpDown(QWidget *parent, const QString &box,
                                                            const QString &upDown, int index,
                                                            const Place &at)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(box + QString::number(index));
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setContextMenuPolicy(Qt::NoContextMenu);
    // Its number changes through its up-down only: the box is read-only, so no road (a paste, a
    // drop, the middle button, the input method) reaches it and none beeps.
    b->setReadOnly(true);
    b->setGeometry(pixels(at));
    auto *u = new platform::UpDown(parent);
    u->setObjectName(upDown + QString::number(index));
    // The up-down begins where the box ends: a box at 1560 that is 540 wide puts it at 2100, with
    // the box's top and height.
    u->setGeometry(pixels(Place{at.left + at.width, at.top, 240, at.height}));
    return {b, u};
}

QLabel *colourSample(QWidget *parent, const QString &name, const Place &at)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    // Without this the label would not paint the Window colour that paintSample sets.
    l->setAutoFillBackground(true);
    l->setGeometry(pixels(at));
    return l;
}

// Takes the colour as the grid keeps it, an OLE number with blue in the high byte, and converts it
// for the palette.
void paintSample(QLabel *sample, qint64 bgr)
{
    QPalette p = sample->palette();
    p.setColor(QPalette::Window, platform::oleColor(quint32(bgr)));
    sample->setPalette(p);
}

} // namespace

fomFlxHyozi::fomFlxHyozi(CompetitionState &mdl, ScoreCardGrids card, Hooks hooks, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mdl_(mdl), card_(card), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("fomFlxHyozi"));
    setWindowTitle(QStringLiteral("PK98 ラップ、セクション数の表示設定"));
    // The four builders come first because the event filter and Form_Load use the controls they
    // create.
    buildLapSecFrame();
    buildSizeFrame();
    buildFontAndColours();
    buildButtons();
    for (QLineEdit *box : {txtLapSec[0], txtLapSec[1], txtSelSize[0], txtSelSize[1]})
        box->installEventFilter(this);
    platform::growLabelsToTheirText(this);
    setFixedSize(twipsToPixels(6480), twipsToPixels(4200));
    // Runs last: it fills all the controls and lays out the card, so the dialog opens already
    // showing the file's settings.
    Form_Load();
}

void fomFlxHyozi::buildLapSecFrame()
{
    frmLapSec = new QGroupBox(QStringLiteral("ﾗｯﾌﾟ・ｾｸｼｮﾝ"), this);
    frmLapSec->setObjectName(QStringLiteral("frmLapSec"));
    frmLapSec->setGeometry(pixels(Place{120, 120, 3000, 1850}));
    lblLapMsg = placedLabel(frmLapSec, QStringLiteral("ラップ数"), 180, 390);
    lblLapMsg->setObjectName(QStringLiteral("lblLapMsg"));
    lblSecMsg = placedLabel(frmLapSec, QStringLiteral("セクション数"), 180, 810);
    lblSecMsg->setObjectName(QStringLiteral("lblSecMsg"));
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the lap row at the top and index 1 the section row below it; the rest of the
        // class relies on this numbering.
        std::tie(txtLapSec[std::size_t(i)], updLapSec[std::size_t(i)]) =
            numberWithUpDown(frmLapSec, QStringLiteral("txtLapSec"), QStringLiteral("updLapSec"), i,
                             Place{1560, i == 0 ? 360 : 780, 540, 300});
        connect(updLapSec[std::size_t(i)], &QAbstractSlider::valueChanged, this,
                [this, i](int v) { upDownChanged(txtLapSec[std::size_t(i)], v); });
    }
    chcLap = new QCheckBox(QStringLiteral("全ラップ表示"), frmLapSec);
    chcLap->setObjectName(QStringLiteral("chcLap"));
    chcSEc = new QCheckBox(QStringLiteral("全セクション表示"), frmLapSec);
    chcSEc->setObjectName(QStringLiteral("chcSEc"));
    // Each box is paired with the working byte it drives. The pointers lead to members of this
    // dialog, so the handlers may keep them after the array is gone.
    const std::pair<QCheckBox *, std::uint8_t *> checks[] = {{chcLap, &showAllLaps_},
                                                             {chcSEc, &showAllSections_}};
    int top = 1200;
    for (const auto &[box, flag] : checks) {
        box->adjustSize();
        box->move(twipsToPixels(180), twipsToPixels(top));
        top += 300;
        // Unlike the up-downs, a toggle lays the card out even while the dialog fills itself;
        // loading_ is still 1 then, and layOutCard hands it on to FlxLayout.
        connect(box, &QCheckBox::toggled, this, [this, f = flag](bool on) {
            *f = on ? 1 : 0;
            layOutCard();
        });
    }
}

void fomFlxHyozi::buildSizeFrame()
{
    frmSelSize = new QGroupBox(QStringLiteral("ｻｲｽﾞ変更"), this);
    frmSelSize->setObjectName(QStringLiteral("frmSelSize"));
    frmSelSize->setGeometry(pixels(Place{3240, 120, 3120, 1850}));
    placedLabel(frmSelSize, QStringLiteral("拡大縮小（縦）"), 150, 390);
    placedLabel(frmSelSize, QStringLiteral("（横）"), 1080, 810);
    for (int i = 0; i < 2; ++i) {
        // The rows stand in reverse here: index 1, the vertical scale, is the upper one at 360 and
        // index 0, the horizontal scale, the lower one at 780.
        std::tie(txtSelSize[std::size_t(i)], updSelSize[std::size_t(i)]) =
            numberWithUpDown(frmSelSize, QStringLiteral("txtSelSize"), QStringLiteral("updSelSize"),
                             i, Place{1800, i == 1 ? 360 : 780, 540, 300});
        connect(updSelSize[std::size_t(i)], &QAbstractSlider::valueChanged, this,
                [this, i](int v) { upDownChanged(txtSelSize[std::size_t(i)], v); });
    }
    placedLabel(frmSelSize, QStringLiteral("フォントサイズ"), 150, 1230);
    optFontSize[1] = new QRadioButton(QStringLiteral("連動"), frmSelSize);
    optFontSize[1]->move(twipsToPixels(1500), twipsToPixels(1200));
    optFontSize[0] = new QRadioButton(frmSelSize);
    optFontSize[0]->move(twipsToPixels(150), twipsToPixels(1500));
    for (int i = 0; i < 2; ++i) {
        QRadioButton *o = optFontSize[std::size_t(i)];
        o->setObjectName(QStringLiteral("optFontSize%1").arg(i));
        // Moving the choice makes both radio buttons signal, one off and one on. Skipping the one
        // that goes off gives a single layout for each change.
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            // Linked is kept as -1 and fixed as 0; readers of this field test for non-zero.
            fontLinked_ = optFontSize[1]->isChecked() ? -1 : 0;
            layOutCard();
        });
    }
    // Only the linked button is sized here. The other has no text yet and gets its size in
    // setFixedSizeCaption.
    optFontSize[1]->adjustSize();
}

void fomFlxHyozi::buildFontAndColours()
{
    CmdFont[0] = new QPushButton(QStringLiteral("フォント(共通)"), this);
    CmdFont[0]->setGeometry(pixels(Place{120, 2100, 1800, 375}));
    placedLabel(this, QStringLiteral("減点色のｻﾝﾌﾟﾙ"), 2100, 2160);
    lblSelColor[0] =
        colourSample(this, QStringLiteral("lblSelColor0"), Place{3600, 2100, 600, 375});

    frmSelColor = new QGroupBox(QStringLiteral("ｽｺｱ項目の色"), this);
    frmSelColor->setObjectName(QStringLiteral("frmSelColor"));
    frmSelColor->setGeometry(pixels(Place{120, 2580, 6240, 900}));
    CmdFont[1] = new QPushButton(QStringLiteral("文字色"), frmSelColor);
    CmdFont[1]->setGeometry(pixels(Place{150, 360, 1200, 375}));
    lblSelColor[1] =
        colourSample(frmSelColor, QStringLiteral("lblSelColor1"), Place{1440, 360, 600, 375});
    CmdFont[2] = new QPushButton(QStringLiteral("背景色"), frmSelColor);
    CmdFont[2]->setGeometry(pixels(Place{2280, 360, 1200, 375}));
    lblSelColor[2] =
        colourSample(frmSelColor, QStringLiteral("lblSelColor2"), Place{3570, 360, 600, 375});
    placedLabel(frmSelColor, QStringLiteral("項目の色ｻﾝﾌﾟﾙ"), 4400, 420);
    for (int i = 0; i < 3; ++i) {
        CmdFont[std::size_t(i)]->setObjectName(QStringLiteral("CmdFont%1").arg(i));
        // Keeps Enter from pressing this button, which a QDialog would otherwise allow for its
        // push buttons.
        CmdFont[std::size_t(i)]->setAutoDefault(false);
        connect(CmdFont[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { CmdFont_Click(i); });
    }
}

void fomFlxHyozi::buildButtons()
{
    // The buttons stand in this order from left to right, while the index is the number
    // cmdEnd_Click switches on, so moving an entry does not change what its button does.
    const struct
    {
        int index;
        const char *text;
    } order[] = {
        {2, "初期に戻す"}, {3, "元に戻す"}, {4, "設定を流用"}, {0, "キャンセル"}, {1, "OK"}};
    int left = 120;
    for (const auto &b : order) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QStringLiteral("cmdEnd%1").arg(b.index));
        button->setAutoDefault(false);
        button->setGeometry(pixels(Place{left, 3660, 1200, 375}));
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { cmdEnd_Click(i); });
        cmdEnd[std::size_t(b.index)] = button;
        // Each button is 1200 wide with a gap of 60. The fifth starts at 120 + 4 * 1260 = 5160 and
        // ends at 6360, inside the form's 6480.
        left += 1260;
    }
}

// --- opening and showing values

void fomFlxHyozi::Form_Load()
{
    // setRange can move a value and raise valueChanged; the flag makes upDownChanged ignore that.
    // It stays set until showSettings clears it.
    loading_ = 1;
    // The ranges must stand before showSettings, since setValue cuts a value to the range in
    // force.
    updLapSec[1]->setRange(1, kMaxSections);
    updLapSec[0]->setRange(1, kMaxLaps);
    ScoreCardSettings s;
    // A file that cannot be read and one without settings both lead to the defaults; loadStored
    // has already told the operator about a failed read.
    if (!loadStored(s))
        s = defaultScoreCardSettings();
    mdl_.GridMaxSections = s.SectionsShown;
    mdl_.GridMaxLaps = s.LapsShown;
    showSettings(s);
}

// The working values and every control take the settings; the card is laid out with them.
void fomFlxHyozi::showSettings(const ScoreCardSettings &s)
{
    // Set again here because the undo, reset and take-over buttons call this method directly,
    // without Form_Load.
    loading_ = 1;
    showAllSections_ = s.ShowAllSections;
    showAllLaps_ = s.ShowAllLaps;
    fontLinked_ = s.FontLinked;
    fixedFontSize_ = s.FixedFontSize;

    txtLapSec[1]->setText(QString::number(s.SectionsShown));
    // The box text is set separately above, because upDownChanged returns early while loading and
    // would not copy the value.
    updLapSec[1]->setValue(s.SectionsShown);
    lblSecMsg->setText(QStringLiteral("セクション数"));
    chcSEc->setChecked(s.ShowAllSections != 0);
    // At the largest count every section is already shown, so the show-all box has nothing to add
    // and is greyed.
    chcSEc->setEnabled(s.SectionsShown < kMaxSections);
    txtLapSec[0]->setText(QString::number(s.LapsShown));
    updLapSec[0]->setValue(s.LapsShown);
    lblLapMsg->setText(QStringLiteral("ラップ数"));
    chcLap->setChecked(s.ShowAllLaps != 0);
    chcLap->setEnabled(s.LapsShown < kMaxLaps);

    // The order follows the index of txtSelSize: columns (horizontal) first, rows (vertical)
    // second.
    const std::uint8_t scales[2] = {s.ColumnScale, s.RowScale};
    for (int i = 0; i < 2; ++i) {
        txtSelSize[std::size_t(i)]->setText(QString::number(scales[i]));
        updSelSize[std::size_t(i)]->setRange(1, kMaxScale);
        updSelSize[std::size_t(i)]->setValue(scales[i]);
    }
    optFontSize[s.FontLinked != 0 ? 1 : 0]->setChecked(true);
    // Checking the button above may have run its handler, which writes -1 or 0; this puts back the
    // value exactly as it was stored.
    fontLinked_ = s.FontLinked;
    setFixedSizeCaption();
    // Cleared only once all controls hold the new values, so the layout that follows is a normal
    // one and later up-down changes count again.
    loading_ = 0;
    layOutCard();
    showColourSamples();
}

void fomFlxHyozi::showColourSamples()
{
    // The colours come from the card, not from the settings record, so whoever changes the look
    // must put it on the card before calling this.
    const GridLook look = cardLook(card_);
    paintSample(lblSelColor[0], look.foreColor);
    paintSample(lblSelColor[1], look.foreColorFixed);
    paintSample(lblSelColor[2], look.backColorFixed);
}

void fomFlxHyozi::setFixedSizeCaption()
{
    optFontSize[0]->setText(QStringLiteral("解除 ( ") + QString::number(fixedFontSize_) +
                            QStringLiteral("ﾎﾟｲﾝﾄ)"));
    // The width depends on the number of digits, so the button is sized anew with each caption.
    optFontSize[0]->adjustSize();
}

ScoreCardSettings fomFlxHyozi::CollectSettings() const
{
    ScoreCardSettings s;
    s.ShowAllSections = showAllSections_;
    s.ShowAllLaps = showAllLaps_;
    // Counts and scales are taken from the up-downs, whose ranges bound them, rather than parsed
    // from the box texts.
    s.SectionsShown = std::uint8_t(updLapSec[1]->value());
    s.LapsShown = std::uint8_t(updLapSec[0]->value());
    s.ColumnScale = std::uint8_t(updSelSize[0]->value());
    s.RowScale = std::uint8_t(updSelSize[1]->value());
    s.FontLinked = fontLinked_;
    s.FixedFontSize = fixedFontSize_;
    return s;
}

// An up-down's change (not while the dialog fills itself): its box shows the value, each
// show-all box is offered while its count is below the largest, and the card is laid out.
void fomFlxHyozi::upDownChanged(QLineEdit *box, int value)
{
    // While showSettings fills the controls, some still hold old values; a layout from here would
    // mix the two sets.
    if (loading_ == 1)
        return;
    box->setText(QString::number(value));
    chcLap->setEnabled(updLapSec[0]->value() != kMaxLaps);
    chcSEc->setEnabled(updLapSec[1]->value() != kMaxSections);
    layOutCard();
}

void fomFlxHyozi::layOutCard()
{
    // Gathers the current control values afresh for every layout, so a handler must update its
    // working field before calling this.
    ScoreCardSettings s = CollectSettings();
    FlxLayout(s, loading_, mdl_, card_);
}

// The number boxes take no keys: their values change through their up-downs only.
bool fomFlxHyozi::eventFilter(QObject *watched, QEvent *event)
{
    // The counts are set by their up-down buttons only: the boxes take no key (Tab and Shift+Tab
    // still move the focus on) and no composition.
    const bool moves = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab ||
                        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backtab);
    // A swallowed key press goes no further, so Escape or Enter pressed in one of these boxes does
    // not reach the dialog either.
    if ((event->type() == QEvent::KeyPress && !moves) || event->type() == QEvent::InputMethod) {
        for (QLineEdit *box : {txtLapSec[0], txtLapSec[1], txtSelSize[0], txtSelSize[1]})
            if (watched == box)
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- the buttons

void fomFlxHyozi::cmdEnd_Click(int index)
{
    switch (index) {
    case 0:
        // Goes through the override below, as Escape and the window's close button do, so all of
        // them restore the card.
        reject();
        break;
    case 1:
        // The dialog closes only after a successful save; otherwise it stays open with the values
        // as they were entered.
        if (storeSettings())
            accept();
        break;
    case 2:
        resetToDefaults();
        break;
    case 3:
        undoChanges();
        break;
    case 4:
        TakeOverSettings();
        break;
    default:
        break;
    }
}

// Only looks into the header and leaves the card alone, unlike loadStored, which also puts the
// file's font and colours on it. An unreadable file counts as holding no settings, and no message
// is shown here.
bool fomFlxHyozi::fileHoldsSettings()
{
    common::EventHeader h;
    if (!common::readHeader(QString::fromStdString(mdl_.CurrentEventPath), h))
        return false;
    return readDisplayBlock(h).has_value();
}

// Closing by any way but OK puts back what the file holds, or the defaults when it holds none.
void fomFlxHyozi::reject()
{
    // The card is put right before the base class closes the dialog. OK ends through accept() and
    // so never comes this way.
    if (fileHoldsSettings())
        cancelChanges();
    else
        resetToDefaults();
    QDialog::reject();
}

// The settings stored in an event file (empty path: the open one), their font and colours put
// on the card. False when the file holds none or cannot be read (the operator is told).
bool fomFlxHyozi::loadStored(ScoreCardSettings &s, const QString &path)
{
    QString error;
    // Three outcomes: a failed read shows a message and gives false, a file without settings gives
    // false silently, and stored settings give true. Callers see no difference between the first
    // two.
    if (!FlxSetLoad(s, path.toStdString(), mdl_, card_, &error)) {
        showEventFileError(this, EventFileAccess::Read,
                           path.isEmpty() ? QString::fromStdString(mdl_.CurrentEventPath) : path,
                           error);
        return false;
    }
    return hasStoredSettings(s);
}

void fomFlxHyozi::cancelChanges()
{
    ScoreCardSettings s;
    // If the file cannot be read at this second attempt, the card keeps its present layout and the
    // dialog still closes.
    if (!loadStored(s))
        return;
    // Only the working fields and the card are reset; the controls are left as they are because
    // the dialog is about to close.
    showAllSections_ = s.ShowAllSections;
    showAllLaps_ = s.ShowAllLaps;
    fontLinked_ = s.FontLinked;
    FlxLayout(s, 0, mdl_, card_);
}

// OK: the settings and the card's look go into the file; a failed write keeps the dialog open.
bool fomFlxHyozi::storeSettings()
{
    // The working fields are taken from the controls once more, because CollectSettings reads the
    // flags from the fields and not from the boxes.
    showAllSections_ = chcSEc->isChecked() ? 1 : 0;
    showAllLaps_ = chcLap->isChecked() ? 1 : 0;
    fontLinked_ = optFontSize[1]->isChecked() ? -1 : 0;
    ScoreCardSettings s = CollectSettings();
    QString error;
    if (!FlxSetSave(s, mdl_, card_, &error)) {
        showEventFileError(this, EventFileAccess::Write,
                           QString::fromStdString(mdl_.CurrentEventPath), error);
        // Returned before the layout and the window fit, so a failed save changes neither.
        return false;
    }
    FlxLayout(s, 0, mdl_, card_);
    // The hook is optional, and calling an empty std::function would throw. It runs after the
    // layout so that the window is fitted to the final card.
    if (hooks_.meWidthRset)
        hooks_.meWidthRset();
    return true;
}

void fomFlxHyozi::resetToDefaults()
{
    GridLook look;
    look.fontName = kDefaultFontName;
    look.fontSize = float(kDefaultFontSize);
    look.foreColor = kBlack;
    look.foreColorFixed = kBlack;
    look.backColorFixed = kGrey;
    // The look goes on the card before showSettings, which ends by reading the colour samples back
    // from it. Nothing is saved here; the defaults reach the file only through OK.
    applyLook(card_, look);
    fixedFontSize_ = kDefaultFontSize;
    showSettings(defaultScoreCardSettings());
}

void fomFlxHyozi::undoChanges()
{
    // Asking first separates a file without settings, where undo means the defaults, from a file
    // whose settings are to be loaded again.
    if (!fileHoldsSettings()) {
        resetToDefaults();
        return;
    }
    ScoreCardSettings s;
    // Should this second read fail, the controls keep the values they show.
    if (loadStored(s))
        showSettings(s);
}

void fomFlxHyozi::TakeOverSettings()
{
    platform::FileDialog dialog(this, QStringLiteral("大会を選択"));
    dialog.setObjectName(QStringLiteral("cdlFlxFont"));
    dialog.setNameFilter(QStringLiteral("Vek98ファイル (*.vek)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancelling the file choice leaves card and controls untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ScoreCardSettings s;
    // The chosen file is only a source: its values fill this dialog, and OK later writes them to
    // the open event's file. If it holds no settings, the controls stay as they are.
    if (loadStored(s, dialog.selectedFiles().first()))
        showSettings(s);
}

// --- font and colours

void fomFlxHyozi::CmdFont_Click(int index)
{
    if (index == 0)
        chooseCardFont();
    else
        chooseHeaderColour(index);
}

// The font of the card and the totals line; the penalty-mark colour is chosen after the font.
void fomFlxHyozi::chooseCardFont()
{
    GridLook look = cardLook(card_);
    QFont start(look.fontName);
    // Starts from the plain point size, because the size on the card is multiplied by the screen
    // scale.
    start.setPointSize(fixedFontSize_);
    start.setBold(look.bold);
    start.setItalic(look.italic);
    start.setUnderline(look.underline);
    start.setStrikeOut(look.strikethrough);
    QFontDialog fonts(start, this);
    fonts.setObjectName(QStringLiteral("cdlFlxFont"));
    // The toolkit's own dialog is asked for because its size box is reached below as a child
    // widget, which a native dialog would not offer.
    fonts.setOption(QFontDialog::DontUseNativeDialog, true);
    // The size box takes the focus by Tab as the dialog's other controls do (the toolkit's
    // dialog gives it the focus by a click only).
    for (QLineEdit *box : fonts.findChildren<QLineEdit *>())
        if (!box->isReadOnly())
            box->setFocusPolicy(Qt::StrongFocus);
    // Cancelling here drops everything, while cancelling the colour dialog that follows only keeps
    // the old colour and still applies the chosen font.
    if (fonts.exec() != QDialog::Accepted)
        return;
    const QFont chosen = fonts.selectedFont();
    QColorDialog colours(platform::oleColor(quint32(look.foreColor)), this);
    colours.setObjectName(QStringLiteral("cdlFlxFont"));
    colours.setWindowTitle(QStringLiteral("減点の色"));
    colours.setOption(QColorDialog::DontUseNativeDialog, true);
    if (colours.exec() == QDialog::Accepted)
        look.foreColor = std::int32_t(platform::toOleColor(colours.selectedColor()));

    const double size = chosen.pointSizeF();
    // Rounded to whole points and held within 1..255 to fit the byte. Under the usual rounding
    // mode halves go to the even number: 10.5 becomes 10 and 11.5 becomes 12.
    fixedFontSize_ = std::uint8_t(std::clamp(int(std::nearbyint(size)), 1, 255));
    // A scale that is zero or negative counts as 1, so the font size cannot vanish.
    const float scale = mdl_.ScreenScale > 0 ? mdl_.ScreenScale : 1.0f;
    look.fontName = chosen.family();
    // The card gets the unrounded size times the scale: 10.5 points at a scale of 1.5 give 15.75,
    // while the caption shows 10.
    look.fontSize = float(size * scale);
    look.bold = chosen.bold();
    look.italic = chosen.italic();
    look.underline = chosen.underline();
    look.strikethrough = chosen.strikeOut();
    applyLook(card_, look);
    paintSample(lblSelColor[0], look.foreColor);
    setFixedSizeCaption();
    // Last, so that CollectSettings passes on the new fixed size and the card already carries the
    // new font.
    layOutCard();
}

void fomFlxHyozi::chooseHeaderColour(int index)
{
    // The card grid is a pointer that may be null; then there is no colour to start from or to
    // set.
    if (!card_.card)
        return;
    const qint64 current = index == 1 ? card_.card->foreColorFixed() : card_.card->backColorFixed();
    QColorDialog dialog(platform::oleColor(quint32(current)), this);
    dialog.setObjectName(QStringLiteral("cdlFlxFont"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const qint64 chosen = qint64(platform::toOleColor(dialog.selectedColor()));
    // The colour goes straight to the grid and is not part of CollectSettings; storeSettings hands
    // the card itself to FlxSetSave.
    if (index == 1)
        card_.card->setForeColorFixed(chosen);
    else
        card_.card->setBackColorFixed(chosen);
    // Button and sample share their index, 1 for the header text and 2 for its background, so the
    // index picks the sample directly.
    paintSample(lblSelColor[std::size_t(index)], chosen);
}

} // namespace scoring
