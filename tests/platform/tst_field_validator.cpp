// The validators of the text boxes on a real line edit, by every road text takes into a box:
// typed, Ctrl+V, Shift+Insert, the context menu's paste, the middle button's paste of the X
// selection and a drop. What each road adds goes in as typed keys would: characters the rule
// refuses dropped with a beep each, the rest kept up to the byte limit, nothing kept a refusal.
// Run on an X desktop, where the X selection is real.
#include "TestSupport.h"
#include "TextRoads.h"
#include "XDesktop.h"

#include "platform/FieldValidator.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using textroads::Road;

namespace {

using Make = std::function<platform::FieldValidator *(QLineEdit *)>;

struct Rule
{
    const char *name;
    Make make;
};

const Rule kRules[] = {
    {"digits, 6 bytes", [](QLineEdit *e) { return new platform::DigitsValidator(e, 6); }},
    {"code page 932, 6 bytes", [](QLineEdit *e) { return new platform::Cp932Validator(e, 6); }},
    {"letter never X",
     [](QLineEdit *e) { return new platform::LetterKeyValidator(e, QLatin1Char('X')); }},
    {"range 1-9", [](QLineEdit *e) { return new platform::RangeValidator(e, 1, 9); }},
    {"keys 0-9 and blank within 2 bytes",
     [](QLineEdit *e) {
         return new platform::KeysWithinLimitValidator(e, QStringLiteral("0123456789 "), 2);
     }},
    {"length 4", [](QLineEdit *e) { return new platform::LengthValidator(e, 4); }},
    {"number text 6", [](QLineEdit *e) { return new platform::NumberTextValidator(e, 6); }},
};

// A margin's rule after a key: a number not above 0 reads "0".
QString marginAfterKey(const QString &text)
{
    return text.toDouble() > 0 ? text : QStringLiteral("0");
}

// A zoom's rule after a key: a number of 0 (no number too) reads its least, 75, selected.
QString zoomAfterKey(const QString &text)
{
    return text.toInt() == 0 ? QStringLiteral("75") : text;
}

const Rule &ruleNamed(const QString &name)
{
    for (const Rule &r : kRules)
        if (name == QLatin1String(r.name))
            return r;
    return kRules[0];
}

} // namespace

class TstFieldValidator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyRoadKeepsTheRule_data();
    void everyRoadKeepsTheRule();
    void programTextPassesAndCanBeMended();
    void roadsCountAsEdits();
    void maskedDigitsByEveryRoad_data();
    void maskedDigitsByEveryRoad();
    void ruleAfterEachKeyByEveryRoad_data();
    void ruleAfterEachKeyByEveryRoad();
    void ruleWaitsWhileComposing();
};

void TstFieldValidator::initTestCase()
{
    QVERIFY2(textroads::middleClickPastes(), "the X desktop keeps no selection");
}

