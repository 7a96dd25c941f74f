#pragma once
// State of the entry program that the parts of its main window fomVekMan, the store's routines
// and the other windows share, with the values the main window starts with.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace entry {

// Byte limits of the card's text fields txtRiderDt(0) to txtRiderDt(15).
inline constexpr std::array<std::int16_t, 16> kFieldByteLimits{6,  18, 3,  8,  14, 14, 38, 38,
                                                               13, 12, 12, 34, 13, 5,  15, 14};

// The highest record number a new card may take: the card toolbar refuses a new card there.
inline constexpr std::int16_t kLastNewRecordNo = 32002;

struct VekState
{
    QString ProgramFolder; // the program folder, with a trailing "/"

    // Public variables of fomVekMan.
    std::int16_t RcodEnd = 1;  // N, the last used record of the working copy (1 = no riders)
    std::int16_t RcodPos = 1;  // the record the card navigation stands on
    std::int16_t RcodHold = 0; // the record loaded on the card (2..N); 0 = a new card
    std::int16_t SerchMax = 0; // lines in the search list
    std::int16_t Cansel = 0;   // -1 when the postal-code dialog was cancelled
    QString EntKenName;        // prefecture chosen in the postal-code dialog
    QString VekSanSyoF;        // path of the reference event file

    // Window variables.
    std::uint8_t WorkFileDirty = 0; // 1: the working copy holds changes not yet saved
    std::int16_t UntitledFile = 1;  // 1 while the open file is new and not yet named
    QString OpenEventPath;          // the event file being edited
    std::array<std::int16_t, 16> FieldByteLimits = kFieldByteLimits;
    QStringList VekHistory;           // file-history paths, newest first (at most 10)
    std::int16_t CardEdited = 0;      // -1 after the operator edited the shown card
    std::uint8_t RegisterOutcome = 0; // last RegisterCard: 0 registered, 1 refused, 2 cancelled
    std::uint8_t EditSuspended = 0;   // 1 while the edit interrupt is on
    std::int16_t ToolbarActed = 0;    // 0 while the card toolbar's handler runs, -1 after it
    QString HeldLicence = QStringLiteral("0");   // licence of the loaded record; "0" for a new card
    std::array<std::int32_t, 25> HeldBibSlots{}; // ClassIndex positions of the loaded bibs
    std::int16_t KeepLicenceClass = 0;           // -1 while RegisterCard commits the class choice

    // Module variables.
    std::int16_t HeaderEdited = 0; // -1 after the meeting dialog wrote the header
    float EntryScreenScale = 1.0f; // scale factor of the chosen screen size
};

} // namespace entry
