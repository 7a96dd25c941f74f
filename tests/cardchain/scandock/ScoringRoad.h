#pragma once
// The card road's tests with real programs: the scoring program's folder with a meeting, the
// dispatcher's folder beside it, the scoring program and the dispatchers started as processes.
#include "CardImage.h"
#include "CardMessage.h"
#include "EventFileBuilder.h"
#include "ScannedCard.h"
#include "TestSupport.h"

#include "common/BridgeRequests.h"
#include "common/EventFile.h"
#include "platform/messaging.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

namespace msg = platform::messaging;

namespace scoringroad {

inline void stop(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

inline QProcessEnvironment environment(const QString &home, bool boxesToStderr)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("TRIAL_HOME"), home);
    if (boxesToStderr)
        e.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    return e;
}

using scannedcard::cardGrid;

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The scoring program's folder (no serial reader, masters, a meeting of event 5 with class 1 in
// slot 0: 4 laps, 10 sections), the dispatcher's folder beside it, the scoring program started
// on the meeting, and the dispatchers started on scanned images.
class Road
{
public:
    explicit Road(const QList<std::pair<QString, int>> &riders)
    {
        bin = qEnvironmentVariable("TRIAL_BIN_DIR");
        scoringHome = env.home() + "/pk98";
        dockHome = env.home() + "/dock";
        QDir().mkpath(scoringHome);
        QDir().mkpath(dockHome);
        ini = (scoringHome + "/Pk98setUp.ini").toStdString();
        cardmessage::noSerialPorts(QString::fromStdString(ini), scoringHome + "/nodev");
        platform::profile::putString(ini, "Scanner", "FileSizeMin", " 1KB");
        platform::profile::putString(ini, "Scanner", "FileSizeMax", " 900KB");
        ok = writeBytes(scoringHome + "/OZR.FIL",
                        testsupport::cp932("5,#TRUE#,\"地方選手権\"\r\n")) &&
             writeBytes(scoringHome + "/OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IA\"\r\n")) &&
             // The dispatcher finds the scoring program's settings through the bridge's file.
             writeBytes(dockHome + "/Kartolink.ini",
                        "[bike]\r\ninstall_folder=" + scoringHome.toUtf8() + "\r\n");
        testsupport::EventFileBuilder b;
        b.event(5).slot(0, 1, 4, 10);
        for (const auto &[name, bib] : riders)
            b.rider(name).inClass(1, bib);
        meeting = b.write(scoringHome + "/VekData/Meet.vek");
    }
    ~Road()
    {
        for (auto &p : dispatchers)
            stop(*p);
        stop(scoring);
    }

    // Starts the scoring program (on the meeting, or with none open); its boxes go to standard
    // error, those named in answers are answered later (lines "title|ms|button"). True once its
    // window is published.
    bool startScoring(const QString &answers = QString(), bool onMeeting = true)
    {
        QProcessEnvironment e = environment(scoringHome, true);
        if (!answers.isEmpty())
            e.insert(QStringLiteral("TRIAL_MSGBOX_ANSWER"), answers);
        scoring.setProcessEnvironment(e);
        scoring.start(bin + "/Pk98Project", onMeeting ? QStringList{meeting} : QStringList());
        return scoring.waitForStarted(30000) &&
               QTest::qWaitFor(
                   [&] {
                       const msg::Handle w = scoringWindow();
                       const auto info = msg::windowInfo(w);
                       return info && info->pid == scoring.processId() &&
                              (!onMeeting || msg::GetWindowText(w) == "Meet");
                   },
                   60000) &&
               QTest::qWaitFor(
                   [&] {
                       msg::Message startedUp;
                       startedUp.msg = common::bridge::kStartedUp;
                       return msg::send(scoringWindow(), startedUp) ==
                              std::optional<std::int64_t>(common::bridge::kDone);
                   },
                   60000);
    }
    // The scoring window published in the settings file (0 when none).
    msg::Handle scoringWindow() const
    {
        const std::string recept = platform::profile::getString(ini, "Pk98Hwnd", "ReceptHD");
        return msg::GetParent(msg::Handle(std::strtol(recept.c_str(), nullptr, 10)));
    }
    // A card image drawn in the scan folder; its path.
    QString drawCard(const QString &name, const std::string &grid)
    {
        cardimage::CardDrawing drawing;
        drawing.grid = grid;
        const QString image = env.home() + "/scan/" + name;
        QDir().mkpath(env.home() + "/scan");
        return cardimage::writeImage(image.toStdString(), cardimage::drawCard(drawing)) ? image
                                                                                        : QString();
    }
    // A dispatcher started on an image, from the given folder (the suite's programs by default),
    // held back loadDelayMs after its start.
    QProcess &scan(const QString &image, const QString &from = QString(), int loadDelayMs = 0)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = environment(dockHome, true);
        if (loadDelayMs > 0)
            e.insert(QStringLiteral("TRIAL_SCANDOCK_LOAD_DELAY_MS"), QString::number(loadDelayMs));
        for (auto it = dockVariables.cbegin(); it != dockVariables.cend(); ++it)
            e.insert(it.key(), it.value());
        p->setProcessEnvironment(e);
        p->start((from.isEmpty() ? bin : from) + "/Scandock", {image});
        p->waitForStarted(30000);
        dispatchers.push_back(std::move(p));
        return *dispatchers.back();
    }
    // Waits for a dispatcher's end (generously: the operator answers boxes meanwhile).
    static bool finished(QProcess &p, int ms = 240000)
    {
        return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
    }
    // The scoring program's boxes so far (standard error).
    const QByteArray &boxes()
    {
        boxes_ += scoring.readAllStandardError();
        return boxes_;
    }
    int boxCount(const QString &title)
    {
        return int(boxes().count(("MSGBOX title=" + title + " ").toUtf8()));
    }
    QByteArray lap(int record, int lapNo) const
    {
        common::RiderRecord r;
        if (!common::readRider(meeting, record, r))
            return "<unreadable>";
        return r.LapMarks[std::size_t(lapNo - 1)];
    }
    QStringList cardFiles(const QString &sub = QString()) const
    {
        return QDir(dockHome + "/Card" + sub).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    testsupport::TestEnv env;
    // Further variables of the dispatchers started from now on.
    QMap<QString, QString> dockVariables;
    QString bin, scoringHome, dockHome, meeting;
    std::string ini;
    bool ok = false;
    QProcess scoring;
    std::vector<std::unique_ptr<QProcess>> dispatchers;

private:
    QByteArray boxes_;
};

} // namespace scoringroad
