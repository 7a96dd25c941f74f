/*
 * Splits the ranking of one class slot after a given lap into pages and draws them on a printer or
 * a preview surface. PrintStart first settles rows per page and page count with the free
 * pagination functions, then draws each page in a fixed order: heading texts, heading rules, rider
 * blocks, foot. The steps share a Page, which turns sheet positions into text positions and device
 * pixels. The order matters, because the last rider block leaves behind its lower edge in
 * tableBottom_ and the font that the foot uses.
 */
#include "RankSheet.h"

#include "common/FilePaths.h"
#include "platform/print/PreviewRules.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace scoring {

using platform::print::DrawSurface;
using platform::print::PrintFailure;

namespace {

const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");

// The left and right edges of the ten columns, shared by the header, body and block rules.
constexpr std::array<int, 11> kColumnRules{0,    607,  1140, 3885,  4300, 8500,
                                           8850, 9200, 9600, 10130, 10650};
// Equals the last entry of kColumnRules, so horizontal rules end at the outermost column edge.
constexpr int kSheetRight = 10650;
// The body begins this far below the top margin.
constexpr int kBodyTop = 1316;
// Room the page keeps below the usable height besides the margins.
constexpr int kPageReserve = 100;

long long nearest(double v)
{
    // llround alone would turn 2.5 into 3; after nearbyint it only converts the 2 to an integer.
    return std::llround(std::nearbyint(v)); // halves to even in the default rounding mode
}

} // namespace

const QColor RankSheet::CL_COLOR_LINE = QColor(0, 0, 139);

// --- pagination ------------------------------------------------------------------------------

int rankBlockHeight(int lap, float rowFactor)
{
    // Three lap lines are the least, since the club stands on the third line even after lap 1.
    // With a row factor of 10, laps 1 to 3 give 720 + 156 = 876 and lap 4 gives 1116.
    const int laps = std::max(lap, 3);
    return int(nearest(double(rowFactor * 24.0f * float(laps)) + 156));
}

int rankRowPitch(int blockHeight, int paperPercent, int zoomPercent)
{
    if (paperPercent <= 0)
        return 0;
    // Paper 80 and zoom 90 give 70 / 80 = 87.5, rounded to 88 percent; a block of 836 then has a
    // pitch of 736. When the two percentages add up to 100 or less the pitch is not positive, and
    // rankRowsPerPage answers 0.
    const long long k = nearest(double(paperPercent + zoomPercent - 100) / paperPercent * 100);
    return int(nearest(double(k) / 100 * blockHeight));
}

int rankRowsPerPage(int pageHeight, int top, int bottom, int pitch)
{
    // Height 15000 with margins 350 and 500 leaves 14050, which holds 16 blocks at a pitch of 836.
    // Margins larger than the page make room negative, which the next test also turns into 0.
    const int room = pageHeight - kPageReserve - top - bottom;
    if (pitch <= 0 || room < pitch)
        return 0;
    return room / pitch;
}

int rankPageCount(int riders, int rowsPerPage)
{
    if (riders <= 0 || rowsPerPage <= 0)
        return 0;
    // A started page counts as a whole one: 35 riders at 16 per page give 2 + 1 = 3, and 32 give
    // 2.
    return riders / rowsPerPage + (riders % rowsPerPage > 0 ? 1 : 0);
}

bool rankSheetProvisional(const CompetitionState &state, int slot, int lap)
{
    const auto s = std::size_t(slot);
    const int laps = state.SlotLapCount[s];
    // A ranking after an earlier lap than the slot's last is provisional whatever the counters
    // say.
    if (lap < laps)
        return true;
    int onCourse = 0;
    // Adds the counters 0 to laps - 1. The counter at laps itself is left out, so riders counted
    // there do not make the ranking provisional.
    for (int k = 0; k < laps && k <= kMaxLaps; ++k)
        onCourse += state.LapProgress[s][std::size_t(k)];
    return onCourse > 0;
}

int rankSheetRiders(const WorkingGrids &grids, int slot, int lap)
{
    if (slot < 0 || slot >= kClassSlots || lap < 1 || lap > kMaxLaps)
        return 0;
    // The grids lie in one flat array, kMaxLaps per slot, with laps counted from 1: slot 1, lap 1
    // is index kMaxLaps. The range test above has to come first. The first row is no rider, and
    // max keeps a grid without rows from giving -1.
    return std::max(0, grids.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)].rows() - 1);
}

QString rankSheetNoRoomText()
{
    return QStringLiteral("余白が大きすぎて、1ページに選手を1人も印刷できません。\r"
                          "余白上と余白下を小さくして下さい。");
}

