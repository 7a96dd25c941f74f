/*
 * Gives tests a private environment and stands in for the people and devices a program talks to.
 * The environment variables, message box responder, beep hook, pseudo-terminal process and active
 * window are process-wide or external state, so each is held by an object whose destructor puts it
 * back or stops it. Keyboard and input method input is sent to a widget as Qt events: a script is
 * split by imeSteps and replayed by sendIme, which commitText also uses for a single commit. A
 * start-up function gives each test application the keyboard rules before its tests run.
 */
#include "TestSupport.h"

#include "platform/KeyboardRules.h"
#include "platform/sjis.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QWidget>

namespace testsupport {

// The old values are read in the initializer list, before the body overwrites the variables. Code
// that reads either variable earlier than this still sees the old folder.
TestEnv::TestEnv() : oldHome_(qgetenv("TRIAL_HOME")), oldRuntime_(qgetenv("TRIAL_RUNTIME"))
{
    qputenv("TRIAL_HOME", home_.path().toLocal8Bit());
    qputenv("TRIAL_RUNTIME", runtime_.path().toLocal8Bit());
}

PtyPair::PtyPair(const TestEnv &env)
    : a_(env.file(QStringLiteral("ttyA"))), b_(env.file(QStringLiteral("ttyB")))
{
}

PtyPair::~PtyPair()
{
    // Asks the process to end and waits up to three seconds, so the pair is normally gone before
    // the members are destroyed.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        process_.waitForFinished(3000);
    }
}

bool PtyPair::start(QString *why)
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty()) {
        *why = QStringLiteral("socat is not installed: the test needs a pseudo-terminal pair; "
                              "scripts/setup installs it (package socat)");
        return false;
    }
    // ignoreeof: a side closed by the program under test does not end the pair.
    process_.start(socat, {QStringLiteral("pty,raw,echo=0,ignoreeof,link=") + a_,
                           QStringLiteral("pty,raw,echo=0,ignoreeof,link=") + b_});
    if (!process_.waitForStarted(kWaitMs)) {
        *why = QStringLiteral("socat did not start: %1").arg(process_.errorString());
        return false;
    }
    // A started process has not necessarily made its links yet. Both paths are polled every 10 ms
    // until they exist, so a caller that gets true can open either side at once.
    const QDeadlineTimer deadline(kWaitMs);
    while (!(QFile::exists(a_) && QFile::exists(b_))) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
            *why = QStringLiteral("socat made no pseudo-terminal pair: %1")
                       .arg(QString::fromLocal8Bit(process_.readAllStandardError()).trimmed());
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

TestEnv::~TestEnv()
{
    // A null value means the variable was not set, which differs from set but empty. Testing
    // isEmpty() instead would remove a variable that was there with an empty value.
    if (oldHome_.isNull())
        qunsetenv("TRIAL_HOME");
    else
        qputenv("TRIAL_HOME", oldHome_);
    if (oldRuntime_.isNull())
        qunsetenv("TRIAL_RUNTIME");
    else
        qputenv("TRIAL_RUNTIME", oldRuntime_);
}

