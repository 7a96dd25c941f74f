/*
 * Moves the entry card from rider to rider and keeps the toolbar's state box in step. A click goes
 * through Toolbar2_ButtonClick, which runs one command; the moves and the new-card command
 * register pending edits first and stay put when that is refused. Riders reach the card through
 * loadDataRow, called by selectDataRow for commands and by DataList_Click for a choice in the
 * list. The commands share VekState: RcodPos is where navigation stands, RcodHold the loaded
 * record (0 for a new card), RcodEnd the last used record. Records start at 2 and rows at 0, so
 * the moves ask for row RcodPos - 2.
 */
#include "entry/card/CardToolbar.h"

#include "entry/card/CardColors.h"
#include "entry/card/CardRegister.h"
#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/panes/ListPane.h"
#include "entry/shared/DesignLayout.h"
#include "entry/store/RecordList.h"
#include "entry/store/SearchKeys.h"

#include "platform/ButtonPicture.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"

#include <QAction>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolBar>

namespace entry {

// The data list must have its model before this runs: wire connects to the list's selection model,
// and Qt replaces that object when a model is set. build comes first because wire connects the
// actions it creates.
CardToolbar::CardToolbar(QWidget *window, EntryCard &card, ClassEntries &classes, ListPane &lists,
                         CardRegister &registration, VekState &state)
    : QObject(window), card(card), classes(classes), lists(lists), registration(registration),
      st(state), window_(window)
{
    setObjectName(QStringLiteral("CardToolbar"));
    build();
    wire();
}

// Index i of toolbar2Buttons holds position i + 1, which button() relies on: CardButton::New is 8
// and sits at index 7. Actions start disabled here, and wire enables the ones it connects.
void CardToolbar::build()
{
    Toolbar2 = new QToolBar(QStringLiteral("Toolbar2"), window_);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setMovable(false);
    // Name, tool tip and picture of each position; position 4 is the card-state box.
    static const char *const keys[14][3] = {{"", "", ""},
                                            {"LeftT", "先頭に移動", "|◀"},
                                            {"Left", "前", "◀"},
                                            {"", "", ""},
                                            {"Right", "次", "▶"},
                                            {"RightE", "最後に移動", "▶|"},
                                            {"CrtClear", "画面をｸﾘｱ", "ｸﾘｱ"},
                                            {"新規", "新しいｶｰﾄﾞに入力", "新"},
                                            {"もとに戻す", "ｷｬﾝｾﾙして再表示", "戻"},
                                            {"ｷｬﾝｾﾙ", "ｷｬﾝｾﾙして新規入力", "取"},
                                            {"削除", "表示ｶｰﾄﾞを抹消", "削"},
                                            {"検索開始", "検索開始", "検"},
                                            {"編集", "編集", "編"},
                                            {"検索終了", "検索ﾓｰﾄﾞ終了", "終"}};
    for (int i = 0; i < 14; ++i) {
        QAction *a = nullptr;
        if (i == int(CardButton::Number) - 1) {
            Text1 = new QLabel(QStringLiteral("新規ｶｰﾄﾞ"), Toolbar2);
            Text1->setObjectName(QStringLiteral("Text1"));
            Text1->setAlignment(Qt::AlignCenter);
            Text1->setMinimumWidth(platform::twipsToPixels(1245));
            QFont f = layout::cardFont(9);
            f.setBold(true);
            Text1->setFont(f);
            Text1->setAutoFillBackground(true);
            // A toolbar paints its children with its own button colour unless they have a
            // background role of their own: the box shows the card state's colour.
            Text1->setBackgroundRole(QPalette::Window);
            a = Toolbar2->addWidget(Text1);
        } else if (i == 0) {
            a = Toolbar2->addSeparator();
        } else {
            a = Toolbar2->addAction(QString::fromUtf8(keys[i][1]));
            a->setObjectName(QString::fromUtf8(keys[i][0]));
            a->setToolTip(QString::fromUtf8(keys[i][1]));
            a->setIcon(platform::markPicture(QString::fromUtf8(keys[i][2])));
            a->setEnabled(false);
        }
        toolbar2Buttons[std::size_t(i)] = a;
    }
    // searchMode reads the visibility of SearchStart, so hiding it here also means the toolbar
    // starts outside search mode.
    for (CardButton b :
         {CardButton::Clear, CardButton::SearchStart, CardButton::Edit, CardButton::SearchEnd})
        button(b)->setVisible(false);
    Toolbar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar2->setIconSize(QSize(16, 16));
    colors::setBack(Text1, colors::kNewCardBack);
}

void CardToolbar::wire()
{
    // Positions 12 to 14 get no handler here and stay disabled. The lambda copies pos, so each
    // action reports its own position.
    for (int pos = int(CardButton::First); pos <= int(CardButton::Delete); ++pos) {
        if (pos == int(CardButton::Number))
            continue;
        QAction *a = toolbar2Buttons[std::size_t(pos - 1)];
        // "削除" waits for a held card (SetNewCardState).
        a->setEnabled(pos != int(CardButton::Delete));
        connect(a, &QAction::triggered, this, [this, pos] { Toolbar2_ButtonClick(pos); });
    }
    // selectionChanged also fires when code changes the selection, so the methods here that do so
    // raise dataListGuard_ around the change.
    connect(lists.DataList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { DataList_Click(); });
}

bool CardToolbar::searchMode() const
{
    return button(CardButton::SearchStart)->isVisible();
}

void CardToolbar::showNewCardText()
{
    Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));
}

