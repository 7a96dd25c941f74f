#pragma once
// The headquarters result form setup "本部報告成績表": one row per class slot with its state, its
// starters and the valid ranks the form lists, the margins, zoom, paper and printer of
// [HnbPrinter], and the commands that print the form or preview it.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/print/HonbRows.h"
#include "scoring/print/HonbSheet.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace scoring {

class fomHprev;

// The margin and zoom check on three boxes: corrects them, shows the zoom message (title "PK98"),
// and gives the check's text (empty when nothing was corrected).
QString runHonbSetupCheck(QLineEdit *top, QLineEdit *left, QLineEdit *zoom, QWidget *parent);

class fomHonb : public QDialog
{
    Q_OBJECT
public:
    // eventTitle: the main window's caption, printed as the meeting's name.
    fomHonb(CompetitionState &state, WorkingGrids &grids,
            const std::array<QString, kClassSlots> &classCaptions, const QString &eventTitle,
            QWidget *parent = nullptr);
    ~fomHonb() override;

    // The preview hands its zoom step back when its close button closes it.
    void copydata(int BPOS);
    int previewZoomStep() const { return PreviewZoomStep_; }

    // What one page of the form shows for the chosen rows and the current boxes.
    HonbPage formPage(int page) const;
    std::vector<int> classList() const;
    CompetitionState &state() { return state_; }
    WorkingGrids &grids() { return grids_; }
    const std::array<QString, kClassSlots> &classCaptions() const { return captions_; }
    QString currentPrinter() const { return printer_; }

    // What the commands call beyond the dialog; tests replace them.
    std::function<void(int slot, const QString &message)> showTieDialog;
    std::function<QString()> choosePdfFile;
    // Called with the preview window once it is shown modally (tests drive it from here).
    std::function<void(fomHprev &)> previewShown;

    std::array<QLabel *, 9> Label2{};
    std::array<QLabel *, kClassSlots> lblClass{};
    std::array<QLineEdit *, kClassSlots> txtEntry{};
    std::array<QLineEdit *, kClassSlots> txtGetJun{};
    std::array<QCheckBox *, kClassSlots> chkPrint{};
    QLabel *Label1 = nullptr;
    std::array<QLineEdit *, 2> txtSetUp{};
    QComboBox *cmbPapaer = nullptr;
    QLineEdit *txtZoom = nullptr;
    QComboBox *cmbPrinter = nullptr;
    QPushButton *Command2 = nullptr;
    std::array<QPushButton *, 2> Command1{};

    void Command1_Click(int index);
    void Command2_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void Form_Load();
    void HonbPrinterLoad();
    void HonbPrinterSave();
    void fillRow(int k);
    void chkPrint_Click();
    void txtEntry_LostFocus(int k);
    void txtGetJun_LostFocus(int k);
    QString HonbSetupCheck();
    QString HonbTieCheck();
    void printCommand();
    void previewCommand();
    std::unique_ptr<fomHprev> loadPreview();

    CompetitionState &state_;
    WorkingGrids &grids_;
    std::array<QString, kClassSlots> captions_;
    QString eventTitle_;
    QString iniPath_;
    QString printer_;
    std::array<HonbRow, kClassSlots> rows_{};
    int PreviewZoomStep_ = 2;
    bool ValidRanksCorrected_ = false;
    bool closing_ = false;
};

} // namespace scoring
