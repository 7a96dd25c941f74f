/*
 * Lets the operator pick a club from the club master into the card's club field, or register the
 * typed name in that master. Button clicks, and F5 while the list is hidden, end in cmdclab_Click,
 * which either fills the list or checks and adds the name; a pick comes back through
 * DBsList_Click. openMaster must succeed before master_ is used. Focus closes things again: the
 * event filter hides the list when it loses the focus, and the message when the club field does. A
 * pick that changes a held card marks it edited in the shared state.
 */
#include "entry/lookups/ClubLookup.h"

#include "common/ClubMaster.h"
#include "entry/card/CardColors.h"
#include "entry/card/EntryCard.h"
#include "entry/shared/DesignLayout.h"
#include "platform/MsgBox.h"
#include "platform/QtText.h"
#include "platform/sjis.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace entry {

using Match = common::ClubMaster::Match;

namespace {

constexpr std::uint32_t kAddedBack = 0xFF0000;  // blue: the club was added
constexpr std::uint32_t kExistsBack = 0x0000FF; // red: the club was there already

} // namespace

ClubLookup::ClubLookup(QWidget *window, EntryCard &card, VekState &state)
    : QObject(window), card(card), st(state), window_(window)
{
    setObjectName(QStringLiteral("ClubLookup"));
    build(window);
}

ClubLookup::~ClubLookup() = default;

// Creates the widgets once as children of the card's Frame1, so Qt deletes them with it. The place
// given to the list and the message here is provisional: both are moved under the club field
// whenever they are shown.
void ClubLookup::build(QWidget *window)
{
    static const struct
    {
        const char16_t *caption;
        double left, width;
    } buttons[3] = {{u"全表示", 7320, 765}, {u"検索f･5", 8100, 750}, {u"ﾏｽﾀｰに登録", 8865, 1155}};
    // The loop index becomes the Index of cmdclab_Click: 0 lists all clubs, 1 searches, 2
    // registers. The lambda copies i, because the loop variable is gone by the time a click
    // arrives.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(buttons[i].caption), card.Frame1);
        b->setObjectName(QStringLiteral("cmdclab%1").arg(i));
        b->setAutoDefault(false);
        b->setFont(layout::cardFont(9));
        layout::setDesignFont(b, 9);
        layout::place(b, buttons[i].left, 4200, buttons[i].width, 270);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdclab_Click(i); });
        cmdclab[std::size_t(i)] = b;
    }
    DBsList = new QListWidget(card.Frame1);
    DBsList->setObjectName(QStringLiteral("DBsList"));
    DBsList->setFont(layout::cardFont(9.75));
    layout::setDesignFont(DBsList, 9.75);
    layout::place(DBsList, 7320, 4740, 915, 1320);
    colors::setBack(DBsList, colors::kFocusBack);
    DBsList->hide();
    // The filter gets Enter, Escape and the loss of focus before the list itself does.
    DBsList->installEventFilter(this);
    connect(DBsList, &QListWidget::itemClicked, this, [this] { DBsList_Click(); });

    lblClabMsg = new QLabel(card.Frame1);
    lblClabMsg->setObjectName(QStringLiteral("lblClabMsg"));
    lblClabMsg->setAutoFillBackground(true);
    lblClabMsg->setFont(layout::cardFont(9.75));
    layout::setDesignFont(lblClabMsg, 9.75);
    colors::setFore(lblClabMsg, colors::kWhite);
    colors::setBack(lblClabMsg, kAddedBack);
    layout::place(lblClabMsg, 6000, 4200, 1200, 270);
    lblClabMsg->hide();

    SerchClab = new QAction(QStringLiteral("検索クラブマスタ"), window);
    SerchClab->setShortcut(QKeySequence(Qt::Key_F5));
    window->addAction(SerchClab);
    connect(SerchClab, &QAction::triggered, this, [this] { SerchClab_Click(); });
    card.field(field::Club)->installEventFilter(this);
}

// Creates the master object on first use and opens it. False means the operator has already been
// told why, so callers show nothing more.
bool ClubLookup::openMaster()
{
    if (!master_)
        master_ =
            std::make_unique<common::ClubMaster>(common::ClubMaster::pathIn(st.ProgramFolder));
    if (master_->open(true))
        return true;
    platform::msgBox(QStringLiteral("クラブマスターを開けません。\r") + master_->path() +
                         QStringLiteral("\r") + master_->error(),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1,
                     window_);
    // The message reads path() and error() from the object, so it is dropped after the box has
    // closed; the next call starts with a new one.
    master_.reset();
    return false;
}

// match is a ClubMaster::Match passed as int. A result without a value is a failed read and ends
// with a message, while an empty list is a valid answer and still opens, with no row selected.
void ClubLookup::ShowClubList(int match, const QString &text)
{
    if (!openMaster())
        return;
    const std::optional<QStringList> clubs = master_->names(Match(match), text);
    if (!clubs) {
        platform::msgBox(QStringLiteral("クラブマスターを読み込めません。\r") + master_->error(),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1,
                         window_);
        return;
    }
    DBsList->clear();
    DBsList->addItems(*clubs);
    // The list is as wide as the club field.
    const QLineEdit *club = card.field(field::Club);
    DBsList->setGeometry(club->x(), club->y() + club->height(), club->width(), DBsList->height());
    DBsList->show();
    DBsList->raise();
    // With the focus on the list its keys work at once, and the later loss of that focus is what
    // closes it in eventFilter.
    DBsList->setFocus();
    if (DBsList->count() > 0)
        DBsList->setCurrentRow(0);
}

