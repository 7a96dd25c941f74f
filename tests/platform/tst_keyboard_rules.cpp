// The keyboard's rules every program keeps (KeyboardRules.h), as its windows meet them: Return
// and keypad Enter press the focused button of a main window and of a dialog, and nothing more in
// a dialog whose buttons are kept from being its default; Tab leaves a text area; the control the
// keys brought the focus to looks different.
#include "TestSupport.h"
#include "platform/KeyboardRules.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestKeyboardRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void tabLeavesATextArea();
    void focusByTheKeysIsMarked_data();
    void focusByTheKeysIsMarked();
    void focusMovedOnByAKeyIsMarked();
};

// A box, two buttons, a list-only combo box, a list and a text area in a main window or a dialog;
// the dialog's buttons not its default by turns.
struct Window
{
    std::unique_ptr<QWidget> top;
    QLineEdit *box = new QLineEdit;
    QPushButton *search = new QPushButton(QStringLiteral("検　索"));
    QPushButton *close = new QPushButton(QStringLiteral("終　了"));
    QComboBox *combo = new QComboBox;
    QListWidget *list = new QListWidget;
    QPlainTextEdit *text = new QPlainTextEdit;

    explicit Window(bool dialog)
    {
        QWidget *central = nullptr;
        if (dialog) {
            top = std::make_unique<QDialog>();
            central = top.get();
        } else {
            auto *main = new QMainWindow;
            top.reset(main);
            central = new QWidget(main);
            main->setCentralWidget(central);
        }
        combo->addItems({QStringLiteral("A4"), QStringLiteral("B5")});
        list->addItems({QStringLiteral("IA"), QStringLiteral("IB")});
        auto *layout = new QVBoxLayout(central);
        for (QWidget *w : std::initializer_list<QWidget *>{box, search, close, combo, list, text})
            layout->addWidget(w);
        search->setAutoDefault(false);
        close->setAutoDefault(false);
        top->resize(300, 400);
    }
    bool show()
    {
        top->show();
        return QTest::qWaitForWindowActive(top.get(), testsupport::kWaitMs);
    }
};

void TestKeyboardRules::initTestCase()
{
    // A test process starts with them as every program does (its test support sees to it).
    platform::useKeyboardRules();
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("KeyboardStyle"));
}

void TestKeyboardRules::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("main window, Return") << false << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("main window, keypad Enter")
        << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("dialog, Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("dialog, keypad Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestKeyboardRules::returnPressesTheFocusedButton()
{
    QFETCH(bool, dialog);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Window w(dialog);
    QVERIFY(w.show());
    QSignalSpy search(w.search, &QPushButton::clicked);
    QSignalSpy close(w.close, &QPushButton::clicked);
    // The button with the focus, and it alone, is pressed; the focus stays on it.
    w.search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(search.count(), 1);
    QCOMPARE(close.count(), 0);
    QCOMPARE(QApplication::focusWidget(), w.search);
    // Shift+Return is no press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers) | Qt::ShiftModifier);
    QCOMPARE(search.count(), 1);
    // In the box, Return presses no button: the dialog keeps its buttons from being its default.
    w.box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(search.count(), 1);
    QCOMPARE(close.count(), 0);
    QVERIFY(w.top->isVisible());
    // A disabled button is pressed by nothing.
    w.close->setFocus(Qt::TabFocusReason);
    w.close->setEnabled(false);
    QTest::keyClick(w.close, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(close.count(), 0);
}

void TestKeyboardRules::tabLeavesATextArea()
{
    Window w(false);
    QVERIFY(w.show());
    w.text->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.text, Qt::Key_Tab);
    QCOMPARE(w.text->toPlainText(), QString());
    QVERIFY(!w.text->hasFocus());
    w.text->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.text, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.list);
}

void TestKeyboardRules::focusByTheKeysIsMarked_data()
{
    QTest::addColumn<QString>("control");
    for (const char *c : {"search", "combo", "list", "text"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// Tab brings the focus to the control, Tab takes it away: its picture differs, also for a dialog's
// default button, whose look Qt's own style keeps the same with the focus and without it.
void TestKeyboardRules::focusByTheKeysIsMarked()
{
    QFETCH(QString, control);
    Window w(true);
    w.search->setDefault(true);
    QVERIFY(w.show());
    QWidget *c = control == QLatin1String("search")  ? static_cast<QWidget *>(w.search)
                 : control == QLatin1String("combo") ? static_cast<QWidget *>(w.combo)
                 : control == QLatin1String("list")  ? static_cast<QWidget *>(w.list)
                                                     : static_cast<QWidget *>(w.text);
    // Reached by Tab from the control before it.
    c->previousInFocusChain()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), c);
    const QImage focused = c->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!c->hasFocus());
    QVERIFY(focused != c->grab().toImage());
}

// A dialog opened and used by the mouse, whose box moves the focus on to 検　索 when Enter is
// pressed there: the button then shows the mark, as if Tab had brought the focus; moved there by
// a click's handler instead, it shows none.
void TestKeyboardRules::focusMovedOnByAKeyIsMarked()
{
    for (const bool byKey : {false, true}) {
        Window w(true);
        QVERIFY(w.show());
        QTest::mouseClick(w.box, Qt::LeftButton);
        QVERIFY(w.box->hasFocus());
        const QImage unfocused = w.search->grab().toImage();
        if (byKey) {
            QObject::connect(w.box, &QLineEdit::returnPressed, w.search,
                             [&w] { w.search->setFocus(); });
            QTest::keyClick(w.box, Qt::Key_Return);
        } else {
            QObject::connect(w.list, &QListWidget::itemClicked, w.search,
                             [&w] { w.search->setFocus(); });
            QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {},
                              w.list->visualItemRect(w.list->item(0)).center());
        }
        QVERIFY(w.search->hasFocus());
        QCOMPARE(w.search->grab().toImage() != unfocused, byKey);
    }
}

QTEST_MAIN(TestKeyboardRules)
#include "tst_keyboard_rules.moc"
