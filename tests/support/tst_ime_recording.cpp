// The input method's events ImeReplay.h replays (ImeRoads.json), taken from the real daemon:
// ibus with the Anthy engine in hiragana mode, on an X server with a window manager and a D-Bus
// session of the test's own, typing into the recording window (trial_imerecorder, a plain text
// box with a second box after it and another window). For each recording of the file the same
// keys are typed with xdotool and the composition ended the same way (Enter; a click on the
// second box; the other window activated, then the recording window again), and the events that
// reach the boxes must be those kept: the input method's commits in their order, each with the
// composition shown before it, the key events in their order, the focus and activation events in
// theirs, and the boxes' texts after it. The daemon's replies to the key presses and its
// composition updates may come in either order between the streams, a busy daemon may send one
// update for several keys, and the empty updates it sends after a commit or on the focus vary in
// number: these are not compared. Each recording replayed (ImeReplay.h) into a plain text box
// leaves it, and the box after it, as the daemon left the recording window's boxes.
//
// To record the file again (another ibus or Anthy, more keys), add or change the keys and ends in
// the file and run this test with TRIAL_IME_RECORD=1:
//     TRIAL_IME_RECORD=1 ctest --test-dir build -R tst_ime_recording --output-on-failure
// which writes every recording of the file afresh from the daemon.
#include "ImeReplay.h"
#include "InputMethodSession.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTest>

#include <memory>

using testsupport::pollUntil;

namespace {

const QString kFile = QStringLiteral(TRIAL_IME_ROADS_FILE);
// How long the boxes must get no event before a recording is taken as ended.
constexpr int kQuietMs = 1500;

QString withoutLineEnds(const QString &keys)
{
    QString s = keys;
    s.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    return s;
}

// The three streams of a recording, each in its order: the input method's, the keys', the
// focus's and activation's. Only what reaches the program's own boxes and windows directly.
QStringList streams(const QJsonArray &events)
{
    QString ime, keys, focus;
    QString composing;
    for (const QJsonValue &v : events) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("depth")).toInt() != 0)
            continue;
        const QString type = e.value(QStringLiteral("type")).toString();
        const QString to = e.value(QStringLiteral("to")).toString();
        if (type == QLatin1String("InputMethod")) {
            const QString preedit = e.value(QStringLiteral("preedit")).toString();
            const QString commit = e.value(QStringLiteral("commit")).toString();
            if (!commit.isEmpty()) {
                ime += QStringLiteral("%1[%2|%3] ").arg(to, composing, commit);
                composing.clear();
            } else if (!preedit.isEmpty()) {
                composing = preedit;
            }
        } else if (type.startsWith(QLatin1String("Key")) ||
                   type == QLatin1String("ShortcutOverride"))
            keys += QStringLiteral("%1 %2 %3 %4; ")
                        .arg(type, to)
                        .arg(e.value(QStringLiteral("key")).toInt())
                        .arg(e.value(QStringLiteral("modifiers")).toInt());
        else
            focus += QStringLiteral("%1 %2 %3; ")
                         .arg(type, to)
                         .arg(e.value(QStringLiteral("reason")).toInt());
    }
    if (!composing.isEmpty())
        ime += QStringLiteral("[%1|] ").arg(composing);
    return {ime, keys, focus};
}

// The file with each event on a line of its own.
QByteArray formatted(const QJsonObject &root)
{
    QByteArray out = "{\n  \"how\": " +
                     QJsonDocument(QJsonArray{root.value(QStringLiteral("how"))})
                         .toJson(QJsonDocument::Compact)
                         .mid(1)
                         .chopped(1) +
                     ",\n  \"sequences\": [\n";
    const QJsonArray sequences = root.value(QStringLiteral("sequences")).toArray();
    for (qsizetype i = 0; i < sequences.size(); ++i) {
        const QJsonObject s = sequences[i].toObject();
        const auto compact = [](const QJsonValue &v) {
            return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        };
        out += "    {\"keys\": " + compact(s.value(QStringLiteral("keys"))) +
               ", \"end\": " + compact(s.value(QStringLiteral("end"))) +
               ", \"box\": " + compact(s.value(QStringLiteral("box"))) +
               ", \"next\": " + compact(s.value(QStringLiteral("next"))) + ", \"events\": [\n";
        const QJsonArray events = s.value(QStringLiteral("events")).toArray();
        for (qsizetype j = 0; j < events.size(); ++j)
            out += "      " + compact(events[j]) + (j + 1 < events.size() ? ",\n" : "\n");
        out += "    ]}" + QByteArray(i + 1 < sequences.size() ? ",\n" : "\n");
    }
    out += "  ]\n}\n";
    return out;
}

} // namespace

