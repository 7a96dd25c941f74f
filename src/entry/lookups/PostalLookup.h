#pragma once
// The postal lookups of the entry card: the postal box's keys, the postal button (always the
// dialog), the prefecture button "所属県", the address line's lookup keys, and the lookup itself,
// which fills the card at once on one hit, opens the postal-code dialog on several and says so on
// none. Changes a lookup makes to a held card mark it edited and show the changed fields red.
#include "entry/store/VekState.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace entry {

class EntryCard;

class PostalLookup : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // "所属県の自動転送(&C)" is ticked.
        std::function<bool()> prefectureCopy;
        // The card's typing mode: 0 overwrite, 1 insert; and its switch.
        std::function<int()> insertMode;
        std::function<void()> toggleInsertMode;
    };
    // Builds the two buttons beside the postal box and watches the postal box.
    PostalLookup(QWidget *window, EntryCard &card, VekState &state, Hooks hooks);

    QPushButton *cmdYbin = nullptr;
    QPushButton *cmdKenmei = nullptr;

    // The lookup: Mode in: non-zero by address, 0 by postal code; out: 0 when an address was
    // taken, -1 when nothing was. Text in: "GET" asks only for the prefecture; out: the
    // prefecture found or "".
    void Lookup(std::int16_t &Mode, QString &Text, QLineEdit *PostBox, QLineEdit *AddressBox,
                std::int16_t Quiet);
    // The same, keeping the address box's input-method setting.
    void LookupKeepIme(std::int16_t &Mode, QString &Text, QLineEdit *PostBox, QLineEdit *AddressBox,
                       std::int16_t Quiet);
    void cmdYbin_Click();
    void cmdKenmei_Click();
    // A key the card's address lines hand over (End; Enter, Down, F12 in line 1); true when the
    // key was taken here.
    bool addressLineKey(int index, int key);

    // The digits of the postal box.
    QString postalDigits() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool postalKeyDown(int key);
    void postalKeyPress(const QString &text);
    void prefectureFromLookup(const QString &name);
    void markChanged(QLineEdit *box, const QString &before);

    QWidget *window_;
    EntryCard &card;
    VekState &st;
    Hooks hooks_;
};

} // namespace entry
