#pragma once
// Parking a card in the error folder: the card's files (its image, the analyser's result and
// log) are moved into Card/ErrFiles together, under the image's own name or, when that name or
// one of its files' names is taken there, under a free one ("held.jpg" becomes "held_2.jpg",
// its result "held_2.jpg_output.txt" and its log "held_2.jpg.out.log"). Nothing is ever moved
// over another file.
//
// Every road into the error folder parks this way, exactly one card's files. Who parks which
// card (each card once, its mark read again under the card lock below):
// - a card a scoring program took (its mark has a holder): that scoring program, when the card
//   is finished if it needed the card-error panel, else at its close; when it ended without
//   its close, the next scoring program at its start or close;
// - a card whose dispatcher ended in its middle (killed, or ended while its card waited or its
//   analyser worked) and that no scoring program took: the scoring program at its close or
//   start, or the next dispatcher that finds a scoring window (it parks the card first, then
//   reports it to the scoring window), whichever comes first;
// - a card whose dispatcher still runs: that dispatcher (a card the analyser did not read, once
//   the scoring window has shown its message; a card no scoring window takes in time, parked
//   and named).
// A card whose image could not be moved keeps its mark, to be parked by the next of these.
#include "CardMarker.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace common {

// The lock, in the runtime folder, under which a card is parked by whichever program.
inline constexpr const char *kCardParkingLock = "Pk98Cards.lock";
// How long a program waits for another one parking cards at the same moment.
inline constexpr int kCardParkingLockWaitMs = 10000;

struct ParkedCard
{
    std::string image;                   // the image's file name as scanned
    std::string parkedImage;             // its name in the error folder; "" when not moved
    std::vector<std::string> errorFiles; // the card's files now in the error folder
    QStringList failures;                // files that could not be moved, with the reason
    bool imageParked() const { return !parkedImage.empty(); }
};

// The name under which the card imageName is parked in errorFolder: its own when neither it nor
// its result and log are there, else the first of "<stem>_2<ext>", "<stem>_3<ext>"... free for
// all three.
std::string freeParkingName(const std::string &errorFolder, const std::string &imageName);

// Moves a card into the error folder of cardFolder: the image at imagePath (in the card folder
// or where the scanner put it) first, then, only when the image lay in the card folder, its
// result and log there. When the image cannot be moved nothing else moves.
ParkedCard parkCardFiles(const std::string &cardFolder, const std::string &imagePath);

// Parks the marked card imageName of cardFolder: its image in the card folder, or at the mark's
// source path when its dispatcher ended before moving it in, with its result and log; the mark
// goes once the image is parked and stays when the image could not be moved. With no image left
// anywhere only its result and log are parked, and the mark goes only when none of them failed
// to move. A mark that stays has the card parked at the next chance.
ParkedCard parkMarkedCard(const std::string &cardFolder, const std::string &imageName,
                          const CardMarker &mark);

// The image's name as the operator is told of it: "held.jpg", or, parked under another name,
// "held.jpg (同名のファイルがあるため held_2.jpg として)".
QString parkedName(const ParkedCard &card);
// "ファイル 「<name>」 を Card/ErrFiles に移せませんでした。(<reason>)"
QString parkFailureText(const std::string &fileName, const QString &reason);

} // namespace common
