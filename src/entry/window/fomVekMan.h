#pragma once
// The main window of the entry program: the entry card with its event box, class pop-up list,
// entry lines, text fields, machine and licence-class boxes and the two era date boxes, the list
// pane with the data and search lists, the main and card toolbars and the status bar.
//
// Handlers carry the names of the window's procedures; the state shared with the store's
// routines and the other windows lives in `st` (VekState).
#include "entry/store/RecordList.h"
#include "entry/store/VekState.h"
#include "entry/window/CardFields.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QToolBar;
class QWidget;

namespace wakoyo {
class Us6NenGow;
}

namespace entry {

class ByteLimitFilter;
class FileCommands;
class MainCommands;

class fomVekMan : public QMainWindow
{
    Q_OBJECT
public:
    explicit fomVekMan(QWidget *parent = nullptr);
    ~fomVekMan() override;

    // Start-up of the window. False when start-up had to stop (the operator was told why); the
    // window must then not be shown.
    bool Form_Load();

    // File commands (new, open, save, history, exit) and the window's own commands (toolbar,
    // launchers, display size, card toolbar docking, split, layout).
    FileCommands *files = nullptr;
    MainCommands *commands = nullptr;

    // --- state ---
    VekState st;
    QString ProgramFolder; // the program folder, with a trailing "/"
    QString WorkFolder;    // ProgramFolder + "BASE/VEKBASE/"
    float ToolbarScale = 1.0f;
    std::int16_t ChangeArmed = 0;
    std::int16_t DateEditKey = 0;
    std::int16_t SkipClassCommit = 0;
    std::int16_t ClassListIndex = 0;
    std::uint8_t InsertMode = 0; // 0 overwrite, 1 insert
    std::int16_t MatchingActive = 0;
    std::uint8_t MatchKeyField = 0;
    bool SyozokuChecked = true; // menu "所属県の自動転送(&C)"
    int ScreenSizeIndex = 0;    // the size index in force (1..5)

    // --- controls ---
    QComboBox *cmbSyumoku = nullptr;
    std::array<QLineEdit *, 16> txtRiderDt{};
    std::array<QComboBox *, 2> cmbRiderDt{};
    QComboBox *cmbLicenseClass = nullptr;
    std::array<wakoyo::Us6NenGow *, 2> txtNenGetu{};
    QLabel *lblNenRei1 = nullptr;
    QLineEdit *mskEdUbin0 = nullptr;
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QLineEdit *txtDummy = nullptr;
    QFrame *Frame1 = nullptr;
    QFrame *FraDataList = nullptr;
    QListView *DataList = nullptr;
    QListView *SerchList = nullptr;
    RecordList *dataListModel = nullptr;
    RecordList *serchListModel = nullptr;
    std::array<QLabel *, 2> lblDSLmsg{};
    QLabel *Text1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QLabel *statusPanel1 = nullptr;
    QLabel *statusPanel2 = nullptr;
    std::array<QAction *, 25> toolbar1Buttons{};
    std::array<QAction *, 14> toolbar2Buttons{};
    std::array<QAction *, 5> ScreenSet{};
    QAction *Syozoku = nullptr;
    QAction *SetKoumokuAction = nullptr;
    QAction *SyumokuRockAction = nullptr;

    // --- start-up ---
    bool ApplyScreenSize(std::uint8_t sizeIndex);
    void ScaleControls(float &s);
    void StartupRecovery();
    // The start-up path of a new file: empty indexes, a default name, a header-only working copy.
    void StartNewFile();

    // --- event box, class list and entry lines ---
    void LoadEventCombo(std::int16_t EventCode);
    void LoadClassList();
    void cmbSyumoku_Click();
    void FindDefaultClass(std::int16_t &Index) const;
    void InitClassListTabs();
    void ClearCard();
    void AddEntryLine(std::int16_t Code, std::int16_t Bib);
    void txtRiderDt_Click(int Index);
    void List1_DblClick();
    void List1_KeyPress(int KeyAscii);
    void List1_KeyDown(int Key);
    void List1_LostFocus();
    void cmdList2Del_Click();
    void SyumokuRock_Click();
    void SetKoumoku_Click();

    // --- card fields ---
    void SetCardForeColor(int Color);
    void SetComboDropHeight(QComboBox *Box, int Items);
    void ToggleInsertMode();
    void txtRiderDt_Change(int Index);
    void txtRiderDt_GotFocus(int Index);
    void txtRiderDt_LostFocus(int Index);
    // The key handlers work on Qt keys (the keypad's Enter counts as Enter) and on character
    // codes; they may change the key or code (0 drops it).
    void txtRiderDt_KeyDown(int Index, int &Key);
    void txtRiderDt_KeyPress(int Index, std::int16_t &KeyAscii);
    void cmbRiderDt_Click(int Index);
    void cmbRiderDt_KeyPress(int Index);
    void cmbLicenseClass_Click();
    void cmbLicenseClass_KeyPress();
    void txtNenGetu_Change(int Index);