// --- drawing ---------------------------------------------------------------------------------

struct RankSheet::Page
{
    // Only a reference: a Page is valid no longer than the surface passed to PrintStart.
    DrawSurface &obj;
    float siz;
    int cd, lap;
    double x0;
    int ofy, ofu;
    // Texts are placed with s, rules and pictures with p, which is s divided by the twips per
    // pixel. Methods therefore pass plain sheet positions and leave the scaling to the members
    // below.
    double s; // text scale
    double p; // pixel scale
    int thin, thick;
    int rpp;
    int blockHeight;
    bool provisional;

    void font(const QString &name, double points, bool bold = false) const
    {
        obj.setFont(name, points * s, bold);
    }
    void text(double x, double y, const QString &t) const { obj.printText((x0 + x) * s, y * s, t); }
    // A text that ends at x.
    void textEndingAt(double x, double y, const QString &t) const
    {
        // The width is taken off after scaling, as textWidth measures the text in the font now
        // set; font() has to be called first.
        obj.printText((x0 + x) * s - obj.textWidth(t), y * s, t);
    }
    int px(double x) const { return int(nearest((x0 + x) * p)); }
    int py(double y) const { return int(nearest(y * p)); }
    // A rule from (x1, y1) to (x2, y2) reaching w pixels further right and h further down.
    void rule(double x1, double y1, double x2, double y2, int w, int h) const
    {
        // A horizontal rule has y1 equal to y2 and a vertical one x1 equal to x2, so w and h alone
        // give it thickness.
        obj.fillBox(QPoint(px(x1), py(y1)), QPoint(px(x2) + w, py(y2) + h),
                    RankSheet::CL_COLOR_LINE);
    }
};

RankSheet::RankSheet(const CompetitionState &state, const WorkingGrids &grids,
                     const std::array<QString, kClassSlots> &classNames, RankSheetOptions &options)
    : state_(state), grids_(grids), classNames_(classNames), options_(options)
{
}

RankSheetResult RankSheet::PrintStart(DrawSurface &OBJ, float Siz, int CD, int P0, int P1, int OFX,
                                      int OFY, int OFU, int LMax, int &Flag)
{
    // The preview zoom has no effect on a printer, and a factor of 0 counts as 1.
    const float zoom = OBJ.isPrinter() || options_.zoomFactor == 0 ? 1.0f : options_.zoomFactor;
    const int riders = rankSheetRiders(grids_, CD, LMax);
    const int paperRow = std::clamp(options_.paperIndex, 0, platform::print::kPaperRows - 1);
    const int blockHeight = rankBlockHeight(LMax, options_.rowFactor);
    // The zoom text only decides how many blocks a page takes; the scale of the drawing comes from
    // Siz and the zoom factor.
    const int pitch = rankRowPitch(blockHeight, options_.paperPercent[std::size_t(paperRow)],
                                   platform::print::boxNumber(options_.zoomText));
    // Both members are set before the early returns, so they hold this call's values even when
    // nothing is drawn.
    rowsPerPage_ = rankRowsPerPage(options_.pageHeight, OFY, OFU, pitch);
    pageCount_ = rankPageCount(riders, rowsPerPage_);
    // Tested before the page count, which is 0 in this case too and would pass for a class without
    // riders.
    if (rowsPerPage_ <= 0)
        return RankSheetResult::NoRoom;
    // A printer gets no sheet without riders, while a preview goes on to show the heading with a
    // message.
    if (OBJ.isPrinter() && pageCount_ == 0)
        return RankSheetResult::NothingDrawn;

    const double tpp = OBJ.twipsPerPixel();
    const double s = double(zoom) * double(Siz);
    // Rule thickness follows Siz but not the preview zoom. At 15 twips per pixel and Siz 1, thin
    // is floor(0.4) = 0 and thick is 1.27 rounded to 1. Off the printer the sheet moves 100 to the
    // right.
    const Page pg{OBJ,
                  Siz,
                  CD,
                  LMax,
                  double(OBJ.isPrinter() ? OFX : OFX + 100),
                  OFY,
                  OFU,
                  s,
                  s / tpp,
                  int(std::floor(6.0 / tpp * double(Siz))),
                  int(nearest(19.0 / tpp * double(Siz))),
                  rowsPerPage_,
                  blockHeight,
                  rankSheetProvisional(state_, CD, LMax)};

    // Pages count from 0 here, so with three pages a P1 of 9 is cut to 2. Without riders P1 stays
    // as it is, since the loop must still run once to draw the message.
    const int last = pageCount_ > 0 ? std::min(P1, pageCount_ - 1) : P1;
    for (int g = P0; g <= last; ++g) {
        // The last page takes what is left: 35 riders at 16 per page leave 35 - 32 = 3 blocks for
        // page index 2.
        const int blocks =
            g == pageCount_ - 1 ? riders - (pageCount_ - 1) * rowsPerPage_ : rowsPerPage_;
        Flag = RankHeadPrint(pg, g + 1) ? -1 : 0;
        if (Flag)
            return RankSheetResult::PrinterError;
        RankHeadLine(pg);
        if (pageCount_ == 0) {
            noDataMessage(pg);
            return RankSheetResult::Drawn;
        }
        // Rows are numbered through the whole class: at 16 per page, page index 1 begins with row
        // 17.
        for (int i = 1; i <= blocks; ++i)
            RankRowPrint(pg, g * rowsPerPage_ + i);
        RankFootPrint(pg);
        // Only a printer moves on to a new page, so a preview call should ask for a single page.
        if (OBJ.isPrinter())
            OBJ.newPage();
    }
    return RankSheetResult::Drawn;
}

