// The card intake driven from another process through the message layer, as the card
// dispatcher sends: the window hook, the receive box, the 1 ms timer and the boxes it shows.
#include "CardMessage.h"
#include "TestSupport.h"
#include "common/widgets/fomAnima.h"
#include "common/widgets/mdlResibu.h"
#include "platform/messaging.h"
#include "platform/profile.h"
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace scoring;
namespace msg = platform::messaging;

namespace {

// A main window with what the intake needs: a registered window, the receive box registered as
// its child, the timer, and one class with one rider (bib 12, 2 laps registered).
struct IntakeWindow
{
    CompetitionState mdl;
    MainFormState form;
    WorkingGrids grids;
    QWidget window;
    QLineEdit *txtRecept = nullptr;
    QTimer *TimerSendMsg = nullptr;
    std::unique_ptr<CardIntake> intake;
    bool keyLock = true;
    bool panel = false;
    int shownRiders = 0;
    msg::Handle hwnd = 0, recept = 0;

    IntakeWindow()
    {
        window.setObjectName(QStringLiteral("fomTrComMain"));
        window.setWindowTitle(QStringLiteral("Pakal98"));
        window.resize(400, 300);
        txtRecept = new QLineEdit(&window);
        TimerSendMsg = new QTimer(&window);
        hwnd = msg::WindowRegistration::attach(&window, "fomTrComMain")->handle();
        recept = msg::WindowRegistration::attach(txtRecept, "TextBox", hwnd)->handle();
        common::mdlResibu::HookedHwnd = hwnd;
        common::mdlResibu::HookWindow();

        mdl.PunchThreshold = 6;
        mdl.RidersPerClass[0] = 1;
        platform::Grid &g = grids.flxTryShow[0];
        setupTryShowGrid(g, 1.0);
        g.setRows(2);
        g.setTextMatrix(1, trycol::Name, QStringLiteral("TEST RIDER"));
        g.setTextMatrix(1, trycol::BibKey, QStringLiteral("12"));
        g.setTextMatrix(1, trycol::FirstLapRow, QStringLiteral("1"));
        g.setTextMatrix(1, trycol::FirstLapRow + 1, QStringLiteral("1"));
        g.setTextMatrix(1, trycol::LapsDone, QStringLiteral("2"));

        intake = std::make_unique<CardIntake>(
            mdl, form, grids,
            CardIntakeControls{&window, &window, txtRecept, TimerSendMsg, nullptr});
        intake->hooks.keyLockEnabled = [this] { return keyLock; };
        intake->steps().hooks().RiderScoreShow = [this] { ++shownRiders; };
        intake->steps().hooks().txtRider = [this](int i) {
            return i == 2 ? grids.flxTryShow[0].textMatrix(1, trycol::Name) : QStringLiteral("IA");
        };
        window.show();
    }
    ~IntakeWindow() { common::mdlResibu::UnhookWindow(); }

    // A card of class 1, bib 12, lap `lap`.
    static QString card(int lap)
    {
        std::string r(card::kRecordLength, '0');
        r[card::kClassMarks - 1] = '9';
        r[std::size_t(card::position(13, 0) - 1)] = '9';
        r[std::size_t(card::position(21, 0) - 1)] = '9';
        r[std::size_t(card::kLapMarks + lap - 2)] = '9';
        return QString::fromStdString(r);
    }
};

// Sends a card text from a second process to the parent of the published receive box, and lets
// the event loop serve the window meanwhile. True when the window answered.
bool sendFromProcess(msg::Handle recept, const QString &text)
{
    return cardmessage::sendFromProcess(msg::GetParent(recept), text);
}

// The message was answered and nothing waits for the card timer: a text the window takes starts
// the timer before the answer goes back, so a dropped text is proven dropped here.
bool nothingQueued(const QLineEdit *recept, const QTimer *timer)
{
    return recept->text().isEmpty() && !timer->isActive();
}

} // namespace