void ClubLookup::cmdclab_Click(int Index)
{
    QLineEdit *club = card.field(field::Club);
    switch (Index) {
    case 0:
        ShowClubList(int(Match::All), QString());
        return;
    case 1:
        ShowClubList(int(Match::Prefix), club->text());
        return;
    default:
        break;
    }
    const QString name = club->text();
    // An empty field registers nothing. The exact search comes first, so that a name the master
    // already holds is reported instead of added again.
    if (!name.isEmpty() && openMaster()) {
        const std::optional<QStringList> same = master_->names(Match::Exact, name);
        // If the search itself failed, same has no value and both tests fall through to the error
        // box; add runs after a search that succeeded and found nothing.
        if (same && !same->isEmpty())
            showMessage(QStringLiteral(" すでに登録済みです！"), kExistsBack);
        else if (same && master_->add(name))
            showMessage(QStringLiteral(" マスターに追加しました "), kAddedBack);
        else
            platform::msgBox(
                QStringLiteral("クラブマスターに登録できません。\r") + master_->error(),
                platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1, window_);
    }
    // The message is hidden when the club field loses the focus, so the field has to hold the
    // focus for that to happen later.
    club->setFocus();
}

// Fits the label to the text in its own font, with 4 pixels of width and 2 of height to spare, and
// sets it under the club field. A text 100 pixels wide gives a label of 104.
void ClubLookup::showMessage(const QString &text, std::uint32_t back)
{
    colors::setBack(lblClabMsg, back);
    lblClabMsg->setText(text);
    const QLineEdit *club = card.field(field::Club);
    const QFontMetrics fm(lblClabMsg->font());
    lblClabMsg->resize(fm.horizontalAdvance(text) + 4, fm.height() + 2);
    lblClabMsg->move(club->x(), club->y() + club->height());
    lblClabMsg->show();
    lblClabMsg->raise();
}

void ClubLookup::hideMessage()
{
    lblClabMsg->hide();
}

void ClubLookup::hideList()
{
    DBsList->hide();
    card.field(field::Club)->setFocus();
}

// Copies the current row into the club field and closes the list. Without a current row picked is
// empty and the field is cleared; DBsList_KeyDown avoids that by checking the row first.
void ClubLookup::DBsList_Click()
{
    QLineEdit *club = card.field(field::Club);
    QListWidgetItem *item = DBsList->currentItem();
    const QString picked = item ? item->text() : QString();
    // The comparison has to precede setText, or old and new would be equal. Picking the name
    // already in the field does not mark the card.
    if (picked != club->text() && card.heldCard()) {
        colors::setFore(club, colors::kRed);
        st.CardEdited = -1;
    }
    club->setText(picked);
    hideList();
    // A name the master holds but the event file cannot (the registration refuses it) is told
    // now, while the operator is at the field.
    if (const platform::UnwritableText bad =
            platform::unwritableText(QStringLiteral("クラブ名"), picked);
        bad.found())
        platform::msgBox(QString::fromStdString(platform::sjis::unencodableWhat(
                             bad.field.toStdString(), bad.character.toStdString())) +
                             QStringLiteral("です。\r別の文字に直してから登録してください。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QString(), 1,
                         window_);
}

// Enter on a row with text takes it. On an empty list or a blank row it closes the list and leaves
// the club as it was, just as Escape does.
void ClubLookup::DBsList_KeyDown(int key)
{
    if (key == Qt::Key_Return) {
        if (DBsList->currentItem() && !DBsList->currentItem()->text().isEmpty())
            DBsList_Click();
        else
            hideList();
    } else if (key == Qt::Key_Escape) {
        hideList();
    }
}

// F5 toggles: it closes an open list, and otherwise searches with the typed text as a prefix.
void ClubLookup::SerchClab_Click()
{
    if (DBsList->isVisible())
        DBsList_KeyDown(Qt::Key_Escape);
    else
        cmdclab_Click(1);
}

bool ClubLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBsList) {
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            // Keypad Enter has a key code of its own and is folded into Return, so that both take
            // the row.
            const int key = ke->key() == Qt::Key_Enter ? int(Qt::Key_Return) : ke->key();
            if (key == Qt::Key_Return || key == Qt::Key_Escape) {
                DBsList_KeyDown(key);
                // Handled keys stop here. Others, such as the arrows, go on to the list, which
                // moves the row itself.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            DBsList->hide(); // DBsList_LostFocus
        }
        return false;
    }
    // The filter is installed on two objects, so an event that is not the list's belongs to the
    // club field.
    if (event->type() == QEvent::FocusOut)
        hideMessage(); // the club field lost the focus
    return false;
}

} // namespace entry
