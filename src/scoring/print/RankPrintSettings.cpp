/*
 * Reads and writes the print settings of the ranking sheet and works out what its print dialog
 * shows. Loading brings paper, zoom and preview step into their ranges, while the margins come
 * back as read and are checked by the box checks below. Those checks hand back corrected copies
 * together with the names of the boxes concerned, from which the caller builds a message. Page
 * counts go through the same functions the drawing code uses.
 */
#include "scoring/print/RankPrintSettings.h"

#include "common/widgets/mdlResibu.h"
#include "platform/Grid.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PreviewRules.h"
#include "platform/profile.h"
#include "scoring/print/RankSheet.h"
#include "scoring/results/ResultSource.h"

#include <algorithm>

namespace scoring {

namespace {

std::string key(const QString &iniPath)
{
    return iniPath.toStdString();
}

QString readKey(const QString &iniPath, const char *name)
{
    return QString::fromStdString(
        common::mdlResibu::GetIniString(kRankPrintSection, name, key(iniPath)));
}

// A number key: its default when empty, else its leading number to the nearest whole number.
int readNumber(const QString &iniPath, const char *name, int def)
{
    const QString text = readKey(iniPath, name);
    return text.isEmpty() ? def : platform::print::boxNumber(text);
}

bool readFlag(const QString &iniPath, const char *name)
{
    // Any number other than 0 counts as on, not just the "1" that flagText writes.
    return platform::Grid::leadingNumber(readKey(iniPath, name)) != 0;
}

bool write(const QString &iniPath, const char *name, const QString &value)
{
    return platform::profile::putString(key(iniPath), kRankPrintSection, name, value.toStdString());
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

RankPrintSettings loadRankPrintSettings(const QString &iniPath)
{
    RankPrintSettings s;
    s.printerName = readKey(iniPath, "PrinterNM");
    s.top = readNumber(iniPath, "Top", 350);
    s.left = readNumber(iniPath, "Left", 500);
    s.under = readNumber(iniPath, "Under", 500);
    s.zoom = readNumber(iniPath, "Zoom", 100);
    s.paperCode = readNumber(iniPath, "PaperNum", platform::print::kPaperA4);
    s.prevueZoom = readNumber(iniPath, "PrevueZoom", 5);
    s.chief = readFlag(iniPath, "審査委員長");
    s.director = readFlag(iniPath, "競技総監督");
    s.recorder = readFlag(iniPath, "記録長");
    s.time = readFlag(iniPath, "時間");
    const QString now = readKey(iniPath, "時間自動");
    // saveRankPrintApply writes this key as True or False, unlike the other flags, so the word is
    // compared first; a number other than 0 is also taken as on.
    s.timeNow = now == QStringLiteral("True") || platform::Grid::leadingNumber(now) != 0;
    s.supplier = readKey(iniPath, "Supplier");
    // Values the dialog cannot show are taken back to the nearest it can.
    if (platform::print::paperRowOfCode(s.paperCode) < 0)
        s.paperCode = platform::print::kPaperA4;
    // A stored zoom of 30 becomes 50 and one of 120 becomes 100.
    s.zoom = std::clamp(s.zoom, 50, 100);
    // A step outside 0..6 goes back to the default 5, not to the nearer end: 9 gives 5, not 6.
    if (s.prevueZoom < 0 || s.prevueZoom > 6)
        s.prevueZoom = 5;
    return s;
}

bool saveRankPrintApply(const QString &iniPath, const RankPrintSettings &s)
{
    // Each write stands to the left of &&, so a failed key does not keep the later ones from being
    // written; ok stays false once any of them failed.
    bool ok = write(iniPath, "Top", QString::number(s.top));
    ok = write(iniPath, "Left", QString::number(s.left)) && ok;
    ok = write(iniPath, "Under", QString::number(s.under)) && ok;
    ok = write(iniPath, "Zoom", QString::number(s.zoom)) && ok;
    ok = write(iniPath, "PaperNum", QString::number(s.paperCode)) && ok;
    ok = write(iniPath, "審査委員長", flagText(s.chief)) && ok;
    ok = write(iniPath, "競技総監督", flagText(s.director)) && ok;
    ok = write(iniPath, "記録長", flagText(s.recorder)) && ok;
    ok = write(iniPath, "時間", flagText(s.time)) && ok;
    ok = write(iniPath, "時間自動", s.timeNow ? QStringLiteral("True") : QStringLiteral("False")) &&
         ok;
    return ok;
}

// Printer name, preview step and supplier have savers of their own, because saveRankPrintApply
// does not write these keys.
bool saveRankPrinterName(const QString &iniPath, const QString &name)
{
    return write(iniPath, "PrinterNM", name);
}

bool saveRankPrevueZoom(const QString &iniPath, int step)
{
    return write(iniPath, "PrevueZoom", QString::number(step));
}

bool saveRankSupplier(const QString &iniPath, const QString &text)
{
    return write(iniPath, "Supplier", text);
}

std::vector<RankClassEntry> rankClassEntries(const WorkingGrids &grids,
                                             const std::array<QString, kClassSlots> &captions)
{
    std::vector<RankClassEntry> out;
    for (int s = 0; s < kClassSlots; ++s) {
        // The first row of a class grid is not a rider, so a list with riders has at least two
        // rows.
        if (grids.flxTryShow[std::size_t(s)].rows() > 1)
            out.push_back({captions[std::size_t(s)], s});
    }
    return out;
}

int rankPrintLap(const WorkingGrids &grids, int slot)
{
    return results::outputLap(grids, slot);
}

QString rankLapEntryText(int k)
{
    return QStringLiteral(" 1 ～ %1Lap").arg(k);
}

int rankPreselectedEntry(const std::vector<RankClassEntry> &entries, int currentSlot)
{
    // Relies on the slot order that rankClassEntries gives. With entries for slots 0, 2 and 5,
    // current slot 3 selects index 2 (slot 5); current slot 6 finds none and also gets index 2,
    // the last.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].slot >= currentSlot)
            return int(i);
    }
    return entries.empty() ? -1 : int(entries.size()) - 1;
}

bool anyLapProgress(const CompetitionState &state)
{
    for (const auto &slot : state.LapProgress)
        for (const int n : slot)
            if (n != 0)
                return true;
    return false;
}

int rankPageHeight(bool anyCaption)
{
    return anyCaption ? kPageHeightWithCaptions : kPageHeightPlain;
}

int rankDialogPageCount(const WorkingGrids &grids, int slot, int lap, int paperPercent, int zoom,
                        int pageHeight, int top, int bottom)
{
    // Checked here because rankBlockHeight would accept a lap below 1 and count it as three.
    if (lap < 1 || lap > kMaxLaps)
        return 0;
    // PrintStart takes the same steps from block height to pitch to rows per page. The two counts
    // agree only while the options there hold the same row factor, paper percentage, zoom and
    // margins.
    const int pitch = rankRowPitch(rankBlockHeight(lap), paperPercent, zoom);
    return rankPageCount(rankSheetRiders(grids, slot, lap),
                         rankRowsPerPage(pageHeight, top, bottom, pitch));
}

QString rankPageCountText(int pages)
{
    return QStringLiteral(" ﾍﾟｰｼﾞ数 %1 枚 ").arg(pages);
}

RankNote rankNote(const CompetitionState &state, int slot, int lap)
{
    if (rankSheetProvisional(state, slot, lap))
        return {QStringLiteral(" 途中迄の暫定順位を印刷します "), QColor(255, 255, 0)};
    return {QStringLiteral(" ＜競技完了＞　最終順位を印刷 "), QColor(0, 255, 255)};
}

QString rankPageRangeText(int pages)
{
    return QStringLiteral("印刷ﾍﾟｰｼﾞの設定範囲が不適当です。\r１P～%1P の範囲で設定して下さい。")
        .arg(pages);
}

QString rankPrintingText(int done, int all)
{
    return QStringLiteral("順位表を印刷中です。（%1 / %2 ﾍﾟｰｼﾞ）").arg(done).arg(all);
}

bool marginsLeaveRoom(int pageHeight, int top, int bottom)
{
    // With a height of 15000, margins of 7000 and 7000 leave 900 and pass; 7100 and 7100 leave 700
    // and fail. The 100 is the reserve rankRowsPerPage also takes off.
    return pageHeight - 100 - top - bottom >= kMarginRowReserve;
}

namespace {

// Top and bottom within 0..half; then the relation, corrected on the box that was left.
void checkVertical(MarginCheck &c, int pageHeight, int half, MarginBox leaving)
{
    // A value out of range goes to half on either side, so with a half of 7500 both 8000 and -5
    // become 7500. Both single checks come before the relation, which needs margins already within
    // their range.
    if (c.top > half || c.top < 0) {
        c.names += QStringLiteral("余白上 ");
        c.top = half;
    }
    if (c.bottom > half || c.bottom < 0) {
        c.names += QStringLiteral("余白下 ");
        c.bottom = half;
    }
    if (!marginsLeaveRoom(pageHeight, c.top, c.bottom)) {
        // Replaces the names gathered so far: the relation message stands alone for top and
        // bottom.
        c.names = QStringLiteral("余白上下関係 ");
        // With a height of 15000, top 7500 and bottom 7000, leaving the top box gives top 15000 -
        // 100 - 7000 - 836 = 7064. Leaving another box keeps the top and gives bottom 6564.
        if (leaving == MarginBox::Top)
            c.top = pageHeight - 100 - c.bottom - kMarginRowReserve;
        else
            c.bottom = pageHeight - 100 - c.top - kMarginRowReserve;
        // A margin the other one pushed below 0 leaves room with 0.
        if (c.top < 0 || c.bottom < 0) {
            // The other margin is at most half by now, so at a height of 15000 the corrected one
            // is never under 6564; only a very low page gets here.
            c.top = std::max(c.top, 0);
            c.bottom = std::max(c.bottom, 0);
        }
    }
}

void checkLeft(MarginCheck &c)
{
    // Unlike top and bottom, the left margin goes to the nearer end: -20 gives 0 and 6000 gives
    // 5000.
    if (c.left < 0 || c.left > 5000) {
        c.names += QStringLiteral("余白左 ");
        c.left = c.left < 0 ? 0 : 5000;
    }
}

} // namespace

MarginCheck checkDialogMargins(int pageHeight, int top, int left, int bottom, double zoomValue,
                               MarginBox leaving)
{
    MarginCheck c{top, left, bottom, {}};
    checkVertical(c, pageHeight, pageHeight / 2, leaving);
    // Must follow checkVertical, which may overwrite names and would lose an entry for the left
    // box.
    checkLeft(c);
    if (zoomValue < 50 || zoomValue > 100)
        c.names += QStringLiteral("倍率％ ");
    return c;
}

QString dialogMarginMessage(const QString &names)
{
    return names + QStringLiteral("の値が適正な範囲内にありません。\r適正値に自動修正しました。"
                                  "\r\r適正範囲(上下は 6379～7215) (左は 5000) まで。");
}

QString dialogZoomMessage()
{
    return QStringLiteral(
        "用紙倍率の値が正しい範囲内にありません。\r有効範囲は( 50 ～ 100％ )です。");
}

PreviewCheck checkPreviewSettings(int pageHeight, int top, int left, int bottom,
                                  const QString &zoomText, MarginBox leaving)
{
    PreviewCheck p{{top, left, bottom, {}}, zoomText};
    // The preview's half is 7450 for a height of 15000, where the dialog allows 7500. Leaving the
    // zoom box counts as leaving the top one; passed on as it is, it would make checkVertical
    // correct the bottom.
    checkVertical(p.margins, pageHeight, (pageHeight - 100) / 2,
                  leaving == MarginBox::Zoom ? MarginBox::Top : leaving);
    checkLeft(p.margins);
    // The text is replaced only when its number is out of range, so a valid entry stays as typed.
    // The second test reads the text after the first, and a value raised to 50 is not named twice.
    if (platform::Grid::leadingNumber(p.zoomText) < 50) {
        p.margins.names += QStringLiteral("倍率％ ");
        p.zoomText = QStringLiteral("50");
    }
    if (platform::Grid::leadingNumber(p.zoomText) > 100) {
        p.margins.names += QStringLiteral("倍率％ ");
        p.zoomText = QStringLiteral("100");
    }
    return p;
}

QString previewMarginMessage(const QString &names, int pageHeight)
{
    // arg works on the literal alone, before names is joined in front. A height of 14430 shows
    // 7165 as the upper limit.
    return names + QStringLiteral("の値が適正な範囲内にありません。\r適正値に自動修正しました。"
                                  "\r\r適正範囲(上下は 6379～ %1) (左は 5000) まで。")
                       .arg((pageHeight - 100) / 2);
}

} // namespace scoring
