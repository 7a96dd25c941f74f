#include "platform/FieldValidator.h"

#include "platform/EventTap.h"
#include "platform/MsgBox.h"
#include "platform/sjis.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <algorithm>
#include <utility>

namespace platform {
namespace {

int bytesOf(const QString &text)
{
    return int(sjis::byteLength(text.toStdString()));
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

int lengthOf(const QString &text)
{
    return int(text.size());
}

// The part of `after` that differs from `before`, never splitting a surrogate pair.
FieldValidator::Change changeOf(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    if (head > 0 && before.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    if (tail > 0 && after.at(after.size() - tail).isLowSurrogate())
        --tail;
    FieldValidator::Change c;
    c.before = before;
    c.at = head;
    c.removed = before.mid(head, before.size() - head - tail);
    c.added = after.mid(head, after.size() - head - tail);
    return c;
}

void beepTimes(int n)
{
    for (int i = 0; i < n; ++i)
        beep();
}

// The places of an input mask ("000-0000;_"): true where the operator's character goes, false
// at a separator.
QList<bool> maskPlaces(const QString &inputMask)
{
    QList<bool> places;
    const QString mask = inputMask.left(inputMask.indexOf(u';'));
    bool escaped = false;
    for (const QChar c : mask) {
        if (escaped) {
            places << false;
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (QStringLiteral("<>!{}[]").contains(c)) {
            continue;
        } else {
            places << QStringLiteral("AaNnXx90Dd#HhBb").contains(c);
        }
    }
    return places;
}

// The blank an input mask shows in an empty place.
QChar maskBlank(const QString &inputMask)
{
    const qsizetype semicolon = inputMask.indexOf(u';');
    return semicolon >= 0 && semicolon + 1 < inputMask.size() ? inputMask.at(semicolon + 1)
                                                              : QChar(u' ');
}

} // namespace

namespace {

// With MaskedDigitsValidator::Caret::AfterDigits: a caret without a selection past the place
// after the box's digits goes back to it; true when it moved.
bool placeCaret(QLineEdit *edit, MaskedDigitsValidator::Caret caret)
{
    if (caret != MaskedDigitsValidator::Caret::AfterDigits || !edit || edit->hasSelectedText())
        return false;
    const int place =
        MaskedDigitsValidator::placeAfterDigits(edit->displayText(), edit->inputMask());
    if (edit->cursorPosition() <= place)
        return false;
    edit->setCursorPosition(place);
    return true;
}

} // namespace

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QChar narrowDigit(QChar c)
{
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return QChar(u'0' + (c.unicode() - 0xFF10));
    return c;
}

QString narrowDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = narrowDigit(c);
    return out;
}

QChar keyCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFF01 + 0x21));
    switch (u) {
    case 0x3000: // ideographic blank
        return QLatin1Char(' ');
    case 0x30FC: // prolonged sound mark: the minus key in kana mode
    case 0x2212: // minus sign
        return QLatin1Char('-');
    case 0x3002: // ideographic full stop: the point key in kana mode
        return QLatin1Char('.');
    default:
        return c;
    }
}

FieldValidator::FieldValidator(QLineEdit *edit)
    : QValidator(edit), edit_(edit), before_(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        before_ = text;
        if (!std::exchange(ruled_, false))
            return;
        if (std::exchange(select_, false) && edit_)
            edit_->selectAll();
        emit ruleApplied();
    });
    edit->installEventFilter(this);
    edit->setValidator(this);
}

bool FieldValidator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::InputMethod)
            composing_ = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        else if (event->type() == QEvent::FocusIn)
            composing_ = false; // a composition never comes along into a box
    }
    return QValidator::eventFilter(watched, event);
}

void FieldValidator::setAfterKey(std::function<QString(const QString &)> rule, AfterRule then)
{
    afterKey_ = std::move(rule);
    afterRule_ = then;
}

bool FieldValidator::afterKey(QString &text) const
{
    if (!afterKey_ || composing_)
        return false;
    const QString after = afterKey_(text);
    if (after == text)
        return false;
    text = after;
    return true;
}

void FieldValidator::setByteLimit(int bytes)
{
    byteLimit_ = [bytes] { return bytes; };
}

