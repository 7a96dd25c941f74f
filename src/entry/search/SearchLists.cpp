#include "entry/search/SearchLists.h"

#include "entry/card/CardRegister.h"
#include "entry/card/CardToolbar.h"
#include "entry/card/EntryCard.h"
#include "entry/panes/ListPane.h"
#include "entry/search/fomKensaku.h"
#include "entry/store/RecordList.h"
#include "entry/store/SearchKeys.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace entry {

SearchLists::SearchLists(const Parts &parts, VekState &state)
    : QObject(parts.window), p(parts), st(state)
{
    setObjectName(QStringLiteral("SearchLists"));
    showDialog = [](fomKensaku &dialog) { dialog.exec(); };
    for (QAction *a : {p.menu, p.tool}) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &SearchLists::SearchDlg_Click);
    }
    // Button 18 looks pressed while the card toolbar is in search mode (its "編集" shown).
    p.tool->setCheckable(true);
    connect(p.tool, &QAction::triggered, this,
            [this] { p.tool->setChecked(p.toolbar->button(CardButton::Edit)->isVisible()); });
    connect(p.lists->SerchList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SearchLists::SerchList_Click);
}

void SearchLists::SearchDlg_Click()
{
    // Only a registration refused by this command keeps the dialog closed: an outcome left from
    // an earlier card that is gone by now does not.
    if (!cardName().isEmpty() && st.CardEdited == -1 && !p.registration->RegisterCard())
        return;
    p.card->Frame1->setEnabled(true);
    p.card->SetCardForeColor(0);
    fomKensaku dialog(*this, p.window);
    showDialog(dialog);
}

int SearchLists::cardEvent() const
{
    return p.card->cmbSyumoku->currentData().toInt();
}

QString SearchLists::cardName() const
{
    return p.card->field(field::RiderName)->text();
}

void SearchLists::startSearch()
{
    ++guard_;
    p.lists->DataList->selectionModel()->clear();
    p.lists->serchListModel->clear();
    --guard_;
    st.SerchMax = 0;
    p.lists->lblDSLmsg[1]->setText(QStringLiteral("0/ 0"));
}

void SearchLists::addHit(const QString &name, std::int16_t recordNo)
{
    p.lists->serchListModel->append(name, recordNo);
}

void SearchLists::setHitCount(int lines)
{
    st.SerchMax = std::int16_t(lines);
}

void SearchLists::selectHit(int row)
{
    if (row < 0 || row >= p.lists->serchListModel->count())
        return;
    p.lists->SerchList->selectionModel()->setCurrentIndex(p.lists->serchListModel->index(row),
                                                          QItemSelectionModel::ClearAndSelect);
}

std::int16_t
SearchLists::indexedRecord(const std::function<std::int16_t(const WorkStore &)> &lookup)
{
    return p.registration->indexedRecord(lookup);
}

bool SearchLists::loadRider(std::int16_t recordNo)
{
    return p.registration->RiderGet(recordNo);
}

void SearchLists::SerchList_Click()
{
    if (guard_ > 0)
        return;
    QItemSelectionModel *sel = p.lists->SerchList->selectionModel();
    const QModelIndex current = sel->currentIndex();
    if (!current.isValid() || !sel->isSelected(current))
        return;
    const int row = current.row();
    // An edited card is registered first, with or without a name (a card without a name is left
    // alone by the registration).
    if (st.CardEdited == -1 && !p.registration->RegisterCard()) {
        undoClick();
        return;
    }
    const std::int16_t rec = p.lists->serchListModel->itemData(row);
    if (!loadRider(rec)) {
        undoClick(); // the operator was told; the card stays as it was
        return;
    }
    st.RcodPos = rec;
    ++guard_;
    p.lists->DataList->selectionModel()->clear();
    --guard_;
    p.card->Frame1->setEnabled(true);
    p.lists->lblDSLmsg[1]->setText(search::searchListCounter(row + 1, st.SerchMax));
    p.toolbar->Text1->setText(search::searchCardNumber(st.RcodPos, st.RcodEnd));
    p.toolbar->SetNewCardState(false);
}

void SearchLists::undoClick()
{
    // The selection goes back to the rider on the card; nothing is loaded.
    ++guard_;
    const int held = st.RcodHold > 1 ? PosiSyon(*p.lists->serchListModel, st.RcodHold) : -1;
    if (held >= 0)
        p.lists->SerchList->selectionModel()->setCurrentIndex(p.lists->serchListModel->index(held),
                                                              QItemSelectionModel::ClearAndSelect);
    else
        p.lists->SerchList->selectionModel()->clear();
    p.lists->DataList->selectionModel()->clear();
    --guard_;
    st.RcodPos = st.RcodHold;
    st.RegisterOutcome = 0;
}

} // namespace entry
