#pragma once
// A print target for tests: a PDF written straight into a file, whose printer fails when it
// advances to a chosen page and may refuse every paper.
#include "platform/print/PaperTables.h"
#include "platform/print/PrintTarget.h"

#include <QFile>
#include <QMarginsF>
#include <QPdfWriter>

#include <memory>

namespace testsupport {

class FailingPdfWriter : public QPdfWriter
{
public:
    FailingPdfWriter(QIODevice *device, int failAtPage) : QPdfWriter(device), failAt_(failAtPage) {}
    bool newPage() override
    {
        ++page_;
        if (page_ >= failAt_)
            return false;
        return QPdfWriter::newPage();
    }

private:
    int failAt_;
    int page_ = 1;
};

class FailingPrinter : public platform::print::PrintTarget
{
public:
    // failAtPage: the page (from 1) whose start fails; refusePaper: every paper is refused.
    FailingPrinter(const QString &path, int failAtPage, bool refusePaper = false)
        : file_(path), refuse_(refusePaper)
    {
        file_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<FailingPdfWriter>(&file_, failAtPage);
        writer_->setResolution(600);
        writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    QString name() const override { return file_.fileName(); }
    bool setPaper(int code) override
    {
        lastPaper = code;
        return !refuse_ && writer_->setPageSize(platform::print::pageSizeOfCode(code));
    }
    void setOrientation(platform::print::Orientation) override {}
    QPagedPaintDevice &device() override { return *writer_; }
    bool finish(bool complete, QString *) override
    {
        finished = true;
        finishedComplete = complete;
        writer_.reset();
        file_.close();
        return true;
    }
    int lastPaper = 0;
    bool finished = false;
    bool finishedComplete = false;

private:
    QFile file_;
    std::unique_ptr<FailingPdfWriter> writer_;
    bool refuse_;
};

} // namespace testsupport