// Returns true only for a failure with the printer error code, which makes PrintStart stop. Any
// other exception caught here just ends the heading texts, and the rules and rows are still drawn.
bool RankSheet::RankHeadPrint(const Page &pg, int pageNumber)
{
    try {
        const int y = pg.ofy;
        const QDateTime at =
            options_.printedAt.isValid() ? options_.printedAt : QDateTime::currentDateTime();
        pg.font(kPGothic, 11);
        pg.text(1198, y + 100, common::UserFile(QString::fromStdString(state_.CurrentEventPath)));
        pg.textEndingAt(kSheetRight, y + 100, QStringLiteral("Page%1").arg(pageNumber));
        pg.font(kPGothic, 15);
        pg.text(1198, y + 420,
                QStringLiteral("リザルト") +
                    (pg.provisional ? QStringLiteral("（暫定）") : QString()) +
                    QStringLiteral("／") + classNames_[std::size_t(pg.cd)]);
        pg.font(kPGothic, 10);
        const auto slot = std::size_t(pg.cd);
        pg.textEndingAt(kSheetRight, y + 470,
                        QStringLiteral("%1ｾｸｼｮﾝ%2ﾗｯﾌﾟ    Print %3")
                            .arg(state_.SlotSectionCount[slot])
                            .arg(state_.SlotLapCount[slot])
                            .arg(at.date().toString(QStringLiteral("yyyy.MM.dd"))));
        pg.font(kPGothic, 9);
        pg.text(110, y + 1010, QStringLiteral("順 位"));
        pg.text(640, y + 1010, QStringLiteral("ｾﾞｯｹﾝ"));
        pg.text(1520, y + 910, QStringLiteral("ラ イ ダ ー"));
        pg.text(3000, y + 910, QStringLiteral("車    両"));
        pg.font(kPGothic, 7);
        pg.text(1520, y + 1130, QStringLiteral("チーム名"));
        pg.font(kPGothic, 9);
        pg.text(3950, y + 1010, QStringLiteral("Ｌ別"));
        pg.font(kGothic, 9);
        pg.text(5810, y + 910, QStringLiteral("セ ク シ ョ ン"));
        pg.font(kGothic, 8);
        const int sections = state_.SlotSectionCount[slot];
        // Every column up to kMaxSections gets a heading, "--" beyond the slot's sections.
        // RankRowPrint uses the same step of 210, which keeps the marks under their numbers:
        // section 3 begins at 4300 + 420 = 4720.
        for (int c = 1; c <= kMaxSections; ++c)
            pg.text(4300 + 210 * (c - 1), y + 1130,
                    c <= sections ? rightInWidth(QString::number(c), 2) : QStringLiteral("--"));
        pg.font(kGothic, 9);
        pg.text(8605, y + 1010, QStringLiteral("TP"));
        pg.text(8955, y + 1010, QStringLiteral("AP"));
        pg.text(9320, y + 1010, QStringLiteral("Ｇ"));
        pg.text(9690, y + 1010, QStringLiteral("Ｇ計"));
        pg.text(10210, y + 1010, QStringLiteral("Ｃ計"));
    } catch (const PrintFailure &f) {
        return f.code() == platform::print::kPrinterError;
    } catch (const std::exception &) {
        return false; // the header ends at the text being drawn
    }
    return false;
}

