/*
 * Follows card images through the mark files kept beside them, so that a card being sent or scored
 * has a known process behind it. holdCard enters this process as holder in the sender's mark, and
 * the path it returns is what releaseCard and parkCardInHand take later. Cards whose processes
 * have ended are parked by parkUnsettledCards, and parkAndTell reports them. Both parking
 * functions work under one lock shared between processes and read the mark again inside it, as
 * another program may have parked the card meanwhile.
 */
#include "TakenCards.h"

#include "common/CardMarker.h"
#include "platform/MsgBox.h"
#include "platform/ProcessLock.h"
#include "platform/paths.h"
#include "platform/processes.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace scoring::takencards {

namespace fs = std::filesystem;
namespace processes = platform::processes;

namespace {

const QString kParked = QStringLiteral("登録されなかったカードの画像を ErrFiles に移しました: ");
const QString kNotParked =
    QStringLiteral("登録されなかったカードの画像を ErrFiles に移せませんでした: ");
const QString kParkingBusy = QStringLiteral("他のプログラムがカードを移動中です");

bool namesCard(const std::string &image, const std::string &imageBase)
{
    // Drops the last four characters, a dot and a three-letter extension: "A01.jpg" matches the
    // base "A01", but "A01.jpeg" does not.
    return image.size() >= 4 && image.substr(0, image.size() - 4) == imageBase;
}

// The mark of the card that the dispatcher process senderPid is sending and no scoring program
// holds yet ("" when there is none); a sender not known by its window is matched by a running
// owner.
std::string senderMark(const std::string &folder, long long senderPid, const std::string &imageBase,
                       common::CardMarker *mark)
{
    if (folder.empty() || imageBase.empty())
        return {};
    for (const std::string &image : common::markedImages(folder)) {
        if (!namesCard(image, imageBase))
            continue;
        const std::string path = common::markerPath(platform::paths::join(folder, image));
        const auto read = common::readCardMarker(path);
        // A held mark is passed over, so a card already taken is not found a second time.
        if (!read || read->held())
            continue;
        // With a known sender the owner's process id must match; with senderPid 0 or below, an
        // owner still running is enough.
        if (senderPid > 0 ? read->owner.pid != senderPid : !processes::isRunning(read->owner))
            continue;
        *mark = *read;
        return path;
    }
    return {};
}

} // namespace

std::string cardFolder(const std::string &dovPath)
{
    if (dovPath.empty())
        return {};
    return platform::paths::findNoCase(dovPath, "Card");
}

std::string holdCard(const std::string &folder, long long senderPid, const std::string &imageBase)
{
    common::CardMarker mark;
    const std::string path = senderMark(folder, senderPid, imageBase, &mark);
    if (path.empty())
        return {};
    // The other fields go back as they were read, so the mark still names its owner and analyser.
    // An empty result means the card is not held, whether no mark was found or the write failed.
    mark.holder = processes::thisProcess();
    return common::writeCardMarker(path, mark) ? path : std::string();
}

bool cardWaited(const std::string &folder, long long senderPid, const std::string &imageBase)
{
    common::CardMarker mark;
    // senderMark fills mark before waited is read, as && runs its left side first. Ask this before
    // holdCard: once held, the mark is no longer found.
    return !senderMark(folder, senderPid, imageBase, &mark).empty() && mark.waited;
}

void releaseCard(const std::string &markPath)
{
    if (markPath.empty())
        return;
    const auto mark = common::readCardMarker(markPath);
    std::error_code ec;
    // Removed only while this process is still the holder, so a mark that another program has
    // taken over stays. A failed removal is ignored.
    if (mark && mark->holder == processes::thisProcess())
        fs::remove(markPath, ec);
}

std::vector<ParkedCard> parkUnsettledCards(const std::string &folder, bool ownCardsToo)
{
    std::vector<ParkedCard> parked;
    if (folder.empty())
        return parked;
    // No card is parked twice: every program parks under this lock and reads the mark again.
    platform::ProcessLock lock(
        platform::paths::join(platform::paths::runtimeFolder(), common::kCardParkingLock));
    // A lock not obtained in time gives the same empty list as a folder with nothing to park.
    if (!lock.lock(common::kCardParkingLockWaitMs))
        return parked;
    const processes::ProcessId self = processes::thisProcess();
    for (const std::string &image : common::markedImages(folder)) {
        const std::string markPath = common::markerPath(platform::paths::join(folder, image));
        const auto mark = common::readCardMarker(markPath);
        // The mark may have gone since the folder was listed.
        if (!mark)
            continue;
        if (mark->held()) {
            const bool own = mark->holder == self;
            // This process's own card is left alone unless ownCardsToo is set; another's is left
            // while its holder runs. A card whose holder has ended is parked in either case.
            if (own ? !ownCardsToo : processes::isRunning(mark->holder))
                continue;
        } else {
            // A dispatcher at work on its card parks it itself when it must.
            if (processes::isRunning(mark->owner))
                continue;
            // Its analyser ends with it; should it still be at work, it ends before its files move.
            processes::endProcess(mark->analyser, 5000);
        }
        parked.push_back(common::parkMarkedCard(folder, image, *mark));
    }
    return parked;
}

