#pragma once
// The Edit-menu commands that take back scores (DelGenten and the toolbar's LapDel: the selected
// rider's last lap; AllDelGenten: all of his scores; ClassDelGenten: every score of the shown
// class) and the click on the progress counters. The event file changes first, then the working
// grids; the window is reached only through the controls and functions below.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/menus/DialogBracket.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace scoring {

class MainCommands;

class DeletionCommands : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window = nullptr;                   // parent of the confirmations
        QLineEdit *riderName = nullptr;              // txtRider(2)
        std::array<QLineEdit *, 2> txtPG{};          // the overall penalty boxes
        QCheckBox *chk9100 = nullptr;                // the disqualification box
        std::array<QLabel *, kMaxLaps> lblTryCunt{}; // the progress counters
    };
    struct Hooks
    {
        // Caption of the class button of a slot.
        std::function<QString(int slot)> classCaption;
        // Shows the lap counters of the shown class.
        std::function<void()> showLapCounters;
        // Locks the class buttons and closes the card reader's port around a command.
        std::function<DialogBracket()> dialogBracket;
        // The card-error panel is up.
        std::function<bool()> errorPanelVisible;
        // Opens the progress list of the shown class.
        std::function<void()> showProgressList;
        // After a refused write: the lists, counters and score card as the file holds them.
        std::function<void()> takeRankingsFromFile;
        // Shows the selected rider's score card from the file and the lists.
        std::function<void()> riderScoreShow;
    };

    DeletionCommands(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                     Controls controls, Hooks hooks, QObject *parent = nullptr);

    // Connects DelGenten, AllDelGenten, ClassDelGenten and the toolbar's LapDel, and the clicks
    // on the progress counters.
    void connectCommands(MainCommands &commands);

    void DelGenten_Click();
    void AllDelGenten_Click();
    void ClassDelGenten_Click();
    // Deletes the selected rider's last registered lap; Silent 0 asks first.
    void LastLapDel(int Silent);
    // A progress counter was clicked: the progress list opens (not while the error panel is up).
    void lblTryCunt_Click(int Index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An unregistered edit only beeps; otherwise work runs inside the dialog bracket.
    void runDeletion(const std::function<void()> &work);
    int selectedRiderRow() const;
    int boxNumber(int index) const;
    void showLapCounters();
    // The file's rider record loses its last lap, then the lists and the card follow; false when
    // the file refused it (told; nothing changed).
    bool deleteLastLapOf(int classRow, int lapsDone, int lap, bool disqualified);
    void showTotalsBefore(int classRow, int lap);
    void clearOverallPenaltyBoxes();
    void clearClassRow(int row);
    bool clearClassScores(QString &error);
    void clearCardAfterClassDeletion();

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    Controls c_;
    Hooks hooks_;
};

} // namespace scoring
