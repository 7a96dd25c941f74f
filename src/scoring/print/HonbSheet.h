#pragma once
// The headquarters result form ("ＯＺＲ公認・承認競技会成績結果表"): a landscape page with the
// meeting header and three class blocks of up to 15 ranked riders each, drawn on the printer side
// or a preview picture with the same code. Positions are form twips relative to the margins;
// texts are placed in surface twips at the scale S = zoom x Siz, logos and rules in surface
// pixels.
#include "platform/print/DrawSurface.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QImage>
#include <QString>

#include <array>
#include <vector>

namespace scoring {

// What one page of the form shows besides the rankings.
struct HonbPage
{
    QString eventTitle;                        // the main window's caption
    std::array<int, kClassSlots> starters{};   // the setup rows' starters boxes
    std::array<int, kClassSlots> validRanks{}; // the setup rows' valid-ranks boxes
    std::vector<int> classList;                // class slots in form order
    int page = 0;                              // counted from 0
    float zoomFactor = 1.0f;                   // the preview's zoom step (1 on the printer)
    QImage federationLogo;                     // drawn emblems when empty
    QImage internationalLogo;
};

// The starters as the form prints them: full-width digits, padded on the left with ideographic
// blanks to four characters ("　　１２").
QString honbStartersText(int starters);
// A prefecture of fewer than four characters that is not wider than "さいず" is spread with a
// blank after each of its first three characters; any other is printed as stored.
QString honbPrefectureText(const QString &prefecture, bool narrowEnough);
// The date fields: "2003年 5月 3日～" and " 5月 4日" (a blank for the sign), blanks for unset
// parts.
QString honbFirstDay(int year, int month, int day);
QString honbLastDay(int month, int day);

class HonbSheet
{
public:
    HonbSheet(const CompetitionState &state, const WorkingGrids &grids,
              const std::array<QString, kClassSlots> &classNames);

    // Draws one page. -1 when the printer failed while the captions were drawn (nothing more
    // is drawn then), else 0.
    int PrintStart(platform::print::DrawSurface &OBJ, float Siz, int OFX, int OFY,
                   const HonbPage &page);

private:
    struct Form;

    bool HonbTitlePrint(const Form &f);
    void HonbDataPrint(const Form &f, const HonbPage &page);
    void HonbLinePrint(const Form &f, const HonbPage &page);
    void classBlock(const Form &f, const HonbPage &page, int block, int slot);
    void riderRow(const Form &f, int m, int r, int slot);
    void emptyRow(const Form &f, int m, int r);

    const CompetitionState &state_;
    const WorkingGrids &grids_;
    std::array<QString, kClassSlots> classNames_;
};

} // namespace scoring
