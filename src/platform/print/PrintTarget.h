#pragma once
// Where printed pages go: an installed printer (CUPS, through QPrinter) or a PDF file. A target
// takes the paper and the orientation, gives the paged device the drawing surface draws on, and
// completes the output once the document has ended.
#include "PaperTables.h"

#include <QBuffer>
#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;

namespace platform::print {

class PrintTarget
{
public:
    virtual ~PrintTarget() = default;
    // The printer's name, or the PDF file's path.
    virtual QString name() const = 0;
    // Sets the paper size of a printer paper code; false when the printer refuses it.
    virtual bool setPaper(int code) = 0;
    virtual void setOrientation(Orientation orientation) = 0;
    virtual QPagedPaintDevice &device() = 0;
    // Completes the output after the document has ended. complete tells whether pages were drawn
    // and the document ended without a failure. False, with *error, when the output could not be
    // completed.
    virtual bool finish(bool complete, QString *error) = 0;
};

// Whether a printer takes a paper code: a standard paper when the printer lists it (or lists no
// sizes at all, so the printer is asked when the size is set), the free size when the printer
// takes custom sizes.
bool paperSupported(int code, const QList<QPageSize> &printerSizes, bool customSizes);

// The installed printers, in the system's order, and the default printer ("" when none).
QStringList installedPrinters();
QString defaultPrinterName();

// A CUPS printer.
class PrinterTarget : public PrintTarget
{
public:
    // The installed printer of that name; null with *error when its information cannot be
    // obtained (no such printer).
    static std::unique_ptr<PrinterTarget> open(const QString &printerName, QString *error);

    QString name() const override;
    bool setPaper(int code) override;
    void setOrientation(Orientation orientation) override;
    QPagedPaintDevice &device() override { return printer_; }
    bool finish(bool complete, QString *error) override;

private:
    PrinterTarget() : printer_(QPrinter::HighResolution) {}
    QPrinter printer_;
};

// A PDF file. The document is built in memory and written whole by the safe save (temporary
// file, checked writes, sync, rename) only when it is complete; an incomplete or empty document
// leaves any old file as it was.
class PdfTarget : public PrintTarget
{
public:
    // 600 dots per inch, like a common laser printer.
    static constexpr int kResolution = 600;
    // The target for a PDF file; a file that cannot be written is reported when the output is
    // completed (finish).
    static std::unique_ptr<PdfTarget> open(const QString &path, QString *error = nullptr);

    QString name() const override { return path_; }
    bool setPaper(int code) override;
    void setOrientation(Orientation orientation) override;
    QPagedPaintDevice &device() override;
    bool finish(bool complete, QString *error) override;

protected:
    explicit PdfTarget(const QString &path);
    QPdfWriter &writer() { return *writer_; }

private:
    QString path_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
};

} // namespace platform::print
