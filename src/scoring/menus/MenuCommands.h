#pragma once
// The file history of the main window (the history submenu, MenuTR.txt and the current-file
// records), the history editor command MenuRekiDel, the mark legend GenKigou and the version
// window Ver.
#include "common/mdlKeireki.h"
#include "scoring/CompetitionState.h"
#include "scoring/menus/DialogBracket.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace scoring {

class MainCommands;

class MenuCommands : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window = nullptr;      // parent of the dialogs and the legend
        QMenu *MenuKeireki = nullptr;   // the history submenu
        QAction *MenuFiles10 = nullptr; // its separator above 履歴削除
    };
    struct Hooks
    {
        std::function<DialogBracket()> dialogBracket;
        // Before a history entry is added: the card-error panel and the progress list close.
        std::function<void()> closeCardPanelAndLists;
        // Opens a history entry's file: false when the loader refused it, which changes nothing.
        std::function<bool(const QString &path)> openEventFile;
    };

    MenuCommands(CompetitionState &mdl, MainFormState &form, Controls controls,
                 MainCommands &commands, Hooks hooks, QObject *parent = nullptr);

    // The history follows common::mdlKeireki::KeptHistory: each of these reads MenuTR.txt first;
    // while it cannot be read the menu shows what it held when last read and nothing is written.
    // Reads MenuTR.txt (created empty when missing) into FileHistory and the history submenu; a
    // file that cannot be read is told in a box.
    void FileRekiLoad();
    // At the close: rewrites MenuTR.txt with what it holds; a refusal is told, a file that cannot
    // be read is left alone without a box.
    void FileRekiSave();
    // Puts path at the top of the history, saves the history and records path as the current
    // event file; one box names each file that refused (or could not be read) and why.
    void FileRekiAdd(const QString &path);
    // The history entries of the submenu; the run-time ones go at shutdown.
    void clearHistoryMenu();
    const QList<QAction *> &MenuFiles() const { return MenuFiles_; }
    // Opens history entry index (0 based) when its file is still there.
    void MenuFiles_Click(int index);
    // The history editor "読込履歴削除"; the history is read again when it has closed. A
    // history file that cannot be read is told instead and nothing changes.
    void MenuRekiDel_Click();
    // The mark legend, beside the main window (one at a time).
    void GenKigou_Click();
    // The version window, modal inside the dialog bracket.
    void Ver_Click();

protected:
    // Closes the mark legend together with the main window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList historyEntries() const;
    void showHistory(const QStringList &entries);
    // The menu and FileHistory made what history_ holds.
    void showKept();

    CompetitionState &mdl_;
    MainFormState &form_;
    Controls c_;
    Hooks hooks_;
    QList<QAction *> MenuFiles_; // history entries 0..8, above the separator MenuFiles10
    common::mdlKeireki::KeptHistory history_{
        QString::fromLatin1(common::mdlKeireki::kScoringHistoryFile)};
};

} // namespace scoring
