#pragma once
// The entry program's main window with the headers of all its parts, for the tests that drive
// the whole window.
#include "entry/card/CardKeyboard.h"
#include "entry/card/CardRegister.h"
#include "entry/card/CardToolbar.h"
#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/files/FileCommands.h"
#include "entry/panes/CardToolbarDock.h"
#include "entry/panes/ListPane.h"
#include "entry/shared/MainMenus.h"
#include "entry/store/RecordList.h"
#include "entry/window/EntryStartup.h"
#include "entry/window/MainCommands.h"
#include "entry/window/WindowLayout.h"
#include "entry/window/fomVekMan.h"