class TestCardIntake : public QObject
{
    Q_OBJECT
private slots:
    void analyserFailureShowsPunktaBox();
    void shortRecordGivesCountBox();
    void droppedWhileNotReady();
    void cardWithImageNameRunsTheSteps();
    void cardTakenWhileThePanelFlashesRunsTheSteps();
    void unreadableCardShowsItsText();
    void testPanelToggleAndRecord();
    void otherDataKindIgnored();
    void mainWindowTakesCardMessages();
    void serialRecordsHeldWhileCardInHand();
    void heldSerialRecordTakenAfterMessageWithoutSteps();
    void nonAsciiCharacterCountsAsOnePosition();
};

void TestCardIntake::analyserFailureShowsPunktaBox()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w; // no event file open
    QVERIFY(sendFromProcess(w.recept, QStringLiteral("-1Card frame not found")));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QCOMPARE(boxes.last().title, QStringLiteral("ドヴ Punkta"));
    QCOMPARE(boxes.last().text, QStringLiteral("Card frame not found"));
    QVERIFY(w.txtRecept->text().isEmpty());
}

void TestCardIntake::shortRecordGivesCountBox()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    QVERIFY(sendFromProcess(w.recept, QString(60, QLatin1Char('0'))));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QCOMPARE(boxes.last().title, QStringLiteral("データ数"));
    QCOMPARE(boxes.last().text, QStringLiteral("受信したデータは 60個 で不足しています。\r\n"
                                               "138個 のデータが必要です。"));
    QCOMPARE(w.form.TRDat, std::string(60, '0'));

    // A backspace at position 2 splits nothing: the whole text is the record.
    boxes.clear();
    QVERIFY(sendFromProcess(w.recept, QStringLiteral("1\bscan01")));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("受信したデータは 8個 ")));
    QVERIFY(w.form.CardImageName.empty());

    // The boundary: 137 characters are one short, 138 go to the card steps.
    int sections = 0;
    w.intake->steps().hooks().CardGentenRead = [&] { ++sections; };
    boxes.clear();
    QVERIFY(sendFromProcess(w.recept, IntakeWindow::card(3).left(137)));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QCOMPARE(boxes.last().text, QStringLiteral("受信したデータは 137個 で不足しています。\r\n"
                                               "138個 のデータが必要です。"));
    QCOMPARE(sections, 0);
    QVERIFY(sendFromProcess(w.recept, IntakeWindow::card(3)));
    QTRY_COMPARE_WITH_TIMEOUT(sections, 1, testsupport::kWaitMs);
    QCOMPARE(boxes.count(), 1);

    // The serial reader's road: a record of 137 characters is dropped, one of 138 taken.
    w.intake->MSComm1_OnComm(IntakeWindow::card(3).left(137).toStdString());
    QCOMPARE(sections, 1);
    w.intake->MSComm1_OnComm(IntakeWindow::card(3).toStdString());
    QCOMPARE(sections, 2);
    QCOMPARE(boxes.count(), 1);
}

