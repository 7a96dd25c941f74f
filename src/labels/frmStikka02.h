#pragma once
// "ﾌﾟﾘﾝﾀの設定": the printer to print labels on and the label sheet of Label01.txt, continuous
// paper or single sheets, in millimetres.
#include "labels/LabelSheet.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace labels {

struct mdlVek98_Prn;

class frmStikka02 : public QDialog
{
    Q_OBJECT
public:
    frmStikka02(mdlVek98_Prn &module, QWidget *parent = nullptr);

    void Form_Load();
    // "OK": checks the chosen sheet, writes Label01.txt and closes. False (window stays open)
    // when the sheet is refused or the file cannot be written.
    bool saveAndClose();
    // "設定(&S)": makes the combo's printer the current one and shows its properties.
    void printerProperties();
    // Chooses continuous paper (0) or single sheets (1), showing that one's frame.
    void chooseOption(int index);

    // The value a box holds (its leading number, 0 when none).
    static double boxValue(const QLineEdit *box);
    // The box of a line of the file (3..17).
    QLineEdit *boxOfLine(int line) const;

    QLabel *lblPrinter = nullptr;
    QComboBox *cmbItem = nullptr;
    std::array<QPushButton *, 3> cmdItem{};
    QTabWidget *TabStrip1 = nullptr;
    QGroupBox *frameKind = nullptr;
    std::array<QRadioButton *, 2> Option1{};
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<QLineEdit *, 15> txtItem{};
    QStatusBar *StatusBar1 = nullptr;
    QLabel *statusHint = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPrinterRow();
    void buildTab();
    QGroupBox *buildSheetFrame(QWidget *page, bool single);
    void buildButtons();
    void fillPrinters(const QString &saved);
    void showSheet(const LabelSheet &sheet);
    LabelSheet sheetFromBoxes() const;
    bool measureKey(QLineEdit *box, QKeyEvent *key);
    void nextAfter(QLineEdit *box);
    void Form_Unload();

    mdlVek98_Prn &mdl_;
    bool unloaded_ = false;
};

} // namespace labels
