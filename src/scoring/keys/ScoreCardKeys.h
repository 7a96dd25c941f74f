#pragma once
// Hand entry on the score card: the handlers of the card's keys, cell changes and mouse, and of
// the lap buttons. Marks and penalties typed by the operator go into the score card (the working
// grid MSFlexGrid1) until Enter registers them; while the card-error panel waits for a section
// mark or a lap, the same keys and buttons write the operator's choice into the card record
// TRDat instead. What these handlers do to the rest of the window goes through ScoreCardKeyHooks,
// so they run and are tested on the grids alone.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QString>
#include <algorithm>
#include <functional>

namespace scoring {

struct ScoreCardKeyHooks
{
    // The card reader's serial port (and the progress list with it).
    std::function<void()> CloseCommPort;
    std::function<void()> ReopenCommPort;
    // A hand edit began: "KeyLock", the menu items HenGenten and SyumokuClassSet disabled.
    std::function<void()> editStarted;
    // The registration of the edited laps (it registers only when Enter was pressed).
    std::function<void(int mode, bool enterPressed)> RegisterEnteredLap;
    // The "SaveGen" button of the scoring toolbar.
    std::function<void()> saveGen;
    // The section step of the card decoding (registers the card or opens the panel again).
    std::function<void()> CardGentenRead;
    // Empties one lap row of the score card for the section step to fill again.
    std::function<void(int lap)> LapRowClear;
    // Opens the card-error panel with a text; brings it in front of the lists.
    std::function<void(const QString &)> CardErrMsgShow;
    std::function<void()> bringPanelToFront;
    // Lap buttons of tolBarLap (1..4): pressed shows which one is down; pressing one releases the
    // others.
    std::function<void(int lap, bool pressed)> setLapButton;
    // Brings the ranking list of the displayed class and a lap to the front.
    std::function<void(int lap)> showLapRanking;
    // The heading over the lists (class name, two blanks, lap, "Lap").
    std::function<void(const QString &)> setClassHeading;
    // Caption of the displayed class's button, and the rider name box txtRider(2).
    std::function<QString()> classCaption;
    std::function<QString()> riderName;
    // Shows TRDat in the hidden test box.
    std::function<void()> showCardRecord;
    // Unloads the progress list when it is open.
    std::function<void()> closeProgressList;
};

// Score card columns.
namespace cardcol {
inline constexpr int Rank = 1;
inline constexpr int FirstSection = 2; // section s (1-based) in column s + 1
inline constexpr int TimePenalty = 22;
inline constexpr int AddedPenalty = 23;
inline constexpr int LapPoints = 24;
inline constexpr int Cleans = 25;
} // namespace cardcol

// Colour of typed marks.
inline constexpr qint64 kTypedMarkColor = 255;

// Characters the character handlers take for the editing keys.
inline constexpr int kKeyBackspace = '\b';
inline constexpr int kKeyEnter = '\r';

class ScoreCardKeys
{
public:
    ScoreCardKeys(CompetitionState &mdl, MainFormState &form, WorkingGrids &grids,
                  ScoreCardKeyHooks hooks = {});

    ScoreCardKeyHooks &hooks() { return hooks_; }

    // A character typed on the card (its code: 13 Enter, 8 Backspace, 32 blank, the Unicode
    // value of any other character).
    void MSFlexGrid1_KeyPress(int keyAscii);
    // A key going down (a Qt key): Delete and Backspace empty a penalty cell.
    void MSFlexGrid1_KeyDown(int key);
    // The current cell changed: keeps it on the cells the operator may use.
    void MSFlexGrid1_EnterCell();
    void MSFlexGrid1_Click();
    // A mouse button went down; the current cell is already the cell under the mouse.
    void MSFlexGrid1_MouseDown();
    // A drag never selects a range: the selection is the current cell alone.
    void MSFlexGrid1_MouseUp();
    // Lap button 1..4 of tolBarLap.
    void tolBarLap_ButtonClick(int lap);

    // Laps registered by the selected rider (class-list column 12).
    int lapsDone() const;

private:
    platform::Grid &card() { return grids_.MSFlexGrid1; }
    int slot() const { return mdl_.CurrentClassSlot; }
    // The class's sections, at most the card's 20 section columns.
    int sections() const
    {
        return std::min<int>(mdl_.SlotSectionCount[std::size_t(slot())], kMaxSections);
    }
    int laps() const { return mdl_.SlotLapCount[std::size_t(slot())]; }
    bool pending(const QString &what) const;
    void markEdit();
    void widenEditedRange(int row);
    void correctSection(int keyAscii);
    // A rider who retired before the start may not be picked while a correction is pending;
    // returns true (and leaves the message to the caller) when the rider is refused.
    bool refusesRetiredRider(QString &message) const;
    void showHeading();
    // Moves the current cell without the cell-entry handler reacting.
    void moveQuietly(int row, int col);

    CompetitionState &mdl_;
    MainFormState &form_;
    WorkingGrids &grids_;
    ScoreCardKeyHooks hooks_;
    bool inEnterCell_ = false;
};

} // namespace scoring
