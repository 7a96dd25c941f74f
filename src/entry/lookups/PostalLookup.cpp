/*
 * Links the card's postal code, first address line and prefecture through dictionary searches.
 * Buttons and keys lead either to cmdYbin_Click, which opens the dialog straight away, or through
 * LookupKeepIme to Lookup, which decides by the number of hits. Both use a short-lived fomXpost:
 * its constructor sets st.Cansel to -1 and its OK sets 0, and callers read that value or Mode to
 * learn whether an address was taken. Lookups compare the fields with their earlier contents, so a
 * held card is marked where a value really changed. A hook may be empty and is tested before it is
 * called.
 */
#include "entry/lookups/PostalLookup.h"

#include "entry/card/CardColors.h"
#include "entry/card/EntryCard.h"
#include "entry/lookups/PostalRules.h"
#include "entry/lookups/fomXpost.h"
#include "entry/shared/DesignLayout.h"

#include "controls/adrola/Us6PostZip.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/FieldValidator.h"
#include "platform/MsgBox.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace entry {

namespace {

constexpr int kPostalDigits = 7;

// The digits 0-9 of the box (a full-width one as its digit; no other number character).
QString digitsOf(const QLineEdit *box)
{
    QString out;
    for (QChar c : platform::narrowDigits(box->displayText()))
        if (platform::isAsciiDigit(c))
            out += c;
    return out;
}

// The box's text, hyphen and unfilled places included.
QString boxText(const QLineEdit *box)
{
    return box->displayText();
}

// Folds keypad Enter into Return, so the key switch needs one case for both.
int cardKey(const QKeyEvent *ke)
{
    return ke->key() == Qt::Key_Enter ? int(Qt::Key_Return) : ke->key();
}

} // namespace

// The object keeps references to card and state, so both must outlive it. The postal box is
// filtered rather than subclassed: its keys and focus changes arrive in eventFilter.
PostalLookup::PostalLookup(QWidget *window, EntryCard &card, VekState &state, Hooks hooks)
    : QObject(window), window_(window), card(card), st(state), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("PostalLookup"));
    cmdYbin = new QPushButton(QStringLiteral("〒"), card.Frame1);
    cmdYbin->setObjectName(QStringLiteral("cmdYbin"));
    cmdYbin->setFont(layout::cardFont(9));
    layout::setDesignFont(cmdYbin, 9);
    layout::place(cmdYbin, 2910, 4890, 345, 300);
    cmdKenmei = new QPushButton(QStringLiteral("所属県"), card.Frame1);
    cmdKenmei->setObjectName(QStringLiteral("cmdKenmei"));
    cmdKenmei->setFont(layout::cardFont(9));
    layout::setDesignFont(cmdKenmei, 9);
    layout::place(cmdKenmei, 3285, 4890, 780, 300);
    // In a dialog an auto-default button can answer an Enter pressed in another field; here Enter
    // has its own meaning in the postal box and the address lines.
    for (QPushButton *b : {cmdYbin, cmdKenmei})
        b->setAutoDefault(false);
    connect(cmdYbin, &QPushButton::clicked, this, &PostalLookup::cmdYbin_Click);
    connect(cmdKenmei, &QPushButton::clicked, this, &PostalLookup::cmdKenmei_Click);
    card.mskEdUbin0->installEventFilter(this);
}

QString PostalLookup::postalDigits() const
{
    return digitsOf(card.mskEdUbin0);
}

// ---------------------------------------------------------------------------------------------
// The lookup

void PostalLookup::Lookup(std::int16_t &Mode, QString &Text, QLineEdit *PostBox,
                          QLineEdit *AddressBox, std::int16_t Quiet)
{
    QLineEdit *prefecture = card.field(field::Prefecture);
    const QString postBefore = PostBox->displayText();
    const QString addressBefore = AddressBox->text();
    const QString prefectureBefore = prefecture->text();
    bool oneHit = false;
    {
        // The dialog hosts the search control even when it is not shown. The block ends its life
        // before the prefecture copy and the marking below.
        fomXpost dialog(window_, cmdKenmei, st);
        adrola::Us6PostZip *zip = dialog.Us6PostZip1;
        zip->setDicPath(st.ProgramFolder);
        zip->setPostNo(digitsOf(PostBox));
        zip->setAddRess(AddressBox->text());
        zip->Search(Mode != 0, true);
        const int hits = zip->HitCount();
        // This shortcut holds for a search by postal code: the prefecture goes back in Text and no
        // field is written. With GET and a search by address the code runs on and fills the card
        // like a normal lookup.
        if (hits > 0 && Text == QStringLiteral("GET") && Mode == 0) {
            Text = zip->GetKenName();
            return;
        }
        // From here on Text is output and stays empty unless a hit supplies a name.
        Text.clear();
        if (hits == 1) {
            Text = zip->GetKenName();
            const postal::ComposedAddress a =
                postal::composeAddress(zip->GetKenName(), zip->GetCityName(), zip->GetBantiName(),
                                       zip->GetModAddress(), dialog.PostKen == 1, false);
            AddressBox->setText(a.text);
            PostBox->setText(zip->GetPostNo());
            // Comes after setText, which drops a selection; the operator can type over the
            // selected rest at once.
            AddressBox->setSelection(a.selStart, a.selLength);
            Mode = 0;
            oneHit = true;
        } else if (hits > 1) {
            dialog.SetControl(PostBox, AddressBox);
            // Blocks until the dialog is closed; on OK the dialog has written the boxes and the
            // name by then. A cancel gives Mode -1 and does not refresh EntKenName, so callers
            // test Mode or st.Cansel before they use Text.
            dialog.Search(Mode != 0);
            Text = st.EntKenName;
            Mode = st.Cansel;
        } else if (Quiet == 0) {
            if (Mode != 0)
                platform::msgBox(postal::noAddressMessage(boxText(AddressBox)),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Information,
                                 postal::noAddressTitle(), 1, window_);
            else
                platform::msgBox(postal::noPostalMessage(boxText(PostBox)),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Information,
                                 postal::noPostalTitle(), 1, window_);
            // Tells the caller that nothing was taken. No field was written, so the return can
            // skip the change marking.
            Mode = -1;
            return;
        } else {
            return;
        }
    }
    // A single hit fills the prefecture if it is empty and the copy option is on. A choice from
    // the dialog is left to the callers, which make the same check themselves.
    if (oneHit && prefecture->text().isEmpty() && hooks_.prefectureCopy && hooks_.prefectureCopy())
        prefecture->setText(Text);
    markChanged(PostBox, postBefore);
    markChanged(AddressBox, addressBefore);
    markChanged(prefecture, prefectureBefore);
}

