#pragma once
// The main window's file history (the history submenu, MenuTR.txt and the current-file
// records), the history editor command, the mark legend and the version window.
#include <QString>

namespace scoring {

class fomTrComMain;

// Connects the commands of this module to the main window and sets its history steps of
// start-up, opening and shutdown.
void installMenuCommands(fomTrComMain &w);

// Reads MenuTR.txt (created empty when missing) into FileHistory and the history submenu.
void FileRekiLoad(fomTrComMain &w);
// Rewrites MenuTR.txt with the history entries.
void FileRekiSave(fomTrComMain &w);
// Puts path at the top of the history and records it as the current event file.
void FileRekiAdd(fomTrComMain &w, const QString &path);
// Opens history entry index (0 based) when its file is still there.
void MenuFiles_Click(fomTrComMain &w, int index);
// The history editor "読込履歴削除"; the history is read again when it has closed.
void MenuRekiDel_Click(fomTrComMain &w);
// The mark legend, beside the main window (one at a time).
void GenKigou_Click(fomTrComMain &w);
// The version window, modal inside the dialog bracket.
void Ver_Click(fomTrComMain &w);

} // namespace scoring
