// The era date box driven as an operator and a host drive it: keys, mouse, focus, properties.
#include "TestSupport.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace wakoyo;

namespace {

// A host window: the date box and a text box to move the focus to.
struct Host
{
    QWidget win;
    // Both editors are children of win, which deletes them, so neither pointer is freed here. They
    // stay valid as long as the Host lives.
    Us6NenGow *box;
    QLineEdit *other;
    // Counts each Change since the last reset, those raised by setText included. Tests therefore
    // put it back to 0 after preparing a date and before the step they measure.
    int changes = 0;
    // Codes of the keys the box reported through KeyDown, oldest first. A key that moves nothing
    // still shows up here, which is how the Up and Down check works.
    QList<short> keyDowns;

    // Shows and activates the window before returning, since focusWidget() yields nothing for an
    // inactive application. The result of the wait is discarded, so a window that did not become
    // active shows up as a failed focus comparison in the test, not here.
    Host()
    {
        auto *layout = new QVBoxLayout(&win);
        box = new Us6NenGow(&win);
        box->setObjectName("txtNenGetu1");
        other = new QLineEdit(&win);
        layout->addWidget(box);
        layout->addWidget(other);
        box->setMinimumWidth(180);
        QObject::connect(box, &Us6NenGow::Change, [this] { ++changes; });
        QObject::connect(box, &Us6NenGow::KeyDown,
                         [this](short *code, short *) { keyDowns << *code; });
        win.show();
        QApplication::setActiveWindow(&win);
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&win, testsupport::kWaitMs);
    }
    // Asks the application rather than the window, so it follows the focus wherever the box moves
    // it. It is null while none of the application's widgets has the focus, so type() and key()
    // need an active window.
    QWidget *focus() const { return QApplication::focusWidget(); }
    // Uses the mouse reason because a line edit selects its whole text on tab focus, and a
    // selection would be replaced by the first digit typed. The caret is set after the focus; the
    // default 0 stands before the first digit, where typing overwrites.
    void focusBox(int i, int caret = 0)
    {
        box->txtReki(i)->setFocus(Qt::MouseFocusReason);
        box->txtReki(i)->setCursorPosition(caret);
    }
    // Looks up the focus again for each character, because a filled box passes the focus on in the
    // middle of the text. "0307" typed in the month box thus puts 03 there and 07 in the day box.
    void type(const QString &text)
    {
        for (QChar c : text)
            testsupport::typeText(focus(), QString(c));
    }
    void key(Qt::Key k) { QTest::keyClick(focus(), k); }
    // What the operator sees: the era label, then year, month and day as shown, for example
    // 平成[05][03][]. This can differ from the date the control holds, as it does under TextStop, so
    // tests compare YyMmDd() as well.
    QString boxes() const
    {
        return box->lblReki(0)->text() + "[" + box->txtReki(0)->text() + "][" +
               box->txtReki(1)->text() + "][" + box->txtReki(2)->text() + "]";
    }
};

