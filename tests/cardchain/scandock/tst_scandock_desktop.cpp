// The dispatcher on a real X server with a window manager, while the operator types into a window
// of another program: the dispatchers of the cards he scans, the one at work and those queued
// behind it, never take his keys, also when the scoring window is kept on top during a card; a
// box of a dispatcher comes up above his window without taking his keys (it offers the window
// manager none), and takes them once he clicks it, until he works elsewhere again; the scoring
// program's own box about a card keeps the keys while the next cards are dispatched, and gives
// them back to the scoring window however it is answered (a key, Alt+F4, its frame's close
// button), or to the scoring window's modal dialog still up behind it. The scoring window is a
// stand-in in this process, beside the operator's window.
#include "CardImage.h"
#include "DockWatch.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "platform/MsgBox.h"
#include "platform/messaging.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using platform::messaging::Message;
using platform::messaging::WindowRegistration;
using testsupport::xDesktop;

namespace {

// Generous: other programs are built and tested beside this one.
constexpr int kWindowTimeoutMs = 60000;
constexpr int kCardTimeoutMs = 120000;
// How long the operator's window is watched once a box is up.
constexpr int kBoxWatchMs = 3000;

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
}

quint32 idOf(const QWidget &w)
{
    return quint32(w.winId());
}

// The window with the keyboard focus.
// The operator clicks into the window: the window manager activates and raises it.
bool activate(quint32 id)
{
    return xDesktop().activate(id);
}

quint32 focusedWindow()
{
    return xDesktop().tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).toUInt();
}

QString describeWindow(quint32 id)
{
    return id == 0 ? QStringLiteral("none") : xDesktop().window(id).describe();
}

// Whether the window offers the window manager to take the keys: its input hint on (or not
// stated), or WM_TAKE_FOCUS among its protocols.
bool offersKeys(quint32 id)
{
    const QString props = xDesktop().tool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id),
                                  QStringLiteral("WM_HINTS"), QStringLiteral("WM_PROTOCOLS")});
    return !props.contains(QStringLiteral("Client accepts input or input focus: False")) ||
           props.contains(QStringLiteral("WM_TAKE_FOCUS"));
}

// The operator clicks the window at a point of its own area (not a button of a box).
void clickInto(quint32 id)
{
    const testsupport::XWindow shown = xDesktop().window(id);
    xDesktop().tool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(shown.client.center().x()),
                     QString::number(shown.client.top() + 10), QStringLiteral("click"),
                     QStringLiteral("1")});
}

// The operator answers the box: "enter" presses Return, "alt+F4" has the window manager close it,
// "frame" clicks the close button at the right end of its title bar. He does so once the window
// manager shows the box as the active window: the keys may reach the box a moment before a busy
// manager has taken it as its active window, and the manager's Alt+F4 closes the window it takes
// as active. Once answered, the box must go; where it does not, that is a failure, and the box is
// closed so that the test goes on.
void answerBox(quint32 box, const QString &how, QStringList &failures)
{
    if (!QTest::qWaitFor([&] { return xDesktop().activeWindow() == box; }, kWindowTimeoutMs))
        failures << QStringLiteral("the window manager never took the box as the active window "
                                   "(%1 is)")
                        .arg(describeWindow(xDesktop().activeWindow()));
    if (how == QLatin1String("frame")) {
        const testsupport::XWindow w = xDesktop().window(box);
        const int titleBar = w.client.top() - w.frame.top();
        xDesktop().tool(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(w.frame.right() - 10),
                         QString::number(w.frame.top() + titleBar / 2), QStringLiteral("click"),
                         QStringLiteral("1")});
    } else {
        xDesktop().tool(QStringLiteral("xdotool"),
                        {QStringLiteral("key"),
                         how == QLatin1String("enter") ? QStringLiteral("Return") : how});
    }
    const QPointer<QWidget> shown = QWidget::find(WId(box));
    if (shown &&
        !QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, kWindowTimeoutMs) &&
        shown) {
        failures << QStringLiteral("the box stayed up after %1; the manager's active window: %2")
                        .arg(how, describeWindow(xDesktop().activeWindow()));
        shown->close();
    }
}

} // namespace

class TestScandockDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cardsLeaveTheOperatorsKeys_data();
    void cardsLeaveTheOperatorsKeys();
    void boxComesUpAboveWithoutTheKeys();
    void scoringBoxKeepsTheKeys();
    void answeredBoxGivesTheKeysBack_data();
    void answeredBoxGivesTheKeysBack();
    void boxOverADialogGivesTheKeysToIt_data();
    void boxOverADialogGivesTheKeysToIt();

private:
    QString dockHome() const { return env_->home(); }
    QString installFolder() const { return env_->home() + "/pk98"; }
    // The dispatcher's folder naming the install folder, whose settings publish the stand-in
    // scoring window; `extra` adds keys to [Pk98Hwnd].
    void setUpSettings(const QByteArray &extra);
    QString drawCard(const QString &name, int classColumn);
    QProcess &scan(const QString &image);
    // Watches, until `done` holds or the time runs out, that the operator's window (or the window
    // `keeper`) keeps the keyboard focus; the failures seen (empty when it kept it throughout).
    QStringList watchFocus(const std::function<bool()> &done, int timeoutMs, quint32 keeper = 0);
    QStringList watchFor(int ms);
    // The window lies above the operator's window in the window manager's stacking order.
    void checkAbove(quint32 id, const QString &when);
    // A picture of the whole screen kept (with TRIAL_GRAB_DIR set), to be looked at.
    void shoot(const QString &name);

    std::unique_ptr<testsupport::TestEnv> env_;
    // The operator's window in another program, and the scoring window.
    std::unique_ptr<QLineEdit> notes_;
    std::unique_ptr<QWidget> scoring_;
    WindowRegistration *scoringReg_ = nullptr;
    std::unique_ptr<WindowRegistration> recept_;
    QList<QByteArray> taken_;
    bool taking_ = false;
    int topMostSeen_ = 0;
    std::vector<std::unique_ptr<QProcess>> dispatchers_;
};

void TestScandockDesktop::init()
{
    env_ = std::make_unique<testsupport::TestEnv>();
    taken_.clear();
    taking_ = false;
    topMostSeen_ = 0;

    scoring_ = std::make_unique<QWidget>();
    scoring_->setWindowTitle(QStringLiteral("Pakal98"));
    scoring_->resize(320, 200);
    scoring_->move(20, 20);
    scoring_->show();
    scoringReg_ = WindowRegistration::attach(scoring_.get(), "fomTrComMain");
    recept_ = std::make_unique<WindowRegistration>("txtRecept", "", scoringReg_->handle());
    scoringReg_->setHandler([this](const Message &m) -> std::int64_t {
        topMostSeen_ += scoring_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (!taking_)
            return platform::messaging::kCopyDataNotTaken;
        taken_ << m.data;
        return 0;
    });

    notes_ = std::make_unique<QLineEdit>();
    notes_->setWindowTitle(QStringLiteral("Notes of the operator"));
    notes_->resize(300, 60);
    notes_->move(200, 150);
    notes_->show();
    QVERIFY(QTest::qWaitForWindowExposed(notes_.get(), kWindowTimeoutMs));
    QVERIFY(QTest::qWaitFor(
        [this] {
            const testsupport::XWindow w = xDesktop().window(idOf(*notes_));
            return w.viewable && w.framed;
        },
        kWindowTimeoutMs));
    // The operator works in his window.
    QVERIFY(activate(idOf(*notes_)));
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), idOf(*notes_), kWindowTimeoutMs);
}

