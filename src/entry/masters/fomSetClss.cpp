/*
 * Fits the shared CodeEditor to class names through one static Kind, built on the first kind()
 * call and valid after the constructor returns.
 */
#include "fomSetClss.h"

namespace entry {

const CodeEditor::Kind &fomSetClss::kind()
{
    static const Kind k{QStringLiteral("クラス変更登録"),
                        1,
                        masterlist::kClassNameBytes,
                        QStringLiteral("ｺｰﾄﾞ　　　　クラス名"),
                        QColor(255, 255, 0),
                        true};
    return k;
}

fomSetClss::fomSetClss(fomSyumoku *settings) : CodeEditor(settings, kind()) {}

} // namespace entry