// Runs f and turns a thrown WakoyoError into its number, with 0 meaning that f returned normally.
// description is written only when such an error was caught, so after a 0 it still holds its
// earlier text. An exception of another type passes through to the caller.
qint32 errorNumber(const std::function<void()> &f, QString *description = nullptr)
{
    try {
        f();
    } catch (const WakoyoError &e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

// QtTest runs the slots in their declared order and calls init before each of them. A slot with a
// matching _data slot runs once per row, with init before each row. Apart from what ModUs6 shares,
// each test builds its own controls and depends on no other test.
class TestWakoyoBox : public QObject
{
    Q_OBJECT
private slots:
    // The flag lives in ModUs6 and not in a control, so a value left by one test would still be
    // there in the next. Clearing it here keeps the tests independent of their order.
    void init() { ModUs6::SkipReSetOnce() = false; }
    void newControlDefaults();
    void typingDigitsMovesOn();
    void gregorianYearTakesFourDigits();
    void overtypeInFullBox();
    void otherCharactersAreSwallowed();
    void inputMethodCommit();
    void inputMethodKeptOff();
    void commitStaysInItsBox_data();
    void commitStaysInItsBox();
    void xSwitchesCalendar();
    void xSwitchRaisesChangeWithUwEvent();
    void keyStopRefusesSwitchingKeys();
    void eraLetterRecountsTheYear();
    void eraLetterInGregorianOnlyClearsUsDefYear();
    void arrowsAndBackspaceMoveBetweenBoxes();
    void enterMovesOnAndHostCanStopIt();
    void errCheckFromKeyDownStopsTheKey();
    void errCheckByStyle_data();
    void errCheckByStyle();
    void lostFocusCheck();
    void eraLabelClickCyclesEras();
    void eraLabelClickWithoutRekiChange();
    void clearRaisesChangeOnlyWithText();
    void scoringHostUse();
    void textAndYyMmDd();
    void propertyErrors();
    void rekiNameItem();
    void partProperties();
    void zeroMdOrderQuietlyRenormalises();
    void ageAndNenReiControl();
    void textStopHoldsDisplay();
    void usDefYearShowsGregorian();
    void selPos();
    void nenFileNameLoadsOrFallsBack();
    void twoBoxesShareStartDates();
    void mainteNanceWithoutFile();
    void savedPropertiesRoundTrip();
    void autoSizeWidensForGregorian();
    void styleHidesBoxes();
    void cleanEnbLKeepsLook();
    void fontReadSchedulesOneLayout();
};

// RekiDefault counts the eras from 0 (大正 0, 昭和 1, 平成 2, 令和 3), so the 2 checked here matches the
// 平成 on the label. TextGet keeps blanks for missing parts, so its columns stay in place when
// nothing is entered.
void TestWakoyoBox::newControlDefaults()
{
    Host h;
    QCOMPARE(h.boxes(), QStringLiteral("平成[][][]"));
    QCOMPARE(h.box->Style(), 3.0f);
    QCOMPARE(h.box->Appearance(), short(1));
    QCOMPARE(h.box->BorderStyle(), short(1));
    QCOMPARE(h.box->BackColor(), 0x8000000Eu);
    QCOMPARE(h.box->RekiDefault(), short(2));
    QCOMPARE(h.box->RekiNameItem().toString(), QStringLiteral("平成"));
    QCOMPARE(h.box->TextGet(), QStringLiteral("平成  年  月  日"));
    // Gregorian row first, then the used rows.
    Us6Collection names = h.box->RekiMembers();
    // The Gregorian key "1" and the first era's key " 1" differ only in the leading blank.
    // Trimming a key before the lookup would return 西暦 for 大正.
    QCOMPARE(names.keys, (QStringList{"1", " 1", " 2", " 3", " 4"}));
    QCOMPARE(names.Item("1").toString(), QStringLiteral("西暦"));
    QCOMPARE(names.Item(" 4").toString(), QStringLiteral("令和"));
    QCOMPARE(h.box->KeyMembers().Item(" 4").toInt(), int('R'));
    QCOMPARE(Us6NenGow::description("ReSet"),
             QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝ実行時に、変更された和暦と西暦の関係を最新に更新します。"));
}

// Each digit raises one Change, and the focus moves when the second digit fills a box, so a lone
// "0" stays put. Year 05 of 平成 is 1988 + 5 = 1993. The box keeps the digits as typed, while
// dateText pads the month to 03 and YyMmDd drops the zero.
void TestWakoyoBox::typingDigitsMovesOn()
{
    Host h;
    h.focusBox(0);
    h.type("0");
    QCOMPARE(h.focus(), h.box->txtReki(0));
    QCOMPARE(h.changes, 1);
    h.type("5");
    QCOMPARE(h.focus(), h.box->txtReki(1));
    QCOMPARE(h.changes, 2);
    h.type("03");
    QCOMPARE(h.focus(), h.box->txtReki(2));
    QCOMPARE(h.changes, 4);
    QCOMPARE(h.box->dateText(), QStringLiteral("1993/03/"));
    QCOMPARE(h.box->txtData(), QStringLiteral("1993/03/"));
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("1993/3/"));
    QCOMPARE(h.boxes(), QStringLiteral("平成[05][03][]"));
    h.type("7");
    QCOMPARE(h.box->Text(), QStringLiteral("1993/03/07"));
    QCOMPARE(h.changes, 5);
}

// In the Gregorian calendar the year box is full at four digits instead of two, so "200" must keep
// the focus and the 5 moves it on. The last four digits then spread over the month and day boxes.
void TestWakoyoBox::gregorianYearTakesFourDigits()
{
    Host h;
    h.focusBox(0);
    h.type("x");
    QCOMPARE(h.box->lblReki(0)->text(), QStringLiteral("西暦"));
    QVERIFY(h.box->UsYear());
    h.type("200");
    QCOMPARE(h.focus(), h.box->txtReki(0));
    h.type("5");
    QCOMPARE(h.focus(), h.box->txtReki(1));
    h.type("0307");
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/3/7"));
    QCOMPARE(h.box->TextGet(), QStringLiteral("西暦2005年03月07日"));
}

// With the caret inside a full box, a digit replaces the one to its right. From 17 with the caret
// at 0, "2" gives 27 and "0" gives 20; the caret is then at the end and the focus moves on. 平成20
// is 1988 + 20 = 2008, with one Change for each digit.
void TestWakoyoBox::overtypeInFullBox()
{
    Host h;
    testsupport::MsgBoxRecorder rec;
    h.box->setText("2005/3/7");
    QCOMPARE(h.boxes(), QStringLiteral("平成[17][3][7]"));
    h.changes = 0;
    h.focusBox(0, 0);
    h.type("2");
    QCOMPARE(h.box->txtReki(0)->text(), QStringLiteral("27"));
    QCOMPARE(h.focus(), h.box->txtReki(0));
    h.type("0");
    QCOMPARE(h.box->txtReki(0)->text(), QStringLiteral("20"));
    QCOMPARE(h.focus(), h.box->txtReki(1));
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2008/3/7"));
    QCOMPARE(h.changes, 2);
    // At the end of a full box the digit is refused with a beep.
    h.focusBox(0, 2);
    h.type("9");
    QCOMPARE(h.box->txtReki(0)->text(), QStringLiteral("20"));
    QCOMPARE(rec.beeps(), 1);
    QCOMPARE(h.changes, 2);
    // A selection of the whole box is replaced.
    h.box->txtReki(0)->selectAll();
    h.type("1");
    QCOMPARE(h.box->txtReki(0)->text(), QStringLiteral("1"));
}

// Characters that are neither digits nor switching keys vanish without a beep or a Change. The
// beep is kept for a digit that finds its box full.
void TestWakoyoBox::otherCharactersAreSwallowed()
{
    Host h;
    testsupport::MsgBoxRecorder rec;
    h.focusBox(0);
    h.type("a-あ漢 ");
    QCOMPARE(h.boxes(), QStringLiteral("平成[][][]"));
    QCOMPARE(h.changes, 0);
    QCOMPARE(rec.beeps(), 0);
    // The host sees each key press and may turn it into a digit.
    QObject::connect(h.box, &Us6NenGow::KeyPress, [](short *ascii) {
        // KeyPress passes a pointer to the character code, and the box goes on with whatever the
        // handler leaves there. The q arrives as a 4 and is entered like a typed digit.
        if (*ascii == 'q')
            *ascii = '4';
    });
    h.type("q");
    QCOMPARE(h.box->txtReki(0)->text(), QStringLiteral("4"));
}

// A commit is treated character by character: full-width digits become half-width and anything
// else is dropped, so "がつ3" leaves 3. Filling the box moves the focus on just as typing does,
// which is why the second commit goes to the month box.
void TestWakoyoBox::inputMethodCommit()
{
    Host h;
    h.focusBox(0);
    testsupport::commitText(h.box->txtReki(0), QStringLiteral("１７"));
    QCOMPARE(h.box->txtReki(0)->text(), QStringLiteral("17"));
    QCOMPARE(h.focus(), h.box->txtReki(1));
    testsupport::commitText(h.focus(), QStringLiteral("がつ3"));
    QCOMPARE(h.box->txtReki(1)->text(), QStringLiteral("3"));
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/3/"));
}

// The boxes tell the input method they take none, so that an input method such as ibus leaves
// the keys typed in them alone; the host's text box next to them takes it.
void TestWakoyoBox::inputMethodKeptOff()
{
    Host h;
    // Sends the query straight to the widget, so the answer does not depend on the focus. It
    // returns whether the input method is enabled and the hints given to it.
    const auto asked = [](QWidget *w) {
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QCoreApplication::sendEvent(w, &query);
        return std::make_pair(query.value(Qt::ImEnabled).toBool(),
                              Qt::InputMethodHints(query.value(Qt::ImHints).toInt()));
    };
    for (int i = 0; i < 3; ++i) {
        QLineEdit *box = h.box->txtReki(i);
        const auto [enabled, hints] = asked(box);
        QVERIFY2(!enabled, qPrintable(box->objectName()));
        QVERIFY2(hints & Qt::ImhDigitsOnly, qPrintable(box->objectName()));
        // As the platform's input method asks it of the box with the focus.
        h.focusBox(i);
        QVERIFY(!QGuiApplication::inputMethod()->queryFocusObject(Qt::ImEnabled, {}).toBool());
    }
    // The counter-check: a plain line edit in the same window answers yes to both ways of asking,
    // so the refusals above come from the date boxes and not from the test surroundings.
    QVERIFY(asked(h.other).first);
    h.other->setFocus();
    QVERIFY(QGuiApplication::inputMethod()->queryFocusObject(Qt::ImEnabled, {}).toBool());
}

// What an input method sends all the same goes into the box it was sent to, as its keys typed,
// and never into another box: a commit past the box's two digits, and a composition still open
// when the focus moves to another box (the input method commits it to the box it leaves).
void TestWakoyoBox::commitStaysInItsBox_data()
{
    // A step beginning with "=" commits its text, another step shows it as the open composition,
    // and an empty step closes the composition without a commit.
    QTest::addColumn<QStringList>("steps"); // sendIme steps into the year box
    QTest::addColumn<QString>("leaveTo");   // "month", "other" or "" (the focus stays)
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("beeps");
    // Six digits go to a box that holds two: 0 and 5 are entered, and each of the remaining four
    // is refused with a beep. They do not run on into the month box.
    QTest::newRow("a commit of six digits")
        << QStringList{QStringLiteral("０５０３１２"), QStringLiteral("=０５０３１２")} << QString()
        << QStringLiteral("平成[05][][]") << 4;
    QTest::newRow("a composition left for the month box")
        << QStringList{QStringLiteral("０"), QStringLiteral("０５")} << QStringLiteral("month")
        << QStringLiteral("平成[05][][]") << 0;
    QTest::newRow("a composition left for the host's text box")
        << QStringList{QStringLiteral("０"), QStringLiteral("０５")} << QStringLiteral("other")
        << QStringLiteral("平成[05][][]") << 0;
    QTest::newRow("a composition of letters left")
        << QStringList{QStringLiteral("あ")} << QStringLiteral("other")
        << QStringLiteral("平成[][][]") << 0;
    // The empty last step has already ended the composition, so nothing is left to commit when the
    // focus goes and the year box stays empty.
    QTest::newRow("a composition closed without a commit")
        << QStringList{QStringLiteral("０５"), QString()} << QStringLiteral("other")
        << QStringLiteral("平成[][][]") << 0;
}

void TestWakoyoBox::commitStaysInItsBox()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, leaveTo);
    QFETCH(QString, boxes);
    QFETCH(int, beeps);
    testsupport::MsgBoxRecorder rec;
    Host h;
    h.focusBox(0);
    testsupport::sendIme(h.box->txtReki(0), steps);
    // The click takes the focus away while the composition is still open, and that is what makes
    // it end up in the year box. The comparison of the boxes has to come after it.
    if (leaveTo == QLatin1String("month"))
        QTest::mouseClick(h.box->txtReki(1), Qt::LeftButton);
    else if (leaveTo == QLatin1String("other"))
        QTest::mouseClick(h.other, Qt::LeftButton);
    QCOMPARE(h.boxes(), boxes);
    QCOMPARE(rec.beeps(), beeps);
    if (leaveTo.isEmpty())
        return;
    // Typing on in the box the focus went to starts afresh there.
    QWidget *now = leaveTo == QLatin1String("month") ? h.box->txtReki(1) : h.other;
    QCOMPARE(h.focus(), now);
    // The same full-width digit shows which kind of box received it: the month box turns it into a
    // half-width 3, the host's plain box keeps it as it is. Remains of the abandoned composition
    // would appear next to it.
    testsupport::commitText(now, QStringLiteral("３"), QStringLiteral("３"));
    QCOMPARE(qobject_cast<QLineEdit *>(now)->text(),
             leaveTo == QLatin1String("month") ? QStringLiteral("3") : QStringLiteral("３"));
}