void TestCardIntake::droppedWhileNotReady()
{
    // While the window cannot deal with a card, it answers "not taken" (its dispatcher keeps the
    // card and sends it again) and nothing happens to the card here.
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    w.form.TRDat = "untouched";
    const std::optional<long long> notTaken = msg::kCopyDataNotTaken;
    auto answer = [&] {
        return cardmessage::answerFromProcess(msg::GetParent(w.recept),
                                              QString(60, QLatin1Char('0')));
    };

    // A modal dialog is open.
    {
        QDialog dialog(&w.window);
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == &dialog,
                                 testsupport::kWaitMs);
        QCOMPARE(answer(), notTaken);
        QVERIFY(nothingQueued(w.txtRecept, w.TimerSendMsg));
    }
    // The busy window of a long operation shows.
    {
        common::fomAnima busy(&w.window);
        busy.show();
        QCOMPARE(answer(), notTaken);
        QVERIFY(nothingQueued(w.txtRecept, w.TimerSendMsg));
    }
    // A lap is being typed in by hand ("KeyLock" disabled).
    w.keyLock = false;
    QCOMPARE(answer(), notTaken);
    QVERIFY(nothingQueued(w.txtRecept, w.TimerSendMsg));
    // The card-error panel is up.
    w.keyLock = true;
    w.intake->hooks.errorPanelVisible = [] { return true; };
    QCOMPARE(answer(), notTaken);
    QVERIFY(nothingQueued(w.txtRecept, w.TimerSendMsg));
    // A card taken before waits for its timer tick.
    w.intake->hooks.errorPanelVisible = [] { return false; };
    w.TimerSendMsg->start(60000);
    QCOMPARE(answer(), notTaken);
    QVERIFY(w.txtRecept->text().isEmpty());
    w.TimerSendMsg->stop();
    w.TimerSendMsg->setInterval(1);

    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.form.TRDat, std::string("untouched"));
    QVERIFY(w.txtRecept->text().isEmpty());
    QVERIFY(!w.TimerSendMsg->isActive());

    // Ready again: the next card is taken.
    QCOMPARE(answer(), std::optional<long long>(0));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
}

void TestCardIntake::cardWithImageNameRunsTheSteps()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    int sections = 0;
    w.intake->steps().hooks().CardGentenRead = [&] { ++sections; };
    QVERIFY(sendFromProcess(w.recept, IntakeWindow::card(3) + QChar(8) + "scan001"));
    QTRY_COMPARE_WITH_TIMEOUT(sections, 1, testsupport::kWaitMs);
    QCOMPARE(QString::fromStdString(w.form.TRDat), IntakeWindow::card(3));
    QCOMPARE(w.mdl.LastCardData, w.form.TRDat);
    QCOMPARE(w.form.CardImageName, std::string("scan001"));
    QCOMPARE(w.shownRiders, 1);
    QCOMPARE(int(w.form.CurrentLap), 3);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!w.TimerSendMsg->isActive());
}

void TestCardIntake::cardTakenWhileThePanelFlashesRunsTheSteps()
{
    // The card before was settled on its error panel, which goes on flashing a moment after it
    // closed (the card timer drives the flashes): the next card taken meanwhile runs its steps.
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    int sections = 0;
    w.intake->steps().hooks().CardGentenRead = [&] { ++sections; };
    w.intake->hooks.flashErrorPanel = [] {};
    // Its next flash far off, so that the card surely comes while it flashes.
    w.form.ErrorBlinkCount = 1;
    w.TimerSendMsg->start(600000);
    QVERIFY(sendFromProcess(w.recept, IntakeWindow::card(3) + QChar(8) + "scan002"));
    QTRY_COMPARE_WITH_TIMEOUT(sections, 1, testsupport::kWaitMs);
    QCOMPARE(w.form.CardImageName, std::string("scan002"));
    QCOMPARE(int(w.form.ErrorBlinkCount), 0);
    QVERIFY(!w.TimerSendMsg->isActive());
    QCOMPARE(boxes.count(), 0);
}

void TestCardIntake::unreadableCardShowsItsText()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    // Lap 2 is registered already.
    QVERIFY(sendFromProcess(w.recept, IntakeWindow::card(2)));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QVERIFY(boxes.last().text.startsWith(
        QStringLiteral("(TEST RIDER) 選手の２ラップ目は登録済み。\n\n")));
    // The card has ended: nothing waits, the next card is taken.
    QVERIFY(w.form.PendingCorrection.empty());
    QVERIFY(!w.intake->cardInHand());
    QVERIFY(sendFromProcess(w.recept, IntakeWindow::card(4)));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 2, testsupport::kWaitMs);
    QVERIFY(boxes.last().text.contains(QStringLiteral("前ラップのデータが未登録の為")));
}

