#include "entry/card/CardKeyboard.h"

#include "entry/card/CardColors.h"
#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/shared/ByteLimitFilter.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/mdlVek98.h"

#include "common/mdlTryal.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/FieldValidator.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"
#include "platform/OpenComposition.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace entry {

namespace {

// Character codes the card's typing handler sees besides printable characters.
constexpr std::int16_t kEnterChar = 13;
constexpr std::int16_t kBackspaceChar = 8;
constexpr std::int16_t kIdeographicSpace = std::int16_t(0x8140); // "　" in CP932

// The key of a key event as the card's handlers see it: the keypad's Enter is Enter.
int cardKey(const QKeyEvent *ke)
{
    return ke->key() == Qt::Key_Enter ? int(Qt::Key_Return) : ke->key();
}

// Moves the focus to w when it can take it.
void moveFocusTo(QWidget *w)
{
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

} // namespace

CardKeyboard::CardKeyboard(EntryCard &card, ClassEntries &classes, VekState &state,
                           QLabel *typingPanel)
    : QObject(classes.parent()), card(card), classes(classes), st(state), typingPanel_(typingPanel)
{
    setObjectName(QStringLiteral("CardKeyboard"));
    watchControls();
    watchDateBoxes();
    showTypingMode();
}

CardKeyboard::~CardKeyboard()
{
    release();
}

void CardKeyboard::release()
{
    watching_ = false;
    // The application outlives the card: its focus changes must not reach the card's boxes
    // while they are being deleted.
    QObject::disconnect(focusWatch_);
    for (const Watched &w : watched_) {
        if (w.target && w.filtered)
            w.target->removeEventFilter(this);
        if (w.target)
            w.target->disconnect(this);
    }
    watched_.clear();
}

void CardKeyboard::watch(QObject *target, bool filtered)
{
    if (filtered)
        target->installEventFilter(this);
    watched_.push_back({target, target->metaObject(), filtered});
    connect(target, &QObject::destroyed, this, &CardKeyboard::release);
}

bool CardKeyboard::intact(const QObject *target) const
{
    for (const Watched &w : watched_)
        if (w.target == target)
            return target->metaObject() == w.madeAs;
    return false;
}

void CardKeyboard::watchControls()
{
    // A composition open in a field when the focus leaves it, or when the window stops being the
    // active one, goes into the field as its commit would (after the card's own filter here, so
    // the card sees the commit before it sees the field left).
    for (QLineEdit *e : card.txtRiderDt) {
        watch(e);
        platform::keepOpenComposition(e);
    }
    for (QComboBox *c :
         {card.cmbSyumoku, card.cmbLicenseClass, card.cmbRiderDt[0], card.cmbRiderDt[1]}) {
        watch(c);
        if (c->lineEdit())
            watch(c->lineEdit());
    }
    for (std::size_t i = 0; i < machineEdits_.size(); ++i)
        machineEdits_[i] = card.cmbRiderDt[i]->lineEdit();
    watch(card.List1);
    if (typingPanel_)
        watch(typingPanel_);
}

void CardKeyboard::watchDateBoxes()
{
    for (wakoyo::Us6NenGow *box : card.txtNenGetu)
        watch(box, false);
    for (int i = 0; i < 2; ++i)
        connect(card.txtNenGetu[std::size_t(i)], &wakoyo::Us6NenGow::KeyDown, this,
                [this, i](short *KeyCode, short *) { dateBoxKeyDown(i, *KeyCode); });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget *old, QWidget *now) { dateBoxFocus(old, now); });
}

void CardKeyboard::dateBoxKeyDown(int i, short key)
{
    card.DateEditKey = 0;
    if (key == wakoyo::boxkey::Return || key == wakoyo::boxkey::Down) {
        moveFocusTo(i == 0 ? static_cast<QWidget *>(card.field(field::Licence)) : card.mskEdUbin0);
    } else if (key == wakoyo::boxkey::Up) {
        if (i == 0 && card.cmbSyumoku->isEnabled())
            moveFocusTo(card.cmbSyumoku);
        else if (i == 1)
            moveFocusTo(card.field(field::Reading));
    } else if (key != wakoyo::boxkey::X) {
        card.DateEditKey = key;
    }
}