// Switching the calendar changes the display and not the date, so no Change is raised. The x key
// sets UsYear, the calendar on show, together with UsDefYear, the preference, and a second press
// clears both.
void TestWakoyoBox::xSwitchesCalendar()
{
    Host h;
    h.box->setText("2005/3/7");
    h.changes = 0;
    h.focusBox(0);
    h.type("x");
    QCOMPARE(h.boxes(), QStringLiteral("西暦[2005][3][7]"));
    QVERIFY(h.box->UsYear());
    QVERIFY(h.box->UsDefYear());
    QCOMPARE(h.changes, 0);
    h.type("X");
    QCOMPARE(h.boxes(), QStringLiteral("平成[17][3][7]"));
    QVERIFY(!h.box->UsDefYear());
    QCOMPARE(h.changes, 0);
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/3/7"));
    // A date before the first era stays Gregorian.
    h.box->setText("1900/1/1");
    QCOMPARE(h.boxes(), QStringLiteral("西暦[1900][1][1]"));
    h.focusBox(0);
    h.type("x");
    // UsDefYear was cleared above, so the Gregorian display comes from the date itself: 1900 has
    // no era to be shown in, and x has nothing to switch to.
    QCOMPARE(h.boxes(), QStringLiteral("西暦[1900][1][1]"));
}

// UwEvent makes a mere switch of calendar raise Change although the date stays 2005/3/7. This
// holds for the x key and for UsYearToggle alike, and it ends as soon as the property is cleared.
void TestWakoyoBox::xSwitchRaisesChangeWithUwEvent()
{
    Host h;
    h.box->setUwEvent(true);
    h.box->setText("2005/3/7");
    h.changes = 0;
    h.focusBox(0);
    h.type("x");
    QCOMPARE(h.changes, 1);
    h.box->UsYearToggle();
    QCOMPARE(h.boxes(), QStringLiteral("平成[17][3][7]"));
    QCOMPARE(h.changes, 2);
    h.box->setUwEvent(false);
    h.box->UsYearToggle();
    QCOMPARE(h.boxes(), QStringLiteral("西暦[2005][3][7]"));
    QCOMPARE(h.changes, 2);
}

// Under KeyStop the calendar key and the era letters are dropped before KeyPress is raised, so the
// host sees neither x nor s. The z, which switches nothing, still reaches it.
void TestWakoyoBox::keyStopRefusesSwitchingKeys()
{
    Host h;
    int presses = 0;
    QObject::connect(h.box, &Us6NenGow::KeyPress, [&presses](short *) { ++presses; });
    h.box->setKeyStop(true);
    h.box->setText("2005/3/7");
    h.focusBox(0);
    h.type("xs");
    QCOMPARE(h.boxes(), QStringLiteral("平成[17][3][7]"));
    QCOMPARE(presses, 0);
    h.type("z");
    QCOMPARE(presses, 1);
}

// An era letter keeps the year number and moves the date: 17 is 1942 in 昭和 (1925 + 17) and 2035 in
// 令和 (2018 + 17). That is a new date, hence one Change per letter, and none when the era is the
// same.
void TestWakoyoBox::eraLetterRecountsTheYear()
{
    Host h;
    h.box->setText("2005/3/7");
    h.changes = 0;
    h.focusBox(0);
    h.type("s");
    QCOMPARE(h.boxes(), QStringLiteral("昭和[17][3][7]"));
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("1942/3/7"));
    QCOMPARE(h.changes, 1);
    h.type("r");
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2035/3/7"));
    QCOMPARE(h.box->NenItemGet(0), QStringLiteral("令和17年 3月 7日"));
    QCOMPARE(h.changes, 2);
    // The same era again changes nothing.
    h.type("r");
    QCOMPARE(h.changes, 2);
    // An era letter in an empty box picks the era for what is typed next.
    h.box->Clear();
    h.focusBox(0);
    h.type("t");
    QCOMPARE(h.box->lblReki(0)->text(), QStringLiteral("大正"));
    h.type("2");
    // The letter typed into the empty box took effect on the next digit: 大正2 is 1911 + 2 = 1913.
    // Month and day stay empty between the slashes.
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("1913//"));
}

