// The entry program's main window: start-up on an empty and on a prepared program folder, the
// settings it writes, the single-copy rule of the program, filling a card with key events, the
// class list and entry lines, and the reading captured from the input method.
#include "VekManParts.h"
#include "entry/window/fomVekSplash.h"

#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "common/EventFile.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/shared/VekManRules.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "platform/sjis.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using entry::fomVekMan;

namespace {

QString iniValue(const testsupport::TestEnv &env, const char *key)
{
    return QString::fromStdString(platform::profile::getString(
        env.file(QStringLiteral("Pk98setUp.ini")).toStdString(), "OtherSet", key));
}

QString binary()
{
    return qEnvironmentVariable("TRIAL_BIN_DIR") + QStringLiteral("/prjVek98");
}

// Starts the program on the program folder of `home` (the folder of `env` when empty).
QProcess *startProgram(const testsupport::TestEnv &env, const QStringList &args, QObject *parent,
                       const QString &home = QString())
{
    auto *p = new QProcess(parent);
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert(QStringLiteral("TRIAL_HOME"), home.isEmpty() ? env.home() : home);
    pe.insert(QStringLiteral("TRIAL_RUNTIME"), env.runtime());
    // Offscreen, on this test's screen.
    pe.insert(QStringLiteral("QT_QPA_PLATFORM"),
              qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
    pe.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    p->setProcessEnvironment(pe);
    p->start(binary(), args);
    return p;
}

bool waitForFile(const QString &path, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QFileInfo(path).size() > 0)
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class TestVekMan : public QObject
{
    Q_OBJECT
private slots:
    void programStartsOnceOnEmptyFolder();
    void splashWindowSize();
    void startupOnEmptyFolder();
    void startupRepairsBadSettings_data();
    void startupRepairsBadSettings();
    void startupListsAndDefaults();
    void requiredFieldLabelsAreDarkRed();
    void recoveryOfferedForLeftWorkCopy();
    void damagedLeftWorkCopySetAside();
    void startupStopsWhenIndexesCannotBeEmptied();
    void fillCardWithKeys();
    void classCommitRules();
    void licenceClassEmptyDescription();
    void disabledBibLooksDisabled();
    void readingCapture();
    void readingHandedOnAsHalfWidthKana_data();
    void readingHandedOnAsHalfWidthKana();
    void readingCutAtBytes();
    void compositionGoesInWhenTheWindowIsLeft();
    void readingOfRomajiConversions_data();
    void readingOfRomajiConversions();
    void editTrackingAndColours();
};

void TestVekMan::programStartsOnceOnEmptyFolder()
{
    testsupport::TestEnv env;
    QProcess *first = startProgram(env, {}, this);
    QVERIFY(first->waitForStarted(testsupport::kWaitMs));
    const QString rider = env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_"));
    QVERIFY(waitForFile(rider, testsupport::kWaitMs));
    QVERIFY(waitForFile(env.file(QStringLiteral("Pk98setUp.ini")), testsupport::kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(rider).size(), 230, testsupport::kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(iniValue(env, "TofuKen"), QStringLiteral("True"),
                              testsupport::kWaitMs);
    QVERIFY(QFileInfo(env.file(QStringLiteral("VEKDATA"))).isDir());
    QVERIFY(QFileInfo::exists(env.file(QStringLiteral("MenuVK.txt"))));
    QCOMPARE(iniValue(env, "VekSize"), QStringLiteral(" 5"));
    QCOMPARE(iniValue(env, "TofuKen"), QStringLiteral("True"));
    common::EventHeader h;
    QVERIFY(common::readHeader(rider, h));
    QCOMPARE(h.LastRecordNo, 1);
    QCOMPARE(h.UntitledFlag, std::int16_t(1));
    QCOMPARE(h.FilePath, env.file(QStringLiteral("VEKDATA/Users1.vek")));

    // A second copy is refused with the message and ends.
    QProcess *second = startProgram(env, {}, this);
    QVERIFY(second->waitForFinished(testsupport::kWaitMs));
    QCOMPARE(second->exitCode(), 0);
    const QString err = QString::fromUtf8(second->readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("MSGBOX ")), qPrintable(err));
    QVERIFY(err.contains(QStringLiteral("Ｖｅｋ９８システムは、すでに起動しています。\\n"
                                        "重複して起動することはできません。")));

    // The restart with "ReBoot" runs beside it; "reboot" does not.
    QProcess *lower = startProgram(env, {QStringLiteral("reboot")}, this);
    QVERIFY(lower->waitForFinished(testsupport::kWaitMs));
    QVERIFY(QString::fromUtf8(lower->readAllStandardError()).contains(QStringLiteral("MSGBOX ")));
    // The restarted copy shares the lock of the first; it works in a program folder of its own,
    // so the working copy it makes there shows that it got past the single-copy check.
    QTemporaryDir rebootHome;
    QVERIFY(rebootHome.isValid());
    QProcess *reboot = startProgram(env, {QStringLiteral("ReBoot")}, this, rebootHome.path());
    QVERIFY(reboot->waitForStarted(testsupport::kWaitMs));
    QVERIFY(waitForFile(rebootHome.filePath(QStringLiteral("BASE/VEKBASE/Rider.ve_")),
                        testsupport::kWaitMs));
    QCOMPARE(reboot->state(), QProcess::Running);
    QVERIFY(!QString::fromUtf8(reboot->readAllStandardError()).contains(QStringLiteral("MSGBOX")));
    reboot->kill();
    reboot->waitForFinished(5000);
    first->kill();
    first->waitForFinished(5000);
}

void TestVekMan::splashWindowSize()
{
    entry::fomVekSplash splash;
    QCOMPARE(splash.size(), QSize(platform::twipsToPixels(6915), platform::twipsToPixels(2685)));
    QCOMPARE(splash.minimumSize(), splash.maximumSize()); // not sizeable
}

void TestVekMan::startupOnEmptyFolder()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    QVERIFY(w.Form_Load());
    QCOMPARE(rec.count(), 0);
    QCOMPARE(w.card->cmbSyumoku->count(), 1);
    QCOMPARE(w.card->cmbSyumoku->currentText(), QStringLiteral("(なし)"));
    QCOMPARE(w.card->List1->count(), 1);
    QCOMPARE(w.card->List1->item(0)->text(), QStringLiteral("0:\t(なし)"));
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->text(), QStringLiteral("(なし)"));
    QVERIFY(!w.card->txtRiderDt[entry::field::Bib]->isEnabled());
    QCOMPARE(w.card->cmbLicenseClass->count(), 1);
    QCOMPARE(w.card->cmbRiderDt[0]->count(), 1);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(1));
    QCOMPARE(w.files->workCopyDirty(), std::uint8_t(1));
    QCOMPARE(w.files->untitledFile(), std::int16_t(1));
    QCOMPARE(w.files->openPath(), env.file(QStringLiteral("VEKDATA/Users1.vek")));
    QCOMPARE(w.windowTitle(), QStringLiteral("Users1"));
    QCOMPARE(w.toolbar->Text1->text(), QStringLiteral("新規ｶｰﾄﾞ"));
    QCOMPARE(w.statusPanel2->text(), QStringLiteral("上書き"));
    QCOMPARE(w.card->fieldByteLimits(), entry::kFieldByteLimits);
    QCOMPARE(w.card->txtNenGetu[0]->NenFileName(), env.file(QStringLiteral("RaceNenFile.Ymd")));
    QVERIFY(w.menus->prefectureCopy->isChecked());
    QVERIFY(w.menus->ScreenSet[4]->isChecked());
    // A file that exists in VEKDATA moves the default name on.
}

