#pragma once
// Loading the open event file into the main window (OldFileLoad): the header's class tables, the
// class names from the masters, the display block of the score card, the class lists with the
// replay of every stored lap, and the first class shown; a meeting never set up goes to the
// competition setup dialog instead.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/files/EventFileCheck.h"
#include "scoring/mdlTryalFlx.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace common {
struct EventHeader;
}
namespace platform {
class GridView;
}
namespace wakoyo {
class Us6NenGow;
}

namespace scoring {

class MainCommands;

class MeetingLoader : public QObject
{
    Q_OBJECT
public:
    // The controls a load empties and fills again.
    struct Controls
    {
        QWidget *window = nullptr; // parent of the messages
        std::array<QPushButton *, kClassSlots + 1> cmdClass{};
        std::array<QLineEdit *, 5> txtRider{};
        std::array<QLineEdit *, 2> txtPG{};
        QCheckBox *chk9100 = nullptr;
        QLabel *lblRiderMax = nullptr;
        QLabel *lblTryAll = nullptr;
        QLabel *lblClassName = nullptr;
        std::array<QLabel *, kMaxLaps> lblTryCunt{};
        platform::GridView *MSFlexGrid1 = nullptr;
        platform::GridView *flxTotal = nullptr;
        QProgressBar *ProgressBar1 = nullptr;
        std::array<platform::GridView *, kLapLists> flxRiderShow{};
        std::array<platform::GridView *, kClassSlots> flxTryShow{};
        std::array<QAction *, kMaxLaps> lapButtons{};
        QFrame *frmAutoLood = nullptr;
        wakoyo::Us6NenGow *Us6NenGow1 = nullptr; // the hidden era date box
    };
    // What the load asks of the other parts of the window.
    struct Hooks
    {
        std::function<void()> disableScoreEntry;
        std::function<void()> enableScoreEntry;
        std::function<void()> secLapLabelSet;
        std::function<void()> riderScoreShow;
        std::function<void()> reopenCommPort;
        std::function<void(bool restore)> lockClassButtons;
        std::function<void(int max)> setRiderSpinnerMax;
        std::function<void(int value)> setRiderSpinner;
        std::function<void(int slot)> showLapCounters;
        // The lap columns of the class lists and the width of the window for the lists.
        std::function<void()> setupLapColumns;
        std::function<void()> meWidthRset;
        // The competition setup dialog for a meeting never set up (its OK loads again).
        std::function<void()> competitionSetup;
    };

    MeetingLoader(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                  Controls controls, MainCommands &commands, Hooks hooks,
                  QObject *parent = nullptr);

    // Loads CurrentEventPath; returns the meeting summary. A file that cannot be read or is no
    // event file is refused with a box naming it and its reason, and changes nothing: the summary
    // is then empty and the meeting shown stays.
    QString OldFileLoad();
    // Whether path would be loaded: false, after the loader's box, for a file it refuses.
    bool mayLoad(const QString &path);
    // The class buttons take their names from the masters of the loaded event.
    void ClassNameLoad();
    // The score card and totals line with their views, for the display block routines.
    ScoreCardGrids cardGrids();

private:
    void resetWindow();
    // Checks and reads the header of path for a load; false, the operator told why, when the file
    // cannot be read or is no event file.
    bool readForLoad(const QString &path, common::EventHeader &header, EventFileCheck &check);
    void takeClassTables(const common::EventHeader &header);
    QString summaryOf(const common::EventHeader &header);
    void showNeverSetUpMeeting();
    void showStoredMeeting(int lastRecordNo);
    void showClassLists(int lastRecordNo);
    void showListsAgain();
    void showFirstClass(int first);
    void showShownClass();
    // The meeting date as the era date box shows it (form 1) for a "year/month/day" input.
    QString eraDateText(const QString &input);
    // Tells the operator which master files or class codes could not be read.
    void reportMasterProblems(const QStringList &problems);
    void setListsVisible(bool on);

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    Controls c_;
    MainCommands &commands_;
    Hooks hooks_;
};

} // namespace scoring