void PostalLookup::LookupKeepIme(std::int16_t &Mode, QString &Text, QLineEdit *PostBox,
                                 QLineEdit *AddressBox, std::int16_t Quiet)
{
    const bool ime = AddressBox->testAttribute(Qt::WA_InputMethodEnabled);
    const Qt::InputMethodHints hints = AddressBox->inputMethodHints();
    Lookup(Mode, Text, PostBox, AddressBox, Quiet);
    AddressBox->setAttribute(Qt::WA_InputMethodEnabled, ime);
    AddressBox->setInputMethodHints(hints);
}

// The postal box is compared by displayText because its earlier value was taken that way; mixing
// the two forms could report a change that never happened. An equal value, or no held card, marks
// nothing.
void PostalLookup::markChanged(QLineEdit *box, const QString &before)
{
    const QString now = box == card.mskEdUbin0 ? box->displayText() : box->text();
    if (now == before || !card.heldCard())
        return;
    st.CardEdited = -1;
    colors::setFore(box, colors::kRed);
}

// Because markChanged compares old and new, writing the name that is already there leaves the card
// unmarked.
void PostalLookup::prefectureFromLookup(const QString &name)
{
    QLineEdit *prefecture = card.field(field::Prefecture);
    const QString before = prefecture->text();
    prefecture->setText(name);
    markChanged(prefecture, before);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void PostalLookup::cmdYbin_Click()
{
    QLineEdit *post = card.mskEdUbin0;
    QLineEdit *address = card.field(field::Address1);
    const QString digitsBefore = digitsOf(post);
    const QString postBefore = post->displayText();
    const QString addressBefore = address->text();
    {
        fomXpost dialog(window_, cmdKenmei, st);
        st.Cansel = -1;
        dialog.SetControl(post, address);
        // A single digit is enough to search by postal code: 100 searches by code, an empty box by
        // address.
        dialog.Search(digitsBefore.isEmpty());
    }
    markChanged(post, postBefore);
    markChanged(address, addressBefore);
    // After OK with the prefecture still empty, cmdKenmei_Click looks it up from the values the
    // dialog has just written.
    if (card.field(field::Prefecture)->text().isEmpty() && st.Cansel == 0 &&
        hooks_.prefectureCopy && hooks_.prefectureCopy())
        cmdKenmei_Click();
    // A cancelled dialog leaves -1, and so can cmdKenmei_Click, whose lookup makes another
    // fomXpost. The shared flag goes back to 0 in either case, after the test above has used it.
    st.Cansel = 0;
    address->setFocus();
}

void PostalLookup::cmdKenmei_Click()
{
    QLineEdit *address = card.field(field::Address1);
    // Seven digits search by postal code, where GET fetches the prefecture and leaves the address
    // alone. Fewer, such as 100, search by address, where a single hit also rewrites the address
    // and the postal code.
    std::int16_t byAddress = postalDigits().size() == kPostalDigits ? 0 : -1;
    QString name = QStringLiteral("GET");
    LookupKeepIme(byAddress, name, card.mskEdUbin0, address, 0);
    address->setFocus();
    // Nothing was taken: Lookup has shown its message, or the operator cancelled the dialog.
    if (byAddress != 0)
        return;
    if (!name.isEmpty()) {
        // Unlike the automatic copy, the button also replaces a prefecture that is already filled
        // in.
        if (card.field(field::Prefecture)->text() != name)
            prefectureFromLookup(name);
        return;
    }
    // Reached when the lookup succeeded but gave no prefecture name.
    platform::msgBox(QStringLiteral("該当する「所属県」が見つかりません\r"
                                    "郵便番号又は住所を正しく入力して下さい。"),
                     platform::MsgButtons::Ok, platform::MsgIcon::None, QString(), 1, window_);
    card.mskEdUbin0->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool PostalLookup::addressLineKey(int index, int key)
{
    if (key == Qt::Key_End && (index == field::Address1 || index == field::Address2)) {
        cmdKenmei_Click();
        return true;
    }
    if (index != field::Address1 ||
        (key != Qt::Key_Return && key != Qt::Key_Down && key != Qt::Key_F12))
        return false;
    QLineEdit *address = card.field(field::Address1);
    // Enter and Down go on when an address is typed and the postal box has no digits; F12 goes on
    // regardless.
    if (key != Qt::Key_F12 && !(postalDigits().isEmpty() && !address->text().isEmpty()))
        return false;
    std::int16_t flag = -1;
    QString name;
    // Down skips the lookup, so flag stays -1, both tests below fail and the key goes back to the
    // card as not taken.
    if (key != Qt::Key_Down)
        LookupKeepIme(flag, name, card.mskEdUbin0, address, 0);
    // Lookup has already done the copy for a single hit, so this serves a choice made in the
    // dialog. cmdKenmei_Click may set the prefecture too; the name returned by the address lookup
    // is written last and stands.
    if (card.field(field::Prefecture)->text().isEmpty() && flag == 0 && hooks_.prefectureCopy &&
        hooks_.prefectureCopy()) {
        cmdKenmei_Click();
        prefectureFromLookup(name);
        address->setFocus();
        return true;
    }
    // Enter without a taken address returns false, so the card can still act on it; F12 is
    // consumed either way.
    if (key == Qt::Key_F12 || flag == 0) {
        address->setFocus();
        return true;
    }
    return false;
}

bool PostalLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != card.mskEdUbin0)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        colors::setBack(card.mskEdUbin0, colors::kFocusBack);
        break;
    case QEvent::FocusOut:
        colors::setBack(card.mskEdUbin0, colors::kWhite);
        break;
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // The paste keys (Shift+Insert too) paste, as in the card's other fields.
        if (ke->matches(QKeySequence::Paste))
            break;
        // A key handled here never reaches the box. For a typed character postalKeyPress prepares
        // the box, and the false returned at the end lets the box insert it.
        if (postalKeyDown(cardKey(ke)))
            return true;
        if (!ke->text().isEmpty() && ke->text().at(0).isPrint() &&
            !(ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            postalKeyPress(ke->text());
        break;
    }
    default:
        break;
    }
    return false;
}