// Runs one command between ToolbarActed 0 and -1; the -1 is set even when the command was refused.
// The commands return nothing, so a failed load reaches this method through loadFailed_.
void CardToolbar::Toolbar2_ButtonClick(int Position)
{
    st.ToolbarActed = 0;
    // The state is saved up front because commands move RcodPos before the rider is read. Going on
    // from record 5 sets RcodPos to 6; when record 6 cannot be read, 5 and the old box text come
    // back below.
    const std::int16_t pos = st.RcodPos;
    const std::int16_t hold = st.RcodHold;
    const QString shown = Text1->text();
    loadFailed_ = false;
    switch (CardButton(Position)) {
    case CardButton::First:
        moveFirst();
        break;
    case CardButton::Previous:
        movePrevious();
        break;
    case CardButton::Next:
        moveNext();
        break;
    case CardButton::Last:
        moveLast();
        break;
    case CardButton::Clear:
        clearScreen();
        break;
    case CardButton::New:
        newCard();
        break;
    case CardButton::Reload:
        reloadCard();
        break;
    case CardButton::Cancel:
        cancelCard();
        break;
    case CardButton::Delete:
        deleteHeldRider();
        break;
    default:
        break;
    }
    if (loadFailed_) {
        // A rider that could not be read stops the command: the card stays where it was.
        st.RcodPos = pos;
        st.RcodHold = hold;
        Text1->setText(shown);
        SetNewCardState(hold == 0);
    }
    // Repeated after each command because some, such as clearScreen, set RcodHold to 0 without
    // calling SetNewCardState.
    ApplyNewCardLimit();
    st.ToolbarActed = -1;
}

// RcodEnd is tested after the registration, which may have added the first rider. With no riders
// it is 1 and nothing moves.
void CardToolbar::moveFirst()
{
    if (registration.registerFirst() && st.RcodEnd > 1) {
        st.RcodPos = 2;
        selectDataRow(0);
        showPosition();
    }
}

// There are three cases: record 2 is shown again, a new card behind the last rider steps back onto
// a rider, and a held card goes one record down. "called" is noted before RegisterCard because the
// registration changes the state it is computed from.
void CardToolbar::movePrevious()
{
    const bool called = registration.CardHasPendingEdits();
    // A card that could not be registered keeps the operator's edits: nothing moves.
    if (called && !registration.RegisterCard())
        return;
    if (st.RcodPos == 2) {
        selectDataRow(0);
        st.RcodHold = st.RcodPos;
        showPosition();
    } else if (st.RcodPos > 2 && st.RcodHold == 0 && st.RcodPos == st.RcodEnd) {
        // A new card after the last rider: the rider before the card.
        selectDataRow(called ? st.RcodPos - 3 : st.RcodPos - 2);
        showPosition();
    } else if (st.RcodPos > 2) {
        st.RcodPos = std::int16_t(st.RcodPos - 1);
        selectDataRow(st.RcodPos - 2);
        showPosition();
    }
}

// From record 5 of 9 this goes to record 6, row 4. Past the last rider it opens a new card and
// leaves RcodPos equal to RcodEnd, the state movePrevious recognises as a new card behind the last
// rider.
void CardToolbar::moveNext()
{
    if (!registration.registerFirst())
        return;
    if (st.RcodPos < st.RcodEnd) {
        st.RcodPos = std::int16_t(st.RcodPos + 1);
        selectDataRow(st.RcodPos - 2);
        showPosition();
    } else if (st.RcodPos == st.RcodEnd) {
        startNewCard();
        SetNewCardState(true);
    }
}

