// The dictionary folder dialog, opened as the control opens it and driven with clicks.
#include "DicFixture.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "controls/adrola/PostDic.h"
#include "controls/adrola/Us6PostZip.h"
#include "controls/adrola/fomDicFolder.h"

#include <QApplication>
#include <QtTest>

using namespace adrola;
using adrolatest::DicFolderFixture;

namespace {

// Makes the folder current in the list, then clicks its row, so the dialog gets the selection
// through a real mouse event. The click goes to the viewport because visualItemRect() gives
// viewport coordinates. The dialog has to be shown first for the row to have its final position.
void chooseFolder(fomDicFolder &dlg, const QString &folder)
{
    dlg.Dir1->setPath(folder);
    const QRect item = dlg.Dir1->visualItemRect(dlg.Dir1->currentItem());
    QTest::mouseClick(dlg.Dir1->viewport(), Qt::LeftButton, {}, item.center());
}

// Puts an empty Zipfora.exe beside the dictionary: opening for writing creates the file and
// nothing is written. The tests use it to keep the missing maker question from appearing.
void addMaker(const DicFolderFixture &dic)
{
    QFile maker(dic.dir.filePath(QStringLiteral("Zipfora.exe")));
    if (maker.open(QIODevice::WriteOnly))
        maker.close();
}

// The expected texts are compared whole, so the \r\n breaks and blank lines count as much as the
// words.
const QString kNoMakerText =
    QStringLiteral("この辞書を選択すると、ダウンロードを行っても\r\n辞書は更新されません。\r\n\r\n"
                   "これを選択しますか？");
const QString kUnusableText =
    QStringLiteral("この辞書を使用する事は出来ません。\r\n他の場所にある辞書を、選択して下さい。");
const QString kDelRegText = QStringLiteral(
    "DelRegを実行すると、ダウンロードを行っても\r\n更新された辞書は、使用されません。"
    "\r\n\r\n実行しますか？");

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase() once at the start and
// init() before each test. A new slot becomes a test just by being declared here.
class TestAdrolaDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { adrolatest::isolateUserSettings(); }
    // The folders are reached through references to shared values, and the saved setting outlives
    // a dialog. Without this reset, a folder chosen in one test would be preselected in the next.
    void init()
    {
        PostDic::DicFolder().clear();
        PostDic::HostDicFolder().clear();
        DicSetting::removeSection();
    }
    void opensAtTheRootWithoutAFolder();
    void opensAtTheRememberedFolder();
    void folderWithoutDictionaryIsForgotten();
    void informationLineAndOk();
    void okWithoutMakerAsksFirst();
    void unusableDictionaryIsRefused();
    void delRegDeletesTheSetting();
    void chooserShowsCompanySearchByTheDictionary();
};

void TestAdrolaDialog::opensAtTheRootWithoutAFolder()
{
    fomDicFolder dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("郵便辞書"));
    QCOMPARE(dlg.Label1->text(), QStringLiteral("辞書/更新日"));
    QCOMPARE(dlg.Dir1->path(), QDir::rootPath());
    QVERIFY(!dlg.cmdItem[2]->isEnabled()); // nothing remembered
    QCOMPARE(dlg.cmdItem[0]->text(), QStringLiteral("OK"));
    QCOMPARE(dlg.cmdItem[1]->text(), QStringLiteral("キャンセル"));
    QCOMPARE(dlg.cmdItem[2]->text(), QStringLiteral("DelReg"));

    // A network folder is not preselected.
    PostDic::DicFolder() = QStringLiteral("//server/dic");
    // A second dialog is needed because the start folder is picked during construction; the first
    // one was built while the value was still empty.
    fomDicFolder net;
    QCOMPARE(net.Dir1->path(), QDir::rootPath());
    // The network folder is skipped but stays remembered, unlike a local folder without a
    // dictionary.
    QCOMPARE(PostDic::DicFolder(), QStringLiteral("//server/dic"));
}

void TestAdrolaDialog::opensAtTheRememberedFolder()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    DicSetting::save(dic.path());
    PostDic::DicFolder() = dic.path();
    fomDicFolder dlg;
    QCOMPARE(dlg.Dir1->path(), dic.path());
    QCOMPARE(dlg.chosenFolder(), dic.path());
    QVERIFY(dlg.cmdItem[0]->isEnabled());
    QVERIFY(dlg.cmdItem[2]->isEnabled());
    // The expected date is the file's own modification time. The single H leaves the hour
    // unpadded, as in 2001/02/03 4:05:06.
    const QString date = QFileInfo(dic.file()).lastModified().toString("yyyy/MM/dd H:mm:ss");
    QCOMPARE(dlg.lblDicName->text(), QStringLiteral("PostZip1.Dic ") + date);
}

