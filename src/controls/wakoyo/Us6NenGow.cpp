#include "Us6NenGow.h"

#include "frmUs6NenList.h"
#include "platform/Grid.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"
#include "platform/sjis.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace wakoyo {

using platform::buttonOf;
using platform::keyCodeOfEvent;
using platform::shiftOf;

namespace {

constexpr short kKeyBack = boxkey::Back, kKeyReturn = boxkey::Return, kKeyLeft = boxkey::Left,
                kKeyUp = boxkey::Up, kKeyRight = boxkey::Right, kKeyDown = boxkey::Down,
                kKeyDelete = boxkey::Delete, kKeyProcess = boxkey::Process;

// A full-width digit an input method committed counts as its digit.
QChar narrowDigit(QChar c)
{
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return QChar(u'0' + (c.unicode() - 0xFF10));
    return c;
}

// The character code of a typed character: ASCII and half-width kana as their byte, a
// double-byte character as a negative 16-bit value.
short asciiOf(QChar c)
{
    if (c.unicode() < 0x80)
        return short(c.unicode());
    return keyCodeOf(QString(c));
}

const char16_t *const kSeireki = u"西暦";

struct HelpText
{
    const char *member;
    const char16_t *text;
};

// Help texts of the members, as development tools show them.
const HelpText kHelp[] = {
    {"NenReiControl", u"年齢を他のﾗﾍﾞﾙやﾃｷｽﾄｺﾝﾄﾛｰﾙに送ります。"},
    {"MainteNance",
     u"暦名と西暦の関係や切り替えｷｰの設定ﾘｽﾄを表示します。このﾘｽﾄから設定の変更が行えます。"},
    {"UsYearToggle", u"表示の和暦と西暦を交互に切り替え、これをﾃﾞﾌｫﾙﾄにします。"},
    {"YyMmDd", u"表示する年月日を設定します。値の取得も可能です。\r\n年月日は／で区切り、年数は西暦"
               u"でなければなりません。"},
    {"ZeroMdOrder", u"YyMmDdﾌﾟﾛﾊﾟﾃｨの取得設定の時、月日にｾﾞﾛを付加するかを設定します。"},
    {"ErrCheck", u"表示の年月日が適正かをﾁｴｯｸします。引数にTrueを指定すると、不適の場合にﾒｯｾｰｼﾞを表"
                 u"示させる事ができます。又不適正の場合にはTrueを返します。"},
    {"Clear", u"実行時に作成した、年月日の数値をｸﾘｱします。"},
    {"NenRei", u"年齢を取得します。"},
    {"TextGet", u"現在表示中の内容を取得します。"},
    {"NewDate", u"年齢の計算基準となる年月日を設定します。年月日は／で区切り、年数は西暦でなければ"
                u"なりません。"},
    {"TextStop", u"YyMmDd、Years、Months、Days等のﾌﾟﾛﾊﾟﾃｨや、ﾃﾞｰﾀｰｺﾝﾄﾛｰﾙから取り込んだﾃﾞｰﾀの表示を"
                 u"行うかどうかを設定します。"},
    {"SelPos", u"ｶｰｿﾙの現在位置を取得します。"},
    {"UsYear", u"表示の暦名が西暦の時Trueを返します。\r\n値の取得のみ可能です。"},
    {"UsDefYear", u"年号をTrueの時は西暦、Falseの時は和暦又はﾃﾞﾌﾙﾄの暦名で表示します。"},
    {"BackColor", u"ｵﾌﾞｼﾞｪｸﾄの背景色を設定します。値の取得も可能です"},
    {"BackColorYMD", u"Appearanceに2又は3が設定されている時、年月日の入力欄の背景色を設定します。値"
                     u"の取得も可能です"},
    {"BackColorSel", u"Appearanceに2又は3が設定されている時、ﾌｫｰｶｽのある入力欄の背景色を設定します"
                     u"。値の取得も可能です"},
    {"Font", u"Font ｵﾌﾞｼﾞｪｸﾄを返します"},
    {"ForeColor", u"暦名及び年月日の＜文字＞の色を設定します。値の取得も可能です。"},
    {"ForeColorYMD", u"年月日の＜数字＞の色を設定します。値の取得も可能です。"},
    {"KeyStop", u"和暦や西暦の切り替えｷｰを使用禁止にします。"},
    {"Enabled", u"ﾕｰｻﾞｰの操作で発生したｲﾍﾞﾝﾄを、ｵﾌﾞｼﾞｪｸﾄに認識させるかどうかを設定します。値の取得"
                u"も可能です。"},
    {"Appearance",
     u"ｵﾌﾞｼﾞｪｸﾄが、実行時に立体的に表示されるかどうかを設定します。値の取得も可能です。"},
    {"LostFocusCheck", u"ﾌｫｰｶｽを失う時に年月日が適正でない場合はﾒｯｾｰｼﾞを表示し、ﾌｫｰｶｽを失わないよう"
                       u"にするかを設定します。"},
    {"RekiChange", u"暦名の切り替えを、ﾏｳｽでも行えるかどうかを設定します。値の取得も可能です。"},
    {"Style",
     u"表示する年月日の範囲を１～３で設定します。１は年、２は年と月、３は全てを表示します。"},
    {"UwEvent", u"西暦から該当する和暦へ、相互に表示を切替えた場合でもTrueに設定するとChangeｲﾍﾞﾝﾄが"
                u"発生します。"},
    {"SelectOn", u"True にするとフォーカスを得たとき、年月日は上書き可能状態になります。"},
    {"NenItemGet", u"年月日を指定の形式で取得します。指定の引数には 0～5 を指定します。"},
    {"NenFileName",
     u"和暦と西暦の関連したﾌｧｲﾙをﾛｰドします。ﾌｧｲﾙの保存場所はﾊｰﾄﾞﾃﾞｽｸでなければなりません。\r\n"},
    {"AutoSize", u"ｺﾝﾄﾛｰﾙのｻｲｽﾞが、その内容にあわせて自動的に変更されるかどうかを設定します。値の取"
                 u"得も可能です。"},
    {"CleanEnbL",
     u"EnabledがFalseの時も色を変えずに表示するかどうかを設定します。値の取得も可能です。"},
    {"RekiNameItem", u"年数が空の時ﾃﾞﾌｫﾙﾄで表示する暦名。設定した暦名がﾒﾝﾊﾞｰにあれば表示します。１"
                     u"～６の数字での設定も可能です。"},
    {"ReSet", u"ｱﾌﾟﾘｹｰｼｮﾝ実行時に、変更された和暦と西暦の関係を最新に更新します。"},
};

// A scoped raise of one of the control's flags, put back as it was.
class Raise
{
public:
    explicit Raise(bool &flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Raise() { flag_ = old_; }
    Raise(const Raise &) = delete;
    Raise &operator=(const Raise &) = delete;

private:
    bool &flag_;
    bool old_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Elements

Us6Box::Us6Box(Us6NenGow *owner, int index, QWidget *parent)
    : QLineEdit(parent), owner_(owner), index_(index)
{
    setObjectName(QStringLiteral("txtReki%1").arg(index));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The boxes take digits only; the input method stays off.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setTextMargins(0, 0, 0, 0);
    connect(this, &QLineEdit::textChanged, this, [this] { owner_->boxEdited(index_); });
}

void Us6Box::keyPressEvent(QKeyEvent *e)
{
    owner_->boxKeyEvent(index_, e);
}

void Us6Box::keyReleaseEvent(QKeyEvent *e)
{
    if (!e->isAutoRepeat())
        owner_->boxKeyUp(index_, e);
    e->accept();
}

void Us6Box::inputMethodEvent(QInputMethodEvent *e)
{
    // Each committed character is taken as a typed character.
    const QString commit = e->commitString();
    e->accept();
    owner_->lastKeyCode_ = kKeyProcess;
    for (QChar c : commit) {
        c = narrowDigit(c);
        short ascii = owner_->boxKeyPress(index_, asciiOf(c));
        owner_->applyCharacter(index_, ascii, c);
    }
}

void Us6Box::mousePressEvent(QMouseEvent *e)
{
    owner_->boxMouse(index_, e, true);
    QLineEdit::mousePressEvent(e);
}

void Us6Box::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    owner_->boxMouse(index_, e, false);
}

void Us6Box::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit owner_->DblClick();
}

void Us6Box::focusInEvent(QFocusEvent *e)
{
    const int caret = cursorPosition();
    QLineEdit::focusInEvent(e);
    // The edit keeps its caret; selecting the text on focus is the control's choice.
    if (!owner_->selectOn_)
        setCursorPosition(caret);
    owner_->boxFocusIn(index_, e);
}

void Us6Box::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    owner_->boxFocusOut(index_);
}

