// The main window of the scoring program: start-up, opening event files, shutdown.
#include "LoadedMeeting.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "MainWindowUi.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/fomSplash.h"
#include "scoring/fomTrComMain.h"
#include "scoring/setup/fomSyuClassSet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace scoring;
using scoringtest::MainUi;
using scoringtest::ui;

namespace {

struct Entry
{
    int code; // event * 100 + class
    int bib;
};

struct FixtureRider
{
    QString name;
    QList<Entry> entries;
};

// Writes an event file whose header is set up for scoring (unless setUp is false).
QString writeMeeting(const QString &path, QList<FixtureRider> riders, int eventCode,
                     std::array<int, 6> classCodes, bool setUp = true, int lowBibsFirst = 0,
                     bool sixClass = true)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    common::EventHeader h;
    h.layout = sixClass ? common::HeaderLayout::SixClass : common::HeaderLayout::FourClass;
    h.LayoutVersion = sixClass ? 1 : 0;
    h.LastRecordNo = int(riders.size()) + 1;
    h.Venue = QStringLiteral("ツインリンクもてぎ");
    h.MeetingYear = 2009;
    h.MeetingFromMonth = 5;
    h.MeetingFromDay = 10;
    h.EventCode = std::int16_t(eventCode);
    for (int s = 0; s < (sixClass ? 6 : 4); ++s) {
        h.SlotClassCodes[s] = std::int16_t(classCodes[s]);
        if (classCodes[s] && setUp) {
            h.SlotLapCounts[s] = s == 1 ? 3 : 4;
            h.SlotSectionCounts[s] = s == 1 ? 10 : 15;
        }
    }
    if (setUp) {
        h.SectionsShown = 20;
        h.LapsShown = 4;
        h.ColumnScale = 5;
        h.RowScale = 5;
        h.FontLinked = -1;
        h.FixedFontSize = 10;
        h.RankingOption = 5;
        h.PenaltyOverLimits = {291, 291};
    }
    h.LowBibsFirst = std::uint8_t(lowBibsFirst);
    common::writeHeader(path, h,
                        sixClass ? common::HeaderWrite::SixClass : common::HeaderWrite::AsRead);
    qint64 k = 2;
    for (const FixtureRider &fr : riders) {
        common::RiderRecord r;
        r.RiderName = fr.name;
        for (int e = 0; e < fr.entries.size(); ++e) {
            r.EntryCodes[e] = std::int16_t(fr.entries[e].code);
            r.EntryBibs[e] = std::int16_t(fr.entries[e].bib);
        }
        common::writeRider(path, k++, r);
    }
    return path;
}

// The masters of event 5 with four classes; class 9 is missing from the class master.
void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", testsupport::cp932("1,#TRUE#,\"全日本選手権\"\r\n"
                                                "5,#TRUE#,\"地方選手権\"\r\n"));
    mainwindowfixture::writeSixClassMaster(env);
    env.writeFile("OzrClass.F01", testsupport::cp932("1,#TRUE#,\"他イベント\"\r\n"));
}

QList<FixtureRider> sixClassRiders()
{
    return {
        {"山田 一郎", {{501, 12}}},
        {"鈴木 二郎", {{501, 3}, {502, 7}}}, // two classes of the event
        {"佐藤 三郎", {{502, 1005}}},        // leading-zero bib "05"
        {"田中 四郎", {{101, 44}}},          // another event
        {"高橋 五郎", {{0, 0}, {503, 9}}},   // first entry empty: in no list
        {"伊藤 六郎", {{503, 21}}},
        {"渡辺 七郎", {{504, 30}}},
        {"中村 八郎", {{505, 31}}},
        {"小林 九郎", {{506, 32}}},
        {"加藤 十郎", {{501, 0}}}, // no bib
    };
}

QStringList listColumn(const platform::Grid &g, int col)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.textMatrix(r, col);
    return out;
}

} // namespace

class TstScoringMain : public QObject
{
    Q_OBJECT

private slots:
    void init() { t_ = std::make_unique<mainwindowfixture::MainWindowTest>(); }
    void cleanup() { t_.reset(); }
    void freshStart();
    void comBoxOnlyWithoutCommandLine_data();
    void comBoxOnlyWithoutCommandLine();
    void commandLineLoads_data();
    void commandLineLoads();
    void sixClassFileFillsWindow();
    void lowBibsFirstOrdersLists();
    void bannerHidesOnClick();
    void openDialogLoads();
    void fourClassAfterSixClass();
    void pathInFileRefreshed();
    void neverSetUpFile();
    void missingMastersStillLoad();
    void secondCopyRefused();
    void startupErrorNamesItsFile();
    void shutdownEmptiesCardFolder_data();
    void shutdownEmptiesCardFolder();
    void timerPressesFirstLap();
    void largeAndDamagedFiles();
    void filesThatAreNotEventFilesAreRefused_data();
    void filesThatAreNotEventFilesAreRefused();
    void truncatedFileOpensWithItsWarning();
    void displayValuesOutOfRangeReadAsDefaults();
    void switchesAndSizora();
    void receiveBoxNeverTakesKeys();
    void disqualificationBoxOffWithoutFile();
    void partsGoBeforeTheControls();
    void scoringToolbarPictures();

private:
    testsupport::TestEnv &env() { return t_->env; }
    testsupport::MsgBoxRecorder &rec() { return t_->boxes; }
    bool start(const QString &commandLine) { return t_->start(commandLine); }
    fomTrComMain &window() { return t_->window(); }

    std::unique_ptr<mainwindowfixture::MainWindowTest> t_;
};

