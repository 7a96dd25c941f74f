/*
 * Computes what the setup dialog of the headquarters result form shows and how its entries are
 * corrected, without touching a widget. Settings are read from and written to one ini section,
 * honbRow() derives a class row from the competition state and the ranking grids, and the check
 * functions take box texts and return the texts the boxes should hold, with a message if needed.
 * The caller applies these results and carries the validRanksCorrected flag between the two
 * class-row checks.
 */
#include "scoring/print/HonbRows.h"

#include "common/widgets/mdlResibu.h"
#include "platform/Grid.h"
#include "platform/print/PaperTables.h"
#include "platform/print/PreviewRules.h"
#include "platform/profile.h"

#include <algorithm>

namespace scoring {

namespace {

QString readKey(const QString &iniPath, const char *name)
{
    return QString::fromStdString(
        common::mdlResibu::GetIniString(kHonbSection, name, iniPath.toStdString()));
}

bool write(const QString &iniPath, const char *name, const QString &value)
{
    return platform::profile::putString(iniPath.toStdString(), kHonbSection, name,
                                        value.toStdString());
}

QString orDefault(const QString &text, const QString &def)
{
    return text.isEmpty() ? def : text;
}

// The carriage return separates this heading from the reason that follows.
QString prefix(const QString &className)
{
    return className + QStringLiteral(" の設定が不適当です。\r");
}

} // namespace

int honbBoxNumber(const QString &text)
{
    return platform::print::boxNumber(text);
}

QString signedForm(int value)
{
    return value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value);
}

HonbSettings loadHonbSettings(const QString &iniPath)
{
    HonbSettings s;
    s.printerName = readKey(iniPath, "PrinterNM");
    // The fallback is the value s already holds, so the defaults are kept in HonbSettings alone.
    s.top = orDefault(readKey(iniPath, "Top"), s.top);
    s.left = orDefault(readKey(iniPath, "Left"), s.left);
    s.zoom = orDefault(readKey(iniPath, "Zoom"), s.zoom);
    const QString paper = readKey(iniPath, "PaperNum");
    s.paperIndex = paper.isEmpty() ? 2 : honbBoxNumber(paper);
    // Keeps the index usable for the paper list whatever the ini file contains.
    if (s.paperIndex < 0 || s.paperIndex >= platform::print::kPaperRows)
        s.paperIndex = 2;
    return s;
}

bool saveHonbSettings(const QString &iniPath, const HonbSettings &s)
{
    bool ok = write(iniPath, "PrinterNM", s.printerName);
    // The write stands before && ok so that it runs even after an earlier failure; the remaining
    // keys are still stored and the result stays false.
    ok = write(iniPath, "Top", s.top) && ok;
    ok = write(iniPath, "Left", s.left) && ok;
    // Zoom is written as a parsed number, so "100" becomes " 100", whereas the margins are written
    // as typed.
    ok = write(iniPath, "Zoom", signedForm(honbBoxNumber(s.zoom))) && ok;
    ok = write(iniPath, "PaperNum", signedForm(s.paperIndex)) && ok;
    return ok;
}

HonbRow honbRow(const CompetitionState &state, const WorkingGrids &grids, int slot)
{
    const auto k = std::size_t(slot);
    // At least one lap, so that the lap index laps - 1 below cannot become negative for a class
    // without a lap count.
    const int laps = std::clamp<int>(state.SlotLapCount[k], 1, kMaxLaps);
    HonbRow row;
    row.riders = state.RidersPerClass[k];
    row.starters = state.RidersPerClass[k] - state.NonStartersPerClass[k];
    // The entries below index laps count riders still under way, the entry at laps those who are
    // through. With two laps and the counts 1, 2, 5, three are on course and five have finished.
    for (int n = 0; n < laps; ++n)
        row.onCourse += state.LapProgress[k][std::size_t(n)];
    row.finished = state.LapProgress[k][std::size_t(laps)];
    // The grids lie class after class, kMaxLaps to a class; this picks the one of the class's last
    // lap.
    const platform::Grid &ranking = grids.flxRiderShow[k * kMaxLaps + std::size_t(laps) - 1];
    // Starts at 1 to pass over the heading row, and also stops at the end of a grid that has fewer
    // rows than finishers.
    for (int r = 1; r <= row.finished && r < ranking.rows(); ++r) {
        bool number = false;
        platform::Grid::cellNumber(ranking.textMatrix(r, 0).trimmed(), &number);
        row.rankedFinishers += number ? 1 : 0;
    }
    // Five starters propose 15 valid ranks, four propose none.
    row.validRanks = row.starters > 4 ? 15 : 0;
    // An empty class has nobody on course either, so the rider count must be tested as well to
    // tell it from a finished one.
    if (row.riders >= 1 && row.onCourse == 0) {
        row.state = HonbRow::State::Finished;
        row.stateCaption = QStringLiteral("完了 最終 %1台").arg(row.rankedFinishers);
        // Uses the proposal before it is limited below, so the choice depends on the number of
        // starters and not on the ranked finishers.
        row.checked = row.validRanks > 0;
    } else if (row.riders < 1) {
        row.state = HonbRow::State::NoRiders;
        row.stateCaption = QStringLiteral("選択不可");
    } else {
        row.state = HonbRow::State::OnCourse;
        row.stateCaption = QStringLiteral("競技中 %1台").arg(row.onCourse);
    }
    // No more ranks than ranked finishers: 15 becomes 8 with eight of them, and stays 15 with
    // twenty.
    row.validRanks = std::min(row.validRanks, row.rankedFinishers);
    return row;
}

