// The elapsed-time calculator: checks of the six boxes, the signed difference, the keys, and the
// two hosts (scoring program and Lapsa).
#include "FitCheck.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "tools/lapsa/TimeDiff.h"
#include "tools/lapsa/fomTimeDiff.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using timediff::fomTimeDiff;

// Drives the elapsed-time window by simulated keys and clicks and reads the outcome back from its
// public controls. Each test builds its own environment before any window, so the environment
// outlives the window, and most also set up a recorder that counts message boxes. The table-driven
// tests get their rows from the matching _data function. Box indexes run start hour, minute,
// second (0 to 2), then goal hour, minute, second (3 to 5), and the time lists use the same order.
class TestLapsa : public QObject
{
    Q_OBJECT

private:
    // Each box is cleared first because it can already hold text such as "00" and takes two
    // characters at most. A list shorter than six is allowed: value() gives an empty string past
    // the end, which leaves that box empty.
    static void typeTimes(fomTimeDiff &w, const QStringList &times)
    {
        for (int box = 0; box < 6; ++box) {
            w.txt_HHMMSS[box]->clear();
            QTest::keyClicks(w.txt_HHMMSS[box], times.value(box));
        }
    }

private slots:
    void difference_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("shown");
        QTest::newRow("forward") << QStringList{"9", "00", "00", "10", "30", "15"} << "1:30:15";
        QTest::newRow("seconds only") << QStringList{"9", "00", "00", "9", "00", "59"} << "0:00:59";
        // From 10:00:00 to 9:58:30 is -90 seconds, which splits into 0 hours, -1 minute and -30
        // seconds. Each part carries its own sign, so the text is not "-0:01:30".
        QTest::newRow("goal earlier")
            << QStringList{"10", "00", "00", "9", "58", "30"} << "0:-01:-30";
        // No day is added when the goal falls after midnight. 0:01:00 is 60 s and 23:59:00 is
        // 86340 s, so the difference is -86280 s: -23 hours, -58 minutes, 0 seconds.
        QTest::newRow("past midnight")
            << QStringList{"23", "59", "00", "0", "01", "00"} << "-23:-58:00";
        // Single digits are read as plain numbers: 0:05:09 is 309 s and 1:00:00 is 3600 s, leaving
        // 3291 s, or 54 minutes 51 seconds. Minutes and seconds are padded to two digits, the hour
        // is not.
        QTest::newRow("one digit") << QStringList{"0", "5", "9", "1", "0", "0"} << "0:54:51";
        QTest::newRow("whole day") << QStringList{"0", "0", "0", "23", "59", "59"} << "23:59:59";
    }
    void difference()
    {
        QFETCH(QStringList, times);
        QFETCH(QString, shown);
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        fomTimeDiff w(fomTimeDiff::Host::Lapsa);
        w.show();
        typeTimes(w, times);
        QTest::mouseClick(w.btn_Calc, Qt::LeftButton);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(w.lbl_TimeDiff->text(), shown);
        // Ready for the next rider: the start hour is focused with its text selected.
        QTRY_VERIFY_WITH_TIMEOUT(w.txt_HHMMSS[0]->hasFocus(), testsupport::kWaitMs);
        QCOMPARE(w.txt_HHMMSS[0]->selectedText(), times[0]);
    }

    void warnings_data()
    {
        QTest::addColumn<QStringList>("times");
        // Index of the box that must be reported, and so must end up focused with its text
        // selected.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty start hour")
            << QStringList{"", "0", "0", "1", "0", "0"} << 0 << "適切な値を入力してください。";
        QTest::newRow("goal hour 35")
            << QStringList{"1", "0", "0", "35", "0", "0"} << 3 << "時は0から23までです。";
        QTest::newRow("hour 24") << QStringList{"24", "0", "0", "1", "0", "0"} << 0
                                 << "時は0から23までです。";
        QTest::newRow("seconds 60")
            << QStringList{"1", "0", "60", "2", "0", "0"} << 2 << "分秒は0から59までです。";
        QTest::newRow("goal minute 60")
            << QStringList{"1", "0", "0", "2", "60", "0"} << 4 << "分秒は0から59までです。";
        // Two boxes are wrong here, the start minute (99) and the goal hour (empty). Only the
        // start minute may be reported, so the boxes have to be checked in order and the check has
        // to stop at the first failure.
        QTest::newRow("first failure wins")
            << QStringList{"1", "99", "0", "", "0", "0"} << 1 << "分秒は0から59までです。";
    }
    void warnings()
    {
        QFETCH(QStringList, times);
        QFETCH(int, box);
        QFETCH(QString, message);
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        fomTimeDiff w(fomTimeDiff::Host::ScoringProgram);
        w.show();
        typeTimes(w, times);
        // Stands for the result of an earlier calculation, which a refused one must leave in
        // place.
        w.lbl_TimeDiff->setText(QStringLiteral("1:00:00"));
        QTest::mouseClick(w.btn_Calc, Qt::LeftButton);
        // The count is checked before last() is used, so there is a recorded box to read.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(boxes.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(w.lbl_TimeDiff->text(), QStringLiteral("1:00:00")); // nothing computed
        QTRY_VERIFY_WITH_TIMEOUT(w.txt_HHMMSS[box]->hasFocus(), testsupport::kWaitMs);
        QCOMPARE(w.txt_HHMMSS[box]->selectedText(), times[box]);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(w.txt_HHMMSS[i]->text(), times[i]); // boxes stay as typed
    }

    void keys()
    {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        fomTimeDiff w(fomTimeDiff::Host::Lapsa);
        w.show();
        // A widget reports focus only while its window is active, so the focus checks below depend
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
        QCOMPARE(w.txt_HHMMSS[2]->text(), QStringLiteral("00"));
        // The start hour takes the focus shortly after opening.
        QTRY_VERIFY_WITH_TIMEOUT(w.txt_HHMMSS[0]->hasFocus(), testsupport::kWaitMs);
        // Letters, a minus sign and a decimal point never appear; at most two characters.
        QTest::keyClicks(w.txt_HHMMSS[0], "a-1.x234");
        // Of the nine characters only 1, 2, 3 and 4 are digits, and the limit of two drops the 3
        // and the 4.
        QCOMPARE(w.txt_HHMMSS[0]->text(), QStringLiteral("12"));
        // Enter walks the boxes with their text selected, then to the calculate button.
        for (int box = 0; box < 5; ++box) {
            QTest::keyClick(w.txt_HHMMSS[box], Qt::Key_Return);
            // There is no wait here, unlike after opening: the focus has to move while the key
            // press itself is being handled.
            QVERIFY(w.txt_HHMMSS[box + 1]->hasFocus());
            QCOMPARE(w.txt_HHMMSS[box + 1]->selectedText(), w.txt_HHMMSS[box + 1]->text());
        }
        QTest::keyClick(w.txt_HHMMSS[5], Qt::Key_Return);
        QVERIFY(w.btn_Calc->hasFocus());
        QCOMPARE(boxes.count(), 0); // Enter itself computes nothing
    }

    // Every road into a time box gives what typing the same text gives: digits only (a full-width
    // digit as its digit), two at most, each refused character with a beep.
    void boxesByEveryRoad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        // Number of beeps expected for one entry of the text into one box.
        QTest::addColumn<int>("beeps");
        QTest::newRow("a letter before a digit") << "a5"
                                                 << "5" << 1;
        QTest::newRow("a minus before a digit") << "-6"
                                                << "6" << 1;
        QTest::newRow("full-width digits") << "１２"
                                           << "12" << 0;
        QTest::newRow("past two digits") << "1234"
                                         << "12" << 2;
        // The \U escape takes exactly eight hex digits, so the 4 after it is a digit of the text.
        // The kanji is two UTF-16 units but must beep once; the decimal point gives the second
        // beep.
        QTest::newRow("extension kanji and a decimal point")
            << QStringLiteral("\U00020BB74.5") << "45" << 2;
    }

    void boxesByEveryRoad()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(int, beeps);
        testsupport::TestEnv env;
        fomTimeDiff w(fomTimeDiff::Host::Lapsa);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
        for (textroads::Road road : textroads::kRoads) {
            if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
                continue; // the X desktop keeps the selection
            const char *name = textroads::roadName(road);
            testsupport::MsgBoxRecorder boxes;
            // One hour box and one minute box stand for the six.
            for (int box : {0, 4}) {
                QLineEdit *edit = w.txt_HHMMSS[box];
                edit->clear();
                // The recorder goes on counting across both boxes, so only the increase is
                // compared. With "1234" it stands at 2 after the first box and 4 after the second,
                // and each box accounts for 2.
                const int before = boxes.beeps();
                QVERIFY2(textroads::enter(edit, road, text), name);
                // The data row does not say which road was in use, so the road's name goes into
                // the failure message.
                QVERIFY2(edit->text() == typed, qPrintable(QStringLiteral("%1, box %2: %3")
                                                               .arg(QLatin1String(name))
                                                               .arg(box)
                                                               .arg(edit->text())));
                QVERIFY2(boxes.beeps() - before == beeps, name);
            }
            // Refused characters may beep but must not bring up a message box.
            QCOMPARE(boxes.count(), 0);
        }
    }

    // Two riders typed with the keys alone: each time and Enter in turn, then Enter on 計算.
    void enterComputes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // The keypad key has its own key code and carries a modifier, so handling only Key_Return
        // would fail this row.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterComputes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto enter = [&](QWidget *on) {
            QTest::keyClick(on, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder boxes;
        for (const fomTimeDiff::Host host :
             {fomTimeDiff::Host::Lapsa, fomTimeDiff::Host::ScoringProgram}) {
            fomTimeDiff w(host);
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
            QTRY_VERIFY_WITH_TIMEOUT(w.txt_HHMMSS[0]->hasFocus(), testsupport::kWaitMs);
            // The second rider takes 11:05:07 to 11:59:06, which is 3239 s, or 53 minutes 59
            // seconds.
            const QList<QPair<QStringList, QString>> riders{
                {{"9", "0", "0", "10", "30", "15"}, "1:30:15"},
                {{"11", "5", "7", "11", "59", "6"}, "0:53:59"}};
            for (const auto &[times, shown] : riders) {
                for (int box = 0; box < 6; ++box) {
                    // Keys go to whichever widget has the focus, not to a box picked by index, so
                    // the test fails if Enter does not lead from box to box.
                    QWidget *focused = QApplication::focusWidget();
                    QCOMPARE(focused, w.txt_HHMMSS[box]);
                    // Nothing is cleared between riders. The digits must replace the selected
                    // text: without the selection, typing 11 after the first rider's 9 would leave
                    // "91".
                    QTest::keyClicks(focused, times[box]);
                    enter(focused);
                }
                QVERIFY(w.btn_Calc->hasFocus());
                enter(w.btn_Calc);
                QCOMPARE(boxes.count(), 0);
                QCOMPARE(w.lbl_TimeDiff->text(), shown);
                QVERIFY(w.txt_HHMMSS[0]->hasFocus());
                QCOMPARE(w.txt_HHMMSS[0]->selectedText(), times[0]);
            }
            // A box left wrong is warned about on Enter as on a click.
            w.txt_HHMMSS[4]->setText(QStringLiteral("60"));
            // setText() does not move the focus, which is still in the start hour after the last
            // rider, so the button is focused by hand before Enter.
            w.btn_Calc->setFocus();
            enter(w.btn_Calc);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, QStringLiteral("分秒は0から59までです。"));
            QVERIFY(w.txt_HHMMSS[4]->hasFocus());
            // The recorder is shared by both hosts, and the next one expects a count of 0 again.
            boxes.clear();
        }
    }

    void hosts()
    {
        testsupport::TestEnv env;
        fomTimeDiff scoring(fomTimeDiff::Host::ScoringProgram);
        QCOMPARE(scoring.btn_Exit->text(), QStringLiteral("閉じる"));
        QVERIFY(scoring.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(scoring.minimumSize(), scoring.maximumSize()); // fixed border

        fomTimeDiff lapsa(fomTimeDiff::Host::Lapsa);
        QCOMPARE(lapsa.btn_Exit->text(), QStringLiteral("終了"));
        QVERIFY(!(lapsa.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(lapsa.maximumSize().width() > lapsa.minimumSize().width()); // sizable
        QCOMPARE(lapsa.windowTitle(), QStringLiteral("所要時間電卓"));

        lapsa.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lapsa, testsupport::kWaitMs));
        QTest::mouseClick(lapsa.btn_Exit, Qt::LeftButton);
        QVERIFY(!lapsa.isVisible());

        // The widest result the boxes allow, and every caption, fit their controls.
        scoring.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scoring, testsupport::kWaitMs));
        // The window puts the focus in its first box a moment after it opens; that is waited
        // for, so it never lands in the middle of the checks below on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(!scoring.tmrDelay->isActive(), testsupport::kWaitMs);
        const QStringList times{"23", "59", "00", "0", "01", "00"};
        for (int box = 0; box < 6; ++box) {
            scoring.txt_HHMMSS[box]->clear();
            QTest::keyClicks(scoring.txt_HHMMSS[box], times[box]);
        }
        QTest::mouseClick(scoring.btn_Calc, Qt::LeftButton);
        QCOMPARE(scoring.lbl_TimeDiff->text(), QStringLiteral("-23:-58:00"));
        // Checked after the calculation, so that the result is in its label when the fit is
        // measured.
        TRIAL_VERIFY_FITS(&scoring);
        const QImage picture = scoring.grab().toImage();
        QVERIFY(!picture.isNull());
        testsupport::savePicture(picture, testsupport::onThisScreen(QStringLiteral("fomTimeDiff")));
    }

    void positionRememberedForTheRun()
    {
        testsupport::TestEnv env;
        QPoint closedAt;
        {
            fomTimeDiff first(fomTimeDiff::Host::ScoringProgram);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first, testsupport::kWaitMs));
            first.move(120, 90);
            // Read back instead of assuming 120, 90, since the window system may place the window
            // elsewhere.
            closedAt = first.pos();
            first.close();
        }
        fomTimeDiff second(fomTimeDiff::Host::ScoringProgram);
        // The second window is never shown, so the remembered position has to be applied while it
        // is being constructed. The first is closed and destroyed by then, so the position must be
        // kept outside the window object.
        QCOMPARE(second.pos(), closedAt);
    }
};

QTEST_MAIN(TestLapsa)
#include "tst_lapsa.moc"