void TestVekMan::startupRepairsBadSettings_data()
{
    QTest::addColumn<QString>("vekSize");
    QTest::addColumn<QString>("tofuKen");
    QTest::addColumn<QString>("writtenSize");
    QTest::addColumn<QString>("writtenTofu");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("size outside the table") << "9"
                                            << "False"
                                            << " 5"
                                            << "False" << false;
    QTest::newRow("first size past the table") << " 6"
                                               << "True"
                                               << " 5"
                                               << "True" << true;
    QTest::newRow("negative size") << "-3"
                                   << "True"
                                   << " 5"
                                   << "True" << true;
    QTest::newRow("size 1") << "1"
                            << "0"
                            << " 1"
                            << "0" << false;
    QTest::newRow("unreadable TofuKen") << " 2"
                                        << "maybe"
                                        << " 2"
                                        << "True" << true;
}

void TestVekMan::startupRepairsBadSettings()
{
    QFETCH(QString, vekSize);
    QFETCH(QString, tofuKen);
    QFETCH(QString, writtenSize);
    QFETCH(QString, writtenTofu);
    QFETCH(bool, ticked);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile(QStringLiteral("Pk98setUp.ini"),
                  testsupport::cp932(QStringLiteral("[OtherSet]\r\nVekSize=") + vekSize +
                                     QStringLiteral("\r\nTofuKen=") + tofuKen +
                                     QStringLiteral("\r\n")));
    fomVekMan w;
    QVERIFY(w.Form_Load());
    QCOMPARE(iniValue(env, "VekSize"), writtenSize);
    QCOMPARE(iniValue(env, "TofuKen"), writtenTofu);
    QCOMPARE(w.menus->prefectureCopy->isChecked(), ticked);
    QVERIFY(w.startup->screenScale() > 0.0f);
    QCOMPARE(rec.count(), 0);
}