std::vector<int> honbClassList(const std::array<bool, kClassSlots> &chosen)
{
    std::vector<int> out;
    for (int k = 0; k < kClassSlots; ++k)
        if (chosen[std::size_t(k)])
            out.push_back(k);
    return out;
}

int honbPageCount(int chosenClasses)
{
    // Rounds up: three classes need one page, four need two. No class gives 0, which is raised to
    // 1.
    return std::max(1, (chosenClasses + 2) / 3);
}

QString honbPageLabel(int chosenClasses)
{
    // Tested separately, because honbPageCount() returns one page for no classes too.
    if (chosenClasses <= 0)
        return QStringLiteral("印刷の選択なし");
    return honbPageCount(chosenClasses) == 1 ? QStringLiteral("印刷ページ数１枚")
                                             : QStringLiteral("印刷ページ数２枚");
}

HonbBoxCheck checkStarters(const QString &className, const QString &startersText,
                           const QString &validRanksText, bool validRanksCorrected)
{
    HonbBoxCheck c{startersText, validRanksText, {}, false, validRanksCorrected};
    const int s = honbBoxNumber(startersText);
    const int g = honbBoxNumber(validRanksText);
    if (s == 0)
        c.starters = QStringLiteral("0");
    // Nothing to correct, or checkValidRanks() has already corrected the box and the user is
    // spared a second message. Otherwise 8 starters with 12 valid ranks set the box to 8.
    if (g <= s || validRanksCorrected)
        return c;
    c.message = prefix(className) +
                QStringLiteral(
                    "有効順位が、ｽﾀｰﾄ台数より多くなります。 \r有効順位を、ｽﾀｰﾄ台数に変更します。");
    c.validRanks = QString::number(s);
    return c;
}

// The tests run in a fixed order and the first that applies decides the message and the new value.
// The limits are 15, the finishers, zero and the starters; each correction asks for the focus to
// return to the box.
HonbBoxCheck checkValidRanks(const QString &className, const QString &startersText,
                             const QString &validRanksText, int finished)
{
    HonbBoxCheck c{startersText, validRanksText, {}, false, false};
    const int s = honbBoxNumber(startersText);
    const int g = honbBoxNumber(validRanksText);
    if (g == 0)
        c.validRanks = QStringLiteral("0");
    if (g > 15) {
        c.message = prefix(className) + QStringLiteral("15台を超える設定は出来ません。");
        // An entry of 18 becomes 9 with nine finishers. With 20 finishers it becomes 15, or 12 if
        // the starters box holds 12.
        c.validRanks = QString::number(finished < 15 ? finished : std::min(15, s));
        c.refocus = true;
    } else if (g > finished) {
        c.message = prefix(className) + QStringLiteral("有効順位が、完了台数の ") +
                    signedForm(finished) + QStringLiteral("台 を超えています。");
        // Ten valid ranks with six finishers become 6.
        c.validRanks = QString::number(finished);
        c.refocus = true;
    } else if (g < 0) {
        c.message = prefix(className);
        c.validRanks = QStringLiteral("0");
        c.refocus = true;
    } else if (g > s) {
        c.message = prefix(className) + QStringLiteral("有効順位が、ｽﾀｰﾄ台数を超えています。 ");
        // Reached when the starters box holds less than the finishers: with 12 finishers and 10
        // starters, an entry of 11 becomes 10.
        c.validRanks = QString::number(s);
        c.refocus = true;
        // Set in this branch alone; handed to checkStarters(), it suppresses the message about the
        // same mismatch there.
        c.validRanksCorrected = true;
    }
    return c;
}

// Limits each box on its own and leaves a text within range as typed. result keeps only the last
// correction, in the order zoom, top, left: a zoom of 40 with a top of -5 ends as "OFY", while
// zoomMessage still carries the zoom text.
HonbSetupResult checkHonbSetup(const QString &top, const QString &left, const QString &zoom)
{
    HonbSetupResult c{top, left, zoom, {}, {}};
    const int z = honbBoxNumber(zoom);
    if (z < 50) {
        c.zoomMessage = QStringLiteral("倍率の最小値は５０％までです。");
        c.zoom = QStringLiteral("50");
        c.result = c.zoomMessage;
    } else if (z > 100) {
        c.zoomMessage = QStringLiteral("倍率の最大値は１００％までです。");
        c.zoom = QStringLiteral("100");
        c.result = c.zoomMessage;
    }
    // -20 becomes "0" and 9500 becomes "9000"; exactly 9000 is accepted.
    int t = honbBoxNumber(top);
    if (t < 0) {
        c.top = QStringLiteral("0");
        c.result = QStringLiteral("OFY");
        t = 0;
    }
    if (t > 9000) {
        c.top = QStringLiteral("9000");
        c.result = QStringLiteral("OFY");
    }
    int l = honbBoxNumber(left);
    if (l < 0) {
        c.left = QStringLiteral("0");
        // Replaces an "OFY" from the top margin, so the left margin is the one reported when both
        // were corrected.
        c.result = QStringLiteral("OFX");
        l = 0;
    }
    if (l > 9000) {
        c.left = QStringLiteral("5000");
        c.result = QStringLiteral("OFX");
    }
    return c;
}

} // namespace scoring
