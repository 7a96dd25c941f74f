/*
 * A modal dialog that edits the eras of the date box: name, start date and switch key for five
 * rows, a fixed Gregorian row, and the choice of the default row. openList fills the rows, from
 * the era file when FileChek is set and otherwise from built-in values, and should run each time
 * before the dialog is shown. Typed text goes through eventFilter, typeCharacters and
 * filterCharacter, and applySettings then checks, sorts and writes the rows. Names and keys are
 * held in the dialog, but the start dates are the shared ones of ModUs6, so reading, sorting and
 * loading defaults change them before anything is applied. For that reason openList keeps a copy,
 * which reject puts back.
 */
#include "frmUs6NenList.h"

#include "EraDate.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/InputMethodOff.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace wakoyo {

namespace {

// Stands in for the name of an unused row. applySettings writes it into blank rows and lets it
// occur more than once, but refuses it on a row with a start date.
const char16_t *const kNoName = u"－－";
const char16_t *const kTitle = u"年号設定";

// Rows of the Default button.
struct DefaultRow
{
    const char16_t *name;
    const char16_t *startDate;
    const char16_t *key;
};
// The last row holds no era. Its date sorts after every real one, is shown as an empty box, and
// ends in the row's index, the same form SortByStartDate gives to rows without a date.
const DefaultRow kDefaultRows[kEraRows] = {
    {u"大正", u"1912/07/30", u"T"}, {u"昭和", u"1926/12/25", u"S"}, {u"平成", u"1989/01/08", u"H"},
    {u"令和", u"2019/05/01", u"R"}, {kNoName, u"9999/99/04", u""},
};

// Layout in pixels of the 5520 x 3555 twip window.
constexpr int kRowTop = 46, kRowStep = 27, kRowHeight = 21;
// The columns are tied together by a gap of 4 pixels: the name ends at 46 + 52 = 98 and the date
// starts at 102; the date ends at 194 and the key starts at 198. Widening one means moving those
// to its right.
constexpr int kOptionX = 22, kNameX = 46, kNameW = 52, kDateX = 102, kDateW = 92, kKeyX = 198,
              kKeyW = 34;
constexpr int kButtonX = 262, kButtonW = 88, kButtonH = 26;
// The buttons from the top: Default, sort, revert, apply, cancel.
constexpr int kButtonOrder[5] = {3, 2, 1, 0, 4};

} // namespace

// The order matters: the option can be checked and the tab order chained only after the rows and
// buttons exist.
frmUs6NenList::frmUs6NenList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUs6NenList"));
    setWindowTitle(QStringLiteral("　年号設定メンテナンス"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(platform::twipsToPixels(5520), platform::twipsToPixels(3555));
    setModal(true);

    buildHeadings();
    buildRows();
    buildGregorianRow();
    Option1[2]->setChecked(true);
    buildButtons();
    chainTabOrder();

    names_[5] = QStringLiteral("西暦");
    // Taken here as well as in openList, so that a dialog closed without openList still has start
    // dates to put back.
    startsAtOpen_ = ModUs6::EraStartDates();
}

void frmUs6NenList::buildHeadings()
{
    // The headings sit 22 pixels above the first row and are 18 high, which leaves 4 pixels free
    // below them.
    auto heading = [this](const QString &name, const QString &text, int x, int w) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(x, kRowTop - 22, w, 18);
        return l;
    };
    // The default column's heading starts right of the inner frame's left edge (its black line
    // and the grey line inside it).
    const int innerLeft = innerFrame().left() + 2;
    Label1 =
        heading(QStringLiteral("Label1"), QStringLiteral("初期"), innerLeft, kNameX - innerLeft);
    lblNenGou = heading(QStringLiteral("lblNenGou"), QStringLiteral("元号名"), kNameX, kNameW);
    menuSeireki[0] =
        heading(QStringLiteral("menuSeireki0"), QStringLiteral("西暦 年/月/日"), kDateX, kDateW);
    // Four pixels wider than the key column on each side, since the caption needs more room than a
    // one-letter box.
    menuSeireki[1] =
        heading(QStringLiteral("menuSeireki1"), QStringLiteral("切替ｷ-"), kKeyX - 4, kKeyW + 8);
}

