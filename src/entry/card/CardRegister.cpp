// The entry card and the file store: registering the shown card into the working copy and both
// indexes, loading a stored rider onto the card, deleting a rider and erasing every bib.
#include "entry/card/CardRegister.h"

#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/panes/ListPane.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/IndexFiles.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"
#include "entry/store/mdlVek98.h"

#include "common/EventFile.h"
#include "platform/MsgBox.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QVector>

namespace entry {

namespace card {

// Reads the bib from the last three characters of an entry line. A bib typed with a leading zero
// is a number of its own, kept apart by adding 1000: " 12" gives 12, while "012" gives 1012 and "
// 05" gives 1005. Blank, zero or out-of-range text gives 0, which callers take as no bib.
std::int16_t storedBibOfLine(const QString &line)
{
    const QString t = line.right(3);
    const long long v = rules::textValue(t);
    if (v <= 0 || v > 999)
        return 0;
    if (t.startsWith(QLatin1Char('0')) || t.startsWith(QStringLiteral(" 0")))
        return std::int16_t(v + 1000);
    return std::int16_t(v);
}

// Builds the fixed eight-character date: four for the year, two each for month and day, padded
// with blanks and not zeros. Only the year comes from the text; "1998/04/05" with month 4 and day
// 5 gives "1998 4 5". Without a slash the year is four blanks, and a month or day of 0 or less is
// two blanks.
QString recordDate(const QString &yyMmDd, long long month, long long day)
{
    const qsizetype slash = yyMmDd.indexOf(QLatin1Char('/'));
    const QString year = slash < 0 ? QString() : yyMmDd.left(slash);
    auto part = [](long long v) {
        return v > 0 ? QString::number(v).rightJustified(2, QLatin1Char(' '), true)
                     : QStringLiteral("  ");
    };
    return year.rightJustified(4, QLatin1Char(' '), true) + part(month) + part(day);
}

// Turns the eight-character date back into box text, so "1998 4 5" becomes "1998/ 4/ 5". Padding
// first keeps the slashes in place for short or empty values.
QString dateBoxText(const QString &stored)
{
    const QString d = stored.leftJustified(8, QLatin1Char(' '), true);
    return d.left(4) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.mid(6, 2);
}

// Item 0 and no selection both mean no licence class. Otherwise the code is the text before the
// colon; an item with no code in front of a colon leaves the stored value as it was.
QString licenceClassField(int listIndex, const QString &itemText, const QString &stored)
{
    if (listIndex < 1)
        return QString();
    const qsizetype colon = itemText.indexOf(QLatin1Char(':'));
    if (colon >= 1)
        return itemText.left(colon);
    return stored;
}

// Finds the item for a stored code, the reverse of licenceClassField. The search starts at 1
// because item 0 stands for no class; an item without a colon must match as a whole, and -1 means
// no item matches.
int licenceClassItem(const QStringList &items, const QString &stored)
{
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString &text = items.at(i);
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if ((colon < 0 ? text : text.left(colon)) == stored)
            return int(i);
    }
    return -1;
}

// Riders start at record 2, so the shown card number is the record number less one: record 2 with
// last record 11 reads "1/10".
QString positionText(std::int16_t pos, std::int16_t end)
{
    return QString::number(pos - 1) + QLatin1Char('/') + QString::number(end - 1);
}

} // namespace card

namespace {

WorkStore workStore(const VekState &st)
{
    // The last character of ProgramFolder is cut off here, so the folder must not be empty.
    return WorkStore(st.ProgramFolder.chopped(1));
}

} // namespace

// The dialog parent is also the QObject parent and so owns this object. The card, the classes, the
// lists and the state are held by reference and must outlive it.
CardRegister::CardRegister(EntryCard &card, ClassEntries &classes, ListPane &lists, VekState &state,
                           QWidget *dialogParent)
    : QObject(dialogParent), card(card), classes(classes), lists(lists), st(state),
      dialogParent_(dialogParent)
{
    setObjectName(QStringLiteral("CardRegister"));
}

// ---------------------------------------------------------------------------------------------
// Messages

bool CardRegister::cannotRead(const QString &error)
{
    platform::msgBox(QStringLiteral("作業ファイルを読み込めません。\r") + error,
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                     dialogParent_);
    // The constant false lets a caller report and fail in one statement.
    return false;
}

