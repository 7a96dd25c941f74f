/*
 * Checks, converts and stores the competition setup: classes, section and lap counts, penalty
 * limits and the disqualification time. Typed numbers all pass through leadingValue, so the range
 * checks and the stored values start from the same reading. The check functions only return what
 * they found and leave showing a message to the caller. applySetup copies values into an event
 * header without checking them, and writeSetupHeader wraps it in a read, change and write of the
 * event file. The time limit lives apart from that, in the settings file.
 */
#include "CompetitionSetup.h"

#include "common/EventFile.h"
#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "platform/QtText.h"
#include "platform/profile.h"
#include "platform/safesave.h"
#include "scoring/ScoreCardBlock.h"

#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <limits>

namespace scoring::setup {

const QString kRefuseTitle = QStringLiteral("PK98 設定不可");
const QString kDuplicateClassText = QStringLiteral(
    "クラス名の設定が不適当です。\r\n\r\n同じクラス名を重複して\r\n設定することは出来ません。");
const QString kCountText =
    QStringLiteral("セクション又はラップの設定が不適当です。\r\n\r\n"
                   "セクション数は１～２０迄、ラップ数は１～４迄\r\nの範囲に設定して下さい");
const QString kTimeLimitText =
    QStringLiteral("失格とするタイムペナルティの時間が不適当です。\r\n\r\n"
                   "-32768～32767 の範囲の分数を設定して下さい");
const QString kWriteFailedTitle = QStringLiteral("PK98 エラー");

QString writeFailedText(const QString &path, const QString &reason)
{
    return QStringLiteral("大会ファイルに設定を書き込めませんでした。\r\n設定は変更されていません。"
                          "\r\n\r\n") +
           path + QStringLiteral("\r\n") + reason;
}

const std::array<QString, kSlots> kSlotLabels = {
    QStringLiteral(" ｸﾗｽ①"), QStringLiteral(" ｸﾗｽ②"),    QStringLiteral(" ｸﾗｽ③"),
    QStringLiteral(" ｸﾗｽ④"), QStringLiteral(" ｸﾗｽ④＋①"), QStringLiteral(" ｸﾗｽ④＋②")};

double leadingValue(const QString &text)
{
    return platform::numtext::numberIgnoringBlanks(platform::utf16View(text),
                                                   platform::numtext::Blanks::WhiteSpace);
}

long long roundHalfEven(double v)
{
    return static_cast<long long>(std::nearbyint(v));
}

std::optional<std::pair<int, int>> findDuplicateClass(const std::array<int, kSlots> &classCodes)
{
    // Each pair is compared once, and the first match is returned as zero-based slots: codes 3, 0,
    // 5, 3, 0, 0 give (0, 3). Codes of 0 or less may repeat.
    for (int i = 0; i < kSlots - 1; ++i)
        for (int j = i + 1; j < kSlots; ++j)
            if (classCodes[i] == classCodes[j] && classCodes[i] > 0)
                return std::pair{i, j};
    return std::nullopt;
}

std::optional<BadCount> findBadCount(const std::array<QString, kSlots> &sectionTexts,
                                     const std::array<QString, kSlots> &lapTexts)
{
    for (int row = 0; row < kSlots; ++row) {
        // The limits apply to the unrounded values, so 20.4 sections are refused although
        // countValue would turn them into 20. Text that passes therefore gives 1 to 20 sections
        // and 1 to 4 laps there.
        const double sections = leadingValue(sectionTexts[row]);
        const double laps = leadingValue(lapTexts[row]);
        const bool sectionBad = sections < 1 || sections > 20;
        const bool lapBad = laps < 1 || laps > 4;
        // The first bad row ends the search. When both numbers of a row are bad, the flag names
        // the section count.
        if (sectionBad || lapBad)
            return BadCount{row, sectionBad};
    }
    return std::nullopt;
}

std::uint8_t countValue(const QString &text)
{
    const long long v = roundHalfEven(leadingValue(text));
    // Clamping comes before the narrowing cast: 300 becomes 255, where the bare cast would give
    // 44.
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

std::optional<std::int16_t> timeLimitValue(const QString &text)
{
    // The range test works on the rounded value, so 32767.4 is accepted as 32767, while 40000
    // gives nullopt for the caller to refuse.
    const double v = std::nearbyint(leadingValue(text));
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

// Out-of-range input is pulled to the nearest 16-bit limit, not refused as in timeLimitValue:
// 40000 becomes 32767.
std::int16_t penaltyLimitValue(const QString &text)
{
    const double v = std::nearbyint(leadingValue(text));
    if (v < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    if (v > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(v);
}

QString fullWidthNumber(int value)
{
    QString out;
    for (QChar c : QString::number(value)) {
        // The full-width digits follow one another from 0xFF10, so '7' becomes 0xFF17.
        if (c >= u'0' && c <= u'9')
            out += QChar(0xFF10 + (c.unicode() - u'0'));
        else if (c == u'-')
            out += QChar(0xFF0D); // －
        else
            out += c;
    }
    return out;
}

QString missingEventText(int code)
{
    return QStringLiteral("種目コード") + fullWidthNumber(code) + QStringLiteral(" 確認");
}

QString missingClassText(int code)
{
    return QStringLiteral("クラスコード") + fullWidthNumber(code) + QStringLiteral(" 確認");
}

void applySetup(common::EventHeader &h, const SetupValues &v, const GridLook &cardLook)
{
    // The conversion runs before any setup field is assigned, so it works on the header as read
    // and cannot disturb the new values.
    h.convertToSixClass();
    h.LayoutVersion = 1;
    // A count of 0 is taken to mean that the header holds no display settings yet. Otherwise the
    // event keeps its own, and cardLook is ignored.
    if (h.SectionsShown == 0) {
        storeDisplaySettings(h, defaultScoreCardSettings());
        storeDisplayLook(h, cardLook);
    }
    h.EventCode = static_cast<std::int16_t>(v.eventCode);
    h.RankingOption = static_cast<std::uint8_t>(v.rankingOption);
    h.PenaltyOverLimits = v.penaltyLimits;
    h.LowBibsFirst = v.lowBibsFirst ? 1 : 0;
    for (int i = 0; i < kSlots; ++i) {
        h.SlotClassCodes[i] = static_cast<std::int16_t>(v.classCodes[i]);
        // Laps and sections are copied as given, so the caller has to run findBadCount on the
        // typed texts beforehand.
        h.SlotLapCounts[i] = v.laps[i];
        h.SlotSectionCounts[i] = v.sections[i];
    }
}

bool writeSetupHeader(const std::string &path, const SetupValues &v, const GridLook &cardLook,
                      QString *error)
{
    const QString file = QString::fromStdString(path);
    // A file gone meanwhile is not made anew by the write.
    if (!QFileInfo::exists(file)) {
        if (error)
            *error = QString::fromStdString(platform::safesave::reasonText(ENOENT));
        return false;
    }
    // The stored header is the starting point, so fields that applySetup leaves alone go back with
    // the values read. A failed read returns before anything is written.
    common::EventHeader h;
    if (!common::readHeader(file, h, error))
        return false;
    applySetup(h, v, cardLook);
    return common::writeHeader(file, h, common::HeaderWrite::SixClass, nullptr, error);
}

QString timeLimitText(int minutes)
{
    return QStringLiteral(" ") + QString::number(minutes);
}

int ReadDisqualifyTime()
{
    const std::string text = common::mdlResibu::GetIniString(
        kRegulationSection, kTimeLimitKey, common::mdlTryal::settingsFilePath().toStdString());
    long long v = platform::profile::leadingNumber(text);
    // An out-of-range number such as 40000 becomes 0 here and so ends as the default below.
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        v = 0; // not a 16-bit number: treated like a missing value
    if (v == 0) {
        v = kDefaultTimeLimit;
        // Reading can therefore change the settings file: a missing or 0 limit is replaced there
        // by the default. scorecard::ReadDsqTimeLimit substitutes the default in its result only.
        WriteDisqualifyTime(static_cast<std::int16_t>(v));
    }
    return static_cast<int>(v);
}

void WriteDisqualifyTime(std::int16_t minutes)
{
    // Section and key must stay the ones both time limit readers use, or they would no longer find
    // the value.
    common::mdlTryal::PutIniString(QString::fromLatin1(kRegulationSection),
                                   QString::fromLatin1(kTimeLimitKey), timeLimitText(minutes));
}

} // namespace scoring::setup