void TestVekMan::requiredFieldLabelsAreDarkRed()
{
    // The fields needed for the results and the report have dark red labels, the others dark blue.
    testsupport::TestEnv env;
    entryfixture::writeMasters(env);
    fomVekMan w;
    const QStringList red = {QStringLiteral("種　　目"),
                             QStringLiteral("ライセンス"),
                             QStringLiteral("ク ラ ス"),
                             QStringLiteral("ゼッケン"),
                             QStringLiteral("ライセンス\n区分"),
                             QStringLiteral("氏　 　名"),
                             QStringLiteral("ふりがな"),
                             QStringLiteral("生年月日"),
                             QStringLiteral("所 属 県"),
                             QStringLiteral("マシン１"),
                             QStringLiteral("アシスタント\n氏名"),
                             QStringLiteral("クラブ名"),
                             QStringLiteral("○○○")};
    const QStringList blue = {QStringLiteral("更新年月"), QStringLiteral("郵便番号"),
                              QStringLiteral("電　 話"),  QStringLiteral("マシン２"),
                              QStringLiteral("緊急電話"), QStringLiteral("ｴﾝﾄﾘ-料"),
                              QStringLiteral("備　考")};
    QMap<QString, QColor> back;
    for (const QLabel *l : w.card->Frame1->findChildren<QLabel *>())
        if (l->autoFillBackground())
            back[l->text()] = l->palette().color(QPalette::Window);
    for (const QString &t : red)
        QCOMPARE(back.value(t), QColor(0x80, 0, 0));
    for (const QString &t : blue)
        QCOMPARE(back.value(t), QColor(0, 0, 0x80));
}

void TestVekMan::startupListsAndDefaults()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    env.writeFile(QStringLiteral("VEKDATA/Users1.vek"), "x");
    fomVekMan w;
    QVERIFY(w.Form_Load());
    QCOMPARE(w.card->cmbSyumoku->count(), 2); // the hidden event is not offered
    QCOMPARE(w.card->cmbSyumoku->currentText(), QStringLiteral("トライアル"));
    QCOMPARE(w.card->cmbSyumoku->itemData(1).toInt(), 2);
    QCOMPARE(w.card->List1->count(), 2);
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->text(), QStringLiteral("(なし)"));
    QStringList lc;
    for (int i = 0; i < w.card->cmbLicenseClass->count(); ++i)
        lc << w.card->cmbLicenseClass->itemText(i);
    QCOMPARE(lc, (QStringList{QString(), QStringLiteral("X:"), QStringLiteral("NA:国内A級"),
                              QStringLiteral("IA:IA")}));
    QCOMPARE(w.card->cmbLicenseClass->currentIndex(), 0);
    QCOMPARE(w.card->cmbRiderDt[1]->count(), 3);
    QCOMPARE(w.card->cmbRiderDt[1]->itemText(2), QStringLiteral("ヤマハ"));
    QCOMPARE(w.files->openPath(), env.file(QStringLiteral("VEKDATA/Users2.vek")));
}

void TestVekMan::recoveryOfferedForLeftWorkCopy()
{
    for (const bool yes : {true, false}) {
        testsupport::TestEnv env;
        testsupport::MsgBoxRecorder rec;
        QDir().mkpath(env.file(QStringLiteral("BASE/VEKBASE")));
        QDir().mkpath(env.file(QStringLiteral("VEKDATA")));
        testsupport::EventFileBuilder b;
        b.notSetUp();
        b.rider(QStringLiteral("山田"));
        b.rider(QStringLiteral("佐藤"));
        const QString rider = b.write(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")));
        common::EventHeader h;
        QVERIFY(common::readHeader(rider, h));
        h.FilePath = env.file(QStringLiteral("VEKDATA/meet.VEK"));
        h.UntitledFlag = 0;
        QVERIFY(common::writeHeaderView(rider, h));
        rec.answer(yes ? platform::MsgResult::Yes : platform::MsgResult::No);
        fomVekMan w;
        QVERIFY(w.Form_Load());
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.startsWith(
            QStringLiteral("何かの原因で確保されていない次のﾌｧｲﾙがあります。  読み込んで")));
        QVERIFY(rec.last().text.contains(QStringLiteral("\r") +
                                         env.file(QStringLiteral("VEKDATA/meet.VEK")) +
                                         QStringLiteral("\r\r「いいえ」")));
        QCOMPARE(rec.last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(rec.last().icon, platform::MsgIcon::Information);
        if (yes) {
            QCOMPARE(w.lists->dataListModel->count(), 2);
            QCOMPARE(w.lists->dataListModel->text(1), QStringLiteral("佐藤"));
            QCOMPARE(w.lists->dataListModel->itemData(1), std::int16_t(3));
            QCOMPARE(w.registration->lastRecord(), std::int16_t(3));
            QCOMPARE(w.files->untitledFile(), std::int16_t(0));
            QCOMPARE(w.windowTitle(), QStringLiteral("meet"));
            QVERIFY(QFileInfo(rider).size() > 512);
        } else {
            QCOMPARE(w.lists->dataListModel->count(), 0);
            QCOMPARE(QFileInfo(rider).size(), 230);
            QCOMPARE(w.files->untitledFile(), std::int16_t(1));
            QCOMPARE(w.files->openPath(), env.file(QStringLiteral("VEKDATA/Users1.vek")));
        }
    }
}

// A new file needs empty indexes: when a template cannot be copied over its index, start-up says
// so and stops instead of going on with the old entries.
void TestVekMan::startupStopsWhenIndexesCannotBeEmptied()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    QVERIFY(QDir().mkpath(env.file(QStringLiteral("BASE/VEKBASE"))));
    QVERIFY(QDir().mkpath(env.file(QStringLiteral("BASE/dblicen.dbs")))); // unreadable template
    const QByteArray stale("\x05\x00\x07\x00", 4);
    env.writeFile(QStringLiteral("BASE/VEKBASE/dblicen1.dbs"), stale);
    fomVekMan w;
    QVERIFY(!w.Form_Load());
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
    QVERIFY(rec.last().text.contains(QStringLiteral("索引ファイルを空にできない")));
    QVERIFY(rec.last().text.contains(QStringLiteral("dblicen.dbs")));
}

