#pragma once
// The main window of the scoring program: class buttons, class lists and lap rankings, the
// score card, the clock, the file-loading banner, and the program's start-up and shutdown.
#include "CompetitionState.h"
#include "WorkingGrids.h"
#include "platform/UpDown.h"
#include "menus/DialogBracket.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSerialPort;
class QTimer;
class QToolBar;
class QToolButton;

namespace platform {
class GridView;
}
namespace wakoyo {
class Us6NenGow;
}

namespace scoring {

struct ScoreCardGrids;
class CardIntake;
class ScoreEntry;
class RiderScoreCard;

class fomTrComMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit fomTrComMain(QWidget *parent = nullptr);
    ~fomTrComMain() override;

    // Brings the program into its idle state and opens the event file that the command line
    // names. Returns false after a start-up error has been shown; the program must then end.
    bool Form_Load(const QString &commandLine);

    // --- shared state
    CompetitionState mdl;
    MainFormState form;
    WorkingGrids grids;
    // Card messages, the serial reader and the card steps.
    CardIntake *cardIntake = nullptr;
    // Hand entry on the score card and the scoring toolbar.
    ScoreEntry *scoreEntry = nullptr;
    // Class selection, the score card and lap registration (scorecard/RiderScoreCard.h).
    RiderScoreCard *scoreCard = nullptr;

    // --- opening an event file
    void FileOpen_Click();
    // The backup command: copies the open event file under a chosen name.
    void NewName_Click();
    // The result-file name follows the event file just opened (keeping the result file's type).
    void SetResultFilePath();
    // Loads CurrentEventPath; returns the meeting summary.
    QString OldFileLoad();
    void ClassNameLoad();
    void AutoLoadEventFile(const QString &path);

    // --- grids and class buttons
    void SetupRiderShowGrid(int index, float scale);
    void SetupTryShowGrid(int index, float scale);
    void SetupLapColumns();
    void PlaceLapCountLabels();
    void LockClassButtons(bool restore);
    // Class buttons locked and the card reader's port closed around a dialog command.
    DialogBracket dialogBracket();
    // Row at which an empty row was inserted into the class list of slot for the bib key.
    int SortADD(int slot, int count, int key);
    int ZnoSwap1099(int zno) const;
    QString ZnoCH099(int zno) const;

    // The score card and totals line with their views, for the display block routines.
    ScoreCardGrids cardGrids();

    // --- screen size
    bool ChooseScreenScale(int size);
    void ScaleMainControls(float &factor);
    void ScreenSet_Click(int index);
    void FitMainWindow();
    void MeWidthRset();

    // --- serial port of the card reader
    void CloseCommPort();
    void ReopenCommPort();

    // --- timer, banner, commands
    void Timer1_Timer();
    void frmAutoLood_Click();
    void lblAutoLoadMSG_Click() { frmAutoLood_Click(); }
    void imgAutoMsg_Click() { frmAutoLood_Click(); }
    void PrinterSet_Click();
    void GetSize_Click();
    void END_Click();

    // --- taking back scores (lapdelete/DeletionCommands.cpp)
    void DelGenten_Click();
    void AllDelGenten_Click();
    void ClassDelGenten_Click();
    // Deletes the selected rider's last registered lap; Silent 0 asks first.
    void LastLapDel(int Silent);
    // The progress counters: opens the progress list.
    void lblTryCunt_Click(int Index);
    // lblTryCunt and lblTryAll from LapProgress of a class slot (-1: the shown class).
    void showLapCounters(int slot = -1);

    // --- the tie-break dialog (tiebreak/TieBreakOpen.cpp)
    // A press on a lap ranking list (row and column of the cell) and on a class list.
    void flxRiderShow_MouseDown(int Index, Qt::MouseButton Button, int row, int col);
    void flxTryShow_MouseDown(int Index, Qt::MouseButton Button, int row);

    // Path of the settings file Pk98setUp.ini of the program folder.
    std::string settingsFile() const;
    // The printer chosen through the printer setup ("" = the system's default).
    QString selectedPrinter() const { return selectedPrinter_; }

    // Commands whose windows belong to other parts of the program stay disabled until those
    // parts connect them and mark them ready.
    static void markCommandReady(QAction *action);
    void setCommandEnabled(QAction *action, bool on);