void Us6Box::contextMenuEvent(QContextMenuEvent *e)
{
    // Pasting would bypass the key rules.
    e->accept();
}

Us6Label::Us6Label(Us6NenGow *owner, int index, QWidget *parent)
    : QLabel(parent), owner_(owner), index_(index)
{
    setObjectName(QStringLiteral("lblReki%1").arg(index));
}

void Us6Label::mousePressEvent(QMouseEvent *e)
{
    owner_->labelMouse(index_, e, true);
}

void Us6Label::mouseReleaseEvent(QMouseEvent *e)
{
    owner_->labelMouse(index_, e, false);
}

void Us6Label::mouseDoubleClickEvent(QMouseEvent *)
{
    emit owner_->DblClick();
}

// ---------------------------------------------------------------------------------------------
// Construction

Us6NenGow::Us6NenGow(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Us6NenGow"));
    labels_[0] = new Us6Label(this, 0, this);
    for (int i = 0; i < 3; ++i) {
        boxes_[i] = new Us6Box(this, i, this);
        labels_[i + 1] = new Us6Label(this, i + 1, this);
    }
    labels_[1]->setText(QStringLiteral("年"));
    labels_[2]->setText(QStringLiteral("月"));
    labels_[3]->setText(QStringLiteral("日"));
    setTabOrder(boxes_[0], boxes_[1]);
    setTabOrder(boxes_[1], boxes_[2]);
    setFocusProxy(boxes_[0]);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    labels_[3]->setFont(containerFont());

    Timer1.setSingleShot(true);
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        EraLabelLook();
        UserControl_Resize();
    });
    connect(qApp, &QApplication::focusChanged, this, &Us6NenGow::onFocusChanged);

    initProperties();
}

Us6NenGow::~Us6NenGow()
{
    disconnect(qApp, &QApplication::focusChanged, this, &Us6NenGow::onFocusChanged);
}

QString Us6NenGow::description(const QString &member)
{
    for (const auto &h : kHelp)
        if (member.compare(QLatin1String(h.member), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(h.text);
    return {};
}

QFont Us6NenGow::containerFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void Us6NenGow::initProperties()
{
    appearance_ = 1;
    borderStyle_ = 1;
    autoSize_ = false;
    style_ = 3;
    backColor_ = backColorYMD_ = backColorSel_ = platform::kSysHighlightText;
    foreColor_ = foreColorYMD_ = platform::kSysButtonText;
    usDefYear_ = keyStop_ = textStop_ = lostFocusCheck_ = rekiChange_ = cleanEnbL_ = false;
    uwEvent_ = zeroMdOrder_ = selectOn_ = false;
    dateText_.clear();
    nenFileName_.clear();
    storedRekiDefault_ = table_.rekiDefault = kBuiltInDefaultEra;
    rekiNameItem_ = QStringLiteral("平成");
    for (auto *l : labels_) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, platform::oleColor(foreColor_));
        l->setPalette(p);
    }
    for (auto *b : boxes_) {
        QPalette p = b->palette();
        p.setColor(QPalette::Text, platform::oleColor(foreColorYMD_));
        b->setPalette(p);
    }
    ApplyAppearance();
    ApplyBoxColours();
    LoadDefaultEras();
    resize(platform::twipsToPixels(1790), platform::twipsToPixels(270));
    UserControl_Resize();
    changePending_ = false;
}

// ---------------------------------------------------------------------------------------------
// Era table

void Us6NenGow::rebuildCollections()
{
    rekiMembers_.Clear();
    keyMembers_.Clear();
    rekiMembers_.Add(table_.names[kGregorianRow], QStringLiteral("1"));
    keyMembers_.Add(int(table_.keys[kGregorianRow]), QStringLiteral("1"));
    for (int i = 0; i <= table_.lastEraIndex && i < kEraRows; ++i) {
        const QString key = QStringLiteral(" ") + QString::number(i + 1);
        rekiMembers_.Add(table_.names[i], key);
        keyMembers_.Add(int(table_.keys[i]), key);
    }
}

void Us6NenGow::LoadDefaultEras()
{
    loadBuiltInTable(table_, ModUs6::EraStartDates());
    rebuildCollections();
    currentEra_ = usDefYear_ ? kGregorianRow : table_.rekiDefault;
    showEraName();
}

void Us6NenGow::LoadEraFile()
{
    eraFileLoaded_ = false;
    if (nenFileName_.isEmpty())
        return;
    BoxFileRead r = boxLoadEraFile(nenFileName_, table_, ModUs6::EraStartDates());
    if (!r.loaded)
        return;
    rebuildCollections();
    eraFileLoaded_ = true;
}

void Us6NenGow::WriteEraFile()
{
    boxWriteEraFile(nenFileName_, table_, ModUs6::EraStartDates());
}

// ---------------------------------------------------------------------------------------------
// Date and display

void Us6NenGow::ComposeDateFromBoxes()
{
    dateText_ = composeDate(boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(), currentEra_,
                            ModUs6::EraStartDates());
}

void Us6NenGow::ComputeAge()
{
    age_ = computeAge(dateText_, newDate_, QDate::currentDate());
    if (nenReiControl_ && !textStop_)
        SendAgeToControl();
}

void Us6NenGow::SendAgeToControl()
{
    QObject *target = nenReiControl_;
    if (!target)
        return;
    // Into its text; failing that its caption; failing that nowhere.
    const QMetaObject *mo = target->metaObject();
    if (mo->indexOfProperty("text") >= 0 && target->setProperty("text", age_))
        return;
    if (mo->indexOfProperty("caption") >= 0)
        target->setProperty("caption", age_);
}

