#include "scoring/cardintake/fomCardSeid.h"

#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardSeidCheck.h"
#include "scoring/cardintake/CardSettings.h"
#include "scoring/ranking/RankingSearch.h"

#include "common/BibRules.h"
#include "common/widgets/mdlMove.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"
#include "platform/UpDown.h"
#include "platform/messaging.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace scoring {

using platform::pixels;
using platform::Place;
using platform::twipsToPixels;

namespace {

// Colours of the sixteen standard colours (0x00BBGGRR).
constexpr qint64 kDarkBlue = 0x800000; // colour 1
constexpr qint64 kLightRed = 0x0000FF; // colour 12
constexpr qint64 kWhite = 0xFFFFFF;    // colour 15

constexpr int kGridLeft = 330, kGridTop = 840;
constexpr int kRowHeight = 220;
constexpr int kColWidths[seid::kGridCols] = {380, 250, 270, 250, 250, 250, 250, 250};
constexpr int kWindowWidth = 4740;
constexpr int kClearCard = 138;

const QString kPunktaTitle = QStringLiteral("ドヴ Punkta");
const QString kSaveFailedTitle = QStringLiteral("カード読取り精度");
const QString kThresholdRange = QStringLiteral("ﾊﾟﾝﾁ読取り精度は 1～9 の数字で設定してください。");
// The threshold the box may hold: 1 to 9, or 0, which the settings read back as the usual 6.
constexpr int kThresholdLow = 0, kThresholdHigh = 9;

int gridHeightTwips()
{
    return seid::kGridRows * kRowHeight + 100;
}

// The picture over the two top cells of columns 2 and 3: "クラス" above "ラップ" with a line
// between them.
class ClassLapPicture : public QWidget
{
public:
    explicit ClassLapPicture(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picClassLap"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPointSizeF(7.5);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(Qt::black);
        const int middle = height() / 2;
        p.drawLine(0, middle, width(), middle);
        const QRect top(twipsToPixels(48), 0, width(), middle);
        const QRect bottom(twipsToPixels(66), middle, width(), height() - middle);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("クラス"));
        p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ラップ"));
    }
};

// The threshold's rule, quiet as its keys are: a character no key puts in the box (anything but a
// digit, a full-width one taken as its digit) is dropped without a sound by every road, as the
// key filter drops it; each digit then replaces the box's first character wherever it was put (a
// typed key, a drop or the middle button beside the digit, the input method's commit), so the box
// holds one digit and the last one brought in stands: "-6" brought onto "0" leaves "6", not "06".
class ThresholdValidator : public platform::RangeValidator
{
public:
    using RangeValidator::RangeValidator;

    State validate(QString &input, int &pos) const override
    {
        QString kept;
        int at = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (platform::isAsciiDigit(platform::narrowDigit(input.at(i))))
                kept += input.at(i);
            else if (i < pos)
                --at;
        }
        input = kept;
        pos = at;
        return RangeValidator::validate(input, pos);
    }

protected:
    bool judge(const Change &change, QString &text, int &pos) const override
    {
        QString kept = change.before;
        bool taken = false;
        for (const QChar c : change.added) {
            if (const QString replaced = c + kept.mid(1); holdsValue(replaced))
                kept = replaced;
            else if (holdsValue(QString(c)))
                kept = c;
            else
                continue;
            taken = true;
        }
        if (!taken)
            return false;
        text = kept;
        pos = 1;
        return true;
    }
};

} // namespace

fomCardSeid::fomCardSeid(CompetitionState &mdl, const WorkingGrids &grids, Hooks hooks,
                         QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mdl_(mdl), grids_(grids), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("fomCardSeid"));
    setWindowTitle(QStringLiteral("カード読取り精度"));
    // Other programs see the window open by its class and caption, as the program's main window.
    platform::messaging::WindowRegistration::attach(this, "fomCardSeid");
    buildControls();
    Form_Load(mainWindow);
}

fomCardSeid::~fomCardSeid()
{
    Form_Unload();
}

