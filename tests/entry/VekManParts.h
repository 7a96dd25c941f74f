#pragma once
// The entry program's main window with the headers of all its parts, for the tests that drive
// the whole window.
#include "entry/files/FileCommands.h"
#include "entry/store/RecordList.h"
#include "entry/window/CardKeyboard.h"
#include "entry/window/CardRegister.h"
#include "entry/window/CardToolbar.h"
#include "entry/window/CardToolbarDock.h"
#include "entry/window/ClassEntries.h"
#include "entry/window/EntryCard.h"
#include "entry/window/EntryStartup.h"
#include "entry/window/ListPane.h"
#include "entry/window/MainCommands.h"
#include "entry/window/MainMenus.h"
#include "entry/window/WindowLayout.h"
#include "entry/window/fomVekMan.h"
