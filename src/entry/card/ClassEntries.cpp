/*
 * Keeps the card's class entries: the event box decides which classes List1 offers, and List2
 * holds the rider's lines. A line is itself the data, with event and class in its item code and
 * the bib in its last three characters; showEntries builds the lines from a record and fillEntries
 * reads them back. Choosing an event runs cmbSyumoku_Click, and choosing a class runs
 * List1_DblClick, which writes the line through commitEntryLine. Leaving the bib field commits the
 * class at ClassListIndex again, so that index has to follow the card. After LoadEventCombo the
 * class list must be reloaded separately.
 */
#include "entry/card/ClassEntries.h"

#include "entry/card/CardRegister.h"
#include "entry/card/EntryCard.h"
#include "entry/masters/fomSyumoku.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/IndexFiles.h"
#include "entry/store/mdlVek98.h"

#include "common/EventFile.h"
#include "common/Masters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace entry {

ClassEntries::ClassEntries(EntryCard &card, VekState &state, QWidget *dialogParent)
    : QObject(dialogParent), card(card), st(state), dialogParent_(dialogParent)
{
    setObjectName(QStringLiteral("ClassEntries"));
    // activated is sent for the operator's choices, not for setCurrentIndex, so code that changes
    // the event calls cmbSyumoku_Click itself.
    connect(card.cmbSyumoku, &QComboBox::activated, this, [this] { cmbSyumoku_Click(); });
    connect(card.cmdList2Del, &QPushButton::clicked, this, &ClassEntries::cmdList2Del_Click);
    connect(card.List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
}

// A row outside the list, such as -1, gives 0, the same code as "(なし)", so callers treat a missing
// item as no class.
std::int16_t ClassEntries::itemData(const QListWidget *list, int row)
{
    const QListWidgetItem *item = list->item(row);
    return item ? std::int16_t(item->data(Qt::UserRole).toInt()) : std::int16_t(0);
}

// Hidden events are left out. If EventCode is not among the shown ones, the first item is
// selected; an empty master gives a single "(なし)" item with code 0, so the box has a current item
// in every case.
void ClassEntries::LoadEventCombo(std::int16_t EventCode)
{
    card.cmbSyumoku->clear();
    const QList<common::MasterEntry> events = common::readEventMaster(st.ProgramFolder);
    for (const common::MasterEntry &e : events)
        if (e.shown)
            card.cmbSyumoku->addItem(e.name, e.code);
    int select = EventCode;
    if (card.cmbSyumoku->count() == 0) {
        card.cmbSyumoku->addItem(rules::kNoClass, 0);
        select = 0;
    }
    int row = card.cmbSyumoku->findData(select);
    card.cmbSyumoku->setCurrentIndex(row < 0 ? 0 : row);
}

// Items are numbered by the count of shown classes, not by their place in the master: with the
// second of three classes hidden, the third gets number 1. The number thus equals the row, which
// List1_KeyPress depends on. Without a shown class, one "(なし)" item with code 0 is added.
void ClassEntries::LoadClassList()
{
    const int event = card.cmbSyumoku->currentData().toInt();
    card.List1->clear();
    int added = 0;
    for (const common::MasterEntry &c : common::readClassMaster(st.ProgramFolder, event)) {
        if (!c.shown)
            continue;
        auto *item = new QListWidgetItem(rules::classItemText(added, c.name));
        item->setData(Qt::UserRole, c.code);
        card.List1->addItem(item);
        ++added;
    }
    if (added == 0) {
        auto *item = new QListWidgetItem(rules::classItemText(0, rules::kNoClass));
        item->setData(Qt::UserRole, 0);
        card.List1->addItem(item);
    }
}

// Sets the default class first, then looks for the rider's line of the chosen event and takes
// class and bib from it. If the line's class is not offered in List1, the default stays.
void ClassEntries::cmbSyumoku_Click()
{
    LoadClassList();
    card.txtRiderDt[field::ClassName]->setText(rules::kNoClass);
    std::int16_t k = 0;
    FindDefaultClass(k);
    card.List1->setCurrentRow(k);
    ClassListIndex = 0;
    const int E = card.cmbSyumoku->currentData().toInt();
    bool holds = false;
    for (int r = 0; r < card.List2->count(); ++r) {
        const int code = itemData(card.List2, r);
        if (rules::entryEvent(code) != E)
            continue;
        const int C = rules::entryClass(code);
        for (int i = 0; i < card.List1->count(); ++i) {
            if (itemData(card.List1, i) != C)
                continue;
            card.txtRiderDt[field::ClassName]->setText(
                rules::classNameOfItem(card.List1->item(i)->text()));
            card.List1->setCurrentRow(i);
            ClassListIndex = std::int16_t(i);
            card.txtRiderDt[field::Bib]->setText(rules::bibTextOfLine(card.List2->item(r)->text()));
            holds = true;
            break;
        }
        // The first line of the event decides, whether or not its class was found.
        break;
    }
    card.txtRiderDt[field::Bib]->setEnabled(true);
    // A bib belongs to a class. Without one the bib field is emptied and disabled, provided the
    // list offers "(なし)"; otherwise it stays enabled.
    if (!holds) {
        for (int i = 0; i < card.List1->count(); ++i) {
            if (rules::classNameOfItem(card.List1->item(i)->text()) == rules::kNoClass) {
                card.txtRiderDt[field::Bib]->clear();
                card.txtRiderDt[field::Bib]->setEnabled(false);
                break;
            }
        }
    }
}

// Looks for the first item whose code is not positive: codes 3, 5, 0 give index 2, while 3, 5
// alone give 0.
void ClassEntries::FindDefaultClass(std::int16_t &Index) const
{
    // The scan stops at the end of the list: a list without a "(なし)" item gives item 0.
    Index = 0;
    while (Index < card.List1->count() && itemData(card.List1, Index) > 0)
        ++Index;
    if (Index >= card.List1->count())
        Index = 0;
}

void ClassEntries::InitClassListTabs()
{
    const std::vector<std::int32_t> stops = mdlVek98::SetListTabStops({3});
    card.setClassListTabStop(stops.empty() ? 0 : stops.front());
}

void ClassEntries::ClearCard()
{
    card.clearFields();
    std::int16_t k = 0;
    FindDefaultClass(k);
    if (QListWidgetItem *item = card.List1->item(k))
        card.field(field::ClassName)->setText(rules::classNameOfItem(item->text()));
    // fieldLeft commits the class at ClassListIndex, so an index left from the last card could
    // enter that class for the next rider.
    ClassListIndex = k;
    card.List1->setCurrentRow(k); // a class picked for the last card is not committed to this one
    card.List2->clear();
}

// A class or event deleted from the masters gets a placeholder name, but the item keeps its code,
// so fillEntries still stores the entry unchanged.
void ClassEntries::AddEntryLine(std::int16_t Code, std::int16_t Bib)
{
    const int E = rules::entryEvent(Code);
    const int C = rules::entryClass(Code);
    QString eventName;
    const QList<common::MasterEntry> events = common::readEventMaster(st.ProgramFolder);
    if (const common::MasterEntry *e = common::findMasterEntry(events, E))
        eventName = e->name;
    else
        eventName = QStringLiteral("**ﾒｲﾝ(") + QString::number(E) + QStringLiteral(")削除**");
    QString className;
    const QList<common::MasterEntry> classes = common::readClassMaster(st.ProgramFolder, E);
    if (const common::MasterEntry *c = common::findMasterEntry(classes, C))
        className = c->name;
    else
        className = QStringLiteral("**ｻﾌﾞ(") + QString::number(C) + QStringLiteral(")削除**");
    auto *item =
        new QListWidgetItem(rules::entryListLine(eventName, className, rules::storedBibText(Bib)));
    item->setData(Qt::UserRole, int(Code));
    card.List2->addItem(item);
}

void ClassEntries::showEntries(const common::RiderRecord &rec)
{
    card.List2->clear();
    st.HeldBibSlots.fill(0);
    for (int k = 0; k < common::kEntries; ++k) {
        const std::int16_t code = rec.EntryCodes[std::size_t(k)];
        // Entries are packed from the front, as fillEntries writes them, so the first code below 1
        // ends the list.
        if (code < 1)
            break;
        const std::int16_t bib = rec.EntryBibs[std::size_t(k)];
        AddEntryLine(code, bib);
        if (bib != 0) {
            const std::int32_t offset = ClassIndex::offsetOfEntry(code, bib);
            // The slot holds the index offset plus one, so that 0 can mean none: offset 0 is kept
            // as 1, and a negative offset or a bib of 0 leaves 0.
            st.HeldBibSlots[std::size_t(k)] = offset >= 0 ? offset + 1 : 0;
        }
    }
}

// Reads the bib from the line's text, so the last three characters must stay the bib column: "012"
// is stored as 1012, " 12" as 12. Places beyond the last line are set to 0, otherwise a removed
// entry would survive in rec.
void ClassEntries::fillEntries(common::RiderRecord &rec) const
{
    for (int k = 0; k < common::kEntries; ++k) {
        const bool line = k < card.List2->count();
        rec.EntryCodes[std::size_t(k)] = line ? itemData(card.List2, k) : std::int16_t(0);
        rec.EntryBibs[std::size_t(k)] =
            line ? card::storedBibOfLine(card.List2->item(k)->text()) : std::int16_t(0);
    }
}

// Opens the class list below the class field, or closes it when it is open. Showing and hiding the
// list moves the focus, and the guard makes List1_LostFocus ignore that.
void ClassEntries::txtRiderDt_Click(int Index)
{
    if (Index != field::ClassName)
        return;
    const QRect cls = card.txtRiderDt[field::ClassName]->geometry();
    card.List1->move(cls.left(), cls.bottom() + 1);
    list1Guard_ = true;
    card.List1->setVisible(!card.List1->isVisible());
    if (card.List1->isVisible()) {
        card.List1->setFocus();
        card.List1->setCurrentRow(ClassListIndex);
        if (card.List1->currentRow() < 0)
            card.List1->setCurrentRow(0);
    }
    card.List1->raise();
    list1Guard_ = false;
}

void ClassEntries::List1_LostFocus()
{
    if (list1Guard_)
        return;
    card.List1->setVisible(false);
    // Disabling a field that has the focus makes Qt take the focus away, so this leaves the class
    // field usable but not focused.
    card.txtRiderDt[field::ClassName]->setEnabled(false);
    card.txtRiderDt[field::ClassName]->setEnabled(true);
}

// A typed digit is a row number: "3" selects the fourth item, and a number past the end is
// ignored. "-" goes to the last item while the list has at most ten.
void ClassEntries::List1_KeyPress(int KeyAscii)
{
    if (KeyAscii == '-' && card.List1->count() < 11) {
        card.List1->setCurrentRow(card.List1->count() - 1);
        return;
    }
    const long long v = rules::textValue(QString(QChar(KeyAscii)));
    if (v < card.List1->count())
        card.List1->setCurrentRow(int(v));
}

void ClassEntries::List1_KeyDown(int Key)
{
    if (Key == Qt::Key_Return) {
        List1_DblClick();
    } else if (Key == Qt::Key_Escape) {
        list1Guard_ = true;
        card.txtRiderDt[field::ClassName]->setFocus();
        list1Guard_ = false;
        // txtRiderDt_Click toggles the list, so it is made visible first to be sure that the call
        // closes it.
        card.List1->setVisible(true);
        txtRiderDt_Click(field::ClassName);
    }
}

// Commits the current class to the entry line. It runs for a double click, for Return and, through
// fieldLeft, when the bib is left. The class field is filled before commitEntryLine, which takes
// the name from there, and the lines are noted before the commit to tell afterwards whether it
// changed them.
void ClassEntries::List1_DblClick()
{
    if (list1Guard_)
        return;
    list1Guard_ = true;
    const int row = card.List1->currentRow() < 0 ? 0 : card.List1->currentRow();
    const bool wasOpen = card.List1->isVisible();
    if (QListWidgetItem *item = card.List1->item(row))
        card.field(field::ClassName)->setText(rules::classNameOfItem(item->text()).left(14));
    const QStringList linesBefore = entryLines();
    const bool bibNext = commitEntryLine(itemData(card.List1, row));
    // The focus moves on only from an open list. When the commit comes from leaving the bib, the
    // list is normally closed and the focus stays where the operator put it.
    if (wasOpen)
        card.field(bibNext ? field::Bib : field::Prefecture)->setFocus();
    card.List1->setVisible(false);
    // A class picked by its number in the class field is the list's item already: the entry
    // lines tell whether the pick changed the card.
    if (row != ClassListIndex || (wasOpen && entryLines() != linesBefore))
        card.markEdited(card.field(field::ClassName));
    ClassListIndex = std::int16_t(row);
    if (st.KeepLicenceClass == 0) {
        // A licence class the pick changes is an edit of the card, as a pick in the box is.
        const QString shown = shownLicenceClass();
        chooseLicenceClass();
        if (shownLicenceClass() != shown)
            card.markEdited(card.cmbLicenseClass);
    }
    list1Guard_ = false;
}

// The code is added to the text because two classes can have the same name, and a change between
// them would not show in the text.
QStringList ClassEntries::entryLines() const
{
    QStringList lines;
    for (int r = 0; r < card.List2->count(); ++r)
        lines << card.List2->item(r)->text() + QLatin1Char('\t') +
                     QString::number(itemData(card.List2, r));
    return lines;
}

// With no item chosen the box shows its placeholder, so replacing that by an item with another
// text counts as a change.
QString ClassEntries::shownLicenceClass() const
{
    const QComboBox *box = card.cmbLicenseClass;
    return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
}

int ClassEntries::entryLineOfEvent(int event) const
{
    for (int r = 0; r < card.List2->count(); ++r)
        if (rules::entryEvent(itemData(card.List2, r)) == event)
            return r;
    return -1;
}

// Writes one line per event: an existing line of the event is replaced, not joined by a second.
// Returns true when a line stands and the bib can be typed next, false when the line was removed
// or none could be made.
bool ClassEntries::commitEntryLine(int classCode)
{
    const int event = card.cmbSyumoku->currentData().toInt();
    const int line = entryLineOfEvent(event);
    QLineEdit *bib = card.field(field::Bib);
    if (classCode == 0) {
        // "(なし)": the event's line goes, and with it the bib.
        if (line >= 0) {
            bib->clear();
            delete card.List2->takeItem(line);
            bib->setEnabled(false);
        }
        return false;
    }
    // Class 5 of event 3 becomes 305, which AddEntryLine splits again with entryEvent and
    // entryClass.
    const int code = classCode + event * 100;
    const QString eventName = card.cmbSyumoku->currentText();
    const QString className = card.field(field::ClassName)->text();
    QListWidgetItem *item = nullptr;
    if (line < 0) {
        if (classCode < 1 || event < 1)
            return false;
        item = new QListWidgetItem(rules::entryListLine(eventName, className, bib->text()));
        card.List2->addItem(item);
    } else {
        // A bib of 0 counts as none. The line then gets three blanks in its bib column, because
        // the column is read back by position.
        const QString bibText = rules::textValue(bib->text()) == 0 ? QString() : bib->text();
        item = card.List2->item(line);
        item->setText(rules::entryListLine(eventName, className, bibText));
        if (bibText.isEmpty()) // three blanks
            item->setText(item->text().chopped(3) + QStringLiteral("   "));
    }
    item->setData(Qt::UserRole, code);
    card.List2->setCurrentItem(item);
    bib->setEnabled(true);
    return true;
}

void ClassEntries::chooseLicenceClass()
{
    QComboBox *box = card.cmbLicenseClass;
    if (box->count() < 1)
        return;
    QStringList items;
    for (int r = 0; r < box->count(); ++r)
        items << box->itemText(r);
    box->setCurrentIndex(rules::chooseLicenceClass(card.field(field::ClassName)->text(), items));
}

// Leaving the bib field commits the class again, which brings the typed bib into the line. The row
// is set back to ClassListIndex first, since List1 may stand on a class that was not committed.
// KeepLicenceClass stops this commit from choosing the licence class anew. SkipClassCommit lasts
// for one departure, whichever field is left.
void ClassEntries::fieldLeft(int index)
{
    if (index == field::Bib && SkipClassCommit == 0 && itemData(card.List1, ClassListIndex) > 0) {
        card.List1->setCurrentRow(ClassListIndex);
        st.KeepLicenceClass = -1;
        List1_DblClick();
        st.KeepLicenceClass = 0;
    }
    SkipClassCommit = 0;
}

void ClassEntries::cmdList2Del_Click()
{
    const int row = card.List2->currentRow();
    if (row < 0 || !card.List2->item(row)->isSelected())
        return;
    // If the line belongs to the event on display, the class, bib and licence class fields show
    // that entry and are reset with it. Lines of other events leave the fields alone.
    if (rules::entryEvent(itemData(card.List2, row)) == card.cmbSyumoku->currentData().toInt()) {
        card.txtRiderDt[field::ClassName]->setText(rules::kNoClass);
        std::int16_t k = 0;
        FindDefaultClass(k);
        card.List1->setCurrentRow(k);
        card.txtRiderDt[field::Bib]->clear();
        // Disabling the focused bib field would run fieldLeft, and ClassListIndex still names the
        // removed class, so the commit could write the entry again.
        if (card.txtRiderDt[field::Bib]->hasFocus())
            SkipClassCommit = -1; // the bib loses the focus here: no class commit on the way
        card.txtRiderDt[field::Bib]->setEnabled(false);
        card.cmbLicenseClass->setCurrentIndex(card.cmbLicenseClass->count() > 0 ? 0 : -1);
    }
    delete card.List2->takeItem(row);
    card.markEdited(card.field(field::ClassName));
}

void ClassEntries::SyumokuRock_Click()
{
    card.cmbSyumoku->setEnabled(!card.cmbSyumoku->isEnabled());
    // Sent after the switch, so true means the event box is now locked.
    emit eventLockChanged(!card.cmbSyumoku->isEnabled());
}

// The event is noted before the box is rebuilt, so that it can be selected again if it still
// exists. The dialog is destroyed before the masters are read. The class list follows the event
// box, and the lines are renamed last.
void ClassEntries::SetKoumoku_Click()
{
    const std::int16_t event = std::int16_t(card.cmbSyumoku->currentData().toInt());
    {
        fomSyumoku dlg(st.ProgramFolder, event, dialogParent_);
        dlg.exec();
    }
    LoadEventCombo(event);
    cmbSyumoku_Click();
    renameEntryLines();
}

// Replaces just the names and keeps each line's code and bib. A record stores codes and bibs, not
// names, so the card is not marked as edited.
void ClassEntries::renameEntryLines()
{
    // The event and class columns from the masters as they are now.
    const QList<common::MasterEntry> events = common::readEventMaster(st.ProgramFolder);
    for (int r = 0; r < card.List2->count(); ++r) {
        const int code = itemData(card.List2, r);
        const int E = rules::entryEvent(code);
        const int C = rules::entryClass(code);
        const common::MasterEntry *e = common::findMasterEntry(events, E);
        const QString eventName =
            e ? e->name
              : QStringLiteral("**ﾒｲﾝ( ") + QString::number(E) + QStringLiteral(")削除**");
        const QList<common::MasterEntry> classes = common::readClassMaster(st.ProgramFolder, E);
        const common::MasterEntry *c = common::findMasterEntry(classes, C);
        const QString className =
            c ? c->name
              : QStringLiteral("**ｻﾌﾞ( ") + QString::number(C) + QStringLiteral(")削除**");
        QListWidgetItem *item = card.List2->item(r);
        const QString bib = item->text().right(3);
        // An empty bib gives the line its usual width; its last three characters are then
        // exchanged for the old ones, blanks and leading zeros included.
        item->setText(rules::entryListLine(eventName, className, QString()).chopped(3) + bib);
    }
}

} // namespace entry