void TestCardIntake::testPanelToggleAndRecord()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    w.intake->MakeTestCardData();
    QCOMPARE(w.form.TRDat.size(), std::size_t(138));
    QCOMPARE(w.form.TRDat.substr(0, 12), std::string("000800000600"));
    QCOMPARE(w.intake->txtTest()->toPlainText(), QString::fromStdString(w.form.TRDat));

    QPushButton *cmdTest = w.intake->cmdTest();
    QVERIFY(!cmdTest->isVisible());
    QTest::mouseClick(&w.window, Qt::RightButton, Qt::ShiftModifier, QPoint(300, 250));
    QVERIFY(!cmdTest->isVisible()); // Shift alone does nothing
    QTest::mouseClick(&w.window, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                      QPoint(300, 250));
    QVERIFY(cmdTest->isVisible());
    QVERIFY(w.intake->txtTest()->isVisible());

    // The typed record takes the card-message road: a short one gives the count box.
    w.intake->txtTest()->setPlainText(QStringLiteral("12345"));
    QTest::mouseClick(cmdTest, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QCOMPARE(boxes.last().title, QStringLiteral("データ数"));

    QTest::mouseClick(&w.window, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                      QPoint(300, 250));
    QVERIFY(!cmdTest->isVisible());
    QVERIFY(!w.intake->txtTest()->isVisible());
}

void TestCardIntake::otherDataKindIgnored()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    msg::Message m = msg::copyDataText(0, "-1whatever");
    m.dataKind = 1;
    QVERIFY(msg::send(w.hwnd, m).has_value());
    QVERIFY(nothingQueued(w.txtRecept, w.TimerSendMsg));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(w.mdl.LastCardData.empty());
}

void TestCardIntake::mainWindowTakesCardMessages()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev").toStdString());
    fomTrComMain w;
    QVERIFY(w.Form_Load(QStringLiteral("nothing-to-open")));
    w.show();
    // A first start writes the card settings.
    QCOMPARE(platform::profile::getString(ini, "Pk98Hwnd", "ReadCard"), std::string(" 6"));
    QCOMPARE(platform::profile::getString(ini, "Pk98Hwnd", "Z499over"), std::string("False"));
    QCOMPARE(env.readFile("SeidSet.ini"), QByteArray("6,#FALSE#\r\n"));
    // The built-in test record stands in TRDat.
    QCOMPARE(w.model().form.TRDat, CardIntake::testRecord());

    // The dispatcher sends to the parent of the published receive box.
    const msg::Handle recept = msg::Handle(platform::profile::leadingNumber(
        platform::profile::getString(ini, "Pk98Hwnd", "ReceptHD")));
    QCOMPARE(qint64(recept), w.receptHandle());
    QCOMPARE(qint64(msg::GetParent(recept)), w.windowHandle());
    boxes.clear();
    QVERIFY(sendFromProcess(recept, QStringLiteral("-1No frame")));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
    QCOMPARE(boxes.last().title, QStringLiteral("ドヴ Punkta"));
    QCOMPARE(boxes.last().text, QStringLiteral("No frame"));

    // Nothing is taken while a modal dialog is open.
    {
        QDialog dialog(&w);
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == &dialog,
                                 testsupport::kWaitMs);
        QVERIFY(sendFromProcess(recept, QStringLiteral("-1again")));
        QVERIFY(nothingQueued(w.findChild<QLineEdit *>(QStringLiteral("txtRecept")),
                              w.findChild<QTimer *>(QStringLiteral("TimerSendMsg"))));
    }
    QCOMPARE(boxes.count(), 1);
}

