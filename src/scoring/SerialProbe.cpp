/*
 * Finds a serial port for the card reader by opening numbered COM ports in turn. Each attempt
 * takes its device path from the settings file or a default, and a failure becomes one of three
 * error numbers. That number steers the probe, so a change in the error mapping also changes which
 * ports get tried.
 */
#include "SerialProbe.h"

#include "platform/profile.h"

namespace scoring::serial {

std::string comDevicePath(int n, const std::string &settingsFile)
{
    const std::string key = "COM" + std::to_string(n);
    std::string path = platform::profile::getString(settingsFile, "ComPort", key);
    while (!path.empty() && path.front() == ' ')
        path.erase(path.begin());
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    if (!path.empty())
        return path;
    // COM numbers count from 1 and ttyS numbers from 0, so COM3 gives /dev/ttyS2.
    return "/dev/ttyS" + std::to_string(n - 1);
}

int errorNumberOf(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return kInvalidPortNumber;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return kPortAlreadyOpen;
    default:
        return kDeviceNotOpen;
    }
}

int openComPort(QSerialPort &port, int n, const std::string &settingsFile)
{
    if (port.isOpen())
        port.close();
    port.setPortName(QString::fromStdString(comDevicePath(n, settingsFile)));
    port.setBaudRate(QSerialPort::Baud9600);
    port.setParity(QSerialPort::NoParity);
    port.setDataBits(QSerialPort::Data8);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite))
        return errorNumberOf(port.error());
    port.setRequestToSend(true);
    return 0;
}

ProbeResult probeComPorts(QSerialPort &port, const std::string &settingsFile)
{
    ProbeResult r;
    for (int n = 1; n <= kHighestProbedPort; ++n) {
        const int err = openComPort(port, n, settingsFile);
        if (err == 0) {
            r.portNo = n;
            return r;
        }
        r.lastError = err;
        // Only a missing port lets the search go on: with COM1 absent and COM2 in use, it stops at
        // 2 with 8005.
        if (err != kInvalidPortNumber)
            break;
    }
    if (port.isOpen()) {
        port.setRequestToSend(false);
        port.close();
    }
    return r;
}

} // namespace scoring::serial