bool CardRegister::cannotWrite(const QString &error)
{
    platform::msgBox(QStringLiteral("作業ファイルに書き込めません。\r") + error,
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                     dialogParent_);
    return false;
}

namespace {

// A run of writes into both indexes went wrong: *failure (when still empty) names the first index
// whose write failed, by its file and the reason. Always false.
bool indexesFailed(const ClassIndex &classes, const LicenceIndex &licences, QString *failure)
{
    // The licence index is named only when it alone has an error; otherwise the message is about
    // the class index. A message already in *failure stays, so DeleteCard can pass the same string
    // through two runs of writes and report once.
    if (failure && failure->isEmpty())
        *failure = licences.error() != 0 && classes.error() == 0
                       ? indexNotWrittenMessage(licences.path(), licences.error())
                       : indexNotWrittenMessage(classes.path(), classes.error());
    return false;
}

} // namespace

// A failed index write is only reported and never undoes the rider records, because the message
// tells the operator that reopening the file rebuilds the indexes.
void CardRegister::indexesNotWritten(const QString &failure)
{
    platform::msgBox(failure + QStringLiteral("\rファイルを開き直すと索引が作り直されます。"),
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                     dialogParent_);
}

// An error is told in preference to a rebuild, so there is at most one message per lookup. The
// record number is returned in either case.
std::int16_t tellIndexedRecord(const WorkStore::IndexedRecord &found, QWidget *parent)
{
    if (!found.error.isEmpty())
        platform::msgBox(QStringLiteral("索引ファイルを作り直せません。\r") + found.error,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                         parent);
    else if (found.rebuilt)
        platform::msgBox(indexRebuiltMessage(), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, QString(), 1, parent);
    return found.record;
}

std::int16_t
CardRegister::indexedRecord(const std::function<std::int16_t(const WorkStore &)> &lookup)
{
    return tellIndexedRecord(workStore(st).indexedRecord(st.RcodEnd, lookup), dialogParent_);
}

// ---------------------------------------------------------------------------------------------
// Registering

bool CardRegister::CardHasPendingEdits() const
{
    // A card without a rider name never counts as pending, whatever else was typed, so
    // RegisterCard then returns true without writing anything.
    return !card.field(field::RiderName)->text().isEmpty() && st.EditSuspended != 1 &&
           st.CardEdited != 0;
}

// True means the caller may go on, either because there was nothing to register or because it
// succeeded. Only CardEdited == -1 triggers registering here, while CardHasPendingEdits accepts
// any value but 0.
bool CardRegister::registerFirst()
{
    if (st.CardEdited != -1)
        return true;
    return RegisterCard();
}

// Checks everything first, then writes the rider record, then the header count for a new rider,
// then the indexes, and last updates lists and card. RegisterOutcome tells a false result apart: 1
// for an error or a refusal, 2 when the operator cancelled at a bib clash.
bool CardRegister::RegisterCard()
{
    if (!CardHasPendingEdits())
        return true;
    // This must come before the checks, since the clash test, the record and the class index all
    // read the entry lines.
    commitChosenClass();
    QLineEdit *licenceField = card.field(field::Licence);
    const QString licence = rules::padLicence(licenceField->text());
    if (licence != licenceField->text())
        licenceField->setText(licence);
    // Taken before takeRecordSlot changes both numbers, so that refuse can put them back. The date
    // failure below returns directly because no slot has been taken yet.
    const Slot saved{st.RcodPos, st.RcodEnd};
    st.RegisterOutcome = 0;
    std::array<QString, 2> dates;
    if (!card.readDates(dates)) {
        // The date box told the operator what is wrong.
        st.RegisterOutcome = 1;
        return false;
    }
    const WorkStore store = workStore(st);
    takeRecordSlot();
    // A held rider keeps the stored bytes the card does not show (scoring data included); a new
    // one starts from zeros. Nothing is written when the held record cannot be read.
    common::RiderRecord rec;
    QString error;
    if (st.RcodHold != 0 && !common::readRider(store.riderFile(), st.RcodPos, rec, &error)) {
        cannotRead(error);
        return refuse(saved, 1);
    }
    // Text the record cannot hold (a club from the lookup, a machine from Machine.txt...) stops
    // the registration before any file is touched.
    if (!writableCard(rec, dates))
        return refuse(saved, 1);
    const std::int32_t L = licenceValue(licenceField->text().toStdString());
    // The licence is checked before the bibs, so a refusal here comes before any entry line has
    // been blanked.
    if (licenceTaken(store, L))
        return refuse(saved, 1);
    switch (settleBibClashes(store)) {
    case Clash::Settled:
        break;
    case Clash::Cancelled:
        refuse(saved, 2);
        st.WorkFileDirty = 1;
        return false;
    case Clash::Unreadable:
        return refuse(saved, 1);
    }
    // The order matters for a new rider: the record is written before the header counts it, so a
    // failure between the two leaves only an uncounted record past the end. refuse then lowers
    // RcodEnd again, and the next new rider takes the same slot.
    if (!writeCard(store, rec, dates) || (st.RcodHold == 0 && !countNewRecord(store))) {
        st.WorkFileDirty = 1;
        return refuse(saved, 1);
    }
    if (QString failure; !updateIndexes(store, L, &failure))
        indexesNotWritten(failure);
    if (st.RcodHold != 0)
        keepHeldCard(rec);
    else
        listNewRider(rec);
    st.CardEdited = 0;
    card.SetCardForeColor(0);
    if (licenceField->isEnabled())
        licenceField->setFocus();
    st.WorkFileDirty = 1;
    return true;
}

