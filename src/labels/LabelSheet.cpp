/*
 * Turns the label file into a LabelSheet and back, and works out from it where labels lie and
 * whether they fit. A reader calls readLabelSheet, takes the block that applies with layout(), and
 * has layoutProblem check it before the geometry is used. labelOrigin is the base of the geometry:
 * labelsExtent applies it to the last cell, and paperProblem and pdfPageSize build on that extent.
 * The functions keep no state between calls; problems come back as message texts, empty when there
 * is none.
 */
#include "labels/LabelSheet.h"

#include "platform/QtFileError.h"

#include "platform/QtSafeSave.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace labels {

namespace {

constexpr double kA4Width = 210;
constexpr double kA4Height = 297;
// Measures compare with this slack (a hundredth of a millimetre).
constexpr double kSlack = 0.01;

QString fromCp932(const QByteArray &bytes)
{
    return QString::fromStdString(platform::sjis::decode(bytes.toStdString()));
}

// The number a line begins with (blanks skipped); false when it begins with none.
bool leadingNumber(const QString &line, double &value)
{
    // Accepts 12, 12., .5 and a sign, but no exponent. What follows the number is ignored, so
    // "12.5 mm" gives 12.5 and "1e3" gives 1.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(line);
    if (!m.hasMatch())
        return false;
    value = m.captured(1).toDouble();
    return true;
}

// Takes the text between the first two quotes and drops what follows the second. Without a closing
// quote the rest of the line is kept; without an opening one the trimmed line is returned as it
// is.
QString unquoted(const QString &line)
{
    QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('"'))) {
        t.remove(0, 1);
        const qsizetype end = t.indexOf(QLatin1Char('"'));
        if (end >= 0)
            t.truncate(end);
    }
    return t;
}

} // namespace

LabelLayout LabelSheet::layout() const
{
    LabelLayout l;
    l.continuous = continuous();
    // Both blocks hold their seven values in the same order, so one base index serves either: 0
    // for continuous paper, 8 for single sheets. Reordering SheetValue would break these offsets.
    const int base = l.continuous ? ContLeft : SingleLeft;
    l.left = values[std::size_t(base)];
    l.gapH = values[std::size_t(base + 1)];
    l.gapV = values[std::size_t(base + 2)];
    l.width = values[std::size_t(base + 3)];
    l.height = values[std::size_t(base + 4)];
    l.across = labelCount(values[std::size_t(base + 5)]);
    l.down = labelCount(values[std::size_t(base + 6)]);
    // Continuous paper has no top value in the file; a vertical gap of 10 gives a top of 5.
    l.top = l.continuous ? l.gapV / 2 : values[SingleTop];
    return l;
}

QString labelSheetFileName()
{
    return QStringLiteral("Label01.txt");
}

QString labelSheetPath(const QString &programFolder)
{
    return QString::fromStdString(platform::paths::findNoCase(programFolder.toStdString(),
                                                              labelSheetFileName().toStdString()));
}