void RankSheet::RankHeadLine(const Page &pg)
{
    const int y = pg.ofy;
    const QImage logo = options_.logo.isNull() ? defaultRankSheetLogo() : options_.logo;
    // A QRect made from two points includes the second one, hence the - 1 on both edges.
    pg.obj.paintPicture(logo, QRect(QPoint(pg.px(0), pg.py(y + 188)),
                                    QPoint(pg.px(1148) - 1, pg.py(y + 188 + 375) - 1)));
    pg.rule(1198, y + 330, kSheetRight, y + 330, pg.thin, pg.thin);
    pg.rule(0, y + 766, kSheetRight, y + 766, pg.thin, pg.thick);
    pg.rule(0, y + 860, kSheetRight, y + 860, pg.thin, pg.thin);
    pg.rule(0, y + 1306, kSheetRight, y + 1306, pg.thin, pg.thin);
    // Draws the heading's part of the column rules; RankFootLine carries them on from kBodyTop
    // once the table's lower edge is known.
    for (const int x : kColumnRules)
        pg.rule(x, y + 870, x, y + kBodyTop, pg.thin, pg.thin);
}

void RankSheet::noDataMessage(const Page &pg)
{
    pg.font(kGothic, 16);
    pg.obj.setTextColor(QColor(255, 0, 0));
    pg.text(3000, pg.ofy + 3100, QStringLiteral("印刷するデータはありません。"));
    // The surface keeps its text colour, so black is set again for whatever is drawn next.
    pg.obj.setTextColor(Qt::black);
}

void RankSheet::RankRowPrint(const Page &pg, int row)
{
    const RankSheetRider r = readRankSheetRider(state_, grids_, pg.cd, pg.lap, row);
    const float rf = options_.rowFactor;
    const int H = pg.blockHeight;
    // Position within the page: at 16 rows per page, row 17 is back at the top and row 18 lies one
    // block lower. H is the unscaled height, because the Page members apply the scale.
    const double T = pg.ofy + kBodyTop + ((row - 1) % pg.rpp) * H;
    // Lap lines count from 1 and lie 24 times the row factor apart, 240 for a factor of 10.
    const auto lapY = [&](int i) { return T + 94 + double(24.0f * rf) * (i - 1); };
    const double mid = double(nearest(T + 52 + double(24.0f * rf)));
    const double third = T + 94 + double(48.0f * rf);

    pg.font(kGothic, 8);
    for (int i = 1; i <= r.laps; ++i) {
        const RankSheetLap &lap = r.lap[std::size_t(i - 1)];
        const double y = lapY(i);
        if (!lap.retired && !lap.special && !r.disqualified)
            pg.text(3900, y, rightInWidth(lap.lapRank, 4));
        if (lap.special) {
            pg.text(4405, y, QStringLiteral("ＳＳ不出場"));
        } else {
            const int sections = state_.SlotSectionCount[std::size_t(pg.cd)];
            // Stops at the shorter of the two, so a short mark string leaves the remaining
            // sections blank.
            for (int j = 1; j <= sections && j <= lap.marks.size(); ++j) {
                const char mark = lap.marks.at(j - 1);
                const double column = 4300 + 210 * (j - 1);
                // An X prints as 10 and, having two digits, starts further left: in section 3 at
                // 4772, where a single mark starts at 4825. A blank prints nothing.
                if (mark == 'X')
                    pg.text(column + 52, y, QStringLiteral("10"));
                else if (mark != ' ')
                    pg.text(column + 105, y, QString::fromLatin1(&mark, 1));
            }
        }
        // Penalties of 0 leave the cell empty. Unlike the lap points, penalties are printed for a
        // retired or special lap too.
        if (lap.timePenalty > 0)
            pg.text(8530, y, rightInWidth(QString::number(lap.timePenalty), 3));
        if (lap.addedPenalty > 0)
            pg.text(8880, y, rightInWidth(QString::number(lap.addedPenalty), 3));
        if (!lap.retired && !lap.special && lap.ridden)
            pg.text(9220, y, rightInWidth(QString::number(lap.points), 4));
    }

    pg.font(kGothic, 10);
    // A retired or disqualified rider's rank is printed as it is; other ranks are set right in
    // four places.
    pg.text(100, mid, r.retired || r.disqualified ? r.rank : rightInWidth(r.rank, 4));
    pg.text(750, mid, rightInWidth(r.bib, 3));

    double nameY = lapY(1);
    if (options_.kana) {
        // From lap 2 on, reading and name move 50 to the right and the reading 30 further up.
        const int m = pg.lap >= 2 ? 1 : 0;
        pg.font(kGothic, 7);
        pg.text(1200 + 50 * m, mid - 130 - 30 * m, r.reading);
        pg.font(kGothic, 9, true);
        pg.text(1200 + 50 * m, mid, r.name);
        // The machine is printed at nameY, so it follows the name to the middle line.
        nameY = mid;
    } else {
        pg.font(kGothic, 10, true);
        pg.text(1200, nameY, r.name);
    }
    pg.font(kGothic, 9);
    pg.text(2700, nameY, r.machine);
    pg.font(kGothic, 7);
    pg.text(1200, third, r.club);
    if (options_.licence)
        pg.text(3420, T + 164 + double(48.0f * rf), r.licence);
    // Retired riders get no totals, but a disqualified rider who did not retire does.
    if (!r.retired) {
        pg.font(kGothic, 9);
        pg.text(9660, mid - 15, rightInWidth(QString::number(r.totalPoints), 4));
        pg.text(10250, mid - 15, rightInWidth(QString::number(r.totalCleans), 3));
    }

    const double bottom = T + H;
    pg.obj.frameBox(QPoint(pg.px(0), pg.py(bottom)),
                    QPoint(pg.px(kSheetRight) + pg.thin, pg.py(bottom) + pg.thin), CL_COLOR_LINE);
    if (!options_.kana) {
        // Half of a three-lap block, whatever the lap: a row factor of 10 gives 876 / 2 = 438. In
        // taller blocks the dotted line thus stays at the same distance from the top.
        const double h = double(nearest(double(72.0f * rf) + 156) / 2);
        pg.obj.frameBox(QPoint(pg.px(1140), pg.py(T + h)),
                        QPoint(pg.px(3885) + pg.thin, pg.py(T + h) + pg.thin), CL_COLOR_LINE,
                        Qt::DotLine);
    }
    // Set for the foot: RankFootPrint chooses no font, so the last rider on the page decides the
    // size of its texts.
    pg.font(kGothic, options_.licence && r.retired ? 7 : 9);
    // Each block overwrites this, so after the loop it is the lower edge of the page's last block,
    // in sheet units before scaling.
    tableBottom_ = int(bottom);
}

