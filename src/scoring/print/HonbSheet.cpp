/*
 * Draws one page of the result form on a DrawSurface. PrintStart puts the scales into a Form, then
 * draws the fixed captions, the data, and last the emblems and rules. The data step fills three
 * class blocks; classBlock divides the rows of each between riderRow and emptyRow, and riderRow
 * falls back to emptyRow when the ranking has nothing for its row. Text and width measurements use
 * whatever font was set last on the surface, so the right font has to be set before either.
 */
#include "scoring/print/HonbSheet.h"

#include "common/EventFile.h"
#include "platform/Grid.h"
#include "scoring/print/RankSheet.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace scoring {

using platform::print::DrawSurface;
using platform::print::PrintFailure;

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPMincho = QStringLiteral("ＭＳ Ｐ明朝");
const QString kMincho = QStringLiteral("ＭＳ 明朝");

// These values depend on each other: three blocks of 5244 make the right edge 15732, and 15 rows
// of 513 below the first row rule at 3140 make the bottom 10835. Changing a width, the pitch or
// the row count also means changing the edges and the literal positions in HonbLinePrint.
constexpr int kBlockWidth = 5244;
constexpr int kFormRight = 15732;
constexpr int kFormBottom = 10835;
constexpr int kRowPitch = 513;
constexpr int kRows = 15;

long long nearest(double v)
{
    // nearbyint follows the current rounding mode, by default halves to even (2.5 gives 2, 3.5
    // gives 4); llround then only converts.
    return std::llround(std::nearbyint(v));
}

QString lastChars(const QString &text, int n)
{
    return text.right(n);
}

QString cutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString signedForm(int value)
{
    return value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value);
}

// A second emblem for the international federation: a ring with a star.
QImage internationalEmblem()
{
    QImage img(88, 88, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 139), 6));
    p.drawEllipse(QRectF(6, 6, 76, 76));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? 30 : 12;
        star << QPointF(44 + r * std::cos(a), 44 + r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 139));
    p.drawPolygon(star);
    return img;
}

} // namespace

QString honbStartersText(int starters)
{
    static const QString table = QStringLiteral("0０1１2２3３4４5５6６7７8８9９");
    QString digits;
    for (const QChar c : QString::number(std::abs(starters))) {
        // Each ASCII digit in the table is followed by its full-width form: "1" is found at 2 and
        // replaced by the character at 3. The sign is dropped, and a longer number keeps its last
        // four digits.
        const qsizetype at = table.indexOf(c);
        digits += at >= 0 ? table.at(at + 1) : c;
    }
    return lastChars(QStringLiteral("　　　") + digits, 4);
}

QString honbPrefectureText(const QString &prefecture, bool narrowEnough)
{
    if (prefecture.size() >= 4 || !narrowEnough)
        return prefecture;
    QString out;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, prefecture.size()); ++i)
        out += prefecture.at(i) + QStringLiteral(" ");
    return out;
}

QString honbFirstDay(int year, int month, int day)
{
    // An unset year gets five blanks, the length signedForm gives a four-digit year, so 年 keeps
    // its place. Any year below 1 counts as unset, but for month and day only 0 does.
    return (year < 1 ? QStringLiteral("     年") : signedForm(year) + QStringLiteral("年")) +
           (month == 0 ? QStringLiteral("   月") : signedForm(month) + QStringLiteral("月")) +
           (day == 0 ? QStringLiteral("   日～") : signedForm(day) + QStringLiteral("日～"));
}

QString honbLastDay(int month, int day)
{
    return (month == 0 ? QStringLiteral("   月") : signedForm(month) + QStringLiteral("月")) +
           (day == 0 ? QStringLiteral("   日") : signedForm(day) + QStringLiteral("日"));
}

// Turns form positions into surface positions during one PrintStart call. Text goes out in scaled
// twips and rules in whole pixels, but both add the same origin before scaling, so they stay
// aligned at every zoom. It refers to the surface and must not outlive it.
struct HonbSheet::Form
{
    DrawSurface &obj;
    double x0; // the left margin (200 further right on a preview picture)
    int ofy;
    double s; // text scale
    double p; // pixel scale
    int thick, thin;