void fomCardSeid::buildControls()
{
    txtRider = new QPlainTextEdit(this);
    txtRider->setObjectName(QStringLiteral("txtRider"));
    txtRider->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtRider->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRider->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtRider->setGeometry(pixels(Place{345, 345, 2250, 510}));
    buildGrid();

    lblDatMsg = new QLabel(this);
    lblDatMsg->setObjectName(QStringLiteral("lblDatMsg"));
    QPalette red = lblDatMsg->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblDatMsg->setPalette(red);
    lblDatMsg->setGeometry(pixels(Place{345, kGridTop + gridHeightTwips() + 32, 1710, 210}));

    buildSettingsFrame();

    const struct
    {
        const char *text;
        int top;
    } buttons[] = {{"ｷｬﾝｾﾙ", 5175}, {"設定終了", 5670}, {"表示をｸﾘｱ", 4710}};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(buttons[i].text), this);
        b->setObjectName(QStringLiteral("cmdEnd%1").arg(i));
        b->setAutoDefault(false);
        b->setGeometry(pixels(Place{2910, buttons[i].top, 1500, 375}));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdEnd_Click(i); });
        cmdEnd[std::size_t(i)] = b;
    }
    platform::growLabelsToTheirText(this);
    setFixedSize(twipsToPixels(kWindowWidth),
                 std::max(twipsToPixels(kGridTop + gridHeightTwips() + 300),
                          lblDatMsg->geometry().bottom() + twipsToPixels(60)));
}

