// The meeting date and venue dialog: dates picked on the calendar into the selected label, the
// header bytes "OK" writes, clearing, cancelling, the venue's byte limit, and the dialog opened
// from the main window with the header reaching the saved event file.
#include "FileFixture.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "common/EventFile.h"
#include "entry/files/FileCommands.h"
#include "entry/masters/fomMonth.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using entry::fomMonth;
using entry::fomVekMan;

namespace {

// Writes the event file that a dialog test works on into the test's own environment and returns
// its path. A dialog opened on it starts with both date labels blank.
QString workCopy(const testsupport::TestEnv &env, const QByteArray &header = {})
{
    testsupport::EventFileBuilder b;
    b.notSetUp();
    const QString path = b.write(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")));
    if (!header.isEmpty()) {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.write(header);
    }
    return path;
}

// Picks a date on the calendar the way the operator does: moves to it and presses Enter.
void pick(fomMonth &dlg, const QDate &date)
{
    // Selecting the date does not hand it to the dialog; the Enter key does. The key goes to the
    // table view inside the calendar widget, which is where the calendar handles keys.
    dlg.MonthView1->setSelectedDate(date);
    auto *view = dlg.MonthView1->findChild<QTableView *>();
    // QVERIFY returns from the function it stands in, so this helper has to be void, and a failure
    // here leaves pick but not the calling test.
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_Return);
}

// Offsets count from the start of the file. If the file is too short, fewer bytes come back and
// the comparison fails on length.
QByteArray headerBytes(const QString &path, int from, int count)
{
    return filefixture::readAll(path).mid(from, count);
}

} // namespace

// The tests check the dialog at two ends: the label texts while it is open, and the raw header
// bytes after a button closes it. Fields are numbered 0 for the first day, 1 for the last day and
// 2 for the venue; buttons are 0 for OK, 1 for cancel and 2 for clear.
class TestEntryMonth : public QObject
{
    Q_OBJECT
private slots:
    void datesPickedAndWritten();
    void emptyHeaderAndClearing();
    void cancelAndVenueSelectedChangeNothing();
    void venueByteLimit();
    void dialogFromMainWindowReachesSavedFile();
};

void TestEntryMonth::datesPickedAndWritten()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString path = workCopy(env);
    std::int16_t edited = 0;
    fomMonth dlg(path, edited);
    dlg.show();
    // Focus is checked further down, and a widget gets the application's focus only in an active
    // window, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&dlg, testsupport::kWaitMs));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("開催日、場所"));
    QCOMPARE(dlg.selectedField(), 0);
    QCOMPARE(dlg.lblMonth[0]->text(), QStringLiteral("年  月  日 "));
    QCOMPARE(dlg.lblMonth[1]->text(), QStringLiteral("月  日 "));

    // No label was clicked yet: field 0 is selected on opening, so the first date goes there.
    pick(dlg, QDate(2024, 4, 7));
    QCOMPARE(dlg.lblMonth[0]->text(), QStringLiteral("2024年 4月 7日 "));
    QTest::mouseClick(dlg.lblMonth[1], Qt::LeftButton);
    QCOMPARE(dlg.selectedField(), 1);
    pick(dlg, QDate(2024, 4, 8));
    // The last day is shown without a year, and one-digit months and days are padded to two
    // places.
    QCOMPARE(dlg.lblMonth[1]->text(), QStringLiteral(" 4月 8日 "));
    QCOMPARE(dlg.lblMonth[0]->text(), QStringLiteral("2024年 4月 7日 "));
    // The focus goes back to "ｸﾘｱ" shortly after the calendar was used.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(dlg.cmdMonth[2]),
                              testsupport::kWaitMs);

    // This must follow the wait above. The delayed focus change could otherwise arrive later and
    // take the focus from the venue during typing.
    dlg.txtKaisaiti->setFocus();
    QCOMPARE(dlg.selectedField(), 2);
    testsupport::typeText(dlg.txtKaisaiti, QStringLiteral("もてぎ"));
    QTest::mouseClick(dlg.cmdMonth[0], Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The dialog reports through the caller's variable: -1 after OK, while a cancelled dialog
    // leaves it at 0.
    QCOMPARE(edited, std::int16_t(-1));
    // The year comes first as two bytes, low byte first: E8 07 is 0x07E8, or 2024. Then follow one
    // byte each for 04 07, the first day, and 04 08, the last day.
    QCOMPARE(headerBytes(path, 224, 6), QByteArray::fromHex("E80704070408"));
    // The venue field is 24 bytes at offset 198. Three characters take 6 bytes in cp932, and the
    // other 18 are zero.
    QCOMPARE(headerBytes(path, 198, 24),
             testsupport::cp932(QStringLiteral("もてぎ")) + QByteArray(18, '\0'));

    // Opened again, the dialog shows what was stored; a double click on a label takes the
    // calendar's date into it.
    fomMonth again(path, edited);
    QCOMPARE(again.lblMonth[0]->text(), QStringLiteral("2024年 4月 7日 "));
    QCOMPARE(again.lblMonth[1]->text(), QStringLiteral(" 4月 8日 "));
    QCOMPARE(again.txtKaisaiti->text(), QStringLiteral("もてぎ"));
    again.MonthView1->setSelectedDate(QDate(2025, 11, 23));
    QTest::mouseDClick(again.lblMonth[1], Qt::LeftButton);
    QCOMPARE(again.lblMonth[1]->text(), QStringLiteral("11月23日 "));
    QCOMPARE(again.selectedField(), 1);
}