// A working copy left behind whose record count cannot be true is kept under another name and
// the program starts on a new file, now and at the next start.
void TestVekMan::damagedLeftWorkCopySetAside()
{
    testsupport::TestEnv env;
    QDir().mkpath(env.file(QStringLiteral("BASE/VEKBASE")));
    QDir().mkpath(env.file(QStringLiteral("VEKDATA")));
    testsupport::EventFileBuilder b;
    b.notSetUp();
    b.rider(QStringLiteral("山田"));
    const QString rider = b.write(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")));
    {
        QFile f(rider);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray("\x40\x9C\x00\x00", 4)); // LastRecordNo 40000
        QVERIFY(f.resize(qint64(40000) * 512));     // holding that many slots (a sparse file)
    }
    QFile original(rider);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

    testsupport::MsgBoxRecorder rec;
    {
        fomVekMan w;
        QVERIFY(w.Form_Load());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, platform::MsgIcon::Critical);
        // A count beyond the record numbers: no event file, refused naming it.
        QVERIFY2(rec.last().text.startsWith(common::notEventFileText(rider)),
                 qPrintable(rec.last().text));
        const QStringList aside =
            QDir(env.file(QStringLiteral("BASE/VEKBASE"))).entryList({"Rider.ve_.*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(rec.last().text.endsWith(aside.first()));
        QFile kept(env.file(QStringLiteral("BASE/VEKBASE/") + aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        // A new untitled file in a fresh working copy that takes riders.
        QCOMPARE(QFileInfo(rider).size(), 230);
        QCOMPARE(w.files->untitledFile(), std::int16_t(1));
        QCOMPARE(w.lists->dataListModel->count(), 0);
        QVERIFY(w.isEnabled());
    }
    fomVekMan again;
    QVERIFY(again.Form_Load());
    QCOMPARE(rec.count(), 1);
}

void TestVekMan::fillCardWithKeys()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(t.startWithMasters());

    // Event 2 chosen in the event box with the arrow key.
    w.card->cmbSyumoku->setFocus();
    QTest::keyClick(w.card->cmbSyumoku, Qt::Key_Down);
    QCOMPARE(w.card->cmbSyumoku->currentData().toInt(), 2);
    QCOMPARE(w.card->List1->count(), 4);
    QCOMPARE(w.card->List1->item(3)->text(), QStringLiteral("3:\t国際Ａ級（ＩＡ）"));
    QVERIFY(!w.card->txtRiderDt[entry::field::Bib]->isEnabled());

    // Licence 123, padded on leaving.
    w.card->txtRiderDt[entry::field::Licence]->setFocus();
    QTest::keyClicks(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("1x23"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->text(), QStringLiteral("123"));
    QCOMPARE(t.rec.beeps(), 1);

    // Class by its number: "3" opens the pop-up on the fourth item, Enter commits it.
    w.card->txtRiderDt[entry::field::ClassName]->setFocus();
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->text(), QStringLiteral("000123"));
    QTest::keyClick(w.card->txtRiderDt[entry::field::ClassName], Qt::Key_3);
    QVERIFY(w.card->List1->isVisible());
    QCOMPARE(w.card->List1->currentRow(), 3);
    QTest::keyClick(w.card->List1, Qt::Key_Return);
    QVERIFY(!w.card->List1->isVisible());
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->text(),
             QStringLiteral("国際Ａ級（ＩＡ）"));
    QCOMPARE(w.classes->ClassListIndex, std::int16_t(3));
    QCOMPARE(w.card->List2->count(), 1);
    QCOMPARE(entry::ClassEntries::itemData(w.card->List2, 0), std::int16_t(203));
    QVERIFY(w.card->txtRiderDt[entry::field::Bib]->hasFocus());
    QCOMPARE(entry::rules::licenceClassCode(w.card->cmbLicenseClass->currentText()),
             QStringLiteral("IA"));

    // Bib 05; leaving the bib writes it into the line and keeps the licence class.
    w.card->cmbLicenseClass->setCurrentIndex(2);
    QTest::keyClicks(w.card->txtRiderDt[entry::field::Bib], QStringLiteral("05"));
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    QCOMPARE(w.card->List2->count(), 1);
    QCOMPARE(w.card->List2->item(0)->text(),
             QStringLiteral("モトクロス") + QString(9, QLatin1Char(' ')) +
                 QStringLiteral("国際Ａ級（ＩＡ）") + QString(2, QLatin1Char(' ')) +
                 QStringLiteral(" 05"));
    QCOMPARE(w.card->cmbLicenseClass->currentIndex(), 2);
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));

    // Back to event 1 and again to event 2: the card shows the class and bib it holds there.
    w.card->cmbSyumoku->setFocus();
    QTest::keyClick(w.card->cmbSyumoku, Qt::Key_Up);
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->text(), QStringLiteral("(なし)"));
    QVERIFY(!w.card->txtRiderDt[entry::field::Bib]->isEnabled());
    QTest::keyClick(w.card->cmbSyumoku, Qt::Key_Down);
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->text(),
             QStringLiteral("国際Ａ級（ＩＡ）"));
    QCOMPARE(w.card->txtRiderDt[entry::field::Bib]->text(), QStringLiteral("05"));
    QCOMPARE(w.classes->ClassListIndex, std::int16_t(3));
}