void TstFieldValidator::everyRoadKeepsTheRule_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("beeps");
    struct Case
    {
        const char *rule;
        const char *what;
        QString start, text, result;
        int beeps;
    };
    const Case cases[] = {
        {"digits, 6 bytes", "digits", "12", "345", "12345", 0},
        {"digits, 6 bytes", "letters and a hyphen dropped", "", "012-AB", "012", 3},
        {"digits, 6 bytes", "nothing but letters", "7", "Z", "7", 1},
        {"digits, 6 bytes", "full-width digits narrowed", "", "１２", "12", 0},
        {"digits, 6 bytes", "full-width digits past the limit", "1234", "５６７", "123456", 1},
        {"digits, 6 bytes", "other number characters", "1", QStringLiteral("\u0663\u00B2\u2462"),
         "1", 3},
        {"digits, 6 bytes", "cut at the limit", "1234", "5678", "123456", 2},
        {"code page 932, 6 bytes", "kanji", "", "山田", "山田", 0},
        {"code page 932, 6 bytes", "emoji and extension kanji dropped", "A",
         QStringLiteral("\U0001F600R\U00020BB7"), "AR", 2},
        {"code page 932, 6 bytes", "cut between characters", "AB", "山田太", "AB山田", 1},
        {"code page 932, 6 bytes", "one byte after a refused kanji", "ABCDE", "山b", "ABCDEb", 1},
        {"code page 932, 6 bytes", "a pasted line without its line end", "", "ab\n", "ab", 0},
        {"code page 932, 6 bytes", "a tab", "", "a\tb", "ab", 1},
        {"letter never X", "a letter in capitals", "M", "t", "T", 0},
        {"letter never X", "X refused", "M", "X", "M", 1},
        {"letter never X", "letter and digit", "M", "Q7", "Q", 1},
        {"letter never X", "a symbol", "", "?", "", 1},
        {"range 1-9", "a digit in range replaces one out of it", "6", "5", "5", 0},
        {"range 1-9", "minus", "6", "-", "6", 1},
        {"range 1-9", "zero", "6", "0", "6", 1},
        {"range 1-9", "a minus before a digit", "4", "-6", "6", 1},
        {"range 1-9", "a letter before a digit", "4", "a7", "7", 1},
        {"range 1-9", "two digits: the last stands", "4", "78", "8", 0},
        {"range 1-9", "a full-width digit", "4", "６", "6", 0},
        {"keys 0-9 and blank within 2 bytes", "keys past the limit", "2", "12345", "21", 4},
        {"keys 0-9 and blank within 2 bytes", "a minus unlimited", "2", "-6", "2-", 1},
        {"keys 0-9 and blank within 2 bytes", "letters unlimited", "2", "abc", "2abc", 0},
        {"keys 0-9 and blank within 2 bytes", "a full-width digit as a key", "2", "３４", "23", 1},
        {"length 4", "letters and digits", "", "a1b2c", "a1b2", 1},
        {"length 4", "extension kanji with two places left", "03", QStringLiteral("\U00020BB7"),
         QStringLiteral("03\U00020BB7"), 0},
        {"length 4", "extension kanji with one place left", "035", QStringLiteral("\U00020BB7"),
         "035", 1},
        {"length 4", "a tab", "1", "2\t3", "123", 1},
        {"number text 6", "full-width sign, digits and point", "", "－１２．５", "-12.5", 0},
        {"number text 6", "the kana mode's minus and point", "", "ー１。５", "-1.5", 0},
        {"number text 6", "a full-width blank", "", "１　２", "1 2", 0},
        {"number text 6", "other full-width characters kept", "", "ａ１＊", "ａ1＊", 0},
        {"number text 6", "narrowed within the limit", "1234", "５６７", "123456", 1},
    };
    for (const Case &c : cases)
        for (Road road : textroads::kRoads)
            QTest::addRow("%s: %s, %s", c.rule, c.what, textroads::roadName(road))
                << QString::fromLatin1(c.rule) << int(road) << c.start << c.text << c.result
                << c.beeps;
}

void TstFieldValidator::everyRoadKeepsTheRule()
{
    QFETCH(QString, rule);
    QFETCH(int, road);
    QFETCH(QString, start);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(int, beeps);
    const Road how = Road(road);
    // A line end or a tab typed is a key that moves on, no character.
    if (how == Road::Typed &&
        (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\t'))))
        QSKIP("a typed line end or tab is no character");
    testsupport::MsgBoxRecorder rec;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    ruleNamed(rule).make(edit);
    edit->setText(start);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::kWaitMs));
    // Typing into the range box replaces its digit, as its key rule does.
    if (how == Road::Typed && rule.startsWith(QLatin1String("range")))
        edit->selectAll();
    QVERIFY2(textroads::enter(edit, how, text), textroads::roadName(how));
    QCOMPARE(edit->text(), result);
    QCOMPARE(rec.beeps(), beeps);
    QCOMPARE(rec.count(), 0);
}

