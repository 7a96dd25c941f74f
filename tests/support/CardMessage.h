#pragma once
// What tests of the scoring program's card road share: a program folder without card reader,
// and a card text sent from a second process the way the card dispatcher sends it.
#include "TestSupport.h"
#include "platform/messaging.h"
#include "platform/profile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#include <optional>

namespace cardmessage {

// Points the nine COM ports of a settings file at a device path that does not exist.
inline void noSerialPorts(const QString &settingsFile, const QString &missingDevice)
{
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(settingsFile.toStdString(), "ComPort",
                                     "COM" + std::to_string(n), missingDevice.toStdString());
}

// Sends a card text (kind 3) from the helper program trial_msgsend to a window, serving this
// process's event loop meanwhile. The window's answer; nullopt when it did not answer.
inline std::optional<long long> answerFromProcess(platform::messaging::Handle target,
                                                  const QString &text)
{
    if (target == 0)
        return std::nullopt;
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/trial_msgsend",
            {QString::number(target), QStringLiteral("74"), QStringLiteral("3"), text});
    if (!p.waitForStarted())
        return std::nullopt;
    const QDeadlineTimer deadline(testsupport::kWaitMs);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (p.state() != QProcess::NotRunning || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const long long answer = p.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(answer) : std::nullopt;
}

// As answerFromProcess; true when the window answered, whatever it answered.
inline bool sendFromProcess(platform::messaging::Handle target, const QString &text)
{
    return answerFromProcess(target, text).has_value();
}

// Sends to the window that owns the receive box published in a settings file, as the card
// dispatcher does.
inline bool sendToPublishedWindow(const QString &settingsFile, const QString &text)
{
    const std::string recept =
        platform::profile::getString(settingsFile.toStdString(), "Pk98Hwnd", "ReceptHD");
    const long handle = std::strtol(recept.c_str(), nullptr, 10);
    return sendFromProcess(platform::messaging::GetParent(platform::messaging::Handle(handle)),
                           text);
}

} // namespace cardmessage