void TestVekMan::classCommitRules()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(t.startWithMasters());
    w.card->cmbSyumoku->setCurrentIndex(1);
    w.classes->cmbSyumoku_Click();

    auto commit = [&w](int row) {
        w.classes->txtRiderDt_Click(1);
        QVERIFY(w.card->List1->isVisible());
        w.card->List1->setCurrentRow(row);
        w.classes->List1_DblClick();
    };
    commit(1);
    QCOMPARE(w.card->List2->count(), 1);
    QCOMPARE(entry::ClassEntries::itemData(w.card->List2, 0), std::int16_t(201));
    QVERIFY(w.card->List2->item(0)->text().endsWith(QStringLiteral("   ")));
    // A second class of the same event replaces the line; a bib of 0 shows three blanks then.
    w.card->txtRiderDt[entry::field::Bib]->setText(QStringLiteral("0"));
    commit(3);
    QCOMPARE(w.card->List2->count(), 1);
    QCOMPARE(entry::ClassEntries::itemData(w.card->List2, 0), std::int16_t(203));
    QVERIFY(w.card->List2->item(0)->text().endsWith(QStringLiteral("   ")));
    // "(なし)" takes the line away and disables the bib.
    commit(0);
    QCOMPARE(w.card->List2->count(), 0);
    QVERIFY(!w.card->txtRiderDt[entry::field::Bib]->isEnabled());
    QVERIFY(w.card->txtRiderDt[entry::field::Bib]->text().isEmpty());
    // Esc in the open list closes it and keeps the class.
    w.classes->txtRiderDt_Click(1);
    w.card->List1->setCurrentRow(2);
    QTest::keyClick(w.card->List1, Qt::Key_Escape);
    QVERIFY(!w.card->List1->isVisible());
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->text(), QStringLiteral("(なし)"));
    // Removing the line of the shown event through the button.
    commit(1);
    w.card->List2->setCurrentRow(0);
    w.card->List2->item(0)->setSelected(true);
    w.classes->cmdList2Del_Click();
    QCOMPARE(w.card->List2->count(), 0);
    QCOMPARE(w.card->txtRiderDt[entry::field::ClassName]->text(), QStringLiteral("(なし)"));
    QCOMPARE(w.card->cmbLicenseClass->currentIndex(), 0);
    // Insert toggles the typing mode and its status panel.
    w.card->txtRiderDt[entry::field::RiderName]->setFocus();
    QTest::keyClick(w.card->txtRiderDt[entry::field::RiderName], Qt::Key_Insert);
    QCOMPARE(w.keyboard->InsertMode, std::uint8_t(1));
    QCOMPARE(w.statusPanel2->text(), QStringLiteral("割込み"));
    QTest::mouseClick(w.statusPanel2, Qt::LeftButton);
    QCOMPARE(w.statusPanel2->text(), QStringLiteral("上書き"));
}

void TestVekMan::licenceClassEmptyDescription()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    fomVekMan w;
    QVERIFY(w.Form_Load());
    w.card->cmbSyumoku->setCurrentIndex(1);
    w.classes->cmbSyumoku_Click();
    w.card->List1->setCurrentRow(1); // 国内Ａ級
    w.classes->List1_DblClick();
    QCOMPARE(w.card->cmbLicenseClass->currentText(), QStringLiteral("NA:国内A級"));
    w.card->List1->setCurrentRow(2); // 国内Ｂ級: nothing fits, and "X:" is not taken
    w.classes->List1_DblClick();
    QCOMPARE(w.card->cmbLicenseClass->currentIndex(), 0);
}

