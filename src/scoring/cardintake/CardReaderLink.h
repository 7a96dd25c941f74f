#pragma once
// The serial card reader's line protocol. The reader asks for a handshake with any text holding
// "D" and is answered "D" and CR; a card record is optional non-digits, the record digits, CR and
// one more character, complete when the second-to-last character received is CR. The record is
// the (up to) 138 characters from its first digit.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QSerialPort;

namespace scoring {

class CardReaderBuffer
{
public:
    struct Result
    {
        bool handshake = false;            // answer "D" and CR
        bool complete = false;             // a record ended (the buffer was emptied)
        std::optional<std::string> record; // its text from the first digit; none without digits
    };

    // Appends received bytes (CP932) and tells what they completed.
    Result append(const QByteArray &bytes);
    const QByteArray &pending() const { return buffer_; }
    void clear() { buffer_.clear(); }

    // The record taken from a complete buffer's text: up to 138 characters from the first digit.
    static std::optional<std::string> recordFrom(const std::string &text);

private:
    QByteArray buffer_;
};

// Reads the card reader on a serial port: answers handshakes and hands every complete record
// (with its digits) to the record handler. Records that arrive while a card is still in hand are
// held and handed over, in order, by releaseHeld() once that card is finished.
class CardReaderLink : public QObject
{
    Q_OBJECT
public:
    explicit CardReaderLink(QSerialPort *port, QObject *parent = nullptr);

    // Receives each record taken in.
    std::function<void(const std::string &record)> onRecord;
    // Called for every event of the port before anything else (the progress list closes).
    std::function<void()> onEvent;
    // True while a card is in hand: a record is held instead of handed over.
    std::function<bool()> cardInHand;

    // Hands over the oldest held record when no card is in hand; true when one was handed over.
    bool releaseHeld();
    int heldCount() const { return int(held_.size()); }

    CardReaderBuffer &buffer() { return buffer_; }

    // Handles bytes as if they had arrived on the port.
    void receive(const QByteArray &bytes);

private:
    void readPort();

    QPointer<QSerialPort> port_;
    CardReaderBuffer buffer_;
    std::vector<std::string> held_;
};

} // namespace scoring
