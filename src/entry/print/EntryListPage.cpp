/*
 * Draws a page of the entry list on a DrawSurface: heading, captions, rider rows with totals, then
 * the ruled frame. The selection must have been filled by countEntries, whose slot positions
 * decide which rider each row loads. MonthGet belongs before Prevew, because the heading prints
 * its date texts and the age cells read the first day back from them. Pen places texts in twips
 * and Ruler places rules in device pixels, both from the same design coordinates and margins.
 */
#include "entry/print/EntryListPage.h"

#include "common/EventFile.h"
#include "entry/store/mdlVek98.h"
#include "platform/AgeInYears.h"
#include "platform/GridModel.h"
#include "platform/print/PaperTables.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <stdexcept>

namespace entry::print {

using platform::print::DrawSurface;

namespace {

const QString kMincho = QStringLiteral("ＭＳ 明朝");
const QString kPMincho = QStringLiteral("ＭＳ Ｐ明朝");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// The text of row i starts at 3152 + 375 * i, so the thirtieth row is at 14027, above the table's
// bottom rule at 14293. DrawListFrame has the same 375 step as a literal, and both must change
// together or the text leaves its row.
constexpr int kRowTop = 3152;
constexpr int kRowPitch = 375;
constexpr int kTotalsY = 14480;

long long nearest(double v)
{
    // llround alone would turn 2.5 into 3; with nearbyint first it becomes 2, while 3.5 becomes 4.
    return std::llround(std::nearbyint(v)); // halves to even in the default rounding mode
}

int leadingInt(const QString &text)
{
    const double v = platform::Grid::leadingNumber(text);
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined.
    return int(std::clamp(v, -2.0e9, 2.0e9));
}

[[noreturn]] void readFailure(const QString &what)
{
    // The drawing routines return nothing, so a failed read leaves them as an exception that
    // passes through Prevew to its caller.
    throw std::runtime_error(what.toStdString());
}

QImage emblemCanvas()
{
    QImage img(256, 256, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it must be filled before anything is painted on
    // it.
    img.fill(Qt::transparent);
    return img;
}

} // namespace

// --- text routines ------------------------------------------------------------------------------

QString CATNATING(const QString &Dat)
{
    const qsizetype nul = Dat.indexOf(QChar(0));
    return nul < 0 ? Dat : Dat.left(nul);
}

int StringCutPos(const QString &Dat, int Leng)
{
    if (Leng >= mdlVek98::byteLength(Dat))
        return 0;
    // With ten double-byte characters and Leng 7 the result is 3, since the fourth character would
    // need an eighth byte.
    return int(mdlVek98::CutToBytes(Dat, std::int16_t(Leng)).size());
}

QString rightAligned(const QString &text, int n)
{
    // A longer text loses its front: "7" in two characters gives " 7", but "123" gives "23".
    return (QString(n, QLatin1Char(' ')) + text).right(n);
}

QString meetingFromText(const common::EventHeader &h)
{
    if (h.MeetingYear == 0)
        return QStringLiteral("     年    月    日～");
    // The layout is fixed because ageCell reads it by column: year at 0, month at 7, day at 12. A
    // change of spacing here must be repeated there, and in the blank form above.
    return QString::number(h.MeetingYear).right(4) + QStringLiteral(" 年 ") +
           rightAligned(QString::number(h.MeetingFromMonth), 2) + QStringLiteral(" 月 ") +
           rightAligned(QString::number(h.MeetingFromDay), 2) + QStringLiteral(" 日～");
}

QString meetingToText(const common::EventHeader &h)
{
    if (h.MeetingToMonth == 0)
        return QStringLiteral("   月    日");
    return rightAligned(QString::number(h.MeetingToMonth), 2) + QStringLiteral(" 月 ") +
           rightAligned(QString::number(h.MeetingToDay), 2) + QStringLiteral(" 日");
}

QString ageCell(const QString &birthDate, const QString &meetingFrom, const QDate &today)
{
    // The birth date is read as eight digits without separators: "19900415" gives 1990, 4 and 15.
    const int birthYear = leadingInt(birthDate.mid(0, 4));
    if (birthYear < 1)
        return QStringLiteral("  ");
    const int birthMonth = leadingInt(birthDate.mid(4, 2));
    const int birthDay = leadingInt(birthDate.mid(6, 2));
    int year = today.year(), month = today.month(), day = today.day();
    // In the blank form of the text, columns 12 and 13 hold blanks, so the day reads as 0 and
    // today stays in use.
    if (leadingInt(meetingFrom.mid(12, 2)) > 0) {
        year = leadingInt(meetingFrom.mid(0, 4));
        month = leadingInt(meetingFrom.mid(7, 2));
        day = leadingInt(meetingFrom.mid(12, 2));
    }
    const QString text =
        QString::number(platform::ageInYears(birthYear, birthMonth, birthDay, year, month, day));
    // rightAligned would cut an age of 100 to "00", so longer texts bypass it.
    return text.size() > 2 ? text : rightAligned(text, 2);
}

QString feeText(std::int32_t value)
{
    if (value == 0)
        return QString();
    // Widening to 64 bits first keeps abs defined for the lowest 32-bit value.
    QString digits = QString::number(std::abs(qint64(value)));
    // Commas go in from the right, so the places still to come do not shift: 1234567 gets one at
    // 4, then at 1. Stopping at 0 keeps 123456 from starting with a comma.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QImage federationLogo()
{
    QImage img = emblemCanvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 120), 14));
    p.setBrush(Qt::NoBrush);
    // Half of the 14-wide pen lies outside the ellipse, so the ring reaches from 7 to 249 and
    // stays within the 256-pixel canvas.
    p.drawEllipse(QRectF(14, 14, 228, 228));
    p.setPen(QPen(QColor(20, 40, 120), 6));
    p.drawEllipse(QRectF(44, 44, 168, 168));
    QPainterPath wheel;
    wheel.addEllipse(QPointF(128, 128), 46, 46);
    // fillPath brings its own brush, so the disc is filled although the painter's brush is off.
    p.fillPath(wheel, QColor(20, 40, 120));
    return img;
}