    void font(const QString &name, double points, bool bold = false) const
    {
        obj.setFont(name, points * s, bold);
    }
    // A size given in points already scaled (the fraction of points x S dropped).
    void fontScaled(const QString &name, double scaledPoints) const
    {
        obj.setFont(name, scaledPoints, false);
    }
    void text(double x, double y, const QString &t) const
    {
        obj.printText((x0 + x) * s, (ofy + y) * s, t);
    }
    int px(double x) const { return int(nearest((x0 + x) * p)); }
    int py(double y) const { return int(nearest((ofy + y) * p)); }
    void rule(double x1, double y1, double x2, double y2, int t) const
    {
        // Adding t to both coordinates of the far corner makes a rule grow right and down, and run
        // t past its end to fill the corner with a crossing rule.
        obj.fillBox(QPoint(px(x1), py(y1)), QPoint(px(x2) + t, py(y2) + t), Qt::black);
    }
};

HonbSheet::HonbSheet(const CompetitionState &state, const WorkingGrids &grids,
                     const std::array<QString, kClassSlots> &classNames)
    : state_(state), grids_(grids), classNames_(classNames)
{
}

int HonbSheet::PrintStart(DrawSurface &OBJ, float Siz, int OFX, int OFY, const HonbPage &page)
{
    const double zoom = OBJ.isPrinter() || page.zoomFactor == 0 ? 1.0 : double(page.zoomFactor);
    const double tpp = OBJ.twipsPerPixel();
    const double s = zoom * double(Siz);
    // Rule thickness leaves out the zoom: at 15 twips per pixel and Siz 1, thick is 1 and thin is
    // 0 at every zoom step, while positions and fonts scale with s.
    const Form f{OBJ,
                 double(OBJ.isPrinter() ? OFX : OFX + 200),
                 OFY,
                 s,
                 s / tpp,
                 int(nearest(19.0 / tpp * double(Siz))),
                 int(std::floor(6.0 / tpp * double(Siz)))};
    if (HonbTitlePrint(f))
        return -1;
    HonbDataPrint(f, page);
    HonbLinePrint(f, page);
    return 0;
}

