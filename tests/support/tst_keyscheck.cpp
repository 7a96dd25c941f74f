#include "KeysCheck.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

using testsupport::keyFailures;
using testsupport::KeysOptions;

// The keys check itself: a window whose controls all do what the keyboard wants passes; a grid
// that keeps Tab, a control that shows no focus, a button that Return does not press (a window's
// handler eats the key) and a control Tab cannot reach each fail, naming the control and the key.
class TestKeysCheck : public QObject
{
    Q_OBJECT
private slots:
    void faults_data();
    void faults();
    void gridNamedAsTakingTab();
    void pressRunsNoCommand();
    void everyPageAndLaterControls();
};

// Hands a focus that comes by Tab or Shift+Tab on to another control.
struct PassOn : QObject
{
    QWidget *to = nullptr;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn &&
            (static_cast<QFocusEvent *>(e)->reason() == Qt::TabFocusReason ||
             static_cast<QFocusEvent *>(e)->reason() == Qt::BacktabFocusReason))
            QTimer::singleShot(0, to, [t = to] { t->setFocus(); });
        return false;
    }
};

// A box's own handling of Tab that keeps the key: the focus never leaves it by Tab.
struct KeepTab : QObject
{
    bool eventFilter(QObject *, QEvent *e) override
    {
        return e->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab;
    }
};

// A window's own handling of Return on a button: the key is eaten, or presses another button.
struct EatReturn : QObject
{
    QPushButton *instead = nullptr;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (instead)
            instead->click();
        return true;
    }
};

// A window with a box, a check box, a radio group, a grid, a list and two buttons, all as the
// keyboard wants them: the buttons are pressed by Return and the grid hands Tab on.
struct Window
{
    QWidget top;
    QLineEdit *box = new QLineEdit(&top);
    QCheckBox *check = new QCheckBox(QStringLiteral("印刷"), &top);
    QRadioButton *radio1 = new QRadioButton(QStringLiteral("昇順"), &top);
    QRadioButton *radio2 = new QRadioButton(QStringLiteral("降順"), &top);
    QTableWidget *grid = new QTableWidget(3, 3, &top);
    QListWidget *list = new QListWidget(&top);
    QPushButton *ok = new QPushButton(QStringLiteral("ＯＫ"), &top);
    QPushButton *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &top);
    int clicks = 0;
    PassOn passOn;
    EatReturn eatReturn;

    Window()
    {
        box->setObjectName(QStringLiteral("txtName"));
        check->setObjectName(QStringLiteral("chkPrint"));
        radio1->setObjectName(QStringLiteral("optUp"));
        radio2->setObjectName(QStringLiteral("optDown"));
        radio1->setChecked(true);
        grid->setObjectName(QStringLiteral("grdRiders"));
        grid->setTabKeyNavigation(false);
        list->setObjectName(QStringLiteral("lstClass"));
        list->addItems({QStringLiteral("IA"), QStringLiteral("IB")});
        ok->setObjectName(QStringLiteral("cmdOK"));
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        for (QPushButton *b : {ok, cancel}) {
            b->setAutoDefault(true);
            QObject::connect(b, &QPushButton::clicked, [this] { ++clicks; });
        }
        auto *layout = new QVBoxLayout(&top);
        for (QWidget *w :
             std::initializer_list<QWidget *>{box, check, radio1, radio2, grid, list, ok, cancel})
            layout->addWidget(w);
        top.resize(400, 500);
    }
    bool show()
    {
        top.show();
        return QTest::qWaitForWindowActive(&top, testsupport::kWaitMs);
    }
};

