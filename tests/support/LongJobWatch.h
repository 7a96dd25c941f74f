#pragma once
// Watching a long job from inside it, as the operator sees it: every paint a widget gets while the
// job runs calls seen() (the job's state at the moment it is drawn), and a job that lets no event
// through is never drawn before it ends. While it runs, the operator's tries are replayed: a
// second click on the button that started it and the closing of a window; each try's result is
// kept. A modal dialog that comes up after the tries (a second job under way) over the one up
// then is counted and cancelled.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

class LongJobWatch : public QObject
{
public:
    // running() says whether the job runs (seen only then); seen() is called for each paint of
    // the watched widget meanwhile.
    LongJobWatch(QWidget *watched, std::function<bool()> running, std::function<void()> seen)
        : watched_(watched), running_(std::move(running)), seen_(std::move(seen))
    {
        watched->installEventFilter(this);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (tried && dlg && dlg != modalAtTry_ && dlg->isVisible()) {
                ++extraDialogs;
                dlg->reject();
            }
        });
        poll_.start(10);
    }
    ~LongJobWatch() override
    {
        if (watched_)
            watched_->removeEventFilter(this);
    }
    // Once, at the first paint seen while the job runs: clicks button and asks window to close.
    void tryAgainAndClose(QWidget *button, QWidget *window)
    {
        button_ = button;
        window_ = window;
    }

    int paints = 0;          // paints of the watched widget while the job ran
    bool waitPointer = true; // the busy pointer showed at each of them
    bool tried = false;      // the tries were made
    bool closedUnderTheJob = false;
    int extraDialogs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != watched_ || event->type() != QEvent::Paint || !running_())
            return false;
        ++paints;
        const QCursor *cursor = QApplication::overrideCursor();
        waitPointer = waitPointer && cursor && cursor->shape() == Qt::WaitCursor;
        seen_();
        if (!queued_ && (button_ || window_)) {
            queued_ = true;
            // Queued, as the operator's input comes: not inside this paint, and only while the
            // job still runs.
            QTimer::singleShot(0, this, [this] {
                if (!running_()) {
                    queued_ = false;
                    return;
                }
                tried = true;
                modalAtTry_ = QApplication::activeModalWidget();
                if (button_)
                    QTest::mouseClick(button_, Qt::LeftButton);
                if (window_)
                    closedUnderTheJob = window_->close();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> watched_;
    std::function<bool()> running_;
    std::function<void()> seen_;
    QPointer<QWidget> button_;
    QPointer<QWidget> window_;
    bool queued_ = false;
    QPointer<QWidget> modalAtTry_;
    QTimer poll_;
};

} // namespace testsupport
