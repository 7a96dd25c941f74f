// The roads check itself (RoadsCheck.h) on small windows: it passes a window whose boxes give by
// every road what typing gives, also where the last road left the focus in a box whose check on
// leaving takes the focus back, and where a box's text is longer than the box and the box is not
// on the screen; and it names a box whose rule runs on a key release.
#include "RoadsCheck.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "platform/FieldValidator.h"
#include "platform/LeaveBox.h"
#include "platform/MsgBox.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Two numbers as the report of starters and valid ranks keeps them, each checked when the
// operator leaves its box: the starters box reads 0 when it holds no number and no more valid
// ranks than starters are kept; the valid ranks box takes the focus back when it holds more than
// the starters (a message says so). With `keyRule`, the starters box instead reads 0 after each
// key let go while it holds no number: a rule on a key, which the input method's roads meet with
// the box empty while it composes.
class Counts : public QDialog
{
public:
    QLineEdit *starters = new QLineEdit(this);
    QLineEdit *ranks = new QLineEdit(this);

    explicit Counts(bool keyRule) : keyRule_(keyRule)
    {
        setObjectName(QStringLiteral("counts"));
        starters->setObjectName(QStringLiteral("starters"));
        ranks->setObjectName(QStringLiteral("ranks"));
        starters->setGeometry(10, 10, 80, 24);
        ranks->setGeometry(100, 10, 80, 24);
        for (QLineEdit *box : {starters, ranks}) {
            new platform::NumberTextValidator(box, 4);
            box->installEventFilter(this);
        }
        starters->setText(QStringLiteral("12"));
        ranks->setText(QStringLiteral("12"));
        resize(200, 60);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (keyRule_ && watched == starters && event->type() == QEvent::KeyRelease &&
            starters->text().toInt() <= 0)
            starters->setText(QStringLiteral("0"));
        if (!platform::leavesBox(event))
            return QDialog::eventFilter(watched, event);
        if (watched == starters && !keyRule_) {
            if (starters->text().toInt() <= 0)
                starters->setText(QStringLiteral("0"));
            if (ranks->text().toInt() > starters->text().toInt()) {
                platform::msgBox(QStringLiteral("有効順位を、ｽﾀｰﾄ台数に変更します。"));
                ranks->setText(starters->text());
            }
        } else if (watched == ranks && ranks->text().toInt() > starters->text().toInt()) {
            platform::msgBox(QStringLiteral("有効順位が、ｽﾀｰﾄ台数を超えています。"));
            ranks->setText(starters->text());
            QTimer::singleShot(0, ranks, [box = ranks] { box->setFocus(); });
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    bool keyRule_;
};

// A sponsor's name longer than its box can show, the box below the window's area (as in a
// window restored to a size smaller than its controls).
class Sponsor : public QDialog
{
public:
    QLineEdit *name = new QLineEdit(this);

    Sponsor()
    {
        setObjectName(QStringLiteral("sponsor"));
        name->setObjectName(QStringLiteral("name"));
        (new platform::Cp932Validator(name))->setLengthLimit(60);
        name->setGeometry(10, 80, 120, 24);
        name->setText(QString(40, QLatin1Char('x')));
        setFixedSize(160, 60);
    }
};

bool shown(QWidget *window)
{
    window->show();
    return QTest::qWaitForWindowActive(window, testsupport::kWaitMs);
}

} // namespace

class TestRoadsCheck : public QObject
{
    Q_OBJECT
private slots:
    void focusLeftInABoxThatTakesItBack();
    void aRuleOnAKeyIsNamed();
    void theEndOfALongTextOffTheScreen();
};

// The typed road ended by a click leaves the focus in the valid ranks box; the roads after it
// start with the starters box emptied or holding 0, where the valid ranks box, left then, would
// take the focus back and the input method's commit would go into it.
void TestRoadsCheck::focusLeftInABoxThatTakesItBack()
{
    Counts window(false);
    QVERIFY(shown(&window));
    const QStringList failures = testsupport::roadFailures(&window, QStringLiteral("counts"));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(window.starters->text(), QStringLiteral("12"));
    QCOMPARE(window.ranks->text(), QStringLiteral("12"));
}

// The starters box reading 0 after a key let go: typed "1⏎2" is 12, composed it is 012 (the key
// releases reach the box while it is empty), and the check says so for the input method's roads.
void TestRoadsCheck::aRuleOnAKeyIsNamed()
{
    Counts window(true);
    QVERIFY(shown(&window));
    testsupport::RoadsOptions roads;
    roads.only = {QStringLiteral("starters")};
    const QStringList failures =
        testsupport::roadFailures(&window, QStringLiteral("counts"), roads);
    const QString all = failures.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral(
                 "counts: starters: the input method's \"1⏎2\" ended by return from an empty box: "
                 "the keys with the input method off gives [starters: \"12\"], this road "
                 "[starters: \"012\"]")),
             qPrintable(all));
}

// A drop and the middle button aimed behind the text land at its end, where typing goes on,
// though the box is not on the screen to scroll its end into view.
void TestRoadsCheck::theEndOfALongTextOffTheScreen()
{
    Sponsor window;
    QVERIFY(shown(&window));
    QVERIFY(window.name->visibleRegion().isEmpty());
    for (textroads::Road road : {textroads::Road::Drop, textroads::Road::MiddleClick}) {
        window.name->setText(QString(40, QLatin1Char('x')));
        QVERIFY(textroads::enter(window.name, road, QStringLiteral("ab")));
        QCOMPARE(window.name->text(), QString(40, QLatin1Char('x')) + QStringLiteral("ab"));
    }
    window.name->setText(QString(40, QLatin1Char('x')));
    testsupport::RoadsOptions roads;
    roads.keepsWide = {QStringLiteral("name")};
    const QStringList failures =
        testsupport::roadFailures(&window, QStringLiteral("sponsor"), roads);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRoadsCheck)
#include "tst_roads_check.moc"
