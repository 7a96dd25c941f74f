// The entry program with a real input method: ibus with the Anthy engine in hiragana mode, on an
// X server with a window manager and a D-Bus session of the test's own, the program started as
// an operator starts it (QT_IM_MODULE=ibus) on a copy of the samples. Romaji typed into 氏名 is
// converted there and its reading goes to ふりがな; digits typed into the birth date go into its
// year, month and day boxes (they keep the input method off) and digits typed into the postal box
// stand there as 0-9 (the input method gives full-width digits); the card registered holds each
// text in its own field and nothing in another. When ibus cannot be started the test fails and
// says why.
#include "TestSupport.h"
#include "XDesktop.h"

#include "common/EventFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using testsupport::XDesktop;

namespace {

// Generous: the machine running the tests may be busy.
constexpr int kStartTimeoutMs = 120000;
constexpr int kToolTimeoutMs = 60000;
constexpr int kSettleTimeoutMs = 60000;
constexpr int kPollMs = 200;

// Waits (polling) until `ready` holds; false when it did not within timeoutMs.
bool pollUntil(const std::function<bool()> &ready, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

QString tail(const QString &path, int chars = 1500)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log: %1)").arg(f.errorString());
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(chars)).trimmed();
}

// A D-Bus session and an ibus daemon of their own, with the Anthy engine chosen in hiragana mode,
// for the programs shown on one X desktop. Its settings and caches live in a folder of its own.
class InputMethodSession
{
public:
    ~InputMethodSession() { stop(); }

    bool start(const XDesktop &desktop, QString *why)
    {
        if (!home_.isValid()) {
            *why = QStringLiteral("no folder for the input method's settings: %1")
                       .arg(home_.errorString());
            return false;
        }
        env_ = desktop.programEnvironment(QProcessEnvironment::systemEnvironment());
        env_.insert(QStringLiteral("HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env_.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // The engine is a Python program of the system, with the system's GObject bindings: it
        // runs on the system's Python, not on one the user's PATH puts first.
        env_.insert(QStringLiteral("PATH"),
                    QStringLiteral("/usr/bin:/bin:") + env_.value(QStringLiteral("PATH")));
        // The settings from a key file of the session's own, read by ibus and by the engine.
        env_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        if (!writeSettings(why) || !startBus(why) || !startDaemon(why) || !chooseAnthy(why))
            return false;
        return true;
    }

    // The environment of a program that types through this input method.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = env_;
        env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
        env.insert(QStringLiteral("IBUS_ADDRESS"), address_);
        env.remove(QStringLiteral("LC_ALL"));
        return env;
    }

    void stop()
    {
        for (QProcess *p : {&daemon_, &bus_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }

    // The input context that has the focus in ibus (a client's, once its window and a box that
    // takes the input method have the focus; the ibus tools' own before that); empty when ibus
    // does not answer.
    QString focusedContext() const
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--bus=") + address_, QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=org.freedesktop.IBus"),
                 QStringLiteral("/org/freedesktop/IBus"),
                 QStringLiteral("org.freedesktop.IBus.CurrentInputContext")});
        if (!p.waitForStarted(kToolTimeoutMs) || !p.waitForFinished(kToolTimeoutMs)) {
            p.kill();
            p.waitForFinished(5000);
            return {};
        }
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("object path \"([^\"]+)\""))
                .match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1) : QString();
    }

    QString daemonLog() const { return tail(home_.filePath(QStringLiteral("ibus-daemon.log"))); }

