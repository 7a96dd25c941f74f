#pragma once
// The byte-limited overwrite key filter of the shared module routines. Byte lengths are CP932
// lengths (a double-byte character counts two).
#include <QObject>

#include <cstdint>

class QLineEdit;
class QKeyEvent;
class QInputMethodEvent;

namespace common::mdlTryal {

// The overwrite-mode key filter with a byte limit, called with the key code a text box's
// character-key handler receives (a double-byte character as one negative code; 13 Enter,
// 8 Backspace). On return one character at the caret is selected so that the key replaces it;
// when the key cannot fit before the limit, KeyAscii becomes 0 and the filter beeps; when it
// fits only without the text's last character, that character is cut off first.
void ByteLimitKeyPress(QLineEdit *box, std::int16_t &KeyAscii, std::int16_t Limit);

// ByteLimitKeyPress installed on a line edit: every typed character and every character an input
// method commits passes through it. Editing keys (Backspace, Enter, Tab, Esc) and shortcuts are
// left to the line edit.
class ByteLimitKeyFilter : public QObject
{
    Q_OBJECT
public:
    // Installs itself on box and is owned by it.
    ByteLimitKeyFilter(QLineEdit *box, std::int16_t limit);

    std::int16_t limit() const { return limit_; }
    void setLimit(std::int16_t limit) { limit_ = limit; }
    // A disabled filter lets every key through (the entry card filters only in overwrite mode).
    bool isActive() const { return active_; }
    void setActive(bool on) { active_ = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    bool handleInputMethod(QInputMethodEvent *event);

    QLineEdit *box_;
    std::int16_t limit_;
    bool active_ = true;
};

} // namespace common::mdlTryal
