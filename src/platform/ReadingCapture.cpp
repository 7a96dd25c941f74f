#include "ReadingCapture.h"

#include "TextForms.h"

#include <QInputMethodEvent>

namespace platform {

bool isReadingText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool kana = (c >= 0x3041 && c <= 0x3096) || // hiragana
                          (c >= 0x309B && c <= 0x309E) || // voicing marks, iteration
                          (c >= 0x30A1 && c <= 0x30FE) || // katakana, middle dot, long vowel
                          (c >= 0xFF66 && c <= 0xFF9F);   // half-width katakana
        if (!kana)
            return false;
    }
    return true;
}

namespace {

// A Latin letter as a romaji input method shows it while it waits for the rest of a syllable,
// half- or full-width.
bool isLatinLetter(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xFF41 && c <= 0xFF5A) ||
           (c >= 0xFF21 && c <= 0xFF3A);
}

bool isLatinOnly(const QString &text)
{
    for (QChar ch : text)
        if (!isLatinLetter(ch))
            return false;
    return true;
}

// Kana, with the apostrophes some input methods put after a syllabic n.
bool isKanaShown(QString text)
{
    text.remove(QLatin1Char('\''));
    return isReadingText(text);
}

bool isBlank(const QString &text)
{
    return text == QStringLiteral(" ") || text == QStringLiteral("\u3000");
}

// The reading as the input context hands it on: half-width katakana with separate voicing marks,
// whatever form the composition showed it in. A full-width space becomes two half-width blanks,
// as wide as the space it stands for.
QString handedOnForm(QString reading)
{
    reading.replace(QChar(0x3000), QStringLiteral("  "));
    return narrowForm(katakanaForm(reading));
}

} // namespace

QString compositionReading(const QString &text)
{
    qsizetype kanaEnd = text.size();
    while (kanaEnd > 0 && isLatinLetter(text.at(kanaEnd - 1)))
        --kanaEnd;
    const QString kana = text.left(kanaEnd);
    if (!isKanaShown(kana))
        return {};
    const QString pending = text.mid(kanaEnd);
    if (pending == QStringLiteral("n") || pending == QStringLiteral("\uFF4E"))
        return kana + QStringLiteral("ん");
    return kana;
}

bool ReadingCapture::observe(const QInputMethodEvent *event)
{
    const QString preedit = event->preeditString();
    const QString text = event->commitString();
    bool ready = false;
    if (!segments_.isEmpty()) {
        // The rest of a composition whose first segments were committed by the last event: the
        // committed segments' reading is what the rest's reading leaves of the composition's.
        QString reading = segments_;
        const QString rest = text.isEmpty() ? compositionReading(preedit) : QString();
        if (!rest.isEmpty() && reading.size() > rest.size() && reading.endsWith(rest))
            reading.chop(rest.size());
        segments_.clear();
        result_ = handedOnForm(reading);
        ready = true;
        if (!text.isEmpty()) {
            // The rest committed at once: the reading of both commits was handed on together.
            shown_.clear();
            composing_.clear();
            compose(preedit);
            return true;
        }
    }
    if (!text.isEmpty()) {
        commit(text);
        ready = segments_.isEmpty();
    }
    compose(preedit);
    return ready;
}

void ReadingCapture::commit(const QString &text)
{
    if (isReadingText(text))
        result_ = handedOnForm(text);
    else if (!composing_.isEmpty() && shown_.size() > text.size() && shown_.startsWith(text))
        segments_ = composing_; // the first segments: the rest is still being composed
    else if (!composing_.isEmpty())
        result_ = handedOnForm(composing_);
    else if (isBlank(text))
        result_ = QStringLiteral(" ");
    else
        result_.clear();
    shown_.clear();
    composing_.clear();
}

void ReadingCapture::compose(const QString &text)
{
    if (text.isEmpty()) {
        // No composition, or one that ended without a commit: nothing of it is a reading.
        shown_.clear();
        composing_.clear();
        return;
    }
    shown_ = text;
    const QString reading = compositionReading(text);
    if (!reading.isEmpty())
        composing_ = reading;
    else if (isLatinOnly(text))
        composing_.clear();
    // Else the composition shows the converted text: its reading stays the one typed.
}

} // namespace platform
