#pragma once
// The score card's layout values and the arithmetic that turns them into column widths, row
// heights, fonts and the place of the totals line. Plain logic: sizes are twips, fonts points;
// the grids are given these numbers by mdlTryalFlx.
#include <QString>
#include <array>
#include <cstdint>

namespace scoring {

// The eight layout values kept in the display block of the event header, in stored order.
// SectionsShown 0 means "no settings stored".
struct ScoreCardSettings
{
    std::uint8_t ShowAllSections = 0;
    std::uint8_t ShowAllLaps = 0;
    std::uint8_t SectionsShown = 0;
    std::uint8_t LapsShown = 0;
    std::uint8_t ColumnScale = 0;
    std::uint8_t RowScale = 0;
    std::int16_t FontLinked = 0;
    std::uint8_t FixedFontSize = 0;

    bool operator==(const ScoreCardSettings &) const = default;
};

// The score card's font and colours as the display block stores them (colours 0x00BBGGRR).
struct GridLook
{
    QString fontName;
    float fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    std::int32_t foreColor = 0;
    std::int32_t foreColorFixed = 0;
    std::int32_t backColorFixed = 0;

    bool operator==(const GridLook &) const = default;
};

inline constexpr int kScoreCardColumns = 26; // lap, rank, sections 1..20, timeP, 追加P, 減点, ｸﾘｰﾝ
inline constexpr int kScoreCardRows = 5; // header and laps 1..4
inline constexpr int kScoreCardSections = 20;
inline constexpr int kScoreCardLaps = 4;
inline constexpr int kFirstSectionColumn = 2;
inline constexpr int kTimePenaltyColumn = 22;
inline constexpr int kAddedPenaltyColumn = 23;
inline constexpr int kPointsColumn = 24;
inline constexpr int kCleansColumn = 25;

// The header layout of the score card ("^" marks a centred column).
extern const char *const kScoreCardFormat;

// 0, 0, 20, 4, 5, 5, -1, 10.
ScoreCardSettings defaultScoreCardSettings();
inline bool hasStoredSettings(const ScoreCardSettings &s)
{
    return s.SectionsShown != 0;
}

// Everything the layout gives the score card and the totals line.
struct ScoreCardGeometry
{
    std::array<int, kScoreCardColumns> columnWidths{};
    std::array<int, kScoreCardRows> rowHeights{};
    std::array<QString, kScoreCardColumns> headerTexts;
    std::array<bool, kScoreCardColumns> columnCentred{}; // cell alignment of the column
    std::array<QString, kScoreCardRows> lapLabels;       // column 0 of rows 1..4 ("Lap1".."Lap4")
    int cardWidth = 0;
    int cardHeight = 0;
    double fontSize = 0;  // points
    double fontWidth = 0; // points; 0 = the font's normal width
    // The totals line, relative to the card's top-left corner.
    int totalLeft = 0;
    int totalTop = 0;
    int totalWidth = 0;
    int totalHeight = 0;
    int totalRowHeight = 0;
    std::array<int, 2> totalColumnWidths{};
};

// Header texts of the format string, column by column.
std::array<QString, kScoreCardColumns> scoreCardHeaderTexts();

// Lays out the card for the given settings (which must hold stored values; see
// effectiveSettings) and window scale.
ScoreCardGeometry scoreCardGeometry(const ScoreCardSettings &settings, float screenScale);

// The settings the layout uses: the defaults when none are stored, else the settings.
ScoreCardSettings effectiveSettings(const ScoreCardSettings &settings);

// A twips value rounded to a whole number, halves to even.
int roundTwips(double twips);

} // namespace scoring