void RankSheet::RankFootLine(const Page &pg)
{
    // On a page that is not full the column rules end at the last block.
    for (const int x : kColumnRules)
        pg.rule(x, pg.ofy + kBodyTop, x, tableBottom_, pg.thin, pg.thin);
}

void RankSheet::RankFootPrint(const Page &pg)
{
    const int B = tableBottom_;
    pg.rule(0, B + 50, kSheetRight, B + 50, pg.thin, pg.thin);
    RankFootLine(pg);
    const QString blanks(24, QLatin1Char(' '));
    pg.text(0, B + 270,
            pg.provisional
                ? QStringLiteral("計時長") + blanks
                : QStringLiteral("審査委員長") + blanks + QStringLiteral("競技監督") + blanks);
    if (options_.printTime) {
        QString posted;
        // With timeNow the hour and minute are filled in with two digits, 9:05 as 09 and 05;
        // otherwise the text leaves gaps in their place.
        if (options_.timeNow) {
            const QDateTime at =
                options_.printedAt.isValid() ? options_.printedAt : QDateTime::currentDateTime();
            posted = QStringLiteral("掲示 %1時%2分")
                         .arg(at.time().hour(), 2, 10, QLatin1Char('0'))
                         .arg(at.time().minute(), 2, 10, QLatin1Char('0'));
        } else {
            posted = QStringLiteral("掲示    時　　分");
        }
        pg.textEndingAt(kSheetRight, B + 270, posted);
    }
    pg.rule(0, B + 490, kSheetRight, B + 490, pg.thin, pg.thin);
    if (!options_.supplier.isEmpty())
        pg.text(0, B + 600, options_.supplier);
}

QImage defaultRankSheetLogo()
{
    // The size has nearly the proportions of the 1148 by 375 area RankHeadLine paints it into, so
    // it is hardly distorted.
    QImage image(306, 100, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be filled before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(RankSheet::CL_COLOR_LINE);
    painter.drawRoundedRect(QRectF(2, 2, 302, 96), 20, 20);
    painter.setBrush(Qt::white);
    const QPointF wheel1(70, 62), wheel2(236, 62);
    painter.drawEllipse(wheel1, 24, 24);
    painter.drawEllipse(wheel2, 24, 24);
    // Smaller discs in the background colour turn the white ones into rings 10 wide.
    painter.setBrush(RankSheet::CL_COLOR_LINE);
    painter.drawEllipse(wheel1, 14, 14);
    painter.drawEllipse(wheel2, 14, 14);
    QPen frame(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(frame);
    painter.drawPolyline(QPolygonF({wheel1, QPointF(130, 30), QPointF(190, 30), wheel2}));
    painter.drawLine(QPointF(130, 30), QPointF(150, 62));
    return image;
}

} // namespace scoring
