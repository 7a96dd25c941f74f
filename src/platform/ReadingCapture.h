#pragma once
// The reading of what an input method converts, as the input context's result reading, taken
// from the compositions it shows and the text it commits:
// - while a conversion is typed, the last composition that is kana (or kana followed by Latin
//   letters still pending, as a romaji input method shows け before "n" has become ん) is its
//   reading: a single pending "n" is read as ん, as the input method turns it when it converts,
//   other pending letters are no part of it; Latin letters alone are no reading;
// - a commit makes the result reading: the committed text itself when it is all kana, else the
//   reading of the composition it ends. When only the first segments are committed and the rest
//   is composed again, the result is the committed segments' reading: the composition's reading
//   less the rest's, known when the rest is shown again;
// - a composition that ends without a commit (cancelled, or emptied key by key) leaves no reading
//   for a later commit.
// The result is handed on as half-width katakana (ﾔﾏﾀﾞ for やまだ or ヤマダ), the form the input
// context gives its readings in. A committed blank with no composition leaves a reading of one
// blank, as the input method reports a converted space.
#include <QString>

class QInputMethodEvent;

namespace platform {

// True for a non-empty text of kana only (hiragana, katakana, half-width katakana, the long vowel
// and voicing marks, the middle dot): a reading the input method is composing.
bool isReadingText(const QString &text);

// The reading a composition text stands for as the input method would convert it (kana with a
// pending final "n" read as ん, other pending Latin letters left out); empty when the text is no
// reading being composed (nothing, Latin letters alone, or text already converted).
QString compositionReading(const QString &text);

class ReadingCapture
{
public:
    // Reads one input-method event. True when it leaves a new result reading: a commit, or the
    // event that shows the rest of a composition again after its first segments were committed
    // (that commit itself waits for it and answers false).
    bool observe(const QInputMethodEvent *event);
    // The reading of the last commit; empty when it had none. It stays until the next one, as
    // the input context keeps it.
    const QString &resultReading() const { return result_; }

private:
    void commit(const QString &text);
    void compose(const QString &text);

    QString shown_;     // the composition text shown last
    QString composing_; // the reading of the composition in progress
    QString segments_;  // the composition's reading when its first segments were committed
    QString result_;
};

} // namespace platform