void CardRegister::commitChosenClass()
{
    // A class still highlighted in the class list goes into the entry lines; the licence class
    // stays as the operator chose it.
    st.KeepLicenceClass = -1;
    // The flag is up for this call only; it has to be lowered again so that later choices in the
    // class list are treated normally.
    classes.List1_DblClick();
    st.KeepLicenceClass = 0;
}

// A held rider is written back to its own record; a new one gets the record after the last. With
// RcodEnd 11 a new rider takes 12 and RcodEnd becomes 12, in memory only: the file's header
// follows in countNewRecord, and each failure before that must go through refuse.
void CardRegister::takeRecordSlot()
{
    if (st.RcodHold != 0) {
        st.RcodPos = st.RcodHold;
    } else {
        st.RcodEnd = std::int16_t(st.RcodEnd + 1);
        st.RcodPos = st.RcodEnd;
    }
}

// Gives back the slot taken by takeRecordSlot and notes the outcome. The card and RcodHold are not
// touched, so the operator can correct the card and register again.
bool CardRegister::refuse(const Slot &saved, std::uint8_t outcome)
{
    st.RcodPos = saved.pos;
    st.RcodEnd = saved.end;
    st.RegisterOutcome = outcome;
    return false;
}

// A licence value of 0 or less means none and cannot clash, and neither does an index entry that
// names the card's own record.
bool CardRegister::licenceTaken(const WorkStore &store, std::int32_t licence)
{
    if (licence <= 0)
        return false;
    const std::int16_t other =
        indexedRecord([licence](const WorkStore &s) { return s.licenceIndex().get(licence); });
    if (other == 0 || other == st.RcodPos)
        return false;
    common::RiderRecord r;
    QString error;
    if (!common::readRider(store.riderFile(), other, r, &error))
        return !cannotRead(error);
    platform::msgBox(QStringLiteral("次の選手とﾗｲｾﾝｽNoが重複します。\r\r<ｶｰﾄﾞNo> ") +
                         QString::number(other - 1) + QStringLiteral("    <氏名> ") + r.RiderName +
                         QStringLiteral("　　<所属> ") + r.Prefecture,
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                     dialogParent_);
    return true;
}

