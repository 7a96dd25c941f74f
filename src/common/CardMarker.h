#pragma once
// The mark of a card at work. While a copy of the card dispatcher works on a card it keeps a
// small file in the card folder, naming itself, the analyser it started and where the image came
// from, and whether the card waited for a scoring program started again. A mark whose owner is
// no longer running and that no scoring program holds belongs to a copy that ended in the middle
// of its card: the card is parked and reported (common/CardParking.h).
//
// A card the scoring window takes to register is handed over with its mark: the scoring program
// writes itself into the mark as its holder before it answers, and the dispatcher then leaves the
// mark. The scoring program removes it when the card is registered, cancelled or settled on the
// card-error panel; a card it holds when it ends is parked in the error folder by the scoring
// program (at its close, or at its next start when it could not). The dispatcher never touches a
// held mark, nor a mark of another dispatcher: it claims the mark of its card by creating it, in
// one step that fails when a mark of that name is there already (a scanner that reuses its file
// names scans a second card of the name while the first is still held). Emptying the card folder at
// the scoring program's close leaves the files of every marked card; who parks which card is told
// in common/CardParking.h.
//
// The mark of scan001.jpg is ".scan001.jpg.working": the card files are moved by names that
// begin with the image's name, and the mark must stay where it is while the card is sent.
#include "platform/processes.h"

#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace common {

using platform::processes::ProcessId;

inline constexpr const char *kMarkerPrefix = ".";
inline constexpr const char *kMarkerSuffix = ".working";
// Beside the image scan001.jpg the analyser writes scan001.jpg_output.txt and scan001.jpg.out.log.
inline constexpr const char *kCardResultSuffix = "_output.txt";
inline constexpr const char *kCardLogSuffix = ".out.log";

struct CardMarker
{
    ProcessId owner;        // the dispatcher working on the card
    ProcessId analyser;     // the analyser it started (pid 0 before it starts)
    std::string sourcePath; // where the image lay before it was moved into the card folder
    ProcessId holder;       // the scoring program that took the card (pid 0 before that)
    // The card's scoring window was gone and the card waited for a scoring program started
    // again: such a card is taken only to be registered, never to be shown for want of a meeting.
    bool waited = false;
    bool held() const { return holder.pid != 0; }
};

// The marker file of an image in the card folder (the image's path), and its file name.
std::string markerPath(const std::string &cardImage);
std::string markerName(const std::string &imageName);
// The image a marker file marks (the marker's path or name); "" when it is no marker's name.
std::string markedImage(const std::string &marker);
// Writes the marker whole; false when it could not be written.
bool writeCardMarker(const std::string &path, const CardMarker &marker);
// Claims the mark of a card: the marker is written whole under a name of its own and then given
// the marker's name in one step that never replaces a file there. Taken when a marker of that
// name is there already (it is left as it is); Failed when the marker could not be written.
enum class MarkClaim { Claimed, Taken, Failed };
MarkClaim claimCardMarker(const std::string &path, const CardMarker &marker);
// Writes the marker again (the analyser started, the card waited) only while it is still its
// owner's and no scoring program holds it; false when it was not written.
bool updateOwnCardMarker(const std::string &path, const CardMarker &marker);
// Removes the marker when it is still owner's and no scoring program holds it.
void removeOwnCardMarker(const std::string &path, const ProcessId &owner);
// The marker at path; nullopt when it cannot be read. A marker that does not parse has no owner,
// and so counts as left behind.
std::optional<CardMarker> readCardMarker(const std::string &path);
// The file names of the images marked in a folder, sorted.
std::vector<std::string> markedImages(const std::string &cardFolder);

// The files of one card in the card folder: the image, the analyser's result and its log.
std::vector<std::string> cardFileNames(const std::string &imageName);
// The names of the files in a card folder that belong to a marked card, one not settled yet
// (whoever marked it, whether its dispatcher or holder still runs or not): its marker and the
// card's files. The emptying of the card folder leaves them; such a card is parked
// (common/CardParking.h), never deleted.
std::set<std::string> filesOfCardsAtWork(const std::string &cardFolder);

// Moves a file; a file already at the destination is never replaced. On failure *reason holds
// the reason shown to the operator.
bool moveFileNoReplace(const std::string &source, const std::string &destination, QString *reason);

namespace cardtext {
// Reasons of a failed move (other reasons are the suite's texts for the system's error).
inline const QString kFileExists = QStringLiteral("既に同名のファイルが存在しています");
inline const QString kFileNotFound = QStringLiteral("ファイルが見つかりません");
inline const QString kPathNotFound = QStringLiteral("移動先のフォルダがありません");
} // namespace cardtext

} // namespace common
