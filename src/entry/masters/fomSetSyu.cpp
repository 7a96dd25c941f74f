/*
 * Fits the shared CodeEditor to event names through one static Kind, which kind() builds once and
 * the constructor hands to the base class.
 */
#include "fomSetSyu.h"

namespace entry {

const CodeEditor::Kind &fomSetSyu::kind()
{
    static const Kind k{QStringLiteral("種目変更登録"),
                        0,
                        masterlist::kEventNameBytes,
                        QStringLiteral("ｺｰﾄﾞ　　　　種目名"),
                        QColor(0, 255, 255),
                        false};
    return k;
}

fomSetSyu::fomSetSyu(fomSyumoku *settings) : CodeEditor(settings, kind()) {}

} // namespace entry