// Goes through the entry lines and looks up each bib under its event and class. The changes are
// made in the list and the bib field at once, and the undo below restores both when the operator
// cancels or a record cannot be read.
CardRegister::Clash CardRegister::settleBibClashes(const WorkStore &store)
{
    // Line by line: OK gives up this card's bib, Cancel undoes every OK.
    struct Blanked
    {
        int row;
        QString tail;
    };
    QVector<Blanked> blanked;
    QLineEdit *bibField = card.field(field::Bib);
    const QString bibFieldBefore = bibField->text();
    QListWidget *lines = card.List2;
    auto undo = [&] {
        for (const Blanked &b : blanked) {
            QListWidgetItem *back = lines->item(b.row);
            // Works because a blanked line keeps its length: the three blanks are cut off and the
            // old three characters put back.
            back->setText(back->text().chopped(3) + b.tail);
        }
        bibField->setText(bibFieldBefore);
    };
    for (int i = 0; i < lines->count(); ++i) {
        QListWidgetItem *item = lines->item(i);
        const int code = ClassEntries::itemData(lines, i);
        const QString line = item->text();
        const std::int16_t B = card::storedBibOfLine(line);
        if (B <= 0)
            continue;
        const std::int16_t other = indexedRecord([code, B](const WorkStore &s) {
            return s.classIndex().get(rules::entryEvent(code), rules::entryClass(code), B);
        });
        // The class is free for this bib, or the entry belongs to the rider being registered
        // again.
        if (other == 0 || other == st.RcodPos)
            continue;
        common::RiderRecord r;
        QString error;
        if (!common::readRider(store.riderFile(), other, r, &error)) {
            undo();
            cannotRead(error);
            return Clash::Unreadable;
        }
        if (askGiveUpBib(line, other, r)) {
            bibField->clear();
            // Three blanks replace the bib so that the columns stay in place; the original ending
            // is taken from the copy in line, not from the changed item.
            item->setText(line.chopped(3) + QStringLiteral("   "));
            blanked.append({i, line.right(3)});
            continue;
        }
        undo();
        return Clash::Cancelled;
    }
    return Clash::Settled;
}

bool CardRegister::askGiveUpBib(const QString &line, std::int16_t other,
                                const common::RiderRecord &r)
{
    // The line consists of an event column of 19 bytes, a class column and three bib characters.
    // The first is measured in bytes, so the class column starts at the character count of the cut
    // text and not at 19.
    const QString eventColumn = mdlVek98::CutToBytes(line, 19);
    const QString classColumn = line.mid(eventColumn.size()).chopped(3);
    const QString text = QStringLiteral("次の選手とｾﾞｯｹﾝNoが重複します。\r<ｶｰﾄﾞNo> ") +
                         QString::number(other - 1) + QStringLiteral("    ") + r.RiderName +
                         QStringLiteral(" 、 ") + eventColumn.trimmed() + QStringLiteral(" 、") +
                         classColumn.trimmed() + QStringLiteral(" 、") + line.right(3).trimmed() +
                         QStringLiteral("\r\r（ゼッケン）を削除して登録しますか？");
    return platform::msgBox(text, platform::MsgButtons::OkCancel, platform::MsgIcon::None,
                            QString(), 2, dialogParent_) == platform::MsgResult::Ok;
}

// Takes the record by value: the card is filled into a copy just to test it, and the caller's
// record stays as read until writeCard.
bool CardRegister::writableCard(common::RiderRecord rec, const std::array<QString, 2> &dates)
{
    card.fillRecord(rec, dates);
    return platform::writableOrTold(rec.unwritable(), QString(), dialogParent_);
}

bool CardRegister::writeCard(const WorkStore &store, common::RiderRecord &rec,
                             const std::array<QString, 2> &dates)
{
    // A rider is written in place or as the one new record after the last; never further out.
    if (st.RcodPos < 2 || st.RcodPos > st.RcodEnd || (st.RcodHold == 0 && st.RcodPos != st.RcodEnd))
        return cannotWrite(
            QStringLiteral("カードNo %1 は作業ファイルの範囲外です。").arg(st.RcodPos - 1));
    // The record is passed by reference because RegisterCard needs it afterwards, as written, for
    // the lists and the held state.
    card.fillRecord(rec, dates);
    classes.fillEntries(rec);
    QString error;
    if (common::writeRider(store.riderFile(), st.RcodPos, rec, common::TextPad::Nul, nullptr,
                           &error))
        return true;
    return cannotWrite(error);
}

bool CardRegister::countNewRecord(const WorkStore &store)
{
    // The header counts the new record; until then the record written past the end is ignored.
    common::EventHeader header;
    QString error;
    // The header is read first so that only the record count changes and its other values are
    // written back as they were.
    if (!store.readHeaderView(header, &error))
        return cannotRead(error);
    header.LastRecordNo = st.RcodPos;
    if (!store.writeHeaderView(header, nullptr, &error))
        return cannotWrite(error);
    return true;
}

