#pragma once
// The ranking-sheet print settings of section [Pk98RacePrinter] and the rules of the print
// dialog that need no window: reading and writing the keys, the class and lap lists, the page
// count with its note, and the checks of the margin and zoom boxes.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace scoring {

inline constexpr const char *kRankPrintSection = "Pk98RacePrinter";

struct RankPrintSettings
{
    QString printerName; // PrinterNM; empty = the current printer
    int top = 350;
    int left = 500;
    int under = 500;
    int zoom = 100;
    int paperCode = 9;
    int prevueZoom = 5;
    bool chief = false;    // 審査委員長
    bool director = false; // 競技総監督
    bool recorder = false; // 記録長
    bool time = false;     // 時間
    bool timeNow = false;  // 時間自動
    QString supplier;
};

// Reads every key of the section (missing or empty keys give their defaults).
RankPrintSettings loadRankPrintSettings(const QString &iniPath);
// The apply step's keys: Top, Left, Under, Zoom, PaperNum, 審査委員長, 競技総監督, 記録長, 時間,
// 時間自動, in this order. False when the file could not be written.
bool saveRankPrintApply(const QString &iniPath, const RankPrintSettings &s);
bool saveRankPrinterName(const QString &iniPath, const QString &name);
bool saveRankPrevueZoom(const QString &iniPath, int step);
bool saveRankSupplier(const QString &iniPath, const QString &text);

// --- class and lap lists

struct RankClassEntry
{
    QString text;
    int slot = 0;
};
// One entry per class slot whose class list holds a rider, in slot order; empty when none.
std::vector<RankClassEntry> rankClassEntries(const WorkingGrids &grids,
                                             const std::array<QString, kClassSlots> &captions);
inline const QString kNoClassText = QStringLiteral("　　クラス設定なし");
// The newest lap a slot's ranking is printed after: the result files' output lap (the highest lap
// registered by a rider still in, 1 while none of them has one, the highest lap with a rider when
// every rider is out), 0 while no lap ranking of the slot holds a rider. The lap list offers laps
// 1 up to it and the automatic run prints it: a rider who went out stands in every later lap's
// ranking, so the newest lap holding a rider may hold only riders who went out.
int rankPrintLap(const WorkingGrids &grids, int slot);
// The lap entry for the ranking after lap k (" 1 ～ 3Lap").
QString rankLapEntryText(int k);
inline const QString kNoLapText = QStringLiteral("　印刷不可");
// The entry to preselect: the first whose slot is not below the current slot, else the last.
int rankPreselectedEntry(const std::vector<RankClassEntry> &entries, int currentSlot);
// Some class has a rider on the progress counters.
bool anyLapProgress(const CompetitionState &state);

// The usable page height: 14430 with an officials' caption or the posting time, else 15000.
int rankPageHeight(bool anyCaption);
// Pages of a slot's ranking after lap k for the paper percentage, zoom, page height and margins.
int rankDialogPageCount(const WorkingGrids &grids, int slot, int lap, int paperPercent, int zoom,
                        int pageHeight, int top, int bottom);

// The page-count label and the note.
QString rankPageCountText(int pages);
struct RankNote
{
    QString text;
    QColor background;
};
RankNote rankNote(const CompetitionState &state, int slot, int lap);

// The message for a start and end page outside 1..pages.
QString rankPageRangeText(int pages);
// The busy window's text while a print runs: pages printed of all.
QString rankPrintingText(int done, int all);

// --- the margin and zoom checks

// The vertical room one rider block needs at full scale (four laps).
inline constexpr int kMarginRowReserve = 836;

enum class MarginBox { Top = 0, Left = 1, Bottom = 2, Zoom = 3 };

struct MarginCheck
{
    int top = 0, left = 0, bottom = 0;
    QString names; // the boxes corrected, each name followed by a blank; empty when all held
    bool changed() const { return !names.isEmpty(); }
};

// The print dialog's check of the margin boxes when one of them loses focus. Top and bottom
// stay within 0..H/2 and leave H - 100 - top - bottom >= 836, so that one rider block always
// fits; the box that lost focus is corrected for the relation (the bottom one when the left box
// lost it); the left margin stays within 0..5000.
// A zoom value (with its fraction) outside 50..100 is named but not corrected here.
MarginCheck checkDialogMargins(int pageHeight, int top, int left, int bottom, double zoomValue,
                               MarginBox leaving);
// The dialog's message for a check that corrected something (names in front).
QString dialogMarginMessage(const QString &names);
// The dialog's zoom message.
QString dialogZoomMessage();

// The preview's check, which also corrects the zoom box: the halves are (H - 100) / 2.
struct PreviewCheck
{
    MarginCheck margins;
    QString zoomText; // the zoom box's text after the check
};
PreviewCheck checkPreviewSettings(int pageHeight, int top, int left, int bottom,
                                  const QString &zoomText, MarginBox leaving);
QString previewMarginMessage(const QString &names, int pageHeight);

// Margins that leave at least one rider block between them.
bool marginsLeaveRoom(int pageHeight, int top, int bottom);

} // namespace scoring
