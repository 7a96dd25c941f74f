#pragma once
// The label program's main window: the event, class and order filters, the rider grid with its
// print checks and block selection, and the toolbar commands (open a file, print, name search,
// end).
#include "labels/RiderGrid.h"
#include "labels/RiderList.h"
#include "labels/frmStikka04.h"
#include "labels/mdlVek98_Prn.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolBar;

namespace common {
struct EventFileCheck;
}
namespace platform {
class Grid;
}

namespace labels {

class LabelPrintCommand;
class RiderGridView;

class frmStikka01 : public QMainWindow
{
    Q_OBJECT
public:
    // programFolder: where the masters, Label01.txt and BASE/VEKBASE live.
    explicit frmStikka01(const QString &programFolder, QWidget *parent = nullptr);
    ~frmStikka01() override;

    // --- the window's routines
    void Form_Timer_Timer();
    void LoadEventList();
    void LoadClassList();
    void LoadRiders();
    void SortGrid();
    void OpenVekFile();
    void ResetSelectButtons();
    void PrintLabels();
    void Toolbar1_ButtonClick(int index);
    void cmdItem_Click(int index);

    // --- state read by the other windows and the tests
    qint32 DataSelectCnt = 0;
    QString ListFilePath;
    bool ListReady = false;
    bool FilterReady = false;
    std::array<int, 2> SelRange{0, 0};
    EventList events;
    ClassList classes;
    mdlVek98_Prn &module() { return mdl_; }
    RiderGrid &riders() { return *riders_; }
    // What the search window reaches of this window.
    frmStikka04::Hooks searchHooks();

    // --- controls
    QToolBar *Toolbar1 = nullptr;
    // Buttons 1..7 (index 0 unused); 1, 4 and 6 are separators and stay null.
    std::array<QAction *, 8> toolbarButtons{};
    QGroupBox *frameData = nullptr;  // "データ抽出"
    QGroupBox *frameOrder = nullptr; // "表示順序"
    std::array<QComboBox *, 4> cmbItem{};
    std::array<QLabel *, 2> cmbLabels{};
    QCheckBox *chkItem0 = nullptr;
    std::array<QPushButton *, 3> cmdItem{};
    QLabel *lblSel = nullptr;
    platform::Grid *ssGrid = nullptr;
    RiderGridView *ss = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *statusHint = nullptr;
    QTimer Form_Timer;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildFilters();
    void buildButtons();
    void buildGrid();
    void placeForSize();
    void wireFilters();
    // A filter combo's change: ignored unless FilterReady; the grid hidden meanwhile.
    void filterClicked(const std::function<void()> &handler);
    void eventChosen();
    void classChosen();
    void orderChosen();
    void allClassesClicked();
    void reloadHidden();
    void checkClicked(int col, int row);
    void blockSelected(int firstRow, int lastRow);
    void setChecks(bool on);
    void openSettings();
    void openSearch();
    void setHint(const QString &text);
    void showProblem(const QString &text);
    // Whether the file may be listed: a file that is no event file is refused (false); one whose
    // header counts more records than it holds is warned about once, before it is listed.
    bool mayList(const QString &path);
    // A file chosen in the open dialog that is no event file or cannot be read: the operator is
    // told, naming it and the reason, and the file is not taken (true).
    bool refusesChosen(const QString &path);
    bool refusesNotEventFile(const QString &path, const common::EventFileCheck &check);
    static QString unreadableText(const QString &path, const QString &reason);
    void readClassMaster();

    mdlVek98_Prn mdl_;
    std::unique_ptr<RiderGrid> riders_;
    std::unique_ptr<LabelPrintCommand> printCommand_;
    QWidget *settingsWindow_ = nullptr;
    QString shortWarned_; // the cut-short file already warned about
};

} // namespace labels
