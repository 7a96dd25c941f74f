#pragma once
// The menu bar and the main toolbar Toolbar1 of the scoring main window, the four settings
// switches of the settings menu and the bracket that every dialog command runs in.
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace scoring {

// One settings switch: its menu entry, its settings section and key, and its default.
struct SettingsSwitch
{
    const char *action;
    const char *section;
    const char *key;
    bool defaultOn;
};
// ErrCardAutoDel, AutoBoot, DosWinBak, ComMsg.
extern const SettingsSwitch kSettingsSwitches[4];

// What a bracketed dialog command needs of the main window.
struct DialogBracket
{
    std::function<void(bool)> lockClassButtons;
    std::function<void()> closeCommPort; // card-reader port (and the progress list)
    std::function<void()> reopenCommPort;
    // Steps: lock, close the port, show, (after) , reopen, unlock; the last two also when the
    // dialog ends by an exception.
    void run(const std::function<void()> &show, const std::function<void()> &after = {}) const;
};

class MainMenus : public QObject
{
    Q_OBJECT
public:
    // Builds the menu bar and Toolbar1 on window. Every entry starts disabled until a handler
    // is set; the switches work at once.
    explicit MainMenus(QMainWindow *window);

    // The entry (or toolbar button key) by its name: "FileOpen", "NewName", "MenuRekiDel",
    // "ScreenSet0".."ScreenSet4", "AutoBoot", ...; toolbar buttons by "tb:" + key.
    QAction *action(const QString &name) const { return actions_.value(name); }
    QMenu *menuKeireki() const { return menuKeireki_; }
    QToolBar *toolbar() const { return toolbar_; }

    // Connects an entry to its handler and enables it (and the toolbar buttons that share it).
    void setHandler(const QString &name, std::function<void()> handler);
    // Enables or disables an entry with its toolbar buttons.
    void setCommandEnabled(const QString &name, bool on);

    // Reads the four switches from the settings file into the check marks; ErrCardDel and
    // ComErrMsg are written back.
    void loadSwitches();
    bool switchOn(const QString &name) const;

    // The history entries MenuFiles(0..8) of the submenu; the submenu shows only with entries.
    void setHistory(const QStringList &paths);
    // Called with the path of a history entry that the operator chose.
    std::function<void(const QString &path)> onHistoryChosen;

    // Dispatches a toolbar key; an unknown key does nothing.
    void Toolbar1_ButtonClick(const QString &key);

private:
    QAction *add(QMenu *menu, const QString &name, const QString &caption,
                 const QKeySequence &shortcut = {});
    void switchClicked(int index);
    QMainWindow *window_;
    QHash<QString, QAction *> actions_;
    QHash<QString, QString> toolbarCommand_; // key -> entry name
    QHash<QString, std::function<void()>> handlers_;
    QMenu *menuKeireki_ = nullptr;
    QAction *historySeparator_ = nullptr;
    QList<QAction *> menuFiles_;
    QToolBar *toolbar_ = nullptr;
};

} // namespace scoring
