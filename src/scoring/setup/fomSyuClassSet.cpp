/*
 * Builds and runs the dialog that sets the event, the class, section count and lap count of each
 * slot, and the regulation options of the open event file. The constructor creates the controls
 * first, then fills them from the shared CompetitionState, and the revert button fills most of
 * them again the same way. OK checks the entries, writes the file header, and only after a
 * successful write takes the new codes into the state, stores the time limit and has the main
 * window reload the file. The tie-break depth is the exception: choosing an option changes the
 * state at once, so the depth found at opening is kept aside for going back. An event filter on
 * the lists and number boxes restricts typing and moves the focus between rows.
 */
#include "fomSyuClassSet.h"

#include "CompetitionSetup.h"
#include "common/Masters.h"
#include "common/mdlTryal.h"
#include "common/widgets/ByteLimitKeyFilter.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/LabelFit.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/paths.h"
#include "scoring/CompetitionState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace scoring {

using namespace setup;

namespace {

// Every position and size in this dialog is given in twips and becomes pixels here.
int px(int twips)
{
    return platform::twipsToPixels(twips);
}

// A negative width means the widget takes the size of its content; the height is then ignored.
// Such a widget must already have its text and font, since it is measured here.
void place(QWidget *w, int left, int top, int width = -1, int height = -1)
{
    if (width < 0) {
        w->adjustSize();
        w->move(px(left), px(top));
        return;
    }
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// Captions of the hidden tie-break options; option i stands for depth i - 1.
const std::array<QString, kSlots> kOptionCaptions = {
    QStringLiteral("減点数のみ (詳細無視)"),
    QStringLiteral("ｸﾘｰﾝ数の多い者を上位"),
    QStringLiteral("ｸﾘｰﾝ数と減点１の多い者を上位"),
    QStringLiteral("ｸﾘｰﾝ数と減点１、減点２ (標準設定）"),
    QStringLiteral("ｸﾘｰﾝ数と減点１～減点３の多い者を上位"),
    QStringLiteral("上記が同じ時ﾍﾟﾅﾙﾃｨの少ない者を上位"),
};

// In twips. The last list starts at 1365 + 5 * 350 = 3115 and ends at 3415, inside the class
// frame, whose bottom edge is at 900 + 2700 = 3600.
constexpr int kRowStep = 350;

// The keys the number boxes limit (typed through the byte-limit key filter), and the limits.
const QString kSectionKeys = QStringLiteral("0123456789 ");
// A digit outside this set, such as 5, is not blocked by the key filter; it reaches the box and is
// left to the count check on OK.
const QString kLapKeys = QStringLiteral("1234 ");
// The limits are counted in bytes, which for these keys is the number of characters: "20" just
// fits a section box.
constexpr int kSectionLimit = 2;
constexpr int kLapLimit = 1;
constexpr int kPenaltyLimit = 3;

// The parent owns the label, so callers keep the pointer only to reach it later.
QLabel *addLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    place(l, left, top);
    return l;
}

} // namespace