void TestScandockDesktop::cleanup()
{
    for (auto &p : dispatchers_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    dispatchers_.clear();
    notes_.reset();
    recept_.reset();
    scoring_.reset();
    env_.reset();
}

void TestScandockDesktop::setUpSettings(const QByteArray &extra)
{
    writeAll(dockHome() + "/Kartolink.ini",
             "[bike]\r\ninstall_folder=" + installFolder().toUtf8() + "\r\n");
    writeAll(installFolder() + "/Pk98setUp.ini",
             "[Pk98Hwnd]\r\nReceptHD= " + QByteArray::number(recept_->handle()) + "\r\n" + extra +
                 "[Scanner]\r\nFileSizeMin= 1KB\r\nFileSizeMax= 900KB\r\n");
}

QString TestScandockDesktop::drawCard(const QString &name, int classColumn)
{
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(classColumn, 2, "0 4 22", "3,5 22,1");
    const QString image = env_->home() + "/scan/" + name;
    QDir().mkpath(env_->home() + "/scan");
    return cardimage::writeImage(image.toStdString(), cardimage::drawCard(drawing)) ? image
                                                                                    : QString();
}

QProcess &TestScandockDesktop::scan(const QString &image)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = xDesktop().programEnvironment(QProcessEnvironment::systemEnvironment());
    e.insert(QStringLiteral("TRIAL_HOME"), dockHome());
    p->setProcessEnvironment(e);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(qEnvironmentVariable("TRIAL_BIN_DIR") + "/Scandock", {image});
    p->waitForStarted(30000);
    dispatchers_.push_back(std::move(p));
    return *dispatchers_.back();
}

QStringList TestScandockDesktop::watchFocus(const std::function<bool()> &done, int timeoutMs,
                                            quint32 keeper)
{
    QStringList failures;
    const quint32 own = keeper != 0 ? keeper : idOf(*notes_);
    QElapsedTimer watched;
    watched.start();
    while (!done()) {
        if (watched.elapsed() > timeoutMs) {
            failures << QStringLiteral("the run did not come to its end in time");
            break;
        }
        const quint32 focused = focusedWindow();
        if (focused != own && failures.size() < 5)
            failures << QStringLiteral("after %1 ms the keys went to %2")
                            .arg(watched.elapsed())
                            .arg(describeWindow(focused));
        QTest::qWait(100);
    }
    return failures;
}

QStringList TestScandockDesktop::watchFor(int ms)
{
    QElapsedTimer watched;
    watched.start();
    return watchFocus([&] { return watched.elapsed() >= ms; }, ms * 4);
}

void TestScandockDesktop::checkAbove(quint32 id, const QString &when)
{
    const QList<quint32> order = xDesktop().stackingOrder();
    QStringList shown;
    for (quint32 w : order)
        shown << describeWindow(w);
    QVERIFY2(
        order.contains(id) && order.indexOf(id) > order.indexOf(idOf(*notes_)),
        qPrintable(when + QStringLiteral(": stacking order ") + shown.join(QStringLiteral(" < "))));
}

void TestScandockDesktop::shoot(const QString &name)
{
    // The whole screen, the other programs' windows too.
    testsupport::savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                             testsupport::onThisScreen(name));
}

void TestScandockDesktop::cardsLeaveTheOperatorsKeys_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::newRow("scoring window as it is") << false;
    QTest::newRow("scoring window on top during a card") << true;
}

