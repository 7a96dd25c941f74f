#pragma once
// The card reader's serial port: COM numbers mapped to device paths, the error number a failed
// open reports, and the start-up probe over COM1 to COM9.
#include <QSerialPort>
#include <string>

namespace scoring::serial {

inline constexpr int kInvalidPortNumber = 8002; // no such port
inline constexpr int kPortAlreadyOpen = 8005;   // port in use
inline constexpr int kDeviceNotOpen = 8012;     // any other failure to open
inline constexpr int kHighestProbedPort = 9;

// Device path of COM n: key "COM<n>" of section [ComPort] of settingsFile when present and not
// empty, else /dev/ttyS<n-1>.
std::string comDevicePath(int n, const std::string &settingsFile);

// The error number reported for a failed open (kInvalidPortNumber, kPortAlreadyOpen or
// kDeviceNotOpen).
int errorNumberOf(QSerialPort::SerialPortError error);

// Opens COM n at "9600,n,8,1" with RTS on. Returns 0 on success, else the error number.
int openComPort(QSerialPort &port, int n, const std::string &settingsFile);

struct ProbeResult
{
    int portNo = 0;    // port left open, 0 when none
    int lastError = 0; // error that ended the probe, 0 when a port opened
};

// Tries COM1, COM2, ... while the open fails with "no such port"; any other failure, or that
// failure at COM9, ends the probe with no port open (RTS off).
ProbeResult probeComPorts(QSerialPort &port, const std::string &settingsFile);

} // namespace scoring::serial
