#include "platform/FieldValidator.h"

#include "platform/MsgBox.h"
#include "platform/sjis.h"

#include <QLineEdit>
#include <algorithm>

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

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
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

} // namespace

FieldValidator::FieldValidator(QLineEdit *edit)
    : QValidator(edit), edit_(edit), before_(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { before_ = text; });
    edit->setValidator(this);
}

void FieldValidator::setByteLimit(int bytes)
{
    byteLimit_ = [bytes] { return bytes; };
}

void FieldValidator::setByteLimit(std::function<int()> bytes)
{
    byteLimit_ = std::move(bytes);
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

bool FieldValidator::judge(const Change &, QString &, int &) const
{
    return true;
}

QValidator::State FieldValidator::validate(QString &input, int &pos) const
{
    if (!edit_ || isProgramText(edit_))
        return Acceptable;
    Change change = changeOf(before_, input);
    if (change.added.isEmpty())
        return Acceptable; // deleting is always allowed
    const QString head = input.left(change.at);
    const QString tail = input.mid(change.at + change.added.size());
    const int limit = byteLimit_ ? byteLimit_() : 0;
    QString kept;
    int dropped = 0;
    for (qsizetype i = 0; i < change.added.size();) {
        const qsizetype n =
            (change.added.at(i).isHighSurrogate() && i + 1 < change.added.size()) ? 2 : 1;
        const QString ch = change.added.mid(i, n);
        i += n;
        if (isLineEnd(ch.at(0)))
            continue;
        if (!takes(ch) || (limit > 0 && bytesOf(head + kept + ch + tail) > limit))
            ++dropped;
        else
            kept += ch;
    }
    beepTimes(dropped);
    if (kept.isEmpty())
        return Invalid;
    input = head + kept + tail;
    pos = int(head.size() + kept.size());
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
}

bool DigitsValidator::takes(const QString &ch) const
{
    return ch.size() == 1 && (isDigit(ch.at(0)) || extra_.contains(ch.at(0)));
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
}

bool RangeValidator::holdsValue(const QString &text, int *value) const
{
    if (text.isEmpty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), isDigit))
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
    return ch.size() == 1 && isDigit(ch.at(0));
}

bool RangeValidator::judge(const Change &change, QString &text, int &pos) const
{
    if (holdsValue(text))
        return true;
    if (!holdsValue(change.added))
        return false;
    text = change.added;
    pos = int(text.size());
    return true;
}

ProgramOnlyValidator::ProgramOnlyValidator(QLineEdit *edit) : FieldValidator(edit) {}

bool ProgramOnlyValidator::takes(const QString &) const
{
    return false;
}

} // namespace platform