void TestAdrolaDialog::folderWithoutDictionaryIsForgotten()
{
    QTemporaryDir empty;
    PostDic::DicFolder() = empty.path();
    {
        fomDicFolder dlg;
        dlg.show();
        QTest::mouseClick(dlg.cmdItem[1], Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
    // Cancel does not bring the folder back: it held no dictionary, so the remembered value is now
    // empty.
    QCOMPARE(PostDic::DicFolder(), QString());
    QCOMPARE(DicSetting::read(), QString());
}

void TestAdrolaDialog::informationLineAndOk()
{
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    QTemporaryDir empty;
    fomDicFolder dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg, testsupport::kWaitMs));
    chooseFolder(dlg, dic.path());
    QVERIFY(dlg.lblDicName->text().startsWith(QStringLiteral("PostZip1.Dic ")));
    QVERIFY(dlg.cmdItem[0]->isEnabled());
    testsupport::saveGrab(&dlg, testsupport::onThisScreen(QStringLiteral("adrola-dicfolder")));
    TRIAL_VERIFY_FITS(&dlg, testsupport::FitOptions{});
    chooseFolder(dlg, empty.path());
    QCOMPARE(dlg.lblDicName->text(), QString());
    QVERIFY(!dlg.cmdItem[0]->isEnabled());
    // The parent folder in the list, then the dictionary's folder below it.
    chooseFolder(dlg, QFileInfo(dic.path()).path());
    // The path is split in two: for /tmp/abc the parent /tmp is opened and abc is looked up in its
    // list.
    const QString name = QFileInfo(dic.path()).fileName();
    const auto items = dlg.Dir1->findItems(name, Qt::MatchEndsWith);
    // Exactly one match is required before items.first() is used; with none there would be no row
    // to click, with several it might be the wrong folder.
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(dlg.Dir1->viewport(), Qt::LeftButton, {},
                      dlg.Dir1->visualItemRect(items.first()).center());
    QCOMPARE(dlg.chosenFolder(), dic.path());
    QVERIFY(dlg.cmdItem[0]->isEnabled());
    // A single click was enough to change chosenFolder(); the double click also makes that folder
    // the list's path.
    QTest::mouseDClick(dlg.Dir1->viewport(), Qt::LeftButton, {},
                       dlg.Dir1->visualItemRect(items.first()).center());
    QCOMPARE(dlg.Dir1->path(), dic.path());
}