// Text the program sets is shown as it is, with no beep, whatever it holds; the operator can
// delete from it and add what the rule takes within the room left, but nothing while the text
// is over its limit.
void TstFieldValidator::programTextPassesAndCanBeMended()
{
    testsupport::MsgBoxRecorder rec;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    new platform::Cp932Validator(edit, 6);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::kWaitMs));
    const QString loaded = QStringLiteral("髙橋\U00020BB7ABC"); // 𠮷, past 6 bytes
    edit->setText(loaded);
    QCOMPARE(edit->text(), loaded);
    QVERIFY(edit->hasAcceptableInput());
    QCOMPARE(rec.beeps(), 0);
    // Over the limit: nothing more goes in, by any road.
    for (Road road : textroads::kRoads)
        QVERIFY2(textroads::enter(edit, road, QStringLiteral("E")), textroads::roadName(road));
    QCOMPARE(edit->text(), loaded);
    QCOMPARE(rec.beeps(), int(std::size(textroads::kRoads)));
    // Deleting always works; once within the limit a character goes in again.
    edit->setFocus();
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Backspace); // 𠮷
    QTest::keyClick(edit, Qt::Key_Backspace); // 橋
    QCOMPARE(edit->text(), QStringLiteral("髙ABC"));
    edit->setCursorPosition(int(edit->text().size()));
    testsupport::typeText(edit, QStringLiteral("EF"));
    QCOMPARE(edit->text(), QStringLiteral("髙ABCE"));
    QCOMPARE(rec.beeps(), int(std::size(textroads::kRoads)) + 1);
    // Returning and leaving the box tell the edit's end: the text counts as acceptable.
    QSignalSpy finished(edit, &QLineEdit::editingFinished);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
}

// Every road of the operator is an edit (textEdited), the program's setText is none.
void TstFieldValidator::roadsCountAsEdits()
{
    testsupport::MsgBoxRecorder rec;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    new platform::Cp932Validator(edit, 30);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::kWaitMs));
    QSignalSpy edited(edit, &QLineEdit::textEdited);
    edit->setText(QStringLiteral("山"));
    QCOMPARE(edited.count(), 0);
    int expected = 0;
    for (Road road : textroads::kRoads) {
        QVERIFY2(textroads::enter(edit, road, QStringLiteral("a")), textroads::roadName(road));
        ++expected;
        QVERIFY2(edited.count() >= expected, textroads::roadName(road));
        expected = int(edited.count());
    }
    QCOMPARE(edit->text(), QStringLiteral("山aaaaaa"));
    QCOMPARE(rec.beeps(), 0);
}

void TstFieldValidator::maskedDigitsByEveryRoad_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    struct Case
    {
        const char *what;
        QString start;
        int caret;
        QString text, shown;
    };
    const Case cases[] = {
        {"a code in digits", "", 0, "1000001", "100-0001"},
        {"a code in full-width digits (an input method's)", "", 0, "１００-０００１", "100-0001"},
        {"letters dropped as the mask drops them", "", 0, "1a2b3", "123-____"},
        {"other number characters dropped, no gap left", "", 0, QStringLiteral("1\u00B23\u0663"),
         "13_-____"},
        {"over a code, from its start", "100-0001", 0, QStringLiteral("9\u00B28"), "980-0001"},
        {"full-width digits over a code", "100-0001", 4, "２２", "100-2201"},
    };
    for (const Case &c : cases)
        for (Road road : textroads::kRoads)
            QTest::addRow("%s, %s", c.what, textroads::roadName(road))
                << int(road) << c.start << c.caret << c.text << c.shown;
}

