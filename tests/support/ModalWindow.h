#pragma once
// Reaching a modal window that a command opens: the check runs once the window is the active
// modal widget, and the window is closed afterwards if the check left it open (so a failed
// check never leaves the test waiting).
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace modalwindow {

template <typename T> void whenShown(std::function<void(T *)> check, int *seen = nullptr)
{
    QTimer::singleShot(0, [check, seen] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w) {
            whenShown<T>(check, seen);
            return;
        }
        if (seen)
            ++*seen;
        QPointer<T> guard(w);
        check(w);
        if (guard && guard->isVisible())
            guard->reject();
    });
}

// While it lives, answers every modal window a command opens. A window of a type given to on()
// goes to that step (once; the driver closes it when the step leaves it open). Any other modal
// window is one the test did not expect: the test fails at once naming its title and text, and
// the window is closed, so that the command ends instead of waiting for an answer that never
// comes.
class Driver
{
public:
    Driver()
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { look(); });
        poll_.start(10);
    }

    template <typename T> void on(std::function<void(T *)> step)
    {
        steps_.push_back([step](QWidget *w) {
            auto *t = qobject_cast<T *>(w);
            if (t)
                step(t);
            return t != nullptr;
        });
    }

    // The windows nobody expected, as "title: text".
    const QStringList &unexpected() const { return unexpected_; }

    // The title and the texts a window shows: a message box's text, else its labels'.
    static QString describe(QWidget *w)
    {
        QStringList texts;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            texts << box->text();
        } else {
            for (QLabel *label : w->findChildren<QLabel *>())
                if (label->isVisibleTo(w) && !label->text().isEmpty())
                    texts << label->text();
        }
        return w->windowTitle() + QStringLiteral(": ") + texts.join(QStringLiteral(" / "));
    }

private:
    void look()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || busy_)
            return;
        busy_ = true;
        QPointer<QWidget> guard(w);
        bool expected = false;
        for (const auto &step : steps_)
            if ((expected = step(w)))
                break;
        if (!expected && guard) {
            unexpected_ << describe(w);
            closeWindow(w);
            busy_ = false;
            QFAIL(qPrintable(QStringLiteral("a window the test did not expect: ") +
                             unexpected_.constLast()));
        }
        if (guard && guard->isVisible())
            closeWindow(guard);
        busy_ = false;
    }

    static void closeWindow(QWidget *w)
    {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }

    QTimer poll_;
    std::vector<std::function<bool(QWidget *)>> steps_;
    QStringList unexpected_;
    bool busy_ = false;
};

// Runs command and counts the modal windows of type T it opened, each closed with Esc; any other
// modal window fails the test (Driver).
template <typename T> int shownDuring(const std::function<void()> &command)
{
    int shown = 0;
    Driver driver;
    driver.on<T>([&shown](T *w) {
        ++shown;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    command();
    return shown;
}

} // namespace modalwindow