QString Us6NenGow::EraYearText()
{
    QString t = eraYearText(dateText_, table_, ModUs6::EraStartDates(), currentEra_);
    if (leadingNumber(dateText_) != 0 && currentEra_ < kGregorianRow)
        rekiNameItem_ = table_.names[currentEra_];
    return t;
}

QString Us6NenGow::GregorianYearText()
{
    return gregorianYearText(dateText_, currentEra_);
}

void Us6NenGow::setBoxText(int i, const QString &text)
{
    // Text put in by the control leaves the caret at the start of the box.
    Raise set(settingBox_);
    boxes_[i]->setText(text);
    boxes_[i]->setCursorPosition(0);
}

void Us6NenGow::setEraLabel(const QString &text)
{
    laidOutEra_ = -1;
    if (labels_[0]->text() == text)
        return;
    labels_[0]->setText(text);
    // The era label's change counts like a box change.
    changePending_ = true;
}

void Us6NenGow::showEraName()
{
    setEraLabel(table_.names[currentEra_]);
}

void Us6NenGow::setTxtData(const QString &text)
{
    if (txtData_ == text)
        return;
    txtData_ = text;
    takeInData();
}

void Us6NenGow::takeInData()
{
    emit propertyChanged(QStringLiteral("Text"));
    if (dataBusy_)
        return;
    updating_ = true;
    dateText_ = txtData_;
    if (textStop_)
        return; // edits stay quiet until the next Clear, ReSet, TextStop or RekiNameItem
    fillBoxesFromDate();
    updating_ = false;
    changePending_ = false;
    if (!quietDataChange_)
        emit Change();
}

void Us6NenGow::fillBoxesFromDate()
{
    DateParts p = splitTextDate(dateText_, zeroMdOrder_);
    ComputeAge();
    setBoxText(0, usDefYear_ ? GregorianYearText() : EraYearText());
    setBoxText(1, p.month);
    setBoxText(2, p.day);
    showEraName();
    LayoutBoxes();
}

int Us6NenGow::lastVisibleBox() const
{
    return std::clamp(int(style_), 1, 3) - 1;
}

int Us6NenGow::maxChars(int i) const
{
    return i == 0 && currentEra_ == kGregorianRow ? 4 : 2;
}

QString Us6NenGow::febCalendarYear() const
{
    return labels_[0]->text() + (QStringLiteral(" ") + boxes_[0]->text()).right(4);
}

void Us6NenGow::raiseChangeIfPending()
{
    if (changePending_) {
        changePending_ = false;
        emit Change();
    }
}

// ---------------------------------------------------------------------------------------------
// Input

void Us6NenGow::boxEdited(int i)
{
    changePending_ = true;
    if (updating_)
        return;
    Us6Box *box = boxes_[i];
    if (!settingBox_ && box->cursorPosition() >= maxChars(i) && i < lastVisibleBox() &&
        box->hasFocus()) {
        focusBox(i + 1, 0);
        caretBox_ = i + 1;
    }
    ComposeDateFromBoxes();
    ComputeAge();
    showEraName();
    LayoutBoxes();
    {
        Raise busy(dataBusy_);
        setTxtData(dateText_);
    }
    changePending_ = false;
    emit Change();
}

void Us6NenGow::focusBox(int i, int caret)
{
    boxes_[i]->setFocus(Qt::OtherFocusReason);
    boxes_[i]->setCursorPosition(caret < 0 ? int(boxes_[i]->text().size()) : caret);
}

