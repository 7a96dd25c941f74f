/*
 * Moves the score card's layout values, font and colours between the event header and the structs
 * the card works with. Reading checks the values on the way in: layout values pass through
 * withinDisplayRanges, and the font size has its own test. The two store functions copy without
 * any check and write separate fields. SectionsShown decides whether a block exists at all, so a
 * look stored while it is 0 is not read back.
 */
#include "ScoreCardBlock.h"

#include "common/EventFile.h"

#include <cmath>

namespace scoring {

ScoreCardSettings withinDisplayRanges(const ScoreCardSettings &stored)
{
    const ScoreCardSettings d = defaultScoreCardSettings();
    // Each value is judged alone, so one bad entry does not discard the others: SectionsShown 25
    // with LapsShown 3 gives 20 and 3. int() lets the same test serve the unsigned bytes and the
    // signed FontLinked, whose range starts at -1.
    const auto within = [](auto value, int low, int high, auto fallback) {
        return int(value) >= low && int(value) <= high ? value : fallback;
    };
    ScoreCardSettings s;
    s.ShowAllSections = within(stored.ShowAllSections, 0, 1, d.ShowAllSections);
    s.ShowAllLaps = within(stored.ShowAllLaps, 0, 1, d.ShowAllLaps);
    s.SectionsShown = within(stored.SectionsShown, 1, 20, d.SectionsShown);
    s.LapsShown = within(stored.LapsShown, 1, 4, d.LapsShown);
    s.ColumnScale = within(stored.ColumnScale, 1, 50, d.ColumnScale);
    s.RowScale = within(stored.RowScale, 1, 50, d.RowScale);
    s.FontLinked = within(stored.FontLinked, -1, 0, d.FontLinked);
    s.FixedFontSize = within(stored.FixedFontSize, 1, kMaxFontSize, d.FixedFontSize);
    return s;
}

std::optional<StoredScoreCard> readDisplayBlock(const common::EventHeader &h)
{
    // This test has to come before the range check, which would turn 0 into the default 20 and
    // make a meeting without settings look like one that has them.
    if (h.SectionsShown == 0)
        return std::nullopt;
    StoredScoreCard s;
    s.settings.ShowAllSections = h.ShowAllSections;
    s.settings.ShowAllLaps = h.ShowAllLaps;
    s.settings.SectionsShown = h.SectionsShown;
    s.settings.LapsShown = h.LapsShown;
    s.settings.ColumnScale = h.ColumnScale;
    s.settings.RowScale = h.RowScale;
    s.settings.FontLinked = h.FontLinked;
    s.settings.FixedFontSize = h.FixedFontSize;
    s.settings = withinDisplayRanges(s.settings);
    s.look.fontName = h.GridFontName.trimmed();
    // A size outside what a font can have keeps the card's own font size.
    s.look.fontSize =
        std::isfinite(h.GridFontSize) && h.GridFontSize > 0 && h.GridFontSize <= kMaxFontSize
            ? h.GridFontSize
            : 0.0f;
    // Any nonzero flag reads as set, whatever value was stored for true.
    s.look.bold = h.GridFontBold != 0;
    s.look.italic = h.GridFontItalic != 0;
    s.look.underline = h.GridFontUnderline != 0;
    s.look.strikethrough = h.GridFontStrikethrough != 0;
    s.look.foreColor = h.GridForeColor;
    s.look.foreColorFixed = h.GridForeColorFixed;
    s.look.backColorFixed = h.GridBackColorFixed;
    return s;
}

void storeDisplaySettings(common::EventHeader &h, const ScoreCardSettings &s)
{
    // The values go in as given; a SectionsShown of 0 marks the header as having no stored
    // settings.
    h.ShowAllSections = s.ShowAllSections;
    h.ShowAllLaps = s.ShowAllLaps;
    h.SectionsShown = s.SectionsShown;
    h.LapsShown = s.LapsShown;
    h.ColumnScale = s.ColumnScale;
    h.RowScale = s.RowScale;
    h.FontLinked = s.FontLinked;
    h.FixedFontSize = s.FixedFontSize;
}

void storeDisplayLook(common::EventHeader &h, const GridLook &look)
{
    h.GridFontName = look.fontName;
    h.GridFontSize = look.fontSize;
    h.GridFontBold = common::flag16(look.bold);
    h.GridFontItalic = common::flag16(look.italic);
    h.GridFontUnderline = common::flag16(look.underline);
    h.GridFontStrikethrough = common::flag16(look.strikethrough);
    h.GridForeColor = look.foreColor;
    h.GridForeColorFixed = look.foreColorFixed;
    h.GridBackColorFixed = look.backColorFixed;
}

} // namespace scoring