void fomCardSeid::buildGrid()
{
    grid = new platform::Grid(seid::kGridRows, seid::kGridCols, seid::kFixedRows, seid::kFixedCols,
                              this);
    MSFlexGrid1 = new platform::GridView(grid, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = MSFlexGrid1->font();
    f.setPointSizeF(7.5);
    MSFlexGrid1->setFont(f);
    // Rows and columns as the table gives them, or as large as the face needs for the texts.
    const QFontMetrics fm(f);
    const int rowTwips = std::max(kRowHeight, platform::pixelsToTwips(fm.height() + 2));
    int gridTwips = 100;
    for (int c = 0; c < seid::kGridCols; ++c) {
        int textPixels = fm.horizontalAdvance(QStringLiteral("9"));
        for (int r = 0; r < seid::kGridRows; ++r)
            textPixels = std::max(textPixels, fm.horizontalAdvance(seid::fixedText(r, c)));
        const int colTwips = std::max(kColWidths[c], platform::pixelsToTwips(textPixels + 8));
        gridTwips += colTwips;
        grid->setColWidth(c, colTwips);
        grid->setColAlignment(c, platform::AlignCenterCenter);
        grid->setFixedAlignment(c, platform::AlignCenterCenter);
    }
    for (int r = 0; r < seid::kGridRows; ++r) {
        grid->setRowHeight(r, rowTwips);
        for (int c = 0; c < seid::kGridCols; ++c)
            grid->setTextMatrix(r, c, seid::fixedText(r, c));
        grid->setCellBackColor(r, 1, kWhite);
    }
    for (int r = 0; r < 2; ++r)
        for (int c = 4; c < seid::kGridCols; ++c)
            grid->setCellBackColor(r, c, kWhite);
    MSFlexGrid1->setGeometry(twipsToPixels(kGridLeft), twipsToPixels(kGridTop),
                             twipsToPixels(gridTwips),
                             twipsToPixels(seid::kGridRows * rowTwips + 100));

    // Only the card is shown: no cell is selected. Tab still reaches it (the arrows scroll it); a
    // click leaves the focus where it is.
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setFocusPolicy(Qt::TabFocus);

    // The picture lies over the fixed cells of the two top rows, in front of the grid.
    auto *picture = new ClassLapPicture(this);
    const int col2 = grid->colWidth(0) + grid->colWidth(1);
    const QPoint cells =
        MSFlexGrid1->pos() + QPoint(MSFlexGrid1->frameWidth(), MSFlexGrid1->frameWidth());
    picture->setGeometry(cells.x() + twipsToPixels(col2 + 40), cells.y() + twipsToPixels(48),
                         twipsToPixels(grid->colWidth(2) + grid->colWidth(3) - 8),
                         twipsToPixels(2 * rowTwips + 8) - twipsToPixels(48));
    picture->raise();
}

namespace {
// Pixels a group caption keeps clear of its box's lines.
constexpr int kCaptionGap = 3;
} // namespace

void fomCardSeid::buildSettingsFrame()
{
    Frame1 = new QGroupBox(QStringLiteral("設定"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(pixels(Place{2760, 510, 1815, 3810}));
    Shape1[0] = new QFrame(Frame1);
    Shape1[0]->setGeometry(pixels(Place{150, 345, 1545, 1440}));
    Shape1[1] = new QFrame(Frame1);
    Shape1[1]->setGeometry(pixels(Place{150, 2130, 1545, 1395}));
    for (int i = 0; i < 2; ++i) {
        Shape1[std::size_t(i)]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[std::size_t(i)]->setFrameShape(QFrame::Box);
        Shape1[std::size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const Place captions[] = {{660, 495, 0, 0}, {330, 1245, 1155, 435}, {720, 2310, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        QLabel *l = platform::placedLabel(Frame1, {}, captions[i].left, captions[i].top);
        l->setObjectName(QStringLiteral("lblSeidMsg%1").arg(i));
        lblSeidMsg[std::size_t(i)] = l;
    }
    lblSeidMsg[1]->setWordWrap(true);
    lblSeidMsg[1]->setGeometry(pixels(captions[1]));

    txtSeid = new QLineEdit(Frame1);
    txtSeid->setObjectName(QStringLiteral("txtSeid"));
    txtSeid->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSeid->setContextMenuPolicy(Qt::NoContextMenu);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(9.75);
    txtSeid->setFont(f);
    // The up-down sits against the box's right edge.
    txtSeid->setGeometry(pixels(Place{540, 825, 570, 330}));
    txtSeid->installEventFilter(this);
    seidRange_ = new ThresholdValidator(txtSeid, kThresholdLow, kThresholdHigh);
    updSeid = new platform::UpDown(Frame1);
    updSeid->setObjectName(QStringLiteral("updSeid"));
    updSeid->setGeometry(pixels(Place{1110, 825, 240, 330}));
    connect(updSeid, &QAbstractSlider::valueChanged, this, [this](int value) {
        txtSeid->setText(QString::number(value));
        mdl_.PunchThreshold = value;
    });

    const char *options[] = {"通常(499迄)", "全て読取る"};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(QString::fromUtf8(options[i]), Frame1);
        o->setObjectName(QStringLiteral("optZnoRead%1").arg(i));
        o->adjustSize();
        o->move(twipsToPixels(240), twipsToPixels(i == 0 ? 2700 : 3090));
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                mdl_.ReadAllBibs = (i == 1);
        });
        optZnoRead[std::size_t(i)] = o;
    }
}

void fomCardSeid::Form_Load(QWidget *mainWindow)
{
    readClassSlot_ = mdl_.CurrentClassSlot;
    mdl_.OpenSideForms |= kSideReadingAccuracy;
    common::mdlMove::FormTopMost(this, true);
    // A load that had to save and was refused is told; the window opens with what was read.
    if (const common::SaveOutcome saved = CardSetLoad(mdl_); !saved)
        platform::msgBox(saved.text(kCardSettingsNotSaved), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, kSaveFailedTitle, 1, mainWindow);
    lblDatMsg->setVisible(false);
    txtSeid->setText(QString::number(mdl_.PunchThreshold));
    // A stored threshold above the up-down's range stays as stored until it is stepped.
    const int stored = mdl_.PunchThreshold;
    updSeid->setMaximum(9);
    updSeid->setValue(stored);
    updSeid->setMinimum(1);
    if (stored != updSeid->value()) {
        mdl_.PunchThreshold = stored;
        txtSeid->setText(QString::number(stored));
    }
    lblSeidMsg[0]->setText(QStringLiteral("ﾊﾟﾝﾁ読取り精度"));
    lblSeidMsg[1]->setText(QStringLiteral("設定値は５～７を推薦。"));
    lblSeidMsg[2]->setText(QStringLiteral("ｾﾞｯｹﾝの読取り"));
    for (QLabel *l : {lblSeidMsg[0], lblSeidMsg[2]})
        l->adjustSize();
    platform::growLabelsToTheirText(Frame1);
    // The two group captions keep their places unless their text would touch the box of their
    // group: then they move left (and down) just enough to keep clear of its lines.
    for (int i = 0; i < 2; ++i) {
        QLabel *l = lblSeidMsg[i == 0 ? 0 : 2];
        const QRect inner = Shape1[std::size_t(i)]->geometry().adjusted(kCaptionGap, kCaptionGap,
                                                                        -kCaptionGap, -kCaptionGap);
        const int left = std::max(inner.left(), std::min(l->x(), inner.right() + 1 - l->width()));
        const int top = std::max(inner.top(), l->y());
        l->move(left, top);
    }
    optZnoRead[mdl_.ReadAllBibs ? 1 : 0]->setChecked(true);
    if (mainWindow)
        move(mainWindow->pos() + QPoint(twipsToPixels(2000), twipsToPixels(800)));
    CardSeidDat();
}

void fomCardSeid::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void fomCardSeid::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    mdl_.OpenSideForms &= std::uint8_t(~kSideReadingAccuracy);
}

void fomCardSeid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        cmdEnd[0]->setFocus();
    QDialog::changeEvent(event);
}

bool fomCardSeid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSeid && event->type() == QEvent::KeyPress)
        return txtSeid_KeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// Only digits reach the box (a full-width one as its digit); the box's rule makes each one