void CardKeyboard::dateBoxFocus(QWidget *old, QWidget *now)
{
    for (wakoyo::Us6NenGow *box : card.txtNenGetu) {
        if (!intact(box))
            continue;
        const bool wasIn = old && (old == box || box->isAncestorOf(old));
        const bool isIn = now && (now == box || box->isAncestorOf(now));
        if (!wasIn && isIn)
            box->setBackColor(colors::kFocusBack); // txtNenGetu_GotFocus
        else if (wasIn && !isIn)
            box->setBackColor(colors::kWhite); // txtNenGetu_LostFocus
    }
}

void CardKeyboard::showTypingMode()
{
    if (typingPanel_)
        typingPanel_->setText(InsertMode == 0 ? QStringLiteral("上書き")
                                              : QStringLiteral("割込み"));
}

void CardKeyboard::ToggleInsertMode()
{
    InsertMode ^= 1;
    showTypingMode();
}

void CardKeyboard::txtRiderDt_GotFocus(int Index)
{
    colors::setBack(card.field(Index), colors::kFocusBack);
}

void CardKeyboard::txtRiderDt_LostFocus(int Index)
{
    colors::setBack(card.field(Index), colors::kWhite);
    if (Index == field::Licence)
        card.field(field::Licence)->setText(rules::padLicence(card.field(field::Licence)->text()));
    classes.fieldLeft(Index);
}

void CardKeyboard::txtRiderDt_KeyDown(int Index, int &Key)
{
    // Delete on a held card: the change that follows is an edit (the field tells it).
    if (Key == Qt::Key_Delete && card.heldCard())
        return;
    // End in the address lines, and Enter, Down or F12 in the first one, may look the address up.
    if ((Index == field::Address1 || Index == field::Address2) && addressKey &&
        addressKey(Index, Key)) {
        Key = 0;
        return;
    }
    // Enter in the key field matches against the reference file first.
    if (Key == Qt::Key_Return && enterMatch)
        enterMatch(Index);
    // Enter, Down and F12 move forward through the card.
    if (Key == Qt::Key_Return || Key == Qt::Key_Down || Key == Qt::Key_F12) {
        cardMoveForward(Index, Key);
        return;
    }
    // Left and Right in the class field open and close the class list.
    if ((Key == Qt::Key_Left || Key == Qt::Key_Right) && Index == field::ClassName) {
        classes.txtRiderDt_Click(field::ClassName);
        return;
    }
    // Up moves back.
    if (Key == Qt::Key_Up) {
        cardMoveBack(Index);
        Key = 0;
        return;
    }
    // Delete: the class name cannot be deleted on a new card.
    if (Key == Qt::Key_Delete) {
        if (Index == field::ClassName)
            Key = 0;
        else
            st.CardEdited = -1;
        return;
    }
    if (Key == Qt::Key_Insert) {
        ToggleInsertMode();
        Key = 0;
    }
}

