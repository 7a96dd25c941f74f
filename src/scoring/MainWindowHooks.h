#pragma once
// Places where other modules of the scoring program join the main window's start-up, loading
// and shutdown. Each module sets its function when it is linked into the program; an unset
// function means the module is not part of this build and its step is skipped (the commands
// that would need it stay disabled).
#include <QString>
#include <functional>

namespace scoring {

class fomTrComMain;

struct MainWindowHooks
{
    using Step = std::function<void(fomTrComMain &)>;
    // Card settings (threshold and read-all flag), read at start.
    Step cardSetLoad;
    // The built-in test card record, put into TRDat at start.
    Step makeTestCardData;
    // File history menu: load at start, save at shutdown.
    Step fileRekiLoad;
    Step fileRekiSave;
    // Adds the path just opened through the File menu to the history and current-file records.
    std::function<void(fomTrComMain &, const QString &)> fileRekiAdd;
    // Replaces the competition setup dialog shown for a meeting never set up (tests, tools).
    Step competitionSetup;
    // Score card display of the selected rider and its enabled state.
    Step enableScoreEntry;
    Step disableScoreEntry;
    Step secLapLabelSet;
    Step riderScoreShow;
    // Card intake at shutdown: closes the progress list and side windows.
    Step closeSideWindows;
    // The progress list window for the shown class (the counter labels open it).
    Step showProgressList;
};

// The program's one set of hooks.
MainWindowHooks &mainWindowHooks();

} // namespace scoring
