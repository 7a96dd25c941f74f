/*
 * Shows a text box and copies the reading of Japanese typed into it to a second control, the kana
 * control. Key and input method events enter through KanaTextBox and pass to the owner's
 * text1KeyDown and text1KeyPress, which capture the reading, apply the byte limit and let the host
 * change or cancel a key before its character is inserted. Emptying the text also empties the kana
 * control and forgets the last reading, so both start afresh. The other members mainly keep
 * properties, report their changes and place the box.
 */
#include "usTextKana.h"

#include "mdlTextKana.h"

#include "common/mdlTryal.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"
#include "platform/sjis.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace furiko {

namespace {

struct HelpText
{
    const char *member;
    const char16_t *text;
};
const HelpText kHelp[] = {
    {"Alignment", u"ﾁｪｯｸ ﾎﾞｯｸｽ ｺﾝﾄﾛｰﾙやｵﾌﾟｼｮﾝ ﾎﾞﾀﾝ "
                  u"ｺﾝﾄﾛｰﾙの配置、ｺﾝﾄﾛｰﾙ内のﾃｷｽﾄの配置を設定します。値の取得も可能です。"},
    {"Appearance",
     u"ｵﾌﾞｼﾞｪｸﾄが、実行時に立体的に表示されるかどうかを設定します。値の取得も可能です。"},
    {"BackColor",
     u"ｵﾌﾞｼﾞｪｸﾄ内の文字やｸﾞﾗﾌｨｯｸの表示で使用する背景色を設定します。値の取得も可能です。"},
    {"BMaxLength", u"ｺﾝﾄﾛｰﾙに入力できる最大文字数を制限します。\r\n文字数は半角Byteで設定します。\r"
                   u"\n0を設定すると256文字になります。"},
    {"BorderStyle", u"ｵﾌﾞｼﾞｪｸﾄの境界線のｽﾀｲﾙを設定します。値の取得も可能です。"},
    {"Enabled", u"ﾕｰｻﾞｰの操作で発生したｲﾍﾞﾝﾄを、ｵﾌﾞｼﾞｪｸﾄに認識させるかどうかを設定します。値の取得"
                u"も可能です。"},
    {"Font", u"Font ｵﾌﾞｼﾞｪｸﾄを返します。"},
    {"ForeColor",
     u"ｵﾌﾞｼﾞｪｸﾄ内の文字やｸﾞﾗﾌｨｯｸの表示で使用する前景色を設定します。値の取得も可能です。"},
    {"IMEMode", u"日本語入力ｼｽﾃﾑの現在の入力ﾓｰﾄﾞや状態を設定します。値の取得も可能です。"},
    {"Locked", u"ｺﾝﾄﾛｰﾙの設定変更が可能かどうかを設定します。値の取得も可能です。"},
    {"MousePointer", u"ｵﾌﾞｼﾞｪｸﾄ上にﾏｳｽ ﾎﾟｲﾝﾀが置かれたときに表示される、ﾏｳｽ "
                     u"ﾎﾟｲﾝﾀの種類を設定します。値の取得も可能です。"},
    {"Refresh", u"ｵﾌﾞｼﾞｪｸﾄを強制的に更新します。"},
    {"SelStart", u"選択範囲の先頭を設定します。値の取得も可能です。"},
    {"SelText", u"現在選択されている文字を含む文字列を設定します。値の取得も可能です。"},
    {"Text", u"ｺﾝﾄﾛｰﾙに含まれる文字を設定します。値の取得も可能です。"},
    {"KanaHMode", u"ふりがなを半角ｶﾀｶﾅ又は、全角ひらがな、にするかを設定します。Trueにすると全角ひ"
                  u"らがなになります。"},
    {"BKanaFlag", u"ふりがなを直接入力でも転送するか設定します。Trueにすると転送します。"},
    {"BorderStyle2", u"ｵﾌﾞｼﾞｪｸﾄの境界線を平面の枠で表示するかどうかを設定します。値の取得も可能です"
                     u"。\r\nBoderStyleはゼロに変更されます。"},
    {"Change", u"ｺﾝﾄﾛｰﾙの内容が変更されたときに発生します。"},
    {"Click", u"ﾕｰｻﾞｰがｵﾌﾞｼﾞｪｸﾄ上でﾏｳｽ ﾎﾞﾀﾝをｸﾘｯｸしたときに発生します。"},
    {"DblClick", u"ﾕｰｻﾞｰがｵﾌﾞｼﾞｪｸﾄ上でﾏｳｽ ﾎﾞﾀﾝを押して離す操作を 2 回続けて行ったとき "
                 u"(ﾀﾞﾌﾞﾙｸﾘｯｸしたとき) に発生します。"},
    {"KeyDown", u"ｵﾌﾞｼﾞｪｸﾄのﾌｫｰｶｽ取得時に、ﾕｰｻﾞｰがｷｰを押した場合に発生します。"},
    {"KeyPress", u"ANSI ｷｰを押して離したときに発生します。"},
    {"KeyUp", u"ｵﾌﾞｼﾞｪｸﾄのﾌｫｰｶｽ取得時に、ﾕｰｻﾞｰがｷｰを離した場合に発生します。"},
    {"MouseDown", u"ｵﾌﾞｼﾞｪｸﾄのﾌｫｰｶｽ取得時に、ﾕｰｻﾞｰがﾏｳｽ ﾎﾞﾀﾝを押した場合に発生します。"},
    {"MouseUp", u"ｵﾌﾞｼﾞｪｸﾄのﾌｫｰｶｽ取得時に、ﾕｰｻﾞｰがﾏｳｽ ﾎﾞﾀﾝを離した場合に発生します。"},
};

// The flat frame's colour.
const QColor kFlatFrameColor(137, 158, 203);

// A property of the kana control by name: its own property of that name, or what a plain text
// box offers for it. False when the control has no such property or refuses the value.
bool readNamed(QObject *o, const char *name, QString &value)
{
    // The lookup is case-sensitive and sees declared properties only. QLineEdit declares text and
    // selectedText, not Text or SelText, so a plain box goes on to the branch below.
    if (o->metaObject()->indexOfProperty(name) >= 0) {
        value = o->property(name).toString();
        return true;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(o); edit && qstrcmp(name, "SelText") == 0) {
        value = edit->selectedText();
        return true;
    }
    return false;
}

bool writeNamed(QObject *o, const char *name, const QString &value)
{
    // Without this test setProperty would attach an unknown name to the object as a dynamic
    // property. For a declared property its result tells whether the value was taken.
    if (o->metaObject()->indexOfProperty(name) >= 0)
        return o->setProperty(name, value);
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (!edit)
        return false;
    if (qstrcmp(name, "SelText") == 0) {
        // insert replaces the selection, or adds at the cursor when there is none, so successive
        // readings follow one another.
        edit->insert(value);
        return true;
    }
    if (qstrcmp(name, "Text") == 0) {
        edit->setText(value);
        return true;
    }
    return false;
}

// Mouse arguments in the numbering and units hosts receive (twips).
struct MouseArgs
{
    short button, shift;
    float x, y;
};
// The caller chooses the buttons. A press passes those held down; at a release e->buttons() no
// longer contains the button let go, so e->button() is passed instead.
MouseArgs mouseArgs(const QMouseEvent *e, Qt::MouseButtons buttons)
{
    return {platform::buttonOf(buttons), platform::shiftOf(e->modifiers()),
            float(platform::pixelsToTwips(int(e->position().x()))),
            float(platform::pixelsToTwips(int(e->position().y())))};
}

// The character of a single-byte or double-byte key value.
QString charOfKeyValue(std::int16_t k)
{
    std::string bytes;
    if (k < 0) {
        // A negative value is a double-byte code with its lead byte on top: -32448 is 0x8140 and
        // splits into 0x81 and 0x40, the full-width space.
        const auto code = std::uint16_t(k);
        bytes = {char(code >> 8), char(code & 0xFF)};
    } else {
        bytes = {char(k)};
    }
    return QString::fromStdString(platform::sjis::decode(bytes));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text1

KanaTextBox::KanaTextBox(usTextKana *owner, QWidget *parent) : QLineEdit(parent), owner_(owner)
{
    setObjectName(QStringLiteral("Text1"));
}

void KanaTextBox::keyPressEvent(QKeyEvent *e)
{
    short code = platform::keyCodeOfEvent(e);
    short shift = platform::shiftOf(e->modifiers());
    // The host sees the key first. A handler that sets the code to 0 ends it here, with no
    // KeyPress and no change to the text.
    owner_->text1KeyDown(code, shift);
    if (code == 0)
        return;
    const QString typed = e->text();
    const bool control = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    std::int16_t k = 0;
    // Enter and Backspace have fixed values; other keys get one only when they give a printable
    // character without Ctrl or Meta. isPrint is false for half of a surrogate pair, hence the
    // extra test.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        k = kEnter;
    else if (e->key() == Qt::Key_Backspace)
        k = kBackspace;
    else if (!control && !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0).isSurrogate()))
        k = common::mdlTryal::keyAsciiFor(typed);
    // Arrow keys, Delete and shortcuts such as Ctrl+V arrive here with 0 and are left to the box
    // without a KeyPress.
    if (k == 0) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const std::int16_t before = k;
    // k comes back as 0 when the byte limit or a handler refuses the key. An unchanged key goes on
    // as the original event, while a replaced one has to be entered by its value.
    owner_->text1KeyPress(k);
    if (k == 0)
        return;
    if (k == before)
        QLineEdit::keyPressEvent(e);
    else
        typeKeyValue(k, typed);
}

