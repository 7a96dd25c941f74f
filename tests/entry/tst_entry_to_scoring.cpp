// A rider file made by the entry program, opened by the scoring program: riders are typed on the
// entry card and registered, the file is saved under a name, and the scoring program's loader
// (with its setup dialog for a meeting never set up) lists the classes and riders.
#include "CardMessage.h"
#include "FileFixture.h"
#include "MainWindowFixture.h"
#include "MasterFixture.h"
#include "TestSupport.h"

#include "MainWindowUi.h"
#include "VekManParts.h"
#include "common/EventFile.h"
#include "entry/files/FileCommands.h"
#include "entry/masters/fomSetClss.h"
#include "entry/masters/fomSetSyu.h"
#include "entry/masters/fomSyumoku.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"
#include "scoring/setup/SetupCommands.h"
#include "scoring/setup/fomSyuClassSet.h"

#include <QDir>
#include <QTabBar>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using entry::fomVekMan;
using scoring::fomSyuClassSet;
using scoring::fomTrComMain;

using scoringtest::ui;

namespace {

void writeMeetingMasters(const testsupport::TestEnv &env)
{
    env.writeFile(QStringLiteral("OZR.FIL"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"未定\"\r\n"
                                                    "5,#TRUE#,\"地方選手権\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F00"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"なし\"\r\n")));
    env.writeFile(QStringLiteral("OzrClass.F05"),
                  testsupport::cp932(QStringLiteral("0,#TRUE#,\"なし\"\r\n"
                                                    "1,#TRUE#,\"IAスーパー\"\r\n"
                                                    "2,#TRUE#,\"IA\"\r\n")));
    const std::string ini = env.file(QStringLiteral("Pk98setUp.ini")).toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file(QStringLiteral("nodev")).toStdString());
}

// One rider typed on the card: the event by its name in the event box, the class by its
// position key in the class field, the bib and the name; F1 registers it and starts a new card.
void typeRider(fomVekMan &w, const QString &event, char classKey, const QString &bib,
               const QString &name)
{
    QComboBox *events = w.card->cmbSyumoku;
    events->setFocus();
    const int row = events->findText(event);
    QVERIFY(row >= 0);
    while (events->currentIndex() != row)
        QTest::keyClick(events, events->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    w.card->txtRiderDt[entry::field::ClassName]->setFocus();
    QTest::keyClick(w.card->txtRiderDt[entry::field::ClassName], Qt::Key(classKey));
    QTest::keyClick(w.card->List1, Qt::Key_Return);
    w.card->txtRiderDt[entry::field::Bib]->setFocus();
    testsupport::typeText(w.card->txtRiderDt[entry::field::Bib], bib);
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    testsupport::typeText(w.card->txtRiderDt[entry::field::RiderName], name);
    QTest::keyClick(w.card->txtRiderDt[entry::field::RiderName], Qt::Key_F1);
}

// The entry program from its start: 山田 (IA-class key 1, bib 12), 鈴木 (key 2, bib 7) and 佐藤
// (key 1, bib 3) registered for 地方選手権, then "上書き保存" on the untitled file saves it as
// path.
void registerThreeRidersAndSave(const QString &path)
{
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    typeRider(w, QStringLiteral("地方選手権"), '1', QStringLiteral("12"), QStringLiteral("山田"));
    typeRider(w, QStringLiteral("地方選手権"), '2', QStringLiteral("7"), QStringLiteral("鈴木"));
    typeRider(w, QStringLiteral("地方選手権"), '1', QStringLiteral("3"), QStringLiteral("佐藤"));
    QCOMPARE(w.lists->dataListModel->count(), 3);
    filefixture::answerFileDialog(path);
    w.menus->toolbar1Buttons[3]->trigger();
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(w.close());
}

void whenSetupShows(std::function<void(fomSyuClassSet *)> drive, bool *seen)
{
    QTimer::singleShot(0, [drive, seen] {
        auto *dlg = qobject_cast<fomSyuClassSet *>(QApplication::activeModalWidget());
        if (!dlg) {
            whenSetupShows(drive, seen);
            return;
        }
        *seen = true;
        drive(dlg);
    });
}

// Runs drive on the code editor of type Editor once the masters window has opened it modally.
template <typename Editor> void whenEditorShows(std::function<void(Editor *)> drive, bool *seen)
{
    QTimer::singleShot(0, [drive, seen] {
        auto *ed = qobject_cast<Editor *>(QApplication::activeModalWidget());
        if (!ed) {
            whenEditorShows<Editor>(drive, seen);
            return;
        }
        *seen = true;
        // The offscreen platform does not activate a dialog opened over an active window.
        QApplication::setActiveWindow(ed);
        drive(ed);
    });
}

// Names the row of a code in a code editor and takes the name with "OK".
void nameCode(entry::CodeEditor *ed, int code, const QString &name)
{
    masterfixture::clickRow(ed->List1(), code);
    QTest::mouseClick(ed->Text1(), Qt::LeftButton);
    testsupport::typeText(ed->Text1(), name);
    QTest::mouseClick(ed->Command1(0), Qt::LeftButton);
}

} // namespace