QImage internationalLogo()
{
    QImage img = emblemCanvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c(30, 90, 60);
    p.setPen(QPen(c, 12));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(16, 16, 224, 224));
    p.setPen(QPen(c, 6));
    p.drawEllipse(QRectF(76, 16, 104, 224));
    p.drawLine(QPointF(16, 128), QPointF(240, 128));
    // At 56 above or below the centre, the circle of radius 112 reaches about 97 to each side,
    // from 31 to 225. Lines from 36 to 220 therefore end just inside the ring.
    p.drawLine(QPointF(36, 72), QPointF(220, 72));
    p.drawLine(QPointF(36, 184), QPointF(220, 184));
    return img;
}

// --- the page
// -------------------------------------------------------------------------------------

// Texts placed in target twips from design positions; remembers where the last text went, for
// the texts that follow on the next line or on the same line.
struct EntryListPage::Pen
{
    DrawSurface &obj;
    double Z;
    int up, lf;
    // Both y and lineEnd are target twips, already scaled, whereas the x and yy given to at() are
    // design positions.
    double y = 0;
    double lineEnd = 0;

    // The margin is added before scaling, so it shrinks with the page: x 310 with margin 100 at Z
    // 0.5 gives 205.
    double tx(double x) const { return (lf + x) * Z; }
    double ty(double yy) const { return (up + yy) * Z; }
    void font(const QString &name, double k, bool bold = false, bool italic = false,
              bool underline = false)
    {
        obj.setFont(name, k * Z, bold, italic, underline);
    }
    void putAt(double x, double yy, const QString &text)
    {
        y = yy;
        obj.printText(x, y, text);
        // The width is measured while the text's own font is still set, so sameLine joins up
        // correctly even after a font change.
        lineEnd = x + obj.textWidth(text);
    }
    void at(double x, double yy, const QString &text) { putAt(tx(x), ty(yy), text); }
    // The step down is the line height of the font set now, so the font must be chosen before this
    // call.
    void nextLine(double x, const QString &text) { putAt(tx(x), y + obj.textHeight(), text); }
    void sameLine(double yy, const QString &text) { putAt(lineEnd, ty(yy), text); }
};

// The selection is held by reference and must outlive the page, and later changes to it show in
// the next drawing; the file names are copied.
EntryListPage::EntryListPage(const PrnSelection &selection, const Files &files)
    : sel(selection), files_(files)
{
}

QSizeF EntryListPage::pictureSize(float ZSize)
{
    return {double(ZSize) * platform::print::kEntryListBasePage.width(),
            double(ZSize) * platform::print::kEntryListBasePage.height()};
}