void CardToolbar::moveLast()
{
    if (!registration.registerFirst())
        return;
    st.RcodPos = st.RcodEnd;
    // With no riders this is row -1, which clears the selection and loads nothing.
    selectDataRow(st.RcodEnd - 2);
    if (st.RcodEnd > 1) {
        showPosition();
    } else {
        showNewCardText();
        SetNewCardState(true);
    }
}

// Drops pending edits without registering them. Unlike startNewCard it leaves the list selections
// alone; RcodPos stays too.
void CardToolbar::clearScreen()
{
    st.HeldLicence = QStringLiteral("0");
    st.RcodHold = 0;
    st.CardEdited = 0;
    st.HeldBibSlots.fill(0);
    classes.ClearCard();
    card.SetCardForeColor(0);
    st.RegisterOutcome = 0;
}

// A refused registration leaves the card and its edits in place, but RegisterOutcome is reset
// either way.
void CardToolbar::newCard()
{
    if (registration.registerFirst()) {
        startNewCard();
        card.field(field::Licence)->setFocus();
        SetNewCardState(true);
    }
    st.RegisterOutcome = 0;
}

// Reads the rider at RcodPos again and discards the edits. On a new card RcodPos may still stand
// on a rider, and that rider is then loaded. Below record 2 there is none to read, so just the
// colour, the edit mark and the outcome are reset.
void CardToolbar::reloadCard()
{
    if (st.RcodPos > 1) {
        st.CardEdited = 0;
        st.RcodHold = st.RcodPos;
        selectDataRow(st.RcodPos - 2);
        showPosition();
    }
    card.SetCardForeColor(0);
    st.CardEdited = 0;
    st.RegisterOutcome = 0;
}

// Differs from newCard in that nothing is registered: the edits on the card are lost.
void CardToolbar::cancelCard()
{
    st.RegisterOutcome = 0;
    startNewCard();
    card.SetCardForeColor(0);
    card.field(field::Licence)->setFocus();
    SetNewCardState(true);
}

void CardToolbar::deleteHeldRider()
{
    if (st.RcodHold > 1) {
        // One click would lose a rider: the operator confirms first.
        const QString text = QStringLiteral("表示ｶｰﾄﾞの選手を抹消します。\r\r<ｶｰﾄﾞNo> ") +
                             QString::number(st.RcodHold - 1) + QStringLiteral("    ") +
                             card.field(field::RiderName)->text() +
                             QStringLiteral("\r\rよろしいですか？");
        if (platform::msgBox(text, platform::MsgButtons::OkCancel, platform::MsgIcon::Question,
                             QString(), 2, window_) != platform::MsgResult::Ok)
            return;
        st.RcodPos = st.RcodHold;
        if (!registration.DeleteCard())
            return; // the operator was told; the rider stays on the card
        st.WorkFileDirty = 1;
        st.RcodHold = 0;
        st.HeldLicence = QStringLiteral("0");
        st.RegisterOutcome = 0;
        st.CardEdited = 0;
        st.HeldBibSlots.fill(0);
        // Deleting the last record, 7 of 7, leaves RcodEnd at 6, so RcodPos follows to 6. After a
        // deletion further up, RcodPos stays and names the record that was moved into the slot.
        if (st.RcodPos > st.RcodEnd)
            st.RcodPos = st.RcodEnd;
        clearListSelections();
        lists.showDataCounter(lists.selectedDataRow(), st.RcodEnd - 1);
        showNewCardText();
        SetNewCardState(true);
    }
    card.field(field::Licence)->setFocus();
    card.SetCardForeColor(0);
    classes.ClearCard();
}

// A command that opens a new card writes Text1 before calling this, because ApplyNewCardLimit may
// replace the text with "新規不可" and a later setText would hide it.
void CardToolbar::SetNewCardState(bool IsNew)
{
    // While edits are suspended the cards are only looked at: "削除" stays off on a held card too.
    button(CardButton::Delete)->setEnabled(!IsNew && st.EditSuspended != 1);
    colors::setBack(Text1, IsNew ? colors::kNewCardBack : colors::kWhite);
    // Wherever a new card is shown (also after a file was opened), the 32002-record limit holds.
    ApplyNewCardLimit();
}

void CardToolbar::showPosition()
{
    Text1->setText(card::positionText(st.RcodPos, st.RcodEnd));
    SetNewCardState(false);
}