// A box with a postal code's input mask: what each road brings in gives what typing it gives,
// full-width digits as digits 0-9, no other number character, and the change is an edit.
void TstFieldValidator::maskedDigitsByEveryRoad()
{
    QFETCH(int, road);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    testsupport::MsgBoxRecorder rec;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    edit->setInputMask(QStringLiteral("000-0000;_"));
    new platform::MaskedDigitsValidator(edit);
    edit->setText(start);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::kWaitMs));
    QSignalSpy edited(edit, &QLineEdit::textEdited);
    QVERIFY2(textroads::enterAt(edit, Road(road), text, caret), textroads::roadName(Road(road)));
    QCOMPARE(edit->displayText(), shown);
    QVERIFY(edited.count() > 0);
    QCOMPARE(rec.beeps(), 0);
    QCOMPARE(rec.count(), 0);
    // A code the program puts in is shown as it is.
    edit->setText(QStringLiteral("１２３-４５６７"));
    QCOMPARE(edit->displayText(), QStringLiteral("１２３-４５６７"));
}

void TstFieldValidator::ruleAfterEachKeyByEveryRoad_data()
{
    QTest::addColumn<bool>("selects");
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ruled");
    const struct
    {
        const char *what;
        bool selects;
        QString start, text, result;
        bool ruled;
    } cases[] = {
        {"margin: letters and a minus after 0", false, "0", "ab-6", "06", true},
        {"margin: a minus before a number", false, "", "-12", "012", true},
        {"margin: full-width digits", false, "0", "１２", "012", false},
        {"zoom: letters and a minus after 0, each replaced", true, "0", "ab-6", "6", true},
        {"zoom: 0 into an empty box", true, "", "0", "75", true},
        {"zoom: 0 then digits replace it", true, "", "08", "8", true},
    };
    for (const auto &c : cases)
        for (Road road : textroads::kEveryRoad)
            QTest::addRow("%s, %s", c.what, textroads::roadName(road))
                << c.selects << int(road) << c.start << c.text << c.result << c.ruled;
}

// A box's rule after a key is the box's: a paste, a drop, the middle button and the input
// method's commit give what typing the same keys gives, the rule running after each character.
void TstFieldValidator::ruleAfterEachKeyByEveryRoad()
{
    QFETCH(bool, selects);
    QFETCH(int, road);
    QFETCH(QString, start);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(bool, ruled);
    testsupport::MsgBoxRecorder rec;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    auto *rule = new platform::NumberTextValidator(edit, 4);
    if (selects)
        rule->setAfterKey(&zoomAfterKey, platform::FieldValidator::SelectText);
    else
        rule->setAfterKey(&marginAfterKey);
    QSignalSpy applied(rule, &platform::FieldValidator::ruleApplied);
    edit->setText(start);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::kWaitMs));
    QVERIFY2(textroads::enter(edit, Road(road), text), textroads::roadName(Road(road)));
    QCOMPARE(edit->text(), result);
    QCOMPARE(rec.beeps(), 0);
    QCOMPARE(applied.count() > 0, ruled); // told whenever the rule changed the text
    // A deletion is a key too: emptied, the box reads what its rule makes of nothing.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), selects ? QStringLiteral("75") : QStringLiteral("0"));
    QCOMPARE(edit->hasSelectedText(), selects);
}

// Nothing is done while the input method composes in the box, though the key releases reach it:
// the composition replaces the selected number, and its commit goes in as typed keys.
void TstFieldValidator::ruleWaitsWhileComposing()
{
    testsupport::MsgBoxRecorder rec;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    (new platform::NumberTextValidator(edit, 4))->setAfterKey(&marginAfterKey);
    edit->setText(QStringLiteral("500"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::kWaitMs));
    edit->setFocus();
    edit->selectAll();
    textroads::compose(edit, QStringLiteral("10"), {QStringLiteral("１"), QStringLiteral("１０")});
    QCOMPARE(edit->text(), QString()); // the composition stands where the number was
    QVERIFY(textroads::composeAndCommit(edit, QStringLiteral("1000"), QStringLiteral("１０００")));
    QCOMPARE(edit->text(), QStringLiteral("1000"));
    QCOMPARE(rec.beeps(), 0);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstFieldValidator)
#include "tst_field_validator.moc"