void TstScoringMain::freshStart()
{
    QVERIFY(start(""));
    fomTrComMain &w = window();
    // Handles with a leading blank, and they are the registered windows.
    const std::string trForm = t_->ini("Pk98Hwnd", "TrFormHD");
    const std::string recept = t_->ini("Pk98Hwnd", "ReceptHD");
    QVERIFY(trForm.size() > 1 && trForm[0] == ' ');
    QVERIFY(recept.size() > 1 && recept[0] == ' ');
    QCOMPARE(std::stoll(trForm.substr(1)), w.windowHandle());
    QCOMPARE(std::stoll(recept.substr(1)), w.receptHandle());
    QVERIFY(w.windowHandle() > 0);
    QVERIFY(w.receptHandle() > 0 && w.receptHandle() != w.windowHandle());
    // Default switches written back.
    QCOMPARE(t_->ini("OtherSet", "ErrCardDel"), std::string("False"));
    QCOMPARE(t_->ini("OtherSet", "ComErrMsg"), std::string("True"));
    QCOMPARE(t_->ini("Pk98Hwnd", "AutoBoot"), std::string(""));
    QVERIFY(!t_->ini("OtherSet", "TrSize").empty());
    QVERIFY(ui(w).ComMsg->isChecked());
    QVERIFY(!ui(w).ErrCardAutoDel->isChecked());
    // The idle window.
    QCOMPARE(w.windowTitle(), QString("Pakal98"));
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(ui(w).cmdClass[k]->text(), QString("ClassName(%1)").arg(k));
        QVERIFY(!ui(w).cmdClass[k]->isEnabled());
    }
    QVERIFY(ui(w).mdl.NoEventLoaded);
    QCOMPARE(ui(w).mdl.CurrentEventPath, env().home().toStdString() + "/VekData/Users1.vek");
    QCOMPARE(ui(w).form.CommPortNo, std::uint8_t(0));
    QVERIFY(!ui(w).toolbarButton("Scor")->isEnabled());
    QVERIFY(!ui(w).toolbarButton("Reg")->isEnabled());
    QCOMPARE(ui(w).grids.MSFlexGrid1.cols(), 26);
    QCOMPARE(ui(w).grids.MSFlexGrid1.textMatrix(0, 0), QString("ﾗｯﾌﾟ"));
    QCOMPARE(ui(w).grids.MSFlexGrid1.textMatrix(0, 25), QString("ｸﾘｰﾝ"));
    QCOMPARE(ui(w).lblSecLap->text(), QString("20ｾｸｼｮﾝ / 4ﾗｯﾌﾟ"));
    QVERIFY(ui(w).Timer1->isActive());
    QCOMPARE(ui(w).Timer1->interval(), 500);
    // Switches present in the file are read, not rewritten.
    w.close();
}

void TstScoringMain::comBoxOnlyWithoutCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("comErrMsg");
    QTest::addColumn<int>("boxes");
    QTest::newRow("no arguments") << ""
                                  << "" << 1;
    QTest::newRow("switch off") << ""
                                << "False" << 0;
    QTest::newRow("path argument") << "/no/such/file.vek"
                                   << "" << 0;
    QTest::newRow("ReLood alone") << "ReLood"
                                  << "True" << 0;
}

void TstScoringMain::comBoxOnlyWithoutCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, comErrMsg);
    QFETCH(int, boxes);
    if (!comErrMsg.isEmpty())
        t_->putIni("OtherSet", "ComErrMsg", comErrMsg.toStdString());
    QVERIFY(start(commandLine));
    fomTrComMain &w = window();
    QCOMPARE(rec().count(), boxes);
    if (boxes) {
        QCOMPARE(rec().last().title, QString("COMﾎﾟｰﾄ使用不可"));
        QCOMPARE(rec().last().icon, platform::MsgIcon::Critical);
        QVERIFY(rec().last().text.startsWith("通信ポート COM1～COM10"));
    }
    QCOMPARE(ui(w).form.CommPortNo, std::uint8_t(0));
    QVERIFY(ui(w).mdl.NoEventLoaded);
}

void TstScoringMain::commandLineLoads_data()
{
    // %1 = the fixture's folder VekData, %2 = the program folder holding it.
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("title"); // the file's name without its folder and extension
    // More meetings written into VekData, in this order (the folder may list them in another).
    QTest::addColumn<QStringList>("written");
    QTest::newRow("ReLood path") << "ReLood %1/Meet.vek" << true << "Meet" << QStringList();
    QTest::newRow("path alone") << "%1/Meet.vek" << true << "Meet" << QStringList();
    QTest::newRow("upper-case extension") << "%1/MEET2.VEK" << true << "MEET2" << QStringList();
    // A name typed in another case opens the file as it is named on disk.
    QTest::newRow("extension in capitals") << "%1/Meet.VEK" << true << "Meet" << QStringList();
    QTest::newRow("name in capitals") << "%1/MEET.VEK" << true << "Meet" << QStringList();
    QTest::newRow("ReLood lower case") << "ReLood %1/meet.vek" << true << "Meet" << QStringList();
    QTest::newRow("lower case of capitals") << "%1/meet2.vek" << true << "MEET2" << QStringList();
    // Every part of the path is matched so, the folders too.
    QTest::newRow("folder in another case")
        << "ReLood %2/vekdata/Meet.vek" << true << "Meet" << QStringList();
    QTest::newRow("folder and name in another case")
        << "%2/VEKDATA/meet.VEK" << true << "Meet" << QStringList();
    QTest::newRow("missing file in a folder of another case")
        << "ReLood %2/vekdata/Nope.vek" << false << "Pakal98" << QStringList();
    // Of names that differ only in case, the exact one, else the smallest in byte order, however
    // the folder lists them.
    QTest::newRow("exact of two") << "ReLood %1/Sample.vek" << true << "Sample"
                                  << QStringList{"SAMPLE.vek", "Sample.vek"};
    QTest::newRow("third spelling of two")
        << "ReLood %1/sample.vek" << true << "SAMPLE" << QStringList{"Sample.vek", "SAMPLE.vek"};
    QTest::newRow("third spelling of two, written the other way")
        << "ReLood %1/sample.vek" << true << "SAMPLE" << QStringList{"SAMPLE.vek", "Sample.vek"};
    QTest::newRow("third spelling of three")
        << "%2/vekdata/SAMple.VEK" << true << "SAMPLE"
        << QStringList{"sample.vek", "Sample.vek", "SAMPLE.vek"};
    QTest::newRow("ReLood alone") << "ReLood" << false << "Pakal98" << QStringList();
    QTest::newRow("ReLood blank") << "ReLood " << false << "Pakal98" << QStringList();
    QTest::newRow("missing file") << "ReLood %1/Nope.vek" << false << "Pakal98" << QStringList();
    QTest::newRow("text file") << "%1/Meet.txt" << false << "Pakal98" << QStringList();
}

