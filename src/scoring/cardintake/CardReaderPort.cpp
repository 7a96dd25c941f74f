#include "scoring/cardintake/CardReaderPort.h"

#include "scoring/SerialProbe.h"
#include "scoring/StartupLogic.h"

#include "common/mdlTryal.h"
#include "platform/MsgBox.h"

#include <QSerialPort>

namespace scoring {

namespace {

std::string settingsFile()
{
    return common::mdlTryal::settingsFilePath().toStdString();
}

} // namespace

CardReaderPort::CardReaderPort(MainFormState &form, QSerialPort *port, QObject *parent)
    : QObject(parent), form_(form), port_(port)
{
    setObjectName(QStringLiteral("CardReaderPort"));
}

void CardReaderPort::probe(const QString &commandLine, bool comMessage)
{
    const serial::ProbeResult r = serial::probeComPorts(*port_, settingsFile());
    form_.CommPortNo = std::uint8_t(r.portNo);
    if (r.portNo == 0 && comMessage && commandLine.isEmpty())
        platform::msgBox(startup::noComPortText(), platform::MsgButtons::Ok,
                         platform::MsgIcon::Critical, startup::kNoComPortTitle);
}

void CardReaderPort::CloseCommPort()
{
    if (closeSideWindows)
        closeSideWindows();
    if (port_->isOpen())
        port_->close();
}

void CardReaderPort::ReopenCommPort()
{
    if (form_.CommPortNo == 0 || port_->isOpen())
        return;
    serial::openComPort(*port_, form_.CommPortNo, settingsFile());
}

void CardReaderPort::shutDown()
{
    if (port_->isOpen()) {
        port_->setRequestToSend(false);
        port_->close();
    }
    form_.CommPortNo = 0;
}

} // namespace scoring
