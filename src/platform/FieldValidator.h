#pragma once
// The one gate of a text box's rule. A line edit hands every change to its validator, whatever
// road the text came by: a typed key, an input method's commit, the paste keys (Ctrl+V,
// Shift+Insert), the context menu's paste, the middle button's paste of the X selection and a
// drop. The validators here judge only what the operator adds (the part of the new text that the
// old one did not hold) and leave what the program set alone: a text the program puts in the box
// with setText (a record read from a file, a lookup) is shown as it is, and deleting from it
// always works, so a box holding text its rule would refuse never locks the operator out; the
// file writers judge such text when it is saved. Text the program adds with insert() (a key
// filter handing on a typed key) is an edit of the box like the operator's and is judged like one.
//
// What the operator adds goes in as if typed one character at a time: a character the rule does
// not take (a character code page 932 cannot hold, a letter in a number) is dropped with a beep,
// and so is one that would pass the byte limit; the others are kept. Line ends of a pasted line
// are dropped silently. Nothing of it kept is a refusal: the box stays as it was.
//
// A box whose text the program reads as a number names the characters of a number it takes
// (setNumberCharacters): the form an input method gives for their keys (a full-width digit, "．",
// "－") goes in as the ASCII character, so the box shows and every reader reads what the keyboard
// gives; no other number character (another script's digit, a superscript) counts as a digit.
//
// A box's rule after a key (setAfterKey: a margin not above 0 reads "0") is the box's, whatever
// road changed the text: it runs after each character the operator adds, as after each typed
// key, and after a deletion; never while an input method's composition is open in the box (an
// input method shows its composition beside the text and sends the key releases of its keys to
// the box while it composes), whose commit then goes in as typed keys.
// A box's length is kept by its validator, never by QLineEdit::setMaxLength, which would cut the
// added text (even in the middle of a character) before the rule drops what it refuses.
#include <QPointer>
#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

namespace platform {

// A digit 0-9.
bool isAsciiDigit(QChar c);
// The characters of a number as the readers read it: digits, signs, the point and the blank.
inline constexpr char kNumberCharacters[] = "0123456789+-. ";
inline constexpr char kDigitCharacters[] = "0123456789";
// The ASCII character of the key an input method gives c for: a full-width ASCII character (a
// digit, "．", "－", "／"), the ideographic blank, and what a Japanese input method's kana mode
// gives for the minus and point keys ("ー", "。"); any other character as it is.
QChar keyCharacter(QChar c);
// The digit 0-9 a full-width digit stands for; any other character as it is.
QChar narrowDigit(QChar c);
// The text with its full-width digits narrowed to 0-9.
QString narrowDigits(const QString &text);

class FieldValidator : public QValidator
{
    Q_OBJECT
public:
    // What one change did to the text: `added` stands at `at` in the new text where the old one
    // held `removed`.
    struct Change
    {
        QString before;
        qsizetype at = 0;
        QString removed;
        QString added;
    };

    // The byte limit in code page 932 bytes (0: none), read at every change.
    void setByteLimit(int bytes);
    void setByteLimit(std::function<int()> bytes);
    // The length limit in characters as the box counts them (UTF-16 units, so a character
    // outside the basic plane needs two places; 0: none), read at every change.
    void setLengthLimit(int units);
    void setLengthLimit(std::function<int()> units);
    // Refusals that drop a character without a beep, for a box whose typing drops it silently:
    // a character the rule does not take, one past the limits, or both (by default each beeps).
    // QuietRefusedWithinLimit: a character the rule does not take is dropped silently unless it
    // would also pass the limits, for a box whose key filter checks the limit (with its beep)
    // before the rule.
    enum Quiet {
        QuietNever = 0,
        QuietRefused = 1,
        QuietPastLimit = 2,
        QuietRefusedWithinLimit = 4
    };
    void setQuiet(int quiet) { quiet_ = quiet; }
    // Called whenever the operator adds text to the box by any road, whether the rule keeps any
    // of it or not: for a box where every character the operator enters marks the window edited.
    void setOnOperatorAdds(std::function<void()> added) { onOperatorAdds_ = std::move(added); }
    // The characters of a number the box takes (e.g. kNumberCharacters): what the operator adds
    // in the form an input method gives for one of them goes in as the character itself.
    void setNumberCharacters(const QString &ascii) { numberCharacters_ = ascii; }
    // The box's rule after each key (see above). With SelectText the box's text is selected when
    // the rule changed it, so that the next key replaces it. ruleApplied() tells that the rule
    // changed the text, once the box shows it.
    enum AfterRule { KeepCaret, SelectText };
    void setAfterKey(std::function<QString(const QString &)> rule, AfterRule then = KeepCaret);

    State validate(QString &input, int &pos) const override;

    // The text as the box takes it, each character in its form in the box (for a key filter that
    // weighs a typed character before the box takes it).
    QString narrowedText(const QString &text) const;
    // The same for the box's validator, when it is one of these; the text as it is otherwise.
    static QString narrowedFor(const QLineEdit *edit, const QString &text);
    // The box's validator when it is one of these, else nullptr.
    static FieldValidator *of(const QLineEdit *edit);

    // True while the text of the box was set by the program (no edit of the operator to undo).
    static bool isProgramText(const QLineEdit *edit);

signals:
    void ruleApplied();

protected:
    // Installs itself as edit's validator; owned by it.
    explicit FieldValidator(QLineEdit *edit);

