#pragma once
// Printing the labels of the ticked grid rows: one label per ticked row in grid order, from the
// start cell on, across and then down the sheet, a new page when the sheet is full. Positions are
// millimetres from the origin of the printable area.
#include "labels/LabelSheet.h"

#include <QString>

#include <functional>

namespace platform::print {
class DrawSurface;
class PrintTarget;
} // namespace platform::print

namespace labels {

class RiderGrid;

struct LabelRun
{
    int startCol = 1;
    int startRow = 1;
    bool withClass = true;
};

// The ticked grid rows and their labels, in grid order.
std::vector<int> tickedRows(const RiderGrid &grid);
std::vector<LabelText> tickedLabels(const RiderGrid &grid, bool withClass);

// Draws the labels on the surface, a new page whenever a label is due after the last cell;
// drawn(i) is called once label i is drawn.
void drawLabels(platform::print::DrawSurface &surface, const LabelLayout &layout,
                const std::vector<LabelText> &labels, const LabelRun &run,
                const std::function<void(std::size_t)> &drawn = {});

// Millimetres to surface twips.
double mmToTwips(double mm);

// Prepares a PDF target for the sheet: the page of pdfPageSize, no margins.
void setPdfPage(platform::print::PrintTarget &target, const LabelLayout &layout);
// Why the labels do not fit the target's paper, empty when they do.
QString targetPaperProblem(platform::print::PrintTarget &target, const LabelLayout &layout);

enum class LabelPrintResult { Printed, NothingTicked, Refused, Failed };
// The whole run on a target: the paper check (a refusal is told with title), the drawing, the end
// of the document. Nothing is drawn when no row is ticked. progress gets (done, all) after every
// grid row, ticked or not (all at the end whatever happened).
LabelPrintResult printLabels(platform::print::PrintTarget &target, const LabelLayout &layout,
                             const RiderGrid &grid, const LabelRun &run, const QString &title,
                             const std::function<void(int, int)> &progress = {});

} // namespace labels