// Enters a key by its value. While k still stands for typed, the original text is inserted and is
// spared the way through CP932; otherwise the character is decoded from k. Enter inserts nothing.
void KanaTextBox::typeKeyValue(std::int16_t k, const QString &typed)
{
    if (k == kBackspace)
        backspace();
    else if (k != kEnter)
        insert(k == common::mdlTryal::keyAsciiFor(typed) ? typed : charOfKeyValue(k));
}

void KanaTextBox::keyReleaseEvent(QKeyEvent *e)
{
    short code = platform::keyCodeOfEvent(e);
    short shift = platform::shiftOf(e->modifiers());
    emit owner_->KeyUp(&code, &shift);
    QLineEdit::keyReleaseEvent(e);
}

void KanaTextBox::inputMethodEvent(QInputMethodEvent *e)
{
    const bool newReading = owner_->capture_.observe(e);
    const QString commit = e->commitString();
    // The key the input method processed for a commit, or for a new reading, reaches the box
    // first. The reading is captured then only when the input method has given one: the first
    // segments of a composition committed alone have theirs once the rest is shown again, and
    // until then the input context still holds the reading of the composition before.
    if (newReading || !commit.isEmpty()) {
        short code = platform::kKeyProcess;
        short shift = 0;
        owner_->text1KeyDown(code, shift, newReading);
    }
    // Nothing is committed yet, so the box only has to show the composition.
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // Then each committed character arrives as a typed key.
    QInputMethodEvent end;
    // The empty event takes the composition off the display, so the committed characters are
    // inserted into the plain text.
    QLineEdit::inputMethodEvent(&end);
    for (qsizetype i = 0; i < commit.size(); ++i) {
        // A surrogate pair is one typed character. For a pair followed by a letter, i starts at 0,
        // n is 2, i moves to 1, and the loop's own step brings it to the letter at 2.
        const qsizetype n = (commit.at(i).isHighSurrogate() && i + 1 < commit.size()) ? 2 : 1;
        const QString ch = commit.mid(i, n);
        i += n - 1;
        std::int16_t k = common::mdlTryal::keyAsciiFor(ch);
        // Each character is checked on its own, so a commit can enter in part: with 253 of 256
        // bytes used, the first of two double-byte characters fits and the second is refused.
        owner_->text1KeyPress(k);
        if (k != 0)
            typeKeyValue(k, ch);
    }
    // A partial commit leaves the rest in composition. It was removed from the display above and
    // is shown again with its attributes.
    if (!e->preeditString().isEmpty()) {
        QInputMethodEvent pre(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&pre);
    }
}

