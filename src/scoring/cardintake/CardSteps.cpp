/*
 * Takes a card record through class, bib and lap, and selects in the window what each step read.
 * Each step builds on the one before: the class step sets the current slot, the bib step selects a
 * rider in that slot's list, and the lap step checks the lap against that rider's row. The steps
 * share the record TRDat and PendingCorrection, and a text in the latter stops run before its next
 * step. Most hooks are optional and are tested before they are called.
 */
#include "CardSteps.h"

#include "CardDecode.h"
#include "scoring/ranking/RankingSearch.h"

#include "common/BibRules.h"

namespace scoring {

CardSteps::CardSteps(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                     CardStepHooks hooks)
    : mdl_(mdl), form_(form), grids_(grids), hooks_(std::move(hooks))
{
}

void CardSteps::run()
{
    // A correction left from the card before would otherwise stop this one after its class step.
    form_.PendingCorrection.clear();
    CardClassRead();
    if (form_.PendingCorrection.empty())
        CardZnoRead();
    if (form_.PendingCorrection.empty())
        CardLapRead();
    if (form_.PendingCorrection.empty() && hooks_.CardGentenRead)
        hooks_.CardGentenRead();
}

void CardSteps::fail(const QString &pending, const QString &message)
{
    // Set before the panel opens, so that the hook already finds the correction pending.
    form_.PendingCorrection = pending.toStdString();
    if (hooks_.CardErrMsgShow)
        hooks_.CardErrMsgShow(message);
}

int CardSteps::selectedRow() const
{
    // SelectedRowPerClass counts from 0 and the list rows from 1.
    return form_.SelectedRowPerClass[mdl_.CurrentClassSlot] + 1;
}

QString CardSteps::riderBox(int i) const
{
    return hooks_.txtRider ? hooks_.txtRider(i) : QString();
}

void CardSteps::CardClassRead()
{
    const std::optional<int> slot = card::decodeClassSlot(form_.TRDat, mdl_.PunchThreshold);
    if (!slot) {
        fail(card::pending::Class, card::text::classUnreadable());
        // The class marks are blanked after fail, so the panel hook still finds the record as it
        // was read.
        card::overwrite(form_.TRDat, card::kClassMarks, "0000");
        return;
    }
    // A class without riders is refused before CurrentClassSlot changes, so the class shown before
    // stays current.
    if (mdl_.RidersPerClass[std::size_t(*slot)] == 0) {
        const QString caption = hooks_.classCaption ? hooks_.classCaption(*slot) : QString();
        fail(card::pending::Class, card::text::noRiders(caption));
        return;
    }
    // The slot is stored before the button hook runs; slots count from 0 and the buttons from 1.
    mdl_.CurrentClassSlot = std::uint8_t(*slot);
    if (hooks_.cmdClass_Click)
        hooks_.cmdClass_Click(*slot + 1);
}

void CardSteps::CardZnoRead()
{
    const int slot = mdl_.CurrentClassSlot;
    const std::optional<int> bib =
        card::decodeBib(form_.TRDat, mdl_.PunchThreshold, mdl_.ReadAllBibs);
    if (!bib) {
        fail(card::pending::Bib, card::text::bibUnreadable(riderBox(0)));
        return;
    }
    const bool lowFirst = mdl_.LowBibsFirst == 1;
    // The list is searched by this swapped key, not by the bib on the card. The message for a bib
    // not found swaps the key again before showing it.
    const int key = common::ZnoSwap1099(*bib, lowFirst);
    const int riders = mdl_.RidersPerClass[std::size_t(slot)];
    platform::Grid &list = grids_.flxTryShow[std::size_t(slot)];
    const int row = ranksearch::GridFindValue(list, key, trycol::BibKey, riders);
    if (row >= 1) {
        form_.SelectedRowPerClass[std::size_t(slot)] = row - 1;
        mdl_.CurrentBib = key;
        if (hooks_.RiderScoreShow)
            hooks_.RiderScoreShow();
        form_.SuppressGridEvents = true;
        // The spinner counts against the list: with 10 riders, row 1 gives 9 and row 10 gives 0.
        if (hooks_.setRiderSpinner)
            hooks_.setRiderSpinner(riders - 1 - (row - 1));
        form_.SuppressGridEvents = false;
    } else {
        const QString bibText = common::ZnoCH099(common::ZnoSwap1099(key, lowFirst));
        form_.PendingCorrection = card::pending::Bib.toStdString();
        if (hooks_.enableRiderSpinner)
            hooks_.enableRiderSpinner();
        form_.CardChanged = false;
        if (hooks_.CardErrMsgShow)
            hooks_.CardErrMsgShow(card::text::notEntered(riderBox(0), bibText));
    }
    // A rider whose last registered lap holds no ranking place retired before the start.
    const int r = selectedRow();
    const int m = int(list.value(r, trycol::LapsDone));
    // Lap m stands m - 1 places after FirstLapRow, so two laps done look at FirstLapRow + 1. The
    // range test on m comes first because it keeps that index within the laps.
    if (m >= 1 && m <= kMaxLaps && int(list.value(r, trycol::FirstLapRow + m - 1)) == 0) {
        form_.PendingCorrection = card::pending::Retired.toStdString();
        if (hooks_.bringPanelToFront)
            hooks_.bringPanelToFront();
        if (hooks_.CardErrMsgShow)
            hooks_.CardErrMsgShow(card::text::retired(riderBox(2), m));
    }
}

void CardSteps::CardLapRead()
{
    const int slot = mdl_.CurrentClassSlot;
    const std::optional<int> lap = card::decodeLap(form_.TRDat, mdl_.PunchThreshold);
    if (!lap) {
        // Done without fail, because the lap chooser must be set up between marking the correction
        // and opening the panel.
        form_.PendingCorrection = card::pending::Lap.toStdString();
        form_.SuppressGridEvents = true;
        if (hooks_.lapChooserMode)
            hooks_.lapChooserMode();
        form_.SuppressGridEvents = false;
        form_.CardChanged = true;
        if (hooks_.CardErrMsgShow)
            hooks_.CardErrMsgShow(card::text::lapUnreadable(riderBox(2)));
        // The lap selected now stands in the record until the operator chooses another.
        card::overwrite(form_.TRDat, card::kLapMarks, "0000");
        // Lap 2 leaves the marks "0900". CurrentLap must be 1 to 4 here, or the digit lands
        // outside the four marks just cleared.
        card::overwrite(form_.TRDat, form_.CurrentLap + card::kLapMarks - 1, "9");
    } else {
        // Stored before the checks below, so a lap they refuse is still the one shown and current.
        form_.CurrentLap = std::uint8_t(*lap);
    }
    // Runs for an unreadable lap too, which shows the lap kept from before; the checks after it
    // need a lap that was read.
    if (hooks_.showLap)
        hooks_.showLap();
    if (!lap)
        return;

    const platform::Grid &list = grids_.flxTryShow[std::size_t(slot)];
    // Number of laps the rider has done, which decides whether this lap is already registered or
    // comes too early.
    const int h = int(list.value(selectedRow(), trycol::LapsDone));
    const int lapCount = mdl_.SlotLapCount[std::size_t(slot)];
    const QString name = riderBox(2);
    QString message;
    switch (card::checkLap(*lap, lapCount, h)) {
    case card::LapCheck::Accepted:
        return;
    case card::LapCheck::TooManyLaps:
        message = card::text::tooManyLaps(
            *lap, hooks_.classCaption ? hooks_.classCaption(slot) : QString(), lapCount);
        break;
    case card::LapCheck::AlreadyRegistered:
        message = card::text::lapRegistered(name, *lap);
        break;
    case card::LapCheck::PreviousLapMissing:
        message = card::text::previousLap(name, *lap);
        break;
    }
    // Reached by the three refusals alone, since an accepted lap has returned. The score card is
    // enabled before the panel opens.
    form_.PendingCorrection = card::pending::Lap.toStdString();
    if (hooks_.enableScoreCard)
        hooks_.enableScoreCard();
    if (hooks_.CardErrMsgShow)
        hooks_.CardErrMsgShow(message);
}

} // namespace scoring