// Old entries are removed before new ones are put, so an unchanged bib or licence is cleared and
// then set again; the other way round it would be lost. Each write stands before "&& ok", so one
// failure does not keep the remaining writes from being tried.
bool CardRegister::updateIndexes(const WorkStore &store, std::int32_t licence, QString *failure)
{
    // The held record's old entries go (only where they still name it), the card's entries come.
    bool ok = true;
    const ClassIndex index = store.classIndex();
    if (st.RcodHold > 0) {
        // A held slot is the index offset plus one, so that 0 can mean empty: offset 0 is kept as
        // 1.
        for (const std::int32_t slot : st.HeldBibSlots)
            if (slot > 0 && index.getAt(slot - 1) == st.RcodPos)
                ok = index.putAt(slot - 1, 0) && ok;
    }
    st.HeldBibSlots.fill(0);
    QListWidget *lines = card.List2;
    for (int i = 0; i < lines->count(); ++i) {
        const std::int16_t B = card::storedBibOfLine(lines->item(i)->text());
        const int code = ClassEntries::itemData(lines, i);
        if (B > 0)
            ok = index.put(rules::entryEvent(code), rules::entryClass(code), B, st.RcodPos) && ok;
    }
    const LicenceIndex licences = store.licenceIndex();
    if (st.RcodHold > 0) {
        const std::int32_t held = licenceValue(st.HeldLicence.toStdString());
        if (held > 0 && licences.get(held) == st.RcodPos)
            ok = licences.put(held, 0) && ok;
    }
    if (licence > 0)
        ok = licences.put(licence, st.RcodPos) && ok;
    return ok || indexesFailed(index, licences, failure);
}

// The rider stays on the card after registering, so the held licence and bib slots must be set to
// what was just written. Without that, the next registration or deletion would look for the old
// entries and leave the new ones behind.
void CardRegister::keepHeldCard(const common::RiderRecord &rec)
{
    const int row = PosiSyon(*lists.dataListModel, st.RcodPos);
    if (row >= 0)
        lists.dataListModel->setText(row, rec.RiderName);
    const int srow = PosiSyon(*lists.serchListModel, st.RcodPos);
    if (srow >= 0)
        lists.serchListModel->setText(srow, rec.RiderName);
    st.HeldLicence = rec.LicenceNo;
    for (int k = 0; k < common::kEntries; ++k) {
        const std::int16_t bib = rec.EntryBibs[std::size_t(k)];
        // An entry without a bib has no place in the class index; its -1 becomes slot 0 below,
        // which the removal loops skip.
        const std::int32_t offset =
            bib != 0 ? ClassIndex::offsetOfEntry(rec.EntryCodes[std::size_t(k)], bib) : -1;
        st.HeldBibSlots[std::size_t(k)] = offset >= 0 ? offset + 1 : 0;
    }
}