    // Reading capture: the kana reading of the last name composed through the input method.
    void CaptureImeReading();
    void txtDummy_Change();

    // --- registering, reading and deleting riders; the card toolbar (CardRegister.cpp) ---

    // Writes the shown card into the working copy and both indexes. It acts only when the card
    // has pending edits (CardHasPendingEdits); otherwise it does nothing, leaves RegisterOutcome
    // as it was and returns true. When it acts, RegisterOutcome becomes 0 (registered), 1 (a bad
    // date or a duplicate licence: refused) or 2 (a duplicate bib question was cancelled).
    // Returns false exactly when this call refused or was cancelled: the caller must then stay on
    // the card, whose edits are all kept. A new card is cleared after it was registered; a held
    // card stays on the card.
    bool RegisterCard();
    // True while the card holds edits that a command leaving the card must register first: the
    // name is not empty, the edit interrupt is off and CardEdited is -1.
    bool CardHasPendingEdits() const;
    // Loads record AddRes (2..RcodEnd) onto the card and makes it the held record (RcodHold); it
    // changes neither RcodPos nor CardEdited.
    void RiderGet(std::int16_t AddRes);
    // Deletes record RcodPos (the caller sets it to the held record): the last record moves into
    // its slot with its index entries, LastRecordNo and RcodEnd go down by one.
    void DeleteCard();
    // Menu "ゼッケン全削除(&E)": after a question, sets every bib of every rider to 0, saves
    // (SaveCommand) and empties the class index.
    void EraseAllBibs();
    // The card toolbar's buttons by position (2 "LeftT" .. 11 "削除").
    void Toolbar2_ButtonClick(int Position);
    void MenuBarNew_Click(); // F1: button 8 "新規" while the card frame is enabled
    void AllCancel_Click();  // F4: button 10 "ｷｬﾝｾﾙ" while the card frame is enabled
    // True: a new card ("削除" disabled, Text1 on 0xFF80FF); false: a held card. Either way the
    // new-card limit is applied afterwards (ApplyNewCardLimit).
    void SetNewCardState(bool IsNew);
    // Enables the card frame unless a new card stands at 32002 records ("新規不可").
    void ApplyNewCardLimit();
    // The data list's selection handler: registers a pending card first, then loads the chosen
    // rider; a refused registration puts the selection back on the held rider.
    void DataList_Click();
    // The save command that EraseAllBibs runs after the bibs were erased (the file commands set
    // it); nothing is saved while it is empty and the working copy stays marked unsaved.
    std::function<void()> SaveCommand;
    QAction *MenuBarNew = nullptr;     // "新規カード" (F1)
    QAction *AllCancel = nullptr;      // "キャンセルして新規入力" (F4)
    QAction *NumberAllErase = nullptr; // "ゼッケン全削除(&E)"

    // Item data (class code, entry code) of list items.
    static std::int16_t itemData(const QListWidget *list, int row);
    bool heldCard() const { return st.RcodHold > 1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class FileCommands;
    friend class MainCommands;
    void buildMenus();
    void buildToolbars();
    void buildCard();
    void buildListPane();
    void place(QWidget *w, double left, double top, double width, double height);
    QLabel *cardLabel(const QString &text, double left, double top, bool required,
                      double height = 285, double pointSize = 9.75);
    void setFore(QWidget *w, std::uint32_t color);
    void setBack(QWidget *w, std::uint32_t color);
    int fieldIndex(QObject *o) const;
    bool cardFieldKey(int index, QKeyEvent *ke);
    bool cardFieldInputMethod(int index, QInputMethodEvent *ie);
    void moveFocusTo(QWidget *w);
    void showTypingMode();
    QString settingsPath() const;
    QString readSetting(const char *key) const;
    void stopStartup(const QString &text);

    // CardRegister.cpp
    void connectCardCommands();
    void showPosition();
    void startNewCard();
    bool registerFirst();
    void selectDataRow(int row);
    void loadDataRow(int row);
    void clearListSelections();
    void cardMoveForward(int index, int &Key);
    void cardMoveBack(int index);
    bool dataListGuard_ = false;

    std::array<ByteLimitFilter *, 16> limitFilters_{};
    std::array<QLabel *, 26> Label1{};
    double scale_ = 1.0;
    bool list1Guard_ = false;
    bool imeBusy_ = false;
    bool startupFailed_ = false;
    QString lastReading_;    // all-kana preedit of the composition in progress
    QString pendingReading_; // reading of the last commit, for CaptureImeReading
};

} // namespace entry
