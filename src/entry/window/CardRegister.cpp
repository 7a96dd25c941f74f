// The entry card and the file store: registering the shown card into the working copy and both
// indexes, loading a stored rider onto the card, deleting a rider, erasing every bib, the card
// toolbar with its F1 and F4 menu commands, and the data list's selection handler.
#include "CardRegister.h"
#include "MenuFind.h"
#include "fomVekMan.h"

#include "VekManRules.h"

#include "common/EventFile.h"
#include "common/Masters.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/store/IndexFiles.h"
#include "entry/store/WorkStore.h"
#include "entry/store/mdlVek98.h"
#include "platform/MsgBox.h"
#include "platform/OleColor.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QVector>

namespace entry {

namespace card {

// The bib is the line's last three characters. A leading zero is kept by adding 1000, since the
// number alone would lose it: "012" gives 1012, " 05" gives 1005 and " 12" gives 12. A value of 0
// or less, or above 999, gives 0, which means no bib.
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

// Builds the eight-character date of a record: four for the year, two each for month and day,
// padded with blanks on the left. Year "1998", month 4 and day 12 give "1998 412". A month or day
// of 0 or less becomes two blanks, and text without a slash gives a blank year, so the length is
// eight in every case.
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

// The way back from recordDate: "1998 412" becomes "1998/ 4/12". Padding to eight first makes an
// empty or short stored date give blanks between the slashes.
QString dateBoxText(const QString &stored)
{
    const QString d = stored.leftJustified(8, QLatin1Char(' '), true);
    return d.left(4) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.mid(6, 2);
}

// Item 0 and no selection both store an empty class. Otherwise the part before the colon is
// stored, so "A1:text" gives "A1"; an item without a colon, or with nothing before it, leaves the
// stored value as it was.
QString licenceClassField(int listIndex, const QString &itemText, const QString &stored)
{
    if (listIndex < 1)
        return QString();
    const qsizetype colon = itemText.indexOf(QLatin1Char(':'));
    if (colon >= 1)
        return itemText.left(colon);
    return stored;
}

// Record 1 is the header, so both numbers are shown one lower: record 2 with last record 11 reads
// "1/10".
QString positionText(std::int16_t pos, std::int16_t end)
{
    return QString::number(pos - 1) + QLatin1Char('/') + QString::number(end - 1);
}

} // namespace card

namespace {

// The card's text fields and the record fields they are stored in; the name comes before its
// reading, since a new name trims the reading field.
struct CardTextField
{
    int index;
    QString common::RiderRecord::*field;
};
// RegisterCard and RiderGet both walk this table, so a field added here is saved and loaded alike.
const CardTextField kCardTextFields[] = {
    {field::Licence, &common::RiderRecord::LicenceNo},
    {field::Prefecture, &common::RiderRecord::Prefecture},
    {field::RiderName, &common::RiderRecord::RiderName},
    {field::Reading, &common::RiderRecord::NameReading},
    {field::Address1, &common::RiderRecord::Address1},
    {field::Address2, &common::RiderRecord::Address2},
    {field::Phone, &common::RiderRecord::Phone},
    {field::Club, &common::RiderRecord::Club},
    {field::EmergencyPhone, &common::RiderRecord::EmergencyPhone},
    {field::EntryFee, &common::RiderRecord::EntryFee},
    {field::Remarks, &common::RiderRecord::Remarks},
    {field::Assistant, &common::RiderRecord::AssistantName},
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kNewCardBack = 0xFF80FF;

// Sets two palette roles because edit boxes paint their background from Base and plain widgets
// such as labels from Window.
void setBackColor(QWidget *w, std::uint32_t bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, platform::oleColor(bgr));
    p.setColor(QPalette::Window, platform::oleColor(bgr));
    w->setPalette(p);
}

// The part of the card that the era date boxes give for a record date.
QString dateOfBox(wakoyo::Us6NenGow *box)
{
    return card::recordDate(box->YyMmDd(), rules::textValue(box->Months().toString()),
                            rules::textValue(box->Days().toString()));
}

// The postal box as stored: the code with its hyphen, or nothing while no digit was typed.
QString postalText(const QLineEdit *box)
{
    // The input mask shows its hyphen even in an empty box, so the displayed text is not empty
    // then; only a digit proves that something was typed.
    const QString shown = box->displayText();
    for (const QChar c : shown)
        if (c.isDigit())
            return shown;
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring

void fomVekMan::connectCardCommands()
{
    // Positions count from 1 and the button array from 0. Position 4 is passed over, and
    // Toolbar2_ButtonClick has no case for it.
    for (int pos = 2; pos <= 11; ++pos) {
        if (pos == 4)
            continue;
        QAction *a = toolbar2Buttons[std::size_t(pos - 1)];
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, pos] { Toolbar2_ButtonClick(pos); });
    }
    MenuBarNew = findMenuAction(menuBar(), QStringLiteral("新規カード"));
    AllCancel = findMenuAction(menuBar(), QStringLiteral("キャンセルして新規入力"));
    NumberAllErase = findMenuAction(menuBar(), QStringLiteral("ゼッケン全削除(&E)"));
    if (MenuBarNew) {
        MenuBarNew->setEnabled(true);
        connect(MenuBarNew, &QAction::triggered, this, &fomVekMan::MenuBarNew_Click);
    }
    if (AllCancel) {
        AllCancel->setEnabled(true);
        connect(AllCancel, &QAction::triggered, this, &fomVekMan::AllCancel_Click);
    }
    if (NumberAllErase) {
        NumberAllErase->setEnabled(true);
        connect(NumberAllErase, &QAction::triggered, this, &fomVekMan::EraseAllBibs);
    }
    QAction *eraseButton = toolbar1Buttons[22];
    eraseButton->setEnabled(true);
    connect(eraseButton, &QAction::triggered, this, &fomVekMan::EraseAllBibs);
    // This signal also comes when the program itself changes the selection; dataListGuard_ is what
    // lets DataList_Click tell the two apart.
    connect(DataList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { DataList_Click(); });
}

// ---------------------------------------------------------------------------------------------
// Registering

bool fomVekMan::CardHasPendingEdits() const
{
    // A card without a rider name does not count as edited, whatever else was typed, so
    // RegisterCard reports success for it and writes nothing.
    return !txtRiderDt[field::RiderName]->text().isEmpty() && st.EditSuspended != 1 &&
           st.CardEdited != 0;
}

// Stores the shown card as the held rider or, when RcodHold is 0, as a new one. The date, licence
// and bib checks come before the first index write; the indexes follow, then the record, then the
// lists and the header. True also means that there was nothing to store, so callers may move on.
// RegisterOutcome is 1 after a wrong date, a duplicate licence or a failed write, and 2 when the
// operator declined to give up a bib.
bool fomVekMan::RegisterCard()
{
    if (!CardHasPendingEdits())
        return true;
    // A class still highlighted in the class list goes into the entry lines; the licence class
    // stays as the operator chose it.
    st.KeepLicenceClass = -1;
    List1_DblClick();
    st.KeepLicenceClass = 0;
    const QString licence = rules::padLicence(txtRiderDt[field::Licence]->text());
    if (licence != txtRiderDt[field::Licence]->text())
        txtRiderDt[field::Licence]->setText(licence);
    // A new rider's number is taken before the checks, so refuse() has to put both values back.
    // The date check runs before that and can return without it.
    const std::int16_t savedPos = st.RcodPos;
    const std::int16_t savedEnd = st.RcodEnd;
    st.RegisterOutcome = 0;
    auto refuse = [&](std::uint8_t outcome) {
        st.RcodPos = savedPos;
        st.RcodEnd = savedEnd;
        st.RegisterOutcome = outcome;
        return false;
    };
    // Dates: the date box tells the operator what is wrong.
    std::array<QString, 2> dates;
    // Box 0 is the renewal date and box 1 the birth date; both strings are kept here until the
    // record is filled.
    for (int i = 0; i < 2; ++i) {
        wakoyo::Us6NenGow *box = txtNenGetu[std::size_t(i)];
        if (box->ErrCheck(true)) {
            st.RegisterOutcome = 1;
            box->setFocus();
            return false;
        }
        dates[std::size_t(i)] = dateOfBox(box);
    }
    const WorkStore store(ProgramFolder.chopped(1));
    const QString work = store.riderFile();
    // A held rider keeps its record number; a new one takes the next: with RcodEnd 11 it becomes
    // record 12. The number must be settled here because the duplicate checks compare index
    // entries with RcodPos.
    if (st.RcodHold != 0) {
        st.RcodPos = st.RcodHold;
    } else {
        st.RcodEnd = std::int16_t(st.RcodEnd + 1);
        st.RcodPos = st.RcodEnd;
    }
    // Licence check.
    const LicenceIndex licences = store.licenceIndex();
    const std::int32_t L = licenceValue(txtRiderDt[field::Licence]->text().toStdString());
    if (L > 0) {
        const std::int16_t other = licences.get(L);
        // 0 means that the licence is free, and the rider's own number is no duplicate: a held
        // rider registered again finds itself here.
        if (other != 0 && other != st.RcodPos) {
            common::RiderRecord r;
            common::readRider(work, other, r);
            platform::msgBox(QStringLiteral("次の選手とﾗｲｾﾝｽNoが重複します。\r\r<ｶｰﾄﾞNo> ") +
                                 QString::number(other - 1) + QStringLiteral("    <氏名> ") +
                                 r.RiderName + QStringLiteral("　　<所属> ") + r.Prefecture,
                             platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1,
                             this);
            return refuse(1);
        }
    }
    // Bib check, line by line; OK gives up this card's bib, Cancel undoes every OK.
    const ClassIndex classes = store.classIndex();
    struct Blanked
    {
        int row;
        QString tail;
    };
    QVector<Blanked> blanked;
    const QString bibFieldBefore = txtRiderDt[field::Bib]->text();
    for (int i = 0; i < List2->count(); ++i) {
        QListWidgetItem *item = List2->item(i);
        const int code = itemData(List2, i);
        // A code packs event and class into one number, the class in the last two digits: 312 is
        // event 3, class 12.
        const int C = code % 100;
        const int E = (code - C) / 100;
        const QString line = item->text();
        const std::int16_t B = card::storedBibOfLine(line);
        if (B <= 0)
            continue;
        // A bib with a leading zero is looked up in its 1000-higher form, the same form that is
        // put into the index and the record further down.
        const std::int16_t other = classes.get(E, C, B);
        if (other == 0 || other == st.RcodPos)
            continue;
        common::RiderRecord r;
        common::readRider(work, other, r);
        // The event column is measured in bytes, since its text may be double-byte, while the
        // class column starts at the character where that cut ended and runs up to the three bib
        // characters.
        const QString eventColumn = mdlVek98::CutToBytes(line, 19);
        const QString classColumn = line.mid(eventColumn.size()).chopped(3);
        const QString text = QStringLiteral("次の選手とｾﾞｯｹﾝNoが重複します。\r<ｶｰﾄﾞNo> ") +
                             QString::number(other - 1) + QStringLiteral("    ") + r.RiderName +
                             QStringLiteral(" 、 ") + eventColumn.trimmed() +
                             QStringLiteral(" 、") + classColumn.trimmed() + QStringLiteral(" 、") +
                             line.right(3).trimmed() +
                             QStringLiteral("\r\r（ゼッケン）を削除して登録しますか？");
        if (platform::msgBox(text, platform::MsgButtons::OkCancel, platform::MsgIcon::None,
                             QString(), 2, this) == platform::MsgResult::Ok) {
            // The bib goes from the box as well as from the line, and the old three characters are
            // noted so that a later Cancel can restore them. The loop then goes on, so each
            // clashing line gets its own question.
            txtRiderDt[field::Bib]->clear();
            item->setText(line.chopped(3) + QStringLiteral("   "));
            blanked.append({i, line.right(3)});
            continue;
        }
        // Cancel on one line also takes back the bibs given up on the lines before it, so the card
        // looks as it did before the check.
        for (const Blanked &b : blanked) {
            QListWidgetItem *back = List2->item(b.row);
            back->setText(back->text().chopped(3) + b.tail);
        }
        txtRiderDt[field::Bib]->setText(bibFieldBefore);
        // Only the state that this sets matters here; leaving the method is done by the test after
        // the loop.
        refuse(2);
        break;
    }
    // RegisterOutcome was zeroed before the checks, so any other value here means that a bib
    // question was answered with Cancel.
    if (st.RegisterOutcome != 0) {
        st.WorkFileDirty = 1;
        return false;
    }
    // Indexes: the held record's old entries go (only where they still name it), the card's
    // entries come.
    if (st.RcodHold > 0) {
        // The slots hold the index offset plus 1, so that 0 can stand for none. Removal must come
        // before the card's entries are put in: an unchanged bib lands on the same place and would
        // otherwise be wiped again.
        for (const std::int32_t slot : st.HeldBibSlots)
            if (slot > 0 && classes.getAt(slot - 1) == st.RcodPos)
                classes.putAt(slot - 1, 0);
    }
    st.HeldBibSlots.fill(0);
    for (int i = 0; i < List2->count(); ++i) {
        const std::int16_t B = card::storedBibOfLine(List2->item(i)->text());
        if (B > 0)
            classes.put(rules::entryEvent(itemData(List2, i)),
                        rules::entryClass(itemData(List2, i)), B, st.RcodPos);
    }
    if (st.RcodHold > 0) {
        // The same order as for the bibs: the old licence goes first, so an unchanged one is
        // written back by the put below. A licence value of 0 or less gets no entry.
        const std::int32_t held = licenceValue(st.HeldLicence.toStdString());
        if (held > 0 && licences.get(held) == st.RcodPos)
            licences.put(held, 0);
    }
    if (L > 0)
        licences.put(L, st.RcodPos);

    // The record: a held rider's stored bytes (scoring data included) or all zeros.
    common::RiderRecord rec;
    if (st.RcodHold != 0)
        common::readRider(work, st.RcodPos, rec);
    for (const CardTextField &f : kCardTextFields)
        rec.*f.field = txtRiderDt[std::size_t(f.index)]->text();
    rec.Machine1 = cmbRiderDt[0]->currentText();
    rec.Machine2 = cmbRiderDt[1]->currentText();
    rec.PostalCode = postalText(mskEdUbin0);
    rec.RenewalDate = dates[0];
    rec.BirthDate = dates[1];
    rec.Spare10 = QString(10, QLatin1Char(' '));
    // Lines fill the entries from the front and the rest become zero. RiderGet and DeleteCard stop
    // at the first zero code, so there must be no gap between used entries.
    for (int k = 0; k < common::kEntries; ++k) {
        const bool line = k < List2->count();
        rec.EntryCodes[std::size_t(k)] = line ? itemData(List2, k) : std::int16_t(0);
        rec.EntryBibs[std::size_t(k)] =
            line ? card::storedBibOfLine(List2->item(k)->text()) : std::int16_t(0);
    }
    // The stored value handed in is the one just read from the held record; it survives when the
    // chosen item has no class code before a colon.
    rec.LicenceClass = card::licenceClassField(cmbLicenseClass->currentIndex(),
                                               cmbLicenseClass->currentText(), rec.LicenceClass);
    QString error;
    if (!common::writeRider(work, st.RcodPos, rec, common::TextPad::Nul, nullptr, &error)) {
        platform::msgBox(QStringLiteral("作業ファイルに書き込めません。\r") + error,
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical, QString(), 1, this);
        st.WorkFileDirty = 1;
        // Puts RcodPos and RcodEnd back, so a new rider whose record could not be written is not
        // counted.
        return refuse(1);
    }
    if (st.RcodHold != 0) {
        // The name may have changed, so both lists are updated. A negative row means that the
        // rider is not in that list, which is normal for the search list.
        const int row = PosiSyon(*dataListModel, st.RcodPos);
        if (row >= 0)
            dataListModel->setText(row, rec.RiderName);
        const int srow = PosiSyon(*serchListModel, st.RcodPos);
        if (srow >= 0)
            serchListModel->setText(srow, rec.RiderName);
        st.HeldLicence = rec.LicenceNo;
        // The held card stays on screen and may be registered again, so its licence and index
        // places are noted anew; the next registration removes exactly these entries.
        for (int k = 0; k < common::kEntries; ++k) {
            const std::int16_t bib = rec.EntryBibs[std::size_t(k)];
            const std::int32_t offset =
                bib != 0 ? ClassIndex::offsetOfEntry(rec.EntryCodes[std::size_t(k)], bib) : -1;
            st.HeldBibSlots[std::size_t(k)] = offset >= 0 ? offset + 1 : 0;
        }
    } else {
        // Appending keeps the data list in record order, with record r in row r - 2. The toolbar
        // steps rely on that when they turn a position into a row.
        dataListModel->append(rec.RiderName, st.RcodPos);
        DataList->scrollTo(dataListModel->index(dataListModel->count() - 1),
                           QAbstractItemView::PositionAtTop);
        const QModelIndex current = DataList->selectionModel()->currentIndex();
        // A current row can exist without being selected; it then counts as -1, and the counter
        // reads 0 of the riders present.
        const int selected = DataList->selectionModel()->isSelected(current) ? current.row() : -1;
        lblDSLmsg[0]->setText(QString::number(selected + 1) + QLatin1Char('/') +
                              QString::number(st.RcodEnd - 1));
        common::EventHeader header;
        if (store.readHeaderView(header, &error)) {
            // The count goes up only after the record itself has been written, so the header does
            // not count a record that is not there yet.
            header.LastRecordNo = st.RcodPos;
            store.writeHeaderView(header, nullptr, &error);
        }
        // The card is emptied for the next new rider. RcodPos stays on the one just stored, which
        // the step to the left makes use of.
        ClearCard();
        st.RcodHold = 0;
    }
    st.CardEdited = 0;
    SetCardForeColor(0);
    if (txtRiderDt[field::Licence]->isEnabled())
        txtRiderDt[field::Licence]->setFocus();
    st.WorkFileDirty = 1;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

void fomVekMan::RiderGet(std::int16_t AddRes)
{
    // Loads a record onto the card and makes it the held one. The licence and the index places
    // noted here are what RegisterCard and DeleteCard later remove. RcodPos is not touched; a
    // caller that needs it to match sets it.
    const WorkStore store(ProgramFolder.chopped(1));
    common::RiderRecord rec;
    common::readRider(store.riderFile(), AddRes, rec);
    st.RcodHold = AddRes;
    ChangeArmed = 0;
    DateEditKey = 0;
    // Texts.
    for (const CardTextField &f : kCardTextFields)
        txtRiderDt[std::size_t(f.index)]->setText(rec.*f.field);
    cmbRiderDt[0]->setEditText(rec.Machine1);
    cmbRiderDt[1]->setEditText(rec.Machine2);
    // In this mask 0 is an optional digit and the blank character is a space, so an empty postal
    // code shows just the hyphen, the case that postalText recognises.
    mskEdUbin0->setInputMask(QStringLiteral("000-0000; "));
    mskEdUbin0->setText(rec.PostalCode);
    st.HeldLicence = rec.LicenceNo;
    txtNenGetu[0]->setText(card::dateBoxText(rec.RenewalDate));
    txtNenGetu[1]->setText(card::dateBoxText(rec.BirthDate));
    if (rec.LicenceClass.isEmpty()) {
        cmbLicenseClass->setCurrentIndex(cmbLicenseClass->count() > 0 ? 0 : -1);
    } else {
        // Item 0 stands for no class, as in licenceClassField, so the search starts at 1 and takes
        // the first item containing the stored code.
        for (int i = 1; i < cmbLicenseClass->count(); ++i) {
            if (cmbLicenseClass->itemText(i).contains(rec.LicenceClass)) {
                cmbLicenseClass->setCurrentIndex(i);
                break;
            }
        }
    }
    // Entry lines and the class-index places of their bibs.
    List2->clear();
    st.HeldBibSlots.fill(0);
    for (int k = 0; k < common::kEntries; ++k) {
        const std::int16_t code = rec.EntryCodes[std::size_t(k)];
        // The first code below 1 ends the entries; whatever lies behind it is not shown.
        if (code < 1)
            break;
        const std::int16_t bib = rec.EntryBibs[std::size_t(k)];
        AddEntryLine(code, bib);
        if (bib != 0) {
            const std::int32_t offset = ClassIndex::offsetOfEntry(code, bib);
            // Stored one higher than the offset, so that offset 0 differs from "no place"; a
            // negative offset also becomes 0.
            st.HeldBibSlots[std::size_t(k)] = offset >= 0 ? offset + 1 : 0;
        }
    }
    cmbSyumoku_Click();
    SetCardForeColor(0);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void fomVekMan::DeleteCard()
{
    // Removes the rider at RcodPos and keeps records 2 to N free of gaps by moving the last one
    // into the hole. Deleting 5 of 12 copies record 12 to 5, turns its index entries from 12 to 5
    // and leaves 11 as the last. HeldLicence and HeldBibSlots must still belong to the rider being
    // deleted, since his index entries are found through them.
    const WorkStore store(ProgramFolder.chopped(1));
    const QString work = store.riderFile();
    const ClassIndex classes = store.classIndex();
    const LicenceIndex licences = store.licenceIndex();
    const std::int16_t gone = st.RcodPos;
    const std::int16_t last = st.RcodEnd;
    // The deleted rider's entries, where they still name him.
    for (const std::int32_t slot : st.HeldBibSlots)
        if (slot > 0 && classes.getAt(slot - 1) == gone)
            classes.putAt(slot - 1, 0);
    st.HeldBibSlots.fill(0);
    const std::int32_t held = licenceValue(st.HeldLicence.toStdString());
    if (held > 0 && licences.get(held) == gone)
        licences.put(held, 0);
    common::EventHeader header;
    QString error;
    if (store.readHeaderView(header, &error)) {
        // Only the count goes down. The file is not cut, so the old last slot stays behind it,
        // outside the count.
        header.LastRecordNo = last - 1;
        store.writeHeaderView(header, nullptr, &error);
    }
    // The last record moves into the hole; its entries follow it.
    common::RiderRecord moved;
    // When the last rider himself is deleted there is nothing to move, and `moved` stays an empty
    // record.
    if (gone < last) {
        common::RecordBytes bytes{};
        // The record is copied as raw bytes, so fields that this code does not know move along
        // unchanged; it is decoded only to find its name, licence and entries.
        common::readRecord(work, last, bytes);
        common::writeRecord(work, gone, bytes.data());
        moved = common::RiderRecord::fromBytes(QByteArray(bytes.data(), common::kRecordSize));
        const std::int32_t L = licenceValue(moved.LicenceNo.toStdString());
        // The entry is redirected only while it names the moved record; after a duplicate licence
        // it may belong to another rider.
        if (L > 0 && licences.get(L) == last)
            licences.put(L, gone);
        for (int k = 0; k < common::kEntries; ++k) {
            const std::int16_t code = moved.EntryCodes[std::size_t(k)];
            if (code == 0)
                break;
            const std::int16_t bib = moved.EntryBibs[std::size_t(k)];
            if (bib == 0)
                continue;
            // Entries with no place in the index, or whose place names someone else, are left
            // alone.
            const std::int32_t offset = ClassIndex::offsetOfEntry(code, bib);
            if (offset >= 0 && classes.getAt(offset) == last)
                classes.putAt(offset, gone);
        }
    }
    // Data list.
    const int row = PosiSyon(*dataListModel, gone);
    // The row keeps its record number and takes the moved rider's name, then the surplus last row
    // goes. If the last rider was deleted, both steps hit the same row, so the empty name set
    // first disappears with it.
    if (row >= 0) {
        dataListModel->setText(row, moved.RiderName);
        dataListModel->removeAt(dataListModel->count() - 1);
    }
    // Search list; a moved rider listed there takes its new place in record order.
    const int srow = PosiSyon(*serchListModel, gone);
    const int lastRow = serchListModel->count() - 1;
    // The search list is taken to be in record order, so the moved rider, having the highest
    // number, can only be in its last row.
    const bool lastIsMoved = lastRow >= 0 && serchListModel->itemData(lastRow) == last;
    if (srow >= 0) {
        // Both are listed: the moved rider takes over the deleted one's row, which already carries
        // the right number. If the deleted rider was the last record, this is one and the same row
        // and is simply removed.
        if (lastIsMoved) {
            serchListModel->setText(srow, serchListModel->text(lastRow));
            serchListModel->removeAt(lastRow);
        } else {
            serchListModel->removeAt(srow);
        }
    } else if (lastIsMoved && gone < last) {
        // Only the moved rider is listed, and his new number puts him further up. With records 3,
        // 8 and 12 listed and 5 deleted, 12 is taken out and put back as 5 between 3 and 8.
        const QString name = serchListModel->text(lastRow);
        serchListModel->removeAt(lastRow);
        int at = 0;
        while (at < serchListModel->count() && serchListModel->itemData(at) < gone)
            ++at;
        serchListModel->insert(at, name, gone);
    }
    st.SerchMax = std::int16_t(serchListModel->count());
    st.RcodEnd = std::int16_t(last - 1);
}

// ---------------------------------------------------------------------------------------------
// Erasing every bib

void fomVekMan::EraseAllBibs()
{
    if (dataListModel->count() == 0)
        return;
    if (platform::msgBox(QStringLiteral("全選手をゼッケン番号なしに変更します。\rよろしいですか？"),
                         platform::MsgButtons::YesNo, platform::MsgIcon::Question, QString(), 2,
                         this) != platform::MsgResult::Yes)
        return;
    // A card that cannot be registered keeps its edits and nothing is erased.
    if (st.CardEdited == -1 && !RegisterCard())
        return;
    // Read after the registration above, which can change it, and put back after the save.
    const std::int16_t pos = st.RcodPos;
    const WorkStore store(ProgramFolder.chopped(1));
    const QString work = store.riderFile();
    // The counter is 32 bits wide because RcodEnd may be 32767, which a 16-bit counter could not
    // pass to end the loop. Only the bibs are zeroed; the entry codes stay, so riders keep their
    // events and classes.
    for (std::int32_t r = 2; r <= st.RcodEnd; ++r) {
        common::RiderRecord rec;
        common::readRider(work, r, rec);
        rec.EntryBibs.fill(0);
        common::writeRider(work, r, rec);
    }
    st.WorkFileDirty = 1;
    // The save command is optional; without one the changes stay in the working copy, marked as
    // unsaved.
    if (SaveCommand)
        SaveCommand();
    // With no bibs left, the whole class index can be emptied at once. The licence index stays,
    // since neither licences nor record numbers changed.
    WorkStore::emptyIndex(store.classIndexFile(), store.classTemplate());
    st.RcodPos = pos;
    const bool selected =
        DataList->selectionModel()->hasSelection() || SerchList->selectionModel()->hasSelection();
    // Loading the card again shows its lines without bibs and clears the index places noted for
    // the old ones.
    if (selected && st.RcodPos >= 2 && st.RcodPos <= st.RcodEnd)
        RiderGet(st.RcodPos);
}

// ---------------------------------------------------------------------------------------------
// Card toolbar

void fomVekMan::SetNewCardState(bool IsNew)
{
    // While edits are suspended the cards are only looked at: "削除" stays off on a held card too.
    toolbar2Buttons[10]->setEnabled(!IsNew && st.EditSuspended != 1);
    // Callers that show a new card write their text into Text1 before coming here, because the
    // limit check below may replace it with the refusal.
    setBackColor(Text1, IsNew ? kNewCardBack : kWhite);
    // Wherever a new card is shown (also after a file was opened), the 32002-record limit holds.
    ApplyNewCardLimit();
}

void fomVekMan::showPosition()
{
    Text1->setText(card::positionText(st.RcodPos, st.RcodEnd));
    SetNewCardState(false);
}

void fomVekMan::clearListSelections()
{
    // Clearing a selection fires the signal that runs DataList_Click, which could register or load
    // a card in the middle of this; the guard makes it return early.
    dataListGuard_ = true;
    DataList->selectionModel()->clear();
    SerchList->selectionModel()->clear();
    dataListGuard_ = false;
}

void fomVekMan::startNewCard()
{
    // Drops whatever is on the card without registering it, so callers that want to keep edits go
    // through registerFirst. RcodPos stays where it was. The licence "0" and the cleared slots
    // mean that there is no old index entry to remove.
    st.RcodHold = 0;
    st.HeldLicence = QStringLiteral("0");
    st.CardEdited = 0;
    st.HeldBibSlots.fill(0);
    ClearCard();
    clearListSelections();
    Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));
}

bool fomVekMan::registerFirst()
{
    // True means that the caller may leave the card: either nothing was edited or the edits are
    // stored. On false the card must stay as it is.
    if (st.CardEdited != -1)
        return true;
    return RegisterCard();
}

void fomVekMan::selectDataRow(int row)
{
    // A row outside the list, such as -1, only clears the selection and loads nothing. For a valid
    // row the guard keeps DataList_Click out, and the card is loaded by the direct call at the
    // end.
    const bool valid = row >= 0 && row < dataListModel->count();
    dataListGuard_ = true;
    if (valid)
        DataList->selectionModel()->setCurrentIndex(dataListModel->index(row),
                                                    QItemSelectionModel::ClearAndSelect);
    else
        DataList->selectionModel()->clear();
    dataListGuard_ = false;
    if (valid)
        loadDataRow(row);
}

void fomVekMan::loadDataRow(int row)
{
    const std::int16_t rec = dataListModel->itemData(row);
    RiderGet(rec);
    // The record number comes from the row's data, and from here RcodPos and RcodHold name the
    // same rider.
    st.RcodPos = rec;
    dataListGuard_ = true;
    SerchList->selectionModel()->clear();
    dataListGuard_ = false;
    // The frame may have been shut by the limit on new cards; a stored rider can still be edited.
    Frame1->setEnabled(true);
    const QString counter =
        QString::number(row + 1) + QLatin1Char('/') + QString::number(st.RcodEnd - 1);
    lblDSLmsg[0]->setText(counter);
    SetNewCardState(false);
    Text1->setText(counter);
}

void fomVekMan::DataList_Click()
{
    ChangeArmed = 0;
    if (dataListGuard_)
        return;
    const QModelIndex current = DataList->selectionModel()->currentIndex();
    // The signal also comes when a row is deselected; without a selected current row there is
    // nothing to load.
    if (!current.isValid() || !DataList->selectionModel()->isSelected(current))
        return;
    // Taken before registering. A new rider is appended at the end of the list, so this row still
    // means the rider who was clicked.
    const int row = current.row();
    if (!txtRiderDt[field::RiderName]->text().isEmpty() && st.CardEdited == -1 && !RegisterCard()) {
        // The card stays with its edits; the selection goes back to the held rider.
        selectDataRow(-1);
        if (st.RcodHold > 1) {
            dataListGuard_ = true;
            // The row is selected directly here, because selectDataRow would load the stored
            // record over the edits that could not be registered.
            const int held = PosiSyon(*dataListModel, st.RcodHold);
            if (held >= 0)
                DataList->selectionModel()->setCurrentIndex(dataListModel->index(held),
                                                            QItemSelectionModel::ClearAndSelect);
            dataListGuard_ = false;
            st.RcodPos = st.RcodHold;
        }
        st.RegisterOutcome = 0;
        return;
    }
    loadDataRow(row);
}

void fomVekMan::ApplyNewCardLimit()
{
    // The limit concerns new cards only: with a rider held, the frame stays open however many
    // records there are.
    if (st.RcodHold != 0 || st.RcodEnd < kLastNewRecordNo) {
        Frame1->setEnabled(true);
    } else {
        Text1->setText(QStringLiteral("新規不可"));
        Frame1->setEnabled(false);
    }
}

void fomVekMan::Toolbar2_ButtonClick(int Position)
{
    // 0 while a press is being handled and -1 afterwards. The early breaks leave only the switch,
    // so they still reach the limit check and this flag at the end.
    st.ToolbarActed = 0;
    switch (Position) {
    case 2: // "LeftT"
        if (registerFirst() && st.RcodEnd > 1) {
            st.RcodPos = 2;
            selectDataRow(0);
            showPosition();
        }
        break;
    case 3: { // "Left"
        // Noted before RegisterCard, which clears the edit flag; the row chosen below depends on
        // whether a card was registered just now.
        const bool called = CardHasPendingEdits();
        // A card that could not be registered keeps the operator's edits: nothing moves.
        if (called && !RegisterCard())
            break;
        // Already at the first rider: he is loaded again and the position does not move.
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
        break;
    }
    case 5: // "Right"
        if (!registerFirst())
            break;
        if (st.RcodPos < st.RcodEnd) {
            st.RcodPos = std::int16_t(st.RcodPos + 1);
            selectDataRow(st.RcodPos - 2);
            // Going right from the last rider opens a new card while RcodPos stays on him, so a
            // step to the left from an untouched card comes back to him.
            showPosition();
        } else if (st.RcodPos == st.RcodEnd) {
            startNewCard();
            SetNewCardState(true);
        }
        break;
    case 6: // "RightE"
        if (!registerFirst())
            break;
        st.RcodPos = st.RcodEnd;
        // Without riders RcodEnd is 1 and the row is -1, which only clears the selections' rows in
        // the data list; the new-card text is then set below.
        selectDataRow(st.RcodEnd - 2);
        if (st.RcodEnd > 1) {
            showPosition();
        } else {
            Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));
            SetNewCardState(true);
        }
        break;
    case 7: // "CrtClear"
        // Empties the card and lets go of the held rider without registering, but unlike
        // startNewCard it leaves the list selections alone.
        st.HeldLicence = QStringLiteral("0");
        st.RcodHold = 0;
        st.CardEdited = 0;
        st.HeldBibSlots.fill(0);
        ClearCard();
        SetCardForeColor(0);
        st.RegisterOutcome = 0;
        break;
    case 8: // "新規"
        // Ends like the cancel case further down, except that edits are registered first and a
        // refusal keeps the card.
        if (registerFirst()) {
            startNewCard();
            txtRiderDt[field::Licence]->setFocus();
            SetNewCardState(true);
        }
        st.RegisterOutcome = 0;
        break;
    case 9: // "もとに戻す"
        // Loads the stored record at RcodPos again, so the edits are lost. From a new card this
        // returns to the rider at that position; without riders only the flags are reset.
        if (st.RcodPos > 1) {
            st.CardEdited = 0;
            st.RcodHold = st.RcodPos;
            selectDataRow(st.RcodPos - 2);
            showPosition();
        }
        SetCardForeColor(0);
        st.CardEdited = 0;
        st.RegisterOutcome = 0;
        break;
    case 10: // "ｷｬﾝｾﾙ"
        st.RegisterOutcome = 0;
        startNewCard();
        SetCardForeColor(0);
        txtRiderDt[field::Licence]->setFocus();
        SetNewCardState(true);
        break;
    case 11: { // "削除"
        if (st.RcodHold > 1) {
            // One click would lose a rider: the operator confirms first.
            const QString text = QStringLiteral("表示ｶｰﾄﾞの選手を抹消します。\r\r<ｶｰﾄﾞNo> ") +
                                 QString::number(st.RcodHold - 1) + QStringLiteral("    ") +
                                 txtRiderDt[field::RiderName]->text() +
                                 QStringLiteral("\r\rよろしいですか？");
            if (platform::msgBox(text, platform::MsgButtons::OkCancel, platform::MsgIcon::Question,
                                 QString(), 2, this) != platform::MsgResult::Ok)
                break;
            // DeleteCard works on RcodPos, which may point elsewhere, so it is set to the rider
            // named in the question.
            st.RcodPos = st.RcodHold;
            DeleteCard();
            st.WorkFileDirty = 1;
            // The held number now belongs to the moved rider or to nobody; keeping it would let
            // the next registration overwrite the wrong record.
            st.RcodHold = 0;
            st.HeldLicence = QStringLiteral("0");
            st.RegisterOutcome = 0;
            st.CardEdited = 0;
            st.HeldBibSlots.fill(0);
            // After the last rider is deleted the position would lie beyond the end: with 12 of 12
            // gone it falls back to 11.
            if (st.RcodPos > st.RcodEnd)
                st.RcodPos = st.RcodEnd;
            clearListSelections();
            Text1->setText(QStringLiteral("新規ｶｰﾄﾞ"));
            SetNewCardState(true);
        }
        // Also reached with no rider held, where the button merely empties the card. Declining the
        // question leaves the switch earlier and keeps the card as it is.
        txtRiderDt[field::Licence]->setFocus();
        SetCardForeColor(0);
        ClearCard();
        break;
    }
    default:
        break;
    }
    ApplyNewCardLimit();
    st.ToolbarActed = -1;
}

