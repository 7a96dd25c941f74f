#include "ScoreCardBlock.h"

#include "common/EventFile.h"

namespace scoring {

std::optional<StoredScoreCard> readDisplayBlock(const common::EventHeader &h)
{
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
    s.look.fontName = h.GridFontName.trimmed();
    s.look.fontSize = h.GridFontSize;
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
