#pragma once
// "プリンター設定": chooses the program's printer among the installed printers and the PDF file,
// with its paper. OK makes the choice the program's printer (setProgramPrinter), which the
// program's printing follows wherever no printer is stored; キャンセル changes nothing. Nothing
// is printed from here.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform::print {

class PrintSetupDialog : public QDialog
{
    Q_OBJECT
public:
    // Opens on the printer current (the program's printer when it is not offered).
    explicit PrintSetupDialog(const QString &current, QWidget *parent = nullptr);

    // The chosen printer and paper code (0 when the printer takes none of the standard papers).
    QString printer() const;
    int paperCode() const;

    void accept() override;

    QComboBox *cmbPrinter = nullptr;
    QLabel *lblState = nullptr;
    QLabel *lblModel = nullptr;
    QLabel *lblLocation = nullptr;
    QLabel *lblComment = nullptr;
    QComboBox *cmbPaper = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void showPrinter();
};

} // namespace platform::print