class TestEntryToScoring : public QObject
{
    Q_OBJECT
private slots:
    void savedRiderFileOpensInScoring();
    void roadFromAnEmptyFolder();
};

void TestEntryToScoring::savedRiderFileOpensInScoring()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    writeMeetingMasters(env);
    const QString path = env.file(QStringLiteral("VEKDATA/meet.vek"));
    registerThreeRidersAndSave(path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rec.count(), 0);

    scoring::mainWindowHooks() = scoring::MainWindowHooks{};
    fomTrComMain s;
    QVERIFY(s.Form_Load(QString()));
    ui(s).mdl.CurrentEventPath = path.toStdString();
    bool seen = false;
    whenSetupShows(
        [](fomSyuClassSet *dlg) {
            QTest::keyClick(dlg->cmbSyumoku, Qt::Key_Down); // 地方選手権 (5)
            QTest::keyClick(dlg->cmbClass[0], Qt::Key_Down);
            QTest::keyClick(dlg->cmbClass[1], Qt::Key_Down);
            QTest::keyClick(dlg->cmbClass[1], Qt::Key_Down);
            QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
        },
        &seen);
    ui(s).OldFileLoad();
    QVERIFY(seen);
    QCOMPARE(ui(s).cmdClass[1]->text(), QStringLiteral("IAスーパー"));
    QCOMPARE(ui(s).cmdClass[2]->text(), QStringLiteral("IA"));
    QCOMPARE(ui(s).mdl.RidersPerClass[0], 2);
    QCOMPARE(ui(s).mdl.RidersPerClass[1], 1);
    QStringList names;
    for (int r = 1; r < ui(s).grids.flxTryShow[0].rows(); ++r) // row 0: the heading
        names << ui(s).grids.flxTryShow[0].textMatrix(r, 1);
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("佐藤"), QStringLiteral("山田")}));
    QCOMPARE(ui(s).grids.flxTryShow[1].textMatrix(1, 1), QStringLiteral("鈴木"));
}