void FieldValidator::setByteLimit(std::function<int()> bytes)
{
    byteLimit_ = std::move(bytes);
}

void FieldValidator::setLengthLimit(int units)
{
    lengthLimit_ = [units] { return units; };
}

void FieldValidator::setLengthLimit(std::function<int()> units)
{
    lengthLimit_ = std::move(units);
}

bool FieldValidator::isProgramText(const QLineEdit *edit)
{
    // Every change of the operator's roads is kept for undo while the validator judges it; a
    // text the program sets starts the box's history afresh.
    return !edit->isUndoAvailable();
}

bool FieldValidator::takes(const QString &ch) const
{
    if (ch.at(0).unicode() < 0x20 || ch.at(0).unicode() == 0x7F)
        return false;
    if (ch.size() == 1 && ch.at(0).isSurrogate())
        return false; // half of a character (one cut by the box's length)
    bool lossy = false;
    sjis::encode(ch.toStdString(), &lossy);
    return !lossy;
}

QString FieldValidator::narrowed(const QString &ch) const
{
    if (ch.size() != 1)
        return ch;
    const QChar key = keyCharacter(ch.at(0));
    return numberCharacters_.contains(key) ? QString(key) : ch;
}

QString FieldValidator::narrowedText(const QString &text) const
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        out += narrowed(text.mid(i, n));
        i += n;
    }
    return out;
}

QString FieldValidator::narrowedFor(const QLineEdit *edit, const QString &text)
{
    const FieldValidator *rule = of(edit);
    return rule ? rule->narrowedText(text) : text;
}

FieldValidator *FieldValidator::of(const QLineEdit *edit)
{
    return edit ? qobject_cast<FieldValidator *>(const_cast<QValidator *>(edit->validator()))
                : nullptr;
}

bool FieldValidator::limited(const QString &) const
{
    return true;
}

bool FieldValidator::judge(const Change &, QString &, int &) const
{
    return true;
}

QValidator::State FieldValidator::validate(QString &input, int &pos) const
{
    if (!edit_ || isProgramText(edit_))
        return Acceptable;
    Change change = changeOf(before_, input);
    if (change.added.isEmpty()) {
        // Deleting is always allowed; the rule after a key follows it.
        if (!change.removed.isEmpty() && afterKey(input)) {
            pos = int(input.size());
            ruled_ = true;
            select_ = afterRule_ == SelectText;
        }
        return Acceptable;
    }
    if (onOperatorAdds_)
        onOperatorAdds_();
    const QString head = input.left(change.at);
    const QString tail = input.mid(change.at + change.added.size());
    const int bytes = byteLimit_ ? byteLimit_() : 0;
    const int length = lengthLimit_ ? lengthLimit_() : 0;
    const auto over = [&](const QString &text) {
        return (bytes > 0 && bytesOf(text) > bytes) || (length > 0 && lengthOf(text) > length);
    };
    // The text as the keys leave it, one at a time: the caret after the last one, and whether
    // the rule after a key selected the text (the next key replaces it).
    QString text = head + tail;
    qsizetype caret = head.size();
    bool selected = false;
    bool ruled = false;
    QString kept;
    int dropped = 0;
    for (qsizetype i = 0; i < change.added.size();) {
        const qsizetype n =
            (change.added.at(i).isHighSurrogate() && i + 1 < change.added.size()) ? 2 : 1;
        const QString ch = narrowed(change.added.mid(i, n));
        i += n;
        if (isLineEnd(ch.at(0)))
            continue;
        const QString next = selected ? ch : text.left(caret) + ch + text.mid(caret);
        const bool past = limited(ch) && over(next);
        if (past && (quiet_ & QuietPastLimit))
            continue; // a full box takes nothing more, without a word
        if (!takes(ch)) {
            dropped +=
                (quiet_ & QuietRefused) || ((quiet_ & QuietRefusedWithinLimit) && !past) ? 0 : 1;
        } else if (past) {
            ++dropped;
        } else {
            kept += ch;
            caret = (selected ? 0 : caret) + ch.size();
            text = next;
            selected = false;
            if (afterKey(text)) {
                caret = text.size();
                selected = afterRule_ == SelectText;
                ruled = true;
            }
        }
    }
    beepTimes(dropped);
    if (kept.isEmpty())
        return Invalid;
    input = text;
    pos = int(caret);
    if (afterKey_) {
        ruled_ = ruled;
        select_ = ruled && selected;
        return Acceptable;
    }
    change.added = kept;
    if (!judge(change, input, pos)) {
        beep();
        return Invalid;
    }
    return Acceptable;
}

