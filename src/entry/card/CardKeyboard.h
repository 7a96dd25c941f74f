#pragma once
// What keys, the input method and the focus do on the entry card: Enter, Down and F12 move on
// through the card and Up moves back, digits only in the licence and the bib, typing held to each
// field's byte limit in insert or overwrite mode, the reading of a composed name captured into
// the reading field, the focus colours, and the edits a key or a right click announces.
#include "entry/store/VekState.h"
#include "platform/ReadingCapture.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QWidget;

namespace entry {

class ClassEntries;
class EntryCard;

class CardKeyboard : public QObject
{
    Q_OBJECT
public:
    // Watches the card's controls; `typingPanel` shows the typing mode and toggles it when
    // clicked.
    CardKeyboard(EntryCard &card, ClassEntries &classes, VekState &state, QLabel *typingPanel);
    // Takes its filters off the controls still there.
    ~CardKeyboard() override;

    // Stops watching: the filters come off every control and the focus is no longer followed.
    // Done by the destructor, and as soon as one of the watched controls is destroyed: the card
    // is going, and its other controls may already be half destroyed.
    void release();
    bool isWatching() const { return watching_; }

    // True while the card toolbar is in search mode: Enter in the licence field then searches.
    std::function<bool()> searchModeOn;
    // Enter in a card field: the reference match of the key field (true: a match ran).
    std::function<bool(int index)> enterMatch;
    // A key in an address line that the postal lookups take (true: taken).
    std::function<bool(int index, int key)> addressKey;

    std::uint8_t InsertMode = 0; // 0 overwrite, 1 insert
    void ToggleInsertMode();

    // The key handlers work on Qt keys (the keypad's Enter counts as Enter) and on character
    // codes; they may change the key or code (0 drops it).
    void txtRiderDt_KeyDown(int Index, int &Key);
    void txtRiderDt_KeyPress(int Index, std::int16_t &KeyAscii);
    void txtRiderDt_GotFocus(int Index);
    void txtRiderDt_LostFocus(int Index);

    // Reading capture: the kana reading of the last name composed through the input method.
    void CaptureImeReading();
    void txtDummy_Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchControls();
    // Filters the target's events (unless only its end is followed) and releases the keyboard
    // when it is destroyed.
    void watch(QObject *target, bool filtered = true);
    // The object is one of the watched and still of the class it was made as: a control in its
    // destructor has gone down to its base classes, and nothing of the card is done for it.
    bool intact(const QObject *target) const;
    void watchDateBoxes();
    void dateBoxKeyDown(int box, short key);
    void dateBoxFocus(QWidget *old, QWidget *now);
    bool cardFieldEvent(int index, QEvent *event);
    bool cardFieldKey(int index, QKeyEvent *ke);
    bool cardFieldInputMethod(int index, QInputMethodEvent *ie);
    static bool isClassListKey(const QKeyEvent *ke);
    void classListEvent(QEvent *event);
    void machineEvent(int box, QObject *watched, QEvent *event);
    void licenceClassEvent(QEvent *event);
    bool eventBoxEvent(QEvent *event);
    void cardMoveForward(int index, int &Key);
    void cardMoveBack(int index);
    void showTypingMode();

    EntryCard &card;
    ClassEntries &classes;
    VekState &st;
    QPointer<QLabel> typingPanel_;
    QMetaObject::Connection focusWatch_;
    // What the filter is installed on, and the machine boxes' line edits (the boxes are not asked
    // for them while events come in: a box may be in its destructor).
    struct Watched
    {
        QPointer<QObject> target;
        const QMetaObject *madeAs = nullptr;
        bool filtered = true;
    };
    std::vector<Watched> watched_;
    std::array<QPointer<QObject>, 2> machineEdits_{};
    bool watching_ = true;
    bool imeBusy_ = false;
    platform::ReadingCapture nameReading_; // the name field's compositions
};

} // namespace entry