void TstScoringMain::commandLineLoads()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, loads);
    QFETCH(QString, title);
    QFETCH(QStringList, written);
    writeMasters(env());
    const QString folder = env().home() + "/VekData";
    writeMeeting(folder + "/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    writeMeeting(folder + "/MEET2.VEK", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    for (const QString &name : written)
        writeMeeting(folder + "/" + name, sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    QFile::copy(folder + "/Meet.vek", folder + "/Meet.txt");
    QVERIFY(start(QString(commandLine).replace("%1", folder).replace("%2", env().home())));
    fomTrComMain &w = window();
    QCOMPARE(rec().count(), 0); // nothing is said either way
    QCOMPARE(!ui(w).mdl.NoEventLoaded, loads);
    QCOMPARE(ui(w).frmAutoLood->isVisibleTo(&w), loads);
    QCOMPARE(w.windowTitle(), title);
    if (loads) {
        QVERIFY(ui(w).cmdClass[1]->isEnabled());
        // The meeting is the file on disk, named as the folder lists it.
        const QFileInfo loaded(QString::fromStdString(ui(w).mdl.CurrentEventPath));
        QCOMPARE(loaded.absolutePath(), folder);
        QVERIFY(QDir(folder).entryList(QDir::Files).contains(loaded.fileName()));
        QCOMPARE(loaded.completeBaseName(), title);
    } else {
        QCOMPARE(ui(w).cmdClass[1]->text(), QString("ClassName(1)"));
    }
}

void TstScoringMain::sixClassFileFillsWindow()
{
    writeMasters(env());
    const QString path =
        writeMeeting(env().home() + "/VekData/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    QVERIFY(start("ReLood " + path));
    fomTrComMain &w = window();
    QCOMPARE(rec().count(), 0);
    QCOMPARE(w.windowTitle(), QString("Meet"));
    const QStringList names = {"IAスーパー", "IA", "IB", "NA", "NB", "レディース"};
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(ui(w).cmdClass[k]->text(), names[k - 1]);
        QVERIFY(ui(w).cmdClass[k]->isEnabled());
        QVERIFY(ui(w).form.ClassButtonEnabled[k]);
    }
    // Class lists in bib order with bib text, name, next-lap mark, record number and key.
    const platform::Grid &c0 = ui(w).grids.flxTryShow[0];
    QCOMPARE(listColumn(c0, 0), (QStringList{" 3", " 12"}));
    QCOMPARE(listColumn(c0, 1), (QStringList{"鈴木 二郎", "山田 一郎"}));
    QCOMPARE(listColumn(c0, 2), (QStringList{"⇒", "⇒"}));
    QCOMPARE(listColumn(c0, 6), (QStringList{"3", "2"}));
    QCOMPARE(listColumn(c0, 7), (QStringList{"3", "12"}));
    const platform::Grid &c1 = ui(w).grids.flxTryShow[1];
    QCOMPARE(listColumn(c1, 0), (QStringList{" 7", "05"}));
    QCOMPARE(listColumn(c1, 7), (QStringList{"7", "1005"}));
    QCOMPARE(listColumn(ui(w).grids.flxTryShow[2], 1), (QStringList{"伊藤 六郎"}));
    QCOMPARE(ui(w).mdl.RidersPerClass, (std::array<int, 6>{2, 2, 1, 1, 1, 1}));
    QCOMPARE(ui(w).mdl.LapProgress[0][0], 2);
    // Lap counts and sections from the header; class 2 has 3 laps.
    QCOMPARE(ui(w).mdl.SlotLapCount[1], std::uint8_t(3));
    QCOMPARE(ui(w).mdl.SlotSectionCount[1], std::uint8_t(10));
    QCOMPARE(ui(w).grids.flxTryShow[1].colWidth(5), 0);
    QCOMPARE(ui(w).mdl.ClassRegulationKey[0], 1542912915.0);
    QCOMPARE(ui(w).mdl.PenaltyOverPoints, (std::array<int, 2>{291, 291}));
    // The first class is shown with its first rider.
    QCOMPARE(ui(w).mdl.CurrentClassSlot, std::uint8_t(0));
    QCOMPARE(ui(w).mdl.CurrentBib, 3);
    QCOMPARE(ui(w).txtRider[0]->text(), QString("IAスーパー"));
    QCOMPARE(ui(w).txtRider[1]->text(), QString(" 3"));
    QCOMPARE(ui(w).lblClassName->text(), QString("IAスーパー  1Lap"));
    QCOMPARE(ui(w).lblRiderMax->text(), QString("選手数：2"));
    QCOMPARE(ui(w).lblTryAll->text(), QString("競技中 2台"));
    QCOMPARE(ui(w).ClassDelGenten->text(), QString("IAスーパークラスの　全減点を削除"));
    QVERIFY(!ui(w).mdl.NoEventLoaded);
    // The banner: summary with the date from the era box, the venue and the file name.
    QVERIFY(ui(w).frmAutoLood->isVisibleTo(&w));
    const QString msg = ui(w).lblAutoLoadMSG->text();
    QVERIFY2(msg.startsWith("≪大会確認≫\r\n\r\n開催日  平成21年 5月10日\r\n"), qPrintable(msg));
    QVERIFY(msg.endsWith("開催地  ツインリンクもてぎ\r\n\r\n大会名  Meet"));
    QCOMPARE(QString::fromStdString(ui(w).form.MeetingDateText), QString(" 2009年5月10日"));
    // A command-line load records no history and names no result file.
    QVERIFY(ui(w).form.ResultFilePath.empty());
    QCOMPARE(t_->ini("Pk98Hwnd", "TargetFileNM"), std::string(""));
    // LockClassButtons: off, then back to the saved states.
    ui(w).LockClassButtons(false);
    QVERIFY(!ui(w).cmdClass[3]->isEnabled());
    ui(w).LockClassButtons(true);
    QVERIFY(ui(w).cmdClass[3]->isEnabled());
}

void TstScoringMain::lowBibsFirstOrdersLists()
{
    writeMasters(env());
    const QString path = writeMeeting(env().home() + "/VekData/Low.vek",
                                      {{"A", {{502, 7}}}, {"B", {{502, 1005}}}, {"C", {{502, 3}}}},
                                      5, {0, 2, 0, 0, 0, 0}, true, 1);
    QVERIFY(start(path));
    fomTrComMain &w = window();
    QCOMPARE(listColumn(ui(w).grids.flxTryShow[1], 0), (QStringList{"05", " 3", " 7"}));
    QCOMPARE(listColumn(ui(w).grids.flxTryShow[1], 7), (QStringList{"5", "1003", "1007"}));
    // Only slot 1 has riders: it is the class shown, the others stay disabled.
    QCOMPARE(ui(w).mdl.CurrentClassSlot, std::uint8_t(1));
    QVERIFY(!ui(w).cmdClass[1]->isEnabled());
    QVERIFY(ui(w).cmdClass[2]->isEnabled());
    ui(w).LockClassButtons(false);
    ui(w).LockClassButtons(true);
    QVERIFY(!ui(w).cmdClass[1]->isEnabled());
}

void TstScoringMain::bannerHidesOnClick()
{
    writeMasters(env());
    const QString path =
        writeMeeting(env().home() + "/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    for (int target = 0; target < 3; ++target) {
        QVERIFY(start(path));
        fomTrComMain &w = window();
        w.show();
        QVERIFY(ui(w).frmAutoLood->isVisible());
        QWidget *click = target == 0   ? static_cast<QWidget *>(ui(w).frmAutoLood)
                         : target == 1 ? static_cast<QWidget *>(ui(w).lblAutoLoadMSG)
                                       : static_cast<QWidget *>(ui(w).imgAutoMsg);
        QTest::mouseClick(click, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!ui(w).frmAutoLood->isVisible());
        w.close();
    }
}

void TstScoringMain::openDialogLoads()
{
    writeMasters(env());
    const QString first =
        writeMeeting(env().home() + "/VekData/Alpha.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    const QString second = writeMeeting(env().home() + "/VekData/Beta.vek",
                                        {{"ひとり", {{504, 8}}}}, 5, {4, 0, 0, 0, 0, 0});
    QVERIFY(start(first));
    fomTrComMain &w = window();
    w.show();
    QVERIFY(ui(w).frmAutoLood->isVisible());

    // The dialog proposes the open file; cancel leaves everything as it was.
    QString proposed, title;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        title = dlg->windowTitle();
        proposed = dlg->selectedFiles().value(0);
        dlg->reject();
    });
    ui(w).files()->FileOpen_Click();
    QCOMPARE(title, QString("既存のﾌｧｲﾙを開く"));
    QCOMPARE(QFileInfo(proposed).fileName(), QString("Alpha.vek"));
    QCOMPARE(w.windowTitle(), QString("Alpha"));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());

    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        dlg->selectFile(second);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    });
    ui(w).toolbarButton("OpenFile")->trigger();
    QCOMPARE(w.windowTitle(), QString("Beta"));
    QCOMPARE(QString::fromStdString(ui(w).mdl.CurrentEventPath), second);
    QVERIFY(!ui(w).frmAutoLood->isVisible());
    QCOMPARE(ui(w).cmdClass[1]->text(), QString("NA"));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QVERIFY(!ui(w).cmdClass[2]->isEnabled());
    QCOMPARE(listColumn(ui(w).grids.flxTryShow[0], 1), (QStringList{"ひとり"}));
    QCOMPARE(ui(w).grids.flxTryShow[1].rows(), 1);
    QCOMPARE(QString::fromStdString(ui(w).form.ResultFilePath), env().home() + "/VekData/Beta.txt");
    QCOMPARE(QString::fromStdString(ui(w).form.BackupPath), second);
}

