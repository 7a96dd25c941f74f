#pragma once
// The card steps on the record TRDat: class, bib and lap (then the section marks), each run only
// while no correction is pending. A step that cannot read its item, or finds it inconsistent
// with the competition, sets PendingCorrection and opens the card-error panel with its text.
// What the steps do to the window goes through CardStepHooks, so the steps run without one.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QString>
#include <functional>

namespace scoring {

struct CardStepHooks
{
    // Presses class button index (1..6), which shows the class.
    std::function<void(int index)> cmdClass_Click;
    // Caption of the class button of a slot.
    std::function<QString(int slot)> classCaption;
    // Text of the score card box txtRider(i): 0 class, 2 name.
    std::function<QString(int i)> txtRider;
    // Shows the selected rider on the score card.
    std::function<void()> RiderScoreShow;
    // Points the rider up-down button at a value (grid events suppressed meanwhile).
    std::function<void(int value)> setRiderSpinner;
    std::function<void()> enableRiderSpinner;
    // The score card made ready for choosing the lap of an unreadable card: current column
    // section 20, class buttons and the disqualification box disabled, up-down disabled, score
    // card enabled.
    std::function<void()> lapChooserMode;
    // Shows the class label, lap ranking, lap button and score-card row of CurrentLap.
    std::function<void()> showLap;
    std::function<void()> enableScoreCard;
    std::function<void()> bringPanelToFront;
    // Opens the card-error panel with a text.
    std::function<void(const QString &)> CardErrMsgShow;
    // The section step that follows the lap step.
    std::function<void()> CardGentenRead;
};

class CardSteps
{
public:
    CardSteps(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids, CardStepHooks hooks);

    // Empties PendingCorrection and runs class, bib, lap and section while it stays empty.
    void run();

    void CardClassRead();
    void CardZnoRead();
    void CardLapRead();

    CardStepHooks &hooks() { return hooks_; }

private:
    void fail(const QString &pending, const QString &message);
    // Class-list row (1-based) of the selected rider of the current slot.
    int selectedRow() const;
    QString riderBox(int i) const;

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    CardStepHooks hooks_;
};

} // namespace scoring