void TestKeysCheck::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QStringList>("want"); // parts of the one failure line

    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("grid traps Tab")
        << 1
        << QStringList{QStringLiteral("grdRiders: Tab: the focus stays in it"),
                       QStringLiteral("grdRiders: Shift+Tab: the focus stays in it"),
                       QStringLiteral("grdRiders: Tab: moves between the grid's cells")};
    QTest::newRow("no mark of the focus")
        << 2
        << QStringList{
               QStringLiteral("cmdCancel: Tab: looks the same with the focus and without it")};
    QTest::newRow("Return does not press")
        << 3
        << QStringList{QStringLiteral("cmdOK: Return: does not press the button"),
                       QStringLiteral("cmdOK: keypad Enter: does not press the button")};
    QTest::newRow("unreachable")
        << 4
        << QStringList{QStringLiteral("lstClass: Tab: the key never brings the focus to it, from "
                                      "any other control"),
                       QStringLiteral("lstClass: Tab: the focus does not come back to it")};
    QTest::newRow("kept from the keys")
        << 5
        << QStringList{QStringLiteral(
               "cmdCancel: Tab: never reached: the control takes no focus by the keys")};
}

void TestKeysCheck::faults()
{
    QFETCH(int, fault);
    QFETCH(QStringList, want);
    Window w;
    switch (fault) {
    case 1:
        w.grid->setTabKeyNavigation(true);
        break;
    case 2:
        // Painted without the focus's look: nothing differs when the focus comes or goes.
        w.cancel->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid black; outline: none; }"));
        break;
    case 4:
        // The list hands a focus that comes by a key straight on to ＯＫ.
        w.list->installEventFilter(&w.passOn);
        w.passOn.to = w.ok;
        break;
    case 5:
        w.cancel->setFocusPolicy(Qt::NoFocus);
        break;
    }
    QVERIFY(w.show());
    // Installed once the button is shown, the window's handler comes before the button's own.
    if (fault == 3)
        w.ok->installEventFilter(&w.eatReturn);
    const QStringList fails = keyFailures(&w.top, QStringLiteral("test-window"));
    for (const QString &line : std::as_const(fails))
        QVERIFY2(line.startsWith(QStringLiteral("test-window: ")), qPrintable(line));
    for (const QString &part : std::as_const(want)) {
        bool found = false;
        for (const QString &line : fails)
            found |= line.contains(part);
        QVERIFY2(found, qPrintable(part + QStringLiteral(" not among:\n") +
                                   fails.join(QLatin1Char('\n'))));
    }
    if (want.isEmpty())
        QVERIFY2(fails.isEmpty(), qPrintable(fails.join(QLatin1Char('\n'))));
    // No command ran: the presses were seen on the buttons only.
    QCOMPARE(w.clicks, 0);
}

// A grid named as one that takes Tab between its cells passes when Tab leaves it after its last
// cell; Qt's table does not (it starts again at the first cell), so it still fails.
void TestKeysCheck::gridNamedAsTakingTab()
{
    Window w;
    w.grid->setTabKeyNavigation(true);
    QVERIFY(w.show());
    KeysOptions keys;
    keys.tabInCells = {{QStringLiteral("grdRiders"), QStringLiteral("cells")}};
    const QStringList fails = keyFailures(&w.top, QStringLiteral("test-window"), keys);
    QVERIFY2(!fails.filter(QStringLiteral("grdRiders: Tab: the focus stays in it")).isEmpty(),
             qPrintable(fails.join(QLatin1Char('\n'))));
    QVERIFY2(fails.filter(QStringLiteral("tabKeyNavigation")).isEmpty(),
             qPrintable(fails.join(QLatin1Char('\n'))));
}

