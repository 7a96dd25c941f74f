#pragma once
// The card toolbar: moving to the first, previous, next and last rider, a new card, reloading or
// cancelling the shown card, deleting the held rider, the card-state box `Text1` (the card number
// or "新規ｶｰﾄﾞ"), the F1 and F4 menu commands and the data list's selection handler.
#include "entry/store/VekState.h"

#include <QObject>
#include <array>
#include <cstdint>

class QAction;
class QLabel;
class QToolBar;
class QWidget;

namespace entry {

class CardRegister;
class ClassEntries;
class EntryCard;
class ListPane;

// The card toolbar's buttons by position.
enum class CardButton : int {
    First = 2,
    Previous = 3,
    Number = 4, // the card-state box
    Next = 5,
    Last = 6,
    Clear = 7,
    New = 8,
    Reload = 9,
    Cancel = 10,
    Delete = 11,
    SearchStart = 12,
    Edit = 13,
    SearchEnd = 14,
};

class CardToolbar : public QObject
{
    Q_OBJECT
public:
    // Builds the toolbar (a child of `window`, placed by whoever docks it).
    CardToolbar(QWidget *window, EntryCard &card, ClassEntries &classes, ListPane &lists,
                CardRegister &registration, VekState &state);

    QToolBar *Toolbar2 = nullptr;
    QLabel *Text1 = nullptr;
    std::array<QAction *, 14> toolbar2Buttons{};
    QAction *button(CardButton b) const { return toolbar2Buttons[std::size_t(int(b) - 1)]; }

    // The card toolbar's buttons by position (2 "LeftT" .. 11 "削除").
    void Toolbar2_ButtonClick(int Position);
    void MenuBarNew_Click(); // F1: button 8 "新規" while the card frame is enabled
    void AllCancel_Click();  // F4: button 10 "ｷｬﾝｾﾙ" while the card frame is enabled
    // True: a new card ("削除" disabled, Text1 on 0xFF80FF); false: a held card. Either way the
    // new-card limit is applied afterwards (ApplyNewCardLimit).
    void SetNewCardState(bool IsNew);
    // Enables the card frame unless a new card stands at 32002 records ("新規不可").
    void ApplyNewCardLimit();
    // The data list's selection handler: registers a pending card first, then loads the chosen
    // rider; a refused registration puts the selection back on the held rider.
    void DataList_Click();
    // Text1 says "新規ｶｰﾄﾞ".
    void showNewCardText();
    // True while the toolbar shows its search buttons.
    bool searchMode() const;

private:
    void build();
    void wire();
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    void clearScreen();
    void newCard();
    void reloadCard();
    void cancelCard();
    void deleteHeldRider();
    void showPosition();
    void startNewCard();
    void selectDataRow(int row);
    void loadDataRow(int row);
    void clearListSelections();
    void reselectHeld();

    EntryCard &card;
    ClassEntries &classes;
    ListPane &lists;
    CardRegister &registration;
    VekState &st;
    QWidget *window_;
    bool dataListGuard_ = false;
    bool loadFailed_ = false; // a rider the command was to show could not be read
};

} // namespace entry