DigitsValidator::DigitsValidator(QLineEdit *edit, int byteLimit, const QString &extra)
    : FieldValidator(edit), extra_(extra)
{
    setByteLimit(byteLimit);
    setNumberCharacters(QLatin1String(kDigitCharacters) + extra);
}

bool DigitsValidator::takes(const QString &ch) const
{
    return ch.size() == 1 && (isAsciiDigit(ch.at(0)) || extra_.contains(ch.at(0)));
}

Cp932Validator::Cp932Validator(QLineEdit *edit, int byteLimit) : FieldValidator(edit)
{
    setByteLimit(byteLimit);
}

LetterKeyValidator::LetterKeyValidator(QLineEdit *edit, QChar reserved)
    : FieldValidator(edit), reserved_(reserved.toUpper())
{
}

bool LetterKeyValidator::takes(const QString &ch) const
{
    if (ch.size() != 1)
        return false;
    const QChar c = ch.at(0).toUpper();
    return c >= u'A' && c <= u'Z' && c != reserved_;
}

bool LetterKeyValidator::judge(const Change &change, QString &text, int &pos) const
{
    text = change.added.right(1).toUpper();
    pos = 1;
    return true;
}

RangeValidator::RangeValidator(QLineEdit *edit, int low, int high)
    : FieldValidator(edit), low_(low), high_(high)
{
    setNumberCharacters(QLatin1String(kDigitCharacters));
}

bool RangeValidator::holdsValue(const QString &text, int *value) const
{
    if (text.isEmpty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), isAsciiDigit))
        return false;
    const int v = text.toInt();
    if (v < low_ || v > high_)
        return false;
    if (value)
        *value = v;
    return true;
}

bool RangeValidator::takes(const QString &ch) const
{
    return ch.size() == 1 && isAsciiDigit(ch.at(0));
}

bool RangeValidator::judge(const Change &change, QString &text, int &pos) const
{
    QString head = text.left(change.at);
    QString tail = text.mid(change.at + change.added.size());
    int refused = 0;
    bool taken = false;
    for (const QChar c : change.added) {
        if (holdsValue(head + c + tail)) {
            head += c;
        } else if (holdsValue(QString(c))) {
            head = c;
            tail.clear();
        } else {
            ++refused;
            continue;
        }
        taken = true;
    }
    if (!taken) {
        beepTimes(refused - 1); // the refusal beeps for the last one
        return false;
    }
    beepTimes(refused);
    text = head + tail;
    pos = int(head.size());
    return true;
}

KeysWithinLimitValidator::KeysWithinLimitValidator(QLineEdit *edit, const QString &keys,
                                                   int byteLimit)
    : FieldValidator(edit), keys_(keys)
{
    setByteLimit(byteLimit);
    setNumberCharacters(QLatin1String(kNumberCharacters));
}

bool KeysWithinLimitValidator::limited(const QString &ch) const
{
    return ch.size() == 1 && keys_.contains(ch.at(0));
}

LengthValidator::LengthValidator(QLineEdit *edit, int units) : FieldValidator(edit)
{
    setLengthLimit(units);
}

bool LengthValidator::takes(const QString &ch) const
{
    const char16_t first = ch.at(0).unicode();
    if (first < 0x20 || first == 0x7F)
        return false;
    return !(ch.size() == 1 && ch.at(0).isSurrogate()); // never half a character
}

NumberTextValidator::NumberTextValidator(QLineEdit *edit, int units) : LengthValidator(edit, units)
{
    setNumberCharacters(QLatin1String(kNumberCharacters));
}

ProgramOnlyValidator::ProgramOnlyValidator(QLineEdit *edit) : FieldValidator(edit) {}

bool ProgramOnlyValidator::takes(const QString &) const
{
    return false;
}

