#pragma once
// The serial port of the card reader as the main window uses it: found at start-up, closed
// around every dialog command (with the side windows of the card road), opened again after.
#include "scoring/CompetitionState.h"

#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;

namespace scoring {

class CardReaderPort : public QObject
{
    Q_OBJECT
public:
    CardReaderPort(MainFormState &form, QSerialPort *port, QObject *parent = nullptr);

    // Closes the side windows of the card road (the progress list and the reading-accuracy
    // window) when the port closes.
    std::function<void()> closeSideWindows;

    // Probes COM1..COM9; without a port (and without a command line) the operator is told,
    // when the switch ComMsg asks for it.
    void probe(const QString &commandLine, bool comMessage);
    void CloseCommPort();
    void ReopenCommPort();
    // The port closed for good after a failed start-up.
    void shutDown();

private:
    MainFormState &form_;
    QSerialPort *port_;
};

} // namespace scoring