// While Gregorian years are shown, an era letter neither converts the year nor raises Change. It
// clears the preference, so UsDefYear and the calendar on show can differ from here on.
void TestWakoyoBox::eraLetterInGregorianOnlyClearsUsDefYear()
{
    Host h;
    h.box->setUsDefYear(true);
    h.box->setText("2005/3/7");
    QCOMPARE(h.boxes(), QStringLiteral("西暦[2005][3][7]"));
    h.changes = 0;
    h.focusBox(0);
    h.type("h");
    QCOMPARE(h.boxes(), QStringLiteral("西暦[2005][3][7]"));
    QVERIFY(!h.box->UsDefYear());
    QCOMPARE(h.changes, 0);
}

// At the edge of a box these keys cross to the neighbour without deleting: Backspace and Left go
// back from position 0, Delete and Right go on from the end. The caret lands on the near side, at
// the end going back and at 0 going on.
void TestWakoyoBox::arrowsAndBackspaceMoveBetweenBoxes()
{
    Host h;
    h.box->setText("2005/10/7");
    h.focusBox(2, 0);
    h.key(Qt::Key_Backspace);
    QCOMPARE(h.focus(), h.box->txtReki(1));
    QCOMPARE(h.box->txtReki(1)->cursorPosition(), 2);
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/10/7"));
    h.key(Qt::Key_Right);
    QCOMPARE(h.focus(), h.box->txtReki(2));
    QCOMPARE(h.box->txtReki(2)->cursorPosition(), 0);
    h.key(Qt::Key_Left);
    QCOMPARE(h.focus(), h.box->txtReki(1));
    h.focusBox(1, 2);
    h.key(Qt::Key_Delete);
    QCOMPARE(h.focus(), h.box->txtReki(2));
    // Up and Down reach the host and are then swallowed.
    h.key(Qt::Key_Up);
    h.key(Qt::Key_Down);
    QCOMPARE(h.keyDowns.mid(h.keyDowns.size() - 2), (QList<short>{38, 40}));
    QCOMPARE(h.focus(), h.box->txtReki(2));
    // Backspace inside a box deletes.
    h.focusBox(1, 2);
    h.key(Qt::Key_Backspace);
    // Backspace took the 0 of 10. The day is still 7, which also shows that Delete at the end of
    // the month box only moved the focus.
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/1/7"));
}

// Enter steps through year, month and day and then leaves the control for the next widget of the
// window. A host stops it by writing 0 through the KeyDown pointer, since the box looks at the
// code again after the event.
void TestWakoyoBox::enterMovesOnAndHostCanStopIt()
{
    Host h;
    h.focusBox(0);
    h.key(Qt::Key_Return);
    QCOMPARE(h.focus(), h.box->txtReki(1));
    h.key(Qt::Key_Return);
    QCOMPARE(h.focus(), h.box->txtReki(2));
    h.key(Qt::Key_Return);
    QCOMPARE(h.focus(), h.other);
    QMetaObject::Connection c =
        QObject::connect(h.box, &Us6NenGow::KeyDown, [](short *code, short *) {
            if (*code == 13)
                *code = 0;
        });
    h.focusBox(0);
    h.key(Qt::Key_Return);
    QCOMPARE(h.focus(), h.box->txtReki(0));
    // The handler has to go before the next check. With it still connected, Enter would stay in
    // the year box because of the host and not because of the style.
    QObject::disconnect(c);
    // With the year box only, Enter stays.
    h.box->setStyle(1);
    h.focusBox(0);
    h.key(Qt::Key_Return);
    QCOMPARE(h.focus(), h.box->txtReki(0));
}

void TestWakoyoBox::errCheckFromKeyDownStopsTheKey()
{
    Host h;
    testsupport::MsgBoxRecorder rec;
    h.box->setText("2005/2/30");
    QObject::connect(h.box, &Us6NenGow::KeyDown, [&h](short *code, short *) {
        // The handler leaves *code alone. It is the fault found by ErrCheck during the event that
        // keeps Enter from moving on, so a host need not cancel the key itself.
        if (*code == 13)
            h.box->ErrCheck(true);
    });
    h.focusBox(1, 0);
    h.key(Qt::Key_Return);
    QCOMPARE(h.focus(), h.box->txtReki(1));
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("年月日の入力"));
    QCOMPARE(rec.last().text,
             QStringLiteral(" 日数 の設定が不正です。\r\n 平成 17年 2月は、28日迄です。"));
    // 2004 is a leap year, so the same handler finds no fault, shows no message and lets Enter
    // move on.
    h.box->setText("2004/2/29");
    h.focusBox(1, 0);
    h.key(Qt::Key_Return);
    QCOMPARE(h.focus(), h.box->txtReki(2));
    QCOMPARE(rec.count(), 1);
}

// The style decides which parts are checked: 3 checks month and day, 2 the month, 1 neither. The
// rows use leap years to pin down the last day of February: 2004 (平成16) has 29 days, and so has
// 2000, which is divisible by 400.
void TestWakoyoBox::errCheckByStyle_data()
{
    QTest::addColumn<float>("style");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("style 3 day") << 3.0f << "2004/2/30" << true
                                 << " 日数 の設定が不正です。\r\n 平成 16年 2月は、29日迄です。";
    QTest::newRow("style 3 both") << 3.0f << "2004/13/40" << true
                                  << " 年数 又は 月数と日数の設定が不正です。";
    QTest::newRow("style 2 month only")
        << 2.0f << "2004/13/40" << true << " 月数 の設定が不正です。";
    QTest::newRow("style 2 ignores the day") << 2.0f << "2004/2/30" << false << "";
    QTest::newRow("style 1 ignores both") << 1.0f << "2004/13/40" << false << "";
    QTest::newRow("leap 2000") << 3.0f << "2000/2/29" << false << "";
}

void TestWakoyoBox::errCheckByStyle()
{
    QFETCH(float, style);
    QFETCH(QString, date);
    QFETCH(bool, fault);
    QFETCH(QString, message);
    Host h;
    testsupport::MsgBoxRecorder rec;
    h.box->setStyle(style);
    h.box->setText(date);
    // Without an argument the check reports a fault by its result alone. With true it returns the
    // same result and also shows one message, so the count is compared after each call.
    QCOMPARE(h.box->ErrCheck(), fault);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(h.box->ErrCheck(true), fault);
    QCOMPARE(rec.count(), fault ? 1 : 0);
    if (fault)
        QCOMPARE(rec.last().text, message);
}

