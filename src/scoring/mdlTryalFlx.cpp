/*
 * Moves the score card's look and layout between the event file's header, the shared state and the
 * two grids. FlxSetLoad takes the settings and the look from the header, FlxSetSave puts them
 * back, and FlxLayout turns the settings into column widths, row heights and view sizes. Loading
 * puts only the font and colours on the grids, so new measures show after a later FlxLayout. The
 * grid and view pointers are tested before use, so a caller may leave some of them null.
 */
#include "mdlTryalFlx.h"

#include "common/EventFile.h"
#include "platform/Grid.h"
#include "scoring/CompetitionState.h"
#include "scoring/ScoreCardBlock.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace scoring {

namespace {

// The header of an event file that must already exist (a missing file is not created).
bool readExistingHeader(const QString &file, common::EventHeader &h, QString *error)
{
    if (!QFileInfo(file).isFile()) {
        if (error)
            *error = QStringLiteral("file not found");
        return false;
    }
    return common::readHeader(file, h, error);
}

// The grid control of the card sets a character width in points; a QFont narrows its
// characters by a stretch factor against the normal width of a half-width character.
int stretchFor(double fontSize, double fontWidth)
{
    // Without a positive size and width there is no ratio to form, so the font keeps its normal
    // width.
    if (fontWidth <= 0 || fontSize <= 0)
        return QFont::Unstretched;
    // Half the font size is taken as the normal width of a half-width character: size 12 with
    // width 6 gives 100, and width 4.5 gives 75. The limits 1 and 4000 are the range QFont accepts
    // for a stretch.
    const int s = static_cast<int>(std::lround(fontWidth / (fontSize / 2) * 100));
    return std::clamp(s, 1, 4000);
}

// A size of zero or less leaves the point size alone and resets the stretch to normal.
void setSizeAndWidth(platform::GridView *view, double size, double width)
{
    if (!view)
        return;
    QFont f = view->font();
    if (size > 0)
        f.setPointSizeF(size);
    f.setStretch(stretchFor(size, width));
    // The size and width are the largest the card shows: where a text would not fit its column
    // (a small column scale, a wide face) its characters are narrowed further.
    view->setFittedFont(f);
}

// The view's side in pixels that holds its shown columns (or rows) as the view lays them out,
// each rounded to whole pixels, with the view's frame.
int pixelsHolding(const platform::GridView *view, const platform::Grid &g, bool columns)
{
    // Rounding is done per column because the errors add up: ten columns that each round up by
    // half a pixel need five pixels more than their converted total. The frame counts twice, once
    // for each side.
    int sum = 2 * view->frameWidth();
    const int n = columns ? g.cols() : g.rows();
    for (int i = 0; i < n; ++i) {
        const int twips = columns ? g.effectiveColWidth(i) : g.effectiveRowHeight(i);
        // A column or row without a positive size is hidden and adds nothing, while a shown one
        // takes at least one pixel however small its measure.
        if (twips > 0)
            sum += std::max(1, platform::twipsToPixels(twips));
    }
    return sum;
}

} // namespace

// The font comes from the card's view and the colours from its grid; where either is null, those
// fields keep the defaults of GridLook. A font set in pixels reports a point size of -1, which
// applyLook passes over.
GridLook cardLook(const ScoreCardGrids &g)
{
    GridLook look;
    if (g.cardView) {
        const QFont f = g.cardView->font();
        look.fontName = f.family();
        look.fontSize = static_cast<float>(f.pointSizeF());
        look.bold = f.bold();
        look.italic = f.italic();
        look.underline = f.underline();
        look.strikethrough = f.strikeOut();
    }
    if (g.card) {
        look.foreColor = static_cast<std::int32_t>(g.card->foreColor());
        look.foreColorFixed = static_cast<std::int32_t>(g.card->foreColorFixed());
        look.backColorFixed = static_cast<std::int32_t>(g.card->backColorFixed());
    }
    return look;
}

void applyLook(const ScoreCardGrids &g, const GridLook &look)
{
    if (g.cardView) {
        // Starting from the view's present font keeps the properties that GridLook does not carry.
        QFont f = g.cardView->font();
        f.setFamily(look.fontName);
        if (look.fontSize > 0)
            f.setPointSizeF(look.fontSize);
        f.setBold(look.bold);
        f.setItalic(look.italic);
        f.setUnderline(look.underline);
        f.setStrikeOut(look.strikethrough);
        g.cardView->setFont(f);
    }
    if (g.card) {
        g.card->setForeColor(look.foreColor);
        g.card->setForeColorFixed(look.foreColorFixed);
        g.card->setBackColorFixed(look.backColorFixed);
    }
    if (g.totalView) {
        QFont f = g.totalView->font();
        f.setFamily(look.fontName);
        if (look.fontSize > 0)
            f.setPointSizeF(look.fontSize);
        f.setBold(look.bold);
        f.setItalic(look.italic);
        g.totalView->setFont(f);
    }
    if (g.total)
        g.total->setForeColor(look.foreColor);
}