class TstImeRecording : public testsupport::InputMethodTest
{
    Q_OBJECT

private slots:
    void theDaemonSendsWhatIsKept();
    void theReplayGivesWhatTheBoxesShowed();

private:
    // Sends a command to the recording window.
    void command(const QByteArray &line) { recorder()->write(line + '\n'); }
    QProcess *recorder() { return program_.get(); }
    // Reads what the window wrote; the lines.
    void read();
    // The window's state, asked and waited for; empty when it did not answer.
    QJsonObject state();
    // Records the keys ended so; the events, or an empty array with the reason in `why`.
    QJsonArray record(quint32 window, quint32 other, const QString &keys, textroads::ImeEnd end,
                      QString *why);

    QByteArray pending_;
    QList<QByteArray> lines_;
    QStringList shown_; // the boxes' texts after the last recording
};

void TstImeRecording::read()
{
    recorder()->waitForReadyRead(100);
    pending_ += recorder()->readAllStandardOutput();
    while (pending_.contains('\n')) {
        const qsizetype at = pending_.indexOf('\n');
        lines_ << pending_.left(at);
        pending_.remove(0, at + 1);
    }
}

QJsonObject TstImeRecording::state()
{
    const qsizetype from = lines_.size();
    command("state");
    QJsonObject st;
    pollUntil(
        [&] {
            read();
            for (qsizetype i = from; i < lines_.size(); ++i)
                if (lines_[i].startsWith("ST ")) {
                    st = QJsonDocument::fromJson(lines_[i].mid(3)).object();
                    lines_.removeAt(i);
                    return true;
                }
            return recorder()->state() == QProcess::NotRunning;
        },
        testsupport::kImeSettleTimeoutMs);
    return st;
}

