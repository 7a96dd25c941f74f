#pragma once
// The state of the open competition that every part of the scoring program shares: the module
// values (one copy for the program) and the form values of the main window. The working grids
// that hold the class lists and lap rankings are in WorkingGrids.h.
#include <array>
#include <cstdint>
#include <string>

namespace scoring {

inline constexpr int kClassSlots = 6;
inline constexpr int kMaxLaps = 4;
inline constexpr int kMaxSections = 20;
inline constexpr int kLapLists = kClassSlots * kMaxLaps;

// Bits of CompetitionState::OpenSideForms.
inline constexpr std::uint8_t kSideProgressList = 1;   // fomTryList
inline constexpr std::uint8_t kSideReadingAccuracy = 2; // fomCardSeid
inline constexpr std::uint8_t kSideMarkLegend = 4;      // fomGenKigou

// Module values of the scoring program.
struct CompetitionState
{
    float ScreenScale = 0.0f;
    int TieBreakDepth = 3;
    std::array<int, 2> PenaltyOverPoints{0, 0};
    std::uint8_t LowBibsFirst = 0;
    std::array<double, kClassSlots> ClassRegulationKey{};
    bool NoEventLoaded = true;
    std::uint8_t OpenSideForms = 0;
    bool TieOrderConfirmed = false;
    bool ReadAllBibs = false;
    std::string LastCardData;
    int PunchThreshold = 0;
    // Folders end with "/" (the program folder followed by the separator).
    std::string MasterFolder;
    std::string SettingsFolder;
    std::string CurrentEventPath;
    int LoadedEventCode = 0;
    std::array<int, kClassSlots> SlotClassCode{};
    std::array<int, kClassSlots> RidersPerClass{};
    std::array<int, kClassSlots> NonStartersPerClass{};
    // LapProgress[slot][k]: riders of the slot whose next lap is k + 1 for k below the slot's lap
    // count; [slot][lap count] counts the riders who have finished.
    std::array<std::array<int, kMaxLaps + 1>, kClassSlots> LapProgress{};
    std::uint8_t CurrentClassSlot = 0;
    int CurrentBib = 0;
    std::uint8_t GridMaxSections = kMaxSections;
    std::uint8_t GridMaxLaps = kMaxLaps;
    std::array<std::uint8_t, kClassSlots> SlotSectionCount{20, 20, 20, 20, 20, 20};
    std::array<std::uint8_t, kClassSlots> SlotLapCount{4, 4, 4, 4, 4, 4};

    // Rider records of the open event file that could not be written (RecordWriteCheck and
    // tellRefusedRecord in EventFileError.h keep it). count runs over the whole run; the running
    // command notes where it stood when it began, so that only its first refusal is told and it
    // can see whether any of its writes failed.
    struct RefusedRecordWrites
    {
        int count = 0;
        int commandStart = -1;    // count when the running command began; -1: none runs
        bool commandTells = true; // false: the running command tells the operator itself
        std::string firstError;   // the reason of the running command's first refusal
    } RefusedWrites;

    // Sets every slot to 20 sections and 4 laps.
    void resetSlotCounts();
    // Zeroes RidersPerClass, NonStartersPerClass and LapProgress (start of every load).
    void clearCounters();
};

// Form values of the main window that several parts of the program share.
struct MainFormState
{
    std::string TRDat;
    std::uint8_t CommPortNo = 0;
    std::uint8_t CurrentLap = 1;
    int CurrentSection = 0;
    std::uint8_t CorrectionColumn = 0;
    std::uint8_t FirstEditedLap = 0;
    std::uint8_t LastEditedLap = 0;
    bool SuppressDqClick = false;
    std::string WorkLapMarks;
    std::string PendingCorrection;
    bool SuppressGridEvents = false;
    bool CardChanged = false;
    bool PenaltiesChanged = false;
    std::array<int, kClassSlots> SelectedRowPerClass{};
    // Index 0 is unused: elements 1..6 belong to the class buttons cmdClass(1..6).
    std::array<bool, kClassSlots + 1> ClassButtonEnabled{};
    std::array<std::string, 10> FileHistory;
    std::string BackupPath;
    std::string ResultFilePath;
    std::string MeetingDateText;
    std::uint8_t ErrorBlinkCount = 0;
    bool PressLap1Pending = false;
    std::string CardImageName;
    bool CardImagePending = false;
};

} // namespace scoring
