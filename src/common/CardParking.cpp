#include "CardParking.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace common {

namespace {

constexpr const char *kErrorFolderName = "ErrFiles";
// Beyond this many numbered names the card is not parked (and so never lost: its mark stays).
constexpr int kLastNumber = 9999;

bool present(const fs::path &file)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

bool nameFree(const fs::path &errorFolder, const std::string &image)
{
    for (const std::string &name : cardFileNames(image))
        if (present(errorFolder / name))
            return false;
    return true;
}

std::string numberedName(const std::string &imageName, int n)
{
    const fs::path image(imageName);
    return image.stem().string() + "_" + std::to_string(n) + image.extension().string();
}

// The result and log of card.image in the card folder, moved into its error folder as those of
// the image parkedImage.
void moveAnalyserFiles(const std::string &cardFolder, const std::string &parkedImage,
                       ParkedCard &card)
{
    const fs::path errorFolder = fs::path(cardFolder) / kErrorFolderName;
    const std::vector<std::string> from = cardFileNames(card.image);
    const std::vector<std::string> to = cardFileNames(parkedImage);
    for (std::size_t i = 1; i < from.size(); ++i) {
        const fs::path file = fs::path(cardFolder) / from[i];
        if (!present(file))
            continue;
        QString reason;
        if (moveFileNoReplace(file.string(), (errorFolder / to[i]).string(), &reason))
            card.errorFiles.push_back(to[i]);
        else
            card.failures << parkFailureText(from[i], reason);
    }
}

} // namespace

std::string freeParkingName(const std::string &errorFolder, const std::string &imageName)
{
    if (nameFree(errorFolder, imageName))
        return imageName;
    for (int n = 2; n <= kLastNumber; ++n) {
        const std::string name = numberedName(imageName, n);
        if (nameFree(errorFolder, name))
            return name;
    }
    return {};
}

QString parkFailureText(const std::string &fileName, const QString &reason)
{
    return QStringLiteral("ファイル 「%1」 を Card/ErrFiles に移せませんでした。(%2)")
        .arg(QString::fromStdString(fileName), reason);
}

ParkedCard parkCardFiles(const std::string &cardFolder, const std::string &imagePath)
{
    ParkedCard card;
    card.image = fs::path(imagePath).filename().string();
    const fs::path errorFolder = fs::path(cardFolder) / kErrorFolderName;
    std::error_code ec;
    fs::create_directories(errorFolder, ec);
    const bool inCardFolder = fs::path(imagePath).parent_path() == fs::path(cardFolder);
    // The image first, under a free name; another program may take that name meanwhile, so a
    // name found taken at the move is looked for again.
    QString reason;
    for (int tries = 0; tries < 3 && card.parkedImage.empty(); ++tries) {
        const std::string name = freeParkingName(errorFolder.string(), card.image);
        if (name.empty()) {
            reason = cardtext::kFileExists;
            break;
        }
        if (moveFileNoReplace(imagePath, (errorFolder / name).string(), &reason))
            card.parkedImage = name;
        else if (reason != cardtext::kFileExists)
            break;
    }
    if (card.parkedImage.empty()) {
        card.failures << parkFailureText(card.image, reason);
        return card;
    }
    card.errorFiles.push_back(card.parkedImage);
    if (!inCardFolder)
        return card;
    moveAnalyserFiles(cardFolder, card.parkedImage, card);
    return card;
}

ParkedCard parkMarkedCard(const std::string &cardFolder, const std::string &imageName,
                          const CardMarker &mark)
{
    const fs::path inCard = fs::path(cardFolder) / imageName;
    ParkedCard card;
    if (present(inCard)) {
        card = parkCardFiles(cardFolder, inCard.string());
    } else if (!mark.sourcePath.empty() && present(mark.sourcePath)) {
        // Its dispatcher ended before moving it in: it comes from where the scanner put it.
        card = parkCardFiles(cardFolder, mark.sourcePath);
        card.image = imageName;
    } else {
        // No image left anywhere: what the analyser left goes, named after the image's name, or
        // after a free one when the error folder holds that name (or its result or log).
        card.image = imageName;
        const fs::path errorFolder = fs::path(cardFolder) / kErrorFolderName;
        std::error_code ec;
        fs::create_directories(errorFolder, ec);
        const std::string name = freeParkingName(errorFolder.string(), imageName);
        moveAnalyserFiles(cardFolder, name.empty() ? imageName : name, card);
        if (card.failures.isEmpty()) {
            std::error_code rm;
            fs::remove(markerPath(inCard.string()), rm);
        }
        return card;
    }
    // A card whose image could not be moved keeps its mark, to be parked at the next chance;
    // the emptying of the card folder leaves it meanwhile.
    if (card.imageParked()) {
        std::error_code ec;
        fs::remove(markerPath(inCard.string()), ec);
    }
    return card;
}

QString parkedName(const ParkedCard &card)
{
    const QString image = QString::fromStdString(card.image);
    if (!card.imageParked() || card.parkedImage == card.image)
        return image;
    return image + QStringLiteral(" (同名のファイルがあるため %1 として)")
                       .arg(QString::fromStdString(card.parkedImage));
}

} // namespace common
