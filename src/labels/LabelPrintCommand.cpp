/*
 * Runs the print dialog and, when it leaves LblPrintOk at -1, carries one print run from the label
 * file to the drawn pages. PrintLabels reads the sheet, checks its layout and looks for ticked
 * rows before it opens a target, so a run that fails these checks never asks for a PDF file name.
 * The start cell and the class choice come from the shared module state mdl_, read after the
 * dialog has closed.
 */
#include "labels/LabelPrintCommand.h"

#include "labels/LabelPrint.h"
#include "labels/LabelSheet.h"
#include "labels/frmStikka03.h"
#include "labels/mdlVek98_Prn.h"
#include "platform/BusyWork.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/print/PrintTarget.h"

#include <QPdfWriter>
#include <QProgressBar>

namespace labels {

namespace {

const QString kTitle = QStringLiteral("Stikka");

} // namespace

LabelPrintCommand::LabelPrintCommand(mdlVek98_Prn &module, const RiderGrid &riders, QWidget *window,
                                     QProgressBar *progress)
    : mdl_(module), riders_(riders), window_(window), progress_(progress)
{
}

void LabelPrintCommand::start()
{
    frmStikka03 dialog(mdl_, window_);
    dialog.exec();
    if (mdl_.LblPrintOk == -1)
        PrintLabels();
}

void LabelPrintCommand::showProblem(const QString &text)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, kTitle, 1,
                     window_);
}

std::unique_ptr<platform::print::PrintTarget>
LabelPrintCommand::openTarget(const LabelLayout &layout, QString *error)
{
    // A printer target goes back as opened; setPdfPage is applied to the PDF target alone.
    if (mdl_.hasPrinter())
        return platform::print::PrinterTarget::open(mdl_.currentPrinter, error);
    platform::FileDialog dialog(window_, QStringLiteral("ラベルをPDFファイルに保存"),
                                mdl_.LblProgramFolder + QStringLiteral("Label.pdf"),
                                QStringLiteral("PDFファイル (*.pdf)"));
    dialog.setObjectName(QStringLiteral("PdfDialog"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return nullptr; // cancelled: no error
    auto target = platform::print::PdfTarget::open(dialog.selectedFiles().constFirst(), error);
    // The page is set here, before PrintLabels hands the target on for drawing. A null target
    // passes through with the reason in *error.
    if (target)
        setPdfPage(*target, layout);
    return target;
}

void LabelPrintCommand::PrintLabels()
{
    LabelSheet sheet;
    QString error;
    if (readLabelSheet(mdl_.labelSheetPath(), sheet, &error) != SheetRead::Ok) {
        showProblem(error);
        return;
    }
    const LabelLayout layout = sheet.layout();
    if (const QString problem = layoutProblem(layout); !problem.isEmpty()) {
        showProblem(problem);
        return;
    }
    // Only emptiness matters here, so the class line is left out of these texts.
    if (tickedLabels(riders_, false).empty())
        return; // nothing ticked: no page
    const std::unique_ptr<platform::print::PrintTarget> target = openTarget(layout, &error);
    // A null target with an empty error means the file dialog was cancelled, which ends the run
    // without a message.
    if (!target) {
        if (!error.isEmpty())
            showProblem(error);
        return;
    }
    progress_->setValue(0);
    progress_->show();
    const LabelRun run{mdl_.LblStartCol, mdl_.LblStartRow, mdl_.LblPrintClass == 1};
    {
        // The bar is seen moving and the window redrawn while the labels are drawn.
        platform::BusyWork work;
        work.step(true);
        printLabels(*target, layout, riders_, run, kTitle, [this, &work](int done, int all) {
            // Whole percent, rounded down: 3 of 40 rows gives 7. With all at 0 the bar goes to 100
            // and the division is avoided.
            progress_->setValue(all > 0 ? done * 100 / all : 100);
            work.step();
        });
    }
    progress_->hide();
}

} // namespace labels
