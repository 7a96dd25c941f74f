#include "TakenCards.h"

#include "common/CardMarker.h"
#include "platform/MsgBox.h"
#include "platform/ProcessLock.h"
#include "platform/paths.h"
#include "platform/processes.h"

#include <filesystem>

namespace scoring::takencards {

namespace fs = std::filesystem;
namespace processes = platform::processes;

namespace {

const QString kParked = QStringLiteral("登録されなかったカードの画像を ErrFiles に移しました: ");
const QString kMoveFailed =
    QStringLiteral("ファイル 「%1」 を Card/ErrFiles に移せませんでした。(%2)");

// How long a program waits for another one parking cards at the same moment.
constexpr int kParkLockWaitMs = 10000;

bool namesCard(const std::string &image, const std::string &imageBase)
{
    return image.size() >= 4 && image.substr(0, image.size() - 4) == imageBase;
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
    if (folder.empty() || imageBase.empty())
        return {};
    for (const std::string &image : common::markedImages(folder)) {
        if (!namesCard(image, imageBase))
            continue;
        const std::string path = common::markerPath(platform::paths::join(folder, image));
        auto mark = common::readCardMarker(path);
        if (!mark || mark->held())
            continue;
        // The sender's own mark; a sender not known by its window is matched by a running owner.
        if (senderPid > 0 ? mark->owner.pid != senderPid : !processes::isRunning(mark->owner))
            continue;
        mark->holder = processes::thisProcess();
        return common::writeCardMarker(path, *mark) ? path : std::string();
    }
    return {};
}

void releaseCard(const std::string &markPath)
{
    if (markPath.empty())
        return;
    const auto mark = common::readCardMarker(markPath);
    std::error_code ec;
    if (mark && mark->holder == processes::thisProcess())
        fs::remove(markPath, ec);
}

std::vector<ParkedCard> parkUnsettledCards(const std::string &folder, bool ownCardsToo)
{
    std::vector<ParkedCard> parked;
    if (folder.empty())
        return parked;
    // Two scoring programs (one started with ReLood) never park one card twice.
    platform::ProcessLock lock(
        platform::paths::join(platform::paths::runtimeFolder(), "Pk98Cards.lock"));
    if (!lock.lock(kParkLockWaitMs))
        return parked;
    const processes::ProcessId self = processes::thisProcess();
    const std::string errorFolder = platform::paths::join(folder, "ErrFiles");
    for (const std::string &image : common::markedImages(folder)) {
        const std::string markPath = common::markerPath(platform::paths::join(folder, image));
        const auto mark = common::readCardMarker(markPath);
        if (!mark || !mark->held())
            continue;
        const bool own = mark->holder == self;
        if (own ? !ownCardsToo : processes::isRunning(mark->holder))
            continue;
        ParkedCard card;
        card.image = image;
        std::error_code ec;
        fs::create_directories(errorFolder, ec);
        for (const std::string &name : common::cardFileNames(image)) {
            const std::string file = platform::paths::join(folder, name);
            if (!fs::exists(fs::symlink_status(file, ec)))
                continue;
            QString reason;
            if (common::moveFileNoReplace(file, platform::paths::join(errorFolder, name), &reason))
                card.errorFiles.push_back(name);
            else
                card.failures << kMoveFailed.arg(QString::fromStdString(name), reason);
        }
        // A mark whose files could not all be moved stays: the next close or start tries again,
        // and the emptying of the card folder leaves them meanwhile.
        if (card.failures.isEmpty())
            fs::remove(markPath, ec);
        parked.push_back(std::move(card));
    }
    return parked;
}

QString parkedText(const ParkedCard &card)
{
    QStringList lines{kParked + QString::fromStdString(card.image)};
    lines << card.failures;
    return lines.join(QStringLiteral("\r\n"));
}

std::set<std::string> parkAndTell(const std::string &dovPath, bool ownCardsToo, QWidget *parent)
{
    std::set<std::string> errorFiles;
    for (const ParkedCard &card : parkUnsettledCards(cardFolder(dovPath), ownCardsToo)) {
        errorFiles.insert(card.errorFiles.begin(), card.errorFiles.end());
        platform::msgBox(parkedText(card), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, kParkedTitle, 1, parent);
    }
    return errorFiles;
}

} // namespace scoring::takencards