namespace {

// The image of the card folder that imageBase names and no card's mark holds ("" when none): of
// several, one the analyser left its result or log beside, the newest.
std::string unmarkedImage(const std::string &folder, const std::string &imageBase)
{
    std::string best;
    std::pair<bool, fs::file_time_type> bestRank;
    std::error_code ec;
    // An error while listing ends the loop, and the best image found so far is returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        const std::string name = it->path().filename().string();
        // symlink_status does not follow links, so a link is passed over like a folder.
        if (!namesCard(name, imageBase) || !fs::is_regular_file(it->symlink_status(ec2)) ||
            fs::exists(common::markerPath(it->path().string()), ec2))
            continue;
        const std::vector<std::string> files = common::cardFileNames(name);
        // The search starts at the second name, so cardFileNames must return at least one.
        const bool analysed = std::any_of(files.begin() + 1, files.end(), [&](const auto &f) {
            std::error_code ec3;
            return fs::exists(fs::path(folder) / f, ec3);
        });
        const std::pair<bool, fs::file_time_type> rank{analysed,
                                                       fs::last_write_time(it->path(), ec2)};
        // Pairs compare their first member first: an analysed image from 10:00 beats one from
        // 10:05 without a result. The test for an empty best is needed because a default file time
        // need not lie before real ones.
        if (best.empty() || rank > bestRank) {
            best = name;
            bestRank = rank;
        }
    }
    return best;
}

} // namespace

// Parks the card this process is working on, first by its mark and otherwise by its image name. No
// value means there was nothing to park, while a lock not obtained returns a card that carries the
// failure text.
std::optional<ParkedCard> parkCardInHand(const std::string &folder, const std::string &markPath,
                                         const std::string &imageBase)
{
    if (folder.empty())
        return std::nullopt;
    platform::ProcessLock lock(
        platform::paths::join(platform::paths::runtimeFolder(), common::kCardParkingLock));
    // Taken before the lock is tried, because the busy answer needs an image name too.
    const std::string marked = common::markedImage(markPath);
    if (!lock.lock(common::kCardParkingLockWaitMs)) {
        ParkedCard busy;
        busy.image = marked.empty() ? imageBase : marked;
        busy.failures << common::parkFailureText(busy.image, kParkingBusy);
        return busy;
    }
    if (!marked.empty()) {
        const auto mark = common::readCardMarker(markPath);
        // When the mark is gone or names another holder, the search by name below takes over; it
        // skips images that still have a mark.
        if (mark && mark->holder == processes::thisProcess())
            return common::parkMarkedCard(folder, marked, *mark);
    }
    const std::string image = imageBase.empty() ? std::string() : unmarkedImage(folder, imageBase);
    if (image.empty())
        return std::nullopt;
    return common::parkCardFiles(folder, platform::paths::join(folder, image));
}

QString parkedText(const ParkedCard &card)
{
    // The first line tells whether the image itself moved; the failures follow, one to a line.
    QStringList lines{card.imageParked() ? kParked + common::parkedName(card)
                                         : kNotParked + QString::fromStdString(card.image)};
    lines << card.failures;
    return lines.join(QStringLiteral("\r\n"));
}

std::set<std::string> parkAndTell(const std::string &dovPath, bool ownCardsToo, QWidget *parent)
{
    std::set<std::string> errorFiles;
    // The whole list is parked before the first box opens, so parkUnsettledCards has returned and
    // its lock is not held while the operator reads.
    for (const ParkedCard &card : parkUnsettledCards(cardFolder(dovPath), ownCardsToo)) {
        errorFiles.insert(card.errorFiles.begin(), card.errorFiles.end());
        platform::msgBox(parkedText(card), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         kParkedTitle, 1, parent);
    }
    return errorFiles;
}

} // namespace scoring::takencards