// A new installation: no masters, no settings. The entry program's masters window makes the
// event and its two classes, three riders are registered and saved; the scoring program opens
// the file, its setup dialog chooses the event and classes by keys, and a card sent from another
// process over the message layer is confirmed and lands in the rider's record.
void TestEntryToScoring::roadFromAnEmptyFolder()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QVERIFY(QDir(env.home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // The masters window: event 5 with the classes IA and IB, all offered at input.
    {
        entry::fomSyumoku m(env.home(), 0);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m, testsupport::kWaitMs));
        bool seen = false;
        whenEditorShows<entry::fomSetSyu>(
            [](entry::fomSetSyu *ed) {
                nameCode(ed, 5, QStringLiteral("地方選手権"));
                QTest::mouseClick(ed->Command1(1), Qt::LeftButton); // 終了
            },
            &seen);
        QTest::mouseClick(m.Command1(0), Qt::LeftButton); // 設定変更
        QVERIFY(seen);
        masterfixture::clickRow(m.lstSyoclss(0), 1, 6); // 地方選手権: checked and highlighted
        QTest::mouseClick(m.TabStrip1(), Qt::LeftButton, {},
                          m.TabStrip1()->tabRect(entry::fomSyumoku::TabClass).center());
        seen = false;
        whenEditorShows<entry::fomSetClss>(
            [](entry::fomSetClss *ed) {
                nameCode(ed, 1, QStringLiteral("IA"));
                nameCode(ed, 2, QStringLiteral("IB"));
                QTest::mouseClick(ed->Command1(1), Qt::LeftButton);
            },
            &seen);
        QTest::mouseClick(m.Command1(0), Qt::LeftButton);
        QVERIFY(seen);
        masterfixture::clickRow(m.lstSyoclss(1), 1);
        masterfixture::clickRow(m.lstSyoclss(1), 2);
        QTest::mouseClick(m.Command1(1), Qt::LeftButton); // 終了 writes both masters
    }
    QCOMPARE(env.readFile("OZR.FIL"),
             testsupport::cp932("0,#TRUE#,\"(なし)\"\r\n5,#TRUE#,\"地方選手権\"\r\n"));
    QCOMPARE(env.readFile("OzrClass.F05"),
             testsupport::cp932("0,#TRUE#,\"(なし)\"\r\n1,#TRUE#,\"IA\"\r\n2,#TRUE#,\"IB\"\r\n"));
    QVERIFY(!QFile::exists(env.file("OzrClass.F00")));

    // Three riders registered on the entry card and saved under a name.
    const QString path = env.file(QStringLiteral("VEKDATA/road.vek"));
    registerThreeRidersAndSave(path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rec.count(), 0);
    common::EventHeader saved;
    QVERIFY(common::readHeader(path, saved));
    QCOMPARE(int(saved.EventCode), 0); // never set up for scoring

    // The scoring program: no warning about the missing class master of event 0; the setup
    // dialog is driven by keys.
    scoring::mainWindowHooks() = scoring::MainWindowHooks{};
    cardmessage::noSerialPorts(env.file("Pk98setUp.ini"), env.file("nodev"));
    const QString dov = env.file("dov");
    QVERIFY(QDir().mkpath(dov + "/Card"));
    platform::profile::putString(env.file("Pk98setUp.ini").toStdString(), "DovPrg", "DovPath",
                                 dov.toStdString());
    fomTrComMain s;
    QVERIFY(s.Form_Load(QString()));
    s.show();
    ui(s).mdl.CurrentEventPath = path.toStdString();
    bool seen = false;
    QStringList firstLists;
    whenSetupShows(
        [&firstLists](fomSyuClassSet *dlg) {
            for (QComboBox *list : dlg->cmbClass)
                firstLists << (list->isEnabled() ? list->currentText() : QStringLiteral("off"));
            QTest::keyClick(dlg->cmbSyumoku, Qt::Key_Down);  // 地方選手権 (5)
            QTest::keyClick(dlg->cmbClass[0], Qt::Key_Down); // IA
            QTest::keyClick(dlg->cmbClass[1], Qt::Key_Down);
            QTest::keyClick(dlg->cmbClass[1], Qt::Key_Down);  // IB
            QTest::keyClick(dlg->Command1[0], Qt::Key_Space); // OK
        },
        &seen);
    ui(s).OldFileLoad();
    QVERIFY(seen);
    QCOMPARE(firstLists, QStringList(6, QStringLiteral("(なし)")));
    // With no serial port here, the only box is the one saying so; nothing about class masters.
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("COMﾎﾟｰﾄ使用不可"));
    QCOMPARE(ui(s).cmdClass[1]->text(), QStringLiteral("IA"));
    QCOMPARE(ui(s).cmdClass[2]->text(), QStringLiteral("IB"));
    QCOMPARE(ui(s).mdl.RidersPerClass[0], 2);

    // A card for bib 12, lap 1, all twenty sections of a class not yet given its own count,
    // from another process to the published window; confirmed.
    int record = 0;
    for (int k = 2; k <= 4; ++k) {
        common::RiderRecord r;
        QVERIFY(common::readRider(path, k, r));
        if (r.RiderName.trimmed() == QStringLiteral("山田"))
            record = k;
    }
    QVERIFY(record > 0);
    rec.answer(platform::MsgResult::Ok);
    const QString card = QString::fromStdString(
        mainwindowfixture::makeCard(12, 1, QStringLiteral("00123500000000000001")));
    QVERIFY(cardmessage::sendToPublishedWindow(env.file("Pk98setUp.ini"),
                                               card + QChar(8) + QStringLiteral("scan01")));
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(), 2, testsupport::kWaitMs);
    QCOMPARE(rec.last().title, QStringLiteral("PK98 登録確認"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui(s).cardIntake()->cardInHand(), testsupport::kWaitMs);
    common::RiderRecord yamada;
    QVERIFY(common::readRider(path, record, yamada));
    QCOMPARE(yamada.LapMarks[0], QByteArray("00123500000000000001"));
    QCOMPARE(yamada.LapMarks[1], QByteArray(20, '\0'));
    common::EventHeader after;
    QVERIFY(common::readHeader(path, after));
    QCOMPARE(int(after.EventCode), 5);
}

QTEST_MAIN(TestEntryToScoring)
#include "tst_entry_to_scoring.moc"