void CardKeyboard::txtRiderDt_KeyPress(int Index, std::int16_t &KeyAscii)
{
    // Digits only in the licence and the bib.
    if ((Index == field::Licence || Index == field::Bib) && !(KeyAscii >= '0' && KeyAscii <= '9') &&
        KeyAscii != kEnterChar && KeyAscii != kBackspaceChar) {
        KeyAscii = 0;
        platform::beep();
    }
    // Backspace on a held card: the change that follows is an edit (the field tells it).
    if (KeyAscii == kBackspaceChar && card.heldCard())
        return;
    // The class field picks a class by its number.
    if (Index == field::ClassName && KeyAscii != kEnterChar) {
        int pick = classes.ClassListIndex;
        if (KeyAscii == '-') {
            pick = card.List1->count() > 10 ? 10 : card.List1->count() - 1;
        } else {
            const long long v = KeyAscii > 0 ? rules::textValue(QString(QChar(KeyAscii))) : 0;
            if (v < card.List1->count())
                pick = int(v);
        }
        classes.ClassListIndex = std::int16_t(pick);
        classes.txtRiderDt_Click(field::ClassName);
        KeyAscii = kEnterChar;
    }
    // The byte limit of the typing mode.
    if (Index != field::ClassName && KeyAscii != kEnterChar) {
        ByteLimitFilter *f = card.limitFilter(Index);
        f->setLimit(st.FieldByteLimits[std::size_t(Index)]);
        f->setInsertMode(InsertMode == 1);
        f->filterKey(KeyAscii);
        st.CardEdited = -1;
    }
    // A typed character on a held card shows the field as edited.
    if (KeyAscii != kEnterChar && st.CardEdited != 0 && st.RcodHold != 0)
        colors::setFore(card.field(Index), colors::kRed);
    // Enter is never typed into a field.
    if (KeyAscii == kEnterChar)
        KeyAscii = 0;
    // A blank in the name leaves room in the reading.
    if (Index == field::RiderName && (KeyAscii == ' ' || KeyAscii == kIdeographicSpace)) {
        QLineEdit *reading = card.txtRiderDt[field::Reading];
        reading->setText(reading->text() + QStringLiteral("  "));
        reading->setCursorPosition(int(reading->text().size()));
    }
}

void CardKeyboard::CaptureImeReading()
{
    const QString reading = nameReading_.resultReading();
    if (reading == QStringLiteral(" "))
        return;
    // txtDummy changes only with a new reading: the same reading converted twice in a row goes
    // in once.
    if (reading == card.txtDummy->text())
        return;
    card.txtDummy->setText(reading);
    txtDummy_Change();
}

void CardKeyboard::txtDummy_Change()
{
    QLineEdit *reading = card.field(field::Reading);
    const QString text = card.txtDummy->text();
    if (text.isEmpty() || text == reading->selectedText())
        return;
    // The reading goes in at the caret as the program's text: the field's byte limit then trims
    // it quietly, as a reading always has been.
    QString now = reading->text();
    const int at =
        reading->hasSelectedText() ? reading->selectionStart() : reading->cursorPosition();
    now.replace(at, reading->selectedText().size(), text);
    reading->setText(now);
    reading->setCursorPosition(at + int(text.size()));
    card.trimReading();
}

// ---------------------------------------------------------------------------------------------
// Events

