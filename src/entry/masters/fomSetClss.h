#pragma once
// "クラス変更登録": names, renames and removes the class codes of the event highlighted in the
// settings window.
#include "entry/masters/CodeEditor.h"

namespace entry {

class fomSetClss : public CodeEditor
{
    Q_OBJECT
public:
    explicit fomSetClss(fomSyumoku *settings);
    static const Kind &kind();
};

} // namespace entry
