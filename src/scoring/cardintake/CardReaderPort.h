#pragma once
// The serial port of the card reader as the main window uses it: found at start-up, closed
// around every dialog command (with the side windows of the card road), opened again after.
// A port whose device goes away (an error on the line, a reader unplugged, or a reopen that
// fails) is closed at once, the operator is told once, and the port is opened again as soon as
// the device is back: at the next reopen, and by a check every few seconds while nothing keeps
// the port closed on purpose.
#include "scoring/CompetitionState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <functional>

namespace scoring {

class CardReaderPort : public QObject
{
    Q_OBJECT
public:
    // How often a port whose device went away is tried again.
    static constexpr int kRetryMs = 3000;

    CardReaderPort(MainFormState &form, QSerialPort *port, QObject *parent = nullptr);

    // Closes the side windows of the card road (the progress list and the reading-accuracy
    // window) when the port closes.
    std::function<void()> closeSideWindows;
    // Whether the operator is told that the reader's device went away (the switch ComMsg, as
    // for the box at start-up).
    std::function<bool()> comMessage;
    // True while a card is in hand or the card-error panel is up: a port waiting for its device
    // is not tried then (the end of the card reopens it).
    std::function<bool()> cardInHand;
    // Called once the box telling of a lost device has been answered.
    std::function<void()> told;
    // Called when the device is taken for gone (the port closed by a line error or a failed
    // reopen): what came on that connection and is not a whole record is dropped, so the device
    // that comes back starts its records afresh. A port closed around a dialog or a card keeps it.
    std::function<void()> connectionEnded;

    // Probes COM1..COM9; without a port (and without a command line) the operator is told,
    // when the switch ComMsg asks for it.
    void probe(const QString &commandLine, bool comMessage);
    void CloseCommPort();
    void ReopenCommPort();
    // The port closed for good after a failed start-up.
    void shutDown();

    // The port's device went away and the port waits, closed, for it to come back.
    bool deviceLost() const { return lost_; }
    // True while the box telling of a lost device is up.
    bool telling() const { return telling_; }
    // The text of that box for the port's device and the reason it was lost.
    static QString deviceLostText(int portNo, const QString &device, const QString &reason);

private:
    void portError(QSerialPort::SerialPortError error);
    // The device is gone: the port closes, the operator is told (once for a loss) and the port
    // is tried again every kRetryMs.
    void lose(const QString &reason);
    // Opens the port found at start-up; true when it opened (a lost device is back).
    bool open(int *error);
    void retry();
    void tell(const QString &reason);
    QString device() const;

    MainFormState &form_;
    QSerialPort *port_;
    QTimer *retry_;
    bool wanted_ = true;      // false from CloseCommPort to ReopenCommPort
    bool lost_ = false;       // the device went away; the port waits for it
    bool losing_ = false;     // an error of the open port is being handled
    bool telling_ = false;    // the box is up
    QElapsedTimer backSince_; // when a lost device came back
};

} // namespace scoring