// The bib field is off while the class is "(なし)": it is drawn as a disabled field, as at start,
// also after it had the focus and lost it.
void TestVekMan::disabledBibLooksDisabled()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(t.startWithMasters());
    QLineEdit *classField = w.card->txtRiderDt[entry::field::ClassName];
    QLineEdit *bib = w.card->txtRiderDt[entry::field::Bib];
    auto look = [bib] {
        const QImage shot = bib->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    };
    QVERIFY(!bib->isEnabled());
    const QColor atStart = look();
    QVERIFY(atStart != QColor(Qt::white));

    w.card->cmbSyumoku->setCurrentIndex(1);
    w.classes->cmbSyumoku_Click();
    // The class list opens with a click on the class field; the operator picks with the keys.
    auto pick = [&](int row) {
        QTest::mouseClick(classField, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.card->List1->isVisible(), testsupport::kWaitMs);
        QTest::keyClick(w.card->List1, Qt::Key_Home);
        for (int k = 0; k < row; ++k)
            QTest::keyClick(w.card->List1, Qt::Key_Down);
        QCOMPARE(w.card->List1->currentRow(), row);
        QTest::keyClick(w.card->List1, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.card->List1->isVisible(), testsupport::kWaitMs);
    };
    pick(1);
    QVERIFY(bib->isEnabled());
    QTest::mouseClick(bib, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(bib->hasFocus(), testsupport::kWaitMs);
    QTest::keyClicks(bib, QStringLiteral("5"));
    pick(0);
    QCOMPARE(classField->text(), QStringLiteral("(なし)"));
    QVERIFY(!bib->isEnabled());
    testsupport::saveGrab(bib, QStringLiteral("entry-bib-disabled"));
    QCOMPARE(look(), atStart);
}

namespace {

// A new card of the started window with the caret in the name field.
struct NameTest : entryfixture::WindowTest
{
    QLineEdit *name = w.card->txtRiderDt[entry::field::RiderName];
    QLineEdit *reading = w.card->txtRiderDt[entry::field::Reading];
    bool start()
    {
        if (!entryfixture::startShown(w))
            return false;
        name->setFocus();
        return true;
    }
    // Registers the card with F1 as the first rider and reads its record back.
    bool registerCard(common::RiderRecord &r)
    {
        QTest::keyClick(name, Qt::Key_F1);
        return w.registration->lastRecord() == 2 &&
               common::readRider(env.file(QStringLiteral("BASE/VEKBASE/Rider.ve_")), 2, r) &&
               rec.count() == 0;
    }
};

} // namespace