QJsonArray TstImeRecording::record(quint32 window, quint32 other, const QString &keys,
                                   textroads::ImeEnd end, QString *why)
{
    const testsupport::XDesktop &x = *desktop_;
    command("begin");
    const bool ready = pollUntil(
        [&] {
            read();
            return lines_.contains("READY") || recorder()->state() == QProcess::NotRunning;
        },
        testsupport::kImeSettleTimeoutMs);
    if (!ready || !lines_.contains("READY")) {
        *why = QStringLiteral("the recording window never got ready");
        return {};
    }
    if (!x.activate(window)) {
        *why = QStringLiteral("the recording window could not be activated");
        return {};
    }
    bool ok = false;
    // Whatever came before the keys (the box emptied, the window activated) is no part of it.
    read();
    lines_.clear();
    x.tool(QStringLiteral("xdotool"),
           {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"),
            QStringLiteral("--"), keys},
           &ok);
    if (!ok) {
        *why = QStringLiteral("xdotool could not type");
        return {};
    }
    // The composition is open once the keys are in: the release of every key typed has come.
    // The releases counted are those of the typed characters only: the Return between them
    // reaches the box as a release too (its text a line end), and counted in their place it let
    // the composition be ended while the last key was still on its way on a busy machine.
    const QString typed = QString(keys).remove(QLatin1Char('\n'));
    const auto releases = [&] {
        int n = 0;
        for (const QByteArray &l : lines_) {
            if (!l.startsWith("EV "))
                continue;
            const QJsonObject e = QJsonDocument::fromJson(l.mid(3)).object();
            const QString text = e.value(QStringLiteral("text")).toString();
            n += e.value(QStringLiteral("depth")).toInt() == 0 &&
                 e.value(QStringLiteral("type")).toString() == QLatin1String("KeyRelease") &&
                 text.size() == 1 && typed.contains(text);
        }
        return n;
    };
    if (!pollUntil(
            [&] {
                read();
                return releases() >= typed.size();
            },
            testsupport::kImeSettleTimeoutMs)) {
        *why = QStringLiteral("the releases of the %1 keys typed never all came (%2 did)")
                   .arg(typed.size())
                   .arg(releases());
        return {};
    }
    const auto activeIs = [&](const QString &name) {
        return pollUntil([&] { return state().value(QStringLiteral("active")).toString() == name; },
                         testsupport::kImeSettleTimeoutMs);
    };
    switch (end) {
    case textroads::ImeEnd::Return:
        x.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, &ok);
        break;
    case textroads::ImeEnd::Click: {
        const QJsonObject st = state();
        x.tool(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"),
                QString::number(st.value(QStringLiteral("nextX")).toInt()),
                QString::number(st.value(QStringLiteral("nextY")).toInt()), QStringLiteral("click"),
                QStringLiteral("1")},
               &ok);
        break;
    }
    case textroads::ImeEnd::Deactivate:
        ok = x.activate(other) && activeIs(QStringLiteral("other")) && x.activate(window) &&
             activeIs(QStringLiteral("window"));
        break;
    }
    if (!ok) {
        *why = QStringLiteral("the composition could not be ended (%1)")
                   .arg(QLatin1String(textroads::imeEndName(end)));
        return {};
    }
    // Ended: nothing composed any more, and no event for a while.
    pollUntil([&] { return state().value(QStringLiteral("preedit")).toString().isEmpty(); },
              testsupport::kImeSettleTimeoutMs);
    qsizetype seen = -1;
    QDeadlineTimer quiet(kQuietMs);
    pollUntil(
        [&] {
            read();
            if (lines_.size() != seen) {
                seen = lines_.size();
                quiet.setRemainingTime(kQuietMs);
            }
            return quiet.hasExpired();
        },
        testsupport::kImeSettleTimeoutMs);
    QJsonArray events;
    for (const QByteArray &l : lines_)
        if (l.startsWith("EV "))
            events.append(QJsonDocument::fromJson(l.mid(3)).object());
    const QJsonObject st = state();
    shown_ = {st.value(QStringLiteral("box")).toString(),
              st.value(QStringLiteral("next")).toString()};
    return events;
}

