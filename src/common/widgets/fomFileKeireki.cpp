/*
 * Lists the file history with check boxes and, on closing, saves the entries left unchecked. The
 * buttons never save by themselves: they change the list or its check marks and close the window,
 * and the closing handlers call writeHistory. Fill the list with setEntries before showing the
 * dialog, because showEvent works out the delete-all button and the scroll bar from it. showEvent
 * also resets written_, so the same dialog can be shown and saved again.
 */
#include "common/widgets/fomFileKeireki.h"

#include "common/mdlKeireki.h"
#include "platform/MsgBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

fomFileKeireki::fomFileKeireki(const QString &historyFile, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      historyFile_(historyFile)
{
    setObjectName(QStringLiteral("fomFileKeireki"));
    setWindowTitle(QStringLiteral("読込履歴削除"));
    lstFileKeireki = new QListWidget(this);
    lstFileKeireki->setObjectName(QStringLiteral("lstFileKeireki"));
    lstFileKeireki->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *buttons = new QHBoxLayout;
    const char *captions[] = {"全削除", "ﾁｴｯｸを削除", "終了"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("cmdKeireki_%1").arg(i));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press
        // the one that deletes everything.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeireki_Click(i); });
        buttons->addWidget(b);
        cmdKeireki << b;
    }
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(lstFileKeireki);
    lay->addLayout(buttons);
    cmdKeireki[1]->setEnabled(false);
    // itemChanged also catches check marks set from the keyboard or by code, which itemClicked
    // does not report.
    connect(lstFileKeireki, &QListWidget::itemChanged, this, [this] { lstFileKeireki_Click(); });
    connect(lstFileKeireki, &QListWidget::itemClicked, this, [this] { lstFileKeireki_Click(); });
    resize(480, 260);
    setFixedSize(size());
}

void fomFileKeireki::setEntries(const QStringList &entries)
{
    lstFileKeireki->clear();
    for (const QString &e : entries) {
        auto *item = new QListWidgetItem(e, lstFileKeireki);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList fomFileKeireki::remainingEntries() const
{
    QStringList out;
    for (int i = 0; i < lstFileKeireki->count(); ++i) {
        const QListWidgetItem *item = lstFileKeireki->item(i);
        if (item->checkState() != Qt::Checked)
            out << item->text();
    }
    return out;
}

void fomFileKeireki::showEvent(QShowEvent *event)
{
    written_ = false;
    // A list whose first entry is blank counts as empty, so there is nothing to delete.
    cmdKeireki[0]->setEnabled(lstFileKeireki->count() > 0 &&
                              !lstFileKeireki->item(0)->text().isEmpty());
    // Scroll extent: the widest entry plus 20 pixels.
    const QFontMetrics fm(lstFileKeireki->font());
    int widest = 0;
    for (int i = 0; i < lstFileKeireki->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(lstFileKeireki->item(i)->text()));
    // With a viewport 470 pixels wide, an entry of 460 gives 480 and turns the bar on; one of 450
    // gives 470 and leaves it as needed.
    lstFileKeireki->setHorizontalScrollBarPolicy(widest + 20 > lstFileKeireki->viewport()->width()
                                                     ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAsNeeded);
    QDialog::showEvent(event);
}

void fomFileKeireki::lstFileKeireki_Click()
{
    bool any = false;
    for (int i = 0; i < lstFileKeireki->count(); ++i)
        any = any || lstFileKeireki->item(i)->checkState() == Qt::Checked;
    cmdKeireki[1]->setEnabled(any);
}

void fomFileKeireki::cmdKeireki_Click(int index)
{
    // Button 0 empties the list, so an empty history is saved. Button 1 needs no branch: the check
    // marks stay and remainingEntries drops those entries. Button 2 clears the marks, so every
    // entry is kept.
    if (index == 0) {
        lstFileKeireki->clear();
    } else if (index == 2) {
        for (int i = 0; i < lstFileKeireki->count(); ++i)
            lstFileKeireki->item(i)->setCheckState(Qt::Unchecked);
    }
    // Closing triggers the save, so the list must be in its final state by now.
    close();
    QCoreApplication::processEvents();
}

void fomFileKeireki::writeHistory()
{
    // One closing can come here twice, since QDialog::closeEvent rejects a visible dialog and that
    // leads to done().
    if (written_)
        return;
    // Set before the save, so a refused save is reported once and not tried again during the same
    // closing.
    written_ = true;
    // A list that refuses keeps what it held; the caller reads it again.
    if (const SaveOutcome saved = mdlKeireki::saveHistory(remainingEntries(), historyFile_); !saved)
        platform::msgBox(saved.text(mdlKeireki::kHistoryNotSaved), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, QString(), 1, this);
}

void fomFileKeireki::closeEvent(QCloseEvent *event)
{
    writeHistory();
    QDialog::closeEvent(event);
}

void fomFileKeireki::done(int r)
{
    // Escape rejects the dialog without passing through closeEvent first, so the save is needed
    // here too.
    writeHistory();
    QDialog::done(r);
}

} // namespace common
