#pragma once
// The commands that open an event file or save a copy of it: FileOpen (and the toolbar's
// "OpenFile"), NewName (and the toolbar's "BakUpSave"), the file named on the command line, and
// the banner frmAutoLood that names the meeting opened that way.
#include "scoring/CompetitionState.h"
#include "scoring/menus/DialogBracket.h"

#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMainWindow;
class QToolBar;

namespace scoring {

class MainCommands;

class EventFileOpen : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QMainWindow *window = nullptr; // its caption names the open file
        QToolBar *Toolbar1 = nullptr;  // the banner hangs below it
        QFrame *frmAutoLood = nullptr;
        QLabel *lblAutoLoadMSG = nullptr;
        QLabel *imgAutoMsg = nullptr;
        QAction *firstLapButton = nullptr; // "1LAP"
    };
    struct Hooks
    {
        std::function<void(bool restore)> lockClassButtons;
        std::function<void()> closeCommPort;
        std::function<void()> reopenCommPort;
        std::function<DialogBracket()> dialogBracket;
        // Whether a file would be loaded: false, after the loader's box, for one it refuses.
        std::function<bool(const QString &path)> mayLoad;
        // Loads CurrentEventPath; returns the meeting summary ("" when it could not be read).
        std::function<QString()> loadEventFile;
        // Puts a file opened through the dialog at the top of the file history.
        std::function<void(const QString &path)> fileRekiAdd;
    };

    EventFileOpen(CompetitionState &mdl, MainFormState &form, Controls controls,
                  MainCommands &commands, Hooks hooks, QObject *parent = nullptr);

    void FileOpen_Click();
    // The backup command: copies the open event file under a chosen name.
    void NewName_Click();
    // Opens the file named on the command line, with the banner.
    void AutoLoadEventFile(const QString &path);
    // Opens a file of the history: the paths, the result-file name and the caption follow it.
    // False when the loader refused it; nothing has changed then.
    bool openFromHistory(const QString &path);
    // The result-file name follows the event file just opened (keeping the result file's type).
    void SetResultFilePath();
    void frmAutoLood_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What an open changes before the file is loaded.
    struct Kept
    {
        std::string eventPath;
        std::string backupPath;
        std::string resultPath;
        QString caption;
    };
    Kept keep() const;
    void putBack(const Kept &kept);
    // Loads path once takeFile has pointed the open file at it; returns the meeting summary. A
    // file the loader refuses (its box says why) leaves the meeting shown and what before holds.
    QString loadOrKeep(const QString &path, const Kept &before,
                       const std::function<void()> &takeFile);
    QString proposedFile() const;
    void placeBanner();

    CompetitionState &mdl_;
    MainFormState &form_;
    Controls c_;
    Hooks hooks_;
};

} // namespace scoring