void EntryListPage::CopyClassN()
{
    // PrnClassLast is -1 when nothing is chosen, which gives zero classes and two empty lists.
    const int classes = std::max(0, int(sel.PrnClassLast) + 1);
    ClassPageCount.assign(std::size_t(classes), 0);
    ClassPage.assign(std::size_t(classes), 1);
    for (int n = 0; n < classes; ++n)
        ClassPageCount[std::size_t(n)] = std::int16_t(pageCount(sel.PrnEntryCount[std::size_t(n)]));
    if (sel.PrnShowClass >= 0 && sel.PrnShowClass < classes)
        ClassPage[std::size_t(sel.PrnShowClass)] = sel.PrnShowPage;
}

bool EntryListPage::MonthGet(QString *error)
{
    common::EventHeader header;
    if (!common::readHeader(files_.riderFile, header, error))
        return false;
    MeetingFromText = meetingFromText(header);
    MeetingToText = meetingToText(header);
    return true;
}

void EntryListPage::Prevew(DrawSurface &OBJ, float ZSize, int UPSpase, int LFSpace, float Smool,
                           int ClassENT, int PageP) const
{
    // This check has to come first, because PrintEntryRows later indexes PrnEntryCount with
    // ClassENT unchecked.
    if (ClassENT < 0 || ClassENT > sel.PrnClassLast || ClassENT >= int(sel.classNames.size()))
        readFailure(QStringLiteral("クラスの位置 %1 は選択されていません。").arg(ClassENT));
    const double Z = double(ZSize) * double(Smool);
    const double t = OBJ.twipsPerPixel();
    // At 600 dots per inch a pixel is 2.4 twips, so with Z 1 a thick rule is 19 / 2.4 = 7.9,
    // rounded to 8 pixels. A thin one is 6 / 2.4 = 2.5, cut down to 2.
    const int thick = int(std::clamp<long long>(nearest(19 * Z / t), 0, 255));
    const int thin = int(std::clamp<double>(std::floor(6 * Z / t), 0, 255));
    Pen pen{OBJ, Z, UPSpase, LFSpace};
    PrintListHeader(pen, ClassENT);
    PrintCaptions(pen);
    PrintEntryRows(pen, ClassENT, PageP);
    // The frame comes last, so when PrintEntryRows throws, the heading and captions are already
    // drawn but the rules are not.
    DrawListFrame(OBJ, Z / t, thick, thin, UPSpase, LFSpace);
}

void EntryListPage::PrintListHeader(Pen &pen, int ClassENT) const
{
    const double Z = pen.Z;
    // This size does not scale in proportion, so it bypasses pen.font: Z 1 gives 20 points, Z 0.5
    // gives 9.25.
    pen.obj.setFont(kPMincho, 23 * Z - 1.5 * (Z + 1), true, true);
    pen.at(2400, 270, QStringLiteral("ＯＺＲ　"));
    pen.obj.setFont(kPGothic, 19 * Z - 1.5 * (Z + 1), true);
    pen.sameLine(312, QStringLiteral("公認・承認競技会　エントリ－者名簿（部門別）"));

    // The meeting's name, shrunk until it fits its box and centred in it.
    const double boxWidth = double(nearest(4542 * Z));
    double size = 15 * Z;
    pen.obj.setFont(kPGothic, size, true);
    // The lower bound keeps the size positive and ends the loop even if the name never fits.
    while (pen.obj.textWidth(meetingName) > boxWidth && size > 0.15) {
        size -= 0.1;
        pen.obj.setFont(kPGothic, size, true);
    }
    const double width = pen.obj.textWidth(meetingName);
    pen.obj.setFont(kPGothic, size, true);
    // The box starts at 2582 and is 4542 wide, so it ends at 7124, inside the cell ruled at 2518
    // and 7188. The result is in target twips, so putAt is used; at() would scale it a second
    // time.
    const double nameX = pen.tx(2582) + (boxWidth - width) / 2;
    const double nameY = pen.ty(975) + (631 * Z - pen.obj.textHeight()) / 2;
    pen.putAt(nameX, nameY, meetingName);

    pen.font(kPGothic, 7);
    pen.at(310, 1110, QStringLiteral("部　門"));
    pen.at(310, 1430, QStringLiteral("○で囲"));
    pen.nextLine(310, QStringLiteral("んで下"));
    pen.nextLine(310, QStringLiteral("さい"));
    pen.font(kGothic, 7);
    pen.at(840, 1090, QStringLiteral(" Ｌ・ＰＣ・Ｊ"));
    pen.nextLine(840, QStringLiteral(" ＮＢ ・ ＮＡ"));
    pen.nextLine(840, QStringLiteral(" ＩＢ ・ ＩＡ"));
    pen.nextLine(840, QStringLiteral(" Ｂ　 ・　 Ａ"));
    pen.nextLine(820, QStringLiteral("運転免許証のみ"));
    pen.at(1920, 1225, QStringLiteral("競技会名"));
    pen.at(1920, 1680, QStringLiteral("種　　目"));
    pen.font(kPGothic, 6);
    pen.at(2906, 1695,
           QStringLiteral(
               "モトクロス・トライアル・スノーモビル・ドラッグレース・エンデユーロ・その他"));
    pen.font(kPGothic, 8);
    pen.at(7283, 1050, QStringLiteral("開催月日"));
    pen.font(kGothic, 8);
    pen.at(8300, 1050, MeetingFromText);
    pen.at(10150, 1050, MeetingToText);
    pen.font(kGothic, 6);
    pen.at(7350, 1400, QStringLiteral("(大会コ－ドNo)"));
    pen.nextLine(7350, QStringLiteral("(ＯＺＲにて記入)"));
    pen.font(kMincho, 14, true, false, true);
    pen.at(350, 2020, sel.classNames.at(ClassENT));
}