void Us6NenGow::focusOutOfControl(int fromBox)
{
    QWidget *w = boxes_[fromBox]->nextInFocusChain();
    while (w && w != boxes_[fromBox]) {
        if ((w == this || !isAncestorOf(w)) && w != this && w->isVisibleTo(window()) &&
            w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    }
}

void Us6NenGow::boxKeyEvent(int i, QKeyEvent *e)
{
    e->accept();
    short keyCode = keyCodeOfEvent(e);
    const short shift = shiftOf(e->modifiers());
    const bool proceed = boxKeyDown(i, keyCode, shift);

    // The edit's own handling of keys that are no characters.
    const int k = e->key();
    const bool navigation = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home ||
                            k == Qt::Key_End || k == Qt::Key_Delete;
    if (navigation) {
        if (proceed && keyCode != 0)
            boxes_[i]->defaultKey(e);
        return;
    }
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
        boxes_[i]->defaultKey(e);
        return;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;

    // The character the key produced.
    QString text = e->text();
    if (k == Qt::Key_Backspace)
        text = QStringLiteral("\b");
    else if (k == Qt::Key_Return || k == Qt::Key_Enter)
        text = QStringLiteral("\r");
    for (QChar c : text) {
        if (c.unicode() < 32 && c != u'\b' && c != u'\r' && c.unicode() != 27)
            continue;
        if (c.unicode() == 127)
            continue;
        c = narrowDigit(c);
        short ascii = boxKeyPress(i, asciiOf(c));
        applyCharacter(i, ascii, c);
    }
}

bool Us6NenGow::boxKeyDown(int i, short &keyCode, short shift)
{
    keyDownCancelled_ = false;
    caretBox_ = i;
    short s = shift;
    emit KeyDown(&keyCode, &s);
    if (keyDownCancelled_)
        return false;
    lastKeyCode_ = keyCode;
    Us6Box *box = boxes_[i];
    int reached = i;
    switch (keyCode) {
    case kKeyBack:
    case kKeyLeft:
        if (box->cursorPosition() == 0 && !box->hasSelectedText() && i > 0) {
            focusBox(i - 1, -1);
            reached = i - 1;
        }
        break;
    case kKeyReturn:
        if (lastVisibleBox() > 0) {
            if (i < lastVisibleBox()) {
                focusBox(i + 1, 0);
                reached = i + 1;
            } else {
                boxes_[0]->setCursorPosition(0);
                focusOutOfControl(i);
                reached = 0;
            }
        }
        break;
    case kKeyUp:
    case kKeyDown:
        keyCode = 0;
        break;
    case kKeyRight:
    case kKeyDelete:
        if (box->cursorPosition() == box->text().size() && !box->hasSelectedText() &&
            i < lastVisibleBox()) {
            focusBox(i + 1, 0);
            reached = i + 1;
        }
        break;
    default:
        break;
    }
    caretBox_ = reached;
    return true;
}

short Us6NenGow::boxKeyPress(int i, short keyAscii)
{
    caretBox_ = i;
    dataBusy_ = true;
    if (lastKeyCode_ == table_.keys[kGregorianRow]) {
        if (keyStop_) {
            dataBusy_ = false;
            return 0;
        }
        {
            Raise upd(updating_);
            if (currentEra_ == kGregorianRow) {
                setBoxText(0, EraYearText());
                usDefYear_ = false;
            } else {
                setBoxText(0, GregorianYearText());
                usDefYear_ = true;
            }
        }
        keyAscii = 0;
        showEraName();
        if (!uwEvent_)
            changePending_ = false;
        LayoutBoxes();
    } else {
        int row = -1;
        for (int r = 0; r < kEraRows; ++r)
            if (table_.keys[r] == lastKeyCode_ && lastKeyCode_ != kNoKey) {
                row = r;
                break;
            }
        if (row >= 0) {
            if (keyStop_) {
                dataBusy_ = false;
                return 0;
            }
            if (currentEra_ < kGregorianRow || boxes_[0]->text().isEmpty()) {
                const int old = currentEra_;
                currentEra_ = row;
                showEraName();
                LayoutBoxes();
                if (!boxes_[0]->text().isEmpty() && old != row)
                    boxEdited(0);
            }
            usDefYear_ = false;
            keyAscii = 0;
        }
    }
    emit KeyPress(&keyAscii);
    if (!(keyAscii >= '0' && keyAscii <= '9') && keyAscii != kKeyBack)
        keyAscii = 0;
    if (keyAscii != 0 && boxes_[i]->text().size() >= maxChars(i))
        ByteLimitOvertype(i, keyAscii);
    dataBusy_ = false;
    raiseChangeIfPending();
    return keyAscii;
}

void Us6NenGow::applyCharacter(int i, short keyAscii, QChar ch)
{
    if (keyAscii == 0)
        return;
    Us6Box *box = boxes_[i];
    if (keyAscii == kKeyBack) {
        box->backspace();
        return;
    }
    // The host may have changed the character.
    if (keyAscii != asciiOf(ch))
        ch = QChar(ushort(keyAscii));
    box->insert(QString(ch));
}

void Us6NenGow::ByteLimitOvertype(int i, short &keyAscii)
{
    Us6Box *box = boxes_[i];
    const int max = maxChars(i);
    if (box->selectedText().size() > 1)
        return;
    if (keyAscii == 0 || keyAscii == kKeyBack || keyAscii == kKeyReturn)
        return;
    const std::size_t typed = keyAscii < 0 ? 2 : 1;
    const QString text = box->text();
    const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    auto bytes = [](const QString &s) { return platform::sjis::byteLength(s.toStdString()); };
    if (bytes(text.left(caret)) + typed > std::size_t(max)) {
        keyAscii = 0;
        platform::beep();
        return;
    }
    if (bytes(text) + typed - bytes(text.mid(caret, 1)) > std::size_t(max)) {
        {
            Raise set(settingBox_);
            box->setText(text.left(text.size() - 1));
        }
        box->setCursorPosition(caret);
    }
    box->setSelection(caret, 1);
}

void Us6NenGow::boxKeyUp(int i, QKeyEvent *e)
{
    caretBox_ = i;
    short keyCode = keyCodeOfEvent(e);
    short shift = shiftOf(e->modifiers());
    emit KeyUp(&keyCode, &shift);
}

void Us6NenGow::boxMouse(int i, QMouseEvent *e, bool down)
{
    short button = buttonOf(down ? e->buttons() : e->button());
    short shift = shiftOf(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    if (down) {
        caretBox_ = i;
        emit MouseDown(&button, &shift, &x, &y);
        return;
    }
    if (selectOn_)
        boxes_[i]->selectAll();
    emit MouseUp(&button, &shift, &x, &y);
    caretBox_ = i;
    emit Click();
}

void Us6NenGow::labelMouse(int i, QMouseEvent *e, bool down)
{
    short button = buttonOf(down ? e->buttons() : e->button());
    short shift = shiftOf(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    if (!enabled_)
        return;
    if (down) {
        emit MouseDown(&button, &shift, &x, &y);
        if (rekiChange_)
            EraByMouse(i);
        return;
    }
    emit MouseUp(&button, &shift, &x, &y);
    emit Click();
}

void Us6NenGow::EraByMouse(int label)
{
    if (label >= 1 && label <= 3) {
        if (label - 1 <= lastVisibleBox())
            boxes_[label - 1]->setFocus(Qt::MouseFocusReason);
        return;
    }
    if (currentEra_ == kGregorianRow && !boxes_[0]->text().isEmpty()) {
        {
            Raise upd(updating_);
            setBoxText(0, EraYearText());
        }
        showEraName();
        LayoutBoxes();
    } else if (currentEra_ < kGregorianRow) {
        currentEra_ = currentEra_ >= table_.lastEraIndex ? 0 : currentEra_ + 1;
        showEraName();
        if (changePending_)
            boxEdited(0);
        return;
    } else {
        int row = -1;
        for (int r = 0; r <= kGregorianRow; ++r)
            if (table_.keys[r] == table_.keys[table_.rekiDefault]) {
                row = r;
                break;
            }
        if (row >= 0 && row < kGregorianRow) {
            currentEra_ = row;
            showEraName();
            LayoutBoxes();
        }
    }
    if (!uwEvent_)
        changePending_ = false;
    raiseChangeIfPending();
}

void Us6NenGow::boxFocusIn(int i, QFocusEvent *e)
{
    // Coming back by Tab lands in the box that last held the caret.
    if (!hasFocus_ &&
        (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) &&
        i != caretBox_ && caretBox_ <= lastVisibleBox()) {
        hasFocus_ = true;
        boxes_[caretBox_]->setFocus(e->reason());
        return;
    }
    hasFocus_ = true;
    if (selectOn_)
        boxes_[i]->selectAll();
    if (appearance_ == 2 || appearance_ == 3) {
        QPalette p = boxes_[i]->palette();
        p.setColor(QPalette::Base, platform::oleColor(backColorSel_));
        boxes_[i]->setPalette(p);
    }
}

void Us6NenGow::boxFocusOut(int i)
{
    if (appearance_ == 2 || appearance_ == 3) {
        QPalette p = boxes_[i]->palette();
        p.setColor(QPalette::Base, platform::oleColor(backColorYMD_));
        boxes_[i]->setPalette(p);
    }
}

void Us6NenGow::onFocusChanged(QWidget *old, QWidget *now)
{
    if (now && isAncestorOf(now)) {
        hasFocus_ = true;
        return;
    }
    // Focus taken by another window (a message box, a deactivation) does not leave the control.
    if (!now || now->window() != window())
        return;
    if (hasFocus_ || (old && isAncestorOf(old)))
        controlLostFocus();
}

void Us6NenGow::controlLostFocus()
{
    hasFocus_ = false;
    if (lostFocusCheck_) {
        QStringList parts = (dateText_ + QStringLiteral("//")).split(u'/');
        MonthDayFault f = checkMonthDay(leadingNumber(parts[0]), leadingNumber(parts[1]),
                                        leadingNumber(parts[2]), true, true, febCalendarYear());
        if (f.code != 0) {
            const int back = (f.code & 1) ? 1 : 2;
            caretBox_ = back;
            boxes_[back]->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            hasFocus_ = true;
            platform::msgBox(f.message, platform::MsgButtons::Ok, platform::MsgIcon::None,
                             QStringLiteral("年月日の入力"), 1, this);
        }
    }
    setFocusProxy(boxes_[std::clamp(caretBox_, 0, lastVisibleBox())]);
}

// ---------------------------------------------------------------------------------------------
// Properties

QString Us6NenGow::YyMmDd()
{
    splitTextDate(dateText_, zeroMdOrder_);
    return dateText_;
}

void Us6NenGow::setYyMmDd(const QString &value)
{
    dateText_ = value;
    if (value.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0)
        dateText_ = formatDate(QDate::currentDate());
    else
        splitTextDate(dateText_, zeroMdOrder_);
    if (textStop_) {
        Raise busy(dataBusy_);
        setTxtData(dateText_);
        return;
    }
    {
        Raise upd(updating_);
        setTxtData(dateText_);
    }
    emit propertyChanged(QStringLiteral("YyMmDd"));
    raiseChangeIfPending();
}

void Us6NenGow::setNewDate(const QString &value)
{
    if (!isAcceptedNewDate(value))
        throw WakoyoError(kErrBadProperty, kErrSource,
                          value + QStringLiteral("  ←設定が正しくありません。") + u'\r' +
                              QStringLiteral("書式は文字列で　年/月/日 を / 記号で区切ります。") +
                              u'\r' +
                              QStringLiteral("年数の最大桁数は４桁までが可能です。又 "
                                             "年月日のいずれも省略することはできません。"));
    newDate_ = value;
    ComputeAge();
    emit propertyChanged(QStringLiteral("NewDate"));
}

void Us6NenGow::setTextStop(bool value)
{
    textStop_ = value;
    emit propertyChanged(QStringLiteral("TextStop"));
    updating_ = true;
    splitTextDate(dateText_, zeroMdOrder_);
    if (!value) {
        const QString composed =
            composeDate(boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(), currentEra_,
                        ModUs6::EraStartDates());
        if (composed != dateText_ || labels_[0]->text() != table_.names[currentEra_]) {
            fillBoxesFromDate();
            raiseChangeIfPending();
        }
    }
    updating_ = false;
}

short Us6NenGow::SelPos() const
{
    const int box = std::clamp(caretBox_, 0, 2);
    const Us6Box *b = boxes_[box];
    const int pos = b->cursorPosition();
    if (box == lastVisibleBox() && pos >= b->text().size() && (box > 0 || pos > 0))
        return 4;
    if (box == 0)
        return pos == 0 ? 0 : 1;
    return box == 1 ? 2 : 3;
}

void Us6NenGow::setSelPos(short value)
{
    if (value < 0 || value > 4)
        return;
    const int style = lastVisibleBox() + 1;
    int box = 0;
    bool atEnd = false;
    switch (value) {
    case 0:
        break;
    case 1:
        atEnd = true;
        break;
    case 2:
        box = style == 1 ? 0 : 1;
        atEnd = style == 1;
        break;
    case 3:
        box = style == 1 ? 0 : (style == 2 ? 1 : 2);
        atEnd = style < 3;
        break;
    case 4:
        box = style - 1;
        atEnd = true;
        break;
    }
    caretBox_ = box;
    setFocusProxy(boxes_[box]);
    boxes_[box]->setCursorPosition(atEnd ? int(boxes_[box]->text().size()) : 0);
    if (hasFocus_)
        boxes_[box]->setFocus(Qt::OtherFocusReason);
}

void Us6NenGow::setUsYear(bool)
{
    throw WakoyoError(kErrReadOnlyAtRunTime, QStringLiteral("Wakoyo"),
                      runtimeErrorText(kErrReadOnlyAtRunTime));
}

void Us6NenGow::setUsDefYear(bool value)
{
    usDefYear_ = value;
    emit propertyChanged(QStringLiteral("UsDefYear"));
    laidOutEra_ = -1;
    if (textStop_)
        return;
    {
        Raise upd(updating_);
        setBoxText(0, value ? GregorianYearText() : EraYearText());
        showEraName();
        LayoutBoxes();
    }
    if (!uwEvent_)
        changePending_ = false;
    else
        raiseChangeIfPending();
}

void Us6NenGow::setBackColor(uint value)
{
    backColor_ = value;
    emit propertyChanged(QStringLiteral("BackColor"));
    ApplyBoxColours();
}

void Us6NenGow::setBackColorYMD(uint value)
{
    backColorYMD_ = value;
    emit propertyChanged(QStringLiteral("BackColorYMD"));
    ApplyBoxColours();
}

void Us6NenGow::setBackColorSel(uint value)
{
    backColorSel_ = value;
    emit propertyChanged(QStringLiteral("BackColorSel"));
}

QFont Us6NenGow::Font()
{
    Timer1.start();
    return labels_[3]->font();
}

void Us6NenGow::setFont(const QFont &font)
{
    labels_[3]->setFont(font);
    emit propertyChanged(QStringLiteral("Font"));
    EraLabelLook();
    UserControl_Resize();
}

void Us6NenGow::setForeColor(uint value)
{
    foreColor_ = value;
    for (auto *l : labels_) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, platform::oleColor(value));
        l->setPalette(p);
    }
    emit propertyChanged(QStringLiteral("ForeColor"));
}

void Us6NenGow::setForeColorYMD(uint value)
{
    foreColorYMD_ = value;
    for (auto *b : boxes_) {
        QPalette p = b->palette();
        p.setColor(QPalette::Text, platform::oleColor(value));
        b->setPalette(p);
    }
    emit propertyChanged(QStringLiteral("ForeColorYMD"));
}

void Us6NenGow::setBorderStyle(short value)
{
    if (value < 0 || value >= 2)
        return;
    borderStyle_ = value;
    emit propertyChanged(QStringLiteral("BorderStyle"));
    ApplyAppearance();
    ApplyBoxColours();
    PlaceBoxes();
    laidOutEra_ = -1;
    LayoutBoxes();
}

void Us6NenGow::setEnabled(bool value)
{
    enabled_ = value;
    emit propertyChanged(QStringLiteral("Enabled"));
    SetBoxesEnabled(value);
}

void Us6NenGow::setAppearance(short value)
{
    if (value < 0 || value >= 4)
        return;
    emit propertyChanged(QStringLiteral("Appearance"));
    appearance_ = value;
    ApplyAppearance();
    ApplyBoxColours();
    PlaceBoxes();
    laidOutEra_ = -1;
    LayoutBoxes();
    UserControl_Resize();
}

QString Us6NenGow::Text() const
{
    return textValue(dateText_);
}

void Us6NenGow::setText(const QString &value)
{
    dateText_ = value;
    splitTextDate(dateText_, zeroMdOrder_);
    setTxtData(dateText_);
    emit propertyChanged(QStringLiteral("Text"));
}

void Us6NenGow::setLostFocusCheck(bool value)
{
    lostFocusCheck_ = value;
    emit propertyChanged(QStringLiteral("LostFocusCheck"));
}

void Us6NenGow::setRekiChange(bool value)
{
    rekiChange_ = value;
    emit propertyChanged(QStringLiteral("RekiChange"));
}

void Us6NenGow::setStyle(float value)
{
    if (!(value >= 1 && value <= 3))
        throw WakoyoError(kErrBadProperty, kErrSource,
                          QStringLiteral("ﾌﾟﾛﾊﾟﾃｨの設定が不正です。ｽﾀｲﾙは1～３が設定可能です"));
    style_ = value;
    emit propertyChanged(QStringLiteral("Style"));
    UserControl_Resize();
}

QString Us6NenGow::NenItemGet(const QVariant &Number_0to6)
{
    bool ok = false;
    const int form = Number_0to6.toInt(&ok);
    if (!ok)
        raiseFileError(kErrTypeMismatch);
    QString s = nenItemGet(form, dateText_, zeroMdOrder_, table_, ModUs6::EraStartDates());
    rekiNameItem_ = table_.names[currentEra_];
    return s;
}

void Us6NenGow::setNenFileName(const QString &value)
{
    nenFileName_ = value;
    emit propertyChanged(QStringLiteral("NenFileName"));
    ReSet();
    if (!eraFileLoaded_) {
        table_.rekiDefault = storedRekiDefault_;
        LoadDefaultEras();
        ReSet();
    }
    rekiNameItem_ = table_.names[currentEra_];
}

void Us6NenGow::setAutoSize(bool value)
{
    autoSize_ = value;
    emit propertyChanged(QStringLiteral("AutoSize"));
    laidOutEra_ = -1;
    UserControl_Resize();
}

void Us6NenGow::setCleanEnbL(bool value)
{
    cleanEnbL_ = value;
    emit propertyChanged(QStringLiteral("CleanEnbL"));
    SetBoxesEnabled(enabled_);
}

void Us6NenGow::setRekiNameItem(const QVariant &value)
{
    const QString seireki = QString::fromUtf16(kSeireki);
    const bool isNumber = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Short ||
                          value.typeId() == QMetaType::LongLong ||
                          value.typeId() == QMetaType::Double ||
                          value.typeId() == QMetaType::Float || value.typeId() == QMetaType::UInt;
    const double number = isNumber ? value.toDouble() : 0;
    if ((!isNumber && value.toString() == seireki) || (isNumber && number == 1)) {
        currentEra_ = kGregorianRow;
        ComposeDateFromBoxes();
        ComputeAge();
        if (!textStop_) {
            showEraName();
            LayoutBoxes();
        }
        {
            Raise busy(dataBusy_), upd(updating_);
            setTxtData(dateText_);
        }
        updating_ = false;
        rekiNameItem_ = seireki;
        emit propertyChanged(QStringLiteral("RekiNameItem"));
        raiseChangeIfPending();
        return;
    }
    int target = -1;
    if (isNumber) {
        if (number == std::floor(number) && number >= 2 && number <= table_.lastEraIndex + 2)
            target = int(number) - 2;
    } else {
        for (int r = 0; r <= table_.lastEraIndex && r < kEraRows; ++r)
            if (table_.names[r] == value.toString()) {
                target = r;
                break;
            }
    }
    if (target < 0)
        return;
    currentEra_ = target;
    ComposeDateFromBoxes();
    ComputeAge();
    {
        Raise busy(dataBusy_), upd(updating_);
        setTxtData(dateText_);
    }
    updating_ = false;
    if (!textStop_) {
        if (leadingNumber(boxes_[0]->text()) > 99)
            setBoxText(0, boxes_[0]->text().left(2));
        showEraName();
        LayoutBoxes();
    }
    rekiNameItem_ = table_.names[currentEra_];
    emit propertyChanged(QStringLiteral("RekiNameItem"));
    raiseChangeIfPending();
}

QVariant Us6NenGow::Years() const
{
    return yearsValue(dateText_, table_, ModUs6::EraStartDates());
}

void Us6NenGow::setYears(const QVariant &value)
{
    const QString s = partValueText(value).left(currentEra_ == kGregorianRow ? 4 : 2);
    if (textStop_) {
        QString d = dateText_;
        DateParts p = splitTextDate(d, zeroMdOrder_);
        dateText_ = joinDate(composeYear(s, currentEra_, ModUs6::EraStartDates()), p.month, p.day);
        return;
    }
    setBoxText(0, s);
}

QVariant Us6NenGow::YearsUS() const
{
    return yearsUSValue(dateText_);
}

void Us6NenGow::setYearsUS(const QVariant &value)
{
    const QString s = partValueText(value);
    QString d = dateText_;
    DateParts p = splitTextDate(d, zeroMdOrder_);
    dateText_ = joinDate(s, p.month, p.day);
    setTxtData(dateText_);
}

QVariant Us6NenGow::Months() const
{
    return monthDayValue(dateText_, 1, zeroMdOrder_);
}

QVariant Us6NenGow::Days() const
{
    return monthDayValue(dateText_, 2, zeroMdOrder_);
}

namespace {
QString monthDayText(const QVariant &value, bool zeroMdOrder)
{
    const long long n = leadingNumber(partValueText(value).left(2));
    if (n == 0)
        return {};
    return zeroMdOrder ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
}
} // namespace

void Us6NenGow::setMonths(const QVariant &value)
{
    const QString s = monthDayText(value, zeroMdOrder_);
    if (textStop_) {
        QString d = dateText_;
        DateParts p = splitTextDate(d, zeroMdOrder_);
        dateText_ = joinDate(p.year, s, p.day);
        return;
    }
    setBoxText(1, s);
}

void Us6NenGow::setDays(const QVariant &value)
{
    const QString s = monthDayText(value, zeroMdOrder_);
    if (textStop_) {
        QString d = dateText_;
        DateParts p = splitTextDate(d, zeroMdOrder_);
        dateText_ = joinDate(p.year, p.month, s);
        return;
    }
    setBoxText(2, s);
}

void Us6NenGow::setKeyStop(bool value)
{
    keyStop_ = value;
    emit propertyChanged(QStringLiteral("KeyStop"));
}

void Us6NenGow::setUwEvent(bool value)
{
    uwEvent_ = value;
    emit propertyChanged(QStringLiteral("UwEvent"));
}

void Us6NenGow::setZeroMdOrder(bool value)
{
    zeroMdOrder_ = value;
    emit propertyChanged(QStringLiteral("ZeroMdOrder"));
    Raise quiet(quietDataChange_);
    takeInData();
}

void Us6NenGow::setSelectOn(bool value)
{
    selectOn_ = value;
    emit propertyChanged(QStringLiteral("SelectOn"));
}

// ---------------------------------------------------------------------------------------------
// Methods

void Us6NenGow::MainteNance()
{
    if (nenFileName_.isEmpty() && !eraFileLoaded_) {
        platform::msgBox(QStringLiteral("NenFileName にﾌｧｲﾙ名が設定されていません。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::None, QString(), 1, this);
        return;
    }
    {
        frmUs6NenList dialog(this);
        dialog.FileChek = eraFileLoaded_;
        dialog.RekiDefault = table_.rekiDefault;
        dialog.m_NenFileName = nenFileName_;
        dialog.openList();
        dialog.exec();
    }
    ReSet();
}

void Us6NenGow::UsYearToggle()
{
    if (textStop_)
        return;
    {
        Raise upd(updating_);
        if (currentEra_ == kGregorianRow) {
            usDefYear_ = false;
            setBoxText(0, EraYearText());
        } else {
            usDefYear_ = true;
            setBoxText(0, GregorianYearText());
        }
    }
    showEraName();
    LayoutBoxes();
    if (!uwEvent_)
        changePending_ = false;
    raiseChangeIfPending();
}

bool Us6NenGow::ErrCheck(bool Message_True_Or_False)
{
    QStringList parts = (dateText_ + QStringLiteral("//")).split(u'/');
    const int style = lastVisibleBox() + 1;
    MonthDayFault f =
        checkMonthDay(leadingNumber(parts[0]), leadingNumber(parts[1]), leadingNumber(parts[2]),
                      style > 1, style == 3, febCalendarYear());
    if (f.code == 0)
        return false;
    if (Message_True_Or_False)
        platform::msgBox(f.message, platform::MsgButtons::Ok, platform::MsgIcon::None,
                         QStringLiteral("年月日の入力"), 1, this);
    keyDownCancelled_ = true;
    return true;
}

void Us6NenGow::Clear()
{
    {
        Raise busy(dataBusy_), upd(updating_);
        caretBox_ = 0;
        dateText_.clear();
        for (auto *b : boxes_)
            b->setText(QString());
        setTabOrder(boxes_[0], boxes_[1]);
        setTabOrder(boxes_[1], boxes_[2]);
        setFocusProxy(boxes_[0]);
        setTxtData(QString());
        age_.clear();
        if (nenReiControl_)
            SendAgeToControl();
    }
    // Edits count again, also after data taken in while TextStop held them.
    dataBusy_ = updating_ = false;
    raiseChangeIfPending();
}

short Us6NenGow::NenRei()
{
    if (textStop_)
        ComputeAge();
    return static_cast<short>(leadingNumber(age_));
}

QString Us6NenGow::TextGet() const
{
    return textGet(labels_[0]->text(), boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(),
                   currentEra_ == kGregorianRow, lastVisibleBox() + 1);
}

void Us6NenGow::ReSet()
{
    if (ModUs6::SkipReSetOnce()) {
        ModUs6::SkipReSetOnce() = false;
        return;
    }
    LoadEraFile();
    dataBusy_ = updating_ = true;
    if (!eraFileLoaded_)
        LoadDefaultEras();
    setBoxText(0, usDefYear_ ? GregorianYearText() : EraYearText());
    showEraName();
    LayoutBoxes();
    dataBusy_ = updating_ = changePending_ = false;
}

// ---------------------------------------------------------------------------------------------
// Saved properties

void Us6NenGow::writeProperties(PropertyBag &bag) const
{
    bag.write(QStringLiteral("AutoSize"), autoSize_, false);
    bag.write(QStringLiteral("Font"), labels_[3]->font(), containerFont());
    bag.write(QStringLiteral("ForeColor"), foreColor_, platform::kSysButtonText);
    bag.write(QStringLiteral("BackColor"), backColor_, platform::kSysHighlightText);
    bag.write(QStringLiteral("BackColorYMD"), backColorYMD_, platform::kSysHighlightText);
    bag.write(QStringLiteral("BackColorSel"), backColorSel_, platform::kSysHighlightText);
    bag.write(QStringLiteral("KeyStop"), keyStop_, false);
    bag.write(QStringLiteral("ForeColorYMD"), foreColorYMD_, platform::kSysButtonText);
    bag.write(QStringLiteral("Enabled"), enabled_, true);
    bag.write(QStringLiteral("YyMmDd"), dateText_, QString());
    bag.write(QStringLiteral("UsDefYear"), usDefYear_, false);
    // The default is a number, so the text is always stored.
    bag.set(QStringLiteral("NewDate"), newDate_);
    bag.write(QStringLiteral("BorderStyle"), int(borderStyle_), 1);
    bag.write(QStringLiteral("Appearance"), int(appearance_), 1);
    bag.write(QStringLiteral("Text"), txtData_, QStringLiteral("Text1"));
    bag.write(QStringLiteral("NenFileName"), nenFileName_, QString());
    bag.write(QStringLiteral("TextStop"), textStop_, false);
    bag.write(QStringLiteral("LostFocusCheck"), lostFocusCheck_, false);
    bag.write(QStringLiteral("CleanEnbL"), cleanEnbL_, false);
    bag.write(QStringLiteral("RekiChange"), rekiChange_, false);
    bag.write(QStringLiteral("RekiDefault"), int(storedRekiDefault_), int(kBuiltInDefaultEra));
    bag.write(QStringLiteral("Style"), double(style_), 3.0);
    bag.write(QStringLiteral("UwEvent"), uwEvent_, false);
    bag.write(QStringLiteral("ZeroMdOrder"), zeroMdOrder_, false);
    bag.write(QStringLiteral("SelectOn"), selectOn_, false);
}

void Us6NenGow::readProperties(const PropertyBag &bag)
{
    auto flag = [&bag](const char *name, bool def) {
        return bag.read(QLatin1String(name), def).toBool();
    };
    auto colour = [&bag](const char *name, uint def) {
        return bag.read(QLatin1String(name), def).toUInt();
    };
    labels_[3]->setFont(bag.read(QStringLiteral("Font"), containerFont()).value<QFont>());
    autoSize_ = flag("AutoSize", false);
    textStop_ = flag("TextStop", false);
    foreColor_ = colour("ForeColor", platform::kSysButtonText);
    backColor_ = colour("BackColor", platform::kSysHighlightText);
    backColorYMD_ = colour("BackColorYMD", platform::kSysHighlightText);
    backColorSel_ = colour("BackColorSel", platform::kSysHighlightText);
    keyStop_ = flag("KeyStop", false);
    foreColorYMD_ = colour("ForeColorYMD", platform::kSysButtonText);
    enabled_ = flag("Enabled", true);
    QWidget::setEnabled(enabled_ || cleanEnbL_);
    usDefYear_ = flag("UsDefYear", false);
    newDate_ = bag.read(QStringLiteral("NewDate"), 0).toString();
    // A missing entry reads as the number 0: no reference date.
    if (newDate_ == QStringLiteral("0") || !isAcceptedNewDate(newDate_))
        newDate_.clear();
    nenFileName_ = bag.read(QStringLiteral("NenFileName"), QString()).toString();
    const int border = bag.read(QStringLiteral("BorderStyle"), 1).toInt();
    borderStyle_ = short(border == 0 ? 0 : 1);
    const int appearance = bag.read(QStringLiteral("Appearance"), 1).toInt();
    appearance_ = short(appearance >= 0 && appearance <= 3 ? appearance : 1);
    dateText_ = bag.read(QStringLiteral("YyMmDd"), QString()).toString();
    lostFocusCheck_ = flag("LostFocusCheck", false);
    cleanEnbL_ = flag("CleanEnbL", false);
    rekiChange_ = flag("RekiChange", false);
    const int stored = bag.read(QStringLiteral("RekiDefault"), int(kBuiltInDefaultEra)).toInt();
    storedRekiDefault_ = short(stored >= 0 && stored <= 5 ? stored : kBuiltInDefaultEra);
    const float style = bag.read(QStringLiteral("Style"), 3.0).toFloat();
    style_ = style >= 1 && style <= 3 ? style : 3;
    uwEvent_ = flag("UwEvent", false);
    zeroMdOrder_ = flag("ZeroMdOrder", false);
    selectOn_ = flag("SelectOn", false);
    setTxtData(bag.read(QStringLiteral("Text"), QStringLiteral("Text1")).toString());

    setForeColor(foreColor_);
    setForeColorYMD(foreColorYMD_);
    ApplyAppearance();
    ApplyBoxColours();
    UserControl_Resize();

    {
        Raise upd(updating_);
        table_.rekiDefault = storedRekiDefault_;
        try {
            LoadEraFile();
        } catch (...) {
            LoadDefaultEras();
            throw;
        }
        if (!eraFileLoaded_)
            LoadDefaultEras();
        rekiNameItem_ = table_.names[table_.rekiDefault];
        DateParts p = splitTextDate(dateText_, zeroMdOrder_);
        if (usDefYear_)
            setBoxText(0, GregorianYearText());
        else
            setBoxText(0, EraYearText());
        setBoxText(1, p.month);
        setBoxText(2, p.day);
        showEraName();
        LayoutBoxes();
    }
    SetBoxesEnabled(enabled_);
    changePending_ = false;
}

// ---------------------------------------------------------------------------------------------
// Layout and look

void Us6NenGow::ApplyAppearance()
{
    const bool border = borderStyle_ == 1;
    switch (appearance_) {
    case 0:
        setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
        setLineWidth(1);
        for (auto *b : boxes_)
            b->setFrame(false);
        break;
    case 1:
        setFrameStyle(border ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        setLineWidth(border ? 2 : 0);
        for (auto *b : boxes_)
            b->setFrame(false);
        break;
    case 2:
    case 3:
        setFrameStyle(QFrame::NoFrame);
        for (auto *b : boxes_)
            b->setFrame(border);
        break;
    default:
        break;
    }
}

void Us6NenGow::ApplyBoxColours()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::oleColor(backColor_));
    QFrame::setPalette(p);
    uint boxColour;
    if (appearance_ == 0 || appearance_ == 1)
        boxColour = backColor_;
    else if (appearance_ == 2 || appearance_ == 3)
        boxColour = backColorYMD_;
    else
        return;
    for (auto *b : boxes_) {
        QPalette bp = b->palette();
        bp.setColor(
            QPalette::Base,
            platform::oleColor(b->hasFocus() && appearance_ >= 2 ? backColorSel_ : boxColour));
        b->setPalette(bp);
    }
}

void Us6NenGow::PlaceBoxes()
{
    int labelTop, boxTop;
    if ((appearance_ == 2 || appearance_ == 3) && borderStyle_ == 1) {
        labelTop = 3;
        boxTop = 0;
    } else if (borderStyle_ == 1) {
        labelTop = 2;
        boxTop = 1;
    } else {
        labelTop = 3;
        boxTop = 2;
    }
    for (auto *l : labels_)
        l->move(l->x(), labelTop);
    for (auto *b : boxes_)
        b->move(b->x(), boxTop);
}

int Us6NenGow::labelWidth(int i) const
{
    return QFontMetrics(labels_[i]->font()).horizontalAdvance(labels_[i]->text());
}

void Us6NenGow::EraLabelLook()
{
    const QFont f = labels_[3]->font();
    for (int i = 0; i < 3; ++i) {
        labels_[i]->setFont(f);
        boxes_[i]->setFont(f);
    }
}

void Us6NenGow::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    UserControl_Resize();
}

void Us6NenGow::UserControl_Resize()
{
    if (dataBusy_ || style_ == 0)
        return;
    EraLabelLook();
    const int style = lastVisibleBox() + 1;
    boxes_[1]->setVisible(style >= 2);
    boxes_[2]->setVisible(style >= 3);

    // Measure with a two-character era name.
    const bool pending = changePending_;
    const QString name = labels_[0]->text();
    labels_[0]->setText(QStringLiteral("漢字"));
    int sum = 0;
    for (int i = 0; i <= style; ++i)
        sum += labelWidth(i);
    labels_[0]->setText(name);
    changePending_ = pending;
    changePending_ = false;

    const double free = width() - sum - 4 - 3.0 / style;
    if (free > 0 && height() > 0) {
        boxWidth_ = int(free) / style;
        for (auto *b : boxes_)
            b->resize(b->width(), height());
        if ((appearance_ == 2 || appearance_ == 3) && borderStyle_ == 1 && !autoSize_) {
            Raise busy(dataBusy_);
            const int h = boxes_[0]->sizeHint().height();
            for (auto *b : boxes_)
                b->resize(b->width(), h);
            if (height() != h)
                resize(width(), h);
        }
    }
    PlaceBoxes();
    laidOutEra_ = -1;
    LayoutBoxes();
}

void Us6NenGow::LayoutBoxes()
{
    const int style = lastVisibleBox() + 1;
    const bool gregorian = currentEra_ == kGregorianRow;
    int a, b;
    if (autoSize_) {
        Raise busy(dataBusy_);
        int sum = 0;
        for (int i = 0; i <= style; ++i)
            sum += labelWidth(i);
        const QFontMetrics fm(boxes_[0]->font());
        int f = 2;
        if (appearance_ == 3 && borderStyle_ == 1)
            f = 9;
        else if (appearance_ == 2 && borderStyle_ == 1)
            f = 6;
        b = fm.horizontalAdvance(QStringLiteral("99")) + f;
        a = gregorian ? fm.horizontalAdvance(QStringLiteral("9999")) + 1 + f : b;
        const int w = int(sum + a + b * (style - 1) + 4 + 3.0 / style);
        const int h = fm.height() + 6;
        for (auto *box : boxes_)
            box->resize(box->width(), h);
        if (width() != w || height() != h)
            resize(w, h);
    } else {
        const int d = (appearance_ == 2 || appearance_ == 3) && borderStyle_ == 1 ? 1 : 0;
        a = b = boxWidth_ + d;
        if (gregorian && style == 2) {
            a = int(boxWidth_ * 1.3 + d);
            b = int(boxWidth_ * 0.7 + d);
        } else if (gregorian && style == 3) {
            a = int(boxWidth_ * 1.42 + d);
            b = int(boxWidth_ * 0.79 + d);
        }
    }
    if (currentEra_ == laidOutEra_)
        return;
    laidOutEra_ = currentEra_;
    int x = 2;
    auto placeLabel = [&](int i, bool shown) {
        const int w = labelWidth(i);
        // A Japanese glyph may reach a pixel beyond the font's line.
        const QFontMetrics fm(labels_[i]->font());
        const QRect line = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                           int(labels_[i]->alignment()), QStringLiteral("漢字"));
        labels_[i]->resize(w, std::max(fm.height(), line.height()));
        labels_[i]->move(shown ? x : width() + 10, labels_[i]->y());
        if (shown)
            x += w;
    };
    auto placeBox = [&](int i, int w) {
        boxes_[i]->resize(w, boxes_[i]->height());
        boxes_[i]->move(x, boxes_[i]->y());
        x += w;
    };
    placeLabel(0, true);
    placeBox(0, a);
    placeLabel(1, true);
    if (style >= 2)
        placeBox(1, b);
    placeLabel(2, style >= 2);
    if (style >= 3)
        placeBox(2, b);
    placeLabel(3, style >= 3);
}

void Us6NenGow::SetBoxesEnabled(bool enabled)
{
    // A disabled control takes no input; with CleanEnbL its parts keep their normal look.
    const bool look = cleanEnbL_ ? true : enabled;
    QWidget::setEnabled(enabled || cleanEnbL_);
    for (auto *b : boxes_) {
        b->setEnabled(look);
        b->setReadOnly(!enabled);
        b->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    }
    for (auto *l : labels_) {
        l->setEnabled(look);
        l->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    }
}

} // namespace wakoyo