MaskedDigitsValidator::MaskedDigitsValidator(QLineEdit *edit, Caret caret)
    : QValidator(edit), edit_(edit), before_(edit->displayText()), caret_(caret)
{
    connect(edit, &QLineEdit::textChanged, this, [this] {
        before_ = edit_->displayText();
        placeCaret(edit_, caret_);
    });
    connect(edit, &QLineEdit::selectionChanged, this, [this] {
        selStart_ = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        selLength_ = edit_->selectionLength();
    });
    // Without a selection, where the next change begins: the caret.
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this] {
        // A caret moved to its place tells its own change.
        if (edit_->hasSelectedText() || placeCaret(edit_, caret_))
            return;
        selStart_ = edit_->cursorPosition();
        selLength_ = 0;
    });
    // The caret a program's text or an earlier edit left behind the digits goes to its place
    // before the next road brings text in: a key, the input method, a paste from the menu.
    if (caret_ == Caret::AfterDigits)
        tapEvents(edit, [edit](QEvent *event) {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::KeyPress:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
                placeCaret(edit, Caret::AfterDigits);
                break;
            default:
                break;
            }
        });
    edit->setValidator(this);
}

int MaskedDigitsValidator::placeAfterDigits(const QString &shown, const QString &inputMask)
{
    const QList<bool> places = maskPlaces(inputMask);
    int digits = 0;
    for (int i = 0; i < shown.size() && i < places.size(); ++i)
        if (places.at(i) && isAsciiDigit(narrowDigit(shown.at(i))))
            ++digits;
    for (int i = 0; i < places.size(); ++i)
        if (places.at(i) && digits-- == 0)
            return i;
    return int(places.size());
}

QValidator::State MaskedDigitsValidator::validate(QString &input, int &pos) const
{
    if (!edit_ || FieldValidator::isProgramText(edit_))
        return Acceptable;
    const QList<bool> places = maskPlaces(edit_->inputMask());
    if (places.isEmpty() || input.size() != places.size() || before_.size() != places.size())
        return Acceptable;
    const QChar blank = maskBlank(edit_->inputMask());
    // The box as the change found it: its text with the selection it replaced cleared.
    QString cleared = before_;
    for (int i = std::max(selStart_, 0); selStart_ >= 0 && i < selStart_ + selLength_; ++i)
        if (i < cleared.size() && places.at(i))
            cleared[i] = blank;
    // The places the change wrote, first to last.
    QList<int> run;
    for (int i = 0; i < input.size(); ++i)
        if (places.at(i) && (input.at(i) != cleared.at(i) || !run.isEmpty()))
            run << i;
    while (!run.isEmpty() && input.at(run.last()) == cleared.at(run.last()))
        run.removeLast();
    if (run.isEmpty())
        return Acceptable;
    QString kept;
    for (int i : run) {
        const QChar c = narrowDigit(input.at(i));
        if (isAsciiDigit(c) || c == blank)
            kept += c;
    }
    // A pasted separator sends the mask's places after it ("-6" at the first place puts the 6
    // after the "-"); typed, the "-" goes nowhere and the 6 takes the first place: the empty
    // places skipped between the caret and the first one written take the digits first.
    // The caret before the change is known by its signal, except for an input method's commit,
    // whose caret moves before the change is judged: then the change began at the empty places
    // just before the first one written.
    int from = selStart_;
    if (from < 0 || from > run.first()) {
        from = run.first();
        while (from > 0 && (!places.at(from - 1) ||
                            (cleared.at(from - 1) == blank && input.at(from - 1) == blank)))
            --from;
    }
    QList<int> skipped;
    for (int i = from; i < run.first(); ++i)
        if (places.at(i) && cleared.at(i) == blank && input.at(i) == blank)
            skipped << i;
    if (!skipped.isEmpty())
        run = skipped + run;
    if (kept.size() == run.size()) {
        for (int k = 0; k < run.size(); ++k)
            input[run.at(k)] = kept.at(k);
        return Acceptable;
    }
    // A refused character leaves no gap: the characters after it take its place, and the
    // places left over keep what they held.
    for (int k = 0; k < run.size(); ++k)
        input[run.at(k)] = k < kept.size() ? kept.at(k) : cleared.at(run.at(k));
    pos = kept.isEmpty() ? run.first() : run.at(kept.size() - 1) + 1;
    return Acceptable;
}

} // namespace platform