bool PostalLookup::postalKeyDown(int key)
{
    QLineEdit *post = card.mskEdUbin0;
    QLineEdit *address = card.field(field::Address1);
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Marks the card and returns false, because the box itself does the deleting.
        st.CardEdited = -1;
        if (card.heldCard())
            colors::setFore(post, colors::kRed);
        return false;
    case Qt::Key_Return: {
        address->setFocus();
        // Enter looks up when the code is complete and the address empty, so it does not overwrite
        // an address already there. F12 below has neither condition.
        if (address->text().isEmpty() && postalDigits().size() == kPostalDigits) {
            std::int16_t mode = 0;
            QString name;
            LookupKeepIme(mode, name, post, address, 0);
        }
        return true;
    }
    case Qt::Key_Down:
        address->setFocus();
        return true;
    case Qt::Key_End:
        cmdYbin_Click();
        return true;
    case Qt::Key_Up:
        card.txtNenGetu[1]->setFocus();
        return true;
    case Qt::Key_Insert:
        if (hooks_.toggleInsertMode)
            hooks_.toggleInsertMode();
        return true;
    case Qt::Key_F12: {
        std::int16_t mode = 0;
        QString name;
        LookupKeepIme(mode, name, post, address, 0);
        // Cansel is 0 after OK in the dialog. After a single hit it is still -1 from the dialog's
        // constructor, and Lookup has dealt with the prefecture itself.
        if (card.field(field::Prefecture)->text().isEmpty() && st.Cansel == 0 &&
            hooks_.prefectureCopy && hooks_.prefectureCopy())
            prefectureFromLookup(name);
        return true;
    }
    default:
        break;
    }
    return false;
}

void PostalLookup::postalKeyPress(const QString &text)
{
    Q_UNUSED(text);
    QLineEdit *post = card.mskEdUbin0;
    const int caret = post->cursorPosition();
    // From caret position 8 on nothing is selected or marked. With the caret at 2 in overwrite
    // mode, setSelection(2, 1) makes the box replace its third character with the typed one. A
    // missing insertMode hook counts as overwrite.
    if (caret > 7)
        return;
    // Overwrite mode: the typed character replaces the one at the caret. Typing marks the card
    // in either mode, so an edit of a held card is never taken for an unchanged one.
    if (!hooks_.insertMode || hooks_.insertMode() == 0)
        post->setSelection(caret, 1);
    st.CardEdited = -1;
    if (card.heldCard())
        colors::setFore(post, colors::kRed);
}

} // namespace entry
