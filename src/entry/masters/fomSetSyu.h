#pragma once
// "種目変更登録": names, renames and removes event codes of the settings window's event list.
#include "entry/masters/CodeEditor.h"

namespace entry {

class fomSetSyu : public CodeEditor
{
    Q_OBJECT
public:
    explicit fomSetSyu(fomSyumoku *settings);
    static const Kind &kind();
};

} // namespace entry
