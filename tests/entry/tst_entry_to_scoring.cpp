// A rider file made by the entry program, opened by the scoring program: riders are typed on the
// entry card and registered, the file is saved under a name, and the scoring program's loader
// (with its setup dialog for a meeting never set up) lists the classes and riders.
#include "FileFixture.h"

#include "VekManParts.h"
#include "entry/files/FileCommands.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/MainWindowUi.h"
#include "scoring/fomTrComMain.h"
#include "scoring/setup/SetupCommands.h"
#include "scoring/setup/fomSyuClassSet.h"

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

} // namespace

class TestEntryToScoring : public QObject
{
    Q_OBJECT
private slots:
    void savedRiderFileOpensInScoring();
};

void TestEntryToScoring::savedRiderFileOpensInScoring()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    writeMeetingMasters(env);
    const QString path = env.file(QStringLiteral("VEKDATA/meet.vek"));
    {
        fomVekMan w;
        QVERIFY(w.Form_Load());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        typeRider(w, QStringLiteral("地方選手権"), '1', QStringLiteral("12"),
                  QStringLiteral("山田"));
        typeRider(w, QStringLiteral("地方選手権"), '2', QStringLiteral("7"),
                  QStringLiteral("鈴木"));
        typeRider(w, QStringLiteral("地方選手権"), '1', QStringLiteral("3"),
                  QStringLiteral("佐藤"));
        QCOMPARE(w.lists->dataListModel->count(), 3);
        QCOMPARE(rec.count(), 0);
        filefixture::answerFileDialog(path);
        w.menus->toolbar1Buttons[3]->trigger(); // "上書き保存": an untitled file goes to save as
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(w.close());
    }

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

QTEST_MAIN(TestEntryToScoring)
#include "tst_entry_to_scoring.moc"
