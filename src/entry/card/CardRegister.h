#pragma once
// Registering the card into the working copy and both indexes, loading a stored rider onto the
// card, deleting a rider and erasing every bib; and the rules of registration that need no
// widget: how an entry line's bib column is stored, how a record date is built from an era date
// box and given back to one, the stored licence class and the card toolbar's position text.
#include "entry/store/VekState.h"
#include "entry/store/WorkStore.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace common {
struct RiderRecord;
}

namespace entry {

class ClassEntries;
class EntryCard;
class ListPane;

namespace card {

// The stored bib of an entry line: the value of its last three characters, plus 1000 when they
// start with "0" or " 0" (a bib written with a leading zero); 0 when they hold no bib.
std::int16_t storedBibOfLine(const QString &line);

// The eight characters of a record date: the year (the text of YyMmDd before its first "/")
// right-aligned in four, the month and the day right-aligned in two each, blanks for a part that
// is missing or 0.
QString recordDate(const QString &yyMmDd, long long month, long long day);

// The text given to an era date box for a stored date: characters 1-4, "/", 5-6, "/", 7-8 (a
// shorter stored date counts as padded with blanks).
QString dateBoxText(const QString &stored);

// The LicenceClass field written for the licence-class box: nothing for no choice or the first
// (empty) item, the code before the ":" of the chosen item, or the stored value for an item
// without a code.
QString licenceClassField(int listIndex, const QString &itemText, const QString &stored);

// The item of the licence-class box (from index 1 on) whose code, the text before its ":" (the
// whole text when it has none), is the stored code exactly; -1 when none is.
int licenceClassItem(const QStringList &items, const QString &stored);

// The card toolbar's position text: card number and rider count, "(pos-1)/(end-1)".
QString positionText(std::int16_t pos, std::int16_t end);

} // namespace card

// The record of a checked index lookup (WorkStore::indexedRecord): after a rebuild the operator
// is told once that the index was damaged, or why it could not be rebuilt.
std::int16_t tellIndexedRecord(const WorkStore::IndexedRecord &found, QWidget *parent);

class CardRegister : public QObject
{
    Q_OBJECT
public:
    // Works on the card, its entry lines and the list pane; messages open over `dialogParent`.
    CardRegister(EntryCard &card, ClassEntries &classes, ListPane &lists, VekState &state,
                 QWidget *dialogParent);

    // Writes the shown card into the working copy and both indexes. It acts only when the card
    // has pending edits (CardHasPendingEdits); otherwise it does nothing, leaves RegisterOutcome
    // as it was and returns true. When it acts, RegisterOutcome becomes 0 (registered), 1 (a bad
    // date or a duplicate licence: refused) or 2 (a duplicate bib question was cancelled).
    // Returns false exactly when this call refused or was cancelled: the caller must then stay on
    // the card, whose edits are all kept. A new card is cleared after it was registered; a held
    // card stays on the card.
    bool RegisterCard();
    // True while the card holds edits that a command leaving the card must register first: the
    // name is not empty, the edit interrupt is off and CardEdited is -1.
    bool CardHasPendingEdits() const;
    // Registers the card when it was edited (CardEdited -1); false when that was refused.
    bool registerFirst();
    // Loads record AddRes (2..RcodEnd) onto the card and makes it the held record (RcodHold); it
    // changes neither RcodPos nor CardEdited. False (the operator told, the card as it was) when
    // the record cannot be read.
    bool RiderGet(std::int16_t AddRes);
    // A record number taken from the working copy's indexes by lookup, checked against the
    // riders 2..RcodEnd: a damaged index is rebuilt from the working copy and the operator told
    // once (WorkStore::indexedRecord); 0 for none.
    std::int16_t indexedRecord(const std::function<std::int16_t(const WorkStore &)> &lookup);
    // Deletes record RcodPos (the caller sets it to the held record): the last record moves into
    // its slot with its index entries, LastRecordNo and RcodEnd go down by one. False (the
    // operator told, the working copy as it was) when a record or the header cannot be read or
    // written.
    bool DeleteCard();
    // Menu "ゼッケン全削除(&E)": after a question, sets every bib of every rider to 0, saves
    // (SaveCommand) and empties the class index.
    void EraseAllBibs();
    // What the card stands on: the last used record (1: no riders), the record the navigation
    // stands on, the record loaded on the card (0: a new card), -1 after the operator edited
    // the card, the outcome of the last registration, the index places of the held bibs.
    std::int16_t lastRecord() const { return st.RcodEnd; }
    std::int16_t cardPosition() const { return st.RcodPos; }
    std::int16_t heldRecord() const { return st.RcodHold; }
    std::int16_t cardEdited() const { return st.CardEdited; }
    std::uint8_t registerOutcome() const { return st.RegisterOutcome; }
    const std::array<std::int32_t, 25> &heldBibSlots() const { return st.HeldBibSlots; }

    // The save command that EraseAllBibs runs after the bibs were erased (the file commands set
    // it); nothing is saved while it is empty and the working copy stays marked unsaved.
    std::function<void()> SaveCommand;

private:
    struct Slot
    {
        std::int16_t pos;
        std::int16_t end;
    };
    enum class Clash { Settled, Cancelled, Unreadable };
    bool cannotRead(const QString &error);
    bool cannotWrite(const QString &error);
    void indexesNotWritten(const QString &failure);
    void commitChosenClass();
    void takeRecordSlot();
    bool refuse(const Slot &saved, std::uint8_t outcome);
    bool licenceTaken(const WorkStore &store, std::int32_t licence);
    Clash settleBibClashes(const WorkStore &store);
    bool askGiveUpBib(const QString &line, std::int16_t other, const common::RiderRecord &r);
    // False, the operator told which field and character, when the card's texts filled into
    // (a copy of) rec hold a character the record cannot hold.
    bool writableCard(common::RiderRecord rec, const std::array<QString, 2> &dates);
    bool writeCard(const WorkStore &store, common::RiderRecord &rec,
                   const std::array<QString, 2> &dates);
    bool countNewRecord(const WorkStore &store);
    // Each false with *failure naming the index file whose write failed and the reason.
    bool updateIndexes(const WorkStore &store, std::int32_t licence, QString *failure);
    void keepHeldCard(const common::RiderRecord &rec);
    void listNewRider(const common::RiderRecord &rec);
    bool dropIndexEntriesOf(std::int16_t gone, QString *failure);
    bool moveIndexEntries(const common::RiderRecord &moved, std::int16_t from, std::int16_t to,
                          QString *failure);
    void dropFromLists(std::int16_t gone, std::int16_t last, const common::RiderRecord &moved);
    bool eraseBibsOfEveryRider(const QString &work);

    EntryCard &card;
    ClassEntries &classes;
    ListPane &lists;
    VekState &st;
    QWidget *dialogParent_;
};

} // namespace entry