// The check runs when the focus leaves the control for another widget of its window. On a fault it
// shows the message and pulls the focus back to the faulty part, so each later step starts with
// the focus inside the control again.
void TestWakoyoBox::lostFocusCheck()
{
    Host h;
    testsupport::MsgBoxRecorder rec;
    h.box->setLostFocusCheck(true);
    h.box->setText("2005/2/30");
    h.focusBox(0);
    {
        // Another window taking the focus (a message box of the host) is no leaving.
        QLineEdit popup;
        popup.show();
        QApplication::setActiveWindow(&popup);
        QVERIFY(QTest::qWaitForWindowActive(&popup, testsupport::kWaitMs));
        popup.setFocus();
        QCOMPARE(rec.count(), 0);
    }
    // The popup was destroyed at the end of its block. The host window must be active again before
    // the focus moves, or the change would not count as leaving the control.
    QApplication::setActiveWindow(&h.win);
    QVERIFY(QTest::qWaitForWindowActive(&h.win, testsupport::kWaitMs));
    h.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("年月日の入力"));
    QCOMPARE(rec.last().text,
             QStringLiteral(" 日数 の設定が不正です。\r\n 平成 17年 2月は、28日迄です。"));
    QCOMPARE(h.focus(), h.box->txtReki(2));
    // A month fault puts the focus into the month box.
    h.box->setText("2005/13/1");
    h.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(rec.count(), 2);
    QCOMPARE(h.focus(), h.box->txtReki(1));
    // A good date leaves.
    h.box->setText("2005/2/28");
    h.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(rec.count(), 2);
    QCOMPARE(h.focus(), h.other);
}

// Each click moves to the next era and keeps the year number 9: 1920 in 大正, 1934 in 昭和, 1997 in
// 平成, 2027 in 令和, and then round to 大正 again. The date differs each time, so each click raises one
// Change.
void TestWakoyoBox::eraLabelClickCyclesEras()
{
    Host h;
    h.box->setRekiChange(true);
    h.box->setText("1920/1/1");
    QCOMPARE(h.boxes(), QStringLiteral("大正[9][1][1]"));
    h.changes = 0;
    QLabel *era = h.box->lblReki(0);
    const QStringList expected{"昭和", "平成", "令和", "大正"};
    const QStringList dates{"1934/1/1", "1997/1/1", "2027/1/1", "1920/1/1"};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(era, Qt::LeftButton);
        QCOMPARE(era->text(), expected[i]);
        QCOMPARE(h.box->YyMmDd(), dates[i]);
        QCOMPARE(h.changes, i + 1);
    }
    // In the Gregorian calendar a click shows the date in its era.
    h.box->UsYearToggle();
    QCOMPARE(h.boxes(), QStringLiteral("西暦[1920][1][1]"));
    h.changes = 0;
    QTest::mouseClick(era, Qt::LeftButton);
    QCOMPARE(h.boxes(), QStringLiteral("大正[9][1][1]"));
    // This click only changed how the same date is shown, so unlike the clicks that move the era
    // it raises no Change.
    QCOMPARE(h.changes, 0);
    // The unit labels put the focus into their box.
    QTest::mouseClick(h.box->lblReki(2), Qt::LeftButton);
    // Label 0 is the era, so the unit label of box i has the index i + 1: label 2 belongs to the
    // month box, which is box 1.
    QCOMPARE(h.focus(), h.box->txtReki(1));
}

// With RekiChange off the click still reaches the host as one MouseDown, but the era and the date
// stay as they are.
void TestWakoyoBox::eraLabelClickWithoutRekiChange()
{
    Host h;
    int downs = 0;
    QObject::connect(h.box, &Us6NenGow::MouseDown,
                     [&downs](short *, short *, float *, float *) { ++downs; });
    h.box->setText("1920/1/1");
    h.changes = 0;
    QTest::mouseClick(h.box->lblReki(0), Qt::LeftButton);
    QCOMPARE(downs, 1);
    QCOMPARE(h.box->lblReki(0)->text(), QStringLiteral("大正"));
    QCOMPARE(h.changes, 0);
}

// Clear empties the three boxes and raises one Change for all of them together. On a control that
// is already empty it stays quiet.
void TestWakoyoBox::clearRaisesChangeOnlyWithText()
{
    Host h;
    h.box->setText("2005/3/7");
    h.changes = 0;
    h.box->Clear();
    QCOMPARE(h.changes, 1);
    QCOMPARE(h.boxes(), QStringLiteral("平成[][][]"));
    QCOMPARE(h.box->YyMmDd(), QString());
    h.box->Clear();
    QCOMPARE(h.changes, 1);
}

void TestWakoyoBox::scoringHostUse()
{
    // The scoring program writes the meeting date and reads form 1.
    Us6NenGow hidden;
    // The control has no window and is not shown, yet it parses and formats dates. Form 1 fills
    // one-digit parts with a blank, turns zeros into blanks, and leaves out the year of a date
    // before the first era while keeping month and day.
    hidden.setText("2009/5/10");
    QCOMPARE(hidden.NenItemGet(1), QStringLiteral("平成21年 5月10日"));
    hidden.setText("2019/5/10");
    QCOMPARE(hidden.NenItemGet(1), QStringLiteral("令和 1年 5月10日"));
    hidden.setText("0/0/0");
    QCOMPARE(hidden.NenItemGet(1), QStringLiteral("平成  年  月  日"));
    hidden.setText("1900/5/5");
    QCOMPARE(hidden.NenItemGet(1), QStringLiteral("平成  年 5月 5日"));
    // Forms are checked at both ends, and a number outside them raises an error instead of
    // returning an empty text.
    QCOMPARE(errorNumber([&] { hidden.NenItemGet(7); }), 513);
    QCOMPARE(errorNumber([&] { hidden.NenItemGet(-1); }), 513);
}

void TestWakoyoBox::textAndYyMmDd()
{
    Host h;
    h.box->setText("2005/3/7");
    QCOMPARE(h.box->Text(), QStringLiteral("2005/03/07"));
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/3/7"));
    QCOMPARE(h.changes, 1);
    // The same text again is no change.
    h.box->setText("2005/03/07");
    // The texts are compared as dates and not letter by letter, so added zeros do not count as a
    // change.
    QCOMPARE(h.changes, 1);
    h.box->setYyMmDd("dAtE");
    // The word "date" stands for today in whatever mix of upper and lower case it is written.
    QCOMPARE(h.box->Text(), formatDate(QDate::currentDate()));
    h.box->setYyMmDd("1990/12/31");
    QCOMPARE(h.boxes(), QStringLiteral("平成[2][12][31]"));
    QCOMPARE(h.box->NenItemGet(6), QStringLiteral("H 2/12/31"));
    h.box->setZeroMdOrder(true);
    QCOMPARE(h.box->NenItemGet(6), QStringLiteral("H02/12/31"));
}

