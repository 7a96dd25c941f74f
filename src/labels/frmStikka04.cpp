/*
 * Searches the rider grid by name and marks the hit by recolouring its row. A button click goes
 * through cmdItem_Click to search, which first puts back the colour of the old hit, then scans
 * from row 1 or from the row below the active one, and hands a hit to highlight. FoundRow and
 * FoundRowColor carry the marked row and its former colour from one search to the next. The grid's
 * own active row is the search position, so selecting another row changes where an onward search
 * begins.
 */
#include "labels/frmStikka04.h"

#include "labels/NameSearch.h"
#include "labels/RiderGrid.h"
#include "labels/RiderGridView.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/TwipsPlace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace labels {

namespace {

using platform::Place;

const QString kTitle = QStringLiteral("検索");

constexpr int kClientWidth = 5130;
constexpr int kClientHeight = 1080;
constexpr Place kNameLabel{150, 210, 700, 270};
constexpr Place kNameBox{900, 180, 4050, 330};
constexpr Place kButtons[3] = {
    {900, 600, 1300, 375}, {2275, 600, 1300, 375}, {3650, 600, 1300, 375}};

void tell(const QString &text, QWidget *parent)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Information, kTitle, 1,
                     parent);
}

} // namespace

frmStikka04::frmStikka04(QWidget *owner, Hooks hooks) : QDialog(owner), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("frmStikka04"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(platform::twipsToPixels(kClientWidth), platform::twipsToPixels(kClientHeight));
    lblName = new QLabel(QStringLiteral("名　前"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setGeometry(platform::pixels(kNameLabel));
    txtItem[0] = new QLineEdit(this);
    txtItem[0]->setObjectName(QStringLiteral("txtItem_0"));
    txtItem[0]->setGeometry(platform::pixels(kNameBox));
    txtItem[0]->installEventFilter(this);
    // A name is one line: a pasted line end is dropped without a word (Enter typed moves on).
    new platform::LengthValidator(txtItem[0], 0);
    const QString texts[3] = {QStringLiteral("検　索"), QStringLiteral("次を検索"),
                              QStringLiteral("終　了")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(texts[i], this);
        b->setObjectName(QStringLiteral("cmdItem_%1").arg(i));
        // Not the dialog's default by turns: Enter in the name box only moves on.
        b->setAutoDefault(false);
        b->setGeometry(platform::pixels(kButtons[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdItem_Click(i); });
        cmdItem[std::size_t(i)] = b;
    }
    // Placed 500 twips below the top of the main window, centred across it.
    const QRect main = owner->frameGeometry();
    // The owner must not be null, as its frame is read for this. With a main window 1000 wide at x
    // 100 and a dialog 342 wide, x becomes 100 + 658 / 2 = 429.
    move(main.x() + (main.width() - width()) / 2, main.y() + platform::twipsToPixels(500));
    // Searching on needs a row to go on from; the first hit enables the button.
    cmdItem[1]->setEnabled(false);
    if (hooks_.listedCount() > 0) {
        const platform::Grid &g = *hooks_.grid;
        txtItem[0]->setText(g.textMatrix(g.row(), RiderGrid::ColName));
    }
}

void frmStikka04::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event comes again each time the dialog is shown anew; the focus and the message
    // belong to the first one.
    if (activated_)
        return;
    activated_ = true;
    txtItem[0]->setFocus();
    // The zero timer lets the show event finish before the message box opens its own event loop.
    if (hooks_.listedCount() == 0)
        QTimer::singleShot(0, this,
                           [this] { tell(QStringLiteral("検索するデータがありません。"), this); });
}

bool frmStikka04::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtItem[0]) {
        // Selecting waits until the focus event is over, since the mouse press that gave the focus
        // would otherwise clear the selection again.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtItem[0], [this] { txtItem[0]->selectAll(); });
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                cmdItem[0]->setFocus();
                // The key ends here, so neither the edit nor the dialog acts on it; the search
                // itself starts only when the focused button is pressed.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmStikka04::cmdItem_Click(int index)
{
    switch (index) {
    case 0:
        search(false);
        break;
    case 1:
        search(true);
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

void frmStikka04::search(bool onwards)
{
    SearchText = txtItem[0]->text();
    platform::Grid &g = *hooks_.grid;
    const int activeRow = g.row();
    const int activeCol = g.col();
    // Must come before highlight, which saves the row's present colour: on hitting the same row
    // again it would save cyan as the original.
    restoreFound();
    // With row 5 active, an onward search starts at row 6, so the present hit is not found again.
    // A result of 0 or less counts as no hit.
    const int found = findNameRow(*hooks_.riders, onwards ? activeRow + 1 : 1, SearchText);
    if (found > 0) {
        highlight(found);
        cmdItem[1]->setEnabled(true);
        return;
    }
    if (!onwards) {
        // After a miss from the top no row stays marked, and the active cell is set to where it
        // stood.
        makeActive(activeRow, activeCol);
        tell(QStringLiteral("該当するデータが見つかりません。"), this);
        return;
    }
    // The row found last stays shown.
    if (activeRow >= 1 && activeRow <= hooks_.riders->lastDataRow())
        highlight(activeRow);
    tell(QStringLiteral("これ以降に、該当するデータは見つかりません。"), this);
}

void frmStikka04::highlight(int row)
{
    // Read before the row is painted, as restoreFound needs the former colour.
    FoundRowColor = hooks_.riders->rowColour(row);
    FoundRow = row;
    hooks_.riders->setRowColour(row, RiderGrid::kCyan);
    makeActive(row, RiderGrid::ColCheck);
}

void frmStikka04::restoreFound()
{
    // FoundRow is -1 while nothing is marked, so a second call in a row changes nothing.
    if (FoundRow >= 0)
        hooks_.riders->setRowColour(FoundRow, FoundRowColor);
    FoundRow = -1;
    FoundRowColor = -1;
}

void frmStikka04::makeActive(int row, int col)
{
    hooks_.grid->setCurrentCell(row, col);
}

void frmStikka04::done(int result)
{
    // Accepting, rejecting and closing the visible dialog all come through here, so the cyan does
    // not outlast it in the grid.
    restoreFound();
    QDialog::done(result);
}

} // namespace labels