void TestVekMan::readingCapture()
{
    NameTest t;
    QVERIFY(t.start());
    fomVekMan &w = t.w;
    QLineEdit *name = t.name;
    QLineEdit *reading = t.reading;
    testsupport::commitText(name, QStringLiteral("山田"), QStringLiteral("やまだ"));
    QCOMPARE(name->text(), QStringLiteral("山田"));
    QCOMPARE(reading->text(), QStringLiteral("ﾔﾏﾀﾞ"));
    // A blank in the name leaves two blanks in the reading.
    testsupport::typeText(name, QStringLiteral("　"));
    QCOMPARE(reading->text(), QStringLiteral("ﾔﾏﾀﾞ  "));
    // The same reading converted twice in a row goes in once; another one in between lets it
    // through again.
    testsupport::commitText(name, QStringLiteral("太"), QStringLiteral("た"));
    testsupport::commitText(name, QStringLiteral("太"), QStringLiteral("た"));
    QCOMPARE(name->text(), QStringLiteral("山田　太太"));
    QCOMPARE(reading->text(), QStringLiteral("ﾔﾏﾀﾞ  ﾀ"));
    testsupport::commitText(name, QStringLiteral("一"), QStringLiteral("いち"));
    testsupport::commitText(name, QStringLiteral("太"), QStringLiteral("た"));
    QCOMPARE(reading->text(), QStringLiteral("ﾔﾏﾀﾞ  ﾀｲﾁﾀ"));
    // A composition ending in a text that is no reading leaves the reading alone.
    QInputMethodEvent pre(QStringLiteral("abc"), {});
    QCoreApplication::sendEvent(name, &pre);
    QInputMethodEvent done;
    done.setCommitString(QStringLiteral("ABC"));
    QCoreApplication::sendEvent(name, &done);
    QCOMPARE(reading->text(), QStringLiteral("ﾔﾏﾀﾞ  ﾀｲﾁﾀ"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    // A Latin "n" composed alone is no reading, not ん.
    testsupport::sendIme(name, testsupport::imeSteps(QStringLiteral("n =n _")));
    QCOMPARE(reading->text(), QStringLiteral("ﾔﾏﾀﾞ  ﾀｲﾁﾀ"));
    // Emptying the name empties the reading; the name typed again brings its reading again,
    // although the last one captured was the same.
    testsupport::commitText(name, QStringLiteral("太"), QStringLiteral("た"));
    name->clear();
    QVERIFY(reading->text().isEmpty());
    testsupport::commitText(name, QStringLiteral("太"), QStringLiteral("た"));
    QCOMPARE(reading->text(), QStringLiteral("ﾀ"));
}

// Compositions typed into the name as an input method delivers them (a preedit of the reading,
// then the commit of the converted text; a step without a preedit is typed directly), the reading
// the card shows, and that reading in the record registered with F1.
void TestVekMan::readingHandedOnAsHalfWidthKana_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("preedits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hiragana") << QStringList{QStringLiteral("山田")}
                              << QStringList{QStringLiteral("やまだ")} << QStringLiteral("ﾔﾏﾀﾞ");
    QTest::newRow("voicing and small kana")
        << QStringList{QStringLiteral("学校")} << QStringList{QStringLiteral("がっこう")}
        << QStringLiteral("ｶﾞｯｺｳ");
    QTest::newRow("katakana after F7")
        << QStringList{QStringLiteral("イチロウ")} << QStringList{QStringLiteral("イチロウ")}
        << QStringLiteral("ｲﾁﾛｳ");
    QTest::newRow("hiragana then katakana segment")
        << QStringList{QStringLiteral("田中"), QStringLiteral("イチロウ")}
        << QStringList{QStringLiteral("たなか"), QStringLiteral("イチロウ")}
        << QStringLiteral("ﾀﾅｶｲﾁﾛｳ");
    // Twelve half-width characters: whole, where the hiragana form (22 bytes) was cut.
    QTest::newRow("long reading with a blank")
        << QStringList{QStringLiteral("高橋"), QStringLiteral("　"), QStringLiteral("健一郎")}
        << QStringList{QStringLiteral("たかはし"), QString(), QStringLiteral("けんいちろう")}
        << QStringLiteral("ﾀｶﾊｼ  ｹﾝｲﾁﾛｳ");
    QTest::newRow("longer than the field")
        << QStringList{QStringLiteral("長谷川"), QStringLiteral("健一郎")}
        << QStringList{QStringLiteral("はせがわ"), QStringLiteral("けんいちろうざえもん")}
        << QStringLiteral("ﾊｾｶﾞﾜｹﾝｲﾁﾛｳｻﾞｴ");
}

void TestVekMan::readingHandedOnAsHalfWidthKana()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, preedits);
    QFETCH(QString, expected);
    NameTest t;
    QVERIFY(t.start());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (preedits.at(i).isEmpty())
            testsupport::typeText(t.name, typed.at(i));
        else
            testsupport::commitText(t.name, typed.at(i), preedits.at(i));
    }
    QCOMPARE(t.name->text(), typed.join(QString()));
    QCOMPARE(t.reading->text(), expected);
    QVERIFY(platform::sjis::byteLength(t.reading->text().toStdString()) <= 14);
    common::RiderRecord r;
    QVERIFY(t.registerCard(r));
    QCOMPARE(r.NameReading.trimmed(), expected.trimmed());
}

// A composition open in the name or the address when another program's window is activated goes
// into its own field, as when the focus moves on: the name and its reading, the address.
void TestVekMan::compositionGoesInWhenTheWindowIsLeft()
{
    NameTest t;
    QVERIFY(t.start());
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(200, 100);
    const auto leaveAndComeBack = [&] {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, testsupport::kWaitMs));
        t.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t.w, testsupport::kWaitMs));
    };
    textroads::compose(t.name, QStringLiteral("suzuki"),
                       {QStringLiteral("s"), QStringLiteral("す"), QStringLiteral("すz"),
                        QStringLiteral("すず"), QStringLiteral("すずk"), QStringLiteral("すずき")});
    leaveAndComeBack();
    QCOMPARE(t.name->text(), QStringLiteral("すずき"));
    QCOMPARE(t.reading->text(), QStringLiteral("ｽｽﾞｷ"));
    QLineEdit *address = t.w.card->txtRiderDt[entry::field::Address1];
    address->setFocus();
    textroads::compose(
        address, QStringLiteral("kita"),
        {QStringLiteral("k"), QStringLiteral("き"), QStringLiteral("きt"), QStringLiteral("きた")});
    leaveAndComeBack();
    QCOMPARE(address->text(), QStringLiteral("きた"));
    QCOMPARE(t.name->text(), QStringLiteral("すずき"));
    common::RiderRecord r;
    QVERIFY(t.registerCard(r));
    QCOMPARE(r.RiderName.trimmed(), QStringLiteral("すずき"));
    QCOMPARE(r.Address1.trimmed(), QStringLiteral("きた"));
}