// True only for a printer error, which makes PrintStart give up the page. Other failures caught
// here end the captions early but return false, so data and rules are still drawn. The later steps
// catch nothing themselves.
bool HonbSheet::HonbTitlePrint(const Form &f)
{
    try {
        f.font(kGothic, 16, true);
        const QString title = QStringLiteral("ＯＺＲ公認・承認競技会成績結果表");
        // The title is spread one character at a time: 16 characters give a step of 337, so the
        // last starts at 5230 + 15 * 337 = 10285.
        const int step = 5400 / int(title.size());
        for (int i = 0; i < title.size(); ++i)
            f.text(5230 + step * i, 410, title.mid(i, 1));
        struct Caption
        {
            const char *text;
            const QString *font;
            double points;
            int x, y;
        };
        const Caption header[] = {
            {"競技会名", &kPMincho, 9, 330, 1090},
            {"種　目", &kPMincho, 9, 430, 1532},
            {"モトクロス ・トライアル ・エンデュ－ロ ・スノ－モビル ・（", &kPMincho, 8, 1230,
             1532},
            {"）", &kPMincho, 8, 6480, 1532},
            {"開催日", &kPMincho, 9, 6825, 1040},
            {"会　場", &kPMincho, 9, 6825, 1480},
            {"大会コードNo.", &kPMincho, 8, 11385, 890},
            {"（ＯＺＲにて記入）", &kPMincho, 8, 11485, 1090},
            {"略称", &kPMincho, 8, 14735, 1090},
            {"PC→Parent and child", &kMincho, 8, 11385, 1370},
            {"NA→国内Ａ級", &kMincho, 8, 13135, 1370},
            {"Ｊ→ジュニァ", &kMincho, 8, 11385, 1540},
            {"IB→国際Ｂ級", &kMincho, 8, 13135, 1540},
            {"NB→国内Ｂ級", &kMincho, 8, 11385, 1710},
            {"IA→国際Ａ級", &kMincho, 8, 13135, 1710},
        };
        for (const Caption &c : header) {
            f.font(*c.font, c.points);
            f.text(c.x, c.y, QString::fromUtf8(c.text));
        }
        // Scaled first, then cut to a whole size: at s = 1.5, 7 points become 10, not 10.5. These
        // sizes need fontScaled, as font would multiply by s again.
        const double small7 = std::floor(7 * f.s);
        const double small8 = std::floor(8 * f.s);
        for (int j = 0; j < 3; ++j) {
            const int g = kBlockWidth * j;
            const Caption block[] = {
                {"部", &kMincho, 8, 104, 2000},
                {"門", &kMincho, 8, 104, 2300},
                {"Ｊ・ＮＢ・ＮＡ", &kMincho, 8, 500, 1960},
                {"ＩＢ・ＩＡ", &kMincho, 8, 650, 2140},
                {"(", &kMincho, 9, 400, 2360},
                {")", &kMincho, 9, 1720, 2360},
                {"クラス", &kMincho, 8, 1880, 1960},
                {"出走台数", &kMincho, 8, 3060, 1960},
                {"台", &kMincho, 8, 3900, 2350},
                {"ポイント有", &kMincho, 8, 4250, 1960},
                {"ポイント無", &kMincho, 8, 4250, 2160},
                {"(○で囲む)", &kMincho, 8, 4250, 2360},
                {"順位", &kMincho, 8, 90, 2790},
            };
            for (const Caption &c : block) {
                f.font(*c.font, c.points);
                f.text(g + c.x, c.y, QString::fromUtf8(c.text));
            }
            f.fontScaled(kMincho, small7);
            const int ys[] = {2610, 2730, 2870, 2990};
            const QString bib = QStringLiteral("ゼッケン");
            for (int i = 0; i < 4; ++i)
                f.text(g + 650, ys[i], bib.mid(i, 1));
            f.font(kMincho, 9);
            f.text(g + 1225, 2790, QStringLiteral("氏　　名"));
            f.text(g + 2360, 2790, QStringLiteral("ﾗｲｾﾝｽNo."));
            f.fontScaled(kMincho, small8);
            f.text(g + 3155, 2790, QStringLiteral("周回数"));
            f.text(g + 3730, 2930, QStringLiteral("減点"));
            f.text(g + 4210, 2930, QStringLiteral("ｸﾘ-ﾝ"));
            f.font(kMincho, 9);
            f.text(g + 3900, 2650, QStringLiteral("ﾄﾗｲｱﾙ"));
            f.text(g + 4715, 2790, QStringLiteral("OZR欄"));
        }
    } catch (const PrintFailure &e) {
        return e.code() == platform::print::kPrinterError;
    } catch (const std::exception &) {
        return false;
    }
    return false;
}

void HonbSheet::HonbDataPrint(const Form &f, const HonbPage &page)
{
    double points = 11;
    f.font(kMincho, points);
    // Shrinks the title until it fits 5400 twips; the check on points ends the loop for a text
    // that never fits.
    while (f.obj.textWidth(page.eventTitle) > 5400 * f.s && points > 1) {
        points -= 0.2;
        f.font(kMincho, points);
    }
    // Centres the title between the rules at 1083 and 6650, 5567 apart. The measured width is
    // already scaled, so the offset is added after scaling, which f.text can't do: at s = 1, a
    // width of 5000 gives floor(283.5) = 283.
    const double width = f.obj.textWidth(page.eventTitle);
    f.obj.printText(f.s * (f.x0 + 1083) + std::floor((5567 * f.s - width) / 2),
                    f.s * (f.ofy + 1060), page.eventTitle);

    common::EventHeader h;
    const QString path = QString::fromStdString(state_.CurrentEventPath);
    // Without a path or a readable header the dates print as blanks and the venue is left out, but
    // the rest of the page is still drawn.
    const bool haveHeader = !path.isEmpty() && common::readHeader(path, h);
    f.font(kMincho, 9);
    f.text(7675, 1040,
           honbFirstDay(haveHeader ? h.MeetingYear : 0, haveHeader ? h.MeetingFromMonth : 0,
                        haveHeader ? h.MeetingFromDay : 0));
    f.text(9625, 1040,
           honbLastDay(haveHeader ? h.MeetingToMonth : 0, haveHeader ? h.MeetingToDay : 0));
    if (haveHeader)
        f.text(7750, 1480, cutAtNul(h.Venue));

    for (int i = 0; i < 3; ++i) {
        // Page 1 takes positions 3 to 5 of the class list. A position past the end gives slot -1,
        // which leaves a block without class name or starters and with 15 empty rows.
        const std::size_t position = std::size_t(3 * page.page + i);
        const int slot = position < page.classList.size() ? page.classList[position] : -1;
        classBlock(f, page, i, slot);
    }
}

