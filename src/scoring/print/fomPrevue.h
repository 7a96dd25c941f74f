#pragma once
// The ranking-sheet preview "印刷プレビュー": one page of the sheet of the class and lap chosen
// in the print dialog, at one of seven zoom steps, with paging, a settings panel whose changes
// go back into the print dialog, and printing of the page on show. The window also holds the
// sheet that the print dialog prints through, so the dialog loads it unseen to print.
#include "platform/print/DrawSurface.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PreviewRules.h"
#include "scoring/print/RankPrintSettings.h"
#include "scoring/print/RankSheet.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QRect>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace scoring {

class fomPrint;

class fomPrevue : public QDialog
{
    Q_OBJECT
public:
    explicit fomPrevue(fomPrint &owner);
    // Hands the zoom step back to the print dialog once a preview was shown in this run.
    ~fomPrevue() override;

    // The load: copies the print dialog's choices and settings.
    void Form_Load();
    // The zoom step and paper row to show with; sizes the page picture (draws nothing).
    void copydata(int PicSizBPos, int ix);
    // Draws pages P0..P1 of the ranking sheet (see RankSheet::PrintStart) with the print options
    // of this window.
    RankSheetResult PrintStart(platform::print::DrawSurface &OBJ, float Siz, int CD, int P0, int P1,
                               int OFX, int OFY, int OFU, int LMax, int &Flag);
    // Draws the page on show on the page picture.
    void PrevuePageShow();
    // A toolbar button, 1..9 (3 and 6 are separators).
    void Toolbar1_ButtonClick(int index);

    int zoomIndex() const;
    int currentPage() const { return currentPage_; }
    int pageCount() const { return pageCount_; }
    int pageHeight() const { return pageHeight_; }
    const QImage &picture() const { return picture_; }
    // The sheet's print options (tests fix the printed time).
    RankSheetOptions &sheetOptions() { return options_; }
    bool panelOpen() const;
    // The four boxes drawn on the settings panel round its groups of controls (panel pixels,
    // each line on the rectangle's edge).
    static QList<QRect> panelBoxes();

    // --- controls
    QToolBar *Toolbar1 = nullptr;
    std::array<QAction *, 10> buttons{}; // 1..9
    std::array<QComboBox *, 2> cmbClassLap{};
    QLabel *lblPaper = nullptr;
    platform::print::PreviewPane *pane =
        nullptr; // picBase, picPrevue, the bars and the page message
    QFrame *Picture3 = nullptr;
    std::array<QLineEdit *, 3> txtTLHight{};
    QComboBox *cmbPapaer = nullptr;
    QLineEdit *txtZoom = nullptr;
    QCheckBox *chkKana = nullptr;
    QCheckBox *chkLicense = nullptr;
    QCheckBox *chkTime = nullptr;
    std::array<QRadioButton *, 2> opsTime{};
    std::array<QCheckBox *, 3> chkYakuin{};
    QLineEdit *txtSupplier = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildPanel();
    void connectControls();
    void PrevuePageHeightSet();
    void PrevuePageCount();
    void PrevueSetupApply();
    void PrevueSetupCheck(int index);
    void boxLeft(int index);
    void ButtonStates();
    void redraw();
    void printPageOnShow();
    void openPanel();
    void closePanel();
    void classLapClick(int index);
    void paperClick();
    void fillOptions();
    void placeCombosOnWindow();

    fomPrint &owner_;
    std::unique_ptr<RankSheet> sheet_;
    RankSheetOptions options_;
    QImage picture_;
    int currentPage_ = 0;
    int pageCount_ = 0;
    int pageHeight_ = kPageHeightPlain;
    std::array<int, 3> margins_{350, 500, 500};
    bool suppress_ = false;
    bool marginsChanged_ = false;
};

} // namespace scoring