// Per row: the default's option, the era's name and, on the era rows, its start date and key.
void frmUs6NenList::buildRows()
{
    QFont nameFont(QStringLiteral("ＭＳ Ｐゴシック"));
    nameFont.setPointSizeF(9.75);
    QFont dateFont(QStringLiteral("ＭＳ ゴシック"));
    dateFont.setPointSizeF(9.75);

    // Builds six rows, of which the last is the Gregorian one and gets only an option and a name
    // box; the date and key arrays are filled for the era rows alone. Code that walks those arrays
    // must stop at kEraRows.
    for (int i = 0; i < 6; ++i) {
        const int y = kRowTop + i * kRowStep;
        Option1[i] = new QRadioButton(this);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1[i]->setGeometry(kOptionX, y + 2, 18, 18);
        txtWareki[i] = new QLineEdit(this);
        txtWareki[i]->setObjectName(QStringLiteral("txtWareki%1").arg(i));
        txtWareki[i]->setGeometry(kNameX, y, kNameW, kRowHeight);
        txtWareki[i]->setAlignment(Qt::AlignCenter);
        txtWareki[i]->setFont(nameFont);
        // The filter is what sends keys and input method commits through filterCharacter; without
        // it only the validators would judge them.
        txtWareki[i]->installEventFilter(this);
        // Each box keeps its key rule and its length by every road (pasted, dropped): the era
        // name two characters of code page 932, the start date ten digits and "/", the switch key
        // one letter but X. The date and the key keep the input method off.
        if (i < kEraRows) {
            auto *name = new platform::Cp932Validator(txtWareki[i]);
            name->setLengthLimit(2);
            // Typed after the second character a key is refused without a sound; so by the
            // other roads.
            name->setQuiet(platform::FieldValidator::QuietPastLimit);
        }
        if (i < kEraRows) {
            txtSeiReki[i] = new platform::InputMethodOffEdit(
                Qt::ImhDate | Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText, this);
            txtSeiReki[i]->setObjectName(QStringLiteral("txtSeiReki%1").arg(i));
            txtSeiReki[i]->setGeometry(kDateX, y, kDateW, kRowHeight);
            txtSeiReki[i]->setAlignment(Qt::AlignCenter);
            txtSeiReki[i]->setFont(dateFont);
            txtSeiReki[i]->installEventFilter(this);
            auto *date = new platform::DigitsValidator(txtSeiReki[i], 0, QStringLiteral("/"));
            date->setLengthLimit(10);
            date->setQuiet(platform::FieldValidator::QuietRefused); // as typed
            txtRekiKey[i] = new platform::InputMethodOffEdit(
                Qt::ImhUppercaseOnly | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText, this);
            txtRekiKey[i]->setObjectName(QStringLiteral("txtRekiKey%1").arg(i));
            txtRekiKey[i]->setGeometry(kKeyX, y, kKeyW, kRowHeight);
            txtRekiKey[i]->setAlignment(Qt::AlignCenter);
            txtRekiKey[i]->installEventFilter(this);
            (new platform::LetterKeyValidator(txtRekiKey[i], QLatin1Char('X')))
                ->setQuiet(platform::FieldValidator::QuietRefused); // as typed
        }
    }
}

