#pragma once
// The reading of what an input method composes, as the input context's result reading: while a
// composition is shown its last all-kana preedit is the reading being typed, and when the
// composition is committed that preedit (or the committed text itself when it is all kana)
// becomes the result reading, handed on as half-width katakana (ﾔﾏﾀﾞ for やまだ or ヤマダ), the
// form the input context gives its readings in. A committed blank with no kana preedit leaves a
// reading of one blank, as the input method reports a converted space.
#include <QString>

class QInputMethodEvent;

namespace platform {

// True for a non-empty text of kana only (hiragana, katakana, half-width katakana, the long vowel
// and voicing marks, the middle dot): a reading the input method is composing.
bool isReadingText(const QString &text);

class ReadingCapture
{
public:
    // Reads one input-method event; true when it commits text (the result reading is then new).
    bool observe(const QInputMethodEvent *event);
    // The reading of the last committed text; empty when it had none. It stays until the next
    // commit, as the input context keeps it.
    const QString &resultReading() const { return result_; }
    // Forgets the result reading (a host that takes each reading once).
    void takeResult() { result_.clear(); }

private:
    QString composing_; // all-kana preedit of the composition in progress
    QString result_;
};

} // namespace platform
