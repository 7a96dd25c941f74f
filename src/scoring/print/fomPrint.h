#pragma once
// The ranking print dialog "順位印刷": the class and lap to print, the page range, the print
// settings of [Pk98RacePrinter] (paper, margins, zoom, the posting time, the printer), and the
// commands that print, preview, or print the latest ranking of every class in one run.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/print/RankPrintSettings.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace platform {
class UpDown;
}

namespace scoring {

class fomPrevue;

class fomPrint : public QDialog
{
    Q_OBJECT
public:
    fomPrint(CompetitionState &state, WorkingGrids &grids,
             const std::array<QString, kClassSlots> &classCaptions, QWidget *parent = nullptr);
    ~fomPrint() override;

    // The preview hands its zoom step back when it closes; written at once as PrevueZoom.
    void copydata(int PicSizBPos);
    // A class (index 0) or lap (index 1) change: the lap list (for a class change), the pages
    // and the print button.
    void ClassLapCheng(int index);

    // What the commands call beyond the dialog; tests replace them.
    // The tie-break dialog for a slot with the check's message.
    std::function<void(int slot, const QString &message)> showTieDialog;
    // The PDF file to print to when the PDF file is the chosen printer; "" cancels.
    std::function<QString()> choosePdfFile;
    // Called with the preview window before it is shown modally (tests drive it from here).
    std::function<void(fomPrevue &)> previewShown;

    // --- state the preview and the tests read
    int pageCount() const { return pageCount_; }
    int pageHeight() const { return pageHeight_; }
    int prevueZoom() const { return prevueZoom_; }
    QString currentPrinter() const { return printer_; }
    CompetitionState &state() { return state_; }
    WorkingGrids &grids() { return grids_; }
    const std::array<QString, kClassSlots> &classCaptions() const { return captions_; }
    // The selected class slot and lap (-1 / 0 when none).
    int selectedSlot() const;
    int selectedLap() const;
    int paperPercent() const;

    // --- controls (the preview window mirrors its changes into them)
    QLabel *Label2 = nullptr;
    QTabWidget *TabStrip1 = nullptr;
    std::array<QComboBox *, 2> cmbClassLap{};
    std::array<QLineEdit *, 2> Text1{};
    QLabel *lblPageMax = nullptr;
    std::array<QLabel *, 6> Label1{}; // 4 the note, 5 the automatic-mode note
    std::array<QLineEdit *, 3> txtTLHight{};
    QComboBox *cmbPapaer = nullptr;
    QLineEdit *txtZoom = nullptr;
    platform::UpDown *updZoom = nullptr;
    std::array<QPushButton *, 2> cmdPapaer{};
    QCheckBox *chkTime = nullptr;
    std::array<QRadioButton *, 2> opsTime{};
    std::array<QCheckBox *, 3> chkYakuin{};
    QPushButton *cmdSyomei = nullptr;
    QLabel *lblPrinterName = nullptr;
    QListWidget *lstPrinterName = nullptr;
    QPushButton *cmdPrinterName = nullptr;
    QCheckBox *chkKana = nullptr;
    QCheckBox *chkLicense = nullptr;
    QCheckBox *Check1 = nullptr;
    QLineEdit *txtSupplier = nullptr;
    std::array<QPushButton *, 3> Command1{};
    QPushButton *Command2 = nullptr;

    void Command1_Click(int index);
    void Command2_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildGeneralPage(QWidget *page);
    void buildPaperPage(QWidget *page);
    void buildTimePage(QWidget *page);
    void buildPrinterPage(QWidget *page);
    void connectControls();
    void Form_Load();
    void showSettings(const RankPrintSettings &s);
    void setPrinter(const QString &name);

    void TabStrip1_Click(int tab);
    void ClassListSet();
    void LapListSet(int slot);
    void PageCountSet(bool fillStartBox);
    void NoteSet();
    void PrintButtonSet();
    void markEdited();
    void ZoomApply();
    void cmbPapaer_Click();
    void updZoom_Change();
    void marginLostFocus(int index);
    void zoomLostFocus();
    int boxZoom() const;
    void cmdPapaer_Click(int index);
    void timeEdited(bool heightChanges);
    void cmdSyomei_Click();
    void PrinterOk();
    void PrinterButton();
    void Check1_Click();
    void PrintSetupApply();
    void takeBoxes();
    void recountPageHeight();

    bool PrintTieCheck(const std::vector<int> &slotList);
    bool pageRangeOk(int p0, int p1);
    void printCommand();
    void previewCommand();
    // Fills the preview window from the dialog (its load).
    std::unique_ptr<fomPrevue> loadPreview();
    // The pages of the automatic run: every class's latest ranking.
    int automaticPageCount() const;

    CompetitionState &state_;
    WorkingGrids &grids_;
    std::array<QString, kClassSlots> captions_;
    QString iniPath_;
    RankPrintSettings applied_; // the last loaded or applied values
    QString printer_;
    int top_ = 350, left_ = 500, bottom_ = 500;
    int zoom_ = 100;
    int paperCode_ = 9;
    int pageCount_ = 0;
    int pageHeight_ = 15000;
    int prevueZoom_ = 5;
    bool loading_ = false;
    bool edited_ = false;
    bool classesLoaded_ = false;
};

} // namespace scoring
