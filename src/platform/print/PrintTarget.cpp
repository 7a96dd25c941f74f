/*
 * Carries out the two kinds of output behind PrintTarget. Each open either returns a target ready
 * for setPaper and setOrientation or gives null with a message. The printer target draws straight
 * on a QPrinter, while the PDF target draws into a memory buffer that reaches the disk only in
 * finish. finish is therefore the last call on a target.
 */
#include "PrintTarget.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinterInfo>

#include "platform/QtSafeSave.h"

namespace platform::print {

bool paperSupported(int code, const QList<QPageSize> &printerSizes, bool customSizes)
{
    // The free size is settled by customSizes alone, before any size is looked up for the code.
    if (code == kPaperFree)
        return customSizes;
    const QPageSize wanted = pageSizeOfCode(code);
    if (!wanted.isValid())
        return false;
    // No list means unknown, not unsupported; the answer is then left to setPageSize.
    if (printerSizes.isEmpty())
        return true;
    for (const QPageSize &s : printerSizes) {
        // A printer may list a paper under an id of its own, so equal dimensions count as a match
        // too.
        if (s.id() == wanted.id() || s.isEquivalentTo(wanted))
            return true;
    }
    return false;
}

QStringList installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

// --- printer ---------------------------------------------------------------------------------

std::unique_ptr<PrinterTarget> PrinterTarget::open(const QString &printerName, QString *error)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (printerName.isEmpty() || info.isNull()) {
        if (error)
            *error = QStringLiteral("プリンター \"%1\" の情報を取得できません。").arg(printerName);
        return nullptr;
    }
    std::unique_ptr<PrinterTarget> t(new PrinterTarget);
    t->printer_.setPrinterName(info.printerName());
    t->printer_.setOutputFormat(QPrinter::NativeFormat);
    return t;
}

QString PrinterTarget::name() const
{
    return printer_.printerName();
}

bool PrinterTarget::setPaper(int code)
{
    // The printer is looked up again at each call, so one removed since open refuses the paper
    // here.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer_.printerName());
    if (info.isNull() ||
        !paperSupported(code, info.supportedPageSizes(), info.supportsCustomPageSizes()))
        return false;
    return printer_.setPageSize(pageSizeOfCode(code));
}

void PrinterTarget::setOrientation(Orientation orientation)
{
    printer_.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
}

// Only the printer's state decides the result; complete has no effect, since there is no file to
// keep or discard.
bool PrinterTarget::finish(bool complete, QString *error)
{
    if (printer_.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("プリンター \"%1\" がエラーを報告しました。").arg(name());
        return false;
    }
    (void)complete;
    return true;
}

// --- PDF file ---------------------------------------------------------------------------------

PdfTarget::PdfTarget(const QString &path) : path_(path) {}

std::unique_ptr<PdfTarget> PdfTarget::open(const QString &path, QString *error)
{
    std::unique_ptr<PdfTarget> t(new PdfTarget(path));
    if (!t->buffer_.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("書き出し先を用意できません");
        return nullptr;
    }
    // The writer keeps a pointer to buffer_, so the buffer must stay in place and outlive it. The
    // target lives on the heap, and writer_ is declared after buffer_, so it is destroyed first.
    t->writer_ = std::make_unique<QPdfWriter>(&t->buffer_);
    t->writer_->setResolution(kResolution);
    t->writer_->setPageSize(QPageSize(QPageSize::A4));
    t->writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    t->writer_->setCreator(QStringLiteral("Trial competition suite"));
    return t;
}

bool PdfTarget::setPaper(int code)
{
    const QPageSize size = pageSizeOfCode(code);
    return size.isValid() && writer_->setPageSize(size);
}

void PdfTarget::setOrientation(Orientation orientation)
{
    writer_->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
}

QPagedPaintDevice &PdfTarget::device()
{
    return *writer_;
}

bool PdfTarget::finish(bool complete, QString *error)
{
    // The writer goes before the buffer it writes to is closed. After this device(), setPaper and
    // setOrientation have no writer to work on and must not be called.
    writer_.reset();
    buffer_.close();
    // Dropping an incomplete document is no failure: the result is true and path_ is not touched.
    if (!complete)
        return true;
    return saveWholeFile(path_, buffer_.data(), error);
}

} // namespace platform::print