void fomVekMan::MenuBarNew_Click()
{
    // The frame is shut while the limit forbids a new card, and the menu command then does
    // nothing.
    if (Frame1->isEnabled())
        Toolbar2_ButtonClick(8);
}

void fomVekMan::AllCancel_Click()
{
    // F4 presses "ｷｬﾝｾﾙ" only where the operator could press it (not while edits are suspended).
    if (Frame1->isEnabled() && toolbar2Buttons[9]->isEnabled())
        Toolbar2_ButtonClick(10);
}

// ---------------------------------------------------------------------------------------------
// Moving through the card with the keyboard

void fomVekMan::cardMoveForward(int index, int &Key)
{
    // The key is remembered for the search test below, while the caller's copy becomes 0 on every
    // path, even where the caret stays.
    const int key = Key;
    Key = 0;
    // Search mode is on while the card toolbar shows its search buttons; Enter then searches in
    // the licence field (the one search type offered) and the caret stays there.
    const bool searchMode = toolbar2Buttons[11]->isVisible();
    QLineEdit *cls = txtRiderDt[field::ClassName];
    if (index == field::Licence) {
        if (searchMode && key == Qt::Key_Return) {
            // The caret does not leave the box, so its leave and enter handlers are called by
            // hand.
            txtRiderDt_LostFocus(0);
            txtRiderDt_GotFocus(0);
            return;
        }
        if (cls->isEnabled() && cls->isVisible()) {
            cls->setFocus();
            cls->selectAll();
        }
        return;
    }
    if ((index >= 1 && index <= 4) || (index >= 6 && index <= 13)) {
        // Normally the next box is index + 1. Without a class, 2 takes the place of the class
        // box's index, so the target is box 3 and the bib is skipped.
        int from = index;
        if (index == field::ClassName) {
            // Without a class there is no bib to type: on to the prefecture.
            const bool noClass = cls->text() == rules::kNoClass;
            txtRiderDt[field::Bib]->setEnabled(!noClass);
            if (noClass)
                from = 2;
        }
        moveFocusTo(txtRiderDt[std::size_t(from + 1)]);
        return;
    }
    // The reading is left out of the range above because the birth date box, which is not one of
    // the text boxes, comes next.
    if (index == field::Reading)
        txtNenGetu[1]->setFocus();
    // Remarks (14) and assistant (15): the caret stays.
}

void fomVekMan::cardMoveBack(int index)
{
    QLineEdit *cls = txtRiderDt[field::ClassName];
    switch (index) {
    case 0:
        // From the licence the caret goes back to the renewal date when that box is visible,
        // otherwise to the event selection.
        if (txtNenGetu[0]->isVisible())
            txtNenGetu[0]->setFocus();
        else
            moveFocusTo(cmbSyumoku);
        return;
    case 2:
        moveFocusTo(cls);
        cls->selectAll();
        return;
    case 6:
        moveFocusTo(mskEdUbin0);
        mskEdUbin0->setCursorPosition(0);
        return;
    default:
        break;
    }
    // The counterpart of the skip in cardMoveForward: without a class the bib box is passed over
    // on the way back too.
    if (index == field::Prefecture && cls->text() == rules::kNoClass) {
        moveFocusTo(cls);
        return;
    }
    if (index >= 1)
        moveFocusTo(txtRiderDt[std::size_t(index - 1)]);
}

} // namespace entry
