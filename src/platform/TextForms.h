#pragma once
// The width and kana forms of Japanese text, as the locale's standard mappings give them:
// - narrow form: full-width Latin letters, digits and signs, the ideographic space, the kana
//   punctuation and katakana become half-width (a voiced or semi-voiced katakana becomes the
//   half-width letter followed by the half-width voicing mark);
// - wide form: the reverse (a half-width katakana followed by a voicing mark becomes one letter);
// - hiragana form: full-width katakana become hiragana; katakana form: the reverse.
// Characters without a counterpart pass unchanged.
#include <QString>

namespace platform {

QString narrowForm(const QString &text);
QString wideForm(const QString &text);
QString hiraganaForm(const QString &text);
QString katakanaForm(const QString &text);

} // namespace platform
