#pragma once
// The properties of an installed printer, as the system gives them, shown read only with a
// 閉じる button. Nothing is printed or changed from here.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace platform::print {

struct PrinterDetails;

class PrinterPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    PrinterPropertiesDialog(const PrinterDetails &details, QWidget *parent = nullptr);

    QLabel *lblName = nullptr;
    QLabel *lblModel = nullptr;
    QLabel *lblLocation = nullptr;
    QLabel *lblComment = nullptr;
    QLabel *lblState = nullptr;
    QLabel *lblDefaultPaper = nullptr;
    QListWidget *lstPapers = nullptr;
    QLabel *lblDuplex = nullptr;
    QLabel *lblColor = nullptr;
    QLabel *lblResolution = nullptr;
    QPushButton *cmdClose = nullptr;
};

// Shows the properties of a printer modally. A printer the system has no properties of (not
// installed, or gone) is told in a message box under title instead; false then.
bool showPrinterProperties(const QString &printer, const QString &title, QWidget *parent);

} // namespace platform::print