void KanaTextBox::mousePressEvent(QMouseEvent *e)
{
    MouseArgs a = mouseArgs(e, e->buttons());
    emit owner_->MouseDown(&a.button, &a.shift, &a.x, &a.y);
    QLineEdit::mousePressEvent(e);
}

void KanaTextBox::mouseReleaseEvent(QMouseEvent *e)
{
    MouseArgs a = mouseArgs(e, e->button());
    QLineEdit::mouseReleaseEvent(e);
    // A click needs the left button released inside the box, and it is sent before MouseUp.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit owner_->Click();
    emit owner_->MouseUp(&a.button, &a.shift, &a.x, &a.y);
}

void KanaTextBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit owner_->DblClick();
}

// ---------------------------------------------------------------------------------------------
// The control

usTextKana::usTextKana(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("usTextKana"));
    setFrameShape(QFrame::NoFrame);
    Text1 = new KanaTextBox(this, this);
    // The byte limit holds by every road (pasted, dropped, the middle button) as typed; a pasted
    // line end is dropped without a word.
    (new platform::LengthValidator(Text1, 0))->setByteLimit([this] {
        // The limit is read at each check, so a later setBMaxLength works without a new validator.
        return effectiveLimit(bMaxLength_);
    });
    // The font at creation serves as the default for Font when properties are written and read.
    ambientFont_ = font();
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    applyColors();
    layoutText();
}