void TestAdrolaDialog::okWithoutMakerAsksFirst()
{
    testsupport::MsgBoxRecorder boxes;
    DicFolderFixture dic;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    fomDicFolder dlg;
    dlg.show();
    chooseFolder(dlg, dic.path());
    // The answer is set before the click, because mouseClick() returns only after the button's
    // handler has run, question included.
    boxes.answer(platform::MsgResult::No);
    QTest::mouseClick(dlg.cmdItem[0], Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, kNoMakerText);
    QCOMPARE(boxes.last().title, QStringLiteral("郵便辞書選択"));
    QCOMPARE(boxes.last().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Exclamation);
    // No keeps the dialog open and saves nothing, so the same dialog can be used for the Yes case.
    QVERIFY(dlg.isVisible());
    QCOMPARE(DicSetting::read(), QString());

    boxes.answer(platform::MsgResult::Yes);
    QTest::mouseClick(dlg.cmdItem[0], Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(DicSetting::read(), dic.path());
    QCOMPARE(PostDic::DicFolder(), dic.path());

    // With the maker beside the dictionary nothing is asked.
    DicFolderFixture other;
    QVERIFY(other.write(adrolatest::smallDictionary()));
    addMaker(other);
    // Drops the boxes recorded above, so that a count of 0 speaks for the second dialog alone.
    boxes.clear();
    fomDicFolder second;
    second.show();
    chooseFolder(second, other.path());
    QTest::mouseClick(second.cmdItem[0], Qt::LeftButton);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(DicSetting::read(), other.path());
}

void TestAdrolaDialog::unusableDictionaryIsRefused()
{
    testsupport::MsgBoxRecorder boxes;
    DicFolderFixture dic;
    // A dictionary of another shape: its table has nine columns, ID to CityLeng, and the last
    // index is left out.
    adrolatest::DicShape nine;
    nine.createTable = QStringLiteral(
        "CREATE TABLE PostZip (ID INTEGER PRIMARY KEY, PostNo TEXT, Address TEXT, CityBanti TEXT, "
        "KenName TEXT, CityName TEXT, BantiName TEXT, BantiName2 TEXT, CityLeng INTEGER)");
    nine.indexes.removeLast();
    QVERIFY(dic.write({}, nine));
    // With the maker present its question is not asked, so the single box counted below must be
    // the refusal.
    addMaker(dic);
    fomDicFolder dlg;
    dlg.show();
    chooseFolder(dlg, dic.path());
    QTest::mouseClick(dlg.cmdItem[0], Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, kUnusableText);
    QCOMPARE(boxes.last().title, QStringLiteral("辞書選択"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
    QVERIFY(dlg.isVisible());
    QCOMPARE(PostDic::DicFolder(), QString());
}

void TestAdrolaDialog::delRegDeletesTheSetting()
{
    testsupport::MsgBoxRecorder boxes;
    DicFolderFixture dic, host;
    QVERIFY(dic.write(adrolatest::smallDictionary()));
    DicSetting::save(dic.path());
    PostDic::DicFolder() = dic.path();
    // The host's folder is what DicFolder() falls back to once the setting is deleted; no
    // dictionary is written there.
    PostDic::HostDicFolder() = host.path();
    fomDicFolder dlg;
    dlg.show();
    boxes.answer(platform::MsgResult::No);
    QTest::mouseClick(dlg.cmdItem[2], Qt::LeftButton);
    QCOMPARE(boxes.last().text, kDelRegText);
    QCOMPARE(DicSetting::read(), dic.path());
    QVERIFY(dlg.isVisible());
    boxes.answer(platform::MsgResult::Yes);
    QTest::mouseClick(dlg.cmdItem[2], Qt::LeftButton);
    QCOMPARE(DicSetting::read(), QString());
    QCOMPARE(PostDic::DicFolder(), host.path());
    QVERIFY(!dlg.cmdItem[2]->isEnabled());
    QVERIFY(!dlg.isVisible());
}

void TestAdrolaDialog::chooserShowsCompanySearchByTheDictionary()
{
    DicFolderFixture withCompanies, without;
    QVERIFY(withCompanies.write(adrolatest::smallDictionary()));
    addMaker(withCompanies);
    QList<adrolatest::DicRow> rows = adrolatest::smallDictionary();
    // Removing the fourth row is the only difference between the two dictionaries, so the change
    // in the company search controls comes from that row.
    rows.removeAt(3);
    QVERIFY(without.write(rows));
    addMaker(without);

    QWidget window;
    auto *zip = new Us6PostZip(&window);
    window.show();
    // The click on lblDic opens a modal dialog and does not return until it closes. The timer is
    // therefore queued first and fires inside the dialog's event loop, where the dialog is found
    // as the active modal widget.
    auto choose = [&](const QString &folder) {
        QTimer::singleShot(0, [folder] {
            auto *dlg = qobject_cast<fomDicFolder *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            chooseFolder(*dlg, folder);
            QTest::mouseClick(dlg->cmdItem[0], Qt::LeftButton);
        });
        QTest::mouseClick(zip->lblDic, Qt::LeftButton);
    };
    // The box is checked beforehand, so the 0 expected from NotCompany() is due to the dictionary
    // and not to an unchecked box.
    zip->chkNotComPany->setChecked(true);
    choose(without.path());
    QVERIFY(!zip->cmdSer[3]->isVisible());
    QVERIFY(!zip->chkNotComPany->isVisible());
    QCOMPARE(zip->NotCompany(), uchar(0));
    QVERIFY(zip->dictionaryOpen());

    zip->chkNotComPany->setChecked(true);
    choose(withCompanies.path());
    QVERIFY(zip->cmdSer[3]->isVisible());
    QCOMPARE(zip->NotCompany(), uchar(1));
    QCOMPARE(PostDic::DicFolder(), withCompanies.path());
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included below, after
// the class.
QTEST_MAIN(TestAdrolaDialog)
#include "tst_adrola_dialog.moc"
