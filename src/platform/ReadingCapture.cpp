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

// A preedit the input method shows while composing a reading: kana, with the apostrophes some
// input methods put after a syllabic n.
bool isComposedReading(QString text)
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

bool ReadingCapture::observe(const QInputMethodEvent *event)
{
    const QString preedit = event->preeditString();
    const QString commit = event->commitString();
    if (isComposedReading(preedit))
        composing_ = preedit;
    if (commit.isEmpty())
        return false;
    if (!composing_.isEmpty())
        result_ = handedOnForm(composing_);
    else if (isReadingText(commit))
        result_ = handedOnForm(commit);
    else if (isBlank(commit))
        result_ = QStringLiteral(" ");
    else
        result_.clear();
    composing_.clear();
    return true;
}

} // namespace platform
