/*
 * Keeps a small text file, the marker, beside a card image and derives names and lists from it.
 * claimCardMarker creates a marker only where none exists; updateOwnCardMarker and
 * removeOwnCardMarker first read it back and act only if the given owner matches and it is not
 * held. The state lives on disk, so each check reads the file afresh. moveFileNoReplace follows
 * the same rule as the claim: an existing file is not overwritten.
 */
#include "CardMarker.h"

#include "platform/safesave.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace common {
namespace {

template <typename Number> bool parse(std::string_view text, Number *out)
{
    // The whole text must be the number: "12" passes, while "", " 12" and "12x" fail. For "12x"
    // *out has already been set to 12, so callers must not use it after false.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string processText(const ProcessId &p)
{
    return std::to_string(p.pid) + " " + std::to_string(p.started);
}

ProcessId processFromText(const std::string &text)
{
    ProcessId p;
    const auto blank = text.find(' ');
    // Splits at the first blank, so "4312 98765" gives pid 4312 and started 98765. A failure
    // returns a fresh ProcessId, because p may be half filled by then.
    if (blank == std::string::npos || !parse(std::string_view(text).substr(0, blank), &p.pid) ||
        !parse(std::string_view(text).substr(blank + 1), &p.started))
        return {};
    return p;
}

} // namespace

std::string markerName(const std::string &imageName)
{
    return kMarkerPrefix + imageName + kMarkerSuffix;
}

std::string markerPath(const std::string &cardImage)
{
    const fs::path image(cardImage);
    return (image.parent_path() / markerName(image.filename().string())).string();
}

namespace {

std::string markerText(const CardMarker &marker)
{
    // The waited line is left out when not set, and the reader then keeps the field's default.
    return "owner=" + processText(marker.owner) + "\n" +
           "analyser=" + processText(marker.analyser) + "\n" + "source=" + marker.sourcePath +
           "\n" + "holder=" + processText(marker.holder) + "\n" +
           (marker.waited ? "waited=1\n" : "");
}

bool ownUnheld(const std::string &path, const ProcessId &owner)
{
    // False for a marker that is missing or unreadable as well as for one that is held or has
    // another owner.
    const auto onDisk = readCardMarker(path);
    return onDisk && onDisk->owner == owner && !onDisk->held();
}

} // namespace

bool writeCardMarker(const std::string &path, const CardMarker &marker)
{
    return platform::safesave::saveFile(path, markerText(marker)).ok;
}

MarkClaim claimCardMarker(const std::string &path, const CardMarker &marker)
{
    // Written whole beside it first (a name no marker has: it does not end in the suffix), so
    // that no reader ever finds the marker half written.
    const std::string staged = path + "." + std::to_string(marker.owner.pid) + ".new";
    if (!platform::safesave::saveFile(staged, markerText(marker)).ok)
        return MarkClaim::Failed;
    int err = 0;
    // The rename makes the marker appear complete in one step and fails with EEXIST if the name is
    // taken, so of two claimants only one can win.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        err = errno;
        // A file system without the flag: a hard link refuses an existing name the same way.
        if (err == EINVAL || err == ENOSYS)
            err = ::link(staged.c_str(), path.c_str()) == 0 ? 0 : errno;
    }
    std::error_code ec;
    // After a rename the staged name is already gone and this does nothing. After a link it drops
    // the extra name and the marker stays; after a failure it clears up.
    fs::remove(staged, ec);
    if (err == 0)
        return MarkClaim::Claimed;
    return err == EEXIST ? MarkClaim::Taken : MarkClaim::Failed;
}

bool updateOwnCardMarker(const std::string &path, const CardMarker &marker)
{
    // The scoring program writes itself into the mark only while it handles the card's message,
    // which the owner sends after its last update and before its removal.
    return ownUnheld(path, marker.owner) && writeCardMarker(path, marker);
}

void removeOwnCardMarker(const std::string &path, const ProcessId &owner)
{
    std::error_code ec;
    if (ownUnheld(path, owner))
        fs::remove(path, ec);
}

std::optional<CardMarker> readCardMarker(const std::string &path)
{
    std::string bytes;
    if (!platform::safesave::readFile(path, bytes).ok)
        return std::nullopt;
    CardMarker marker;
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);) {
        // Split at the first '=', so a source path may contain more of them. Lines without one and
        // unknown keys are skipped, and a repeated key keeps its last value.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "owner")
            marker.owner = processFromText(value);
        else if (key == "analyser")
            marker.analyser = processFromText(value);
        else if (key == "source")
            marker.sourcePath = value;
        else if (key == "holder")
            marker.holder = processFromText(value);
        else if (key == "waited")
            marker.waited = value == "1";
    }
    return marker;
}

std::string markedImage(const std::string &marker)
{
    const std::string_view prefix(kMarkerPrefix), suffix(kMarkerSuffix);
    const std::string name = fs::path(marker).filename().string();
    // The length test demands at least one character between prefix and suffix, which also stops
    // the two from overlapping in a short name.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return {};
    return name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
}

std::vector<std::string> markedImages(const std::string &cardFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list. An error from
    // is_regular_file, say for a marker just removed, does not end the loop, because increment
    // sets ec anew.
    for (fs::directory_iterator it(cardFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string image = markedImage(it->path().filename().string());
        if (!image.empty() && it->is_regular_file(ec))
            names.push_back(image);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> cardFileNames(const std::string &imageName)
{
    return {imageName, imageName + kCardResultSuffix, imageName + kCardLogSuffix};
}

std::set<std::string> filesOfCardsAtWork(const std::string &cardFolder)
{
    std::set<std::string> names;
    for (const std::string &image : markedImages(cardFolder)) {
        // The marker and the image's file names are listed whether or not the files exist yet.
        names.insert(markerName(image));
        for (const std::string &name : cardFileNames(image))
            names.insert(name);
    }
    return names;
}

bool moveFileNoReplace(const std::string &source, const std::string &destination, QString *reason)
{
    auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return fail(cardtext::kFileNotFound);
    // Checked apart from the source because rename reports ENOENT for either one missing. A
    // destination without a folder part has an empty parent and is refused here too.
    if (!fs::is_directory(fs::path(destination).parent_path(), ec))
        return fail(cardtext::kPathNotFound);
    // renameat2 with RENAME_NOREPLACE refuses an existing destination in the same step.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Saved at once, before later calls can change errno.
    const int err = errno;
    if (err == EEXIST)
        return fail(cardtext::kFileExists);
    if (err == EXDEV || err == EINVAL || err == ENOSYS) {
        // Another file system (or no support for the flag): copy without replacing, then remove.
        if (fs::exists(destination, ec))
            return fail(cardtext::kFileExists);
        // With copy_options::none a destination that appeared since the check above is an error
        // and is not replaced.
        if (!fs::copy_file(source, destination, fs::copy_options::none, ec))
            return fail(QString::fromStdString(platform::safesave::reasonText(ec.value())));
        // Reached only after a complete copy, so a failed one leaves the source in place.
        fs::remove(source, ec);
        return true;
    }
    return fail(QString::fromStdString(platform::safesave::reasonText(err)));
}

} // namespace common
