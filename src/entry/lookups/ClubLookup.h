#pragma once
// The club lookups of the entry card: the three club buttons ("全表示", "検索f･5", "ﾏｽﾀｰに登録"),
// the club list under the club field, the message that says what "ﾏｽﾀｰに登録" did, and F5. The
// clubs come from the club master MST/Clbmst.mdb of the program folder (made empty when missing).
#include "entry/store/VekState.h"

#include <QObject>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace common {
class ClubMaster;
}

namespace entry {

class EntryCard;

class ClubLookup : public QObject
{
    Q_OBJECT
public:
    // Builds the buttons, list and message on the card; F5 is an action of `window`.
    ClubLookup(QWidget *window, EntryCard &card, VekState &state);
    ~ClubLookup() override;

    std::array<QPushButton *, 3> cmdclab{};
    QListWidget *DBsList = nullptr;
    QLabel *lblClabMsg = nullptr;
    QAction *SerchClab = nullptr; // "検索クラブマスタ", F5

    // Runs the club query and opens the list with the first club preselected.
    void ShowClubList(int match, const QString &text);
    void cmdclab_Click(int Index);
    void DBsList_Click();
    void DBsList_KeyDown(int key);
    void SerchClab_Click();
    // Hides the message under the club field (the field lost the focus, a card toolbar click).
    void hideMessage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(QWidget *window);
    bool openMaster();
    void showMessage(const QString &text, std::uint32_t back);
    void hideList();

    EntryCard &card;
    VekState &st;
    QWidget *window_;
    std::unique_ptr<common::ClubMaster> master_;
};

} // namespace entry