// A refused value raises an error and leaves the property as it was, so Style is still 3 after 0
// and 4. Appearance and BorderStyle behave differently: they ignore a value out of range without
// an error.
void TestWakoyoBox::propertyErrors()
{
    Host h;
    QString description;
    for (float bad : {0.0f, 4.0f}) {
        QCOMPARE(errorNumber([&] { h.box->setStyle(bad); }, &description), kErrBadProperty);
        QCOMPARE(description, QStringLiteral("ﾌﾟﾛﾊﾟﾃｨの設定が不正です。ｽﾀｲﾙは1～３が設定可能です"));
        QCOMPARE(h.box->Style(), 3.0f);
    }
    QCOMPARE(errorNumber([&] { h.box->setNewDate("2005/3/7"); }), 0);
    // One value without separators, one with the wrong separators, and one with a day that does
    // not exist. Zeros are not required, as the accepted 2005/3/7 shows.
    for (const char *bad : {"20050307", "2005-03-07", "2005/02/30"}) {
        QCOMPARE(errorNumber([&] { h.box->setNewDate(bad); }, &description), kErrBadProperty);
        QVERIFY(description.startsWith(QString(bad) + "  ←設定が正しくありません。\r"));
        QVERIFY(description.endsWith("又 年月日のいずれも省略することはできません。"));
    }
    QCOMPARE(h.box->NewDate(), QStringLiteral("2005/3/7"));
    // UsYear can be read but not assigned here. The calendar is changed through UsDefYear,
    // UsYearToggle or RekiNameItem.
    QCOMPARE(errorNumber([&] { h.box->setUsYear(true); }), kErrReadOnlyAtRunTime);
    // Out-of-range looks are ignored.
    h.box->setAppearance(4);
    QCOMPARE(h.box->Appearance(), short(1));
    h.box->setBorderStyle(2);
    QCOMPARE(h.box->BorderStyle(), short(1));
}

// A number is a position in RekiMembers counted from 1 with 西暦 first, so 4 is 平成 and 5 is 令和. This
// differs from currentEra and RekiDefault, which count the eras from 0. An unknown number or name
// changes nothing.
void TestWakoyoBox::rekiNameItem()
{
    Host h;
    h.box->setRekiNameItem(4);
    QCOMPARE(h.box->lblReki(0)->text(), QStringLiteral("平成"));
    h.box->setRekiNameItem(5);
    QCOMPARE(h.box->lblReki(0)->text(), QStringLiteral("令和"));
    h.box->setRekiNameItem(6);
    h.box->setRekiNameItem(QStringLiteral("明治"));
    QCOMPARE(h.box->lblReki(0)->text(), QStringLiteral("令和"));
    QCOMPARE(h.box->RekiNameItem().toString(), QStringLiteral("令和"));
    h.box->setRekiNameItem(QStringLiteral("昭和"));
    QCOMPARE(h.box->currentEra(), 1);
    h.box->setRekiNameItem(QStringLiteral("西暦"));
    QVERIFY(h.box->UsYear());
    QCOMPARE(h.box->RekiNameItem().toString(), QStringLiteral("西暦"));
    // A typed year moves with the era it is counted in.
    h.box->setRekiNameItem(QStringLiteral("平成"));
    h.focusBox(0);
    h.type("17");
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005//"));
    h.changes = 0;
    h.box->setRekiNameItem(QStringLiteral("昭和"));
    // The year number 17 stays and the date follows the era, from 1988 + 17 = 2005 to 1925 + 17 =
    // 1942, just as with an era letter.
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("1942//"));
    QCOMPARE(h.changes, 1);
}

// Years counts within the era and YearsUS in the Gregorian calendar, so either one moves the
// other: 20 gives 2008 in 平成, and 1990 gives year 2. A part takes the number out of "12月", and 0
// or an empty text clears it. A day of 31 without a month is accepted.
void TestWakoyoBox::partProperties()
{
    Host h;
    h.box->setText("2005/3/7");
    QCOMPARE(h.box->Years().toLongLong(), 17);
    QCOMPARE(h.box->YearsUS().toString(), QStringLiteral("2005"));
    QCOMPARE(h.box->Months().toString(), QStringLiteral("3"));
    h.box->setMonths(QStringLiteral("12月"));
    QCOMPARE(h.box->txtReki(1)->text(), QStringLiteral("12"));
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/12/7"));
    h.box->setMonths(0);
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005//7"));
    h.box->setMonths(QString());
    QCOMPARE(h.box->Months().toString(), QString());
    h.box->setDays(QStringLiteral("31"));
    h.box->setYears(20);
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2008//31"));
    h.box->setYearsUS(QStringLiteral("1990"));
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("1990//31"));
    QCOMPARE(h.boxes(), QStringLiteral("平成[2][][31]"));
}

// The setting rewrites month and day at once in the boxes, in Months and in YyMmDd. The date is
// the same, so the host gets no Change.
void TestWakoyoBox::zeroMdOrderQuietlyRenormalises()
{
    Host h;
    h.box->setText("2005/3/7");
    h.changes = 0;
    h.box->setZeroMdOrder(true);
    QCOMPARE(h.changes, 0);
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/03/07"));
    QCOMPARE(h.box->Months().toString(), QStringLiteral("03"));
    QCOMPARE(h.boxes(), QStringLiteral("平成[17][03][07]"));
}

// The date in the box is the birth date and NewDate the day on which the age is counted. For
// 1990/03/08 the age is 14 on 2005/03/07 and 15 one day later. The linked label follows a change
// of either date.
void TestWakoyoBox::ageAndNenReiControl()
{
    Host h;
    QLabel age;
    h.box->setNenReiControl(&age);
    h.box->setNewDate("2005/03/07");
    h.box->setText("1990/03/08");
    QCOMPARE(h.box->NenRei(), short(14));
    QCOMPARE(age.text(), QStringLiteral("14"));
    h.box->setNewDate("2005/3/8");
    QCOMPARE(h.box->NenRei(), short(15));
    QCOMPARE(age.text(), QStringLiteral("15"));
    h.box->Clear();
    QCOMPARE(h.box->NenRei(), short(0));
    // An empty date gives the number 0 but an empty label, so the host's window does not show an
    // age of 0.
    QCOMPARE(age.text(), QString());
    // A host reading the age in its Change handler sees the new date.
    QString shown;
    QObject::connect(h.box, &Us6NenGow::Change, [&] {
        shown = h.box->YyMmDd().isEmpty() ? QString() : QString::number(h.box->NenRei()) + "歳";
    });
    h.focusBox(0);
    h.type("s60");
    // 昭和60 is 1985. With month and day still empty the age is the difference of the years, 2005 -
    // 1985 = 20.
    QCOMPARE(shown, QStringLiteral("20歳"));
}