void TestScandockDesktop::cardsLeaveTheOperatorsKeys()
{
    QFETCH(bool, onTop);
    setUpSettings(onTop ? "DosWinBak=True\r\n" : "DosWinBak=False\r\n");
    const QString first = drawCard("first.jpg", 2);
    const QString second = drawCard("second.jpg", 3);
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    // The first card waits at the scoring window (its box waits for the operator's Enter), the
    // second card's dispatcher waits in the queue behind it.
    QProcess &atWork = scan(first);
    QStringList failures =
        watchFocus([] { return !dockwatch::waitingLines().isEmpty(); }, kCardTimeoutMs);
    QProcess &queued = scan(second);
    failures += watchFocus(
        [&] {
            return dockwatch::waitsForLock(queued.processId(), env_->runtime() + "/Scandock.lock");
        },
        kCardTimeoutMs);
    // Both windows are up: the one at work and the queued one; neither offers to take the keys.
    QTRY_VERIFY_WITH_TIMEOUT(xDesktop().windowsNamed(QStringLiteral("^Scandock$")).size() == 2,
                             kWindowTimeoutMs);
    for (quint32 id : xDesktop().windowsNamed(QStringLiteral("^Scandock$")))
        QVERIFY2(!offersKeys(id), qPrintable(describeWindow(id)));
    failures += watchFor(2000);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // While the cards wait, the window manager keeps the scoring window above the others when
    // so set (the widget's own flag alone would keep nothing above).
    if (onTop)
        QTRY_VERIFY_WITH_TIMEOUT(xDesktop().window(idOf(*scoring_)).above, kWindowTimeoutMs);
    else
        QVERIFY(!xDesktop().window(idOf(*scoring_)).above);
    // What the operator types goes to his window.
    QVERIFY(xDesktop()
                .tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("30"), QStringLiteral("abc")})
                .isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(notes_->text(), QStringLiteral("abc"), kWindowTimeoutMs);
    shoot(QStringLiteral("scandock-queued-") + (onTop ? "on-top" : "as-is"));

    // The scoring window takes the cards: both dispatchers end, the keys staying where they were.
    taking_ = true;
    failures += watchFocus(
        [&] {
            return atWork.state() == QProcess::NotRunning && queued.state() == QProcess::NotRunning;
        },
        kCardTimeoutMs);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(taken_.size(), 2);
    QVERIFY(taken_.at(0).contains("first"));
    QVERIFY(taken_.at(1).contains("second"));
    // The scoring window was on top while a card was at work when so set, and only then.
    QCOMPARE(topMostSeen_ > 0, onTop);
    QVERIFY(!scoring_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTRY_VERIFY_WITH_TIMEOUT(!xDesktop().window(idOf(*scoring_)).above, kWindowTimeoutMs);
    QCOMPARE(focusedWindow(), idOf(*notes_));
}

void TestScandockDesktop::boxComesUpAboveWithoutTheKeys()
{
    // A switch the dispatcher cannot read ends its run with a box that stays up until answered.
    setUpSettings("AutoBoot=perhaps\r\n");
    const QString image = env_->home() + "/scan/odd.jpg";
    writeAll(image, QByteArray(5000, 'x'));
    QProcess &dispatcher = scan(image);
    quint32 box = 0;
    QStringList failures = watchFocus(
        [&] {
            const QList<quint32> boxes =
                xDesktop().windowsNamed(QStringLiteral("^Scandock\\.exe$"));
            box = boxes.isEmpty() ? 0 : boxes.first();
            return box != 0 && xDesktop().window(box).framed;
        },
        kCardTimeoutMs);
    QVERIFY2(box != 0, "no box of the dispatcher came up");
    QVERIFY2(!offersKeys(box), "the dispatcher's box offers to take the keys");
    failures += watchFor(kBoxWatchMs);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // Above the operator's window, also once he has clicked into his window again (which raises
    // it above the other windows).
    checkAbove(box, QStringLiteral("when the box came up"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(activate(idOf(*notes_)));
    QTest::qWait(500);
    checkAbove(box, QStringLiteral("after the operator's window was raised"));
    if (QTest::currentTestFailed())
        return;
    shoot(QStringLiteral("scandock-box-above"));

    // A click gives the box the keys. Once the operator clicks his own window again, the box
    // refuses them as before: the window manager does not hand them back to it.
    clickInto(box);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), box, kWindowTimeoutMs);
    QVERIFY(activate(idOf(*notes_)));
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), idOf(*notes_), kWindowTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(!offersKeys(box), "the box still offers to take the keys",
                              kWindowTimeoutMs);
    failures += watchFor(1000);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // Clicked again, it takes them again; Enter answers it and the dispatcher ends.
    clickInto(box);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), box, kWindowTimeoutMs);
    xDesktop().tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(dispatcher.state(), QProcess::NotRunning, kCardTimeoutMs);
    QCOMPARE(dispatcher.exitCode(), 0);
}