// The dialog keeps a reference to the state and writes to it, so the state must outlive the
// dialog. Each hook may be left empty; they are tested before use.
fomSyuClassSet::fomSyuClassSet(CompetitionState &state, Hooks hooks, QWidget *owner)
    : QDialog(owner), state_(state), hooks_(std::move(hooks))
{
    setWindowTitle(QStringLiteral("PK98 種目、クラス、レギュレーション"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(px(5805), px(7335));
    // The dialog's proportional Japanese face: its longest line holds within the frame.
    QFont face = font();
    face.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    face.setPointSize(9);
    // The font has to be set before the controls are built: they inherit it, and labels placed
    // without a width are measured with it.
    setFont(face);
    buildControls();
    // Loading writes into the controls, so it can only follow buildControls.
    Form_Load();
    platform::growLabelsToTheirText(this);
    if (owner) {
        // Centres the dialog on its owner by putting the two centres on the same point; without an
        // owner the position is left to the window system.
        const QRect o = owner->frameGeometry();
        move(o.center() - rect().center());
    }
}

fomSyuClassSet::~fomSyuClassSet() = default;

// The tab order comes last because it links controls that the earlier steps create.
void fomSyuClassSet::buildControls()
{
    buildEventChoice();
    buildClassRows();
    buildRegulationTexts();
    buildHiddenTieOptions();
    buildTimeLimitAndButtons();
    setTabOrderByRows();
}

// The list's change signal and key filter are connected in buildClassRows, and its entries come
// with Form_Load.
void fomSyuClassSet::buildEventChoice()
{
    Label1[0] = addLabel(this, QStringLiteral(" 種目名 "), 435, 390);
    cmbSyumoku = new QComboBox(this);
    place(cmbSyumoku, 1350, 360, 2220, 300);
}

// The class frame with its headings and six rows: class, sections and laps per punch slot.
void fomSyuClassSet::buildClassRows()
{
    // The frame is a sibling of the rows, not their parent, so all coordinates stay relative to
    // the dialog. It is created first so that the controls made later lie on top of it.
    auto *classFrame = new QFrame(this);
    classFrame->setObjectName(QStringLiteral("classFrame"));
    classFrame->setFrameShape(QFrame::Box);
    place(classFrame, 345, 900, 5130, 2700);
    lblMSG[4] = addLabel(this, QStringLiteral("　クラス名、セクション、ラップ　"), 570, 840);
    // The heading straddles the frame's top edge (840 against 900); its filled background hides
    // the line behind the text.
    lblMSG[4]->setAutoFillBackground(true);
    lblMSG[0] = addLabel(this, QStringLiteral("パンチ位置"), 435, 1170);
    lblMSG[1] = addLabel(this, QStringLiteral("エントリークラス名"), 1920, 1170);
    lblMSG[3] = addLabel(this, QStringLiteral("セクション数"), 3600, 1170);
    lblMSG[2] = addLabel(this, QStringLiteral("ラップ数"), 4680, 1170);

    // Row 0 and its five copies, one row every 350 twips.
    for (int i = 0; i < kSlots; ++i) {
        const int dy = kRowStep * i;
        lblSecLap[i] = addLabel(this, kSlotLabels[i], 480, 1395 + dy);
        cmbClass[i] = new QComboBox(this);
        place(cmbClass[i], 1590, 1365 + dy, 2220, 300);
        txtSec[i] = new QLineEdit(this);
        place(txtSec[i], 4005, 1380 + dy, 495, 270);
        txtLap[i] = new QLineEdit(this);
        place(txtLap[i], 4710, 1380 + dy, 480, 270);
        Line1[i] = new QFrame(this);
        Line1[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        Line1[i]->setFrameShape(QFrame::HLine);
        place(Line1[i], 480, 1680 + dy, 5160 - 480, 15);
        for (QLineEdit *box : {txtSec[i], txtLap[i]}) {
            box->setAlignment(Qt::AlignRight);
            // eventFilter finds the row by comparing the box's pointer with these arrays, so a box
            // must be stored in its array to get the row keys.
            box->installEventFilter(this);
        }
        // What any road brings in keeps the rule typing keeps: the box's keys within its limit,
        // other characters unlimited (the OK checks judge them).
        new platform::KeysWithinLimitValidator(txtSec[i], kSectionKeys, kSectionLimit);
        new platform::KeysWithinLimitValidator(txtLap[i], kLapKeys, kLapLimit);
        cmbClass[i]->installEventFilter(this);
    }
    cmbSyumoku->installEventFilter(this);
    // Clearing and filling the list also changes its index. The filling_ test keeps those changes
    // from reloading the class lists and losing the classes chosen for the slots.
    connect(cmbSyumoku, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            cmbSyumoku_Click();
    });
}

// The regulation frame and its four lines of text.
void fomSyuClassSet::buildRegulationTexts()
{
    auto *regFrame = new QFrame(this);
    regFrame->setObjectName(QStringLiteral("regFrame"));
    regFrame->setFrameShape(QFrame::Box);
    place(regFrame, 90, 3840, 5565, 2055);
    lblMSG[5] = addLabel(this, QStringLiteral("　レギュレーション　"), 585, 3765);
    lblMSG[5]->setAutoFillBackground(true);
    // The texts get a fixed width and height because a wrapped label has no single natural size to
    // adjust to.
    auto regText = [this](const QString &text, int top, int height) {
        auto *l = new QLabel(text, this);
        l->setWordWrap(true);
        place(l, 240, top, 5300, height);
        return l;
    };
    Label2 = regText(
        QStringLiteral("減点数（タイムペナルティおよび追加ペナルティを含む）が少ない者を上位"),
        4080, 240);
    // One line, a little narrower than the face: wrapping would run it into the next label.
    Label2->setWordWrap(false);
    // Works on a copy of the font, so only this label is set at 94 percent width.
    QFont narrow = Label2->font();
    narrow.setStretch(94);
    Label2->setFont(narrow);
    Label3 = regText(QStringLiteral("同点が生じた場合、０点が最も多い者を上位"), 4320, 240);
    Label4 = regText(QStringLiteral("依然として同点だった場合「１点が最も多い者、２点が最も多い者、"
                                    "３点が最も多い者」という順序で判断する。"),
                     4560, 480);
    Label5 = regText(QStringLiteral("それでも同点だった場合、順位は空白で表示するので手入力により"
                                    "順位を決定する。\n条件は少ない所要時間（秒単位）で完走した"
                                    "ライダーを上位とする。\n競技監督・計時長の相互確認により決定"
                                    "のこと。"),
                     5040, 840);
}

// The tie-break options and the penalty limits are kept out of sight.
void fomSyuClassSet::buildHiddenTieOptions()
{
    // Although hidden, the buttons are still used: Form_Load, the revert button and a failed write
    // set them through Option1_Click.
    for (int i = 0; i < kSlots; ++i) {
        Option1[i] = new QRadioButton(kOptionCaptions[i], this);
        place(Option1[i], 465, 4110 + 270 * i, 3615, 240);
        Option1[i]->setVisible(false);
        // The clicked signal comes from a user's click and not from setChecked, so Option1_Click
        // can check the button without calling itself again.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    // Option 3, depth 2, is the one whose caption names it the standard setting.
    Option1[3]->setStyleSheet(QStringLiteral("color: blue"));
    lblMSG[6] = addLabel(this, QStringLiteral("ﾍﾟﾅﾙﾃｨ失格点"), 2400, 6045);
    Label1[5] = addLabel(this, QStringLiteral("P①"), 3360, 6045);
    Label1[6] = addLabel(this, QStringLiteral("P②"), 4320, 6045);
    // These boxes are filled from the state and read back on OK, so the stored limits pass through
    // them even while they are hidden.
    for (int k = 0; k < 2; ++k) {
        txtPGover[k] = new QLineEdit(this);
        place(txtPGover[k], k == 0 ? 3600 : 4560, 6000, 465, 270);
        txtPGover[k]->setAlignment(Qt::AlignRight);
        txtPGover[k]->installEventFilter(this);
        new platform::KeysWithinLimitValidator(txtPGover[k], kSectionKeys, kPenaltyLimit);
    }
    for (QWidget *w : {static_cast<QWidget *>(lblMSG[6]), static_cast<QWidget *>(Label1[5]),
                       static_cast<QWidget *>(Label1[6]), static_cast<QWidget *>(txtPGover[0]),
                       static_cast<QWidget *>(txtPGover[1])})
        w->setVisible(false);
}

// The time penalty limit, the low bibs' box and the buttons OK, cancel and revert.
void fomSyuClassSet::buildTimeLimitAndButtons()
{
    // This box has no event filter; its validator alone governs what it accepts.
    txt9100 = new QLineEdit(this);
    place(txt9100, 120, 6000, 465, 270);
    txt9100->setAlignment(Qt::AlignRight);
    // It takes what the keys type, read as the number it begins with; a pasted line end is
    // dropped, as in every box.
    new platform::NumberTextValidator(txt9100, 0);
    Label9100 = addLabel(this, QStringLiteral("分を越えるタイムペナルティは失格とする"), 705, 6045);
    chk1099 = new QCheckBox(this);
    place(chk1099, 120, 6360, 3500, 270);

    const std::array<QString, 3> captions = {QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"),
                                             QStringLiteral("元に戻す")};
    const std::array<std::pair<int, int>, 3> places = {{{1320, 6840}, {3120, 6840}, {4680, 6360}}};
    for (int k = 0; k < 3; ++k) {
        Command1[k] = new QPushButton(captions[k], this);
        place(Command1[k], places[k].first, places[k].second, k == 2 ? 975 : 1215, 375);
        // With auto-default on, Enter in a field of a dialog could press one of these buttons, and
        // so confirm the setup by accident.
        Command1[k]->setAutoDefault(false);
        connect(Command1[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
    }
}

// Tab order follows the rows.
void fomSyuClassSet::setTabOrderByRows()
{
    // Each call links one pair, so prev must move along the chain: event, then class, sections and
    // laps of row 0, then row 1 and so on. The hidden options and penalty boxes are left out.
    QWidget *prev = cmbSyumoku;
    for (int i = 0; i < kSlots; ++i) {
        for (QWidget *w : {static_cast<QWidget *>(cmbClass[i]), static_cast<QWidget *>(txtSec[i]),
                           static_cast<QWidget *>(txtLap[i])}) {
            setTabOrder(prev, w);
            prev = w;
        }
    }
    for (QWidget *w : {static_cast<QWidget *>(txt9100), static_cast<QWidget *>(chk1099),
                       static_cast<QWidget *>(Command1[0]), static_cast<QWidget *>(Command1[1]),
                       static_cast<QWidget *>(Command1[2])}) {
        setTabOrder(prev, w);
        prev = w;
    }
}

void fomSyuClassSet::Form_Load()
{
    // Must be read before Option1_Click, which overwrites the depth in the state.
    depthAtOpening_ = state_.TieBreakDepth;
    LoadEventAndClassLists();
    // Option index is depth plus one, clamped to the buttons that exist. Depth 2 gives option 3
    // and is stored as 2 again; a depth of 7 gives 8, is clamped to 5 and is stored as 4.
    Option1_Click(std::clamp(state_.TieBreakDepth + 1, 0, kSlots - 1));
    chk1099->setText(QStringLiteral("ｾﾞｯｹﾝ01～099を先に表示"));
    chk1099->setChecked(state_.LowBibsFirst == 1);
    putCounts();
    ReadDisqualifyTime();
}

// Serves both opening and revert, so it must take its numbers from the state and not from the
// boxes.
void fomSyuClassSet::putCounts()
{
    for (int i = 0; i < kSlots; ++i) {
        txtSec[i]->setText(QString::number(state_.SlotSectionCount[i]));
        txtLap[i]->setText(QString::number(state_.SlotLapCount[i]));
    }
    txtPGover[0]->setText(QString::number(state_.PenaltyOverPoints[0]));
    txtPGover[1]->setText(QString::number(state_.PenaltyOverPoints[1]));
}

void fomSyuClassSet::ReadDisqualifyTime()
{
    // The setup:: prefix is needed: without it the name would find this member function and call
    // itself without end.
    txt9100->setText(timeLimitText(setup::ReadDisqualifyTime()));
}

QList<common::MasterEntry> fomSyuClassSet::readEvents() const
{
    return common::readEventMaster(QString::fromStdString(state_.MasterFolder));
}

QList<common::MasterEntry> fomSyuClassSet::readClasses(int eventCode) const
{
    return common::readClassMasterOrDefault(QString::fromStdString(state_.MasterFolder), eventCode);
}

// The master code travels as item data, so a list's order is free to differ from the codes. With
// nothing selected the result is -1.
int fomSyuClassSet::selectedCode(QComboBox *list) const
{
    const int i = list->currentIndex();
    return i < 0 ? -1 : list->itemData(i).toInt();
}

// Fills the event list and all class lists and selects what the state holds. A code not found in
// the master leaves its list unselected and disabled with a placeholder text, and enteredValues
// then keeps the state's code for it.
void fomSyuClassSet::LoadEventAndClassLists()
{
    filling_ = true;
    events_ = readEvents();
    cmbSyumoku->clear();
    // Revert runs this again, so a list disabled by an earlier pass has to be enabled first.
    cmbSyumoku->setEnabled(true);
    int chosen = -1;
    for (int k = 0; k < int(events_.size()); ++k) {
        cmbSyumoku->addItem(events_[k].name, events_[k].code);
        if (events_[k].code == state_.LoadedEventCode)
            chosen = k; // the last matching entry
    }
    // Adding the first item to an empty list selects it by itself, so the index is set explicitly,
    // also when it is -1.
    cmbSyumoku->setCurrentIndex(chosen);
    if (chosen < 0) {
        cmbSyumoku->setPlaceholderText(missingEventText(state_.LoadedEventCode));
        cmbSyumoku->setEnabled(false);
    }
    // With an unknown event the class lists come from the first event in the master; with no
    // events at all the code is -1 and they stay empty.
    const int eventCode =
        chosen >= 0 ? events_[chosen].code : (events_.empty() ? -1 : events_.front().code);
    const QList<common::MasterEntry> classes =
        eventCode >= 0 ? readClasses(eventCode) : QList<common::MasterEntry>{};
    for (int row = 0; row < kSlots; ++row) {
        QComboBox *list = cmbClass[row];
        list->clear();
        list->setEnabled(true);
        int sel = -1;
        for (int k = 0; k < int(classes.size()); ++k) {
            list->addItem(classes[k].name, classes[k].code);
            if (classes[k].code == state_.SlotClassCode[row])
                sel = k;
        }
        // As with the events, the last matching entry wins if a code occurs twice, and -1 undoes
        // the automatic selection.
        list->setCurrentIndex(sel);
        if (sel < 0) {
            list->setPlaceholderText(missingClassText(state_.SlotClassCode[row]));
            list->setEnabled(false);
        }
    }
    filling_ = false;
}

// Called when the user picks another event. The former class codes belong to the old event, so
// every row, disabled ones included, goes to the first class of the new one, or to no selection if
// there are none.
void fomSyuClassSet::LoadClassList(const QString &eventCode)
{
    const QList<common::MasterEntry> classes = readClasses(eventCode.toInt());
    filling_ = true;
    for (QComboBox *list : cmbClass) {
        list->clear(); // a disabled list stays disabled
        for (const common::MasterEntry &c : classes)
            list->addItem(c.name, c.code);
        list->setCurrentIndex(classes.empty() ? -1 : 0);
    }
    filling_ = false;
}

// An index of -1 means no event is selected, and there are no classes to load for it.
void fomSyuClassSet::cmbSyumoku_Click()
{
    if (cmbSyumoku->currentIndex() < 0)
        return;
    LoadClassList(QString::number(selectedCode(cmbSyumoku)));
}

// The index must be 0 to 5, as it is used on the array unchecked; callers working from a stored
// depth clamp it first. The state changes here at once, and enteredValues later reads the depth
// from there.
void fomSyuClassSet::Option1_Click(int index)
{
    // Buttons with the same parent exclude each other, so checking one clears the rest.
    Option1[index]->setChecked(true);
    state_.TieBreakDepth = index - 1;
}

// Selecting the whole text lets the next key typed replace the wrong value.
void fomSyuClassSet::focusBox(QLineEdit *box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

// Returns true only when everything was written, which is the sign for Command1_Click to close the
// dialog. All checks run before the first write, so a refused entry leaves the file and the
// settings as they were.
bool fomSyuClassSet::okClicked()
{
    std::array<int, kSlots> codes{};
    for (int i = 0; i < kSlots; ++i)
        codes[i] = selectedCode(cmbClass[i]);
    std::array<QString, kSlots> secTexts, lapTexts;
    for (int i = 0; i < kSlots; ++i) {
        secTexts[i] = txtSec[i]->text();
        lapTexts[i] = txtLap[i]->text();
    }
    // The second check is skipped when the first refuses, so the user gets one message at a time.
    if (refusesDuplicateClass(codes) || refusesBadCounts(secTexts, lapTexts))
        return false;
    // The time limit must fit the settings' 16-bit number.
    const auto timeLimit = timeLimitValue(txt9100->text());
    if (!timeLimit) {
        refuse(kTimeLimitText, txt9100);
        return false;
    }
    const SetupValues v = enteredValues(codes, secTexts, lapTexts);
    // Override cursors stack, so each set needs one restore on every way out, including the failed
    // write below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!writeHeaderAndTakeCodes(v)) {
        QApplication::restoreOverrideCursor();
        return false;
    }
    // Comes after the header, so a failed write leaves the stored time limit alone as well.
    WriteDisqualifyTime(*timeLimit);
    // The file is loaded again; its riders are listed now.
    if (hooks_.reload)
        hooks_.reload();
    QApplication::restoreOverrideCursor();
    return true;
}

// The message is modal; the focus is set after it closes, so that the box is ready for typing. A
// null focus leaves the focus where it was.
void fomSyuClassSet::refuse(const QString &text, QLineEdit *focus)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical, kRefuseTitle, 1,
                     this);
    if (focus)
        focusBox(focus);
}

// True means refused: the message has been shown and OK must stop.
bool fomSyuClassSet::refusesDuplicateClass(const std::array<int, kSlots> &codes)
{
    if (!findDuplicateClass(codes))
        return false;
    refuse(kDuplicateClassText, nullptr);
    return true;
}

// Sections 1..20 and laps 1..4 in every row.
bool fomSyuClassSet::refusesBadCounts(const std::array<QString, kSlots> &secTexts,
                                      const std::array<QString, kSlots> &lapTexts)
{
    const auto bad = findBadCount(secTexts, lapTexts);
    if (!bad)
        return false;
    // The result names the row and which of its two counts failed, so the focus lands on the box
    // to correct.
    refuse(kCountText, bad->sectionBad ? txtSec[bad->row] : txtLap[bad->row]);
    return true;
}

// The new event and class codes and the counts; they take effect once the header is written.
SetupValues fomSyuClassSet::enteredValues(const std::array<int, kSlots> &codes,
                                          const std::array<QString, kSlots> &secTexts,
                                          const std::array<QString, kSlots> &lapTexts) const
{
    // Relies on refusesBadCounts having passed, since the count texts are converted here without
    // another check.
    SetupValues v;
    v.eventCode =
        cmbSyumoku->currentIndex() >= 0 ? selectedCode(cmbSyumoku) : state_.LoadedEventCode;
    for (int i = 0; i < kSlots; ++i) {
        // A row with no selection keeps the class code it had, so a class missing from the master
        // is not lost on OK.
        v.classCodes[i] = cmbClass[i]->currentIndex() >= 0 ? codes[i] : state_.SlotClassCode[i];
        v.sections[i] = countValue(secTexts[i]);
        v.laps[i] = countValue(lapTexts[i]);
    }
    // Depth runs from -1 to 4 and the ranking option from 1 to 6: option button 3 stores depth 2
    // and gives 4 here.
    v.rankingOption = state_.TieBreakDepth + 2;
    v.penaltyLimits = {penaltyLimitValue(txtPGover[0]->text()),
                       penaltyLimitValue(txtPGover[1]->text())};
    v.lowBibsFirst = chk1099->isChecked();
    return v;
}

// Writes the header; the window takes the new codes and class captions when it was written.
bool fomSyuClassSet::writeHeaderAndTakeCodes(const SetupValues &v)
{
    // Without the hook the header gets a default look.
    const GridLook look = hooks_.cardLook ? hooks_.cardLook() : GridLook{};
    QString reason;
    if (!writeSetupHeader(state_.CurrentEventPath, v, look, &reason)) {
        // Nothing of the setup is taken: the depth chosen goes back to the one the file was
        // opened with.
        Option1_Click(std::clamp(depthAtOpening_ + 1, 0, kSlots - 1));
        // Takes off the wait cursor that okClicked set while the message is open; it is put back
        // afterwards so that okClicked's own restore still matches.
        QApplication::restoreOverrideCursor();
        platform::msgBox(writeFailedText(QString::fromStdString(state_.CurrentEventPath), reason),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, kWriteFailedTitle,
                         1, this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    // From here on the file holds the new values, so the state may follow.
    state_.LoadedEventCode = v.eventCode;
    for (int i = 0; i < kSlots; ++i) {
        // An unselected row kept its old code in the header, so its code and button caption stay
        // as they are.
        if (cmbClass[i]->currentIndex() < 0)
            continue;
        state_.SlotClassCode[i] = v.classCodes[i];
        if (hooks_.setClassCaption)
            hooks_.setClassCaption(i, cmbClass[i]->currentText());
    }
    return true;
}

// The index is the button's place in Command1. A refused or failed OK leaves the dialog open with
// the entries still in it.
void fomSyuClassSet::Command1_Click(int index)
{
    switch (index) {
    case 0:
        if (okClicked()) {
            accept();
            // Lets waiting events, such as repaints after the dialog has closed, run before the
            // handler returns.
            QCoreApplication::processEvents();
        }
        break;
    case 1:
        reject();
        break;
    case 2:
        // The state's codes and counts change only after a successful write, so reading them again
        // discards what was entered. The depth needs its saved value, because the state already
        // holds the new choice.
        LoadEventAndClassLists();
        putCounts();
        Option1_Click(std::clamp(depthAtOpening_ + 1, 0, kSlots - 1));
        chk1099->setChecked(state_.LowBibsFirst == 1);
        break;
    default:
        break;
    }
}

// Returning true swallows the event, and false lets the watched control handle it. Lists are dealt
// with first, then the number boxes.
bool fomSyuClassSet::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // The lists take no typing: only Up, Down and Enter reach them (and Tab and Shift+Tab move
    // the focus on).
    auto *list = qobject_cast<QComboBox *>(watched);
    if (list && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool passes = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return ||
                            key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        // Blocking the other key presses keeps a typed letter from jumping to a matching entry.
        // ShortcutOverride is only passed on, never swallowed.
        return !passes && type == QEvent::KeyPress;
    }
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (platform::leftClickReleased(event)) {
        box->selectAll(); // a click selects the whole number
        return false;
    }
    if (type != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);

    auto *ke = static_cast<QKeyEvent *>(event);
    // A row of -1 means the box is in neither the section nor the lap column.
    int row = -1;
    bool isSec = false;
    for (int i = 0; i < kSlots; ++i) {
        if (box == txtSec[i]) {
            row = i;
            isSec = true;
        } else if (box == txtLap[i]) {
            row = i;
        }
    }
    const bool isPenalty = box == txtPGover[0] || box == txtPGover[1];

    // Up and Down stay in the same column. At the edge the key is swallowed without moving: Down
    // in row 5 gives target 6, which does not exist.
    if (row >= 0 && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
        const int target = row + (ke->key() == Qt::Key_Up ? -1 : 1);
        if (target >= 0 && target < kSlots)
            (isSec ? txtSec[target] : txtLap[target])->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (row < 0 && !isPenalty)
        return false;

    // Enter switches between the sections and laps of the same row, or between the two penalty
    // boxes, and puts the caret before the first character.
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        QLineEdit *next = isPenalty ? txtPGover[box == txtPGover[0] ? 1 : 0]
                          : isSec   ? txtLap[row]
                                    : txtSec[row];
        next->setFocus(Qt::OtherFocusReason);
        next->setCursorPosition(0);
        return true;
    }
    const QString text = platform::narrowDigits(ke->text()); // a full-width digit as its digit
    const bool backspace = ke->key() == Qt::Key_Backspace;
    // Keys that produce no single character, such as the arrows or Home, go on to the box as
    // usual.
    if (!backspace && text.size() != 1)
        return false;
    // The penalty boxes share the section boxes' keys and differ only in their limit.
    const QString allowed = (row >= 0 && !isSec) ? kLapKeys : kSectionKeys;
    if (!backspace && !allowed.contains(text))
        return false; // other characters reach the box unfiltered
    const int limit = isPenalty ? kPenaltyLimit : (isSec ? kSectionLimit : kLapLimit);
    // The filter takes a character code, 8 being backspace, and can change it: a code of 0
    // afterwards means the key was used up or refused, so the box must not see it.
    std::int16_t keyAscii = backspace ? std::int16_t(8) : common::mdlTryal::keyAsciiFor(text);
    common::mdlTryal::ByteLimitKeyPress(box, keyAscii, std::int16_t(limit));
    return keyAscii == 0;
}

} // namespace scoring