bool CardKeyboard::cardFieldKey(int index, QKeyEvent *ke)
{
    // The paste keys (Shift+Insert too) paste; the field's validator keeps its rule.
    if (ke->matches(QKeySequence::Paste))
        return false;
    const int pressed = cardKey(ke);
    if (pressed != 0 && pressed != Qt::Key_Tab) {
        int key = pressed;
        txtRiderDt_KeyDown(index, key);
        if (key == 0)
            return true;
    }
    // A character is weighed in the form the field takes it in (a full-width digit as its digit
    // in a field read as a number), as on every other road.
    const QString text = platform::FieldValidator::narrowedFor(card.field(index), ke->text());
    if (text.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    std::int16_t keyAscii = 0;
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
        keyAscii = kEnterChar;
    else if (ke->key() == Qt::Key_Backspace)
        keyAscii = kBackspaceChar;
    else if (ByteLimitFilter::refusesUnstorable(text))
        return true; // a character the file could only store as "?"
    else if (text.at(0).isPrint() || text.at(0).isSurrogate())
        keyAscii = common::mdlTryal::keyAsciiFor(text);
    else
        return false;
    txtRiderDt_KeyPress(index, keyAscii);
    return keyAscii == 0;
}

bool CardKeyboard::cardFieldInputMethod(int index, QInputMethodEvent *ie)
{
    if (imeBusy_)
        return false;
    const QString preedit = ie->preeditString();
    const QString commit = ie->commitString();
    const bool newReading = index == field::RiderName && nameReading_.observe(ie);
    if (commit.isEmpty()) {
        if (newReading)
            CaptureImeReading();
        return false;
    }
    QLineEdit *edit = card.field(index);
    // Close the composition, then type the committed characters one by one.
    imeBusy_ = true;
    QInputMethodEvent end;
    QCoreApplication::sendEvent(edit, &end);
    bool kept = false;
    if (index != field::ClassName) {
        for (qsizetype i = 0; i < commit.size(); ++i) {
            const qsizetype n = (commit.at(i).isHighSurrogate() && i + 1 < commit.size()) ? 2 : 1;
            const QString ch = platform::FieldValidator::narrowedFor(edit, commit.mid(i, n));
            i += n - 1;
            // A line end of the commit is no key of the field: dropped without a word.
            if (ch == QStringLiteral("\n") || ch == QStringLiteral("\r"))
                continue;
            if (ByteLimitFilter::refusesUnstorable(ch))
                continue;
            std::int16_t keyAscii = common::mdlTryal::keyAsciiFor(ch);
            txtRiderDt_KeyPress(index, keyAscii);
            if (keyAscii != 0) {
                edit->insert(ch);
                kept = true;
            }
        }
    }
    if (!preedit.isEmpty()) {
        QInputMethodEvent pre(preedit, ie->attributes());
        QCoreApplication::sendEvent(edit, &pre);
    }
    imeBusy_ = false;
    // The reading of a commit the name refused whole (no room left) is not the name's.
    if (newReading && kept)
        CaptureImeReading();
    return true;
}

bool CardKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing of the card is done for a control in its destructor, nor once the card is going.
    if (!watching_ || !intact(watched))
        return false;
    const int index = card.fieldIndex(watched);
    if (index >= 0)
        return cardFieldEvent(index, event);
    if (watched == card.List1) {
        classListEvent(event);
        return event->type() == QEvent::KeyPress && isClassListKey(static_cast<QKeyEvent *>(event));
    }
    if (watched == typingPanel_ && event->type() == QEvent::MouseButtonPress) {
        ToggleInsertMode(); // StatusBar1_PanelClick on the typing-mode panel
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        QComboBox *box = card.cmbRiderDt[std::size_t(i)];
        if (watched == box || watched == machineEdits_[std::size_t(i)]) {
            machineEvent(i, watched, event);
            return false;
        }
    }
    if (watched == card.cmbLicenseClass) {
        licenceClassEvent(event);
        return false;
    }
    if (watched == card.cmbSyumoku)
        return eventBoxEvent(event);
    return QObject::eventFilter(watched, event);
}

bool CardKeyboard::cardFieldEvent(int index, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return cardFieldKey(index, static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        return cardFieldInputMethod(index, static_cast<QInputMethodEvent *>(event));
    case QEvent::FocusIn:
        txtRiderDt_GotFocus(index);
        break;
    case QEvent::FocusOut:
        // The field's own context menu takes the focus only while it is up: no leaving.
        if (platform::leavesBox(event))
            txtRiderDt_LostFocus(index);
        break;
    case QEvent::MouseButtonRelease:
        if (index == field::ClassName &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            classes.txtRiderDt_Click(field::ClassName);
        break;
    default:
        break;
    }
    return false;
}

bool CardKeyboard::isClassListKey(const QKeyEvent *ke)
{
    const int key = cardKey(ke);
    return key == Qt::Key_Return || key == Qt::Key_Escape;
}

void CardKeyboard::classListEvent(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (isClassListKey(ke))
            classes.List1_KeyDown(cardKey(ke));
        else if (!ke->text().isEmpty() && ke->text().at(0).isPrint())
            classes.List1_KeyPress(ke->text().at(0).unicode());
    } else if (event->type() == QEvent::FocusOut) {
        classes.List1_LostFocus();
    }
}