void TestScandockDesktop::scoringBoxKeepsTheKeys()
{
    // The scoring program's own box about a card (it waits for the operator's Enter) takes the
    // keys when it comes up; the dispatchers of the next two cards scanned meanwhile, the scoring
    // window kept on top during each, leave them there, and Enter answers the box.
    setUpSettings("DosWinBak=True\r\n");
    taking_ = true;
    const QString second = drawCard("second.jpg", 2);
    const QString third = drawCard("third.jpg", 3);
    QVERIFY(!second.isEmpty() && !third.isEmpty());
    QStringList failures;
    quint32 box = 0;
    QTimer::singleShot(0, this, [&] {
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; },
                                kWindowTimeoutMs));
        box = idOf(*QApplication::activeModalWidget());
        if (!QTest::qWaitFor([&] { return focusedWindow() == box; }, kWindowTimeoutMs))
            failures << QStringLiteral("the scoring program's box did not take the keys, %1 has "
                                       "them")
                            .arg(describeWindow(focusedWindow()));
        QProcess &next = scan(second);
        QProcess &last = scan(third);
        failures += watchFocus(
            [&] {
                return next.state() == QProcess::NotRunning && last.state() == QProcess::NotRunning;
            },
            kCardTimeoutMs, box);
        // The operator presses Enter.
        xDesktop().tool(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("Return")});
    });
    const platform::MsgResult answer =
        platform::msgBox(QStringLiteral("このカードを登録しますか"), platform::MsgButtons::OkCancel,
                         platform::MsgIcon::Question, QStringLiteral("PK98 登録確認"));
    QVERIFY(box != 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(answer, platform::MsgResult::Ok);
    QCOMPARE(taken_.size(), 2);
    QVERIFY(topMostSeen_ > 0);
}

void TestScandockDesktop::answeredBoxGivesTheKeysBack_data()
{
    QTest::addColumn<QString>("how"); // "enter", "alt+F4" or "frame"
    QTest::newRow("answered with Enter") << "enter";
    QTest::newRow("closed with Alt+F4") << "alt+F4";
    QTest::newRow("closed by its frame") << "frame";
}

void TestScandockDesktop::answeredBoxGivesTheKeysBack()
{
    // The scoring program's box has the keys when a dispatcher's own box comes up beside it
    // (without the keys). Once the operator answers the scoring program's box, with a key or by
    // closing it through the window manager (Alt+F4, the close button of its frame), the keys go
    // back to the scoring window, never to the dispatcher's box, which the window manager does not
    // choose as the next window to have them.
    QFETCH(QString, how);
    setUpSettings("AutoBoot=perhaps\r\n");
    const QString image = env_->home() + "/scan/odd.jpg";
    writeAll(image, QByteArray(5000, 'x'));
    QVERIFY(activate(idOf(*scoring_)));
    QStringList failures;
    quint32 box = 0, dispatcherBox = 0;
    QTimer::singleShot(0, this, [&] {
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; },
                             kWindowTimeoutMs))
            return;
        box = idOf(*QApplication::activeModalWidget());
        if (!QTest::qWaitFor([&] { return focusedWindow() == box; }, kWindowTimeoutMs)) {
            failures << QStringLiteral("the scoring program's box did not take the keys");
        } else {
            scan(image);
            failures += watchFocus(
                [&] {
                    const QList<quint32> boxes =
                        xDesktop().windowsNamed(QStringLiteral("^Scandock\\.exe$"));
                    dispatcherBox = boxes.isEmpty() ? 0 : boxes.first();
                    return dispatcherBox != 0 && xDesktop().window(dispatcherBox).framed;
                },
                kCardTimeoutMs, box);
        }
        answerBox(box, how, failures);
    });
    const platform::MsgResult answer = platform::msgBox(
        QStringLiteral("このカードを登録しますか"), platform::MsgButtons::OkCancel,
        platform::MsgIcon::Question, QStringLiteral("PK98 登録確認"), 1, scoring_.get());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(dispatcherBox != 0);
    QCOMPARE(answer,
             how == QLatin1String("enter") ? platform::MsgResult::Ok : platform::MsgResult::Cancel);
    QTRY_VERIFY2_WITH_TIMEOUT(
        focusedWindow() == idOf(*scoring_),
        qPrintable(QStringLiteral("the keys are with ") + describeWindow(focusedWindow())),
        kWindowTimeoutMs);
    QElapsedTimer watched;
    watched.start();
    failures += watchFocus([&] { return watched.elapsed() >= kBoxWatchMs; }, kBoxWatchMs * 4,
                           idOf(*scoring_));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // The dispatcher's box is still up, waiting for the operator's click.
    QVERIFY(xDesktop().window(dispatcherBox).viewable);
}