    // --- controls (names as the program's other windows and code use them)
    QFrame *Frame1 = nullptr;
    QFrame *Frame2 = nullptr;
    std::array<QPushButton *, kClassSlots + 1> cmdClass{}; // 1..6
    std::array<platform::GridView *, kClassSlots> flxTryShow{};
    std::array<platform::GridView *, kLapLists> flxRiderShow{};
    platform::GridView *MSFlexGrid1 = nullptr;
    platform::GridView *flxTotal = nullptr;
    std::array<QLabel *, kMaxLaps> lblTryCunt{};
    QLabel *lblRiderMax = nullptr;
    QLabel *lblTryAll = nullptr;
    QLabel *lblClassName = nullptr;
    QLabel *lblSecLap = nullptr;
    QLabel *lblTime = nullptr;
    std::array<QLabel *, 2> lblPG{};
    std::array<QLineEdit *, 2> txtPG{};
    std::array<QLineEdit *, 5> txtRider{};
    QCheckBox *chk9100 = nullptr;
    QLabel *lbl9100 = nullptr;
    platform::UpDown *updRider = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QFrame *picCardErrMsg = nullptr;
    QLabel *lblErrMsg = nullptr;
    QLineEdit *txtRecept = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QToolBar *tolBarLap = nullptr;
    QToolBar *tolBarScor = nullptr;
    std::array<QAction *, kMaxLaps> lapButtons{}; // tolBarLap buttons "1LAP".."4LAP"
    QFrame *frmAutoLood = nullptr;
    QLabel *lblAutoLoadMSG = nullptr;
    QLabel *imgAutoMsg = nullptr;
    wakoyo::Us6NenGow *Us6NenGow1 = nullptr; // the era date box, hidden: a date formatter
    QTimer *Timer1 = nullptr;
    QTimer *TimerSendMsg = nullptr;
    QSerialPort *MSComm1 = nullptr;

    // Menus.
    QMenu *File = nullptr;
    QMenu *MenuKeireki = nullptr;
    QList<QAction *> MenuFiles; // history entries 0..8, above the separator MenuFiles10
    QAction *MenuFiles10 = nullptr;
    QAction *MenuRekiDel = nullptr;
    QAction *FileOpen = nullptr, *NewName = nullptr, *JunPrint = nullptr, *EntCsv = nullptr,
            *ResultCsv = nullptr, *HonbRezult = nullptr, *PrinterSet = nullptr, *SendExl = nullptr,
            *MakeXlaFile = nullptr, *END = nullptr;
    QMenu *ScreenSelect = nullptr;
    std::array<QAction *, 5> ScreenSet{};
    QMenu *CardSet = nullptr;
    QAction *SyumokuClassSet = nullptr, *Flxhyozi = nullptr, *CardReadChek = nullptr,
            *GetSize = nullptr, *ErrCardAutoDel = nullptr, *AutoBoot = nullptr,
            *DosWinBak = nullptr, *ComMsg = nullptr;
    QMenu *Hensyu = nullptr;
    QAction *HenGenten = nullptr, *DelGenten = nullptr, *AllDelGenten = nullptr,
            *ClassDelGenten = nullptr;
    QMenu *HelpV = nullptr;
    QAction *GenKigou = nullptr, *Ver = nullptr;
    // Toolbar1 buttons by key.
    QAction *toolbarButton(const QString &key) const;
    // Runs the command of the Toolbar1 button with this key (case-sensitive); an unknown key or
    // a disabled button does nothing.
    void Toolbar1_ButtonClick(const QString &key);

    // Window handles published for the card chain (0 until registered).
    qint64 windowHandle() const;
    qint64 receptHandle() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectDeletionCommands();
    void connectTieBreak();
    // Makes a class-list row the selected rider of the shown class and shows him.
    void selectRiderFromList(int classRow);
    void buildMenus();
    void buildToolbars();
    void Form_Unload();
    void HwndIniWrite();
    void readSwitches();
    void probeSerialPort(const QString &commandLine);
    void DisableScoreEntry();
    void setRiderSpinnerMax(int max);
    void placeBanner();
    void showClassLists(int lastRecordNo);
    // The competition setup dialog for a meeting never set up; its OK loads the file again.
    void CompetitionSetupForNewMeeting();
    // The meeting date as the era date box shows it (form 1) for a "year/month/day" input.
    QString eraDateText(const QString &input);
    // Tells the operator which master files or class codes could not be read.
    void reportMasterProblems(const QStringList &problems);

    struct Private;
    std::unique_ptr<Private> d;
    QString selectedPrinter_;
    bool unloaded_ = false;
};

} // namespace scoring