// TextStop separates the date from its display: a new date is held at once and can be read, while
// the boxes keep the old one until TextStop is turned off.
void TestWakoyoBox::textStopHoldsDisplay()
{
    Host h;
    h.box->setText("2005/3/7");
    h.box->setTextStop(true);
    h.box->setYyMmDd("1990/1/2");
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("1990/1/2"));
    QCOMPARE(h.boxes(), QStringLiteral("平成[17][3][7]"));
    h.box->setTextStop(false);
    QCOMPARE(h.boxes(), QStringLiteral("平成[2][1][2]"));
    // Data taken in while TextStop holds keeps edits quiet until Clear.
    h.box->setTextStop(true);
    h.box->setText("2005/3/7");
    h.focusBox(0);
    h.type("5");
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("2005/3/7"));
    h.box->Clear();
    // Reset after Clear, which may raise a Change of its own. TextStop has not been turned off by
    // the test; it is Clear that lets the typed 5 count again, as 1988 + 5 = 1993.
    h.changes = 0;
    h.focusBox(0);
    h.type("5");
    QCOMPARE(h.box->YyMmDd(), QStringLiteral("1993//"));
    QCOMPARE(h.changes, 1);
}

// The preference takes effect at once in both directions: on an empty control it already sets
// UsYear, and clearing it converts the date on show back to its era.
void TestWakoyoBox::usDefYearShowsGregorian()
{
    Host h;
    h.box->setUsDefYear(true);
    QVERIFY(h.box->UsYear());
    h.box->setText("2005/3/7");
    QCOMPARE(h.boxes(), QStringLiteral("西暦[2005][3][7]"));
    h.box->setUsDefYear(false);
    QCOMPARE(h.boxes(), QStringLiteral("平成[17][3][7]"));
}

// The position covers all three boxes but is no plain count of digits. With 17, 10 and 7, position
// 2 lies in the month box, 3 before the day and 4 behind it. Setting a position moves the focus
// too, and 9, beyond the end, is ignored.
void TestWakoyoBox::selPos()
{
    Host h;
    h.box->setText("2005/10/7");
    h.focusBox(0);
    QCOMPARE(h.box->SelPos(), short(0));
    h.box->txtReki(0)->setCursorPosition(1);
    QCOMPARE(h.box->SelPos(), short(1));
    h.box->setSelPos(3);
    QCOMPARE(h.focus(), h.box->txtReki(2));
    QCOMPARE(h.box->SelPos(), short(3));
    h.box->setSelPos(4);
    QCOMPARE(h.box->txtReki(2)->cursorPosition(), 1);
    QCOMPARE(h.box->SelPos(), short(4));
    h.box->setSelPos(2);
    QCOMPARE(h.focus(), h.box->txtReki(1));
    QCOMPARE(h.box->SelPos(), short(2));
    h.box->setSelPos(9);
    QCOMPARE(h.focus(), h.box->txtReki(1));
}

// A missing file leaves the built-in eras in force, Gregorian row included five members. In a file
// the first line is the default era counted from 0, so 1 means 昭和, and the rows named －－ do not
// become members: three eras and the Gregorian row make four.
void TestWakoyoBox::nenFileNameLoadsOrFallsBack()
{
    testsupport::TestEnv env;
    Host h;
    h.box->setNenFileName(env.file("RaceNenFile.Ymd"));
    QVERIFY(!h.box->eraFileLoaded());
    QCOMPARE(h.box->RekiMembers().Count(), 5);
    env.writeFile("RaceNenFile.Ymd", testsupport::cp932("1\r\n\"大正\",\"1912/07/30\",\"T\"\r\n"
                                                        "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                                        "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                                        "\"－－\",\"9999/99/03\",\"\"\r\n"
                                                        "\"－－\",\"9999/99/04\",\"\"\r\n"));
    // The path is the same as before, so assigning it must read the file again and not stop at an
    // unchanged value.
    h.box->setNenFileName(env.file("RaceNenFile.Ymd"));
    QVERIFY(h.box->eraFileLoaded());
    QCOMPARE(h.box->RekiDefault(), short(1));
    QCOMPARE(h.box->RekiMembers().Count(), 4);
    QCOMPARE(h.box->lblReki(0)->text(), QStringLiteral("昭和"));
    // This file has no fourth era: 2020 counts on in 平成.
    h.box->setText("2020/1/1");
    // The last era in the table runs on without an end: 2020 - 1988 = 32.
    QCOMPARE(h.box->NenItemGet(0), QStringLiteral("平成32年 1月 1日"));
    // A path ending in a separator is an error for the host.
    QCOMPARE(errorNumber([&] { h.box->setNenFileName(env.home() + "/"); }), kErrNoFileName);
    // The error comes after the value was stored, so the property keeps the refused path, unlike
    // Style or NewDate.
    QCOMPARE(h.box->NenFileName(), env.home() + "/");
}

// The start dates live in ModUs6 and are shared by all boxes, while names and letters belong to
// each box. The table read last wins: b moves the third start to 1990/01/01, so 1989/06/01 falls
// into the second era for both boxes, as year 1989 - 1925 = 64.
void TestWakoyoBox::twoBoxesShareStartDates()
{
    testsupport::TestEnv env;
    env.writeFile("a.Ymd", testsupport::cp932("2\r\n\"大正\",\"1912/07/30\",\"T\"\r\n"
                                              "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                              "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                              "\"－－\",\"9999/99/03\",\"\"\r\n"
                                              "\"－－\",\"9999/99/04\",\"\"\r\n"));
    env.writeFile("b.Ymd", testsupport::cp932("2\r\n\"甲乙\",\"1912/07/30\",\"A\"\r\n"
                                              "\"丙丁\",\"1926/12/25\",\"B\"\r\n"
                                              "\"戊己\",\"1990/01/01\",\"C\"\r\n"
                                              "\"－－\",\"9999/99/03\",\"\"\r\n"
                                              "\"－－\",\"9999/99/04\",\"\"\r\n"));
    Us6NenGow a, b;
    a.setNenFileName(env.file("a.Ymd"));
    b.setNenFileName(env.file("b.Ymd"));
    QCOMPARE(ModUs6::EraStartDates()[2], QStringLiteral("1990/01/01"));
    a.setText("1989/06/01");
    b.setText("1989/06/01");
    // Both count with the start dates read last, each with its own names.
    QCOMPARE(a.NenItemGet(0), QStringLiteral("昭和64年 6月 1日"));
    QCOMPARE(b.NenItemGet(0), QStringLiteral("丙丁64年 6月 1日"));
    QCOMPARE(b.NenItemGet(6), QStringLiteral("B64/06/01"));
}