// In a dialog whose handler of Return on a button presses the dialog's default button instead,
// the check names the one pressed, and the dialog stays open: the press ran no command.
void TestKeysCheck::pressRunsNoCommand()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *run = new QPushButton(QStringLiteral("実行"), &dialog);
    auto *close = new QPushButton(QStringLiteral("終了"), &dialog);
    run->setObjectName(QStringLiteral("cmdRun"));
    close->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(run);
    layout->addWidget(close);
    run->setAutoDefault(false);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, testsupport::kWaitMs));
    EatReturn pressClose;
    pressClose.instead = close;
    run->installEventFilter(&pressClose);
    const QStringList fails = keyFailures(&dialog, QStringLiteral("dialog"));
    QVERIFY2(!fails
                  .filter(QStringLiteral("dialog: cmdRun: Return: presses cmdClose instead of "
                                         "the button with the focus"))
                  .isEmpty(),
             qPrintable(fails.join(QLatin1Char('\n'))));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

// A box that keeps Tab on a page the window does not show when checked (a tab, a stack's page)
// fails, named with the page the check opened; the window shows its own pages and focus again
// after. A window checked again is walked only when it shows a control it did not show before:
// a box shown later that keeps Tab fails then.
void TestKeysCheck::everyPageAndLaterControls()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *tabs = new QTabWidget(&dialog);
    tabs->setObjectName(QStringLiteral("tabPrint"));
    auto *general = new QLineEdit;
    general->setObjectName(QStringLiteral("txtGeneral"));
    auto *paper = new QWidget;
    auto *paperLayout = new QVBoxLayout(paper);
    auto *margin = new QLineEdit(paper);
    margin->setObjectName(QStringLiteral("txtMargin"));
    auto *stack = new QStackedWidget(paper);
    stack->setObjectName(QStringLiteral("stkZoom"));
    auto *fixed = new QLineEdit;
    fixed->setObjectName(QStringLiteral("txtFixed"));
    auto *zoom = new QLineEdit;
    zoom->setObjectName(QStringLiteral("txtZoom"));
    stack->addWidget(fixed);
    stack->addWidget(zoom);
    paperLayout->addWidget(margin);
    paperLayout->addWidget(stack);
    tabs->addTab(general, QStringLiteral("全般"));
    tabs->addTab(paper, QStringLiteral("用紙"));
    auto *later = new QLineEdit(&dialog);
    later->setObjectName(QStringLiteral("txtLater"));
    later->hide();
    auto *ok = new QPushButton(QStringLiteral("ＯＫ"), &dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    for (QWidget *w : std::initializer_list<QWidget *>{tabs, later, ok})
        layout->addWidget(w);
    KeepTab keepTab;
    margin->installEventFilter(&keepTab);
    zoom->installEventFilter(&keepTab);
    later->installEventFilter(&keepTab);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, testsupport::kWaitMs));
    ok->setFocus();

    QSet<QString> walked;
    QStringList fails = keyFailures(&dialog, QStringLiteral("dialog"), {}, &walked);
    const QStringList want = {
        QStringLiteral("dialog: txtMargin: Tab: the focus stays in it [with tab \"用紙\" of "
                       "tabPrint open]"),
        QStringLiteral("dialog: txtZoom: Tab: the focus stays in it [with tab \"用紙\" of "
                       "tabPrint, page 2 of stkZoom open]")};
    for (const QString &line : want)
        QVERIFY2(fails.contains(line), qPrintable(line + QStringLiteral(" not among:\n") +
                                                  fails.join(QLatin1Char('\n'))));
    QVERIFY2(fails.filter(QStringLiteral("txtGeneral")).isEmpty(),
             qPrintable(fails.join(QLatin1Char('\n'))));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), ok);

    // Nothing new shown: not walked again.
    fails = keyFailures(&dialog, QStringLiteral("dialog"), {}, &walked);
    QVERIFY2(fails.isEmpty(), qPrintable(fails.join(QLatin1Char('\n'))));
    // A box shown since: walked again.
    later->show();
    QCoreApplication::processEvents();
    fails = keyFailures(&dialog, QStringLiteral("dialog"), {}, &walked);
    QVERIFY2(fails.contains(QStringLiteral("dialog: txtLater: Tab: the focus stays in it")),
             qPrintable(fails.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestKeysCheck)
#include "tst_keyscheck.moc"