// The new record is the highest, so appending keeps the list in record order. The card is then
// emptied and RcodHold set to 0, which makes the next registration a new rider again.
void CardRegister::listNewRider(const common::RiderRecord &rec)
{
    lists.dataListModel->append(rec.RiderName, st.RcodPos);
    lists.DataList->scrollTo(lists.dataListModel->index(lists.dataListModel->count() - 1),
                             QAbstractItemView::PositionAtTop);
    lists.showDataCounter(lists.selectedDataRow(), st.RcodEnd - 1);
    classes.ClearCard();
    st.RcodHold = 0;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool CardRegister::RiderGet(std::int16_t AddRes)
{
    // Loads a rider from record 2 up to RcodEnd. From the moment RcodHold is set, RegisterCard
    // writes over this record instead of adding one. RcodPos is not set here; that is up to the
    // caller.
    common::RiderRecord rec;
    QString error;
    if (AddRes < 2 || AddRes > st.RcodEnd)
        return cannotRead(
            QStringLiteral("カードNo %1 は作業ファイルにありません。").arg(AddRes - 1));
    if (!common::readRider(workStore(st).riderFile(), AddRes, rec, &error))
        return cannotRead(error); // the card stays as it was
    st.RcodHold = AddRes;
    card.DateEditKey = 0;
    card.showRecord(rec);
    classes.showEntries(rec);
    classes.cmbSyumoku_Click();
    card.SetCardForeColor(0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Deleting

bool CardRegister::DeleteCard()
{
    // Keeps the records without gaps by moving the last one into the hole. Deleting 5 of 12 copies
    // record 12 to 5 and sets the header to 11; deleting 12 itself changes only the header. The
    // index entries to drop come from the held state, so RcodPos must be the rider held on the
    // card. RcodPos, RcodHold and the card's contents are left for the caller to settle.
    const std::int16_t gone = st.RcodPos;
    const std::int16_t last = st.RcodEnd;
    const WorkStore store = workStore(st);
    const QString work = store.riderFile();
    // Everything is read before anything is written.
    common::EventHeader header;
    common::RecordBytes goneBytes{};
    common::RecordBytes lastBytes{};
    QString error;
    if (!store.readHeaderView(header, &error) ||
        (gone < last && (!common::readRecord(work, gone, goneBytes, &error) ||
                         !common::readRecord(work, last, lastBytes, &error))))
        return cannotRead(error);
    // The last record moves into the hole, then the header stops counting the last slot; when
    // the header cannot be written the hole gets its rider back.
    if (gone < last &&
        !common::writeRecord(work, gone, lastBytes.data(), common::kRecordSize, &error))
        return cannotWrite(error);
    header.LastRecordNo = last - 1;
    if (!store.writeHeaderView(header, nullptr, &error)) {
        if (gone < last)
            common::writeRecord(work, gone, goneBytes.data());
        return cannotWrite(error);
    }
    // Stays empty when the last record itself is deleted; dropFromLists can use it all the same,
    // because that row is then removed.
    common::RiderRecord moved;
    if (gone < last)
        moved = common::RiderRecord::fromBytes(QByteArray(lastBytes.data(), common::kRecordSize));
    QString failure;
    // Dropping must come before moving. If both riders have the same licence and the index names
    // record 12, dropping 5 leaves it alone and the move turns it into 5; in the reverse order the
    // drop would find 5 and erase the moved rider's entry.
    bool indexed = dropIndexEntriesOf(gone, &failure);
    // The move stands before "&& indexed", so it runs even when dropping failed.
    if (gone < last)
        indexed = moveIndexEntries(moved, last, gone, &failure) && indexed;
    if (!indexed)
        indexesNotWritten(failure);
    dropFromLists(gone, last, moved);
    st.RcodEnd = std::int16_t(last - 1);
    return true;
}

bool CardRegister::dropIndexEntriesOf(std::int16_t gone, QString *failure)
{
    // The deleted rider's entries, where they still name him.
    bool ok = true;
    const WorkStore store = workStore(st);
    const ClassIndex index = store.classIndex();
    for (const std::int32_t slot : st.HeldBibSlots)
        if (slot > 0 && index.getAt(slot - 1) == gone)
            ok = index.putAt(slot - 1, 0) && ok;
    st.HeldBibSlots.fill(0);
    const LicenceIndex licences = store.licenceIndex();
    const std::int32_t held = licenceValue(st.HeldLicence.toStdString());
    if (held > 0 && licences.get(held) == gone)
        ok = licences.put(held, 0) && ok;
    return ok || indexesFailed(index, licences, failure);
}

bool CardRegister::moveIndexEntries(const common::RiderRecord &moved, std::int16_t from,
                                    std::int16_t to, QString *failure)
{
    // The moved rider's entries follow it, where they still name its old record.
    bool ok = true;
    const WorkStore store = workStore(st);
    const LicenceIndex licences = store.licenceIndex();
    const std::int32_t L = licenceValue(moved.LicenceNo.toStdString());
    if (L > 0 && licences.get(L) == from)
        ok = licences.put(L, to) && ok;
    const ClassIndex index = store.classIndex();
    // The moved rider is not on the card, so its slots are worked out from its record. The first
    // code 0 ends the entries, while an entry without a bib is only skipped.
    for (int k = 0; k < common::kEntries; ++k) {
        const std::int16_t code = moved.EntryCodes[std::size_t(k)];
        if (code == 0)
            break;
        const std::int16_t bib = moved.EntryBibs[std::size_t(k)];
        if (bib == 0)
            continue;
        const std::int32_t offset = ClassIndex::offsetOfEntry(code, bib);
        if (offset >= 0 && index.getAt(offset) == from)
            ok = index.putAt(offset, to) && ok;
    }
    return ok || indexesFailed(index, licences, failure);
}

void CardRegister::dropFromLists(std::int16_t gone, std::int16_t last,
                                 const common::RiderRecord &moved)
{
    RecordList &data = *lists.dataListModel;
    // The rows stand for records in order, so the hole's row takes the moved rider's name and the
    // last row goes. The row keeps its record number, which is now the moved rider's.
    const int row = PosiSyon(data, gone);
    if (row >= 0) {
        data.setText(row, moved.RiderName);
        data.removeAt(data.count() - 1);
    }
    // A moved rider listed in the search list takes its new place in record order.
    RecordList &found = *lists.serchListModel;
    const int srow = PosiSyon(found, gone);
    const int lastRow = found.count() - 1;
    // The list is in record order, so the highest record can only be in its last row.
    const bool lastIsMoved = lastRow >= 0 && found.itemData(lastRow) == last;
    // Take rows for records 3, 5 and 12, with 5 deleted and 12 moved: row 5 takes the name from 12
    // and the last row goes. If the last row is not the moved rider, the deleted one's row is
    // simply removed.
    if (srow >= 0) {
        if (lastIsMoved) {
            found.setText(srow, found.text(lastRow));
            found.removeAt(lastRow);
        } else {
            found.removeAt(srow);
        }
    } else if (lastIsMoved && gone < last) {
        // The deleted rider was not listed but the moved one is. Rows 3, 8 and 12 with 5 deleted
        // become 3, 5 and 8: the name leaves the end and goes in before the first record not below
        // 5.
        const QString name = found.text(lastRow);
        found.removeAt(lastRow);
        int at = 0;
        while (at < found.count() && found.itemData(at) < gone)
            ++at;
        found.insert(at, name, gone);
    }
    st.SerchMax = std::int16_t(found.count());
}

// ---------------------------------------------------------------------------------------------
// Erasing every bib

void CardRegister::EraseAllBibs()
{
    // Asks, registers a pending card, clears the bibs in all rider records, saves, and only then
    // empties the class index. If the records cannot all be written, the index is left alone.
    if (lists.dataListModel->count() == 0)
        return;
    if (platform::msgBox(QStringLiteral("全選手をゼッケン番号なしに変更します。\rよろしいですか？"),
                         platform::MsgButtons::YesNo, platform::MsgIcon::Question, QString(), 2,
                         dialogParent_) != platform::MsgResult::Yes)
        return;
    // A card that cannot be registered keeps its edits and nothing is erased.
    if (st.CardEdited == -1 && !RegisterCard())
        return;
    // Read after the registration, which may change it, and put back once the save command has
    // run.
    const std::int16_t pos = st.RcodPos;
    const WorkStore store = workStore(st);
    if (!eraseBibsOfEveryRider(store.riderFile()))
        return;
    st.WorkFileDirty = 1;
    if (SaveCommand)
        SaveCommand();
    if (QString failure;
        !WorkStore::emptyIndex(store.classIndexFile(), store.classTemplate(), &failure))
        indexesNotWritten(failure);
    st.RcodPos = pos;
    // The shown card still has the old bibs, so it is loaded again. The range test avoids the
    // error message RiderGet would give for a position without a rider.
    const bool selected = lists.DataList->selectionModel()->hasSelection() ||
                          lists.SerchList->selectionModel()->hasSelection();
    if (selected && st.RcodPos >= 2 && st.RcodPos <= st.RcodEnd)
        RiderGet(st.RcodPos);
}

bool CardRegister::eraseBibsOfEveryRider(const QString &work)
{
    // Every rider is read before the first one is written: a rider that cannot be read leaves
    // all of them as they were.
    std::vector<common::RiderRecord> riders(std::size_t(std::max(0, st.RcodEnd - 1)));
    QString error;
    // Record r is kept at r - 2 because riders start at record 2: with RcodEnd 11 there are ten,
    // at places 0 to 9.
    for (std::int32_t r = 2; r <= st.RcodEnd; ++r)
        if (!common::readRider(work, r, riders[std::size_t(r - 2)], &error))
            return cannotRead(error);
    for (std::int32_t r = 2; r <= st.RcodEnd; ++r) {
        common::RiderRecord &rec = riders[std::size_t(r - 2)];
        // Only the bibs go; the event and class codes of the entries stay.
        rec.EntryBibs.fill(0);
        if (!common::writeRider(work, r, rec, common::TextPad::Nul, nullptr, &error)) {
            // Earlier riders may already have been written without bibs, so the work file counts
            // as changed even though the run failed.
            st.WorkFileDirty = 1;
            return cannotWrite(error);
        }
    }
    return true;
}

} // namespace entry
