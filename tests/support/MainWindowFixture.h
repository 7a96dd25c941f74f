#pragma once
// What a test of the scoring main window sets up: a program folder without a card reader, with
// message boxes recorded, the window started on a command line; the event and class masters of
// event 5 (classes IA and IB), and card records for it.
#include "CardMessage.h"
#include "EventFileBuilder.h"
#include "TestSupport.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardGenten.h"
#include "scoring/fomTrComMain.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <memory>
#include <string>

namespace mainwindowfixture {

// The program folder of one test and the main window started in it. The hooks of the window
// are reset, the folder has no card reader and every message box is recorded (and answered by
// default).
class MainWindowTest
{
public:
    MainWindowTest()
    {
        scoring::mainWindowHooks() = scoring::MainWindowHooks{};
        cardmessage::noSerialPorts(env.file("Pk98setUp.ini"), env.file("nodev"));
    }
    ~MainWindowTest() { window_.reset(); }

    // A new main window (the previous one is closed first) started with commandLine; false when
    // its start-up failed.
    bool start(const QString &commandLine = QString())
    {
        window_.reset();
        window_ = std::make_unique<scoring::fomTrComMain>();
        return window_->Form_Load(commandLine);
    }
    // start(commandLine), then the window shown; the test program stops when either fails.
    scoring::fomTrComMain &startShown(const QString &commandLine)
    {
        if (!start(commandLine))
            qFatal("the main window did not start");
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get(), testsupport::kWaitMs))
            qFatal("the main window is not shown");
        return *window_;
    }
    scoring::fomTrComMain &window() { return *window_; }
    void closeWindow() { window_.reset(); }

    // A value of the program folder's settings file.
    std::string ini(const char *section, const char *key) const
    {
        return platform::profile::getString(env.file("Pk98setUp.ini").toStdString(), section, key);
    }
    void putIni(const char *section, const char *key, const std::string &value) const
    {
        platform::profile::putString(env.file("Pk98setUp.ini").toStdString(), section, key, value);
    }

    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;

private:
    std::unique_ptr<scoring::fomTrComMain> window_;
};

// VekData/Meet.vek of event 5, class IA (slot 0, 2 laps, 3 sections): two riders who have
// finished. Returns its path.
inline QString writeFinishedMeeting(const testsupport::TestEnv &env)
{
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 3).date(2024, 5, 15);
    b.rider(QStringLiteral("山田")).inClass(1, 5).licence("A1").lap(1, "000").lap(2, "010");
    b.rider(QStringLiteral("佐藤")).inClass(1, 8).licence("A2").lap(1, "100").lap(2, "110");
    return b.write(env.file("VekData/Meet.vek"));
}

// The class master of event 5 with six classes, "IAスーパー" to "レディース" (codes 1 to 6).
inline void writeSixClassMaster(const testsupport::TestEnv &env)
{
    env.writeFile("OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IAスーパー\"\r\n"
                                                     "2,#TRUE#,\"IA\"\r\n"
                                                     "3,#TRUE#,\"IB\"\r\n"
                                                     "4,#TRUE#,\"NA\"\r\n"
                                                     "5,#TRUE#,\"NB\"\r\n"
                                                     "6,#TRUE#,\"レディース\"\r\n"));
}

// Event 5 with the classes 1 "IA" and 2 "IB".
inline void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", testsupport::cp932("5,#TRUE#,\"地方選手権\"\r\n"));
    env.writeFile("OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IA\"\r\n"
                                                     "2,#TRUE#,\"IB\"\r\n"));
}

// The masters of writeMasters and the meeting of writeFinishedMeeting; returns the meeting's path.
inline QString writeMastersAndFinishedMeeting(const testsupport::TestEnv &env)
{
    writeMasters(env);
    return writeFinishedMeeting(env);
}

// The masters of writeMasters and VekData/Meet.vek of event 5, class 1 (slot 0, 4 laps,
// 10 sections) with the rider of bib 12, who has ridden no lap; returns the meeting's path.
inline QString writeMastersAndBib12Meeting(const testsupport::TestEnv &env)
{
    writeMasters(env);
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 4, 10);
    b.rider(QStringLiteral("山田 一郎")).inClass(1, 12);
    return b.write(env.file("VekData/Meet.vek"));
}

// A card of a class slot (0..3) for a stored bib and lap, one mark per section: "0".."5" punch
// that position, "?" punches positions 1 and 2 (two marks), any other character is written into
// the section's first position as a correction would.
inline std::string makeCard(int bib, int lap, const QString &marks, int slot = 0)
{
    std::string r(scoring::card::kRecordLength, '0');
    r[std::size_t(scoring::card::kClassMarks - 1 + slot)] = '9';
    if (bib > 0)
        scoring::card::encodeBib(r, bib, false);
    r[std::size_t(scoring::card::kLapMarks + lap - 2)] = '9';
    for (int s = 1; s <= marks.size(); ++s) {
        const char c = marks.at(s - 1).toLatin1();
        const std::size_t first = std::size_t(scoring::card::sectionStart(s) - 1);
        const int idx = QByteArray("01235").indexOf(c);
        if (idx >= 0) {
            r[first + std::size_t(idx)] = '9';
        } else if (c == '?') {
            r[first + 1] = '9';
            r[first + 2] = '9';
        } else {
            r[first] = c;
        }
    }
    return r;
}

} // namespace mainwindowfixture
