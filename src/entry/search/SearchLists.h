#pragma once
// The search command and the search list of the entry window: "検索モード(&F)..." and main toolbar
// button 18 register a pending card and open the search dialog; the dialog fills the search list
// through this part, and a click in the search list registers a pending card and loads the
// chosen rider onto the card.
#include "entry/store/VekState.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QWidget;

namespace entry {

class CardRegister;
class CardToolbar;
class EntryCard;
class ListPane;
class WorkStore;
class fomKensaku;

class SearchLists : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr; // parent of the dialog
        EntryCard *card = nullptr;
        ListPane *lists = nullptr;
        CardRegister *registration = nullptr;
        CardToolbar *toolbar = nullptr;
        QAction *menu = nullptr; // "検索モード(&F)..."
        QAction *tool = nullptr; // main toolbar button 18
    };
    SearchLists(const Parts &parts, VekState &state);

    // Registers an edited card that has a name; when that registration does not go through the
    // card stays as it is and the dialog does not open. Otherwise opens the search dialog.
    void SearchDlg_Click();
    // How the dialog is shown (modally); a test may put its own driver in.
    std::function<void(fomKensaku &)> showDialog;

    // --- what the dialog does in the window ---
    const VekState &state() const { return st; }
    // The event chosen on the card (its code).
    int cardEvent() const;
    // The card's name field.
    QString cardName() const;
    // A search starts: the data list's selection cleared, the search list empty, "0/ 0".
    void startSearch();
    // One line of the search list.
    void addHit(const QString &name, std::int16_t recordNo);
    // The number of lines found (SerchMax).
    void setHitCount(int lines);
    // Selects a line of the search list, which loads its rider (SerchList_Click).
    void selectHit(int row);
    // A record number from the working copy's indexes, checked (CardRegister::indexedRecord).
    std::int16_t indexedRecord(const std::function<std::int16_t(const WorkStore &)> &lookup);
    // Loads a rider onto the card (RiderGet); false when it cannot be read.
    bool loadRider(std::int16_t recordNo);

    // The search list's selection handler.
    void SerchList_Click();

private:
    void undoClick();

    Parts p;
    VekState &st;
    int guard_ = 0; // the search list's click guard: selections made here are not clicks
};

} // namespace entry