void TestVekMan::readingCutAtBytes()
{
    NameTest t;
    QVERIFY(t.start());
    QLineEdit *name = t.name;
    QLineEdit *reading = t.reading;
    reading->setText(QStringLiteral("ｱ"));
    testsupport::commitText(name, QStringLiteral("山田太郎"),
                            QStringLiteral("やまだたろうでございます"));
    // 1 + 16 bytes of half-width kana: cut at the 14th byte.
    QCOMPARE(reading->text(), QStringLiteral("ｱﾔﾏﾀﾞﾀﾛｳﾃﾞｺﾞｻﾞ"));
    QCOMPARE(int(platform::sjis::byteLength(reading->text().toStdString())), 14);
    // A reading typed longer is cut the same way when the name changes.
    reading->setText(QStringLiteral("あいうえおかきくけこ"));
    testsupport::typeText(name, QStringLiteral("x"));
    QCOMPARE(reading->text(), QStringLiteral("あいうえおかき"));
}

// The reading of names typed through a romaji input method, with the events it sends key by key
// (the composition after each key, the converted text, the commit, the composition closed), as
// the card shows it and as the record registered with F1 keeps it.
void TestVekMan::readingOfRomajiConversions_data()
{
    testsupport::addRomajiConversionRows();
}

void TestVekMan::readingOfRomajiConversions()
{
    QFETCH(QString, steps);
    QFETCH(QString, text);
    QFETCH(QString, reading);
    NameTest t;
    QVERIFY(t.start());
    testsupport::sendIme(t.name, testsupport::imeSteps(steps));
    QCOMPARE(t.name->text(), text);
    QCOMPARE(t.reading->text(), reading);
    common::RiderRecord r;
    QVERIFY(t.registerCard(r));
    QCOMPARE(r.RiderName.trimmed(), text);
    QCOMPARE(r.NameReading.trimmed(), reading);
}

void TestVekMan::editTrackingAndColours()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(t.startWithMasters());
    QLineEdit *remarks = w.card->txtRiderDt[entry::field::Remarks];
    remarks->setFocus();
    QCOMPARE(remarks->palette().color(QPalette::Base), QColor(0xFF, 0xC0, 0x80));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(0));
    QTest::keyClicks(remarks, QStringLiteral("abc"));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    QCOMPARE(remarks->palette().color(QPalette::Text), QColor(Qt::black));
    w.card->txtRiderDt[entry::field::EntryFee]->setFocus();
    QCOMPARE(remarks->palette().color(QPalette::Base), QColor(Qt::white));

    // On a held card a typed character turns the field red, also a refused one. The card is
    // registered with F1 and loaded back from the data list.
    QLineEdit *name = w.card->txtRiderDt[entry::field::RiderName];
    name->setFocus();
    testsupport::typeText(name, QStringLiteral("甲"));
    QTest::keyClick(name, Qt::Key_F1);
    QCOMPARE(w.registration->lastRecord(), std::int16_t(2));
    const QRect first = w.lists->DataList->visualRect(w.lists->dataListModel->index(0));
    QTest::mouseClick(w.lists->DataList->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(w.registration->heldRecord(), std::int16_t(2));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(0));
    w.card->txtRiderDt[entry::field::Licence]->setFocus();
    QTest::keyClicks(w.card->txtRiderDt[entry::field::Licence], QStringLiteral("a"));
    QVERIFY(w.card->txtRiderDt[entry::field::Licence]->text().isEmpty());
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->palette().color(QPalette::Text),
             QColor(0xFF, 0, 0));
    QCOMPARE(w.registration->cardEdited(), std::int16_t(-1));
    w.card->SetCardForeColor(0);
    QCOMPARE(w.card->txtRiderDt[entry::field::Licence]->palette().color(QPalette::Text),
             QColor(Qt::black));

    // Overwrite mode: a character in the middle of a full field replaces the one at the caret;
    // insert mode refuses it.
    QLineEdit *fee = w.card->txtRiderDt[entry::field::EntryFee];
    fee->setFocus();
    fee->setText(QStringLiteral("12345"));
    fee->setCursorPosition(1);
    QTest::keyClicks(fee, QStringLiteral("9"));
    QCOMPARE(fee->text(), QStringLiteral("19345"));
    w.keyboard->ToggleInsertMode();
    const int beeps = t.rec.beeps();
    fee->setCursorPosition(1);
    QTest::keyClicks(fee, QStringLiteral("7"));
    QCOMPARE(fee->text(), QStringLiteral("19345"));
    QCOMPARE(t.rec.beeps(), beeps + 1);

    // Machine box: typing on a new card turns it red; the age label follows the birth date.
    w.toolbar->button(entry::CardButton::Cancel)->trigger();
    QCOMPARE(w.registration->heldRecord(), std::int16_t(0));
    w.card->txtNenGetu[1]->setYyMmDd(
        QDate::currentDate().addYears(-35).toString(QStringLiteral("yyyy/MM/dd")));
    QCOMPARE(w.card->lblNenRei1->text(), QStringLiteral("35歳"));
    w.card->txtNenGetu[1]->Clear();
    QCOMPARE(w.card->lblNenRei1->text(), QStringLiteral("歳"));
}

// A screen wide enough for the window fitted to its height, so a first start takes that size.
TRIAL_TEST_MAIN_ON_SCREEN(TestVekMan, 1376, 860)
#include "tst_entry_vekman.moc"
