// The era date box's input: its boxes and labels hand their key, mouse and focus events to the
// box, which applies the key rules, the byte limit, the era keys and the focus-loss check.
#include "Us6NenGow.h"

#include "Us6Raise.h"
#include "platform/FieldValidator.h"
#include "platform/InputMethodOff.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"
#include "platform/sjis.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace wakoyo {

using platform::buttonOf;
using platform::keyCodeOfEvent;
using platform::shiftOf;

namespace {

// Held as short, the type the key signals pass by pointer, so a code changed by a handler compares
// directly. kKeyBack is also compared with character codes in boxKeyPress.
constexpr short kKeyBack = boxkey::Back, kKeyReturn = boxkey::Return, kKeyLeft = boxkey::Left,
                kKeyUp = boxkey::Up, kKeyRight = boxkey::Right, kKeyDown = boxkey::Down,
                kKeyDelete = boxkey::Delete, kKeyProcess = boxkey::Process;

// The character code of a typed character: ASCII and half-width kana as their byte, a
// double-byte character as a negative 16-bit value.
short asciiOf(QChar c)
{
    // A character below 0x80 is its own code, '7' giving 55; the digit test in boxKeyPress relies
    // on this.
    if (c.unicode() < 0x80)
        return short(c.unicode());
    return keyCodeOf(QString(c));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Elements

Us6Box::Us6Box(Us6NenGow *owner, int index, QWidget *parent)
    : platform::InputMethodOffEdit(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText, parent),
      owner_(owner), index_(index)
{
    setObjectName(QStringLiteral("txtReki%1").arg(index));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The boxes take digits only; the input method stays off.
    setTextMargins(0, 0, 0, 0);
    // Digits only, as many as the box holds, by every road: typed, the middle button's paste of
    // the selection, a drop.
    auto *digits = new platform::DigitsValidator(this, 0);
    // The limit is handed over as a function, not a number, so the validator can ask the owner
    // afresh instead of keeping a count taken at construction.
    digits->setByteLimit([this] { return owner_->maxChars(index_); });
    // A key the boxes do not take is swallowed without a sound, by every road.
    digits->setQuiet(platform::FieldValidator::QuietRefused);
    // textChanged also fires when code sets the text, so boxEdited runs for those changes too;
    // updating_ and settingBox_ tell it which ones to treat differently.
    connect(this, &QLineEdit::textChanged, this, [this] { owner_->boxEdited(index_); });
}

// QLineEdit does not see the key here. The owner decides, and hands it back through defaultKey,
// backspace or insert.
void Us6Box::keyPressEvent(QKeyEvent *e)
{
    owner_->boxKeyEvent(index_, e);
}

void Us6Box::keyReleaseEvent(QKeyEvent *e)
{
    // A held key repeats its press, but its repeated releases are dropped, so KeyUp comes once,
    // when the key is really let go.
    if (!e->isAutoRepeat())
        owner_->boxKeyUp(index_, e);
    e->accept();
}

void Us6Box::inputMethodEvent(QInputMethodEvent *e)
{
    // A commit that reaches the box (its input method is kept off) counts as its keys typed into
    // this box alone, a full-width digit as its digit; moving on after a full box does not carry
    // the rest of it into the next box.
    const QString commit = platform::typedForm(e->commitString());
    e->accept();
    if (!commit.isEmpty()) {
        // The composition shown ends before its text is typed.
        QInputMethodEvent closed;
        // An empty event clears the composition text in the edit.
        platform::InputMethodOffEdit::inputMethodEvent(&closed);
        // Without this, an era key left over in lastKeyCode_ would make boxKeyPress take the
        // committed characters for another era switch.
        owner_->lastKeyCode_ = kKeyProcess;
        for (QChar c : commit) {
            short ascii = owner_->boxKeyPress(index_, asciiOf(c));
            owner_->applyCharacter(index_, ascii, c);
        }
    }
    // The composition is shown as it stands while the box keeps the focus.
    QInputMethodEvent shown(hasFocus() ? e->preeditString() : QString(),
                            hasFocus() ? e->attributes() : QList<QInputMethodEvent::Attribute>());
    // This event carries no commit string, so the edit cannot insert the text a second time.
    platform::InputMethodOffEdit::inputMethodEvent(&shown);
}

void Us6Box::mousePressEvent(QMouseEvent *e)
{
    // The owner hears of the press first, so a MouseDown handler still finds the caret and
    // selection as they were before the click.
    owner_->boxMouse(index_, e, true);
    QLineEdit::mousePressEvent(e);
}

void Us6Box::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    // Here the order is reversed: the edit finishes its own mouse selection first, so the
    // selectAll in boxMouse has the last word.
    owner_->boxMouse(index_, e, false);
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so it raises
// DblClick and no second MouseDown. Its release still raises MouseUp and Click.
void Us6Box::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit owner_->DblClick();
}

void Us6Box::focusInEvent(QFocusEvent *e)
{
    // Read before the base call, which on Tab focus selects the whole text and moves the caret to
    // its end.
    const int caret = cursorPosition();
    QLineEdit::focusInEvent(e);
    // The edit keeps its caret; selecting the text on focus is the control's choice.
    if (!owner_->selectOn_)
        setCursorPosition(caret);
    owner_->boxFocusIn(index_, e);
}

void Us6Box::focusOutEvent(QFocusEvent *e)
{
    platform::InputMethodOffEdit::focusOutEvent(e);
    // The owner merely recolours the box here. Whether the focus left the whole control is settled
    // in onFocusChanged, which knows where it went.
    owner_->boxFocusOut(index_);
}

void Us6Box::contextMenuEvent(QContextMenuEvent *e)
{
    // The box keeps no menu of its own: the control's keys and clicks stand for it.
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
// Input

void Us6NenGow::boxEdited(int i)
{
    // Noted before the updating_ test, so a change made quietly by code is still remembered and
    // can be reported later through raiseChangeIfPending.
    changePending_ = true;
    if (updating_)
        return;
    Us6Box *box = boxes_[i];
    // Moves on when the caret stands at the end of a full box: with a limit of 2, typing the
    // second digit goes to the next box. Text set under settingBox_ and boxes without the focus
    // are left out, so a change made by code does not pull the focus along.
    if (!settingBox_ && box->cursorPosition() >= maxChars(i) && i < lastVisibleBox() &&
        box->hasFocus()) {
        focusBox(i + 1, 0);
        caretBox_ = i + 1;
    }
    // The boxes are read first, because setTxtData below passes on the dateText_ that belongs to
    // them.
    ComposeDateFromBoxes();
    ComputeAge();
    showEraName();
    LayoutBoxes();
    {
        Raise busy(dataBusy_);
        setTxtData(dateText_);
    }
    // Cleared before the signal, since this Change settles the debt; a later raiseChangeIfPending
    // must not report the same edit again.
    changePending_ = false;
    emit Change();
}

// A negative caret means behind the last character, which is where a move to the left should
// arrive.
void Us6NenGow::focusBox(int i, int caret)
{
    boxes_[i]->setFocus(Qt::OtherFocusReason);
    // Set after the focus, because the focus handling may select the text; placing the caret then
    // ends that selection.
    boxes_[i]->setCursorPosition(caret < 0 ? int(boxes_[i]->text().size()) : caret);
}

// Follows the focus chain from the given box to the next widget outside the control that is
// visible, enabled and reachable by Tab. If the walk comes back to the box without finding one,
// the focus stays where it is.
void Us6NenGow::focusOutOfControl(int fromBox)
{
    QWidget *w = boxes_[fromBox]->nextInFocusChain();
    while (w && w != boxes_[fromBox]) {
        // A widget with a focus proxy is passed over, as it would hand the focus on to another
        // widget.
        if ((w == this || !isAncestorOf(w)) && w != this && w->isVisibleTo(window()) &&
            w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    }
}

// Each press runs through boxKeyDown first. After that it goes either to the edit itself (caret
// keys, copy, paste) or, as a character, through boxKeyPress and applyCharacter.
void Us6NenGow::boxKeyEvent(int i, QKeyEvent *e)
{
    // Accepted at once, so that the key does not travel on to the parent, where Return could press
    // a dialog's default button.
    e->accept();
    short keyCode = keyCodeOfEvent(e);
    const short shift = shiftOf(e->modifiers());
    const bool proceed = boxKeyDown(i, keyCode, shift);

    // The edit's own handling of keys that are no characters.
    const int k = e->key();
    const bool navigation = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home ||
                            k == Qt::Key_End || k == Qt::Key_Delete;
    if (navigation) {
        // A KeyDown handler that cancels or zeroes the key stops the caret movement. If boxKeyDown
        // has already moved to a neighbour, box i still gets the key, but its caret is at the
        // edge, so nothing changes there.
        if (proceed && keyCode != 0)
            boxes_[i]->defaultKey(e);
        return;
    }
    // Copy, select all and the paste keys (the box's validator keeps to its digits).
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) ||
        e->matches(QKeySequence::Paste)) {
        boxes_[i]->defaultKey(e);
        return;
    }
    // Other Ctrl and Alt combinations end here: KeyDown has been raised for them, but no KeyPress
    // follows.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;

    // The character the key produced.
    QString text = e->text();
    if (k == Qt::Key_Backspace)
        text = QStringLiteral("\b");
    else if (k == Qt::Key_Return || k == Qt::Key_Enter)
        text = QStringLiteral("\r");
    for (QChar c : text) {
        // Backspace, Return and Escape pass so that KeyPress can report them; other control
        // characters are dropped.
        if (c.unicode() < 32 && c != u'\b' && c != u'\r' && c.unicode() != 27)
            continue;
        // 127 is a control character too, but lies above the range tested before.
        if (c.unicode() == 127)
            continue;
        // The same conversion as for committed text, so a typed and a committed character are
        // judged alike.
        c = platform::typedForm(QString(c)).at(0);
        short ascii = boxKeyPress(i, asciiOf(c));
        applyCharacter(i, ascii, c);
    }
}

// Raises KeyDown, then moves between the boxes where the key asks for it. Returns false if the key
// was cancelled during the signal; keyCode is a reference, so the caller sees a code changed by a
// handler or zeroed here.
bool Us6NenGow::boxKeyDown(int i, short &keyCode, short shift)
{
    // Reset before the signal, so a cancellation of an earlier key cannot count for this one.
    keyDownCancelled_ = false;
    caretBox_ = i;
    short s = shift;
    emit KeyDown(&keyCode, &s);
    if (keyDownCancelled_)
        return false;
    // Stored after the signal, so that boxKeyPress matches its era keys against the code as the
    // handler left it.
    lastKeyCode_ = keyCode;
    Us6Box *box = boxes_[i];
    int reached = i;
    switch (keyCode) {
    case kKeyBack:
    case kKeyLeft:
        // At the very start of a box, Left and Backspace go to the end of the previous one.
        // Backspace deletes nothing then, as its character is still applied to the box it was
        // pressed in, where nothing stands before the caret. A selection keeps the key in its box.
        if (box->cursorPosition() == 0 && !box->hasSelectedText() && i > 0) {
            focusBox(i - 1, -1);
            reached = i - 1;
        }
        break;
    case kKeyReturn:
        // With a single box, Return moves nowhere. Otherwise it goes to the next box, and from the
        // last one out of the control.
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
        // The mirror of the move to the left: with "12" and the caret at 2, Right or Delete enters
        // the next box at its start, and Delete removes nothing.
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

// Returns the character to insert, or 0 for none. An era key is carried out first, then KeyPress
// is raised, then the result is cut down to digits and Backspace, and room is made in a full box.
// The insertion itself is left to applyCharacter.
short Us6NenGow::boxKeyPress(int i, short keyAscii)
{
    caretBox_ = i;
    // Raised by hand, not by a Raise, so each early return below has to lower it again. Left up,
    // it would make UserControl_Resize ignore later resizes.
    dataBusy_ = true;
    if (lastKeyCode_ == table_.keys[kGregorianRow]) {
        // With keyStop_ the era keys are swallowed before KeyPress is raised.
        if (keyStop_) {
            dataBusy_ = false;
            return 0;
        }
        {
            // Under updating_ boxEdited merely notes the change. Otherwise it would compose a date
            // from the new year text while the era is still being switched.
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
        // The year has only changed its spelling, so the pending change is dropped unless uwEvent_
        // asks for a Change here as well.
        if (!uwEvent_)
            changePending_ = false;
        LayoutBoxes();
    } else {
        int row = -1;
        // The first row with the key wins. The kNoKey test keeps rows without a key from matching
        // a last key of the same value.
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
            // A year already entered in the Gregorian calendar is not relabelled: with "2024" in
            // the box the era key is swallowed without effect. An empty box takes the new era.
            if (currentEra_ < kGregorianRow || boxes_[0]->text().isEmpty()) {
                const int old = currentEra_;
                currentEra_ = row;
                showEraName();
                LayoutBoxes();
                // The same number under another era is another date, so it is composed again. An
                // empty box or an unchanged era needs no new date.
                if (!boxes_[0]->text().isEmpty() && old != row)
                    boxEdited(0);
            }
            usDefYear_ = false;
            keyAscii = 0;
        }
    }
    emit KeyPress(&keyAscii);
    // Tested after the signal, so it binds the handler's replacement as well: a '5' turned into
    // 'A' ends as 0 and is not inserted.
    if (!(keyAscii >= '0' && keyAscii <= '9') && keyAscii != kKeyBack)
        keyAscii = 0;
    // An insertion into a full box would go beyond its limit, so the character at the caret is
    // first selected for replacement.
    if (keyAscii != 0 && boxes_[i]->text().size() >= maxChars(i))
        ByteLimitOvertype(i, keyAscii);
    // Lowered before Change can be raised, so that a handler which resizes the control gets a
    // proper layout.
    dataBusy_ = false;
    raiseChangeIfPending();
    return keyAscii;
}

// Carries out what boxKeyPress returned. 0 inserts nothing, and Backspace removes the selection or
// the character before the caret.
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
    // insert replaces the selection, including the one ByteLimitOvertype made, and the box's
    // validator judges the result.
    box->insert(QString(ch));
}

// Makes a full box overtype. With "12", a limit of 2 and the caret at 0, typing 9 selects the "1",
// and the insertion then gives "92". With the caret at 2, 2 + 1 bytes exceed the limit, so the key
// is zeroed with a beep.
void Us6NenGow::ByteLimitOvertype(int i, short &keyAscii)
{
    Us6Box *box = boxes_[i];
    const int max = maxChars(i);
    // A selection of several characters makes enough room by itself when it is replaced.
    if (box->selectedText().size() > 1)
        return;
    if (keyAscii == 0 || keyAscii == kKeyBack || keyAscii == kKeyReturn)
        return;
    // asciiOf gives double-byte characters as negative values, so the sign tells the size in
    // bytes.
    const std::size_t typed = keyAscii < 0 ? 2 : 1;
    const QString text = box->text();
    const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    auto bytes = [](const QString &s) { return platform::sjis::byteLength(s.toStdString()); };
    if (bytes(text.left(caret)) + typed > std::size_t(max)) {
        keyAscii = 0;
        platform::beep();
        return;
    }
    // The new character may be wider than the one it replaces. With "1234" and a limit of 4, two
    // bytes over the "1" come to 4 + 2 - 1 = 5, so the last character goes.
    if (bytes(text) + typed - bytes(text.mid(caret, 1)) > std::size_t(max)) {
        {
            Raise set(settingBox_);
            box->setText(text.left(text.size() - 1));
        }
        // setText moved the caret to the end; the selection has to start at the old place.
        box->setCursorPosition(caret);
    }
    box->setSelection(caret, 1);
}

void Us6NenGow::boxKeyUp(int i, QKeyEvent *e)
{
    // The release reaches the box that has the focus by then, so after a move between boxes this
    // names the box moved to.
    caretBox_ = i;
    short keyCode = keyCodeOfEvent(e);
    short shift = shiftOf(e->modifiers());
    emit KeyUp(&keyCode, &shift);
}

void Us6NenGow::boxMouse(int i, QMouseEvent *e, bool down)
{
    // On a press the held buttons are reported; on a release the released button is no longer
    // among them and has to be asked for by itself.
    short button = buttonOf(down ? e->buttons() : e->button());
    short shift = shiftOf(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    if (down) {
        caretBox_ = i;
        emit MouseDown(&button, &shift, &x, &y);
        return;
    }
    // Selected before the signals, so that MouseUp and Click handlers find the text selected and
    // may change that.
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
        // The era is switched after MouseDown, so its handler still sees the old one.
        if (rekiChange_)
            EraByMouse(i);
        return;
    }
    emit MouseUp(&button, &shift, &x, &y);
    emit Click();
}

// Labels 1 to 3 stand behind boxes 0 to 2, so a click on label 2 focuses box 1 if it is visible.
// Label 0 is the era name, and a click on it changes the era.
void Us6NenGow::EraByMouse(int label)
{
    if (label >= 1 && label <= 3) {
        if (label - 1 <= lastVisibleBox())
            boxes_[label - 1]->setFocus(Qt::MouseFocusReason);
        return;
    }
    // A Gregorian year already entered is rewritten as its era year, quietly under updating_ as
    // with the Gregorian key.
    if (currentEra_ == kGregorianRow && !boxes_[0]->text().isEmpty()) {
        {
            Raise upd(updating_);
            setBoxText(0, EraYearText());
        }
        showEraName();
        LayoutBoxes();
    } else if (currentEra_ < kGregorianRow) {
        // Steps through the eras and starts again after the last: with lastEraIndex 3 the order is
        // 2, 3, 0.
        currentEra_ = currentEra_ >= table_.lastEraIndex ? 0 : currentEra_ + 1;
        showEraName();
        if (changePending_)
            boxEdited(0);
        return;
    } else {
        // The Gregorian year box is empty, so there is nothing to convert and the default era is
        // taken. It is found by its key; if that leads to the Gregorian row, the era stays.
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
        // Set before the focus moves on, as setFocus can enter this method again. That inner call
        // has i equal to caretBox_, so it goes on to select and colour the right box.
        hasFocus_ = true;
        boxes_[caretBox_]->setFocus(e->reason());
        return;
    }
    hasFocus_ = true;
    if (selectOn_)
        boxes_[i]->selectAll();
    // These two looks mark the box with the focus by its own colour; boxFocusOut puts the normal
    // one back.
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
    // A move between the control's own boxes is no loss of focus, so the date is not checked in
    // the middle of an entry.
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
        // The added slashes guarantee three parts even for an empty or short date: "6/5" becomes
        // "6/5//", whose third part is empty.
        QStringList parts = (dateText_ + QStringLiteral("//")).split(u'/');
        MonthDayFault f = checkMonthDay(leadingNumber(parts[0]), leadingNumber(parts[1]),
                                        leadingNumber(parts[2]), true, true, febCalendarYear());
        if (f.code != 0) {
            // Bit 1 of the code sends the caret to the month in box 1; other faults send it to the
            // day in box 2.
            const int back = (f.code & 1) ? 1 : 2;
            caretBox_ = back;
            boxes_[back]->setFocus(Qt::OtherFocusReason);
            // Lets the events of the focus change run before the message box takes the focus
            // itself.
            QCoreApplication::processEvents();
            // The focus is back in the control, so the next attempt to leave it is checked again.
            hasFocus_ = true;
            platform::msgBox(f.message, platform::MsgButtons::Ok, platform::MsgIcon::None,
                             QStringLiteral("年月日の入力"), 1, this);
        }
    }
    // Focus given to the control as a whole goes to the box last used. The clamp covers a
    // caretBox_ beyond the boxes now visible.
    setFocusProxy(boxes_[std::clamp(caretBox_, 0, lastVisibleBox())]);
}

} // namespace wakoyo
