#pragma once
// The window "印刷" of the official entry list: the event and its classes, OK to count their
// entries into the class table with a page range per class, the paper, margins, zoom, reading
// option and printer, and the print run or the preview. Its settings are kept in [VekPrinter].
#include "entry/print/EntryListPage.h"
#include "entry/print/EntrySelection.h"
#include "entry/print/VekPrintSettings.h"
#include "platform/UpDown.h"
#include "platform/print/PrintTarget.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace entry::print {

class ClassTable;
class fomOBJPrin;

class fomVekPrint : public QDialog
{
    Q_OBJECT
public:
    struct Context
    {
        QString programFolder;
        QString riderFile;      // the working copy
        QString classIndexFile; // its class index
        int eventCode = 0;      // the main window's event
        QString meetingName;    // the event file's name without folder and extension
    };
    fomVekPrint(const Context &context, PrnSelection &selection, QWidget *parent = nullptr);
    ~fomVekPrint() override;

    // Opens the output of a print run: the printer of that name, or a PDF file for the PDF
    // entry; null when there is none (the operator was told, or cancelled). Unset: a
    // CUPS printer, or a file chosen in a save dialog.
    std::function<std::unique_ptr<platform::print::PrintTarget>(const QString &printer)>
        openPrintTarget;
    // The output of a print run (openPrintTarget, or the default).
    std::unique_ptr<platform::print::PrintTarget> openTarget();
    // The preview window while it is open.
    fomOBJPrin *preview() const { return preview_; }

    void Command1_Click(int Index);
    // The print run of every chosen page.
    void PrintRun();
    // The page range boxes of class table row k left by the operator.
    void Text1_LostFocus(int k);
    void Text2_LostFocus(int k);
    void txtSetUp_LostFocus(int Index);
    void cmbPaperSize_Click();
    void cmdPrinterName_Click();
    // The values of the boxes as the page renderer takes them.
    int boxValue(int Index) const;
    float paperScale() const;
    int paperCode() const;
    QString currentPrinter() const;
    // The chosen page range of class table row k.
    ClassPages pageRange(int k) const;
    // The page renderer fed from the selection and this window's settings.
    std::unique_ptr<EntryListPage> newPage() const;

    // --- controls
    std::array<QGroupBox *, 2> Frame1{};
    QComboBox *cmbSyumoku = nullptr;
    QListWidget *lstClass = nullptr;
    QCheckBox *chkZ01 = nullptr;
    std::array<QPushButton *, 7> Command1{};
    QWidget *Picture1 = nullptr;
    ClassTable *Picture2 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QList<QLineEdit *> Text1, Text2;
    QComboBox *cmbPaperSize = nullptr;
    std::array<QLineEdit *, 3> txtSetUp{};
    platform::UpDown *UpDown1 = nullptr;
    QCheckBox *chkKana = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *lblPrinterName = nullptr;
    QListWidget *lstPrinterName = nullptr;
    QPushButton *cmdPrinterName = nullptr;

    int PaperIndex = 2;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSelectionFrame();
    void buildTableFrame();
    void buildPrinterFrame();
    void PrnLoadEvents();
    void PrnLoadClasses(int eventCode);
    void loadSettings();
    VekPrintSettings currentSettings() const;
    void countChosen();
    void drawClassTable();
    void pageBoxes(int rows);
    void back();
    void openPreview();
    void forcedEnd();

    Context ctx_;
    PrnSelection &sel;
    QList<OfferedClass> classes_;
    fomOBJPrin *preview_ = nullptr;
    bool FormLoading = true;
    bool saved_ = false;
};

} // namespace entry::print
