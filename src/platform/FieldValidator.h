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
#include <QPointer>
#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

namespace platform {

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

    State validate(QString &input, int &pos) const override;

    // True while the text of the box was set by the program (no edit of the operator to undo).
    static bool isProgramText(const QLineEdit *edit);

protected:
    // Installs itself as edit's validator; owned by it.
    explicit FieldValidator(QLineEdit *edit);

    // Whether the rule takes one character (a surrogate pair counts as one). By default: a
    // printable character code page 932 holds.
    virtual bool takes(const QString &ch) const;
    // The rule for the whole change, once the characters it kept stand in the new text: false
    // refuses it; it may rewrite the text and the caret.
    virtual bool judge(const Change &change, QString &text, int &pos) const;

private:
    QPointer<QLineEdit> edit_;
    QString before_;
    std::function<int()> byteLimit_;
};

// Digits 0-9 (and the extra characters given, for a date's "/").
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

// A whole number from low to high written in digits; a digit typed into a box holding a number
// out of range (or one that would take it out) stands alone when it is in range itself. An empty
// box is let be: the value is checked where it is stored.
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

// Nothing the operator adds is taken (a box the program alone fills).
class ProgramOnlyValidator : public FieldValidator
{
    Q_OBJECT
public:
    explicit ProgramOnlyValidator(QLineEdit *edit);

protected:
    bool takes(const QString &ch) const override;
};

} // namespace platform
