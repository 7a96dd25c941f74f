#pragma once
// The competition setup's rules without the window: the checks of OK with their messages, the
// number forms of the boxes, the time limit in the settings file and the texts shown for codes
// missing from the masters.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace common {
struct EventHeader;
}

namespace scoring {
struct GridLook;
}

namespace scoring::setup {

inline constexpr int kSlots = 6;

// Titles and messages of the dialog.
extern const QString kRefuseTitle;        // "PK98 設定不可"
extern const QString kDuplicateClassText; // duplicate class message
extern const QString kCountText;          // sections/laps out of range
extern const QString kTimeLimitText;      // time limit out of range
extern const QString kWriteFailedTitle;   // header write failed
// The refusal of a header write: the file and the reason it gave.
QString writeFailedText(const QString &path, const QString &reason);

// The slot labels of the six rows and the heading texts.
extern const std::array<QString, kSlots> kSlotLabels;

// The number a count or limit box begins with (numtext::numberIgnoringBlanks): blanks, tabs and
// line breaks skipped wherever they stand, an optional sign, digits and a decimal part; no
// number gives 0.
double leadingValue(const QString &text);
// Nearest whole number, halves to even.
long long roundHalfEven(double v);

// Two rows choosing the same class (code above 0): the first such pair, rows i < j.
std::optional<std::pair<int, int>> findDuplicateClass(const std::array<int, kSlots> &classCodes);

// The first row whose section count (1..20) or lap count (1..4) is out of range.
struct BadCount
{
    int row = -1;
    bool sectionBad = false; // true: the section box is the bad one; else the lap box
};
std::optional<BadCount> findBadCount(const std::array<QString, kSlots> &sectionTexts,
                                     const std::array<QString, kSlots> &lapTexts);

// The counts of the boxes as stored (rounded to whole numbers); call after findBadCount.
std::uint8_t countValue(const QString &text);

// The time limit of the box as a 16-bit number; none when it lies outside that range.
std::optional<std::int16_t> timeLimitValue(const QString &text);
// A penalty limit box as a 16-bit number (the boxes take at most three digits).
std::int16_t penaltyLimitValue(const QString &text);

// "種目コード１２ 確認" / "クラスコード３ 確認" for a code the master does not hold.
QString missingEventText(int code);
QString missingClassText(int code);
// A number in full-width digits.
QString fullWidthNumber(int value);

// What OK stores in the header.
struct SetupValues
{
    int eventCode = 0;
    std::array<int, kSlots> classCodes{};
    std::array<std::uint8_t, kSlots> sections{};
    std::array<std::uint8_t, kSlots> laps{};
    int rankingOption = 5; // tie-break depth + 2
    std::array<std::int16_t, 2> penaltyLimits{};
    bool lowBibsFirst = false;
};

// Puts the setup into a header: six-class layout, the display defaults with the card's look
// when the meeting was never set up, then the fields the dialog owns. Everything else stays.
void applySetup(common::EventHeader &header, const SetupValues &values, const GridLook &cardLook);
// Reads record 1 of the event file, applies the setup and writes the record back. False (and
// the file untouched) when the file cannot be read or written.
bool writeSetupHeader(const std::string &path, const SetupValues &values, const GridLook &cardLook,
                      QString *error = nullptr);

// Section and key of the time limit in the settings file.
inline constexpr const char *kRegulationSection = "Pk98Regulation";
inline constexpr const char *kTimeLimitKey = "DisqualifiedPassOverTime";
inline constexpr int kDefaultTimeLimit = 10;

// Reads the time limit from the settings file of the program folder (a missing, 0 or unusable
// value gives 10, which is then written back).
int ReadDisqualifyTime();
// Writes the time limit with one leading blank.
void WriteDisqualifyTime(std::int16_t minutes);
// The box text for a limit: the number with one leading blank.
QString timeLimitText(int minutes);

} // namespace scoring::setup