void TestCardIntake::serialRecordsHeldWhileCardInHand()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    int closed = 0, reopened = 0, sections = 0;
    bool panel = true;
    w.intake->hooks.CloseCommPort = [&] { ++closed; };
    w.intake->hooks.ReopenCommPort = [&] { ++reopened; };
    w.intake->hooks.errorPanelVisible = [&] { return panel; };
    w.intake->steps().hooks().CardGentenRead = [&] { ++sections; };

    // The error panel is up for a card message: a serial record is held, not taken.
    w.form.TRDat = "first card";
    w.intake->reader()->receive("ST" + IntakeWindow::card(3).toLatin1() + "\r\n");
    QCOMPARE(w.intake->reader()->heldCount(), 1);
    QCOMPARE(w.form.TRDat, std::string("first card"));
    QCOMPARE(sections, 0);

    // The first card is finished: the held record is taken next, with the port closed for it.
    panel = false;
    w.intake->cardFinished();
    QTRY_COMPARE_WITH_TIMEOUT(sections, 1, testsupport::kWaitMs);
    QCOMPARE(QString::fromStdString(w.form.TRDat), IntakeWindow::card(3));
    QCOMPARE(closed, 1);
    QCOMPARE(w.intake->reader()->heldCount(), 0);
    QCOMPARE(boxes.count(), 0);

    // A short serial record is dropped silently.
    w.intake->reader()->receive("12345\r\n");
    QVERIFY(nothingQueued(w.txtRecept, w.TimerSendMsg));
    QCOMPARE(w.intake->reader()->heldCount(), 0);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(sections, 1);
    QVERIFY(reopened >= 1);
}

// A serial record that arrives while a card message waits for its tick is held; when that
// message ends in a box instead of the card steps, the held record must still be taken.
void TestCardIntake::heldSerialRecordTakenAfterMessageWithoutSteps()
{
    const struct
    {
        const char *name;
        QString message;
        QString title;
    } cases[] = {
        {"analyser failure", QStringLiteral("-1Card frame not found"),
         QStringLiteral("ドヴ Punkta")},
        {"short record", QString(60, QLatin1Char('0')), QStringLiteral("データ数")},
    };
    for (const auto &c : cases) {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        IntakeWindow w;
        w.mdl.NoEventLoaded = false;
        int sections = 0;
        w.intake->steps().hooks().CardGentenRead = [&] { ++sections; };

        w.txtRecept->setText(c.message);
        QVERIFY2(w.TimerSendMsg->isActive(), c.name);
        w.intake->reader()->receive("ST" + IntakeWindow::card(3).toLatin1() + "\r\n");
        QCOMPARE(w.intake->reader()->heldCount(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, testsupport::kWaitMs);
        QCOMPARE(boxes.last().title, c.title);
        QTRY_COMPARE_WITH_TIMEOUT(sections, 1, testsupport::kWaitMs);
        QCOMPARE(QString::fromStdString(w.form.TRDat), IntakeWindow::card(3));
        QCOMPARE(w.intake->reader()->heldCount(), 0);
    }
}

// A character outside ASCII in an unused position (character 2) is one position of the record
// like any other: the marks after it keep their places on both roads.
void TestCardIntake::nonAsciiCharacterCountsAsOnePosition()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    IntakeWindow w;
    w.mdl.NoEventLoaded = false;
    int sections = 0;
    w.intake->steps().hooks().CardGentenRead = [&] { ++sections; };

    QString card = IntakeWindow::card(3);
    card[1] = QChar(0xFF71); // half-width katakana A
    w.txtRecept->setText(card);
    QTRY_COMPARE_WITH_TIMEOUT(sections, 1, testsupport::kWaitMs);
    QCOMPARE(w.mdl.CurrentBib, 12);
    QCOMPARE(int(w.form.CurrentLap), 3);
    QCOMPARE(w.form.TRDat.size(), std::size_t(card::kRecordLength));
    QCOMPARE(QString::fromStdString(w.mdl.LastCardData), card);

    // The same card from the serial reader, where the character arrives as one cp932 byte.
    QByteArray serial = IntakeWindow::card(3).toLatin1();
    serial[1] = char(0xB1);
    w.form.CurrentLap = 1;
    w.intake->reader()->receive("ST" + serial + "\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(sections, 2, testsupport::kWaitMs);
    QCOMPARE(int(w.form.CurrentLap), 3);
    QCOMPARE(boxes.count(), 0);
}

QTEST_MAIN(TestCardIntake)
#include "tst_scoring_cardintake.moc"