QString usTextKana::description(const QString &member)
{
    // Names match in either letter case; a member without an entry gets an empty string.
    for (const auto &h : kHelp)
        if (member.compare(QLatin1String(h.member), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(h.text);
    return {};
}

// --- reading capture and key handling ---

void usTextKana::text1KeyDown(short &KeyCode, short &Shift, bool newReading)
{
    // The reading is handed on before KeyDown is sent, so a handler already finds it in the kana
    // control.
    if (KeyCode == platform::kKeyProcess && newReading)
        CaptureImeReading();
    emit KeyDown(&KeyCode, &Shift);
}

// Converts the reported reading and hands it on when it differs from the last one. lastReading_
// holds the converted form, and an empty reading resets it: ｱｲ reported twice in a row is handed
// on once, but ｱｲ, an empty reading and ｱｲ again hand it on twice.
void usTextKana::CaptureImeReading()
{
    QString reading = capture_.resultReading();
    // A single blank is not taken as a reading and leaves lastReading_ untouched.
    if (reading == QStringLiteral(" "))
        return;
    reading = readingForm(reading, kanaHMode_);
    if (reading != lastReading_ && !reading.isEmpty())
        TransferReading(reading);
    lastReading_ = reading;
}

// Puts t in place of the kana control's selection, and does nothing when no kana control is set.
// Both property names are tried because controls differ; a plain QLineEdit takes only SelText.
void usTextKana::TransferReading(const QString &t)
{
    QObject *kana = kanaControl_.data();
    if (!kana)
        return;
    QString selected;
    // Text already selected there is not written again. The same test stops keys with nothing to
    // transfer, because an empty t equals an empty selection.
    if (!readNamed(kana, "SelText", selected) || t != selected) {
        writeNamed(kana, "SelText", t);
        writeNamed(kana, "SelectedText", t);
    }
}

// Applies the limit, transfers a directly typed character and then sends KeyPress, in that order.
// A key over the limit becomes 0, which transfers nothing, yet KeyPress still goes out with 0. A
// value changed by the handler affects the text only, as the transfer is done by then.
void usTextKana::text1KeyPress(std::int16_t &KeyAscii)
{
    if (exceedsLimit(byteLength(Text1->text()), KeyAscii, effectiveLimit(bMaxLength_))) {
        KeyAscii = 0;
        platform::beep();
    }
    TransferReading(directTransfer(KeyAscii, bKanaFlag_));
    short k = KeyAscii;
    emit KeyPress(&k);
    KeyAscii = k;
}

// Runs on textChanged, which follows typing as well as assignments from code.
void usTextKana::Text1_Change()
{
    if (Text1->text().isEmpty()) {
        if (kanaControl_)
            writeNamed(kanaControl_.data(), "Text", QString());
        // The kana control starts again too: the next reading is handed on whatever the last
        // one was.
        lastReading_.clear();
    }
    changed("Text");
    emit Change();
}

// --- properties ---

short usTextKana::Alignment() const
{
    // setAlignment also stores a vertical flag, which is masked off before the comparison.
    const Qt::Alignment a = Text1->alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

void usTextKana::setAlignment(short value)
{
    // The host's value is the index: 0 left, 1 right, 2 centre. Other values are ignored and not
    // reported as a change.
    static const Qt::Alignment kinds[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    if (value < 0 || value > 2)
        return;
    Text1->setAlignment(kinds[value] | Qt::AlignVCenter);
    changed("Alignment");
}

void usTextKana::setAppearance(short value)
{
    if (value < 0 || value > 1)
        return;
    appearance_ = value;
    changed("Appearance");
}

void usTextKana::setBackColor(uint value)
{
    backColor_ = value;
    applyColors();
    // With the flat frame on, the surface around the box has the same colour, and layoutText is
    // what sets it.
    layoutText();
    changed("BackColor");
}

void usTextKana::setBMaxLength(short value)
{
    bMaxLength_ = value;
    changed("BMaxLength");
}

void usTextKana::setBorderStyle(short value)
{
    // The flat frame excludes the box's own frame, which layoutText removes, so BorderStyle cannot
    // be changed while borderStyle2_ is set.
    if (value < 0 || value > 1 || borderStyle2_)
        return;
    Text1->setFrame(value == 1);
    changed("BorderStyle");
}

void usTextKana::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    Text1->setEnabled(value);
    changed("Enabled");
}

void usTextKana::setFont(const QFont &font)
{
    Text1->setFont(font);
    changed("Font");
}

void usTextKana::setForeColor(uint value)
{
    foreColor_ = value;
    applyColors();
    changed("ForeColor");
}

void usTextKana::setIMEMode(short value)
{
    imeMode_ = value;
    // Mode 3 turns the input method off for the box.
    Text1->setAttribute(Qt::WA_InputMethodEnabled, value != 3);
    changed("IMEMode");
}

void usTextKana::setLocked(bool value)
{
    Text1->setReadOnly(value);
    changed("Locked");
}

void usTextKana::setMousePointer(short value)
{
    // The value is kept even when it has no cursor of its own below, so writeProperties stores
    // what the host set.
    mousePointer_ = value;
    switch (value) {
    case 0:
        Text1->setCursor(Qt::IBeamCursor);
        break;
    case 1:
        Text1->setCursor(Qt::ArrowCursor);
        break;
    case 2:
        Text1->setCursor(Qt::CrossCursor);
        break;
    case 11:
        Text1->setCursor(Qt::WaitCursor);
        break;
    default:
        Text1->setCursor(Qt::IBeamCursor);
        break;
    }
    changed("MousePointer");
}

void usTextKana::setSelLength(qint32 value)
{
    const int start = SelStart();
    // The start stays and the length is cut to the text: from position 3 in a text of 10, a value
    // of 20 selects 7 characters and a negative value none.
    Text1->setSelection(start, qBound(0, int(value), int(Text1->text().size()) - start));
    changed("SelLength");
}

qint32 usTextKana::SelStart() const
{
    // selectionStart is -1 without a selection, so the cursor position is given instead.
    return Text1->hasSelectedText() ? Text1->selectionStart() : Text1->cursorPosition();
}

void usTextKana::setSelStart(qint32 value)
{
    // A new start ends the old selection, so a host sets SelStart first and SelLength after it.
    Text1->deselect();
    Text1->setCursorPosition(qBound(0, int(value), int(Text1->text().size())));
    changed("SelStart");
}

void usTextKana::setSelText(const QString &value)
{
    Text1->insert(value);
    changed("SelText");
}

void usTextKana::setText(const QString &value)
{
    Text1->setText(value);
    // QLineEdit emits no textChanged when the text is the same, so the assignment is reported here
    // too.
    changed("Text");
}

void usTextKana::setKanaHMode(bool value)
{
    kanaHMode_ = value;
    changed("KanaHMode");
}

qint32 usTextKana::hWnd() const
{
    // Asking for winId creates a native window for the box if it has none yet.
    return qint32(Text1->winId());
}

void usTextKana::setBKanaFlag(bool value)
{
    bKanaFlag_ = value;
    changed("BKanaFlag");
}

void usTextKana::setBorderStyle2(bool value)
{
    borderStyle2_ = value;
    changed("BorderStyle2");
    layoutText();
}

void usTextKana::Refresh()
{
    Text1->repaint();
}

QString usTextKana::StringCutPos(const QString &Dat, short &Leng) const
{
    // The qualified name reaches the free function; a bare one would find this member again. A
    // negative Leng throws std::invalid_argument to the caller, and Leng itself is not changed.
    return furiko::StringCutPos(Dat, Leng);
}

// --- host notifications ---

void usTextKana::initProperties(const QString &displayName)
{
    Text1->setText(displayName);
    // At 15 twips a pixel this is 81 by 33 pixels.
    resize(platform::twipsToPixels(1215), platform::twipsToPixels(495));
    kanaHMode_ = false;
    bKanaFlag_ = false;
}

// The third argument is the value readProperties falls back on for the same name. The two lists
// have to agree, so a default must be changed in both.
void usTextKana::writeProperties(PropertyBag &bag) const
{
    bag.write(QStringLiteral("Alignment"), Alignment(), short(0));
    bag.write(QStringLiteral("Appearance"), appearance_, short(1));
    bag.write(QStringLiteral("BackColor"), backColor_, uint(platform::kSysWindow));
    bag.write(QStringLiteral("BorderStyle"), BorderStyle(), short(0));
    bag.write(QStringLiteral("Enabled"), isEnabled(), true);
    bag.write(QStringLiteral("Font"), Text1->font(), ambientFont_);
    bag.write(QStringLiteral("ForeColor"), foreColor_, uint(platform::kSysWindowText));
    bag.write(QStringLiteral("IMEMode"), imeMode_, short(0));
    bag.write(QStringLiteral("Locked"), Locked(), false);
    bag.write(QStringLiteral("MousePointer"), mousePointer_, short(0));
    bag.write(QStringLiteral("SelLength"), SelLength(), qint32(0));
    bag.write(QStringLiteral("SelStart"), SelStart(), qint32(0));
    bag.write(QStringLiteral("SelText"), SelText(), QString());
    bag.write(QStringLiteral("Text"), Text(), QStringLiteral("Text1"));
    bag.write(QStringLiteral("BMaxLength"), bMaxLength_, short(255));
    bag.write(QStringLiteral("KanaHMode"), kanaHMode_, false);
    bag.write(QStringLiteral("BKanaFlag"), bKanaFlag_, false);
    bag.write(QStringLiteral("BorderStyle2"), borderStyle2_, false);
}

void usTextKana::readProperties(const PropertyBag &bag)
{
    // Sets the surface alone and without a change report; the box is brought into line further
    // down.
    QWidget::setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    setAlignment(short(bag.read(QStringLiteral("Alignment"), 0).toInt()));
    setAppearance(short(bag.read(QStringLiteral("Appearance"), 1).toInt()));
    backColor_ = bag.read(QStringLiteral("BackColor"), uint(platform::kSysWindow)).toUInt();
    // Set on the box directly, because setBorderStyle would ignore the value if the flat frame
    // were still on from before.
    Text1->setFrame(bag.read(QStringLiteral("BorderStyle"), 0).toInt() == 1);
    Text1->setFont(bag.read(QStringLiteral("Font"), ambientFont_).value<QFont>());
    foreColor_ = bag.read(QStringLiteral("ForeColor"), uint(platform::kSysWindowText)).toUInt();
    applyColors();
    setIMEMode(short(bag.read(QStringLiteral("IMEMode"), 0).toInt()));
    Text1->setReadOnly(bag.read(QStringLiteral("Locked"), false).toBool());
    setMousePointer(short(bag.read(QStringLiteral("MousePointer"), 0).toInt()));
    setSelLength(bag.read(QStringLiteral("SelLength"), 0).toInt());
    setSelStart(bag.read(QStringLiteral("SelStart"), 0).toInt());
    Text1->insert(bag.read(QStringLiteral("SelText"), QString()).toString());
    // Replaces the whole content, including what SelText has just inserted, so the stored Text is
    // what remains.
    Text1->setText(bag.read(QStringLiteral("Text"), QStringLiteral("Text1")).toString());
    // A bag without this entry gives a limit of 255 bytes, while a stored 0 means 256 through
    // effectiveLimit.
    bMaxLength_ = short(bag.read(QStringLiteral("BMaxLength"), 255).toInt());
    Text1->setEnabled(isEnabled());
    kanaHMode_ = bag.read(QStringLiteral("KanaHMode"), false).toBool();
    bKanaFlag_ = bag.read(QStringLiteral("BKanaFlag"), false).toBool();
    borderStyle2_ = bag.read(QStringLiteral("BorderStyle2"), false).toBool();
    // Comes last because it depends on borderStyle2_ and backColor_.
    layoutText();
}

// --- layout ---

void usTextKana::applyColors()
{
    // Starting from the box's present palette leaves its other colours as they are.
    QPalette p = Text1->palette();
    p.setColor(QPalette::Base, platform::oleColor(backColor_));
    p.setColor(QPalette::Text, platform::oleColor(foreColor_));
    Text1->setPalette(p);
}

// Places the box in the surface and has to run after a change of size, flat frame or back colour.
// The flat frame needs the box's own frame gone and the surface filled, since a margin stays
// visible around the box: a surface of 1215 by 495 twips leaves the box 1175 by 455.
void usTextKana::layoutText()
{
    const int w = platform::pixelsToTwips(width());
    const int h = platform::pixelsToTwips(height());
    if (borderStyle2_) {
        Text1->setFrame(false);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, platform::oleColor(backColor_));
        setPalette(p);
    }
    const QRect r = innerBoxTwips(borderStyle2_, w, h);
    // Without the flat frame the size is taken straight in pixels, so converting to twips and back
    // cannot round it.
    Text1->setGeometry(platform::twipsToPixels(r.left()), platform::twipsToPixels(r.top()),
                       borderStyle2_ ? platform::twipsToPixels(r.width()) : width(),
                       borderStyle2_ ? platform::twipsToPixels(r.height()) : height());
    update();
}

void usTextKana::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    layoutText();
}

void usTextKana::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (!borderStyle2_)
        return;
    const QRect r =
        flatFrameTwips(platform::pixelsToTwips(width()), platform::pixelsToTwips(height()));
    QPainter painter(this);
    painter.setPen(kFlatFrameColor);
    // The outline reaches one pixel beyond the rectangle's size, and the 20 twips left off make
    // room for it: an 81 pixel surface gives 1196 twips, at most 80 pixels, so the right line
    // stays on the surface.
    painter.drawRect(
        QRect(0, 0, platform::twipsToPixels(r.width()), platform::twipsToPixels(r.height())));
}

} // namespace furiko
