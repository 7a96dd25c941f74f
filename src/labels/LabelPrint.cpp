/*
 * Turns the ticked rows of the rider grid into label texts and prints them at their places on the
 * sheets. printLabels gathers the texts and checks the paper before it starts the job in which
 * drawLabels does the drawing. Texts and row numbers come from the same walk through the grid, so
 * label i belongs to ticked row i, and the progress relies on this.
 */
#include "labels/LabelPrint.h"

#include "labels/RiderGrid.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/print/PrintJob.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPagedPaintDevice>

namespace labels {

namespace {

// An inch is 1440 twips or 25.4 mm, so a millimetre is about 56.7 twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

} // namespace

double mmToTwips(double mm)
{
    return mm * kTwipsPerMm;
}

std::vector<int> tickedRows(const RiderGrid &grid)
{
    std::vector<int> rows;
    // Data rows count from 1, and the last one is included.
    for (int r = 1; r <= grid.lastDataRow(); ++r) {
        if (grid.checked(r))
            rows.push_back(r);
    }
    return rows;
}

std::vector<LabelText> tickedLabels(const RiderGrid &grid, bool withClass)
{
    std::vector<LabelText> labels;
    const platform::Grid &g = grid.grid();
    for (int r : tickedRows(grid)) {
        labels.push_back(
            labelText(g.textMatrix(r, RiderGrid::ColPostal), g.textMatrix(r, RiderGrid::ColAddress),
                      g.textMatrix(r, RiderGrid::ColName), g.textMatrix(r, RiderGrid::ColClass),
                      g.textMatrix(r, RiderGrid::ColBib), withClass));
    }
    return labels;
}

void drawLabels(platform::print::DrawSurface &surface, const LabelLayout &layout,
                const std::vector<LabelText> &labels, const LabelRun &run,
                const std::function<void(std::size_t)> &drawn)
{
    const std::vector<LabelPlace> places =
        placeLabels(layout, int(labels.size()), run.startCol, run.startRow);
    int page = 1;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const LabelPlace &at = places[i];
        // A loop, so that a label two pages on gets two page changes. The first page needs none,
        // and none follows the last label.
        for (; page < at.page; ++page)
            surface.newPage();
        const QPointF corner = labelOrigin(layout, at.col, at.row);
        const LabelText &t = labels[i];
        const QString lines[5] = {t.postal, t.address1, t.address2, t.name, t.classLine};
        for (std::size_t l = 0; l < kLabelLines.size(); ++l) {
            // Index 4 is the class line. Being the last, it can be left out by ending the loop.
            if (l == 4 && !run.withClass)
                break;
            const LabelLine &line = kLabelLines[l];
            surface.setFont(kLabelFont, line.points);
            // heightPart is a share of the label's height: 0.5 on a 40 mm label prints 20 mm below
            // its corner.
            surface.printText(mmToTwips(corner.x() + line.left),
                              mmToTwips(corner.y() + line.heightPart * layout.height), lines[l]);
        }
        if (drawn)
            drawn(i);
    }
}

void setPdfPage(platform::print::PrintTarget &target, const LabelLayout &layout)
{
    QPagedPaintDevice &device = target.device();
    // ExactMatch keeps Qt from taking a standard paper size that is merely close.
    device.setPageSize(QPageSize(pdfPageSize(layout), QPageSize::Millimeter,
                                 QStringLiteral("Labels"), QPageSize::ExactMatch));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString targetPaperProblem(platform::print::PrintTarget &target, const LabelLayout &layout)
{
    const QPageLayout page = target.device().pageLayout();
    const QRectF full = page.fullRect(QPageLayout::Millimeter);
    const QRectF paint = page.paintRect(QPageLayout::Millimeter);
    // The second argument is how far the printable area starts from the paper's corner.
    return paperProblem(layout, full.size(), paint.topLeft() - full.topLeft());
}

LabelPrintResult printLabels(platform::print::PrintTarget &target, const LabelLayout &layout,
                             const RiderGrid &grid, const LabelRun &run, const QString &title,
                             const std::function<void(int, int)> &progress)
{
    const std::vector<LabelText> labels = tickedLabels(grid, run.withClass);
    // A refusal returns before the print job is created.
    if (const QString problem = targetPaperProblem(target, layout); !problem.isEmpty()) {
        platform::msgBox(problem, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, title);
        return LabelPrintResult::Refused;
    }
    // The progress goes row by row through the grid, ticked rows or not.
    const std::vector<int> rows = tickedRows(grid);
    const int all = grid.lastDataRow();
    int told = 0;
    // Reports each row once and in rising order. With rows 2 and 5 ticked out of 6, the first
    // label reports 1 and 2, the second 3 to 5, and the call after the job 6.
    auto tellUpTo = [&](int row) {
        while (progress && told < row)
            progress(++told, all);
    };
    platform::print::PrintJob job(target);
    const platform::print::JobOutcome outcome =
        job.print(title, [&](platform::print::DrawSurface &surface) {
            drawLabels(surface, layout, labels, run, [&](std::size_t i) { tellUpTo(rows[i]); });
        });
    // Runs whatever the outcome, so the progress reaches its end after a failure too.
    tellUpTo(all);
    switch (outcome) {
    case platform::print::JobOutcome::Printed:
        return LabelPrintResult::Printed;
    // An empty selection is not tested beforehand; it shows as a job in which nothing was drawn.
    case platform::print::JobOutcome::NothingDrawn:
        return LabelPrintResult::NothingTicked;
    case platform::print::JobOutcome::Failed:
        break;
    }
    return LabelPrintResult::Failed;
}

} // namespace labels