QString TestEnv::writeFile(const QString &name, const QByteArray &bytes) const
{
    QString path = file(name);
    // The name may contain subfolders; they are made first because opening a file for writing does
    // not create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray TestEnv::readFile(const QString &name) const
{
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

platform::MsgResult defaultAnswer(const platform::MsgBoxRequest &req)
{
    using R = platform::MsgResult;
    // The rows are indexed by the numeric value of req.buttons, so their order must follow that
    // enumeration, and within a row the buttons stand in the order defaultButton counts them.
    static const QList<QList<R>> order = {{R::Ok},
                                          {R::Ok, R::Cancel},
                                          {R::Abort, R::Retry, R::Ignore},
                                          {R::Yes, R::No, R::Cancel},
                                          {R::Yes, R::No},
                                          {R::Retry, R::Cancel}};
    const auto &buttons = order[static_cast<int>(req.buttons)];
    // defaultButton counts from 1 and is clamped to the row. In the row Yes, No, Cancel a 2 gives
    // index 1, No; a 0 is raised to 1 and gives Yes, and a 5 is lowered to 3 and gives Cancel.
    return buttons[qBound(1, req.defaultButton, int(buttons.size())) - 1];
}

Qt::Key keyOf(QChar ch)
{
    // Control and non-ASCII characters have no key code here; the receiver must take them from the
    // event's text.
    if (ch.unicode() >= 0x80 || !ch.isPrint())
        return Qt::Key_unknown;
    const char c = ch.toLatin1();
    if (c >= 'a' && c <= 'z')
        return Qt::Key(Qt::Key_A + (c - 'a'));
    if (c >= 'A' && c <= 'Z')
        return Qt::Key(Qt::Key_A + (c - 'A'));
    // Qt's codes for the remaining printable ASCII characters equal the characters themselves: "1"
    // is 0x31, which is Qt::Key_1. Letters were handled above because both cases share one code.
    return Qt::Key(ch.unicode());
}

MsgBoxRecorder::MsgBoxRecorder()
{
    platform::setMsgBoxResponder([this](const platform::MsgBoxRequest &req) {
        boxes_.append(req);
        // A box shown over another one takes the focus from that box, not from the window.
        QPointer<QWidget> focused =
            takesFocus_ && boxesUp_ == 0 ? QApplication::focusWidget() : nullptr;
        // Counted up before the focus-out is sent, since a handler of that event may itself raise
        // a box. That inner call then sees 1 and sends no focus events of its own.
        ++boxesUp_;
        if (focused) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(focused, &out);
        }
        // The answer is taken after the focus-out, so a box raised by that event takes its answer
        // first. With Yes and No queued, the outer box is recorded first, the inner one gets Yes
        // and the outer one No.
        const auto answer = [&] {
            if (!answers_.isEmpty())
                return answers_.takeFirst();
            return defaultAnswer(req);
        }();
        --boxesUp_;
        // The pointer is checked again because a handler may have deleted the widget while the box
        // was up.
        if (focused) {
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(focused, &in);
        }
        return answer;
    });
    platform::setBeepHook([this] { ++beeps_; });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    // Both hooks capture this recorder, so they must be cleared before it goes.
    platform::setMsgBoxResponder({});
    platform::setBeepHook({});
}

void typeText(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size()) {
            // A character beyond the 16-bit range arrives as one key with both halves.
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, 2), Qt::NoModifier);
            ++i;
            continue;
        }
        // Each line end character presses Return, so "\r\n" presses it twice.
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            QTest::keyClick(w, Qt::Key_Return);
            continue;
        }
        QTest::sendKeyEvent(QTest::Click, w, keyOf(ch), QString(ch), Qt::NoModifier);
    }
}

void commitText(QWidget *w, const QString &text, const QString &preedit)
{
    QStringList steps;
    if (!preedit.isEmpty())
        steps << preedit;
    // The composition, when given, is shown before the commit replaces it: text 件 with preedit けn
    // becomes the steps "けn" and "=件".
    sendIme(w, steps << QLatin1Char('=') + text);
}

QStringList imeSteps(const QString &script)
{
    // Empty parts are dropped, so doubled or trailing spaces do no harm, and an emptied
    // composition needs the visible mark "_". The script "けn =件 _" becomes "けn", "=件" and an empty
    // step.
    QStringList steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &step : steps)
        if (step == QStringLiteral("_"))
            step.clear();
    return steps;
}

QList<ImeConversion> romajiConversions()
{
    // Both prefixes end in a space so that further steps can be appended directly; without it the
    // last step would merge with the next one.
    const QString yamada = QStringLiteral("y や やm やま やまd やまだ ");
    const QString hasegawa = QStringLiteral("h は はs はせ はせg はせが はせがw はせがわ はせがわk "
                                            "はせがわけ はせがわけn はせがわけんt はせがわけんた "
                                            "はせがわけんたr はせがわけんたろ はせがわけんたろう "
                                            "長谷川健太郎 =長谷川 けんたろう 健太郎 ");
    // Each row holds the tag, the script, the text left in the box and the expected half-width
    // reading. The text is the row's "=" steps joined: "=長谷川" and later "=健太郎" give 長谷川健太郎.
    return {
        // ken Space Enter: the "n" still pending when the composition is converted.
        {"ken converted", QStringLiteral("k け けn 件 =件 _"), QStringLiteral("件"),
         QStringLiteral("ｹﾝ")},
        {"kenn converted", QStringLiteral("k け けn けん 件 =件 _"), QStringLiteral("件"),
         QStringLiteral("ｹﾝ")},
        // The same keys in full-width romaji mode: the pending letter is a full-width "ｎ".
        {"ken converted, full-width n", QStringLiteral("ｋ け けｎ 件 =件 _"), QStringLiteral("件"),
         QStringLiteral("ｹﾝ")},
        {"yamadajun converted, full-width n",
         yamada + QStringLiteral("やまだｊ やまだじゅ やまだじゅｎ 山田潤 =山田潤 _"),
         QStringLiteral("山田潤"), QStringLiteral("ﾔﾏﾀﾞｼﾞｭﾝ")},
        {"yamadajun converted",
         yamada + QStringLiteral("やまだj やまだじゅ やまだじゅn 山田潤 =山田潤 _"),
         QStringLiteral("山田潤"), QStringLiteral("ﾔﾏﾀﾞｼﾞｭﾝ")},
        {"ijuuin converted",
         QStringLiteral("い いj いじゅ いじゅう いじゅうい いじゅういn 伊集院 =伊集院 _"),
         QStringLiteral("伊集院"), QStringLiteral("ｲｼﾞｭｳｲﾝ")},
        // kyouko Space Space Enter: small kana, the second candidate.
        {"kyouko converted", QStringLiteral("k ky きょ きょう きょうk きょうこ 強固 京子 =京子 _"),
         QStringLiteral("京子"), QStringLiteral("ｷｮｳｺ")},
        // ken Enter: the input method commits the kana, turning the "n" into ん.
        {"ken committed as kana", QStringLiteral("k け けn =けん _"), QStringLiteral("けん"),
         QStringLiteral("ｹﾝ")},
        // yamadak Enter: a pending letter other than "n" is no part of the reading.
        {"pending k committed", yamada + QStringLiteral("やまだk =やまだk _"),
         QStringLiteral("やまだk"), QStringLiteral("ﾔﾏﾀﾞ")},
        // yamada Escape 1 Enter; yamada emptied by Backspace, 1 Enter.
        {"cancelled, then a digit", yamada + QStringLiteral("_ １ =１ _"), QStringLiteral("１"),
         QString()},
        {"emptied, then a digit", yamada + QStringLiteral("やま や _ １ =１ _"),
         QStringLiteral("１"), QString()},
        // yamada Space Enter, twice.
        {"same reading twice",
         yamada + QStringLiteral("山田 =山田 _ ") + yamada + QStringLiteral("山田 =山田 _"),
         QStringLiteral("山田山田"), QStringLiteral("ﾔﾏﾀﾞ")},
        // Space, Shift+Down (the first segment committed, the rest shown again and converted),
        // Enter; or the rest cancelled with Escape twice.
        {"first segment, then the rest", hasegawa + QStringLiteral("=健太郎 _"),
         QStringLiteral("長谷川健太郎"), QStringLiteral("ﾊｾｶﾞﾜｹﾝﾀﾛｳ")},
        {"first segment, rest cancelled", hasegawa + QStringLiteral("けんたろう _"),
         QStringLiteral("長谷川"), QStringLiteral("ﾊｾｶﾞﾜ")},
    };
}

