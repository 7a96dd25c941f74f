#pragma once
// What comes up while a check of the test support drives a window: the beeps are counted, each
// message box is answered with its default button and each dialog that opens meanwhile (a check
// on leaving a box, a lookup) is closed unanswered, both noted as the check describes them, so
// that a check can tell what a key or a road brought up without a test's own answers taking part.
#include "platform/MsgBox.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;

namespace testsupport {

class CheckWatch
{
public:
    // How a message box and a dialog are noted in seen().
    struct Notes
    {
        std::function<QString(const platform::MsgBoxRequest &)> box;
        std::function<QString(const QDialog &)> dialog;
    };

    // Takes the beeps and the message boxes from now on; the windows shown now (the checked
    // `window` among them) are left open by the dialog watch.
    CheckWatch(QWidget *window, Notes notes);
    ~CheckWatch() { end(); }
    CheckWatch(const CheckWatch &) = delete;
    CheckWatch &operator=(const CheckWatch &) = delete;

    // Closes each dialog that comes up from start to stop (while a key or a road is given).
    void startDialogs() { dialogs_.start(); }
    void stopDialogs() { dialogs_.stop(); }

    int beeps() const { return beeps_; }
    const QStringList &seen() const { return seen_; }
    // Forgets the beeps and what came up, before the next key or road.
    void clear()
    {
        beeps_ = 0;
        seen_.clear();
    }
    // Gives the beeps and the message boxes back to whoever had them before (done at the end).
    void end();

private:
    QWidget *window_;
    Notes notes_;
    QList<QPointer<QWidget>> known_;
    QTimer dialogs_;
    int beeps_ = 0;
    QStringList seen_;
    bool ended_ = false;
    std::function<void()> oldBeep_;
    platform::MsgBoxResponder oldResponder_;
};

// Whether a window of this class (its class name) gets the roads and keys checks beside the fit
// check: every window but the toolkit's font and colour dialogs, whose boxes and keys keep the
// toolkit's rules.
bool checkedForRoadsAndKeys(const QString &windowClass);

} // namespace testsupport