void CardToolbar::clearListSelections()
{
    dataListGuard_ = true;
    lists.DataList->selectionModel()->clear();
    lists.SerchList->selectionModel()->clear();
    dataListGuard_ = false;
}

// Leaves RcodPos alone and registers nothing, so callers must settle pending edits first or mean
// to drop them. They call SetNewCardState(true) afterwards for the button, the colour and the
// limit.
void CardToolbar::startNewCard()
{
    st.RcodHold = 0;
    st.HeldLicence = QStringLiteral("0");
    st.CardEdited = 0;
    st.HeldBibSlots.fill(0);
    classes.ClearCard();
    clearListSelections();
    showNewCardText();
}

// Selects under the guard and then loads directly. Relying on the signal would fail for
// reloadCard, where the row is usually selected already and Qt reports no change. A row outside
// the list clears the selection and loads nothing.
void CardToolbar::selectDataRow(int row)
{
    const bool valid = row >= 0 && row < lists.dataListModel->count();
    dataListGuard_ = true;
    if (valid)
        lists.DataList->selectionModel()->setCurrentIndex(lists.dataListModel->index(row),
                                                          QItemSelectionModel::ClearAndSelect);
    else
        lists.DataList->selectionModel()->clear();
    dataListGuard_ = false;
    if (valid)
        loadDataRow(row);
}

// RcodPos changes after RiderGet has succeeded, so a failed read leaves it to reselectHeld and to
// the values saved in Toolbar2_ButtonClick. The text set last is replaced by showPosition when a
// toolbar move asked for the load.
void CardToolbar::loadDataRow(int row)
{
    const std::int16_t rec = lists.dataListModel->itemData(row);
    if (!registration.RiderGet(rec)) {
        loadFailed_ = true;
        reselectHeld(); // the operator was told; the card stays as it was
        return;
    }
    st.RcodPos = rec;
    dataListGuard_ = true;
    lists.SerchList->selectionModel()->clear();
    dataListGuard_ = false;
    card.Frame1->setEnabled(true);
    lists.showDataCounter(row + 1, st.RcodEnd - 1);
    SetNewCardState(false);
    Text1->setText(lists.lblDSLmsg[0]->text());
}

void CardToolbar::DataList_Click()
{
    if (dataListGuard_)
        return;
    const QModelIndex current = lists.DataList->selectionModel()->currentIndex();
    // Clearing the selection raises the signal too; without a selected current row there is no
    // rider to load.
    if (!current.isValid() || !lists.DataList->selectionModel()->isSelected(current))
        return;
    const int row = current.row();
    if (!card.field(field::RiderName)->text().isEmpty() && st.CardEdited == -1 &&
        !registration.RegisterCard()) {
        // The card stays with its edits.
        reselectHeld();
        st.RegisterOutcome = 0;
        return;
    }
    loadDataRow(row);
}

// Row -1 clears the selection without loading. The held row is then selected directly and not
// through selectDataRow, which would read the rider again, overwrite the edits being kept and,
// after a failed read, come back here.
void CardToolbar::reselectHeld()
{
    // The selection goes back to the rider on the card.
    selectDataRow(-1);
    if (st.RcodHold > 1) {
        dataListGuard_ = true;
        const int held = PosiSyon(*lists.dataListModel, st.RcodHold);
        if (held >= 0)
            lists.DataList->selectionModel()->setCurrentIndex(lists.dataListModel->index(held),
                                                              QItemSelectionModel::ClearAndSelect);
        dataListGuard_ = false;
        st.RcodPos = st.RcodHold;
    }
}

// A held card stays editable at the limit, since changing it needs no new record. The disabled
// frame also stops the F1 and F4 commands; moving to a rider enables it again.
void CardToolbar::ApplyNewCardLimit()
{
    if (st.RcodHold != 0 || st.RcodEnd < kLastNewRecordNo) {
        card.Frame1->setEnabled(true);
    } else {
        Text1->setText(QStringLiteral("新規不可"));
        card.Frame1->setEnabled(false);
    }
}

void CardToolbar::MenuBarNew_Click()
{
    if (card.Frame1->isEnabled())
        Toolbar2_ButtonClick(int(CardButton::New));
}

void CardToolbar::AllCancel_Click()
{
    // F4 presses "ｷｬﾝｾﾙ" only where the operator could press it (not while edits are suspended).
    if (card.Frame1->isEnabled() && button(CardButton::Cancel)->isEnabled())
        Toolbar2_ButtonClick(int(CardButton::Cancel));
}

} // namespace entry
