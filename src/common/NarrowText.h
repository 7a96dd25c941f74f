#pragma once
// The narrow form of a text: full-width Latin letters, digits and signs, the ideographic space
// and full-width katakana become their half-width forms (a voiced or semi-voiced katakana becomes
// two half-width characters); other characters stay as they are.
#include <QString>

namespace common {

QString narrowForm(const QString &text);

} // namespace common