void EntryListPage::PrintCaptions(Pen &pen) const
{
    struct Caption
    {
        int x, y;
        double size;
        const char *text;
    };
    static const Caption captions[] = {
        {290, 2483, 7, "ｾﾞｯｹﾝ"},
        {400, 2690, 9, "No"},
        {984, 2608, 9, "氏　　　　名"},
        {2390, 2483, 9, "ライセンスNo"},
        {2390, 2703, 9, "（必ず記入）"},
        {4000, 2608, 9, "所属クラブ"},
        {5370, 2608, 9, "年齢"},
        {5870, 2450, 8, "クラス・車名"},
        {7076, 2450, 8, "クラス・車名"},
        {5870, 2810, 8, "　　　　　CC"},
        {7076, 2810, 8, "　　　　　CC"},
        {8560, 2483, 9, "　備　　考"},
        {8360, 2733, 8, "(ダブルエントリ－)"},
        {10082, 2483, 8, "エントリ－料金"},
        {10082, 2733, 8, "(共済掛金含む)"},
        {290, 14500, 8, "合計"},
        {850, 14500, 8, "部門別エントリ－人数"},
        {3450, 14500, 8, "名"},
        {3875, 14500, 8, "クラス別エントリ－台数"},
        {6836, 14500, 8, "台"},
        {8052, 14500, 8, "台"},
    };
    for (const Caption &c : captions) {
        pen.font(kGothic, c.size);
        pen.at(c.x, c.y, QString::fromUtf8(c.text));
    }
    pen.font(kMincho, 8);
    // 1875 is five row pitches, so the numbers 5 to 30 stand left of the table beside every fifth
    // row. The 5 is at 4845, just above the rule under row five at 4918.
    for (int j = 1; j <= 6; ++j)
        pen.at(0, 2970 + 1875 * j, QString::number(5 * j));
}

namespace {

struct Totals
{
    int entries = 0;
    int machine1 = 0;
    int machine2 = 0;
    std::int32_t fees = 0;
};

} // namespace