void addRomajiConversionRows()
{
    // The columns must exist before the first row, and each row streams its values in this order.
    // The steps stay one script string, which the test splits with imeSteps.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    for (const ImeConversion &c : romajiConversions())
        QTest::newRow(c.tag) << c.steps << c.text << c.reading;
}

void sendIme(QWidget *w, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1Char('='))) {
            // A commit event carries an empty composition, so it inserts the text after "=" and
            // ends what was being composed.
            QInputMethodEvent ev;
            ev.setCommitString(step.mid(1));
            QCoreApplication::sendEvent(w, &ev);
        } else {
            // The step replaces the whole composition, not just its last letter; an empty step
            // clears it without inserting anything.
            QInputMethodEvent ev(step, {});
            QCoreApplication::sendEvent(w, &ev);
        }
    }
}

QWidget *clickInWindow(QWidget *window, const QPoint &at)
{
    // Finds the child under the point, as a real click would. Where there is no child nothing is
    // clicked and the result is null. The point is converted because mouseClick expects the hit
    // widget's own coordinates.
    QWidget *hit = window->childAt(at);
    if (hit)
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, at));
    return hit;
}

bool copyFolder(const QString &from, const QString &to)
{
    // The iterator yields a folder before its contents, so each subfolder exists when its files
    // are copied. The target folder itself is not made for files lying directly in the source.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        // QFile::copy does not overwrite, so a file already at the target makes the copy fail. The
        // first failure ends the run and leaves what was copied so far.
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

QByteArray cp932(const QString &text)
{
    // The encoder is handed UTF-8, which is what toStdString produces.
    return QByteArray::fromStdString(platform::sjis::encode(text.toStdString()));
}

ActiveForCheck::ActiveForCheck(QWidget *window) : before_(QApplication::activeWindow())
{
    // A window already active is left alone. Otherwise activation is requested and waited for,
    // because the window system may grant it later; active_ stays false when the wait runs out.
    active_ = QApplication::activeWindow() == window;
    if (active_)
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    active_ = QTest::qWaitForWindowActive(window, kWaitMs);
}

ActiveForCheck::~ActiveForCheck()
{
    // Does nothing when no window was active before or when that window is active again.
    if (before_ && before_ != QApplication::activeWindow()) {
        before_->activateWindow();
        QApplication::setActiveWindow(before_);
    }
}

} // namespace testsupport

namespace {

// A test process's windows keep the keyboard's rules every program starts with (prepareProgram).
void startWithTheProgramsKeyboardRules()
{
    platform::useKeyboardRules();
}

} // namespace

// Registered with Qt to run while the application object is constructed, so a test has nothing to
// call.
Q_COREAPP_STARTUP_FUNCTION(startWithTheProgramsKeyboardRules)