void HonbSheet::classBlock(const Form &f, const HonbPage &page, int block, int slot)
{
    const int m = kBlockWidth * block;
    int n = 0;
    if (slot >= 0 && slot < kClassSlots) {
        const auto k = std::size_t(slot);
        f.font(kPMincho, 9);
        f.text(m + 520, 2360, classNames_[k]);
        f.font(kMincho, 9);
        f.text(m + 3100, 2210, honbStartersText(page.starters[k]));
        // With 8 valid ranks, rows 1 to 8 go to riderRow and 9 to 15 are drawn empty. The clamp
        // keeps a larger count from running off the form.
        n = std::clamp(page.validRanks[k], 0, kRows);
        for (int r = 1; r <= n; ++r)
            riderRow(f, m, r, slot);
    }
    for (int r = n + 1; r <= kRows; ++r)
        emptyRow(f, m, r);
}

void HonbSheet::riderRow(const Form &f, int m, int r, int slot)
{
    // Each slot has kMaxLaps consecutive ranking grids, and the class's lap count picks one of
    // them. The clamp keeps the index within the slot's own run: a lap count of 0 reads its first
    // grid.
    const int laps = std::clamp<int>(state_.SlotLapCount[std::size_t(slot)], 1, kMaxLaps);
    const platform::Grid &ranking = grids_.flxRiderShow[std::size_t(slot * kMaxLaps + laps - 1)];
    if (r >= ranking.rows()) {
        emptyRow(f, m, r);
        return;
    }
    const QString rank = ranking.textMatrix(r, 0).trimmed();
    bool number = false;
    platform::Grid::cellNumber(rank, &number);
    if (!number) {
        emptyRow(f, m, r);
        return;
    }
    const platform::Grid &classList = grids_.flxTryShow[std::size_t(slot)];
    // Column 10 of the ranking gives the rider's row in the class list, and column 6 there the
    // record number in the event file. Row 0 and record numbers below 2 are refused. When the
    // lookup or the read fails, only the prefecture and licence number are left out.
    const int classRow = int(ranking.value(r, 10));
    common::RiderRecord rider;
    const int recordNo =
        classRow > 0 && classRow < classList.rows() ? int(classList.value(classRow, 6)) : 0;
    const bool haveRider =
        recordNo >= 2 &&
        common::readRider(QString::fromStdString(state_.CurrentEventPath), recordNo, rider);
    const int y = kRowPitch * r;
    f.font(kMincho, 9);
    f.text(m + 70, y + 2790, lastChars(QStringLiteral("  ") + rank + QStringLiteral("位"), 3));
    f.text(m + 570, y + 2790, lastChars(QStringLiteral("   ") + ranking.textMatrix(r, 1), 3));
    const QString name = ranking.textMatrix(r, 2);
    f.font(kMincho, 9);
    // The name may take 1240 twips from 1041, ending just short of the rule at 2283. If it is too
    // wide it is measured again in the second font, and if still too wide it is set at 8 points
    // without another check.
    if (f.obj.textWidth(name) > 1240 * f.s) {
        f.font(kPMincho, 9);
        if (f.obj.textWidth(name) > 1240 * f.s)
            f.font(kMincho, 8);
    }
    f.text(m + 1041, y + 2790, name);
    if (haveRider) {
        f.font(kMincho, 8);
        const QString pref = cutAtNul(rider.Prefecture).trimmed();
        // Both widths must be measured in the 8-point font set above, the one the prefecture is
        // printed in.
        const bool narrow = f.obj.textWidth(pref) <= f.obj.textWidth(QStringLiteral("さいず"));
        f.text(m + 2370, y + 2690, honbPrefectureText(pref, narrow));
        f.font(kMincho, 9);
        f.text(m + 2420, y + 2925, cutAtNul(rider.LicenceNo).trimmed());
    }
    f.font(kMincho, 9);
    const auto points = std::int16_t(ranking.value(r, 6));
    const auto cleans = std::int16_t(ranking.value(r, 7));
    // Values from -999 to 9999 fit the four characters, so 25 gives "  25"; a longer one loses its
    // leading characters.
    f.text(m + 3660, y + 2790, lastChars(QStringLiteral("   ") + signedForm(points), 4));
    f.text(m + 4135, y + 2790, lastChars(QStringLiteral("   ") + signedForm(cleans), 4));
}