void TestScandockDesktop::boxOverADialogGivesTheKeysToIt_data()
{
    answeredBoxGivesTheKeysBack_data();
}

void TestScandockDesktop::boxOverADialogGivesTheKeysToIt()
{
    // A dialog of the scoring window is up, modal to that window alone, and the operator has
    // turned from it to his notes when a box of the scoring window itself comes up and takes the
    // keys. However the box is answered, a key or the window manager closing it (Alt+F4, the close
    // button of its frame), the keys go to the dialog, which the scoring window waits on: not to
    // the scoring window the box belongs to, where openbox puts them (IceWM finds the dialog
    // itself), nor back to the notes.
    QFETCH(QString, how);
    QVERIFY(activate(idOf(*scoring_)));
    QDialog dialog(scoring_.get());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(QStringLiteral("PK98 大会設定"));
    auto *field = new QLineEdit(&dialog);
    field->resize(240, 30);
    dialog.resize(300, 120);
    QStringList failures;
    quint32 box = 0;
    std::optional<platform::MsgResult> answer;
    QTimer::singleShot(0, this, [&] {
        if (!QTest::qWaitFor([&] { return focusedWindow() == idOf(dialog); }, kWindowTimeoutMs)) {
            failures << QStringLiteral("the dialog did not take the keys, %1 has them")
                            .arg(describeWindow(focusedWindow()));
            dialog.reject();
            return;
        }
        // The operator turns to his notes meanwhile.
        if (!activate(idOf(*notes_)) ||
            !QTest::qWaitFor([&] { return focusedWindow() == idOf(*notes_); }, kWindowTimeoutMs))
            failures << QStringLiteral("the notes did not take the keys, %1 has them")
                            .arg(describeWindow(focusedWindow()));
        QTimer::singleShot(0, this, [&] {
            const auto boxUp = [&] {
                QWidget *modal = QApplication::activeModalWidget();
                return modal && modal != &dialog;
            };
            if (!QTest::qWaitFor(boxUp, kWindowTimeoutMs))
                return;
            box = idOf(*QApplication::activeModalWidget());
            if (!QTest::qWaitFor([&] { return focusedWindow() == box; }, kWindowTimeoutMs))
                failures << QStringLiteral("the box did not take the keys, %1 has them")
                                .arg(describeWindow(focusedWindow()));
            answerBox(box, how, failures);
        });
        answer = platform::msgBox(QStringLiteral("このカードを登録しますか"),
                                  platform::MsgButtons::OkCancel, platform::MsgIcon::Question,
                                  QStringLiteral("PK98 登録確認"), 1, scoring_.get());
        if (!QTest::qWaitFor([&] { return focusedWindow() == idOf(dialog); }, kWindowTimeoutMs))
            failures << QStringLiteral("after the box the keys are with %1, not the dialog")
                            .arg(describeWindow(focusedWindow()));
        QElapsedTimer watched;
        watched.start();
        failures += watchFocus([&] { return watched.elapsed() >= kBoxWatchMs; }, kBoxWatchMs * 4,
                               idOf(dialog));
        dialog.accept();
    });
    dialog.exec();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(box != 0);
    QCOMPARE(answer,
             how == QLatin1String("enter") ? platform::MsgResult::Ok : platform::MsgResult::Cancel);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TestScandockDesktop)
#include "tst_scandock_desktop.moc"
