#pragma once
// The label sheet file Label01.txt and the arithmetic of a sheet: where each label lies, which
// cells a print run fills from its start cell, what the five lines of a label say, and whether
// the sheet can be printed at all.
//
// Label01.txt is CP932 text of 17 lines, each ended by CR LF: the printer's device name in double
// quotes, the paper kind (1 = continuous paper, any other value = single sheets), the continuous
// block (left start, horizontal gap, vertical gap, label width, label height, labels across,
// labels down) and the single-sheet block (top start, then the same seven). Measures are
// millimetres.
#include "platform/QtText.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

namespace labels {

inline constexpr int kSheetLines = 17;
inline constexpr int kContinuousPaper = 1;
inline constexpr int kSingleSheet = 2; // what the settings window writes for single sheets
// The print dialog keeps the number of labels down in a byte.
inline constexpr int kMaxLabelCount = 255;

// Lines 3..17 of the file, by their index in `LabelSheet::values` (line - 3).
enum SheetValue {
    ContLeft = 0,
    ContGapH,
    ContGapV,
    ContWidth,
    ContHeight,
    ContAcross,
    ContDown,
    SingleTop,
    SingleLeft,
    SingleGapH,
    SingleGapV,
    SingleWidth,
    SingleHeight,
    SingleAcross,
    SingleDown,
    SheetValueCount
};

// The block of the sheet that applies, as a print run takes it.
struct LabelLayout
{
    bool continuous = true;
    double top = 5; // continuous paper: half the vertical gap
    double left = 15;
    double gapH = 10;
    double gapV = 10;
    double width = 80;
    double height = 50;
    int across = 5;
    int down = 5;
};

struct LabelSheet
{
    QString printer;
    int paperKind = kContinuousPaper;
    std::array<double, SheetValueCount> values{15, 10, 10, 80, 50, 5, 5, 15,
                                               15, 10, 10, 80, 50, 5, 5};

    bool continuous() const { return paperKind == kContinuousPaper; }
    LabelLayout layout() const;
};

QString labelSheetFileName(); // "Label01.txt"
// The file in the program folder (an existing name in another letter case is used).
QString labelSheetPath(const QString &programFolder);

// The shortest decimal form of a measure: 15, 12.5, 0.1.
QString formatMeasure(double value);
// The file's 17 lines.
QByteArray labelSheetBytes(const LabelSheet &sheet);

enum class SheetRead {
    Ok,
    Missing, // no such file
    Damaged, // fewer than 17 lines, or a line that holds no number where one belongs
    Failed,  // the file exists but cannot be read
};
// Reads the file. Values that could be read are in sheet (the defaults stand for the rest);
// *error names the file and what is wrong when the result is not Ok.
SheetRead readLabelSheet(const QString &path, LabelSheet &sheet, QString *error = nullptr);
// Writes the whole file through the safe save.
bool writeLabelSheet(const QString &path, const LabelSheet &sheet, QString *error = nullptr);
// Creates the file with the defaults (line 1 = printer) when it does not exist. False with
// *error when it had to be created and could not be.
bool ensureLabelSheet(const QString &path, const QString &printer, QString *error = nullptr);

// The counts a print run takes from the file (16-bit integers, rounded half to even).
int labelCount(double value);

// Why a sheet cannot be printed: labels across or down not a whole number from 1 to 255, a label
// without width or height, or a negative start or gap. Empty when it can.
QString layoutProblem(const LabelLayout &layout);
// Why the labels do not fit a paper of paperSize (mm) whose printable area begins at
// printableOrigin (mm from the paper's top left corner). Empty when they fit.
QString paperProblem(const LabelLayout &layout, QSizeF paperSize, QPointF printableOrigin);

// Top left corner (mm from the printable area's origin) of the label in column col and row row
// (both from 1).
QPointF labelOrigin(const LabelLayout &layout, int col, int row);
// Right and bottom edges (mm) of the last column and row of labels.
QSizeF labelsExtent(const LabelLayout &layout);
// The page of a PDF file of labels: A4 portrait when the labels fit on it, else a page that
// holds them with the same margins on the right and at the bottom as on the left and at the top.
QSizeF pdfPageSize(const LabelLayout &layout);

// One label of a print run.
struct LabelPlace
{
    int page = 1; // from 1
    int col = 1;
    int row = 1;
    bool operator==(const LabelPlace &) const = default;
};
// Where count labels go when printing starts at (startCol, startRow): that cell first, then cell
// after cell in reading order, a new page after the last cell of a page. A start outside the
// sheet is taken as the nearest cell of the sheet.
std::vector<LabelPlace> placeLabels(const LabelLayout &layout, int count, int startCol,
                                    int startRow);

// The five lines of a label, from the texts of a grid row.
struct LabelText
{
    QString postal;    // "〒" + postal code
    QString address1;  // the address before "　⇔　" (or all of it)
    QString address2;  // the address after it, blanks trimmed; empty without one
    QString name;      // name + "　様"
    QString classLine; // class name, a blank, the bib; empty when not printed
};
inline const QString kAddressSeparator = QStringLiteral("　⇔　");
LabelText labelText(const QString &postal, const QString &address, const QString &name,
                    const QString &className, const QString &bib, bool withClass);

// The lines of a label: text size in points, left and top offsets from the label's corner as
// millimetres and fractions of the label height.
struct LabelLine
{
    double points;
    double left;       // mm
    double heightPart; // of H
};
inline constexpr std::array<LabelLine, 5> kLabelLines{{
    {10, 5, 0.05},
    {10, 5, 0.2},
    {10, 5, 0.3},
    {14, 5, 0.43},
    {8, 35, 0.65},
}};
inline const QString kLabelFont = QStringLiteral("ＭＳ ゴシック");

// Half-width blanks removed at the end / at both ends.
using platform::trimBlanks;
using platform::trimTrailingBlanks;

} // namespace labels