void HonbSheet::emptyRow(const Form &f, int m, int r)
{
    const int y = kRowPitch * r;
    f.font(kMincho, 9);
    // lastChars cuts the surplus blanks, so row 5 gives " 5位" and row 12 gives "12位", in line with
    // the ranks riderRow prints.
    f.text(m + 70, y + 2790,
           lastChars(QStringLiteral("  ") + signedForm(r) + QStringLiteral("位"), 3));
    f.font(kMincho, 8);
    f.text(m + 2370, y + 2690, QStringLiteral("　　　県"));
}

void HonbSheet::HonbLinePrint(const Form &f, const HonbPage &page)
{
    const QImage ozr = page.federationLogo.isNull() ? defaultRankSheetLogo() : page.federationLogo;
    const QImage intl =
        page.internationalLogo.isNull() ? internationalEmblem() : page.internationalLogo;
    const int ozrSize = int(nearest(800 * f.p));
    const int intlSize = int(nearest(880 * f.p));
    f.obj.paintPicture(ozr, QRect(f.px(0), f.py(10), ozrSize, ozrSize));
    // 14852 + 880 is 15732, so this emblem ends at the form's right edge.
    f.obj.paintPicture(intl, QRect(f.px(14852), f.py(10), intlSize, intlSize));

    const int t1 = f.thick, t2 = f.thin;
    f.rule(228, 860, 10858, 860, t1);
    f.rule(228, 1772, 10858, 1772, t1);
    f.rule(228, 860, 228, 1772, t1);
    f.rule(10858, 860, 10858, 1772, t1);
    f.rule(0, 1886, kFormRight, 1886, t1);
    f.rule(0, 2570, kFormRight, 2570, t1);
    for (int i = 0; i <= 3; ++i)
        f.rule(kBlockWidth * i, 1886, kBlockWidth * i, kFormBottom, t1);
    f.rule(0, kFormBottom, kFormRight, kFormBottom, t1);

    f.rule(1083, 860, 1083, 1772, t2);
    f.rule(6650, 860, 6650, 1772, t2);
    f.rule(7455, 860, 7455, 1772, t2);
    f.rule(6650, 1343, 10858, 1343, t2);
    f.rule(228, 1450, 6650, 1450, t2);
    f.rule(11314, 1343, 14735, 1343, t2);
    f.rule(15034, 1343, kFormRight, 1343, t2);
    for (int i = 0; i < kRows; ++i) {
        const int y = 3140 + kRowPitch * i;
        f.rule(0, y, kFormRight, y, t2);
        // Half a row down, between the prefecture above and the licence number below. The left
        // ends are not exactly a block width apart, so all three rules are written out.
        const int half = 3397 + kRowPitch * i;
        f.rule(2283, half, 3108, half, t2);
        f.rule(7536, half, 8352, half, t2);
        f.rule(12780, half, 13596, half, t2);
    }
    for (int j = 0; j < 3; ++j) {
        const int g = kBlockWidth * j;
        // These divide the class strip from 1886 to 2570; the next group divides the rank table
        // below it.
        for (const int x : {342, 1824, 2964, 4108})
            f.rule(g + x, 1886, g + x, 2570, t2);
        f.rule(g + 3641, 2855, g + 4610, 2855, t2);
        for (const int x : {470, 941, 2283, 3108, 3641, 4610})
            f.rule(g + x, 2570, g + x, kFormBottom, t2);
        f.rule(g + 4126, 2855, g + 4126, kFormBottom, t2);
    }
}

} // namespace scoring