void CardKeyboard::machineEvent(int i, QObject *watched, QEvent *event)
{
    QComboBox *box = card.cmbRiderDt[std::size_t(i)];
    if (event->type() == QEvent::FocusIn) {
        colors::setBack(box, colors::kFocusBack);
    } else if (event->type() == QEvent::FocusOut && watched == box) {
        colors::setBack(box, colors::kWhite);
        classes.SkipClassCommit = 0;
    } else if (event->type() == QEvent::KeyPress &&
               !static_cast<QKeyEvent *>(event)->text().isEmpty()) {
        card.cmbRiderDt_KeyPress(i);
    }
}

void CardKeyboard::licenceClassEvent(QEvent *event)
{
    QComboBox *box = card.cmbLicenseClass;
    if (event->type() == QEvent::FocusIn) {
        colors::setBack(box, colors::kFocusBack);
    } else if (event->type() == QEvent::FocusOut) {
        colors::setBack(box, colors::kWhite);
        st.ToolbarActed = 0;
    } else if (event->type() == QEvent::KeyPress &&
               !static_cast<QKeyEvent *>(event)->text().isEmpty()) {
        card.cmbLicenseClass_KeyPress();
    }
}

bool CardKeyboard::eventBoxEvent(QEvent *event)
{
    QComboBox *box = card.cmbSyumoku;
    if (event->type() == QEvent::FocusIn) {
        colors::setBack(box, colors::kFocusBack);
    } else if (event->type() == QEvent::FocusOut) {
        colors::setBack(box, colors::kWhite);
    } else if (event->type() == QEvent::KeyPress &&
               cardKey(static_cast<QKeyEvent *>(event)) == Qt::Key_Return) {
        // cmbSyumoku_KeyDown: Enter goes on to the renewal date or the licence.
        if (card.txtNenGetu[0]->isVisible())
            card.txtNenGetu[0]->setFocus();
        else
            card.field(field::Licence)->setFocus();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Moving through the card

void CardKeyboard::cardMoveForward(int index, int &Key)
{
    const int key = Key;
    Key = 0;
    // Search mode is on while the card toolbar shows its search buttons; Enter then searches in
    // the licence field (the one search type offered) and the caret stays there.
    const bool searchMode = searchModeOn && searchModeOn();
    QLineEdit *cls = card.txtRiderDt[field::ClassName];
    if (index == field::Licence) {
        if (searchMode && key == Qt::Key_Return) {
            txtRiderDt_LostFocus(field::Licence);
            txtRiderDt_GotFocus(field::Licence);
            return;
        }
        if (cls->isEnabled() && cls->isVisible()) {
            cls->setFocus();
            cls->selectAll();
        }
        return;
    }
    if ((index >= field::ClassName && index <= field::RiderName) ||
        (index >= field::Address1 && index <= field::EntryFee)) {
        int from = index;
        if (index == field::ClassName) {
            // Without a class there is no bib to type: on to the prefecture.
            const bool noClass = cls->text() == rules::kNoClass;
            card.txtRiderDt[field::Bib]->setEnabled(!noClass);
            if (noClass)
                from = field::Bib;
        }
        moveFocusTo(card.txtRiderDt[std::size_t(from + 1)]);
        return;
    }
    if (index == field::Reading)
        card.txtNenGetu[1]->setFocus();
    // Remarks (14) and assistant (15): the caret stays.
}

void CardKeyboard::cardMoveBack(int index)
{
    QLineEdit *cls = card.txtRiderDt[field::ClassName];
    switch (index) {
    case field::Licence:
        if (card.txtNenGetu[0]->isVisible())
            card.txtNenGetu[0]->setFocus();
        else
            moveFocusTo(card.cmbSyumoku);
        return;
    case field::Bib:
        moveFocusTo(cls);
        cls->selectAll();
        return;
    case field::Address1:
        moveFocusTo(card.mskEdUbin0);
        card.mskEdUbin0->setCursorPosition(0);
        return;
    default:
        break;
    }
    if (index == field::Prefecture && cls->text() == rules::kNoClass) {
        moveFocusTo(cls);
        return;
    }
    if (index >= field::ClassName)
        moveFocusTo(card.txtRiderDt[std::size_t(index - 1)]);
}

} // namespace entry
