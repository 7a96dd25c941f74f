#pragma once
// "印刷": the sheet of Label01.txt as a diagram on which the operator clicks the label where
// printing begins, the printer in use, and whether the class line is printed.
#include <QDialog>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace labels {

class LabelDiagram;
struct mdlVek98_Prn;

class frmStikka03 : public QDialog
{
    Q_OBJECT
public:
    frmStikka03(mdlVek98_Prn &module, QWidget *parent = nullptr);

    // Reads the sheet and builds the diagram again (start column 1, row 1).
    void Form_Load();
    void cmdItem_Click(int index);

    QLabel *lblPrinterName = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QPushButton *, 3> cmdItem{};
    std::array<QLabel *, 3> lblItem{};    // 1: start column, 2: start row
    std::array<QLabel *, 3> lblCaption{}; // "開始列", "開始行"
    QCheckBox *Check1 = nullptr;
    QFrame *Shape1 = nullptr;
    QScrollArea *diagramArea = nullptr;
    LabelDiagram *diagram = nullptr;

protected:
    void done(int result) override;

private:
    void buildControls();
    void placeControls();
    void showStart(int col, int row);
    QString readSheet(int &across, int &down, bool &continuous);

    mdlVek98_Prn &mdl_;
};

} // namespace labels