QString formatMeasure(double value)
{
    QString text = QString::number(value, 'f', 6);
    // Zeros are cut only while a point is left: "12.500000" becomes 12.5, "15.000000" becomes
    // "15." and then 15, and 100 keeps its zeros. A tiny negative value ends as "-0", which is
    // returned as 0.
    while (text.contains(QLatin1Char('.')) && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QByteArray labelSheetBytes(const LabelSheet &sheet)
{
    QString text = QLatin1Char('"') + sheet.printer + QStringLiteral("\"\r\n");
    text += QString::number(sheet.paperKind) + QStringLiteral("\r\n");
    for (double v : sheet.values)
        text += formatMeasure(v) + QStringLiteral("\r\n");
    return QByteArray::fromStdString(platform::sjis::encode(text.toStdString()));
}

SheetRead readLabelSheet(const QString &path, LabelSheet &sheet, QString *error)
{
    // Reset first, so that a line that cannot be read leaves its default and nothing from an
    // earlier read remains.
    sheet = LabelSheet{};
    QFile file(path);
    if (!file.exists()) {
        if (error)
            *error = QStringLiteral("%1 がありません。").arg(path);
        return SheetRead::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("%1 を読めません。\r%2").arg(path, platform::fileErrorReason(file));
        return SheetRead::Failed;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error =
                QStringLiteral("%1 を読めません。\r%2").arg(path, platform::fileErrorReason(file));
        return SheetRead::Failed;
    }
    // Splitting at LF and cutting a final CR reads files with either line ending. The empty piece
    // after the last line end lies past the lines used.
    QStringList lines = fromCp932(bytes).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    int badLine = 0;
    if (lines.size() >= 1)
        sheet.printer = unquoted(lines[0]);
    double v = 0;
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // The cast drops the fraction, so 1.9 counts as 1, continuous paper.
    if (lines.size() >= 2 && leadingNumber(lines[1], v))
        sheet.paperKind = int(std::clamp(v, -32768.0, 32767.0));
    else
        badLine = 2;
    for (int i = 0; i < SheetValueCount; ++i) {
        const int line = i + 3;
        if (lines.size() >= line && leadingNumber(lines[line - 1], v))
            sheet.values[std::size_t(i)] = v;
        else if (badLine == 0)
            badLine = line;
    }
    if (badLine == 0)
        return SheetRead::Ok;
    if (error)
        *error = QStringLiteral("%1 の %2 行目に数値がありません。").arg(path).arg(badLine);
    return SheetRead::Damaged;
}

bool writeLabelSheet(const QString &path, const LabelSheet &sheet, QString *error)
{
    return platform::saveWholeFile(path, labelSheetBytes(sheet), error);
}

bool ensureLabelSheet(const QString &path, const QString &printer, QString *error)
{
    // An existing file is left untouched and its contents are not checked.
    if (QFileInfo::exists(path))
        return true;
    LabelSheet sheet;
    sheet.printer = printer;
    return writeLabelSheet(path, sheet, error);
}

int labelCount(double value)
{
    if (!std::isfinite(value))
        return 0;
    // 2.5 gives 2 and 3.5 gives 4 in the default rounding mode. NaN and infinity have already
    // become 0, which layoutProblem refuses.
    return int(std::nearbyint(std::clamp(value, -32768.0, 32767.0)));
}

QString layoutProblem(const LabelLayout &l)
{
    if (l.across < 1 || l.across > kMaxLabelCount || l.down < 1 || l.down > kMaxLabelCount)
        return QStringLiteral("シールの列数と行数は 1 から %1 までで指定して下さい。")
            .arg(kMaxLabelCount);
    // Written as a negated comparison so that NaN is refused too; width <= 0 would let it through.
    if (!(l.width > 0) || !(l.height > 0))
        return QStringLiteral("シールの横長と縦長は 0 より大きく指定して下さい。");
    if (!(l.left >= 0) || !(l.top >= 0) || !(l.gapH >= 0) || !(l.gapV >= 0))
        return QStringLiteral("開始位置と間隔は 0 以上で指定して下さい。");
    return QString();
}

QString paperProblem(const LabelLayout &layout, QSizeF paperSize, QPointF printableOrigin)
{
    const QSizeF extent = labelsExtent(layout);
    // The extent is measured from the printable area and the paper size from the paper's edge, so
    // the origin is added before the two are compared.
    const double right = printableOrigin.x() + extent.width();
    const double bottom = printableOrigin.y() + extent.height();
    if (right <= paperSize.width() + kSlack && bottom <= paperSize.height() + kSlack)
        return QString();
    return QStringLiteral("シールが用紙に収まりません。\r"
                          "シールの範囲 横 %1 mm × 縦 %2 mm、用紙 横 %3 mm × 縦 %4 mm")
        .arg(formatMeasure(std::round(right * 10) / 10),
             formatMeasure(std::round(bottom * 10) / 10),
             formatMeasure(std::round(paperSize.width() * 10) / 10),
             formatMeasure(std::round(paperSize.height() * 10) / 10));
}

QPointF labelOrigin(const LabelLayout &l, int col, int row)
{
    // Column and row 1 have no gap before them. With width 80, gap 10 and left 15, column 3 starts
    // at 90 * 2 + 15 = 195.
    return QPointF((l.width + l.gapH) * (col - 1) + l.left,
                   (l.gapV + l.height) * (row - 1) + l.top);
}

QSizeF labelsExtent(const LabelLayout &l)
{
    const QPointF last = labelOrigin(l, l.across, l.down);
    return QSizeF(last.x() + l.width, last.y() + l.height);
}

QSizeF pdfPageSize(const LabelLayout &l)
{
    const QSizeF extent = labelsExtent(l);
    if (extent.width() <= kA4Width + kSlack && extent.height() <= kA4Height + kSlack)
        return QSizeF(kA4Width, kA4Height);
    // The default layout reaches 455 by 295 mm, too wide for A4, so its page becomes 470 by 300. A
    // negative margin counts as 0 and cannot make the page smaller than the labels.
    return QSizeF(extent.width() + std::max(0.0, l.left), extent.height() + std::max(0.0, l.top));
}

std::vector<LabelPlace> placeLabels(const LabelLayout &l, int count, int startCol, int startRow)
{
    std::vector<LabelPlace> places;
    // Also guards the clamps below, which need an upper bound of at least 1.
    if (l.across < 1 || l.down < 1 || count <= 0)
        return places;
    startCol = std::clamp(startCol, 1, l.across);
    startRow = std::clamp(startRow, 1, l.down);
    // Column 0 lies just before the first cell, so the first step of the loop lands on column 1,
    // row 1.
    LabelPlace at{1, 0, 1};
    bool started = false;
    places.reserve(std::size_t(count));
    while (int(places.size()) < count) {
        if (++at.col > l.across) {
            at.col = 1;
            if (++at.row > l.down) {
                ++at.page;
                at.row = 1;
            }
        }
        if (!started) {
            // With 3 across, 2 down and a start at column 2, row 2, four cells are skipped; labels
            // go to columns 2 and 3 of row 2, then to column 1, row 1 of page 2. Once started, the
            // test must not run again, or it would skip cells left of or above the start on later
            // rows and pages.
            if (at.col < startCol || at.row < startRow)
                continue; // this cell stays empty
            started = true;
        }
        places.push_back(at);
    }
    return places;
}

LabelText labelText(const QString &postal, const QString &address, const QString &name,
                    const QString &className, const QString &bib, bool withClass)
{
    LabelText t;
    t.postal = QStringLiteral("〒") + trimTrailingBlanks(postal);
    const QString all = trimTrailingBlanks(address);
    // Only the first separator splits the address; a later one stays in address2.
    const qsizetype sep = all.indexOf(kAddressSeparator);
    if (sep < 0) {
        t.address1 = all;
    } else {
        t.address1 = trimTrailingBlanks(all.left(sep));
        t.address2 = trimBlanks(all.mid(sep + kAddressSeparator.size()));
    }
    t.name = trimTrailingBlanks(name) + QStringLiteral("　様");
    if (withClass)
        t.classLine = trimTrailingBlanks(className) + QLatin1Char(' ') + trimBlanks(bib);
    return t;
}

} // namespace labels