// The Gregorian row: its name fixed, dark, and a dark "×" where the key would be.
void frmUs6NenList::buildGregorianRow()
{
    txtWareki[5]->setText(QStringLiteral("西暦"));
    // Read-only and without focus, so neither keys nor Tab reach it. Clicks are caught in
    // eventFilter.
    txtWareki[5]->setReadOnly(true);
    txtWareki[5]->setFocusPolicy(Qt::NoFocus);
    QPalette dark = txtWareki[5]->palette();
    dark.setColor(QPalette::Base, platform::oleColor(0x00400000));
    dark.setColor(QPalette::Text, platform::oleColor(0x00E0E0E0));
    txtWareki[5]->setPalette(dark);
    Label2 = new QLabel(QStringLiteral("×"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    // A label does not fill its own background by default; without this the dark colour would not
    // show.
    Label2->setAutoFillBackground(true);
    Label2->setPalette(dark);
    // A line edit paints with Base and Text but a label with Window and WindowText, so the same
    // two colours have to be set again under the other roles.
    QPalette darkLabel = Label2->palette();
    darkLabel.setColor(QPalette::Window, platform::oleColor(0x00400000));
    darkLabel.setColor(QPalette::WindowText, platform::oleColor(0x00E0E0E0));
    Label2->setPalette(darkLabel);
    Label2->setGeometry(kKeyX, kRowTop + 5 * kRowStep, kKeyW, kRowHeight);
}

// The index of a button is its meaning, tied to the connections below, while kButtonOrder decides
// only where it stands. Button 0, apply, is at position 3, so its top is 46 - 8 + 3 * 34 = 140.
void frmUs6NenList::buildButtons()
{
    const char16_t *captions[5] = {u"設定を適用", u"元に戻す", u"西暦順整列", u"Default", u"ｷｬﾝｾﾙ"};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf16(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter in one of the
        // boxes would then press one of them.
        Command1[i]->setAutoDefault(false);
    }
    for (int pos = 0; pos < 5; ++pos)
        Command1[kButtonOrder[pos]]->setGeometry(kButtonX, kRowTop - 8 + pos * 34, kButtonW,
                                                 kButtonH);

    connect(Command1[3], &QPushButton::clicked, this, [this] { LoadDefaults(); });
    connect(Command1[2], &QPushButton::clicked, this, [this] { SortByStartDate(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { revertSettings(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { applySettings(); });
    connect(Command1[4], &QPushButton::clicked, this, [this] { cancelSettings(); });
}

// Tab order: rows left to right, then the buttons.
void frmUs6NenList::chainTabOrder()
{
    // setTabOrder links two widgets at a time, so the previous one is carried along; the first
    // call has none and only remembers its widget. The Gregorian row adds just its option, as its
    // name box takes no focus.
    QWidget *prev = nullptr;
    auto chain = [&prev](QWidget *w) {
        if (prev)
            setTabOrder(prev, w);
        prev = w;
    };
    for (int i = 0; i < kEraRows; ++i) {
        chain(Option1[i]);
        chain(txtWareki[i]);
        chain(txtSeiReki[i]);
        chain(txtRekiKey[i]);
    }
    chain(Option1[5]);
    for (int pos = 0; pos < 5; ++pos)
        chain(Command1[kButtonOrder[pos]]);
}

void frmUs6NenList::openList()
{
    // Must come before the branches below, as both overwrite the shared start dates and reject
    // needs the earlier ones.
    startsAtOpen_ = ModUs6::EraStartDates();
    if (FileChek) {
        // Starts from the present default, and ReadEraFile replaces it with the one in the file.
        short defaultIndex = RekiDefault;
        ReadEraFile(defaultIndex);
        fillRows(defaultIndex);
        txtWareki[0]->setFocus();
        txtWareki[0]->setCursorPosition(0);
    } else {
        LoadDefaults();
        // Without a file there is nothing to go back to, so the revert button is switched off.
        Command1[1]->setEnabled(false);
    }
}

// Copies the names, keys and shared start dates into the boxes. A date in the year 9999 marks a
// row without an era and is shown empty. An index outside 0 to 5 leaves the checked option as it
// is.
void frmUs6NenList::fillRows(short defaultIndex)
{
    const StartDates &starts = ModUs6::EraStartDates();
    for (int i = 0; i < kEraRows; ++i) {
        txtWareki[i]->setText(names_[i]);
        txtRekiKey[i]->setText(keys_[i]);
        txtSeiReki[i]->setText(leadingNumber(starts[i]) == 9999 ? QString() : starts[i]);
    }
    if (defaultIndex >= 0 && defaultIndex <= 5)
        Option1[defaultIndex]->setChecked(true);
}

// Reads the file into names_, keys_ and the shared start dates, without touching the boxes;
// fillRows shows the result. With FileChek down it returns at once and leaves DefaultIndex at the
// caller's value.
void frmUs6NenList::ReadEraFile(short &DefaultIndex)
{
    if (!FileChek)
        return;
    QString path = m_NenFileName;
#ifndef Q_OS_WIN
    // The path may be written with backslashes, which are ordinary characters in file names on
    // other systems.
    path.replace(u'\\', u'/');
#endif
    // The whole file is read into a local first, so if reading throws, the names, keys and start
    // dates are still the old ones.
    EraFileData data = readEraFileData(path);
    DefaultIndex = data.defaultIndex;
    StartDates &starts = ModUs6::EraStartDates();
    for (int i = 0; i < kEraRows; ++i) {
        names_[i] = data.names[i];
        starts[i] = data.startDates[i];
        keys_[i] = data.keys[i];
    }
    // The Gregorian row is not taken from the file. Its date sorts behind even the empty rows, and
    // applySettings reads it as the neighbour of the last era row.
    names_[5] = QStringLiteral("西暦");
    starts[5] = QStringLiteral("9999/99/99");
}

// Writes names_, keys_ and the shared start dates, not the boxes. SortByStartDate must have run
// first to bring the edits over from the boxes. The fixed Gregorian row is left out.
void frmUs6NenList::WriteEraFile(short DefaultIndex)
{
    EraFileData data;
    data.defaultIndex = DefaultIndex;
    const StartDates &starts = ModUs6::EraStartDates();
    for (int i = 0; i < kEraRows; ++i) {
        data.names[i] = names_[i];
        data.startDates[i] = starts[i];
        data.keys[i] = keys_[i];
    }
    dialogWriteEraFile(m_NenFileName, data);
}

// Puts the built-in rows into both the stored values and the boxes, with row 2 as the default. The
// shared start dates change at once, before anything is applied; reject undoes that.
void frmUs6NenList::LoadDefaults()
{
    Option1[2]->setChecked(true);
    StartDates &starts = ModUs6::EraStartDates();
    for (int i = 0; i < kEraRows; ++i) {
        names_[i] = QString::fromUtf16(kDefaultRows[i].name);
        keys_[i] = QString::fromUtf16(kDefaultRows[i].key);
        starts[i] = QString::fromUtf16(kDefaultRows[i].startDate);
        txtWareki[i]->setText(names_[i]);
        txtRekiKey[i]->setText(keys_[i]);
        // A text comparison: "2019/05/01" sorts before "9999/99/00" and is shown, while
        // "9999/99/04" sorts after it and leaves the box empty.
        txtSeiReki[i]->setText(starts[i] <= QStringLiteral("9999/99/00") ? starts[i] : QString());
    }
}

// Takes the rows from the boxes, orders them by start date, and writes them back to the boxes, to
// names_ and keys_, and to the shared start dates. Returns the new index of the default row, or 5
// when the Gregorian row is the default. The dates compare correctly as text as long as they have
// the form YYYY/MM/DD.
short frmUs6NenList::SortByStartDate()
{
    struct Row
    {
        QString name, date, key;
        bool chosen;
    };
    Row rows[kEraRows];
    for (int i = 0; i < kEraRows; ++i) {
        // Pads the name with blanks to exactly two characters, so an empty name becomes two
        // blanks; the checks in applySettings therefore trim before they test for emptiness.
        rows[i].name = (txtWareki[i]->text() + QStringLiteral("  ")).left(2);
        rows[i].date = txtSeiReki[i]->text();
        // An empty date gets a value behind every real one, so unused rows sink to the end. The
        // row number keeps them distinct and in their order: row 3 becomes "9999/99/03".
        if (rows[i].date.isEmpty())
            rows[i].date = QStringLiteral("9999/99/0") + QString::number(i);
        rows[i].key = txtRekiKey[i]->text();
        // Read for all rows before any option is set again below; checking one option clears the
        // others, and the choice would be lost halfway.
        rows[i].chosen = Option1[i]->isChecked();
    }
    // Neighbours are swapped in four passes, which is enough for five rows: each pass moves the
    // latest remaining date to its place. The strict comparison keeps rows with equal dates in
    // their order.
    for (int pass = 0; pass < 4; ++pass)
        for (int j = 0; j < kEraRows - 1; ++j)
            if (rows[j + 1].date < rows[j].date)
                std::swap(rows[j], rows[j + 1]);
    StartDates &starts = ModUs6::EraStartDates();
    // Stays 5 when no era row was chosen, which means the Gregorian one.
    short defaultIndex = 5;
    for (int i = 0; i < kEraRows; ++i) {
        names_[i] = rows[i].name;
        keys_[i] = rows[i].key;
        starts[i] = rows[i].date;
        txtWareki[i]->setText(rows[i].name);
        txtRekiKey[i]->setText(rows[i].key);
        txtSeiReki[i]->setText(leadingNumber(rows[i].date) == 9999 ? QString() : rows[i].date);
        if (rows[i].chosen) {
            // The choice belongs to the era, not to the position, so it moves with its row.
            Option1[i]->setChecked(true);
            defaultIndex = short(i);
        }
    }
    if (defaultIndex == 5)
        Option1[5]->setChecked(true);
    return defaultIndex;
}

void frmUs6NenList::showMessage(const QString &first, const QString &second)
{
    QString text = first;
    if (!second.isEmpty())
        text += u'\n' + second;
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     QString::fromUtf16(kTitle), 1, this);
}

// Puts the focus on the box at fault and selects at most ten characters, the full length of a
// date, so that typing replaces the entry.
void frmUs6NenList::focusBox(QLineEdit *box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->setSelection(0, std::min<int>(10, int(box->text().size())));
}

// Runs the checks in order and stops at the first failure with a message and the focus on a box
// where one can be named; the dialog stays open. The dates are checked before the sort, which
// relies on their form, and the later checks look at the sorted rows. A failure after the sort
// therefore leaves the rows in their new order.
bool frmUs6NenList::applySettings()
{
    // 1. Start dates: the pattern, then month and day.
    for (int i = 0; i < kEraRows; ++i) {
        const QString t = txtSeiReki[i]->text();
        if (t.isEmpty())
            continue;
        // The length test comes first because it makes the fifth and eighth characters exist.
        // "1989/01/08" passes, with its slashes in those two places and no third one.
        if (t.size() >= 8 && t[4] == u'/' && t[7] == u'/' && t.count(u'/') == 2) {
            MonthDayFault f = checkMonthDay(leadingNumber(t.left(4)), leadingNumber(t.mid(5, 2)),
                                            leadingNumber(t.right(2)), true, true, t.left(4));
            if (f.code != 0) {
                showMessage(f.message);
                focusBox(txtSeiReki[i]);
                return false;
            }
        } else {
            showMessage(QStringLiteral("年月日の設定パターンが不適当です。"),
                        QStringLiteral("『\?\?\?\?/\?\?/\?\?』 で設定して下さい。"));
            focusBox(txtSeiReki[i]);
            return false;
        }
    }
    // 2. Sort.
    const short defaultIndex = SortByStartDate();
    // 3. The default row must hold an era.
    if (defaultIndex < kEraRows && (txtSeiReki[defaultIndex]->text().isEmpty() ||
                                    trimBlanks(txtWareki[defaultIndex]->text()).isEmpty())) {
        showMessage(QStringLiteral("元号又は西暦年数の未設定を、"),
                    QStringLiteral("初期にする事は出来ません。"));
        return false;
    }
    // 4. Neighbouring eras at most 99 years apart.
    const StartDates &starts = ModUs6::EraStartDates();
    // The last round compares row 4 with the Gregorian row, whose year 9999 ends the test, as an
    // unused row does. After an era starting in 1912 the next may start in 2011 at the latest;
    // 2012 is refused.
    for (int i = 0; i < kEraRows; ++i) {
        const long long next = leadingNumber(starts[i + 1]);
        if (next < 9999 && next > leadingNumber(starts[i]) + 99) {
            showMessage(QStringLiteral("西暦の年号間が 99年以上あります"),
                        QStringLiteral("再設定してください。"));
            focusBox(txtSeiReki[i + 1]);
            return false;
        }
    }
    // 5. A row with a start date needs a name.
    for (int i = 0; i < kEraRows; ++i) {
        const QString name = txtWareki[i]->text();
        if (!txtSeiReki[i]->text().isEmpty() &&
            (name == QString::fromUtf16(kNoName) || trimBlanks(name).isEmpty())) {
            showMessage(QStringLiteral("元号名が未設定です。"));
            focusBox(txtWareki[i]);
            return false;
        }
    }
    // 6. Names: blanks become "－－"; no name twice.
    for (int i = 0; i < kEraRows; ++i) {
        // The stored name is changed along with the box, because the sort has already run and
        // WriteEraFile takes names_. Filling the blank before the comparison also keeps two unused
        // rows from counting as duplicates.
        if (trimBlanks(txtWareki[i]->text()).isEmpty()) {
            txtWareki[i]->setText(QString::fromUtf16(kNoName));
            names_[i] = QString::fromUtf16(kNoName);
        }
        for (int j = i + 1; j < kEraRows; ++j) {
            if (txtWareki[j]->text() == txtWareki[i]->text() &&
                txtWareki[i]->text() != QString::fromUtf16(kNoName)) {
                showMessage(QStringLiteral("元号名が重複しています。"),
                            QStringLiteral("再設定してください。"));
                focusBox(txtWareki[i]);
                return false;
            }
        }
    }
    // 7. No key twice.
    for (int i = 0; i < kEraRows; ++i)
        for (int j = i + 1; j < kEraRows; ++j)
            if (!txtRekiKey[i]->text().isEmpty() &&
                txtRekiKey[i]->text() == txtRekiKey[j]->text()) {
                // Rows without a key are skipped, so several may stay empty. The focus goes to the
                // later of the two rows.
                showMessage(QStringLiteral("切替キーが重複しています。"),
                            QStringLiteral("再設定してください。"));
                focusBox(txtRekiKey[j]);
                return false;
            }
    // 8. Write.
    try {
        WriteEraFile(defaultIndex);
    } catch (const WakoyoError &e) {
        // A failed write is shown with the file's name and leaves the dialog open, with the edits
        // still in the boxes for another try.
        showMessage(e.description(), m_NenFileName);
        return false;
    }
    // Cleared only once the file is written; revertSettings and cancelSettings set it instead.
    ModUs6::SkipReSetOnce() = false;
    // accept does not pass through reject, so the new shared start dates stay in force.
    accept();
    return true;
}

// Reads the file again over all edits and keeps the dialog open. The copy made by openList is not
// renewed, so a later cancel still goes back to the dates at opening.
void frmUs6NenList::revertSettings()
{
    short defaultIndex = RekiDefault;
    ReadEraFile(defaultIndex);
    fillRows(defaultIndex);
    txtWareki[0]->setFocus();
    txtWareki[0]->setCursorPosition(0);
    ModUs6::SkipReSetOnce() = true;
}

void frmUs6NenList::cancelSettings()
{
    ModUs6::SkipReSetOnce() = true;
    reject();
}

// QDialog sends Escape and the window's close button here as well, so they put the dates back just
// as the cancel button does.
void frmUs6NenList::reject()
{
    // Closing without applying leaves the shared start dates as they were at opening.
    ModUs6::EraStartDates() = startsAtOpen_;
    QDialog::reject();
}

// Decides whether one character may go into the given box. It is more than a test: for a key box
// it empties the box when it accepts a letter, so call it only when the character is really going
// to be inserted.
bool frmUs6NenList::filterCharacter(QLineEdit *box, QChar c)
{
    const ushort code = c.unicode();
    for (int i = 0; i < kEraRows; ++i) {
        if (box == txtSeiReki[i]) {
            // A full-width digit (the input method's) counts as its digit.
            const ushort digit = platform::narrowDigit(c).unicode();
            return (digit >= u'0' && digit <= u'9') || code == u'/' || code == 8;
        }
        if (box == txtRekiKey[i]) {
            // One letter, never the Gregorian row's X.
            const bool letter = (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
            if (!letter || code == u'X' || code == u'x')
                return false;
            // The box holds one letter; clearing it lets a new letter replace the old one instead
            // of being refused for length.
            box->clear();
            return true;
        }
    }
    // Goes by the cursor's place and not by the length: typing is refused behind the second
    // character, while in front of it the box's own validator applies the limit.
    for (int i = 0; i < kEraRows; ++i)
        if (box == txtWareki[i])
            return code == 8 || box->cursorPosition() < 2;
    return true;
}

// Takes the text one character at a time and skips the refused ones, so "19a89" typed into a date
// box leaves "1989". The filter sees only the first half of a surrogate pair, but both halves are
// inserted together.
void frmUs6NenList::typeCharacters(QLineEdit *box, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        // A character outside the basic plane arrives as a surrogate pair: one character.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n;
        if (!filterCharacter(box, ch.at(0)))
            continue;
        // insert replaces any selection and passes the result through the box's validator, so a
        // character the filter let by can still be refused there.
        if (ch.at(0).unicode() == 8)
            box->backspace();
        else
            box->insert(ch);
    }
}

// Takes over typing in the line edits. Returning true means the character has been dealt with
// here; false lets the box handle the event in its usual way.
bool frmUs6NenList::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    // The fixed name box does not react to a click; the focus goes to the Default button instead.
    // Its other events pass unchanged.
    if (box == txtWareki[5]) {
        if (event->type() == QEvent::MouseButtonPress) {
            Command1[3]->setFocus(Qt::MouseFocusReason);
            return true;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false; // shortcuts; a paste passes the box's validator
        QString text = ke->text();
        // Backspace is given one fixed text, so the test below lets it through whatever text the
        // key event carries.
        if (ke->key() == Qt::Key_Backspace)
            text = QStringLiteral("\b");
        // Tab, Enter, Escape and Delete carry control characters and arrows carry no text; all of
        // these are left to the box or the dialog. Only code 8 among the control characters goes
        // on to typeCharacters.
        if (text.isEmpty() || text[0].unicode() < 8 || (text[0].unicode() > 8 && text[0] < u' ') ||
            text[0].unicode() == 127)
            return false; // navigation keys work as usual
        typeCharacters(box, text);
        // The character is already in the box or refused; passing the event on would enter it a
        // second time.
        return true;
    }
    case QEvent::KeyRelease: {
        // Keys are kept in capitals, so the comparison for duplicates in applySettings does not
        // see "h" and "H" as different. The text is set only when it differs, because setText also
        // moves the cursor.
        for (int i = 0; i < kEraRows; ++i)
            if (box == txtRekiKey[i] && box->text() != box->text().toUpper())
                box->setText(box->text().toUpper());
        return false;
    }
    case QEvent::InputMethod: {
        auto *ie = static_cast<QInputMethodEvent *>(event);
        // A commit goes in as typed keys, through each box's rule; into a box that keeps the
        // input method off, full-width as the keys type it. The box shows the composition.
        const QString commit = ie->commitString();
        if (!commit.isEmpty()) {
            typeCharacters(box, platform::keepsInputMethodOff(box) ? platform::typedForm(commit)
                                                                   : commit);
            for (int i = 0; i < kEraRows; ++i)
                if (box == txtRekiKey[i])
                    box->setText(box->text().toUpper());
            // The commit has been inserted above, so it is taken out of the event; the event
            // itself goes on to the box, which still needs it to show the composition.
            ie->setCommitString(QString());
        }
        return false;
    }
    default:
        return false;
    }
}

// The frame around the rows, worked out from the window's size and used by both buildHeadings and
// paintEvent. The right edge leaves 31 percent of the width for the buttons. For a window of 368
// by 237 pixels the corners are (19, 19) and (247, 218), so the buttons at 262 stand outside it.
QRect frmUs6NenList::innerFrame() const
{
    const int W = width(), H = height();
    const int a = qRound(W * 0.02), b = qRound(H * 0.03), c = W - a, d = H - b;
    const int e = qRound(W * 0.033), f = qRound(W * 0.31);
    return QRect(QPoint(a + e, b + e), QPoint(c - f, d - e));
}

void frmUs6NenList::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    const int W = width(), H = height();
    // The same margins as in innerFrame; changing them in one place only would shift the two
    // frames against each other.
    const int a = qRound(W * 0.02), b = qRound(H * 0.03), c = W - a, d = H - b;
    const QColor black(Qt::black), white(Qt::white), grey(128, 128, 128);
    // Outer frame, raised.
    p.setPen(black);
    p.drawRect(QRect(QPoint(a, b), QPoint(c, d)));
    // Light along the top and left and grey along the bottom and right make the frame look raised.
    // The inner frame below swaps the two and looks sunken.
    p.setPen(QPen(white, 2));
    p.drawLine(a + 1, b + 1, c - 1, b + 1);
    p.drawLine(a + 1, b + 1, a + 1, d - 1);
    p.setPen(QPen(grey, 1));
    p.drawLine(c - 1, b + 1, c - 1, d - 1);
    p.drawLine(a + 1, d - 1, c - 1, d - 1);
    // Inner frame, sunken.
    const QRect inner = innerFrame();
    const int ia = inner.left(), ib = inner.top(), ic = inner.right(), id = inner.bottom();
    p.setPen(black);
    p.drawRect(QRect(QPoint(ia, ib), QPoint(ic, id)));
    p.setPen(white);
    p.drawLine(ic - 1, ib + 1, ic - 1, id - 1);
    p.drawLine(ia + 1, id - 1, ic - 1, id - 1);
    // Drawn after the white lines, so the grey ones own the two corners where they meet.
    p.setPen(grey);
    p.drawLine(ia + 1, ib + 1, ic - 1, ib + 1);
    p.drawLine(ia + 1, ib + 1, ia + 1, id - 1);
}

} // namespace wakoyo
