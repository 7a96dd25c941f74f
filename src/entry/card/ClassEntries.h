#pragma once
// The card's event box, class pop-up list and entry lines: the events and classes the masters
// offer, the class committed into the rider's entry lines with its bib, the lines of a stored
// rider, and the card cleared to the default class.
#include "entry/store/VekState.h"

#include <QObject>
#include <QStringList>
#include <cstdint>

class QListWidget;
class QWidget;

namespace common {
struct RiderRecord;
}

namespace entry {

class EntryCard;

class ClassEntries : public QObject
{
    Q_OBJECT
public:
    // Works on the card's event box, class field, bib field, class list and entry lines; dialogs
    // open over `dialogParent`.
    ClassEntries(EntryCard &card, VekState &state, QWidget *dialogParent);

    // The item data (class code, entry code) of a list's row; 0 for no row.
    static std::int16_t itemData(const QListWidget *list, int row);

    // The class list's row of the class shown on the card.
    std::int16_t ClassListIndex = 0;
    // Set while the bib loses the focus because its entry line was deleted: no class commit then.
    std::int16_t SkipClassCommit = 0;

    void LoadEventCombo(std::int16_t EventCode);
    void LoadClassList();
    void cmbSyumoku_Click();
    void FindDefaultClass(std::int16_t &Index) const;
    void InitClassListTabs();
    // Empties the card (fields, machines, dates, entry lines) and shows the default class.
    void ClearCard();
    void AddEntryLine(std::int16_t Code, std::int16_t Bib);
    // The class field opens or closes the class list (other fields: nothing).
    void txtRiderDt_Click(int Index);
    void List1_DblClick();
    void List1_KeyPress(int KeyAscii);
    void List1_KeyDown(int Key);
    void List1_LostFocus();
    void cmdList2Del_Click();
    // A card field lost the focus: leaving the bib commits the class still chosen in the class
    // list, keeping the licence class.
    void fieldLeft(int index);
    // Menu "種目のロック、解除(&L)": the event box is locked or unlocked; eventLockChanged tells.
    void SyumokuRock_Click();
    // Menu "種目＆クラス設定(&R)...": the settings window, then the lists and lines anew.
    void SetKoumoku_Click();

    // The entry lines of a stored rider, with the class-index places of their bibs.
    void showEntries(const common::RiderRecord &rec);
    // The entry lines into a record's entry codes and bibs.
    void fillEntries(common::RiderRecord &rec) const;

signals:
    void eventLockChanged(bool locked);

private:
    int entryLineOfEvent(int event) const;
    // The entry line of the shown event takes class classCode: "(なし)" (0) removes it, another
    // class adds or rewrites it. True when the event has a line afterwards (the bib comes next).
    bool commitEntryLine(int classCode);
    void chooseLicenceClass();
    // What the licence class box shows: its item, or the stored class no item holds.
    QString shownLicenceClass() const;
    // The entry lines, each with its entry code.
    QStringList entryLines() const;
    void renameEntryLines();

    EntryCard &card;
    VekState &st;
    QWidget *dialogParent_;
    bool list1Guard_ = false;
};

} // namespace entry
