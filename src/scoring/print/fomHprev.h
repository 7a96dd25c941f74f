#pragma once
// The headquarters form preview "印刷プレビュー": one landscape page of the form at one of five
// zoom steps, with paging, the paper and the margin and zoom boxes mirrored into the setup
// dialog, and printing of the page on show. It also holds the drawing the setup dialog prints
// through, page by page.
#include "platform/print/DrawSurface.h"
#include "platform/print/PreviewPane.h"
#include "scoring/print/HonbSheet.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace scoring {

class fomHonb;

class fomHprev : public QDialog
{
    Q_OBJECT
public:
    explicit fomHprev(fomHonb &owner);

    // The load: copies the setup dialog's paper, margins and zoom.
    void Form_Load();
    // The zoom step, class list, page count, page to show and paper row; draws nothing.
    void copydata(int PicSizBPos, const std::vector<int> &Code, int PageX, int PageP, int ix);
    // Draws the page on show on the printer side; non-zero when a printer error stopped it.
    int ShowStrt(platform::print::DrawSurface &OBJ);
    // Draws the page on show on the page picture.
    int ShowStrtOnPicture();
    // A toolbar button, 1..9 (1, 4 and 7 are separators: 1 redraws, 4 refreshes the buttons).
    void Toolbar1_ButtonClick(int index);

    int zoomIndex() const { return zoomIndex_; }
    int currentPage() const { return currentPage_; }
    int pageCount() const { return pageCount_; }
    const QImage &picture() const { return picture_; }

    QToolBar *Toolbar1 = nullptr;
    std::array<QAction *, 10> buttons{}; // 2, 3, 5, 6, 8, 9
    std::array<QLineEdit *, 2> txtSetUp{};
    QLineEdit *txtZoom = nullptr;
    QComboBox *cmbPapaer = nullptr;
    platform::print::PreviewPane *pane = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QString HprevSetupCheck();
    void redraw();
    void ButtonStates();
    void printPageOnShow();
    void paperClick();
    void sizePicture();

    fomHonb &owner_;
    QImage picture_;
    std::vector<int> code_;
    int zoomIndex_ = 2;
    int currentPage_ = 0;
    int pageCount_ = 1;
    int lastPaperRow_ = 2;
    bool suppress_ = false;
    bool changed_ = false;
};

} // namespace scoring
