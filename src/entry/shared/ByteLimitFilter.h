#pragma once
// Keeps a line edit within a byte limit (CP932 bytes) while the operator types, in insert mode
// through mdlVek98::ByteLimitInsertKeyPress and in overwrite mode through
// common::mdlTryal::ByteLimitKeyPress.
// Typed keys and text committed by an input method are limited: a committed text goes through the
// filter one character at a time, as if typed, so what fits is kept and the rest is dropped with
// a beep. A character CP932 cannot hold (an emoji, "€") is refused the same way, whatever room is
// left, since the field could only store it as "?". Every other road into the box (the paste keys,
// the context menu, the middle button, a drop) passes the box's validator, which the filter
// installs with the same limit and which keeps text to the same rule.
#include <QObject>
#include <cstdint>

class QLineEdit;
class QKeyEvent;
class QInputMethodEvent;

namespace entry {

class ByteLimitFilter : public QObject
{
    Q_OBJECT
public:
    // Installs itself and its validator on edit (and is owned by it).
    ByteLimitFilter(QLineEdit *edit, std::int16_t limit, bool insertMode = true);

    std::int16_t limit() const { return limit_; }
    void setLimit(std::int16_t limit) { limit_ = limit; }
    bool insertMode() const { return insertMode_; }
    void setInsertMode(bool on) { insertMode_ = on; }

    // Runs the filter of the current mode on one typed character; false (after a beep) when it
    // is dropped.
    bool filterCharacter(const QString &ch);
    // True, after a beep, when CP932 cannot hold the character (it would be stored as "?"):
    // every box refuses it, whatever room is left. For key handlers that work on key codes.
    static bool refusesUnstorable(const QString &ch);
    // Runs the filter of the current mode on one key code; false when the key is dropped.
    bool filterKey(std::int16_t &keyAscii);
    // Inserts text at the caret one character at a time through the filter; returns the number
    // of characters kept.
    int insertLimited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *ke);
    bool handleInputMethod(QInputMethodEvent *ie);

    QLineEdit *edit_;
    std::int16_t limit_;
    bool insertMode_;
};

} // namespace entry