void TestEntryMonth::emptyHeaderAndClearing()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString path = workCopy(env);
    {
        common::EventHeader h;
        // The header is read before it is changed, so that writing it back keeps the fields not
        // set here.
        QVERIFY(common::readHeader(path, h));
        h.MeetingYear = 2023;
        h.MeetingFromMonth = 12;
        h.MeetingFromDay = 30;
        h.MeetingToMonth = 12;
        h.MeetingToDay = 31;
        // A marker in bytes the dialog does not show. Finding it unchanged after OK proves that
        // the dialog keeps the rest of the header.
        h.HeaderReserve18 = QByteArray(18, 'r');
        QVERIFY(common::writeHeaderView(path, h));
    }
    std::int16_t edited = 0;
    fomMonth dlg(path, edited);
    dlg.show();
    QCOMPARE(dlg.lblMonth[0]->text(), QStringLiteral("2023年12月30日 "));
    // Clearing the last day makes a single-day meeting; other header bytes stay.
    QTest::mouseClick(dlg.lblMonth[1], Qt::LeftButton);
    QTest::mouseClick(dlg.cmdMonth[2], Qt::LeftButton);
    QCOMPARE(dlg.lblMonth[1]->text(), QStringLiteral("月  日 "));
    QTest::mouseClick(dlg.cmdMonth[0], Qt::LeftButton);
    // E7 07 is 2023, 0C 1E is December 30, and the cleared last day is stored as two zero bytes.
    QCOMPARE(headerBytes(path, 224, 6), QByteArray::fromHex("E7070C1E0000"));
    QCOMPARE(headerBytes(path, 4, 18), QByteArray(18, 'r'));

    // Both dates cleared: no date at all.
    fomMonth second(path, edited);
    second.show();
    // Clearing acts on the selected field, which is the first day in a newly opened dialog. The
    // last day is already zero from the dialog before, so all six bytes end as zero, the year
    // included.
    QTest::mouseClick(second.cmdMonth[2], Qt::LeftButton);
    QCOMPARE(second.lblMonth[0]->text(), QStringLiteral("年  月  日 "));
    QTest::mouseClick(second.cmdMonth[0], Qt::LeftButton);
    QCOMPARE(headerBytes(path, 224, 6), QByteArray(6, '\0'));
}

void TestEntryMonth::cancelAndVenueSelectedChangeNothing()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString path = workCopy(env);
    const QByteArray before = filefixture::readAll(path);
    std::int16_t edited = 0;
    fomMonth dlg(path, edited);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg, testsupport::kWaitMs));
    dlg.txtKaisaiti->setFocus();
    QCOMPARE(dlg.selectedField(), 2);
    pick(dlg, QDate(2024, 4, 7)); // the venue is selected: the date is not taken
    QCOMPARE(dlg.lblMonth[0]->text(), QStringLiteral("年  月  日 "));
    // With a date label selected again the pick is taken, so cancelling has a real change to
    // discard. The whole file is compared, not just the date bytes.
    QTest::mouseClick(dlg.lblMonth[0], Qt::LeftButton);
    pick(dlg, QDate(2024, 4, 7));
    QTest::mouseClick(dlg.cmdMonth[1], Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(edited, std::int16_t(0));
    QCOMPARE(filefixture::readAll(path), before);
}