private:
    // An ibus command line tool run in the session; its output, trimmed (empty when it failed).
    QString ibus(const QStringList &args, bool *ok = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("ibus"), args);
        const bool done = p.waitForStarted(kToolTimeoutMs) && p.waitForFinished(kToolTimeoutMs);
        if (!done) {
            p.kill();
            p.waitForFinished(5000);
        }
        if (ok)
            *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    bool writeSettings(QString *why)
    {
        const QString folder = home_.filePath(QStringLiteral("config/glib-2.0/settings"));
        QFile f(folder + QStringLiteral("/keyfile"));
        const QByteArray settings = "[org/freedesktop/ibus/engine/anthy/common]\n"
                                    "input-mode=0\n" // hiragana
                                    "\n"
                                    "[desktop/ibus/general]\n"
                                    "preload-engines=['anthy']\n"
                                    "engines-order=['anthy']\n";
        if (!QDir().mkpath(folder) || !f.open(QIODevice::WriteOnly) ||
            f.write(settings) != settings.size() || !f.flush()) {
            *why = QStringLiteral("the input method's settings could not be written to %1: %2")
                       .arg(f.fileName(), f.errorString());
            return false;
        }
        return true;
    }

    bool startBus(QString *why)
    {
        bus_.setProcessEnvironment(env_);
        bus_.setStandardErrorFile(home_.filePath(QStringLiteral("dbus-daemon.log")));
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(kToolTimeoutMs)) {
            *why = QStringLiteral("dbus-daemon could not be started: %1").arg(bus_.errorString());
            return false;
        }
        QByteArray out;
        const bool told = pollUntil(
            [&] {
                bus_.waitForReadyRead(kPollMs);
                out += bus_.readAllStandardOutput();
                return out.contains('\n') || bus_.state() == QProcess::NotRunning;
            },
            kStartTimeoutMs);
        const QString address = QString::fromUtf8(out).trimmed();
        if (!told || address.isEmpty()) {
            *why = QStringLiteral("the session's dbus-daemon never told its address: %1")
                       .arg(tail(home_.filePath(QStringLiteral("dbus-daemon.log"))));
            return false;
        }
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        return true;
    }

    bool startDaemon(QString *why)
    {
        daemon_.setProcessEnvironment(env_);
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.setStandardOutputFile(home_.filePath(QStringLiteral("ibus-daemon.log")));
        daemon_.start(QStringLiteral("ibus-daemon"),
                      {QStringLiteral("--panel=disable"),
                       QStringLiteral("--emoji-extension=disable"),
                       // A socket whose name is short enough for every client's D-Bus library
                       // (one in a folder of the test's home may be too long a name for it).
                       QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath(),
                       QStringLiteral("--verbose")});
        if (!daemon_.waitForStarted(kToolTimeoutMs)) {
            *why = QStringLiteral("ibus-daemon could not be started (the packages ibus and "
                                  "ibus-anthy, scripts/setup): %1")
                       .arg(daemon_.errorString());
            return false;
        }
        // The daemon answers once it has read its engines; Anthy's is listed by running it.
        QString engines;
        const bool listed = pollUntil(
            [&] {
                if (daemon_.state() == QProcess::NotRunning)
                    return true;
                engines = ibus({QStringLiteral("list-engine")});
                return engines.contains(QRegularExpression(QStringLiteral("^\\s*anthy\\s"),
                                                           QRegularExpression::MultilineOption));
            },
            kStartTimeoutMs);
        if (daemon_.state() == QProcess::NotRunning) {
            *why = QStringLiteral("ibus-daemon ended at start: %1").arg(daemonLog());
            return false;
        }
        if (!listed) {
            *why =
                QStringLiteral("ibus-daemon never offered the Anthy engine (package ibus-anthy); "
                               "it lists \"%1\"; its log: %2")
                    .arg(engines.left(300), daemonLog());
            return false;
        }
        address_ = ibus({QStringLiteral("address")});
        if (address_.isEmpty() || address_ == QLatin1String("(null)")) {
            *why = QStringLiteral("ibus-daemon tells no address: %1").arg(daemonLog());
            return false;
        }
        return true;
    }

    bool chooseAnthy(QString *why)
    {
        QString engine;
        const bool chosen = pollUntil(
            [&] {
                if ((engine = ibus({QStringLiteral("engine")})) == QLatin1String("anthy"))
                    return true;
                ibus({QStringLiteral("engine"), QStringLiteral("anthy")});
                return false;
            },
            kStartTimeoutMs);
        if (!chosen) {
            *why = QStringLiteral("ibus never took the Anthy engine (its engine: \"%1\"); its "
                                  "log: %2")
                       .arg(engine, daemonLog());
            return false;
        }
        return true;
    }

    QTemporaryDir home_{QDir::homePath() + QStringLiteral("/ibus-XXXXXX")};
    QProcessEnvironment env_;
    QString address_;
    QProcess bus_;
    QProcess daemon_;
};

} // namespace

class TstEntryInputMethod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void romajiAndDigitsStayInTheirFields();

private:
    // The entry program started on a fresh copy of the samples in `home`, typing through the
    // input method; its main window once framed (0 when it never showed).
    quint32 startEntry(const QString &home);

    const XDesktop *desktop_ = nullptr;
    std::unique_ptr<InputMethodSession> ime_;
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QProcess> program_;
};

void TstEntryInputMethod::initTestCase()
{
    desktop_ = &testsupport::xDesktop();
    ime_ = std::make_unique<InputMethodSession>();
    QString why;
    QVERIFY2(ime_->start(*desktop_, &why),
             qPrintable(QStringLiteral("the input method could not be started: ") + why));
}

void TstEntryInputMethod::cleanupTestCase()
{
    cleanup();
    ime_.reset();
}

void TstEntryInputMethod::cleanup()
{
    if (program_) {
        program_->kill();
        program_->waitForFinished(10000);
        program_.reset();
    }
}

