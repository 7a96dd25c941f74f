#pragma once
// The ranking sheet ("リザルト"): the riders of one class slot in the order of the class's ranking
// after a lap, with every lap's section marks, penalties and points, page by page. PrintStart
// draws a range of its pages on a drawing surface, the printer side or a preview picture, with
// the same code and sheet coordinates; only the scale, the left offset and the printer-only steps
// differ.
//
// Sheet coordinates are twips: x from the sheet's left edge X0 (the left margin on the printer,
// 100 twips further right on a preview picture), y from the top of the page. Texts are placed in
// surface twips at the text scale s = zoom factor x Siz, rules and the logo in surface pixels at
// the pixel scale s / (twips per pixel).
#include "platform/print/DrawSurface.h"
#include "platform/print/PaperTables.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/print/RankSheetRider.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>

namespace scoring {

// --- pagination, shared with the print dialog and the preview window

// Usable page height in twips: with an officials' caption or the posting time, and without.
inline constexpr int kPageHeightWithCaptions = 14430;
inline constexpr int kPageHeightPlain = 15000;
inline constexpr float kRankRowFactor = 7.08f;

// Height of a rider block at full scale: row factor x 24 x (the lap, at least 3) + 156, to the
// nearest whole number (666 for up to three laps, 836 for four).
int rankBlockHeight(int lap, float rowFactor = kRankRowFactor);
// The block pitch for a paper percentage and a zoom percentage: the zoom relative to the paper,
// (q + z - 100) / q x 100 to the nearest whole number, times the block height.
int rankRowPitch(int blockHeight, int paperPercent, int zoomPercent);
// Blocks per page: (page height - 100 - top - bottom) divided by the pitch, the fraction dropped;
// 0 when not even one block fits.
int rankRowsPerPage(int pageHeight, int top, int bottom, int pitch);
// Pages of a number of riders; 0 riders, or no block per page, give 0.
int rankPageCount(int riders, int rowsPerPage);
// The sheet is provisional ("（暫定）") when the lap is below the class's laps or a rider of the
// class still has a lap to ride.
bool rankSheetProvisional(const CompetitionState &state, int slot, int lap);
// Riders in the ranking list of a slot after a lap.
int rankSheetRiders(const WorkingGrids &grids, int slot, int lap);

// The print options of the preview window that the sheet reads.
struct RankSheetOptions
{
    float zoomFactor = 1.0f; // the preview's zoom step; 0 is taken as 1
    int pageHeight = kPageHeightPlain;
    float rowFactor = kRankRowFactor;
    platform::print::PaperPercents paperPercent = platform::print::rankingPaperPercent();
    QString zoomText = QStringLiteral("100"); // txtZoom
    int paperIndex = 2;                       // cmbPapaer (A4)
    bool printTime = false;                   // chkTime
    bool timeNow = true;                      // opsTime(0), else opsTime(1)
    QString supplier;                         // txtSupplier
    bool kana = false;                        // chkKana
    bool licence = false;                     // chkLicense
    QImage logo;                              // imgOZR; a drawn emblem when empty
    QDateTime printedAt;                      // the date and time printed; now when not set
};

// What PrintStart did.
enum class RankSheetResult {
    Drawn,        // the pages were drawn (on a preview picture possibly the no-data page)
    NothingDrawn, // no riders: nothing was drawn on the printer
    NoRoom,       // the margins leave no room for a rider block: nothing was drawn
    PrinterError, // the printer failed in a page header: Flag is True and drawing stopped
};

// The message for margins that leave no room for a rider block.
QString rankSheetNoRoomText();

class RankSheet
{
public:
    // The colour of every rule of the sheet.
    static const QColor CL_COLOR_LINE;

    // classNames: the captions of the class buttons cmdClass(1..6).
    RankSheet(const CompetitionState &state, const WorkingGrids &grids,
              const std::array<QString, kClassSlots> &classNames, RankSheetOptions &options);

    // Draws pages P0..P1 (from 0) of the ranking of class slot CD after lap LMax. Margins OFX,
    // OFY, OFU in twips. Flag is set to 0 at every page header drawn and to True (-1) when the
    // printer failed during one; it keeps the caller's value when no header is drawn. On the
    // printer every page drawn is followed by an advance to a new page; the caller ends the
    // document.
    RankSheetResult PrintStart(platform::print::DrawSurface &OBJ, float Siz, int CD, int P0, int P1,
                               int OFX, int OFY, int OFU, int LMax, int &Flag);

    // Of the last PrintStart call.
    int pageCount() const { return pageCount_; }
    int rowsPerPage() const { return rowsPerPage_; }
    // y of the bottom edge of the last rider block drawn (sheet twips, top margin included).
    int tableBottom() const { return tableBottom_; }

private:
    struct Page; // the scales and places of one drawing call

    bool RankHeadPrint(const Page &pg, int pageNumber);
    void RankHeadLine(const Page &pg);
    void RankRowPrint(const Page &pg, int row);
    void RankFootPrint(const Page &pg);
    void RankFootLine(const Page &pg);
    void noDataMessage(const Page &pg);

    const CompetitionState &state_;
    const WorkingGrids &grids_;
    std::array<QString, kClassSlots> classNames_;
    RankSheetOptions &options_;
    int pageCount_ = 0;
    int rowsPerPage_ = 0;
    int tableBottom_ = 0;
};

// The emblem drawn in the logo's place when no logo picture is given.
QImage defaultRankSheetLogo();

} // namespace scoring
