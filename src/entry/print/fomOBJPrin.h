#pragma once
// The window "印刷プレビュー" of the entry list: one page at a time as the page renderer draws it,
// the chosen classes and their pages, the preview size, margins, zoom, paper and reading option
// (each change written back into the print window at once), and printing the page shown.
#include "entry/print/EntryListPage.h"
#include "entry/print/EntrySelection.h"
#include "platform/print/PreviewPane.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace entry::print {

class fomVekPrint;

class fomOBJPrin : public QDialog
{
    Q_OBJECT
public:
    fomOBJPrin(fomVekPrint &settings, PrnSelection &selection, QWidget *parent = nullptr);
    ~fomOBJPrin() override;

    // Takes the print window's settings and the chosen classes, selects the class and page shown
    // last and draws it. False when the page could not be drawn.
    bool CopyClassN();

    // Toolbar items 1..9 (1: a redraw only).
    void Toolbar1_ButtonClick(int item);
    void cmbClass_Click();
    void Combo1_Click();
    void chkKana_Click();
    // Validates the setting box a key was typed into, then redraws; false when the redraw failed
    // (the window is closing).
    bool txtSetUp_LostFocus(int Index);

    const EntryListPage &page() const { return *page_; }
    const QImage &picture() const { return picture_; }
    int shownClass() const;
    int shownPage() const;

    // --- controls
    QToolBar *Toolbar1 = nullptr;
    std::array<QAction *, 10> items{}; // items[1]..items[9]
    std::array<QLabel *, 3> Label1{};
    std::array<QLineEdit *, 3> txtSetUp{};
    QComboBox *cmbClass = nullptr;
    QLabel *lblMsg = nullptr;
    QCheckBox *chkKana = nullptr;
    QComboBox *Combo1 = nullptr;
    // The page area: picBase, picPrevew, the bars and the frame of the page message.
    platform::print::PreviewPane *pane = nullptr;

    int PendingSetUpIndex = -1;
    int LastPaperIndex = 2;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildSettingBoxes();
    void Form_Load();
    float previewScale() const;
    int boxValue(int Index) const;
    // Draws the shown page into a fresh picture; false (the operator told, the window closing)
    // when it fails.
    bool drawPicture();
    bool redraw();
    void setItems();
    void printShownPage();
    void writeBack(int Index);
    void forcedEnd();

    fomVekPrint &settings_;
    PrnSelection &sel;
    std::unique_ptr<EntryListPage> page_;
    QImage picture_;
    bool Loading = false;
};

} // namespace entry::print