void TstImeRecording::theDaemonSendsWhatIsKept()
{
    QFile f(kFile);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(kFile));
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonArray sequences = root.value(QStringLiteral("sequences")).toArray();
    QVERIFY2(!sequences.isEmpty(), "the file names no keys to record");
    const bool write = qEnvironmentVariableIntValue("TRIAL_IME_RECORD") == 1;

    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(ime_->programEnvironment());
    program_->setProcessChannelMode(QProcess::SeparateChannels);
    const QString before = ime_->focusedContext();
    program_->start(QCoreApplication::applicationDirPath() + QStringLiteral("/trial_imerecorder"));
    QVERIFY(program_->waitForStarted(testsupport::kImeToolTimeoutMs));
    const quint32 window =
        desktop_->waitForFramed(QStringLiteral("^ImeRecorder$"), testsupport::kImeStartTimeoutMs);
    const quint32 other = desktop_->waitForFramed(QStringLiteral("^ImeRecorderOther$"),
                                                  testsupport::kImeStartTimeoutMs);
    QVERIFY2(window && other, "the recording windows never showed");
    QString why;
    QVERIFY2(ime_->waitForProgramFocus(*desktop_, window, before, &why), qPrintable(why));

    QStringList differences;
    for (qsizetype i = 0; i < sequences.size(); ++i) {
        QJsonObject s = sequences[i].toObject();
        const QString keys = s.value(QStringLiteral("keys")).toString();
        bool known = false;
        textroads::ImeEnd end = textroads::ImeEnd::Return;
        for (textroads::ImeEnd e :
             {textroads::ImeEnd::Return, textroads::ImeEnd::Click, textroads::ImeEnd::Deactivate})
            if (s.value(QStringLiteral("end")).toString() == QLatin1String(imeEndName(e))) {
                end = e;
                known = true;
            }
        QVERIFY2(known, qPrintable(QStringLiteral("%1 ends in no known way").arg(keys)));
        const QJsonArray events = record(window, other, keys, end, &why);
        QVERIFY2(!events.isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2): %3")
                                .arg(withoutLineEnds(keys), QLatin1String(imeEndName(end)), why)));
        if (write) {
            s[QStringLiteral("events")] = events;
            s[QStringLiteral("box")] = shown_.value(0);
            s[QStringLiteral("next")] = shown_.value(1);
            sequences[i] = s;
            continue;
        }
        if (s.value(QStringLiteral("box")).toString() != shown_.value(0) ||
            s.value(QStringLiteral("next")).toString() != shown_.value(1))
            differences << QStringLiteral("%1 (%2): the boxes showed %3 and %4, now %5 and %6")
                               .arg(withoutLineEnds(keys),
                                    QLatin1String(textroads::imeEndName(end)),
                                    s.value(QStringLiteral("box")).toString(),
                                    s.value(QStringLiteral("next")).toString(), shown_.value(0),
                                    shown_.value(1));
        const QStringList got = streams(events);
        const QStringList kept = streams(s.value(QStringLiteral("events")).toArray());
        static const char *const names[] = {"input method", "keys", "focus"};
        for (int k = 0; k < 3; ++k)
            if (got[k] != kept[k])
                differences << QStringLiteral("%1 (%2), %3: kept [%4], the daemon sends [%5]")
                                   .arg(withoutLineEnds(keys),
                                        QLatin1String(textroads::imeEndName(end)),
                                        QLatin1String(names[k]), kept[k], got[k]);
    }
    command("quit");
    if (write) {
        root[QStringLiteral("sequences")] = sequences;
        QSaveFile out(kFile);
        QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(out.errorString()));
        const QByteArray bytes = formatted(root);
        QVERIFY(out.write(bytes) == bytes.size());
        QVERIFY2(out.commit(), qPrintable(out.errorString()));
        qInfo("recorded %lld sequences into %s", qlonglong(sequences.size()), qPrintable(kFile));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

// Each recording replayed into a plain text box of this test, with a second box after it, leaves
// the boxes as the recording window's boxes were left by the daemon.
void TstImeRecording::theReplayGivesWhatTheBoxesShowed()
{
    QFile f(kFile);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(kFile));
    const QJsonArray sequences =
        QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("sequences")).toArray();
    QVERIFY(!sequences.isEmpty());
    QVERIFY(textroads::imeRecordings().size() == sequences.size());
    QWidget window;
    QLineEdit box(&window);
    QLineEdit next(&window);
    box.setObjectName(QStringLiteral("box"));
    next.setObjectName(QStringLiteral("next"));
    next.move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::kWaitMs));
    for (qsizetype i = 0; i < sequences.size(); ++i) {
        const QJsonObject s = sequences[i].toObject();
        const textroads::ImeSequence &seq = textroads::imeRecordings().at(i);
        box.clear();
        next.clear();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::kWaitMs));
        box.setFocus();
        QVERIFY(QTest::qWaitFor([&] { return box.hasFocus(); }, testsupport::kWaitMs));
        QVERIFY2(textroads::replayIme(&box, seq), qPrintable(withoutLineEnds(seq.keys)));
        const QString what = withoutLineEnds(seq.keys) + QStringLiteral(" (") +
                             QLatin1String(textroads::imeEndName(seq.end)) + QLatin1Char(')');
        QVERIFY2(box.text() == s.value(QStringLiteral("box")).toString(),
                 qPrintable(what + QStringLiteral(": ") + box.text()));
        QVERIFY2(next.text() == s.value(QStringLiteral("next")).toString(),
                 qPrintable(what + QStringLiteral(": ") + next.text()));
    }
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstImeRecording)
#include "tst_ime_recording.moc"