void EntryListPage::PrintEntryRows(Pen &pen, int ClassENT, int PageP) const
{
    const int count = sel.PrnEntryCount[std::size_t(ClassENT)];
    // A class without entries leaves the table and the totals empty, and neither file is opened.
    if (count == 0)
        return;
    SelectedRiders files(files_.riderFile, files_.classIndexFile);
    if (!files.isOpen())
        readFailure(files.error());
    const double Z = pen.Z;
    // The sums start anew on each call, so they cover this page and not the whole class.
    Totals totals;
    for (int i = 0; i < kRowsPerPage; ++i) {
        // Pages count from 1: with 30 rows, page 2 starts at k = 30. A page number below 1 gives a
        // negative k and ends the loop at once.
        const int k = (PageP - 1) * kRowsPerPage + i;
        if (k < 0 || k >= count)
            break;
        common::RiderRecord r;
        if (!files.riderAt(sel.PrnEntryPos.at(std::size_t(ClassENT)).at(std::size_t(k)), r))
            readFailure(files.error());
        const QString bib = bibText(sel.storedBib(ClassENT, k));
        const double row = kRowTop + kRowPitch * i;
        pen.font(kMincho, 10);
        pen.at(310, row, rightAligned(bib, 3));
        if (kana) {
            // The reading goes 102 above and the name 78 below the normal line, in a smaller font
            // so that both fit one row. The 10-point font is set again for the licence number.
            pen.font(kMincho, 9);
            pen.at(880, row - 102, CATNATING(r.NameReading));
            pen.at(880, row + 78, CATNATING(r.RiderName));
            pen.font(kMincho, 10);
        } else {
            pen.at(880, row, CATNATING(r.RiderName));
        }
        pen.at(2640, row, CATNATING(r.LicenceNo));
        const QString club = CATNATING(r.Club);
        pen.font(kMincho, 8);
        // 3640 + 1648 = 5288, just short of the column rule at 5304, so a club name up to this
        // width stays on one line.
        if (pen.obj.textWidth(club) <= 1648 * Z) {
            pen.at(3640, row, club);
        } else {
            pen.font(kMincho, 7);
            const double w7 = pen.obj.textWidth(club);
            int n = StringCutPos(club, 20);
            QString rest = club.mid(n, 20);
            // A single leftover character is not worth a second line if the name nearly fits at 7
            // points.
            if (rest.size() == 1 && w7 < 1660 * Z) {
                pen.at(3640, row, club);
            } else {
                // A half-width voicing mark belongs to the character before it, so it is moved
                // back to the end of the first line.
                if (rest.startsWith(QStringLiteral("ﾞ"))) {
                    ++n;
                    rest = rest.mid(1);
                }
                const double y0 = double(nearest(pen.ty(row)));
                // The two lines lie 70 above and 70 below the row's position, 140 twips apart,
                // which is the height of 7-point type.
                pen.putAt(pen.tx(3640), y0 - 70 * Z, club.left(n));
                pen.putAt(pen.tx(3640), y0 + 70 * Z, rest);
            }
        }
        pen.font(kMincho, 10);
        pen.at(5474, row, ageCell(CATNATING(r.BirthDate), MeetingFromText, today));
        pen.font(kMincho, 8);
        const QString machine1 = CATNATING(r.Machine1);
        const QString machine2 = CATNATING(r.Machine2);
        pen.at(5868, row, machine1);
        pen.at(7074, row, machine2);
        pen.at(8280, row, CATNATING(r.Remarks));
        const std::int32_t fee = leadingInt(CATNATING(r.EntryFee));
        pen.at(10424, row, rightAligned(feeText(fee), 9));

        // The number is taken from the printed bib, so "01" counts as 1 and is included.
        if (leadingInt(bib) > 0)
            ++totals.entries;
        totals.machine1 += machine1.isEmpty() ? 0 : 1;
        totals.machine2 += machine2.isEmpty() ? 0 : 1;
        totals.fees += fee;
    }
    pen.font(kMincho, 10);
    // The number of entries is printed even when it is 0; the machine and fee totals appear only
    // above zero.
    pen.at(3080, kTotalsY, rightAligned(QString::number(totals.entries), 2));
    if (totals.machine1 > 0)
        pen.at(6410, kTotalsY, rightAligned(QString::number(totals.machine1), 2));
    if (totals.machine2 > 0)
        pen.at(7616, kTotalsY, rightAligned(QString::number(totals.machine2), 2));
    if (totals.fees > 0) {
        pen.font(kMincho, 8);
        pen.at(10424, kTotalsY, rightAligned(feeText(totals.fees), 9));
    }
}

namespace {

// Rules in device pixels from design positions.
struct Ruler
{
    DrawSurface &obj;
    double P;
    int up, lf;

