#pragma once
// The dispatcher's rules without its window: settings values, the image path from the command
// line, the card's files and moving them, and the texts the operator sees.
#include "common/CardMarker.h"
#include "common/CardSizeLimits.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace scandock {

// --- files, sections and keys -------------------------------------------------------------------

inline constexpr const char *kBridgeIni = "Kartolink.ini";
inline constexpr const char *kSettingsIni = "Pk98setUp.ini";
inline constexpr const char *kCardFolder = "Card";
inline constexpr const char *kErrorFolder = "ErrFiles";
inline constexpr const char *kResultSuffix = common::kCardResultSuffix;
inline constexpr const char *kLogSuffix = common::kCardLogSuffix;
inline constexpr const char *kAnalyserProgram = "Punkta";
inline constexpr const char *kScoringProgram = "Pk98Project";
// The class of the scoring program's main window.
inline constexpr const char *kScoringWindowClass = "fomTrComMain";
// The copies' lock in the runtime folder.
inline constexpr const char *kLockName = "Scandock.lock";

// The calibration window of the image-size program, found by class and caption.
inline constexpr const char *kCalibrationClass = "fomCardSize";
inline constexpr const char *kCalibrationCaption = "パンチカード画像サイズ(KB)範囲";

// Size limits in kilobytes of 1000 bytes, written back as " 130KB" and " 200KB" when unset.
inline constexpr int kDefaultSizeMinKb = common::cardsize::kDefaultMinKb;
inline constexpr int kDefaultSizeMaxKb = common::cardsize::kDefaultMaxKb;
// Seconds the analyser may take for one image ([Scanner] AnalyserTimeLimit).
inline constexpr int kDefaultAnalyserSeconds = 30;
// How long a copy waits for the one running before it, and for a scoring program it started.
inline constexpr int kDefaultOtherCopyWaitMs = 180000;
inline constexpr int kDefaultScoringStartWaitMs = 20000;
// How long a card that waited for a scoring program started again waits for a meeting there.
inline constexpr int kDefaultMeetingWaitMs = 120000;
inline constexpr int kEndTimerMs = 1000;
// The exit status of a run that skipped its card because the settings name no scoring program
// (other runs end with 0).
inline constexpr int kSettingsExitStatus = 2;

// --- texts ------------------------------------------------------------------------------------