quint32 TstEntryInputMethod::startEntry(const QString &home)
{
    if (!testsupport::copyFolder(
            qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"), home))
        return 0;
    runtime_ = std::make_unique<QTemporaryDir>();
    program_ = std::make_unique<QProcess>();
    QProcessEnvironment env = ime_->programEnvironment();
    env.insert(QStringLiteral("TRIAL_HOME"), home);
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime_->path());
    env.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    program_->setProcessEnvironment(env);
    program_->setProcessChannelMode(QProcess::ForwardedChannels);
    const QString before = ime_->focusedContext();
    program_->start(qEnvironmentVariable("TRIAL_BIN_DIR") + QStringLiteral("/prjVek98"));
    if (!program_->waitForStarted(kToolTimeoutMs))
        return 0;
    const quint32 main = desktop_->waitForFramed(QStringLiteral("^Users[0-9]+$"), kStartTimeoutMs);
    if (!main)
        return 0;
    // The keys go through ibus once the program's input context has the focus there: the window
    // active, the caret in the licence field.
    bool activated = false;
    desktop_->tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)},
        &activated);
    QString now;
    if (!activated || !pollUntil(
                          [&] {
                              now = ime_->focusedContext();
                              return !now.isEmpty() && now != before;
                          },
                          kStartTimeoutMs)) {
        qWarning("the entry program's input context never took the focus in ibus (%s, before "
                 "the program %s); ibus: %s",
                 qPrintable(now), qPrintable(before), qPrintable(ime_->daemonLog()));
        return 0;
    }
    return main;
}

// On a new card the licence field has the caret; Enter goes on to the class, then past the empty
// class and bib to the prefecture and to 氏名. There "yamada", Space and Enter convert and commit
// 山田; Enter twice goes through ふりがな to the birth date, where 050312 fills the year, month and
// day; Enter leaves it for the postal box, where 1000001 is committed with Enter and Enter again
// looks the code up. F1 registers the card.
void TstEntryInputMethod::romajiAndDigitsStayInTheirFields()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const quint32 main = startEntry(home.path());
    QVERIFY2(main, "the entry window never showed, or never typed through ibus");
    const XDesktop &x = *desktop_;
    const auto keys = [&](const QStringList &k) {
        QVERIFY2(x.keys(main, k), qPrintable(k.join(QLatin1Char(' '))));
    };
    const auto type = [&](const QString &text) { QVERIFY2(x.type(main, text), qPrintable(text)); };
    keys({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    type(QStringLiteral("yamada"));
    keys({QStringLiteral("space"), QStringLiteral("Return"), QStringLiteral("Return"),
          QStringLiteral("Return")});
    type(QStringLiteral("050312"));
    keys({QStringLiteral("Return")});
    type(QStringLiteral("1000001"));
    keys({QStringLiteral("Return"), QStringLiteral("Return")});
    keys({QStringLiteral("F1")});

    // The working copy holds the rider once the registration has written it.
    const QString workCopy = home.filePath(QStringLiteral("BASE/VEKBASE/Rider.ve_"));
    common::RiderRecord rider;
    QString error;
    const bool registered = pollUntil(
        [&] {
            return common::lastRecordNo(workCopy) >= 2 &&
                   common::readRider(workCopy, 2, rider, &error) && !rider.RiderName.isEmpty();
        },
        kSettleTimeoutMs);
    QVERIFY2(registered,
             qPrintable(QStringLiteral("no rider was registered in %1 %2").arg(workCopy, error)));
    const auto trimmed = [](const QString &s) { return s.trimmed(); };
    QCOMPARE(trimmed(rider.RiderName), QStringLiteral("山田"));
    QCOMPARE(trimmed(rider.NameReading), QStringLiteral("ﾔﾏﾀﾞ"));
    // Stored as the year and the month and day right-aligned in two places each.
    QCOMPARE(rider.BirthDate, QStringLiteral("1993 312"));
    QCOMPARE(trimmed(rider.PostalCode), QStringLiteral("100-0001"));
    // The lookup of 100-0001 filled the address and, the prefecture field being empty, the
    // prefecture.
    QVERIFY2(!trimmed(rider.Address1).isEmpty(), "the postal lookup found no address");
    QCOMPARE(trimmed(rider.Prefecture), QStringLiteral("東京都"));
    // Nothing typed went into another field.
    const std::pair<const char *, QString> others[] = {{"licence", rider.LicenceNo},
                                                       {"address 2", rider.Address2},
                                                       {"phone", rider.Phone},
                                                       {"club", rider.Club},
                                                       {"emergency phone", rider.EmergencyPhone},
                                                       {"entry fee", rider.EntryFee},
                                                       {"renewal date", rider.RenewalDate},
                                                       {"remarks", rider.Remarks},
                                                       {"assistant", rider.AssistantName}};
    for (const auto &[field, text] : others)
        QVERIFY2(
            trimmed(text).isEmpty(),
            qPrintable(
                QStringLiteral("\"%1\" went into the %2 field").arg(text, QLatin1String(field))));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstEntryInputMethod)
#include "tst_entry_inputmethod.moc"
