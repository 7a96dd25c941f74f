// The serial card reader on a pseudo-terminal pair made by socat: the handshake answer, the
// carriage-return framing of a record, and records held while a card is in hand.
#include "TestSupport.h"
#include "common/mdlTryal.h"
#include "scoring/SerialProbe.h"
#include "scoring/cardintake/CardReaderLink.h"

#include <QSerialPort>
#include <QtTest>

using namespace scoring;

class TestCardReader : public QObject
{
    Q_OBJECT
private slots:
    void framing();
    void overSerialPair();
};

void TestCardReader::framing()
{
    const std::string digits(138, '9');
    CardReaderBuffer b;
    // Two letters, 138 digits and CR: not complete while CR is the last character.
    auto r = b.append(QByteArray("ab") + QByteArray::fromStdString(digits) + "\r");
    QVERIFY(!r.complete && !r.handshake);
    r = b.append("\n");
    QVERIFY(r.complete);
    QCOMPARE(r.record.value_or(""), digits);
    QVERIFY(b.pending().isEmpty());
    // A longer record is cut at 138 characters from its first digit.
    r = b.append(QByteArray("#") + QByteArray::fromStdString(digits) + "12x\r\n");
    QCOMPARE(r.record.value_or(""), digits);
    // A handshake empties whatever was received with it.
    b.append("0123");
    r = b.append("xxD");
    QVERIFY(r.handshake);
    QVERIFY(b.pending().isEmpty());
    // A lone CR completes an empty record; a record without digits is dropped.
    r = b.append("\r");
    QVERIFY(r.complete && !r.record);
    r = b.append("abc\r\n");
    QVERIFY(r.complete && !r.record);
    // A short record is still taken (the intake refuses it).
    r = b.append("12345\r\n");
    QCOMPARE(r.record.value_or(""), std::string("12345\r\n"));
}

void TestCardReader::overSerialPair()
{
    testsupport::TestEnv env;
    testsupport::PtyPair pair(env);
    QString why;
    QVERIFY2(pair.start(&why), qPrintable(why));
    const QString a = pair.a(), b = pair.b();

    // The program's side is "COM3" mapped to a device path by the settings file.
    common::mdlTryal::PutIniString("ComPort", "COM3", a);
    QSerialPort port;
    QCOMPARE(serial::openComPort(port, 3, common::mdlTryal::settingsFilePath().toStdString()), 0);
    QSerialPort reader;
    reader.setPortName(b);
    QVERIFY(reader.open(QIODevice::ReadWrite));

    CardReaderLink link(&port);
    QStringList records;
    bool inHand = false;
    link.onRecord = [&](const std::string &r) { records << QString::fromStdString(r); };
    link.cardInHand = [&] { return inHand; };

    reader.write("xxD");
    reader.flush();
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += reader.readAll()).size() >= 2, testsupport::kWaitMs);
    QCOMPARE(answer.toHex(' '), QByteArray("44 0d"));

    const QByteArray digits(138, '9');
    reader.write("ST" + digits + "\r");
    reader.flush();
    // Every byte has arrived, and a record ending in CR alone is not complete yet.
    QTRY_COMPARE_WITH_TIMEOUT(link.buffer().pending(), "ST" + digits + "\r", testsupport::kWaitMs);
    QVERIFY(records.isEmpty());
    reader.write("\n");
    reader.flush();
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, testsupport::kWaitMs);
    QCOMPARE(records[0], QString::fromLatin1(digits));

    // While a card is in hand the next record is held, not lost, and handed over afterwards.
    inHand = true;
    QByteArray second(138, '0');
    reader.write(second + "\r\n");
    reader.flush();
    QTRY_COMPARE_WITH_TIMEOUT(link.heldCount(), 1, testsupport::kWaitMs);
    QCOMPARE(records.size(), 1);
    QVERIFY(!link.releaseHeld());
    inHand = false;
    QVERIFY(link.releaseHeld());
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1], QString::fromLatin1(second));

    port.close();
    reader.close();
}

QTEST_GUILESS_MAIN(TestCardReader)
#include "tst_scoring_cardreader.moc"
