#pragma once
// One print operation on a target: the paper step with its refusal messages, the drawing on the
// target's surface, and the end of the document, which every path reaches. A failure is told to
// the operator with the title the calling window uses.
#include "DrawSurface.h"
#include "PaperTables.h"
#include "PrintTarget.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform::print {

// PaperInUse while no paper is being applied, and once the printer has refused one.
inline constexpr int kNoPaperInUse = -1;
inline constexpr int kPaperRefused = -2;

// The message for a paper the printer refused (lines separated by a lone carriage return).
QString paperRefusedText(int code);
// The message for a failure before the paper was accepted, naming the preview window of the
// sheet; the window that runs the operation closes after it.
QString forcedEndText(const QString &window = QStringLiteral("frmOBJPrin"));
// Shows forcedEndText(window) (OK button, no icon).
void showForcedEnd(const QString &title, const QString &window = QStringLiteral("frmOBJPrin"));

enum class JobOutcome {
    Printed,      // pages were drawn and the output is complete
    NothingDrawn, // the drawing drew no page: nothing was printed or written
    Failed,       // a failure ended the job; the operator was told
};

class PrintJob
{
public:
    explicit PrintJob(PrintTarget &target);
    // Ends the document when no call ended it.
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // The paper step: sets the paper size of a printer paper code. When the printer refuses it,
    // shows the paper message (error icon, title), PaperInUse becomes -2 and the result is false:
    // the operation ends without printing.
    bool applyPaper(int code, const QString &title);
    int PaperInUse() const { return paperInUse_; }
    void setOrientation(Orientation orientation);

    DrawSurface &surface() { return surface_; }

    // Runs the drawing, then ends the document and completes the output, whatever the drawing
    // threw. A failure is told in one message (error icon, title) and gives Failed.
    JobOutcome print(const QString &title, const std::function<void(DrawSurface &)> &draw);
    // Ends the document and completes the output (what print() does after the drawing).
    JobOutcome end(const QString &title);
    // The text of the last failure, empty when none.
    QString failureText() const { return failureText_; }

private:
    void failWith(const QString &text);

    PrintTarget &target_;
    DrawSurface surface_;
    int paperInUse_ = kNoPaperInUse;
    bool ended_ = false;
    QString failureText_;
    JobOutcome outcome_ = JobOutcome::NothingDrawn;
};

} // namespace platform::print