    // Whether the rule takes one character (a surrogate pair counts as one). By default: a
    // printable character code page 932 holds.
    virtual bool takes(const QString &ch) const;
    // The form a character the operator adds takes in the box: the character of a number it
    // takes for the input method's form of it, any other as it is.
    QString narrowed(const QString &ch) const;
    // Whether a character counts against the byte and length limits (by default every one).
    virtual bool limited(const QString &ch) const;
    // The rule for the whole change, once the characters it kept stand in the new text: false
    // refuses it; it may rewrite the text and the caret. Not called for a box with a rule after
    // each key.
    virtual bool judge(const Change &change, QString &text, int &pos) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rule after a key on text, unless a composition is open: true when it changed it.
    bool afterKey(QString &text) const;

    QPointer<QLineEdit> edit_;
    QString before_;
    QString numberCharacters_;
    std::function<QString(const QString &)> afterKey_;
    AfterRule afterRule_ = KeepCaret;
    bool composing_ = false;     // an input method's composition is open in the box
    mutable bool ruled_ = false; // the last change was rewritten by the rule after a key
    mutable bool select_ = false;
    std::function<int()> byteLimit_;
    std::function<int()> lengthLimit_;
    std::function<void()> onOperatorAdds_;
    int quiet_ = QuietNever;
};

// Digits 0-9, a full-width digit taken as its digit (and the extra characters given, for a
// date's "/").
class DigitsValidator : public FieldValidator
{
    Q_OBJECT
public:
    explicit DigitsValidator(QLineEdit *edit, int byteLimit = 0, const QString &extra = {});

protected:
    bool takes(const QString &ch) const override;

private:
    QString extra_;
};

// Any character code page 932 holds, printable.
class Cp932Validator : public FieldValidator
{
    Q_OBJECT
public:
    explicit Cp932Validator(QLineEdit *edit, int byteLimit = 0);
};

// One letter A-Z (shown in capitals), never the letter kept for another use: each letter replaces
// the box's text, so of several the last one stands.
class LetterKeyValidator : public FieldValidator
{
    Q_OBJECT
public:
    LetterKeyValidator(QLineEdit *edit, QChar reserved);

protected:
    bool takes(const QString &ch) const override;
    bool judge(const Change &change, QString &text, int &pos) const override;

private:
    QChar reserved_;
};

// A whole number from low to high written in digits (a full-width digit taken as its digit). The
// digits go in as typed one at a time: one that keeps the number in range is added, one that
// would take it out stands alone when it is in range itself, and one that is neither is dropped
// with a beep. An empty box is let be: the value is checked where it is stored.
class RangeValidator : public FieldValidator
{
    Q_OBJECT
public:
    RangeValidator(QLineEdit *edit, int low, int high);

    // The box's number when it is one within the range.
    bool holdsValue(const QString &text, int *value = nullptr) const;

protected:
    bool takes(const QString &ch) const override;
    bool judge(const Change &change, QString &text, int &pos) const override;

private:
    int low_;
    int high_;
};

// The keys given (a full-width digit taken as its digit) go in within the byte limit; any other
// character code page 932 holds goes in without it: a box whose typing limits its own keys only,
// leaving the rest to the check where the value is used (the setup dialog's counts).
class KeysWithinLimitValidator : public FieldValidator
{
    Q_OBJECT
public:
    KeysWithinLimitValidator(QLineEdit *edit, const QString &keys, int byteLimit);

protected:
    bool limited(const QString &ch) const override;

private:
    QString keys_;
};

// Any character but a control character, within the length limit: a box whose only rule is its
// length (a margin read as the number it begins with).
class LengthValidator : public FieldValidator
{
    Q_OBJECT
public:
    LengthValidator(QLineEdit *edit, int units);

protected:
    bool takes(const QString &ch) const override;
};

// A box whose text the program reads as the number it begins with (a margin, a zoom, a measure,
// a limit): any character but a control character within the length limit (0: none), the
// characters of a number in the keyboard's form.
class NumberTextValidator : public LengthValidator
{
    Q_OBJECT
public:
    NumberTextValidator(QLineEdit *edit, int units);
};

// Nothing the operator adds is taken (a box the program alone fills).
class ProgramOnlyValidator : public FieldValidator
{
    Q_OBJECT
public:
    explicit ProgramOnlyValidator(QLineEdit *edit);

protected:
    bool takes(const QString &ch) const override;
};

// The rule of a box with an input mask whose places take digits (a postal code, "000-0000").
// The mask puts what the operator adds into its places, but it lets in any number character:
// here a full-width digit becomes its digit 0-9 in its place, and any other number character is
// dropped silently, as the mask drops a letter, the digits after it moving up as typing them
// would have put them. Text the program sets is shown as it is.
class MaskedDigitsValidator : public QValidator
{
    Q_OBJECT
public:
    // Where the caret may rest: anywhere, or never past the place after the box's digits (the
    // hyphen skipped), so that what is added goes on from the digits, by every road: a click, a
    // drop or a key behind them puts the caret there, and the typed digit, the paste, the drop or
    // the input method's commit goes in at it.
    enum class Caret { Free, AfterDigits };

    // Installs itself as edit's validator; owned by it.
    explicit MaskedDigitsValidator(QLineEdit *edit, Caret caret = Caret::Free);

    // The place after the digits of a box's shown text: the caret's place for the next digit.
    static int placeAfterDigits(const QString &shown, const QString &inputMask);

    State validate(QString &input, int &pos) const override;

private:
    QPointer<QLineEdit> edit_;
    QString before_; // the box's text as shown, blanks and separators included
    Caret caret_;
    int selStart_ = -1;
    int selLength_ = 0;
};

} // namespace platform
