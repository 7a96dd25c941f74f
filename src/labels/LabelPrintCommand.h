#pragma once
// The main window's print command: the print dialog, then one label per ticked row on the
// current printer, or into a PDF file when no printer is installed.
#include <QString>

#include <memory>

class QProgressBar;
class QWidget;

namespace platform::print {
class PrintTarget;
}

namespace labels {

class RiderGrid;
struct LabelLayout;
struct mdlVek98_Prn;

class LabelPrintCommand
{
public:
    LabelPrintCommand(mdlVek98_Prn &module, const RiderGrid &riders, QWidget *window,
                      QProgressBar *progress);

    // The print dialog, then PrintLabels when it was closed with "印刷".
    void start();
    // Reads Label01.txt and prints the ticked rows from the chosen start cell.
    void PrintLabels();

private:
    std::unique_ptr<platform::print::PrintTarget> openTarget(const LabelLayout &layout,
                                                             QString *error);
    void showProblem(const QString &text);

    mdlVek98_Prn &mdl_;
    const RiderGrid &riders_;
    QWidget *window_;
    QProgressBar *progress_;
};

} // namespace labels