void TestEntryMonth::venueByteLimit()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QString path = workCopy(env);
    std::int16_t edited = 0;
    // The text has 13 characters, 26 bytes in cp932, which is one character over the 24-byte
    // field. The first 12 fill it exactly.
    const QString twelve = QStringLiteral("ツインリンクもてぎ北コース");
    QCOMPARE(testsupport::cp932(twelve).size(), 26);
    const QString full = twelve.left(12);
    {
        fomMonth dlg(path, edited);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg, testsupport::kWaitMs));
        dlg.txtKaisaiti->setFocus();
        testsupport::typeText(dlg.txtKaisaiti, full);
        QCOMPARE(dlg.txtKaisaiti->text(), full);
        QCOMPARE(rec.beeps(), 0);
        // The refused character is dropped with one beep and the text before it stays; the 12 that
        // fit gave no beep.
        testsupport::typeText(dlg.txtKaisaiti, QStringLiteral("ス")); // a 13th: refused
        QCOMPARE(dlg.txtKaisaiti->text(), full);
        QCOMPARE(rec.beeps(), 1);
        QTest::mouseClick(dlg.cmdMonth[0], Qt::LeftButton);
    }
    QCOMPARE(headerBytes(path, 198, 24), testsupport::cp932(full)); // no NUL after 24 bytes
    // The venue ends at 198 + 24 = 222, so these two bytes lie between it and the year. They must
    // stay zero when the venue is full.
    QCOMPARE(headerBytes(path, 222, 2), QByteArray::fromHex("0000"));
    fomMonth again(path, edited);
    // Reading has to stop at the field's length, since a full venue has no zero byte to end it.
    QCOMPARE(again.txtKaisaiti->text(), full);
}

void TestEntryMonth::dialogFromMainWindowReachesSavedFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    const QString event = filefixture::startOn(env, w, {QStringLiteral("山田")});
    QVERIFY(!event.isEmpty());
    QCOMPARE(w.files->headerEdited(), std::int16_t(0));

    bool seen = false;
    // The timer has to be set before the action is triggered: trigger() does not return until the
    // modal dialog closes, and the dialog's own event loop runs this function meanwhile.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<fomMonth *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        // A failed QVERIFY in here leaves only the lambda. The flag tells the outer test that the
        // dialog was really found.
        seen = true;
        pick(*dlg, QDate(2024, 4, 7));
        QTest::mouseClick(dlg->lblMonth[1], Qt::LeftButton);
        pick(*dlg, QDate(2024, 4, 8));
        QTest::mouseClick(dlg->cmdMonth[0], Qt::LeftButton);
    });
    w.menus->toolbar1Buttons[19]->trigger(); // "開催日 場所"
    QVERIFY(seen);
    // OK has changed the header of the working copy and marked it as edited, which also counts as
    // unsaved work.
    QCOMPARE(w.files->headerEdited(), std::int16_t(-1));
    QVERIFY(w.files->hasUnsavedWork());
    // The event file changes only on save.
    QCOMPARE(headerBytes(event, 224, 6), QByteArray(6, '\0'));
    w.menus->toolbar1Buttons[3]->trigger(); // "上書き保存"
    QCOMPARE(headerBytes(event, 224, 6), QByteArray::fromHex("E80704070408"));
    // Saving carries the header over and resets the mark. The 512 rider slots must still be there
    // afterwards.
    QCOMPARE(w.files->headerEdited(), std::int16_t(0));
    QCOMPARE(filefixture::riderSlots(event).size(), 512);
}

// The tests create widgets, so this main function has to provide a QApplication.
QTEST_MAIN(TestEntryMonth)
#include "tst_entry_month.moc"