    // Each end is rounded from its full position, not from a rounded length, so rules that share a
    // coordinate meet on the same pixel. With no margin and 2.4 twips per pixel, 228 gives pixel
    // 95.
    int px(double x) const { return int(nearest((lf + x) * P)); }
    int py(double y) const { return int(nearest((up + y) * P)); }
    // A horizontal rule at y from x1 to x2, w pixels thick, shifted by dy pixels.
    void h(double y, double x1, double x2, int w, int dy = 0) const
    {
        // Thickness grows downwards from y, so a dy of minus the thickness puts the rule above
        // that position.
        obj.fillBox(QPoint(px(x1), py(y) + dy), QPoint(px(x2), py(y) + dy + w), Qt::black);
    }
    // A vertical rule at x from y1 to y2, w pixels thick, its ends moved by d1 and d2 pixels.
    void v(double x, double y1, double y2, int w, int d1 = 0, int d2 = 0) const
    {
        obj.fillBox(QPoint(px(x), py(y1) + d1), QPoint(px(x) + w, py(y2) + d2), Qt::black);
    }
    void picture(const QImage &image, double x, double y, double size) const
    {
        const int side = int(nearest(size * P));
        obj.paintPicture(image, QRect(px(x), py(y), side, side));
    }
};

} // namespace

void EntryListPage::DrawListFrame(DrawSurface &OBJ, double P, int thick, int thin, int UPSpase,
                                  int LFSpace) const
{
    const Ruler r{OBJ, P, UPSpase, LFSpace};
    // The left emblem starts at the table's left edge, 228; the right one ends at 10386 + 880 =
    // 11266, its right edge.
    r.picture(logoNational, 228, 10, 850);
    r.picture(logoInternational, 10386, 10, 880);

    // Heading block.
    r.h(969, 228, 11266, thick);
    r.h(1264, 7188, 11266, thick);
    r.h(1373, 228, 767, thin);
    r.h(1600, 1877, 7178, thin);
    r.h(1884, 228, 7178, thick);
    r.h(1884, 7313, 11266, thin);
    r.v(228, 969, 1884, thick);
    r.v(767, 969, 1884, thin);
    r.v(1877, 969, 1884, thin);
    // The extra thick at the lower end carries the rule through the thickness of the horizontal
    // rule at 1884, which would otherwise leave a notch at the corner.
    r.v(2518, 969, 1884, thin, 0, thick);
    r.v(7188, 969, 1884, thick, 0, thick);
    r.v(7964, 969, 1264, thin);
    r.v(11266, 969, 1264, thick, 0, thick);

    // Table: caption band and 30 rows in three groups of ten.
    r.h(2335, 228, 11266, thick);
    r.h(2687, 5776, 8178, thin);
    r.h(3032, 228, 11266, thick);
    // Every tenth rule is thick: the first group ends at 3418 + 3375 = 6793 and the last at 14293,
    // where the vertical rules end too.
    for (int g = 0; g < 3; ++g) {
        for (int j = 0; j < 10; ++j)
            r.h(3418 + 375 * j + 3750 * g, 228, 11266, j == 9 ? thick : thin);
    }
    r.v(228, 2335, 14293, thick);
    for (int x : {684, 2340, 3510, 5304, 5776, 6977, 8178, 10028})
        r.v(x, 2335, 14293, thin);
    r.v(11266, 2335, 14293, thick, 0, thick);

    // Totals row.
    r.h(14402, 684, 8242, thick, -thick);
    r.h(14402, 228, 11266, thin);
    r.h(14776, 228, 11266, thin);
    r.h(14776, 684, 8242, thick);
    r.v(228, 14402, 14776, thin);
    r.v(684, 14402, 14776, thick);
    r.v(2592, 14402, 14776, thin);
    r.v(3643, 14402, 14776, thick);
    r.v(5830, 14402, 14776, thin);
    r.v(7036, 14402, 14776, thin);
    // The thick top rule was shifted up and the bottom one grows down, so this side is lengthened
    // at both ends to close the corners.
    r.v(8242, 14402, 14776, thick, -thick, thick);
    r.v(10028, 14402, 14776, thin);
    r.v(11266, 14402, 14776, thin);
}

void drawChosenPages(DrawSurface &OBJ, const EntryListPage &page, const PrnSelection &sel,
                     const std::vector<ClassPages> &pages, float ZSize, int UPSpase, int LFSpace,
                     float Smool)
{
    for (int n = 0; n <= sel.PrnClassLast && n < int(pages.size()); ++n) {
        if (sel.PrnEntryCount[std::size_t(n)] < 1)
            continue;
        // A range left at its default, 1 to 0, draws nothing for that class.
        for (int p = pages[std::size_t(n)].from; p <= pages[std::size_t(n)].to; ++p) {
            page.Prevew(OBJ, ZSize, UPSpase, LFSpace, Smool, n, p);
            OBJ.newPage();
        }
    }
}

} // namespace entry::print