// replace its first character.
bool fomCardSeid::txtSeid_KeyPress(QKeyEvent *event)
{
    // The paste keys are no keys of the box: handed on to the window, which has no use for them.
    if (event->matches(QKeySequence::Paste)) {
        event->ignore();
        return true;
    }
    // Tab and Shift+Tab move the focus on.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    const QString text = event->text();
    return text.size() != 1 || !platform::isAsciiDigit(platform::narrowDigit(text.at(0)));
}

void fomCardSeid::CardSeidDat()
{
    const QString text = QString::fromStdString(mdl_.LastCardData);
    if (text.startsWith(QLatin1String("-1"))) {
        platform::msgBox(text.mid(2), platform::MsgButtons::Ok, platform::MsgIcon::None,
                         kPunktaTitle, 1, this);
        return;
    }
    const std::string record = seid::cardDigits(mdl_.LastCardData);
    showDigits(record);
    showCount(record);
    CardClassCheck(record);
}

void fomCardSeid::showDigits(const std::string &record)
{
    grid->setRedraw(false);
    for (const seid::PunchCell &cell : seid::punchCells()) {
        const int d = card::punchValue(record, cell.pos);
        const seid::Mark mark = seid::markOf(d, mdl_.PunchThreshold);
        grid->setTextMatrix(cell.row, cell.col,
                            mark == seid::Mark::None ? QString() : QString::number(d));
        grid->setCellFontBold(cell.row, cell.col, mark != seid::Mark::None);
        grid->setCellForeColor(cell.row, cell.col,
                               mark == seid::Mark::Faint ? kLightRed : kDarkBlue);
    }
    grid->setRedraw(true);
}

void fomCardSeid::showCount(const std::string &record)
{
    const auto n = record.size();
    const bool shortCard = n >= 1 && n < std::size_t(card::kRecordLength);
    lblDatMsg->setText(QStringLiteral("受信 ") + QString::number(n));
    lblDatMsg->setVisible(shortCard);
}

void fomCardSeid::CardClassCheck(const std::string &record)
{
    const std::optional<int> slot = seid::CardClassCheck(record, mdl_.PunchThreshold);
    if (!slot) {
        txtRider->setPlainText(QString());
        return;
    }
    readClassSlot_ = *slot;
    const QString className = hooks_.classCaption ? hooks_.classCaption(*slot) : QString();
    txtRider->setPlainText(className);
    CardZnoCheck(record, className);
}

void fomCardSeid::CardZnoCheck(const std::string &record, const QString &className)
{
    const seid::BibCheck bib = seid::CardZnoCheck(record, mdl_.PunchThreshold);
    if (bib.result == seid::BibCheck::NoBib)
        txtRider->setPlainText(QString());
    if (bib.result != seid::BibCheck::Read)
        return;
    QString shown = className + QStringLiteral("  ") + common::ZnoCH099(bib.value);
    const std::size_t slot = std::size_t(readClassSlot_);
    const int key = common::ZnoSwap1099(bib.value, mdl_.LowBibsFirst == 1);
    const platform::Grid &list = grids_.flxTryShow[slot];
    const int row = ranksearch::GridFindValue(list, key, trycol::BibKey, mdl_.RidersPerClass[slot]);
    if (row > 0)
        shown += QStringLiteral("  ") + list.textMatrix(row, trycol::Name);
    txtRider->setPlainText(shown);
}

void fomCardSeid::cmdEnd_Click(int index)
{
    switch (index) {
    case 0:
        reject();
        return;
    case 1: {
        // Whatever the box holds (a stored threshold out of range, a pasted text), only a
        // threshold of the range is stored.
        int threshold = 0;
        if (!seidRange_->holdsValue(txtSeid->text(), &threshold)) {
            platform::msgBox(kThresholdRange, platform::MsgButtons::Ok,
                             platform::MsgIcon::Exclamation, kSaveFailedTitle, 1, this);
            txtSeid->setFocus();
            txtSeid->selectAll();
            return;
        }
        mdl_.PunchThreshold = threshold;
        if (const common::SaveOutcome saved = CardSetSave(mdl_); !saved) {
            platform::msgBox(saved.text(kCardSettingsNotSaved), platform::MsgButtons::Ok,
                             platform::MsgIcon::Exclamation, kSaveFailedTitle, 1, this);
            return;
        }
        if (hooks_.offerErrorPanelOk)
            hooks_.offerErrorPanelOk();
        accept();
        return;
    }
    case 2:
        mdl_.LastCardData = std::string(kClearCard, '0');
        CardSeidDat();
        return;
    default:
        return;
    }
}

} // namespace scoring