// Without a file name the maintenance ends after one message, and no modal window is left open
// behind it.
void TestWakoyoBox::mainteNanceWithoutFile()
{
    Host h;
    testsupport::MsgBoxRecorder rec;
    h.box->MainteNance();
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, QStringLiteral("NenFileName にﾌｧｲﾙ名が設定されていません。"));
    QCOMPARE(rec.last().title, QString());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWakoyoBox::savedPropertiesRoundTrip()
{
    testsupport::TestEnv env;
    // The inner block destroys the first control before another one loads, so what comes back can
    // come only from the bag.
    PropertyBag bag;
    {
        Us6NenGow box;
        box.writeProperties(bag);
        // Only NewDate is stored for a new control (its default is a number).
        QCOMPARE(bag.names(), QStringList{"NewDate"});
        box.setText("2005/3/7");
        box.setStyle(2);
        box.setForeColorYMD(platform::kSysWindowText);
        box.setBackColor(0xFFFFFF);
        box.setUsDefYear(true);
        box.setLostFocusCheck(true);
        box.setNenFileName(env.file("RaceNenFile.Ymd"));
        box.writeProperties(bag);
    }
    // Names are found whatever their case, which the lower-case bag further down relies on.
    // Properties still at their default, such as AutoSize, are left out of the bag.
    QCOMPARE(bag.read("style").toDouble(), 2.0);
    QCOMPARE(bag.read("TEXT").toString(), QStringLiteral("2005/3/7"));
    QVERIFY(!bag.contains("AutoSize"));
    QVERIFY(!bag.contains("RekiDefault"));
    // A host stores names in its own case.
    PropertyBag hostBag;
    for (const QString &n : bag.names())
        hostBag.set(n.toLower(), bag.read(n));
    Us6NenGow again;
    int changes = 0;
    QObject::connect(&again, &Us6NenGow::Change, [&changes] { ++changes; });
    again.readProperties(hostBag);
    QCOMPARE(again.Style(), 2.0f);
    QCOMPARE(again.ForeColorYMD(), platform::kSysWindowText);
    QCOMPARE(again.BackColor(), 0xFFFFFFu);
    QVERIFY(again.LostFocusCheck());
    QCOMPARE(again.NenFileName(), env.file("RaceNenFile.Ymd"));
    QCOMPARE(again.YyMmDd(), QStringLiteral("2005/3/7"));
    // Style 2 hides the day from the text but does not drop it: the stored date came back whole as
    // 2005/3/7.
    QCOMPARE(again.TextGet(), QStringLiteral("西暦2005年 3月"));
    // isHidden is asked because this control is not shown. isVisible would be false for each of
    // its boxes, whatever the style.
    QVERIFY(again.txtReki(2)->isHidden());
}

// The box stands alone here because the layout in Host would set its width. It therefore has no
// parent to delete it, and owner does so.
void TestWakoyoBox::autoSizeWidensForGregorian()
{
    struct
    {
        Us6NenGow *box = new Us6NenGow;
    } h;
    std::unique_ptr<Us6NenGow> owner(h.box);
    h.box->setStyle(1);
    h.box->setAutoSize(true);
    const QFontMetrics fm(h.box->txtReki(0)->font());
    const QFontMetrics lf(h.box->lblReki(0)->font());
    const int labels =
        lf.horizontalAdvance(QStringLiteral("平成")) + lf.horizontalAdvance(QStringLiteral("年"));
    // Style 1 leaves the era label, the year box and one unit label. Labels and boxes are measured
    // with their own fonts, as these may differ. The Gregorian width below is measured over four
    // digits instead of two, with one more pixel.
    QCOMPARE(h.box->width(), labels + fm.horizontalAdvance("99") + 2 + 4 + 3);
    const int eraWidth = h.box->width();
    h.box->UsYearToggle();
    QCOMPARE(h.box->width(), lf.horizontalAdvance(QStringLiteral("西暦")) +
                                 lf.horizontalAdvance(QStringLiteral("年")) +
                                 fm.horizontalAdvance("9999") + 1 + 2 + 4 + 3);
    QVERIFY(h.box->width() > eraWidth);
}

// Style 2 hides the day box and leaves the day out of TextGet, and style 3 brings the box back.
// The visibility checks work because Host shows its window.
void TestWakoyoBox::styleHidesBoxes()
{
    Host h;
    h.box->setStyle(2);
    QVERIFY(h.box->txtReki(1)->isVisible());
    QVERIFY(!h.box->txtReki(2)->isVisible());
    h.box->setText("2005/3/7");
    QCOMPARE(h.box->TextGet(), QStringLiteral("平成17年 3月"));
    h.box->setStyle(3);
    QVERIFY(h.box->txtReki(2)->isVisible());
    // Fixed widths: the Gregorian year box is wider than the others.
    h.box->UsYearToggle();
    QVERIFY(h.box->txtReki(0)->width() > h.box->txtReki(1)->width());
}

// With CleanEnbL a disabled control keeps its boxes enabled but read-only, so they are not drawn
// greyed. Enabled() still answers false, and enabling the control has to take the read-only state
// away again.
void TestWakoyoBox::cleanEnbLKeepsLook()
{
    Host h;
    h.box->setEnabled(false);
    QVERIFY(!h.box->txtReki(0)->isEnabled());
    h.box->setCleanEnbL(true);
    QVERIFY(h.box->txtReki(0)->isEnabled());
    QVERIFY(h.box->txtReki(0)->isReadOnly());
    QVERIFY(!h.box->Enabled());
    h.box->setEnabled(true);
    QVERIFY(!h.box->txtReki(0)->isReadOnly());
}

void TestWakoyoBox::fontReadSchedulesOneLayout()
{
    Host h;
    // Wide and high enough for two digits of 20 points in every box.
    h.box->setMinimumSize(400, 40);
    QFont f = h.box->Font();
    f.setPointSize(20);
    h.box->setFont(f);
    // The layout runs later and not inside setFont, so the test polls for it. The label is
    // compared afterwards without waiting, as it was set by the same layout.
    QTRY_COMPARE_WITH_TIMEOUT(h.box->txtReki(0)->font().pointSize(), 20, testsupport::kWaitMs);
    QCOMPARE(h.box->lblReki(0)->font().pointSize(), 20);
    // Boxes too narrow for their digits take a smaller size; the labels keep the control's.
    h.box->setMinimumSize(0, 40);
    // The minimum width of 400 is dropped before the maximum is set, so that the box can really
    // become narrower.
    h.box->setMaximumWidth(180);
    // The size is read as a fraction because a fitted size need not be a whole number of points.
    // The three boxes share one size, which the comparison of month and year box stands for.
    QTRY_VERIFY_WITH_TIMEOUT(h.box->txtReki(0)->font().pointSizeF() < 20, testsupport::kWaitMs);
    QCOMPARE(h.box->txtReki(1)->font(), h.box->txtReki(0)->font());
    QCOMPARE(h.box->lblReki(0)->font().pointSize(), 20);
    QCOMPARE(h.box->lblReki(3)->font().pointSize(), 20);
}

QTEST_MAIN(TestWakoyoBox)
#include "tst_wakoyo_box.moc"