namespace text {
inline const QString kCaption = QStringLiteral("Scandock");
inline const QString kEndTitle = QStringLiteral("Scandock.exe");
inline const QString kFolderTitle = QStringLiteral("ERR");
inline const QString kFolderFailed = QStringLiteral("フォルダーの作成に失敗しました");
// The scanned image is not there (its path follows).
inline const QString kImageNotFound = QStringLiteral("ファイルが見つかりません: ");
// A file of a card that could not be moved: its name, the folder it was to go to, the reason.
inline const QString kMoveFailed = QStringLiteral("ファイル 「%1」 を %2 に移せませんでした。(%3)");
// Reasons of a failed move (other reasons are the suite's texts for the system's error).
inline const QString kFileExists = common::cardtext::kFileExists;
inline const QString kFileNotFound = common::cardtext::kFileNotFound;
inline const QString kPathNotFound = common::cardtext::kPathNotFound;
inline const QString kTypeMismatch = QStringLiteral("型が一致しません。");
inline const QString kScoringNotStarted = QStringLiteral("採点プログラムを起動できません: ");
inline const QString kNoScoringWindow =
    QStringLiteral("採点プログラムのウィンドウが見つからないため、画像を処理しませんでした: ");
inline const QString kOtherCopyBusy =
    QStringLiteral("実行中の Scandock が終わらないため、画像を処理しませんでした: ");
// A card the scoring window did not take before it was closed.
inline const QString kParked =
    QStringLiteral("カードを送れませんでした。画像を ErrFiles に移しました: ");
// ... not taken because no meeting was opened in the scoring program started again.
inline const QString kParkedNoMeeting =
    QStringLiteral("大会ファイルが開かれなかったため、カードを登録できませんでした。画像を "
                   "ErrFiles に移しました: ");
// A card the analyser could not read, parked under a free name because the error folder held
// its name already (its name and the name it took follow).
inline const QString kParkedFailed =
    QStringLiteral("読み取れなかったカードの画像を ErrFiles に移しました: ");
// The dispatcher's window while a card waits for the scoring window (the image's name follows),
// and while it waits for a scoring program to be started again.
inline const QString kWaiting = QStringLiteral("採点プログラムの受付待ち:");
inline const QString kStartWaiting = QStringLiteral("採点プログラムの起動待ち:");
// The dispatcher's window while its card waits in line behind the card before it.
inline const QString kQueueWaiting = QStringLiteral("前のカードの処理待ち:");
// ... while its card waits for a meeting to be opened in a scoring program started again.
inline const QString kMeetingWaiting = QStringLiteral("大会ファイルのオープン待ち:");
// Size limits that take no image (the lower above the upper); the image's path follows.
inline const QString kLimitsInverted =
    QStringLiteral("画像サイズの範囲 (下限 %1KB、上限 %2KB) が正しくないため、画像を処理しません"
                   "でした。範囲を設定し直して下さい: ");
// Settings that name no scoring program: the card is not processed, and the box names the file
// or folder looked for and what is wrong with it (the image's path follows).
// Kartolink.ini is not in the program folder (its path).
inline const QString kBridgeIniMissing =
    QStringLiteral("設定ファイル %1 が見つからないため、画像を処理しませんでした。このファイルの "
                   "[bike] install_folder に採点プログラムのフォルダーを設定して下さい: ");
// Kartolink.ini or Pk98setUp.ini cannot be read (its path and the reason).
inline const QString kSettingsUnreadable =
    QStringLiteral("設定ファイル %1 を読み込めないため、画像を処理しませんでした。(%2): ");
// Kartolink.ini names no install folder (its path).
inline const QString kInstallFolderUnset =
    QStringLiteral("設定ファイル %1 の [bike] install_folder が空のため、画像を処理しませんでした。"
                   "採点プログラムのフォルダーを設定して下さい: ");
// The install folder is not there (Kartolink.ini's path and the folder).
inline const QString kInstallFolderMissing =
    QStringLiteral("設定ファイル %1 の [bike] install_folder のフォルダー %2 が見つからないため、"
                   "画像を処理しませんでした。採点プログラムのフォルダーを設定して下さい: ");
// The install folder holds no Pk98setUp.ini (its path and Kartolink.ini's path).
inline const QString kScoringSettingsMissing = QStringLiteral(
    "採点プログラムの設定ファイル %1 が見つからないため、画像を処理しませんでした。"
    "%2 の [bike] install_folder が採点プログラムのフォルダーか確かめ、採点プログラム"
    "を一度起動して下さい: ");
inline const QString kPathTooLong =
    QStringLiteral("画像のパスが長すぎるため、画像サイズの範囲設定へ送れませんでした: ");
// Card texts of failed cards ("-1" is put before them).
inline const QString kAnalyserTimedOut =
    QStringLiteral("画像の解析が制限時間 (%1 秒) 内に終わりませんでした");
inline const QString kNameTooLong =
    QStringLiteral("画像ファイル名が長すぎます (拡張子を除いて 115 バイトまで)");
inline const QString kInterrupted = QStringLiteral("前回の読取りが中断されました");
// The analyser could not be started: its path and the reason.
inline const QString kAnalyserNotStarted =
    QStringLiteral("画像解析プログラム %1 を起動できません (%2)");
inline const QString kNoAnalyserResult =
    QStringLiteral("画像を読み込めませんでした (解析結果がありません)");
} // namespace text

// --- settings values --------------------------------------------------------------------------

// A size limit: the number at the start of the text, rounded (a half to the even neighbour);
// " 130KB" gives 130; a text without a number gives 0.
int SizeLimitKb(const std::string &text);
// The text a size limit is stored as: one blank, the number, "KB".
std::string SizeLimitText(int kb);
// A switch: "" is false; "True"/"False" in any case, or a number (0 = false); anything else is
// not a switch (nullopt).
std::optional<bool> SwitchValue(const std::string &text);

// --- command line and files -------------------------------------------------------------------

// The image path from the program's arguments: taken together as one command line; when it
// begins with a double quote, its first and last characters are removed.
QString ImagePathFromArguments(const QStringList &arguments);
// The install folder from [bike] install_folder with a separator at its end, each part of it
// found without regard to case; "" when not set.
std::string InstallFolder(std::string value);
// The files of one card in the card folder: the image, the analyser's result and its log.
std::vector<std::string> CardFileNames(const std::string &imageName);

// Moves a file; a file already at the destination is never replaced. On failure *error holds
// the reason shown to the operator.
bool MoveFileNoReplace(const std::string &source, const std::string &destination, QString *error);

} // namespace scandock
