#pragma once
// How the main window reaches the competition setup dialog: modally from the loader for a
// meeting never set up, and from the menu command "種目名及びレギュレーション(&R)" and the
// toolbar button "Reg" for a loaded file.
namespace scoring {

class fomTrComMain;

// Shows fomSyuClassSet modally over the main window (its OK writes the header and loads the
// file again through the main window's loader).
void ShowCompetitionSetup(fomTrComMain &w);
// The menu command and toolbar button: the class buttons are locked and the card reader's port
// closed while the dialog is open, and both restored on every way out.
void SyumokuClassSet_Click(fomTrComMain &w);
// Connects the dialog to the main window: the loader's hook, the menu command and the toolbar
// button.
void installSetupCommands(fomTrComMain &w);

} // namespace scoring
