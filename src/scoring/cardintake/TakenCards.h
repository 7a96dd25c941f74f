#pragma once
// The cards the scoring window has taken from the dispatcher and not yet settled. Taking a card,
// the scoring program becomes the holder of the card's mark in the dispatcher's card folder
// (common/CardMarker.h); registering it, cancelling it or settling it on the card-error panel
// removes the mark. A card still held when the scoring program ends would be lost: its files are
// moved into the error folder and the operator is told, naming the image. parkUnsettledCards is
// the one routine of this program that does it, at the close and at the next start; it also
// parks the cards whose dispatcher ended in their middle (common/CardParking.h says who parks
// which card).
#include "common/CardParking.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace scoring::takencards {

// The dispatcher's card folder under DovPath; "" when DovPath is not set.
std::string cardFolder(const std::string &dovPath);

// Takes over the mark of the card that the dispatcher process senderPid is sending (imageBase:
// the image's name without its last four characters, as the card text carries it): this process
// becomes its holder. The mark's path; "" when there is no such mark or it cannot be written.
std::string holdCard(const std::string &cardFolder, long long senderPid,
                     const std::string &imageBase);

// Whether the card that the dispatcher process senderPid is sending waited for a scoring program
// started again (its mark says so).
bool cardWaited(const std::string &cardFolder, long long senderPid, const std::string &imageBase);

// The card is settled: its mark goes, when this process still holds it.
void releaseCard(const std::string &markPath);

using common::ParkedCard;

// Moves into the card folder's error folder the files of every card held by a scoring program
// that no longer runs (and, with ownCardsToo, by this process), and of every card that no scoring
// program took and whose dispatcher no longer runs; each mark goes once its image is parked (a
// mark whose image could not be moved stays, to be tried again). Waits up to 10 s for another
// program parking cards at the same moment; when that one is still at it then, parks nothing.
std::vector<ParkedCard> parkUnsettledCards(const std::string &cardFolder, bool ownCardsToo);

// Parks the card in hand, one that needed the card-error panel, once it is finished: exactly its
// image, result and log move into the error folder, under a free name when its name is taken
// there, under the lock every program parks under. The card is the one whose mark this program
// holds (markPath; the mark goes once the image is parked); without one, the image of the card
// folder that the card text names (imageBase: the image's name less its last four characters)
// and that no card's mark holds. Of several such images, one the analyser left its result or log
// beside comes first, and of those alike the newest. nullopt when there is no such image
// (nothing to park).
std::optional<ParkedCard> parkCardInHand(const std::string &cardFolder, const std::string &markPath,
                                         const std::string &imageBase);

// What the operator is told of a parked card: that it was parked and under which name, or that
// its image could not be moved; then the files that could not be moved.
QString parkedText(const ParkedCard &card);
inline const QString kParkedTitle = QStringLiteral("PK98");

// parkUnsettledCards in the card folder under dovPath, the operator told of each card parked in a
// box of its own; the names of the files now in the error folder.
std::set<std::string> parkAndTell(const std::string &dovPath, bool ownCardsToo, QWidget *parent);

} // namespace scoring::takencards