bool FlxSetLoad(ScoreCardSettings &settings, const std::string &path, CompetitionState &state,
                const ScoreCardGrids &grids, QString *error)
{
    // An empty path stands for the open event file, but state takes the limits in either case, so
    // loading from another file changes the running display as well.
    const QString file = QString::fromStdString(path.empty() ? state.CurrentEventPath : path);
    common::EventHeader h;
    if (!readExistingHeader(file, h, error))
        return false;
    const auto stored = readDisplayBlock(h);
    // True is returned here too, so the result alone does not tell the caller whether settings
    // were filled.
    if (!stored)
        return true;
    settings = stored->settings;
    state.GridMaxSections = settings.SectionsShown;
    state.GridMaxLaps = settings.LapsShown;
    applyLook(grids, stored->look);
    return true;
}

bool FlxSetSave(const ScoreCardSettings &settings, CompetitionState &state,
                const ScoreCardGrids &grids, QString *error)
{
    const QString file = QString::fromStdString(state.CurrentEventPath);
    common::EventHeader h;
    // The whole header is read afresh and written back, so the fields outside the display block
    // keep what the file holds.
    if (!readExistingHeader(file, h, error))
        return false;
    // The header is written in its six-class form, so it is converted before the display values
    // are stored in it.
    h.convertToSixClass();
    storeDisplaySettings(h, settings);
    storeDisplayLook(h, cardLook(grids));
    if (!common::writeHeader(file, h, common::HeaderWrite::SixClass, nullptr, error))
        return false;
    // The limits in state change only after the write has succeeded; after a refusal, state and
    // file still hold the earlier values.
    state.GridMaxSections = settings.SectionsShown;
    state.GridMaxLaps = settings.LapsShown;
    return true;
}

void FlxLayout(ScoreCardSettings &settings, std::uint8_t suppress, const CompetitionState &state,
               const ScoreCardGrids &grids)
{
    // Only the value 1 suppresses the layout; any other nonzero value lets it run.
    if (suppress == 1)
        return;
    if (!hasStoredSettings(settings))
        settings = defaultScoreCardSettings();
    // An unset or negative screen scale counts as 1, so the geometry is never computed with a
    // factor of zero.
    const float scale = state.ScreenScale > 0 ? state.ScreenScale : 1.0f;
    const ScoreCardGeometry geo = scoreCardGeometry(settings, scale);

    platform::Grid *card = grids.card;
    if (card) {
        // Rows are only added, never removed, so a card that already has more keeps them and their
        // contents.
        if (card->rows() < kScoreCardRows)
            card->setRows(kScoreCardRows);
        // The format string goes in first, so the alignments, widths and header texts set after it
        // have the last word.
        card->setFormatString(QString::fromUtf8(kScoreCardFormat));
        for (int c = kTimePenaltyColumn; c <= kCleansColumn; ++c)
            card->setFixedAlignment(c, platform::AlignCenterCenter);
        for (int c = 0; c < kScoreCardColumns; ++c) {
            card->setColWidth(c, geo.columnWidths[c]);
            card->setTextMatrix(0, c, geo.headerTexts[c]);
        }
        for (int r = 0; r < kScoreCardRows; ++r)
            card->setRowHeight(r, geo.rowHeights[r]);
        // Row 0 carries the headers, so the row number equals the lap number.
        for (int lap = 1; lap <= kScoreCardLaps; ++lap)
            card->setTextMatrix(lap, 0, geo.lapLabels[lap]);
    }
    setSizeAndWidth(grids.cardView, geo.fontSize, geo.fontWidth);
    int cardLeft = 0;
    int cardTop = 0;
    if (grids.cardView) {
        // Each column and row is rounded to whole pixels on screen; the card is never smaller
        // than what they take, so no scroll bar shows and the last lap stays whole.
        int width = platform::twipsToPixels(geo.cardWidth);
        int height = platform::twipsToPixels(geo.cardHeight);
        if (card) {
            width = std::max(width, pixelsHolding(grids.cardView, *card, true));
            height = std::max(height, pixelsHolding(grids.cardView, *card, false));
        }
        // resize leaves the view where it stands; its position is then read back as the origin for
        // the totals line. Without a card view that origin stays 0, 0.
        grids.cardView->resize(width, height);
        cardLeft = platform::pixelsToTwips(grids.cardView->x());
        cardTop = platform::pixelsToTwips(grids.cardView->y());
    }
    if (grids.total) {
        // The second column must exist before its width is set below.
        if (grids.total->cols() < 2)
            grids.total->setCols(2);
        grids.total->setRowHeight(0, geo.totalRowHeight);
        grids.total->setColWidth(0, geo.totalColumnWidths[0]);
        grids.total->setColWidth(1, geo.totalColumnWidths[1]);
    }
    if (grids.totalView) {
        int width = platform::twipsToPixels(geo.totalWidth);
        int height = platform::twipsToPixels(geo.totalHeight);
        if (grids.total) {
            width = std::max(width, pixelsHolding(grids.totalView, *grids.total, true));
            height = std::max(height, pixelsHolding(grids.totalView, *grids.total, false));
        }
        // The totals line is placed by its offset from the card, so it follows when the card is
        // moved. This relies on both views having the same parent, as x() and y() are relative to
        // it. The sums are made in twips and converted to pixels afterwards.
        grids.totalView->setGeometry(platform::twipsToPixels(cardLeft + geo.totalLeft),
                                     platform::twipsToPixels(cardTop + geo.totalTop), width,
                                     height);
        setSizeAndWidth(grids.totalView, geo.fontSize, geo.fontWidth);
    }
}

} // namespace scoring
