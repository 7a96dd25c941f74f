#include "scoring/cardintake/CardReaderPort.h"

#include "scoring/SerialProbe.h"
#include "scoring/StartupLogic.h"

#include "common/mdlTryal.h"
#include "platform/MsgBox.h"

namespace scoring {

namespace {

std::string settingsFile()
{
    return common::mdlTryal::settingsFilePath().toStdString();
}

// Why the device of an open port is taken for gone.
QString lineFailure(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::WriteError
               ? QStringLiteral(
                     "カードリーダへ書き込めません（装置が取り外されたか、応答しません）")
               : QStringLiteral(
                     "カードリーダから読み取れません（装置が取り外されたか、応答しません）");
}

// Why a reopen failed, by the error number of the open.
QString openFailure(int error)
{
    switch (error) {
    case serial::kInvalidPortNumber:
        return QStringLiteral("装置が見つかりません（取り外されています）");
    case serial::kPortAlreadyOpen:
        return QStringLiteral(
            "装置を開けません（他のプログラムが使用中か、使用が許可されていません）");
    default:
        return QStringLiteral("装置を開けません");
    }
}

} // namespace

CardReaderPort::CardReaderPort(MainFormState &form, QSerialPort *port, QObject *parent)
    : QObject(parent), form_(form), port_(port), retry_(new QTimer(this))
{
    setObjectName(QStringLiteral("CardReaderPort"));
    retry_->setObjectName(QStringLiteral("CardReaderRetry"));
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, &CardReaderPort::retry);
    if (port_)
        connect(port_, &QSerialPort::errorOccurred, this, &CardReaderPort::portError);
}

QString CardReaderPort::deviceLostText(int portNo, const QString &device, const QString &reason)
{
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("通信ポート COM") + QString::number(portNo) + QStringLiteral("（") +
           device + QStringLiteral("）のカードリーダが使用できなくなりました｡") + cr + reason +
           QStringLiteral("｡") + cr + cr +
           QStringLiteral(
               "ポートを閉じました。装置が戻り次第、ポートを開き直して読み取りを再開します｡") +
           cr + cr + QStringLiteral("≪ 減点の入力は手入力 又は スキャナーで行えます。≫") + cr;
}

QString CardReaderPort::device() const
{
    return QString::fromStdString(serial::comDevicePath(form_.CommPortNo, settingsFile()));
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
    wanted_ = false;
    // Whoever closed the port reopens it; a lost device is tried again then.
    retry_->stop();
    if (closeSideWindows)
        closeSideWindows();
    if (port_->isOpen())
        port_->close();
}

void CardReaderPort::ReopenCommPort()
{
    wanted_ = true;
    if (form_.CommPortNo == 0 || port_->isOpen())
        return;
    int error = 0;
    if (!open(&error))
        lose(openFailure(error));
}

void CardReaderPort::shutDown()
{
    retry_->stop();
    lost_ = false;
    if (port_->isOpen()) {
        port_->setRequestToSend(false);
        port_->close();
    }
    form_.CommPortNo = 0;
}

bool CardReaderPort::open(int *error)
{
    *error = serial::openComPort(*port_, form_.CommPortNo, settingsFile());
    if (*error != 0)
        return false;
    if (lost_) {
        lost_ = false;
        backSince_.start();
    }
    retry_->stop();
    return true;
}

void CardReaderPort::portError(QSerialPort::SerialPortError error)
{
    // A failed open is the opener's to handle (it reads the result); only a port at work that
    // fails has lost its device. The port keeps reporting until it is closed.
    if (!port_->isOpen() || losing_)
        return;
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::UnknownError:
        break;
    default:
        return;
    }
    losing_ = true;
    // Closed once the port's own handling of the error has returned.
    QTimer::singleShot(0, this, [this, reason = lineFailure(error)] {
        losing_ = false;
        lose(reason);
    });
}

void CardReaderPort::lose(const QString &reason)
{
    if (port_->isOpen())
        port_->close();
    if (connectionEnded)
        connectionEnded();
    if (form_.CommPortNo == 0)
        return;
    if (!retry_->isActive())
        retry_->start();
    if (lost_)
        return;
    lost_ = true;
    // A device that failed again right after it came back is not told again.
    const bool again = backSince_.isValid() && backSince_.elapsed() < kRetryMs;
    if (again || telling_ || !(comMessage && comMessage()))
        return;
    // Told once the handler that found the loss has returned: nothing waits for the box.
    QTimer::singleShot(0, this, [this, reason] { tell(reason); });
}

void CardReaderPort::tell(const QString &reason)
{
    telling_ = true;
    platform::msgBox(deviceLostText(form_.CommPortNo, device(), reason), platform::MsgButtons::Ok,
                     platform::MsgIcon::Critical, startup::kNoComPortTitle);
    telling_ = false;
    if (told)
        told();
}

void CardReaderPort::retry()
{
    if (!lost_ || form_.CommPortNo == 0) {
        retry_->stop();
        return;
    }
    // Closed on purpose (a dialog, a card from the reader in hand), or a card waits for the
    // operator: the reopen at its end takes the device back.
    if (!wanted_ || port_->isOpen() || (cardInHand && cardInHand()))
        return;
    int error = 0;
    open(&error);
}

} // namespace scoring
