/*
 * Runs a print operation so that its output is finished and its first failure is told once.
 * print() turns an exception from the drawing into a stored text and hands over to end(), which
 * closes the surface before the target, adds failures found there and settles the outcome. The
 * paper is set separately by applyPaper(), which reports a refusal itself.
 */
#include "PrintJob.h"

#include "platform/MsgBox.h"

namespace platform::print {

namespace {

QString printerFailureText(const QString &description)
{
    return QStringLiteral("プリンターでエラーが発生したため、印刷を中止しました。\r") + description;
}

QString drawingFailureText(const QString &description)
{
    return QStringLiteral("印刷中にエラーが発生したため、印刷を中止しました。\r") + description;
}

QString outputFailureText(const QString &name, const QString &description)
{
    return QStringLiteral("印刷結果を書き出せませんでした。\r") + name + QStringLiteral("\r") +
           description;
}

} // namespace

QString paperRefusedText(int code)
{
    if (code == kPaperFree)
        return QStringLiteral("使用のプリンターは、フリーサイズを\rサポートしていません。\r"
                              "用紙の設定を変更して下さい。");
    return QStringLiteral("使用のプリンターは、指定の用紙サイズを\rサポートしていません。\r"
                          "用紙の設定をフリーサイズに変更して下さい。");
}

QString forcedEndText(const QString &window)
{
    return QLatin1Char('(') + window + QStringLiteral(") にエラーが発生、強制終了します。");
}

void showForcedEnd(const QString &title, const QString &window)
{
    msgBox(forcedEndText(window), MsgButtons::Ok, MsgIcon::None, title);
}

// The surface draws on the target's device, so the target must outlive the job.
PrintJob::PrintJob(PrintTarget &target) : target_(target), surface_(target.device()) {}

PrintJob::~PrintJob()
{
    // For a job dropped without end(): finish() gets false, as it does after a failure, and its
    // error text is discarded without a message.
    if (!ended_) {
        surface_.endDocument();
        QString ignored;
        target_.finish(false, &ignored);
    }
}

bool PrintJob::applyPaper(int code, const QString &title)
{
    // The code stays in PaperInUse while the target is asked and, on a refusal, until msgBox
    // returns; only then does it become -2.
    paperInUse_ = code;
    if (!target_.setPaper(code)) {
        msgBox(paperRefusedText(code), MsgButtons::Ok, MsgIcon::Critical, title);
        paperInUse_ = kPaperRefused;
        return false;
    }
    paperInUse_ = kNoPaperInUse;
    return true;
}

void PrintJob::setOrientation(Orientation orientation)
{
    target_.setOrientation(orientation);
}

void PrintJob::failWith(const QString &text)
{
    // The first failure is kept, so one found later while closing does not hide the cause.
    if (failureText_.isEmpty())
        failureText_ = text;
}

JobOutcome PrintJob::print(const QString &title, const std::function<void(DrawSurface &)> &draw)
{
    // PrintFailure derives from std::runtime_error, so its handler must come first, or a printer
    // failure would be reported as a drawing error.
    try {
        draw(surface_);
    } catch (const PrintFailure &f) {
        failWith(printerFailureText(f.description()));
    } catch (const std::exception &e) {
        failWith(drawingFailureText(QString::fromStdString(e.what())));
    }
    return end(title);
}

JobOutcome PrintJob::end(const QString &title)
{
    if (ended_)
        return outcome_;
    // Set before the closing steps, so that a repeated call or the destructor does not run them
    // again.
    ended_ = true;
    surface_.endDocument();
    if (surface_.failed())
        failWith(printerFailureText(surface_.failure()));
    const bool drew = surface_.pagesStarted() > 0;
    QString error;
    // The flag is true only when a page was started and no failure is stored. A drawing without
    // pages passes false, yet ends as NothingDrawn if finish() reports no error.
    if (!target_.finish(drew && failureText_.isEmpty(), &error))
        failWith(outputFailureText(target_.name(), error));
    if (!failureText_.isEmpty()) {
        msgBox(failureText_, MsgButtons::Ok, MsgIcon::Critical, title);
        outcome_ = JobOutcome::Failed;
    } else {
        outcome_ = drew ? JobOutcome::Printed : JobOutcome::NothingDrawn;
    }
    return outcome_;
}

} // namespace platform::print
