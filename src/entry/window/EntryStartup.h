#pragma once
// The entry window's start-up: the folders, the stored display size and prefecture setting, the
// window's size and place, the card's lists and defaults, the file history, and the working copy
// (a new untitled file, or the copy an interrupted run left behind, offered for recovery). Also
// the start of a new file, which the New command shares.
#include "entry/store/VekState.h"
#include "entry/store/WorkStore.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QMainWindow;

namespace entry {

class CardToolbar;
class ClassEntries;
class EntryCard;
class FileCommands;
class ListPane;
class MainMenus;

class EntryStartup : public QObject
{
    Q_OBJECT
public:
    // The parts start-up fills.
    struct Parts
    {
        QMainWindow *window = nullptr;
        MainMenus *menus = nullptr;
        EntryCard *card = nullptr;
        ClassEntries *classes = nullptr;
        ListPane *lists = nullptr;
        CardToolbar *toolbar = nullptr;
        FileCommands *files = nullptr;
    };
    EntryStartup(const Parts &parts, VekState &state);

    // Start-up of the window. False when start-up had to stop (the operator was told why); the
    // window must then not be shown.
    bool Form_Load();
    // Switches to display size sizeIndex (1..5; 0 or more than 5: the last): true when the scale
    // changed, its menu item alone ticked and [OtherSet] VekSize written; false when that size
    // is already in effect. With storeFailure given (a choice from the menu), a size the settings
    // file does not take is not switched to either: false, with the operator's message in
    // *storeFailure.
    bool ApplyScreenSize(std::uint8_t sizeIndex, QString *storeFailure = nullptr);
    // Every control takes its design place and font at scale s. Main toolbar buttons 288 twips
    // wide keep the window at 1.0: s and EntryScreenScale become 1.0 and only the last size item
    // stays enabled.
    void ScaleControls(float &s);
    // The working copy an interrupted run left behind is offered for recovery; otherwise a new
    // file starts.
    void StartupRecovery();
    // The start of a new file: empty indexes, a default name, a header-only working copy.
    void StartNewFile();
    // Shows the list pane and lays the card out beside it (the card's design places are those
    // of the card without the pane); set by the window.
    std::function<void()> showListPane;
    // Floats the card toolbar at its docking place (a scale of 0.8 or less); set by the window.
    std::function<void()> floatCardToolbar;
    // The display size in force (1..5) and its scale factor.
    int ScreenSizeIndex = 0;
    float screenScale() const { return st.EntryScreenScale; }

private:
    bool mainButtonsFixTheScale() const;
    QString readSetting(const char *key) const;
    void stopStartup(const QString &text);
    void showCaption();
    void applyStoredScreenSize();
    void readPrefectureCopy();
    void placeWindow(double s);
    void resetCard();
    void loadEventAndClasses();
    void waitForReferenceFile();
    void placeFrames(double s);
    bool prepareEventFolder();
    void showDefaultClass();
    void loadFileHistory();
    bool takeOverWorkCopy();
    void loadCardChoices();
    void rememberReferenceFile();
    bool setAsideWorkCopy(const QString &rider, const QString &error);
    void repairRecordCount(const WorkStore &store, common::EventHeader &header,
                           const LastRecord &last);
    void recoverWorkCopy(const QString &rider, std::int16_t last);
    void dropWorkCopy(const QString &rider);

    Parts p;
    VekState &st;
    bool startupFailed_ = false;
};

} // namespace entry
