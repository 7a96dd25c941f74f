/*
 * Collects bytes from the serial card reader until a record or a handshake is complete, then
 * answers the handshake or passes the record on. receive hands a record to onRecord at once, or
 * queues it while cardInHand says a card is being handled; the owner later calls releaseHeld to
 * drain that queue one record at a time.
 */
#include "CardReaderLink.h"

#include "CardDecode.h"
#include "platform/sjis.h"

#include <QSerialPort>

namespace scoring {

CardReaderBuffer::Result CardReaderBuffer::append(const QByteArray &bytes)
{
    Result r;
    buffer_.append(bytes);
    // The whole buffer is decoded each time, since a double-byte character may be split between
    // two arrivals. The handshake is sought in the decoded text because the byte for 'D' can also
    // be the second half of such a character.
    const std::string text =
        platform::sjis::decode(std::string_view(buffer_.constData(), std::size_t(buffer_.size())));
    if (text.find('D') != std::string::npos) {
        buffer_.clear();
        r.handshake = true;
        return r;
    }
    // A CR never stands inside a double-byte character, so the bytes can be looked at directly.
    const qsizetype n = buffer_.size();
    // A lone CR completes at once; otherwise one more byte must follow the CR.
    const bool complete = (n == 1 && buffer_[0] == '\r') || (n >= 2 && buffer_[n - 2] == '\r');
    if (!complete)
        return r;
    r.complete = true;
    r.record = recordFrom(text);
    buffer_.clear();
    return r;
}

std::optional<std::string> CardReaderBuffer::recordFrom(const std::string &text)
{
    const std::size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos)
        return std::nullopt;
    // Up to 138 characters (not bytes) from the first digit.
    const QString rest = QString::fromStdString(text.substr(first)).left(card::kRecordLength);
    return rest.toStdString();
}

CardReaderLink::CardReaderLink(QSerialPort *port, QObject *parent) : QObject(parent), port_(port)
{
    if (port)
        connect(port, &QSerialPort::readyRead, this, &CardReaderLink::readPort);
}

void CardReaderLink::readPort()
{
    if (!port_)
        return;
    receive(port_->readAll());
}

void CardReaderLink::receive(const QByteArray &bytes)
{
    if (onEvent)
        onEvent();
    if (bytes.isEmpty())
        return;
    const CardReaderBuffer::Result r = buffer_.append(bytes);
    if (r.handshake) {
        if (port_ && port_->isOpen()) {
            port_->write("D", 1);
            port_->write("\r", 1);
            port_->flush();
        }
        return;
    }
    if (!r.record)
        return; // incomplete, or a record without digits
    if (cardInHand && cardInHand()) {
        held_.push_back(*r.record);
        return;
    }
    if (onRecord)
        onRecord(*r.record);
}

bool CardReaderLink::releaseHeld()
{
    if (held_.empty() || (cardInHand && cardInHand()))
        return false;
    // Copied and removed before the call, so a handler that comes back here cannot receive the
    // same record twice.
    const std::string record = held_.front();
    held_.erase(held_.begin());
    if (onRecord)
        onRecord(record);
    return true;
}

} // namespace scoring