void TstScoringMain::fourClassAfterSixClass()
{
    writeMasters(env());
    const QString six =
        writeMeeting(env().home() + "/Six.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    const QString four = writeMeeting(env().home() + "/Four.vek",
                                      {{"X", {{501, 1}}}, {"Y", {{505, 2}}}, {"Z", {{506, 3}}}}, 5,
                                      {1, 2, 3, 4, 0, 0}, true, 0, false);
    QVERIFY(start(six));
    fomTrComMain &w = window();
    QCOMPARE(ui(w).mdl.RidersPerClass[5], 1);
    ui(w).mdl.CurrentEventPath = four.toStdString();
    ui(w).OldFileLoad();
    QCOMPARE(ui(w).mdl.RidersPerClass, (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
    QCOMPARE(ui(w).grids.flxTryShow[4].rows(), 1);
    QCOMPARE(ui(w).grids.flxTryShow[5].rows(), 1);
    QVERIFY(!ui(w).cmdClass[5]->isEnabled());
    QCOMPARE(ui(w).mdl.SlotClassCode[4], 0);
    QCOMPARE(ui(w).mdl.SlotLapCount[5], std::uint8_t(4));
    // The four-class file stays four-class: only its stored path was written.
    common::EventHeader h;
    QVERIFY(common::readHeader(four, h));
    QCOMPARE(h.layout, common::HeaderLayout::FourClass);
    QCOMPARE(h.FilePath, four);
}

void TstScoringMain::pathInFileRefreshed()
{
    writeMasters(env());
    const QString path =
        writeMeeting(env().home() + "/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    common::EventHeader h;
    QVERIFY(common::readHeader(path, h));
    h.FilePath = path.toUpper();
    QVERIFY(common::writeHeader(path, h));
    QVERIFY(start(path));
    QVERIFY(common::readHeader(path, h));
    QCOMPARE(h.FilePath, path);
    QCOMPARE(h.layout, common::HeaderLayout::SixClass);
    QCOMPARE(h.EventCode, std::int16_t(5));
}

void TstScoringMain::neverSetUpFile()
{
    writeMasters(env());
    // The event master as the entry program writes it, and no class master of event 0.
    env().writeFile("OZR.FIL", testsupport::cp932("0,#FALSE#,\"(なし)\"\r\n"
                                                  "5,#TRUE#,\"地方選手権\"\r\n"));
    // A file just made by the entry program: only the 230-byte header view.
    common::EventHeader h;
    h.LastRecordNo = 1;
    h.UntitledFlag = 1;
    const QString path = env().home() + "/New.vek";
    QVERIFY(common::createEventFile(path, h));
    QCOMPARE(QFileInfo(path).size(), 230);
    // The setup dialog opens; cancelling it leaves the meeting without classes.
    QString dialogTitle;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<fomSyuClassSet *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        dialogTitle = dlg->windowTitle();
        dlg->Command1_Click(1);
    });
    QVERIFY(start(path));
    fomTrComMain &w = window();
    QCOMPARE(dialogTitle, QString("PK98 種目、クラス、レギュレーション"));
    // A missing OzrClass.F00 reads as its default line: no warning, nothing written.
    QCOMPARE(rec().count(), 0);
    QVERIFY(!QFile::exists(env().file("OzrClass.F00")));
    QVERIFY(ui(w).mdl.NoEventLoaded);
    for (int k = 1; k <= 6; ++k)
        QVERIFY(!ui(w).cmdClass[k]->isEnabled());
    // Cancel writes nothing; only the path refresh of the load touched the header.
    common::EventHeader after;
    QVERIFY(common::readHeader(path, after));
    QVERIFY(after.neverSetUp());
    QCOMPARE(after.FilePath, path);
    QCOMPARE(after.LastRecordNo, 1);
    // A replacement set in the hooks is used instead of the dialog.
    int shown = 0;
    mainWindowHooks().competitionSetup = [&] { ++shown; };
    ui(w).OldFileLoad();
    QCOMPARE(shown, 1);
}

void TstScoringMain::missingMastersStillLoad()
{
    const QString path =
        writeMeeting(env().home() + "/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 9});
    {
        // No masters at all: the lists fill, the buttons keep their captions, and the
        // operator is told which master could not be read.
        QVERIFY(start(path));
        fomTrComMain &w = window();
        QCOMPARE(ui(w).mdl.RidersPerClass[0], 2);
        QVERIFY(ui(w).cmdClass[1]->isEnabled());
        QCOMPARE(ui(w).cmdClass[1]->text(), QString("ClassName(1)"));
        QCOMPARE(rec().count(), 1);
        QVERIFY(rec().last().text.contains("OZR.FIL"));
    }
    rec().clear();
    writeMasters(env());
    {
        // Class 9 is not in the class master: that button keeps its caption and is named.
        QVERIFY(start(path));
        fomTrComMain &w = window();
        QCOMPARE(ui(w).cmdClass[5]->text(), QString("NB"));
        QCOMPARE(ui(w).cmdClass[6]->text(), QString("ClassName(6)"));
        QCOMPARE(rec().count(), 1);
        QVERIFY(rec().last().text.contains("9"));
    }
}

void TstScoringMain::secondCopyRefused()
{
    writeMasters(env());
    const QString path =
        writeMeeting(env().home() + "/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    // Another copy holds the lock.
    QLockFile running(fomSplash::lockPath());
    QVERIFY(running.tryLock(0));
    QVERIFY(fomTrComMain::startProgram({}) == nullptr);
    QCOMPARE(rec().count(), 1);
    QCOMPARE(rec().last().title, QString("PK98"));
    QCOMPARE(rec().last().text, QString("トライアルシステムは、すでに起動しています。\r"
                                        "重複して起動することはできません。"));
    rec().clear();
    QVERIFY(fomTrComMain::startProgram({path}) == nullptr);
    QCOMPARE(rec().count(), 1);
    rec().clear();
    // "ReLood" lets the copy start and load the file.
    fomTrComMain *w = fomTrComMain::startProgram({"ReLood", path});
    QVERIFY(w);
    QCOMPARE(rec().count(), 0);
    QCOMPARE(w->windowTitle(), QString("Meet"));
    QVERIFY(w->isVisible());
    w->close();
}

// The card settings cannot be kept (SeidSet.ini is a folder): the start ends with the error box,
// which names the file and why.
void TstScoringMain::startupErrorNamesItsFile()
{
    const QString seidSet = env().file("SeidSet.ini");
    QVERIFY(QDir().mkpath(seidSet));
    t_->putIni("OtherSet", "ComErrMsg", "False"); // no box for the missing card reader
    QVERIFY(!start(""));
    QCOMPARE(rec().count(), 1);
    QCOMPARE(rec().last().title, QString("PK98 エラー"));
    QCOMPARE(rec().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(rec().last().text, "ｴﾗｰ番号=75\r\n" + seidSet +
                                    " パスまたはファイルにアクセスできません\r\n"
                                    "同じ名前のフォルダがあります");
    QVERIFY(QFileInfo(seidSet).isDir());
}

void TstScoringMain::shutdownEmptiesCardFolder_data()
{
    QTest::addColumn<bool>("errCardDel");
    QTest::newRow("error images kept") << false;
    QTest::newRow("error images deleted") << true;
}

void TstScoringMain::shutdownEmptiesCardFolder()
{
    QFETCH(bool, errCardDel);
    const QString dov = env().home() + "/Scandock";
    env().writeFile("Scandock/Card/c1.jpg", "x");
    env().writeFile("Scandock/Card/c1.jpg.txt", "x");
    env().writeFile("Scandock/Card/Sub/keep.jpg", "x");
    env().writeFile("Scandock/Card/ErrFiles/e1.jpg", "x");
    const std::string ini = env().file("Pk98setUp.ini").toStdString();
    platform::profile::putString(ini, "DovPrg", "DovPath", dov.toStdString());
    platform::profile::putString(ini, "OtherSet", "ErrCardDel", errCardDel ? "True" : "False");
    // The unload saves the file history: the history file is written again by it, once.
    const QString history = env().file("MenuTR.txt");
    {
        QVERIFY(start(""));
        fomTrComMain &w = window();
        QCOMPARE(ui(w).ErrCardAutoDel->isChecked(), errCardDel);
        w.show();
        QVERIFY(QFile::remove(history));
        ui(w).END->trigger();
        QVERIFY(!w.isVisible());
        QVERIFY(QFile::exists(history));
        QVERIFY(QFile::remove(history));
        t_->closeWindow();
    }
    QVERIFY(!QFile::exists(history)); // closing runs the unload once
    QVERIFY(!QFile::exists(dov + "/Card/c1.jpg"));
    QVERIFY(!QFile::exists(dov + "/Card/c1.jpg.txt"));
    QVERIFY(QFile::exists(dov + "/Card/Sub/keep.jpg"));
    QCOMPARE(QFile::exists(dov + "/Card/ErrFiles/e1.jpg"), !errCardDel);
}

void TstScoringMain::timerPressesFirstLap()
{
    writeMasters(env());
    const QString path =
        writeMeeting(env().home() + "/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    QVERIFY(start(path));
    fomTrComMain &w = window();
    QVERIFY(ui(w).form.PressLap1Pending);
    QVERIFY(!ui(w).lapButtons[0]->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).form.PressLap1Pending, testsupport::kWaitMs);
    QVERIFY(ui(w).lapButtons[0]->isChecked());
    QVERIFY(!ui(w).lblTime->text().isEmpty());
}

void TstScoringMain::largeAndDamagedFiles()
{
    writeMasters(env());
    // More records than a 16-bit progress range holds.
    QList<FixtureRider> many;
    for (int i = 0; i < 20000; ++i)
        many.append({QStringLiteral("R%1").arg(i), {{501 + i % 6, 1 + i % 999}}});
    const QString big = writeMeeting(env().home() + "/Big.vek", many, 5, {1, 2, 3, 4, 5, 6});
    {
        QVERIFY(start(big));
        fomTrComMain &w = window();
        int total = 0;
        for (int n : ui(w).mdl.RidersPerClass)
            total += n;
        QCOMPARE(total, 20000);
        QCOMPARE(rec().count(), 0);
    }
    // A header that claims more records than an event file can have is no event file.
    const QString damaged =
        writeMeeting(env().home() + "/Damaged.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    common::EventHeader h;
    QVERIFY(common::readHeader(damaged, h));
    h.LastRecordNo = 2000000000;
    QVERIFY(common::writeHeader(damaged, h));
    {
        const QByteArray before = env().readFile("Damaged.vek");
        QVERIFY(start(damaged));
        fomTrComMain &w = window();
        QCOMPARE(rec().count(), 1);
        QCOMPARE(rec().last().title, QString("PK98 エラー"));
        QVERIFY(ui(w).mdl.NoEventLoaded);
        QCOMPARE(env().readFile("Damaged.vek"), before);
        rec().clear();
    }
    // A header whose lap and section counts exceed what a rider record holds: the class is
    // scored with at most four laps of 20 sections and no other class's lists are touched.
    QVERIFY(common::readHeader(damaged, h));
    h.LastRecordNo = int(sixClassRiders().size()) + 1;
    h.SlotLapCounts[0] = 9;
    h.SlotSectionCounts[0] = 40;
    h.SlotLapCounts[1] = 200;
    QVERIFY(common::writeHeader(damaged, h));
    {
        QVERIFY(start(damaged));
        fomTrComMain &w = window();
        QCOMPARE(int(ui(w).mdl.SlotLapCount[0]), 4);
        QCOMPARE(int(ui(w).mdl.SlotSectionCount[0]), 20);
        QCOMPARE(int(ui(w).mdl.SlotLapCount[1]), 4);
        QCOMPARE(ui(w).mdl.RidersPerClass[0], 2);
        QCOMPARE(ui(w).mdl.LapProgress[0][0], 2);
        QCOMPARE(ui(w).mdl.LapProgress[1][0], ui(w).mdl.RidersPerClass[1]);
        for (int lap = 1; lap <= 4; ++lap)
            QCOMPARE(ui(w).grids.rankingList(1, lap).rows(), 1);
    }
    // A file that cannot be read (a folder of that name, unreadable as root too) is reported and
    // nothing is loaded.
    const QString locked = env().home() + "/Locked.vek";
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(start("x"));
    fomTrComMain &w = window();
    rec().clear();
    ui(w).mdl.CurrentEventPath = locked.toStdString();
    QVERIFY(ui(w).OldFileLoad().isEmpty());
    QCOMPARE(rec().count(), 1);
    QCOMPARE(rec().last().title, QString("PK98 エラー"));
    QCOMPARE(rec().last().text,
             "大会ファイルを読み込めません。\r\n" + locked + "\r\n同じ名前のフォルダがあります");
    QVERIFY(ui(w).mdl.NoEventLoaded);
    QVERIFY(!ui(w).cmdClass[1]->isEnabled());
}

void TstScoringMain::filesThatAreNotEventFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text file") << QByteArray("This is a text file, not a meeting.\r\n");
    QTest::newRow("empty") << QByteArray();
    QByteArray random(1024, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 97 + 13) % 251);
    // A record count of -5 in the first four bytes.
    random.replace(0, 4, QByteArray::fromHex("fbffffff"));
    QTest::newRow("random bytes, negative count") << random;
    QTest::newRow("truncated to 100 bytes") << QByteArray(); // cut from a meeting below
}

// A file that is not an event file is refused with a box naming it and stays byte-identical;
// nothing is loaded, the commands that would write stay off, and the window opens a real
// meeting afterwards.
void TstScoringMain::filesThatAreNotEventFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    writeMasters(env());
    const QString good =
        writeMeeting(env().home() + "/VekData/Good.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    if (QByteArray(QTest::currentDataTag()) == "truncated to 100 bytes")
        bytes = env().readFile("VekData/Good.vek").left(100);
    const QString bad = env().writeFile("VekData/Bad.vek", bytes);
    int setups = 0;
    mainWindowHooks().competitionSetup = [&] { ++setups; };
    QVERIFY(start(bad));
    fomTrComMain &w = window();
    QCOMPARE(rec().count(), 1);
    QCOMPARE(rec().last().title, QString("PK98 エラー"));
    QCOMPARE(rec().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(rec().last().text,
             bad + "\r\n\r\nこのファイルは大会ファイルではありません。開くことはできません。");
    QCOMPARE(env().readFile("VekData/Bad.vek"), bytes);
    QCOMPARE(setups, 0);
    QVERIFY(ui(w).mdl.NoEventLoaded);
    QCOMPARE(w.windowTitle(), QString("Pakal98"));
    QVERIFY(!ui(w).cmdClass[1]->isEnabled());
    QVERIFY(!ui(w).toolbarButton("Reg")->isEnabled());
    QVERIFY(!ui(w).SyumokuClassSet->isEnabled());
    // The window goes on with a real meeting.
    ui(w).mdl.CurrentEventPath = good.toStdString();
    QVERIFY(!ui(w).OldFileLoad().isEmpty());
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QCOMPARE(env().readFile("VekData/Bad.vek"), bytes);
}

// A file cut short of the riders its header claims opens what it holds after telling the
// operator both numbers; only the path field of its header changes.
void TstScoringMain::truncatedFileOpensWithItsWarning()
{
    writeMasters(env());
    const struct
    {
        int size;
        int present;
        QStringList firstClass;
    } cases[] = {
        // The header, two riders and part of a third: 山田 and 鈴木 are listed.
        {3 * 512 + 188, 2, {"鈴木 二郎", "山田 一郎"}},
        // The header and part of the first rider: nobody.
        {700, 0, {}},
    };
    for (const auto &c : cases) {
        const QString path = writeMeeting(env().home() + "/VekData/Cut.vek", sixClassRiders(), 5,
                                          {1, 2, 3, 4, 5, 6});
        common::EventHeader h;
        QVERIFY(common::readHeader(path, h));
        h.FilePath = QStringLiteral("C:\\old\\Cut.vek");
        QVERIFY(common::writeHeader(path, h));
        QFile f(path);
        QVERIFY(f.resize(c.size));
        const QByteArray before = env().readFile("VekData/Cut.vek");
        rec().clear();
        QVERIFY(start(path));
        fomTrComMain &w = window();
        QCOMPARE(rec().count(), 1);
        QCOMPARE(rec().last().title, QString("PK98 ファイル"));
        QCOMPARE(rec().last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(rec().last().text,
                 path + QString("\r\n\r\nファイルの先頭には選手 10 人とありますが、ファイルに"
                                "あるのは %1 人分です。\r\nファイルにある選手だけを開きます。")
                            .arg(c.present));
        QCOMPARE(listColumn(ui(w).grids.flxTryShow[0], 1), c.firstClass);
        // Only the path field (bytes 22..197) of the header changed.
        const QByteArray after = env().readFile("VekData/Cut.vek");
        QCOMPARE(after.size(), before.size());
        const QList<int> changed = loadedmeeting::differingOffsets(before, after);
        QVERIFY(!changed.isEmpty());
        for (int offset : changed)
            QVERIFY2(offset >= 22 && offset < 22 + 176, qPrintable(QString::number(offset)));
    }
}

// Display values outside their ranges (scales of 200 made a window thousands of pixels wide)
// lay the card out with the defaults, as a file with the default block does.
void TstScoringMain::displayValuesOutOfRangeReadAsDefaults()
{
    writeMasters(env());
    const QString normal =
        writeMeeting(env().home() + "/VekData/Normal.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    const QString odd =
        writeMeeting(env().home() + "/VekData/Odd.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    common::EventHeader h;
    QVERIFY(common::readHeader(odd, h));
    h.ColumnScale = 200;
    h.RowScale = 0;
    h.LapsShown = 9;
    QVERIFY(common::writeHeader(odd, h));
    QVERIFY(start(normal));
    const QSize card = ui(window()).MSFlexGrid1->size();
    const QSize size = window().size();
    QVERIFY(start(odd));
    QCOMPARE(rec().count(), 0);
    QCOMPARE(ui(window()).MSFlexGrid1->size(), card);
    QCOMPARE(window().size(), size);
}

// The receive box never shows and never takes the focus: it lies behind the opaque Frame2, and
// keys typed at start-up or after the card-error panel's cancel never become a card.
void TstScoringMain::receiveBoxNeverTakesKeys()
{
    writeMasters(env());
    const QString path =
        writeMeeting(env().home() + "/Meet.vek", sixClassRiders(), 5, {1, 2, 3, 4, 5, 6});
    QVERIFY(start(path));
    fomTrComMain &w = window();
    MainUi &u = ui(w);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    QCOMPARE(u.txtRecept->focusPolicy(), Qt::NoFocus);
    QVERIFY(u.Frame2->autoFillBackground());
    QVERIFY(u.Frame2->geometry().contains(u.txtRecept->geometry()));
    const QObjectList siblings = u.Frame2->parentWidget()->children();
    QVERIFY(siblings.indexOf(u.Frame2) > siblings.indexOf(u.txtRecept));
    // Nothing of the box's white shows in the window.
    const QImage shot = w.grab().toImage();
    const QRect box(u.txtRecept->mapTo(&w, QPoint(0, 0)), u.txtRecept->size());
    const QRgb white = u.txtRecept->palette().color(QPalette::Base).rgb();
    int whitePixels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            whitePixels += shot.pixel(x, y) == white;
    QCOMPARE(whitePixels, 0);

    const std::string record = u.form.TRDat;
    const auto typeOne = [&] {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QVERIFY(target != u.txtRecept);
        QTest::keyClick(target, Qt::Key_1);
        QVERIFY(u.txtRecept->text().isEmpty());
        QCOMPARE(u.form.TRDat, record);
    };
    typeOne();
    // The card-error panel's cancel leaves the focus elsewhere too.
    CardErrPanel *panel = u.cardIntake()->errPanel();
    panel->CardErrMsgShow(QStringLiteral("カードのクラスが読めません。"));
    QVERIFY(u.picCardErrMsg->isVisible());
    QTest::mouseClick(panel->cmdErrMsg[0], Qt::LeftButton);
    QVERIFY(!u.picCardErrMsg->isVisible());
    typeOne();
    QCOMPARE(rec().count(), 0);
}

// With no file open the disqualification box cannot be ticked, as after a load.
void TstScoringMain::disqualificationBoxOffWithoutFile()
{
    QVERIFY(start(""));
    fomTrComMain &w = window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    QVERIFY(!ui(w).chk9100->isEnabled());
    QTest::mouseClick(ui(w).chk9100, Qt::LeftButton);
    QVERIFY(!ui(w).chk9100->isChecked());
    QVERIFY(!ui(w).lbl9100->isVisible());
}

// The parts watch the window's controls; when the window goes they go first, while every
// control they watch still exists.
void TstScoringMain::partsGoBeforeTheControls()
{
    QVERIFY(start(""));
    fomTrComMain &w = window();
    QPointer<QWidget> card = ui(w).MSFlexGrid1;
    QPointer<QWidget> panel = ui(w).picCardErrMsg;
    QList<bool> controlsAlive;
    for (QObject *part : {static_cast<QObject *>(ui(w).scoreEntry()),
                          static_cast<QObject *>(ui(w).cardIntake()->errPanel()),
                          static_cast<QObject *>(ui(w).cardIntake())})
        connect(part, &QObject::destroyed,
                [&] { controlsAlive << (!card.isNull() && !panel.isNull()); });
    t_->closeWindow();
    QCOMPARE(controlsAlive, QList<bool>({true, true, true}));
}

void TstScoringMain::switchesAndSizora()
{
    t_->putIni("Pk98Hwnd", "AutoBoot", "True");
    QVERIFY(start("x"));
    fomTrComMain &w = window();
    QVERIFY(ui(w).AutoBoot->isChecked());
    QVERIFY(!ui(w).DosWinBak->isChecked());
    ui(w).ComMsg->trigger();
    QCOMPARE(t_->ini("OtherSet", "ComErrMsg"), std::string("False"));
    ui(w).ComMsg->trigger();
    QCOMPARE(t_->ini("OtherSet", "ComErrMsg"), std::string("True"));
    ui(w).DosWinBak->trigger();
    QCOMPARE(t_->ini("Pk98Hwnd", "DosWinBak"), std::string("True"));
    QVERIFY(ui(w).FileOpen->isEnabled());
    // The calibration program is looked for beside the executable; without it the operator is
    // told and the program goes on.
    rec().clear();
    ui(w).GetSize->trigger();
    QCOMPARE(rec().count(), 1);
    QVERIFY(rec().last().text.contains("Sizora"));
}

// The scoring toolbar shows pictures: a bitmap of the program's picture folder when one is there
// (found without regard to letter case), a drawn mark otherwise; either way the bar ends before
// the disqualification box beside it.
void TstScoringMain::scoringToolbarPictures()
{
    QImage red(17, 17, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    QDir().mkpath(env().file("picbmp"));
    QVERIFY(red.save(env().file("picbmp/SAVE.BMP"), "BMP"));
    QVERIFY(start(""));
    fomTrComMain &w = window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    const QSize size = ui(w).tolBarScor->iconSize();
    QVERIFY(size.width() >= 17 && size.height() >= 17);
    for (const char *key : {"KeyLock", "KeyUnLock", "NotSave", "SaveGen"}) {
        QAction *a = ui(w).tolBarScor->findChild<QAction *>(QString::fromLatin1(key));
        QVERIFY2(a && !a->icon().isNull(), key);
        QVERIFY2(a->text() != QString::fromLatin1(key), key); // the key stays internal
    }
    const QImage save =
        ui(w).tolBarScor->findChild<QAction *>("SaveGen")->icon().pixmap(size).toImage();
    QCOMPARE(QColor(save.pixel(save.width() / 2, save.height() / 2)), QColor(255, 0, 0));
    const QImage lock =
        ui(w).tolBarScor->findChild<QAction *>("KeyLock")->icon().pixmap(size).toImage();
    QVERIFY(QColor(lock.pixel(lock.width() / 2, lock.height() / 2)) != QColor(255, 0, 0));
    QVERIFY2(ui(w).tolBarScor->geometry().right() < ui(w).chk9100->geometry().left(),
             qPrintable(QString("bar ends at %1, box starts at %2")
                            .arg(ui(w).tolBarScor->geometry().right())
                            .arg(ui(w).chk9100->geometry().left())));
    w.close();
}

QTEST_MAIN(TstScoringMain)
#include "tst_scoring_main.moc"
