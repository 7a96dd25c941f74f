// The entry card's lookups in the real window: the club list and "ﾏｽﾀｰに登録" on the club master
// file, the postal box's keys and the lookup from a postal code or an address, the postal-code
// dialog with its list, the prefecture button, and the switches on a read-only settings file. A
// small postal dictionary is written into the program folder for each test.
#include "DicFixture.h"
#include "EntryFixture.h"
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "PostalDialog.h"
#include "TestSupport.h"
#include "TextRoads.h"
#include "VekManParts.h"

#include "common/ClubMaster.h"
#include "common/widgets/mdlResibu.h"
#include "controls/adrola/PostDic.h"
#include "controls/adrola/PostModule.h"
#include "controls/adrola/Us6PostZip.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "entry/lookups/ClubLookup.h"
#include "entry/lookups/PostalLookup.h"
#include "entry/lookups/PostalRules.h"
#include "entry/lookups/fomXpost.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <functional>

using entry::fomVekMan;
namespace field = entry::field;

namespace {

void resetPostalModule()
{
    adrola::PostDic::DicFolder().clear();
    adrola::PostDic::HostDicFolder().clear();
    adrola::DicSetting::removeSection();
    adrola::PostModule::PendingComposition().clear();
    adrola::PostModule::UnhookAddressBox();
}

// The entry window on the fixture's masters, with the small postal dictionary in its folder.
struct Window
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    std::unique_ptr<fomVekMan> w;
    // dictionary: a dictionary file to copy into the program folder instead of the small one;
    // beforeStart: what the test puts into the program folder before the window starts.
    explicit Window(const QString &dictionary = QString(),
                    const std::function<void(const testsupport::TestEnv &)> &beforeStart = {})
    {
        entryfixture::writeMasters(env);
        if (beforeStart)
            beforeStart(env);
        if (dictionary.isEmpty())
            adrolatest::writeDictionary(env.file(QStringLiteral("PostZip1.Dic")),
                                        adrolatest::smallDictionary());
        else
            QFile::copy(dictionary, env.file(QStringLiteral("PostZip1.Dic")));
        w = std::make_unique<fomVekMan>();
        if (!w->Form_Load())
            qWarning("start-up failed");
        w->show();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(w.get(), testsupport::kWaitMs);
    }
    QLineEdit *field(int f) const { return w->card->field(f); }
    QLineEdit *post() const { return w->card->mskEdUbin0; }
    // Types the digits into the empty postal box.
    void typePostal(const QString &digits)
    {
        post()->setFocus();
        post()->setCursorPosition(0);
        QTest::keyClicks(post(), digits);
    }
    QString setting(const char *key) const
    {
        return QString::fromStdString(common::mdlResibu::GetIniString(
            "OtherSet", key, env.file(QStringLiteral("Pk98setUp.ini")).toStdString()));
    }
    // Registers the card with F1 and loads it back from the data list: a held card.
    void holdRegisteredCard()
    {
        QTest::keyClick(field(field::RiderName), Qt::Key_F1);
        const QRect first = w->lists->DataList->visualRect(w->lists->dataListModel->index(0));
        QTest::mouseClick(w->lists->DataList->viewport(), Qt::LeftButton, {}, first.center());
    }
};

QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::Text);
}

// Clicks a row of the dialog's list.
void chooseRow(entry::fomXpost *dlg, int row)
{
    QTableView *view = dlg->Us6PostZip1->grdView;
    const QRect cell = view->visualRect(dlg->Us6PostZip1->grid()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestEntryLookups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { adrolatest::isolateUserSettings(); }
    void init() { resetPostalModule(); }
    void cleanup() { resetPostalModule(); }
    void clubMasterTable();
    void registeringClubs();
    void clubListAndF5();
    void clubNamesAreLiteral();
    void clubMasterNoDatabase();
    void readOnlyClubMaster();
    void digitsGoOnFromTheDigits();
    void postalEnterFillsTheCard();
    void fullWidthCodeFindsTheAddress();
    void prefectureInFrontOfTheAddress();
    void prefectureCopySwitchOnAFailedWrite();
    void switchesOnAFailedWrite_data();
    void switchesOnAFailedWrite();
    void readOnlySettingsFile();
    void postalCodeWithoutHit();
    void postalBoxTyping();
    void severalHitsOpenTheDialog();
    void dialogCancelAndPlace();
    void postalButtonByAddress();
    void lookupMarksAHeldCard();
    void prefectureButton();
    void addressLineKeys();
    void sampleDictionaryServesTheCard();
    void pictures();
};

void TestEntryLookups::clubMasterTable()
{
    testsupport::TestEnv env;
    const QString path = common::ClubMaster::pathIn(env.home());
    QCOMPARE(path, env.home() + QStringLiteral("/MST/Clbmst.mdb"));
    {
        common::ClubMaster m(path);
        QVERIFY(!m.open(false)); // the master program does not create it
        QVERIFY(m.open(true));
        QVERIFY(m.add(QStringLiteral("Ｂクラブ")));
        QVERIFY(m.add(QStringLiteral("Ａクラブ")));
        const auto stored = m.rows(false);
        QVERIFY(stored);
        QCOMPARE(stored->size(), 2);
        QCOMPARE(stored->at(0).name, QStringLiteral("Ｂクラブ"));
        QVERIFY(stored->at(1).id > stored->at(0).id);
        QCOMPARE(m.names(common::ClubMaster::Match::All).value(),
                 (QStringList{"Ａクラブ", "Ｂクラブ"}));
        QVERIFY(m.rename(stored->at(0).id, QStringLiteral("Ｃクラブ")));
        QVERIFY(m.remove(stored->at(1).id));
        QVERIFY(!m.remove(stored->at(1).id));
    }
    // The file is an SQLite database with the table and both columns.
    common::ClubMaster again(path);
    QVERIFY(again.open(false));
    QCOMPARE(again.names(common::ClubMaster::Match::All).value(), QStringList{"Ｃクラブ"});
}

void TestEntryLookups::registeringClubs()
{
    Window t;
    entry::ClubLookup *clubs = t.w->clubs;
    QLineEdit *club = t.field(field::Club);
    club->setFocus();
    // An empty name adds nothing and leaves the focus in the field.
    clubs->cmdclab[2]->click();
    QVERIFY(!clubs->lblClabMsg->isVisible());
    QVERIFY(club->hasFocus());

    testsupport::typeText(club, QStringLiteral("トライアル倶楽部"));
    clubs->cmdclab[2]->click();
    QVERIFY(clubs->lblClabMsg->isVisible());
    QCOMPARE(clubs->lblClabMsg->text(), QStringLiteral(" マスターに追加しました "));
    QCOMPARE(clubs->lblClabMsg->palette().color(QPalette::Window), QColor(0, 0, 0xFF));
    QCOMPARE(clubs->lblClabMsg->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(clubs->lblClabMsg->pos(), QPoint(club->x(), club->y() + club->height()));
    QVERIFY(club->hasFocus());
    QVERIFY(QFileInfo(t.env.file(QStringLiteral("MST/Clbmst.mdb"))).isFile());

    clubs->cmdclab[2]->click();
    QCOMPARE(clubs->lblClabMsg->text(), QStringLiteral(" すでに登録済みです！"));
    QCOMPARE(clubs->lblClabMsg->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
    QVERIFY(clubs->lblClabMsg->width() >=
            clubs->lblClabMsg->fontMetrics().horizontalAdvance(clubs->lblClabMsg->text()));
    common::ClubMaster m(common::ClubMaster::pathIn(t.env.home()));
    QCOMPARE(m.names(common::ClubMaster::Match::All).value(), QStringList{"トライアル倶楽部"});

    // Leaving the club field hides the message; so does a click on the card toolbar.
    t.field(field::Remarks)->setFocus();
    QVERIFY(!clubs->lblClabMsg->isVisible());
    club->setFocus();
    clubs->cmdclab[2]->click();
    QVERIFY(clubs->lblClabMsg->isVisible());
    t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    QVERIFY(!clubs->lblClabMsg->isVisible());
    QCOMPARE(t.boxes.count(), 0);
}

// A club master that is no database: the list button's box names the file and the reason in
// words, and the file stays as it was.
void TestEntryLookups::clubMasterNoDatabase()
{
    const QByteArray text(4096, 'x');
    Window t(QString(), [&text](const testsupport::TestEnv &env) {
        env.writeFile(QStringLiteral("MST/Clbmst.mdb"), text);
    });
    t.field(field::Club)->setFocus();
    t.w->clubs->cmdclab[0]->click();
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QStringLiteral("クラブマスターを開けません。\r") +
                                      t.env.file(QStringLiteral("MST/Clbmst.mdb")) +
                                      QStringLiteral("\rデータベースのファイルではありません"));
    QVERIFY(!t.w->clubs->DBsList->isVisible());
    QCOMPARE(t.env.readFile(QStringLiteral("MST/Clbmst.mdb")), text);
}

// A club master whose owner may not write it (mode 444): "ﾏｽﾀｰに登録" is refused whoever runs
// the program (the administrator too) with the box a refused write gives, and the file keeps
// every byte; the list still shows its clubs. Made writable again, the next registration goes in.
void TestEntryLookups::readOnlyClubMaster()
{
    QByteArray before;
    Window t(QString(), [&before](const testsupport::TestEnv &env) {
        const QString path = env.file(QStringLiteral("MST/Clbmst.mdb"));
        common::ClubMaster m(path);
        QVERIFY(m.open(true));
        QVERIFY(m.add(QStringLiteral("トライアル倶楽部")));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        before = env.readFile(QStringLiteral("MST/Clbmst.mdb"));
    });
    QLineEdit *club = t.field(field::Club);
    club->setFocus();
    testsupport::typeText(club, QStringLiteral("新しい倶楽部"));
    t.w->clubs->cmdclab[2]->click();
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text,
             QStringLiteral("クラブマスターに登録できません。\rデータベースは書込みが出来ません"));
    QVERIFY(!t.w->clubs->lblClabMsg->isVisible());
    QCOMPARE(t.env.readFile(QStringLiteral("MST/Clbmst.mdb")), before);
    QCOMPARE(testsupport::entriesIn(t.env.file(QStringLiteral("MST"))), QStringList{"Clbmst.mdb"});
    common::ClubMaster m(common::ClubMaster::pathIn(t.env.home()));
    QCOMPARE(m.names(common::ClubMaster::Match::All).value(), QStringList{"トライアル倶楽部"});

    // Made writable again while the window stays open: the next registration goes in.
    QVERIFY(QFile::setPermissions(t.env.file(QStringLiteral("MST/Clbmst.mdb")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
    t.w->clubs->cmdclab[2]->click();
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(m.names(common::ClubMaster::Match::All).value(),
             (QStringList{"トライアル倶楽部", "新しい倶楽部"}));
}

void TestEntryLookups::clubListAndF5()
{
    Window t;
    {
        common::ClubMaster m(common::ClubMaster::pathIn(t.env.home()));
        QVERIFY(m.open(true));
        for (const char16_t *name : {u"モト北海道", u"アルファ", u"モト札幌", u"ベータ"})
            QVERIFY(m.add(QString::fromUtf16(name)));
    }
    entry::ClubLookup *clubs = t.w->clubs;
    QLineEdit *club = t.field(field::Club);
    QVERIFY(!clubs->DBsList->isVisible());
    club->setFocus();
    testsupport::typeText(club, QStringLiteral("モト"));
    QTest::keyClick(club, Qt::Key_F5);
    QVERIFY(clubs->DBsList->isVisible());
    QVERIFY(clubs->DBsList->hasFocus());
    QCOMPARE(clubs->DBsList->count(), 2);
    QCOMPARE(clubs->DBsList->item(0)->text(), QStringLiteral("モト北海道"));
    QCOMPARE(clubs->DBsList->item(1)->text(), QStringLiteral("モト札幌"));
    QCOMPARE(clubs->DBsList->currentRow(), 0);
    QCOMPARE(clubs->DBsList->palette().color(QPalette::Base), QColor(0xFF, 0xC0, 0x80));
    // F5 with the list open closes it.
    QTest::keyClick(clubs->DBsList, Qt::Key_F5);
    QVERIFY(!clubs->DBsList->isVisible());
    QVERIFY(club->hasFocus());
    // "全表示" lists every club by name; Down and Enter take one into the field.
    clubs->cmdclab[0]->click();
    QCOMPARE(clubs->DBsList->count(), 4);
    QCOMPARE(clubs->DBsList->item(0)->text(), QStringLiteral("アルファ"));
    QTest::keyClick(clubs->DBsList, Qt::Key_Down);
    QTest::keyClick(clubs->DBsList, Qt::Key_Return);
    QVERIFY(!clubs->DBsList->isVisible());
    QCOMPARE(club->text(), QStringLiteral("ベータ"));
    QVERIFY(club->hasFocus());
    QCOMPARE(textColour(club), QColor(Qt::black)); // a new card stays black
    // Esc closes the list without a pick.
    clubs->cmdclab[0]->click();
    QTest::keyClick(clubs->DBsList, Qt::Key_Escape);
    QVERIFY(!clubs->DBsList->isVisible());
    QCOMPARE(club->text(), QStringLiteral("ベータ"));
    // A search that finds nothing opens an empty list, without a message.
    club->setText(QStringLiteral("ない"));
    clubs->cmdclab[1]->click();
    QVERIFY(clubs->DBsList->isVisible());
    QCOMPARE(clubs->DBsList->count(), 0);
    QTest::keyClick(clubs->DBsList, Qt::Key_Return);
    QVERIFY(!clubs->DBsList->isVisible());

    // On a held card the picked club shows red and the card counts as edited.
    club->setText(QStringLiteral("ベータ"));
    t.field(field::RiderName)->setText(QStringLiteral("甲"));
    t.holdRegisteredCard();
    QCOMPARE(t.w->registration->heldRecord(), std::int16_t(2));
    QCOMPARE(t.w->registration->cardEdited(), std::int16_t(0));
    club->setFocus();
    clubs->cmdclab[0]->click();
    const QRect second = clubs->DBsList->visualItemRect(clubs->DBsList->item(1));
    QTest::mouseClick(clubs->DBsList->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(club->text(), QStringLiteral("ベータ"));
    QCOMPARE(t.w->registration->cardEdited(), std::int16_t(0)); // the same club: no edit
    clubs->cmdclab[0]->click();
    const QRect first = clubs->DBsList->visualItemRect(clubs->DBsList->item(0));
    QTest::mouseClick(clubs->DBsList->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(club->text(), QStringLiteral("アルファ"));
    QCOMPARE(t.w->registration->cardEdited(), std::int16_t(-1));
    QCOMPARE(textColour(club), QColor(0xFF, 0, 0));
    QCOMPARE(t.boxes.count(), 0);
}

void TestEntryLookups::clubNamesAreLiteral()
{
    Window t;
    entry::ClubLookup *clubs = t.w->clubs;
    QLineEdit *club = t.field(field::Club);
    club->setFocus();
    const QStringList names{"A*B", "AxB", "O'Neil", "100%", "1000", "Q?", "QR", "a_b", "aYb"};
    for (const QString &name : names) {
        club->setText(name);
        clubs->cmdclab[2]->click();
        QCOMPARE(clubs->lblClabMsg->text(), QStringLiteral(" マスターに追加しました "));
    }
    // Each is found as written, not as a pattern.
    const struct
    {
        const char *typed;
        QStringList listed;
    } searches[] = {{"A*", {"A*B"}}, {"O'", {"O'Neil"}}, {"100%", {"100%"}}, {"Q?", {"Q?"}},
                    {"a_", {"a_b"}}, {"*", {}},          {"'", {}}};
    for (const auto &s : searches) {
        club->setText(QString::fromUtf8(s.typed));
        clubs->cmdclab[1]->click();
        QStringList listed;
        for (int i = 0; i < clubs->DBsList->count(); ++i)
            listed << clubs->DBsList->item(i)->text();
        QCOMPARE(listed, s.listed);
        QTest::keyClick(clubs->DBsList, Qt::Key_Escape);
    }
    // Registering one of them again is refused as a repeat, the pattern-like ones included.
    for (const QString &name :
         {QStringLiteral("A*B"), QStringLiteral("100%"), QStringLiteral("Q?")}) {
        club->setText(name);
        clubs->cmdclab[2]->click();
        QCOMPARE(clubs->lblClabMsg->text(), QStringLiteral(" すでに登録済みです！"));
    }
    club->setText(QStringLiteral("A%B"));
    clubs->cmdclab[2]->click();
    QCOMPARE(clubs->lblClabMsg->text(), QStringLiteral(" マスターに追加しました "));
    QCOMPARE(t.boxes.count(), 0);
}

// Digits go in right after the digits in the postal box, with the caret anywhere behind them (a
// click on the box's right half), whatever road brings them: typed, pasted, dropped, the input
// method's commit, and keys composed by the input method as ibus sends them (its composition, the
// key releases, then the commit at the caret).
void TestEntryLookups::digitsGoOnFromTheDigits()
{
    Window t;
    const struct
    {
        QString digits;
        int caret;
        QString keys, shown;
    } cases[] = {
        {"", 0, "1", "1  -    "},       {"", 6, "0600001", "060-0001"},
        {"060", 8, "0001", "060-0001"}, {"12", 6, "3", "123-    "},
        {"123", 4, "4", "123-4   "},    {"1234", 7, "5", "123-45  "},
        {"100000", 8, "1", "100-0001"}, {"1234567", 1, "9", "193-4567"},
    };
    QList<int> roads{-1}; // composed as ibus sends it
    for (textroads::Road road : textroads::kEveryRoad)
        roads << int(road);
    for (int road : roads) {
        const QByteArray name(road < 0 ? "composed" : textroads::roadName(textroads::Road(road)));
        for (const auto &c : cases) {
            QLineEdit *post = t.post();
            post->setText(c.digits);
            if (road < 0) {
                post->setFocus();
                post->setCursorPosition(c.caret);
                QVERIFY2(textroads::composeDigits(post, c.keys), name.constData());
            } else {
                QVERIFY2(textroads::enterAt(post, textroads::Road(road), c.keys, c.caret),
                         name.constData());
            }
            QVERIFY2(post->displayText() == c.shown,
                     qPrintable(name + " " + c.digits + " at " + QString::number(c.caret) + ": " +
                                post->displayText()));
        }
    }
    QCOMPARE(t.boxes.count(), 0);
}

void TestEntryLookups::postalEnterFillsTheCard()
{
    Window t;
    QVERIFY(t.w->menus->prefectureCopy->isChecked());
    t.typePostal(QStringLiteral("1000001"));
    QCOMPARE(t.post()->displayText(), QStringLiteral("100-0001"));
    QTest::keyClick(t.post(), Qt::Key_Return);
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("千代田区千代田"));
    QCOMPARE(t.post()->displayText(), QStringLiteral("100-0001"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("東京都"));
    QVERIFY(t.field(field::Address1)->hasFocus());
    QCOMPARE(t.boxes.count(), 0);

    // With address line 1 filled, Enter only moves on.
    t.post()->setFocus();
    QTest::keyClick(t.post(), Qt::Key_Return);
    QVERIFY(t.field(field::Address1)->hasFocus());

    // Without the automatic copy the prefecture field stays empty; six digits do not look up.
    t.w->menus->prefectureCopy->trigger();
    QCOMPARE(t.setting("TofuKen"), QStringLiteral("False"));
    t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    t.typePostal(QStringLiteral("100000"));
    QTest::keyClick(t.post(), Qt::Key_Return);
    QVERIFY(t.field(field::Address1)->text().isEmpty());
    QVERIFY(t.field(field::Address1)->hasFocus());
    t.post()->setFocus();
    t.post()->setCursorPosition(7);
    QTest::keyClicks(t.post(), QStringLiteral("1"));
    QTest::keyClick(t.post(), Qt::Key_Return);
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("千代田区千代田"));
    QVERIFY(t.field(field::Prefecture)->text().isEmpty());
    QCOMPARE(t.w->registration->cardEdited(), std::int16_t(-1)); // typed digits edit the card
}

// A code in full-width digits, as the input method commits them or as any road brings them in,
// is the code in 0-9: Enter finds its address as after typing the digits.
void TestEntryLookups::fullWidthCodeFindsTheAddress()
{
    Window t;
    const QString code = QStringLiteral("１００-０００１");
    const auto findsTheAddress = [&](const char *road) {
        QVERIFY2(t.post()->displayText() == QStringLiteral("100-0001"), road);
        QTest::keyClick(t.post(), Qt::Key_Return);
        QVERIFY2(t.field(field::Address1)->text() == QStringLiteral("千代田区千代田"), road);
        QVERIFY2(t.boxes.count() == 0, road);
        t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    };
    // The input method's commit.
    t.post()->setFocus();
    t.post()->setCursorPosition(0);
    QInputMethodEvent commit;
    commit.setCommitString(code);
    QApplication::sendEvent(t.post(), &commit);
    findsTheAddress("input method");
    for (textroads::Road road : textroads::kRoads) {
        if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
            continue; // the X desktop keeps the selection
        QVERIFY2(textroads::enterAt(t.post(), road, code, 0), textroads::roadName(road));
        findsTheAddress(textroads::roadName(road));
    }
}

void TestEntryLookups::prefectureInFrontOfTheAddress()
{
    Window t;
    t.env.writeFile(QStringLiteral("Pk98setUp.ini"),
                    "[OtherSet]\r\nTofuKen=True\r\nPostKenADD=1\r\n");
    t.typePostal(QStringLiteral("1000005"));
    QTest::keyClick(t.post(), Qt::Key_Return);
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("東京都千代田区丸の内"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("東京都"));
}

void TestEntryLookups::prefectureCopySwitchOnAFailedWrite()
{
    Window t;
    const QString ini = t.env.file(QStringLiteral("Pk98setUp.ini"));
    QCOMPARE(t.setting("TofuKen"), QStringLiteral("True"));
    const QByteArray before = t.env.readFile(QStringLiteral("Pk98setUp.ini"));
    {
        // A full disk: the file keeps the old value, the tick shows it, the operator is told.
        testsupport::FileSizeLimit full(8);
        t.w->menus->prefectureCopy->trigger();
    }
    QVERIFY(t.w->menus->prefectureCopy->isChecked());
    QCOMPARE(t.env.readFile(QStringLiteral("Pk98setUp.ini")), before);
    QCOMPARE(t.boxes.count(), 1);
    const QString head = QDir::toNativeSeparators(ini) + QStringLiteral(" に書き込めません。\r");
    QVERIFY2(t.boxes.last().text.startsWith(head), qPrintable(t.boxes.last().text));
    QVERIFY(t.boxes.last().text.size() > head.size()); // the reason follows
    QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Exclamation);
    // With room again the switch works.
    t.w->menus->prefectureCopy->trigger();
    QVERIFY(!t.w->menus->prefectureCopy->isChecked());
    QCOMPARE(t.setting("TofuKen"), QStringLiteral("False"));
    QCOMPARE(t.boxes.count(), 1);
}

// The switches of the settings file written at once by the entry window.
enum class SettingSwitch { PrefectureCopy, PrefectureInAddress, ScreenSize, ReferenceFile };

void TestEntryLookups::switchesOnAFailedWrite_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("key");
    QTest::newRow("所属県の自動転送") << int(SettingSwitch::PrefectureCopy) << "TofuKen";
    QTest::newRow("県名を付加") << int(SettingSwitch::PrefectureInAddress) << "PostKenADD";
    QTest::newRow("表示サイズ") << int(SettingSwitch::ScreenSize) << "VekSize";
    QTest::newRow("照合ファイル") << int(SettingSwitch::ReferenceFile) << "SyoGoFile";
}

void TestEntryLookups::switchesOnAFailedWrite()
{
    QFETCH(int, which);
    QFETCH(QString, key);
    Window t;
    int restarts = 0;
    t.w->commands->StartProgram = [&restarts](const QString &, const QStringList &) {
        ++restarts;
        return true;
    };
    t.w->commands->QuitProgram = [] {};
    const QString reference = t.env.file(QStringLiteral("VEKDATA/ref.vek"));
    testsupport::EventFileBuilder ref;
    ref.notSetUp().event(2);
    ref.rider(QStringLiteral("山田太郎")).licence(QStringLiteral("000123")).entry(203, 5);
    ref.write(reference);
    std::size_t size = 0; // the display size in effect
    while (size < t.w->menus->ScreenSet.size() && !t.w->menus->ScreenSet[size]->isChecked())
        ++size;

    // The settings file is the largest file the command writes, and the disk is too full to
    // take its rewrite: every other file is written, the settings file keeps every byte.
    const QString ini = t.env.file(QStringLiteral("Pk98setUp.ini"));
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::Append));
        QByteArray padding = "\r\n[Notes]\r\n";
        for (int i = 0; padding.size() < 3'000'000; ++i)
            padding += "Note" + QByteArray::number(i) + '=' + QByteArray(80, 'x') + "\r\n";
        QCOMPARE(f.write(padding), padding.size());
    }
    const QByteArray before = t.env.readFile(QStringLiteral("Pk98setUp.ini"));
    const QString was = t.setting(key.toLatin1().constData());
    const QStringList files = testsupport::entriesIn(t.env.home());
    bool shown = false; // what the switch shows after the flip
    {
        testsupport::FileSizeLimit full(2'500'000);
        switch (SettingSwitch(which)) {
        case SettingSwitch::PrefectureCopy:
            t.w->menus->prefectureCopy->trigger();
            shown = t.w->menus->prefectureCopy->isChecked();
            break;
        case SettingSwitch::PrefectureInAddress:
            postaldialog::whenListed([&shown](entry::fomXpost *dlg) {
                dlg->chkKenAdd->click();
                shown = dlg->chkKenAdd->isChecked();
                QTest::keyClick(dlg->Us6PostZip1->grdView, Qt::Key_Escape);
            });
            t.typePostal(QStringLiteral("1000"));
            QTest::keyClick(t.post(), Qt::Key_F12);
            break;
        case SettingSwitch::ScreenSize:
            t.boxes.answer(platform::MsgResult::Yes);
            t.w->menus->ScreenSet[size == 0 ? 1 : 0]->trigger();
            break;
        case SettingSwitch::ReferenceFile:
            filefixture::answerFileDialog(reference);
            t.w->menus->matchOpen->trigger();
            break;
        }
    }

    // The operator is told which file could not be written and why, once.
    const QString head = QDir::toNativeSeparators(ini) + QStringLiteral(" に書き込めません。\r");
    QVERIFY(t.boxes.count() >= 1);
    QVERIFY2(t.boxes.last().text.startsWith(head), qPrintable(t.boxes.last().text));
    QVERIFY(t.boxes.last().text.size() > head.size()); // the reason follows
    QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Exclamation);
    int told = 0;
    for (const auto &box : t.boxes.boxes())
        told += box.text.startsWith(head) ? 1 : 0;
    QCOMPARE(told, 1);
    // The file keeps its old contents, and no temporary file is left beside it.
    QCOMPARE(t.env.readFile(QStringLiteral("Pk98setUp.ini")), before);
    QCOMPARE(t.setting(key.toLatin1().constData()), was);
    QCOMPARE(testsupport::entriesIn(t.env.home()), files);

    // What the window shows follows the file.
    switch (SettingSwitch(which)) {
    case SettingSwitch::PrefectureCopy:
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(shown, was == QStringLiteral("True"));
        break;
    case SettingSwitch::PrefectureInAddress:
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(shown, was == QStringLiteral("1"));
        break;
    case SettingSwitch::ScreenSize:
        // A size the file does not take is not offered for a restart: the size in effect keeps
        // its tick.
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(restarts, 0);
        for (std::size_t k = 0; k < t.w->menus->ScreenSet.size(); ++k)
            QCOMPARE(t.w->menus->ScreenSet[k]->isChecked(), k == size);
        break;
    case SettingSwitch::ReferenceFile:
        QCOMPARE(t.boxes.count(), 1);
        break;
    }
}

// A settings file made read-only is the user's "do not change this", whoever runs the program:
// the start tells once that settings will not be kept, naming the file; each switch keeps its
// message and its tick on what the file holds; the file keeps its bytes and its mode.
void TestEntryLookups::readOnlySettingsFile()
{
    const QByteArray held = "[OtherSet]\r\nVekSize= 1\r\nTofuKen=False\r\nPostKenADD=0\r\n";
    Window t(QString(), [&](const testsupport::TestEnv &env) {
        env.writeFile(QStringLiteral("Pk98setUp.ini"), held);
        QVERIFY(testsupport::makeReadOnly(env.file(QStringLiteral("Pk98setUp.ini"))));
    });
    const int readOnly = testsupport::modeOf(t.env.file(QStringLiteral("Pk98setUp.ini")));
    QCOMPARE(readOnly & 0222, 0);
    const QString ini = QDir::toNativeSeparators(t.env.file(QStringLiteral("Pk98setUp.ini")));
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text,
             QStringLiteral("設定ファイル %1 は読取り専用のため、設定は保存されません。").arg(ini));
    QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(t.boxes.last().buttons, platform::MsgButtons::Ok);
    const QString refused = ini + QStringLiteral(" に書き込めません。\r") +
                            QStringLiteral("ファイル 「%1」 に書き込めませんでした。"
                                           "(読取り専用のファイルです)")
                                .arg(t.env.file(QStringLiteral("Pk98setUp.ini")));

    // 所属県の自動転送: the tick stays on what the file holds.
    QVERIFY(!t.w->menus->prefectureCopy->isChecked());
    t.w->menus->prefectureCopy->trigger();
    QVERIFY(!t.w->menus->prefectureCopy->isChecked());
    QCOMPARE(t.boxes.count(), 2);
    QCOMPARE(t.boxes.last().text, refused);

    // "県名を付加" in the postal-code dialog: the box shows what the file holds.
    bool ticked = true;
    postaldialog::whenListed([&](entry::fomXpost *dlg) {
        dlg->chkKenAdd->click();
        ticked = dlg->chkKenAdd->isChecked();
        QTest::keyClick(dlg->Us6PostZip1->grdView, Qt::Key_Escape);
    });
    t.typePostal(QStringLiteral("1000"));
    QTest::keyClick(t.post(), Qt::Key_F12);
    QVERIFY(!ticked);
    QCOMPARE(t.boxes.count(), 3);
    QCOMPARE(t.boxes.last().text, refused);

    // A display size the file does not take: no restart is offered, the size in force keeps
    // its tick.
    t.w->menus->ScreenSet[4]->trigger();
    QCOMPARE(t.boxes.count(), 4);
    QCOMPARE(t.boxes.last().text, refused);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(t.w->menus->ScreenSet[std::size_t(i)]->isChecked(), i == 0);
    QVERIFY(t.w->isVisible());

    QCOMPARE(t.env.readFile(QStringLiteral("Pk98setUp.ini")), held);
    QCOMPARE(testsupport::modeOf(t.env.file(QStringLiteral("Pk98setUp.ini"))), readOnly);
    QCOMPARE(testsupport::entriesIn(t.env.home()).filter(QStringLiteral("Pk98setUp")),
             QStringList{QStringLiteral("Pk98setUp.ini")});
}

void TestEntryLookups::postalCodeWithoutHit()
{
    Window t;
    t.typePostal(QStringLiteral("9999999"));
    QTest::keyClick(t.post(), Qt::Key_Return);
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text,
             QStringLiteral("(999-9999____) に該当する郵便番号はありません。"));
    QCOMPARE(t.boxes.last().title, QStringLiteral("郵便番号検索"));
    QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Information);
    QVERIFY(t.field(field::Address1)->text().isEmpty());
    QVERIFY(t.field(field::Prefecture)->text().isEmpty());
    QCOMPARE(t.post()->displayText(), QStringLiteral("999-9999"));
}

void TestEntryLookups::postalBoxTyping()
{
    Window t;
    QLineEdit *post = t.post();
    post->setFocus();
    QCOMPARE(post->palette().color(QPalette::Base), QColor(0xFF, 0xC0, 0x80));
    post->setCursorPosition(0);
    QTest::keyClicks(post, QStringLiteral("1234567"));
    QCOMPARE(post->displayText(), QStringLiteral("123-4567"));
    // With the caret in the middle of the unfilled places the digit lands after the last one.
    t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    post->setFocus();
    post->setCursorPosition(0);
    QTest::keyClicks(post, QStringLiteral("12"));
    post->setCursorPosition(6);
    QTest::keyClicks(post, QStringLiteral("3"));
    QCOMPARE(post->displayText(), QStringLiteral("123-    "));
    post->setCursorPosition(7);
    QTest::keyClicks(post, QStringLiteral("4"));
    QCOMPARE(post->displayText(), QStringLiteral("123-4   "));
    // Up goes to the birth date, Down to address line 1; the box turns white when left.
    QTest::keyClick(post, Qt::Key_Up);
    QVERIFY(t.w->card->txtNenGetu[1]->isAncestorOf(QApplication::focusWidget()) ||
            t.w->card->txtNenGetu[1]->hasFocus());
    QCOMPARE(post->palette().color(QPalette::Base), QColor(Qt::white));
    post->setFocus();
    QTest::keyClick(post, Qt::Key_Down);
    QVERIFY(t.field(field::Address1)->hasFocus());
    // Insert in the box switches the typing mode.
    post->setFocus();
    QTest::keyClick(post, Qt::Key_Insert);
    QCOMPARE(t.w->keyboard->InsertMode, std::uint8_t(1));

    // On a held card typing and Backspace turn the box red.
    t.w->keyboard->ToggleInsertMode();
    t.field(field::RiderName)->setFocus();
    testsupport::typeText(t.field(field::RiderName), QStringLiteral("乙"));
    t.holdRegisteredCard();
    QCOMPARE(t.w->registration->heldRecord(), std::int16_t(2));
    QCOMPARE(textColour(post), QColor(Qt::black));
    post->setFocus();
    post->setCursorPosition(8);
    QTest::keyClick(post, Qt::Key_Backspace);
    QCOMPARE(textColour(post), QColor(0xFF, 0, 0));
    QCOMPARE(t.w->registration->cardEdited(), std::int16_t(-1));
}

void TestEntryLookups::severalHitsOpenTheDialog()
{
    Window t;
    t.typePostal(QStringLiteral("1000"));
    int hits = 0;
    QString title, district;
    float fontSize = 0;
    int border = -1;
    QStringList fit;
    postaldialog::whenListed([&](entry::fomXpost *dlg) {
        hits = dlg->Us6PostZip1->HitCount();
        title = dlg->windowTitle();
        fontSize = dlg->Us6PostZip1->FontSize();
        border = dlg->Us6PostZip1->BorderStyle();
        district = dlg->Us6PostZip1->grid()->textMatrix(2, 3);
        testsupport::saveGrab(dlg, QStringLiteral("entry-fomXpost"));
        fit = testsupport::fitFailures(dlg);
        chooseRow(dlg, 3);
        dlg->cmdOk->click();
    });
    QTest::keyClick(t.post(), Qt::Key_F12);
    QCOMPARE(hits, 3);
    QCOMPARE(title, QStringLiteral(" 郵便番号検索"));
    QCOMPARE(fontSize, 10.5f);
    QCOMPARE(border, 0);
    QCOMPARE(district, QStringLiteral("大手町 (次のビルを除く)"));
    QVERIFY2(fit.isEmpty(), qPrintable(fit.join(QLatin1Char('\n'))));
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("千代田区丸の内"));
    QCOMPARE(t.post()->displayText(), QStringLiteral("100-0005"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("東京都")); // after OK, from F12

    // Enter in the list takes the row as OK does; the district "以下に掲載がない場合" is selected.
    t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    t.typePostal(QStringLiteral("001"));
    hits = 0;
    postaldialog::whenListed([&](entry::fomXpost *dlg) {
        hits = dlg->Us6PostZip1->HitCount();
        dlg->Us6PostZip1->grdView->setFocus();
        QTest::keyClick(dlg->Us6PostZip1->grdView, Qt::Key_Return);
    });
    t.w->postal->cmdYbin->click();
    QCOMPARE(hits, 1);
    QLineEdit *address = t.field(field::Address1);
    QCOMPARE(address->text(), QStringLiteral("札幌市北区以下に掲載がない場合"));
    QCOMPARE(address->selectedText(), QStringLiteral("以下に掲載がない場合"));
    QCOMPARE(t.post()->displayText(), QStringLiteral("001-0000"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("北海道")); // the button's copy
    QCOMPARE(t.boxes.count(), 0);
}

void TestEntryLookups::dialogCancelAndPlace()
{
    entry::fomXpost::LastRect() = QRect();
    Window t;
    t.typePostal(QStringLiteral("1000"));
    QRect placed;
    int narrowWidth = 0, okTop = 0;
    postaldialog::whenListed([&](entry::fomXpost *dlg) {
        // "県名を付加" is written at once.
        dlg->chkKenAdd->click();
        // The dialog keeps a width of at least 1000 twips and lays out its foot.
        dlg->resize(40, 300);
        narrowWidth = dlg->width();
        dlg->resize(500, 400);
        okTop = dlg->cmdOk->y();
        dlg->move(30, 40);
        placed = dlg->geometry();
        QTest::keyClick(dlg->Us6PostZip1->grdView, Qt::Key_Escape);
    });
    QTest::keyClick(t.post(), Qt::Key_F12);
    QVERIFY(placed.isValid());
    QCOMPARE(narrowWidth, platform::twipsToPixels(1000 - entry::postal::kXpostFrameWidth));
    QCOMPARE(okTop, platform::twipsToPixels(platform::pixelsToTwips(400) +
                                            entry::postal::kXpostFrameHeight - 950));
    QCOMPARE(t.setting("PostKenADD"), QStringLiteral("1"));
    QVERIFY(t.field(field::Address1)->text().isEmpty());
    QVERIFY(t.field(field::Prefecture)->text().isEmpty()); // cancelled: no copy
    QCOMPARE(t.post()->displayText(), QStringLiteral("100-0   "));

    // The next lookup opens where and as large as the dialog was closed; F12 cancels too.
    QRect again;
    bool ticked = false;
    postaldialog::whenListed([&](entry::fomXpost *dlg) {
        again = dlg->geometry();
        ticked = dlg->chkKenAdd->isChecked();
        QTest::keyClick(dlg->Us6PostZip1->grdView, Qt::Key_F12);
    });
    t.w->postal->cmdYbin->click();
    QVERIFY(ticked);
    QCOMPARE(again.size(), placed.size());
    QCOMPARE(again.topLeft(), placed.topLeft());
    QVERIFY(t.field(field::Address1)->text().isEmpty());
    QCOMPARE(t.w->focusWidget(), t.field(field::Address1));
}

void TestEntryLookups::postalButtonByAddress()
{
    Window t;
    QLineEdit *address = t.field(field::Address1);
    address->setText(QStringLiteral("札幌市中央区"));
    int hits = 0;
    postaldialog::whenListed([&](entry::fomXpost *dlg) {
        hits = dlg->Us6PostZip1->HitCount();
        QTableView *view = dlg->Us6PostZip1->grdView;
        const QPoint at = view->visualRect(dlg->Us6PostZip1->grid()->index(2, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    });
    t.w->postal->cmdYbin->click();
    QCOMPARE(hits, 3);
    QCOMPARE(address->text(), QStringLiteral("札幌市中央区南三条西"));
    QCOMPARE(t.post()->displayText(), QStringLiteral("064-0803"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("北海道"));
    // A new card stays black and unedited.
    QCOMPARE(textColour(address), QColor(Qt::black));
    QCOMPARE(textColour(t.post()), QColor(Qt::black));
}

void TestEntryLookups::lookupMarksAHeldCard()
{
    Window t;
    t.field(field::RiderName)->setFocus();
    testsupport::typeText(t.field(field::RiderName), QStringLiteral("丙"));
    t.holdRegisteredCard();
    QCOMPARE(t.w->registration->heldRecord(), std::int16_t(2));
    QCOMPARE(t.w->registration->cardEdited(), std::int16_t(0));
    // The lookup itself (Enter in the postal box) fills a held card: edited, changed fields red.
    t.post()->setFocus();
    t.post()->setText(QStringLiteral("100-0001"));
    t.w->card->SetCardForeColor(0);
    QTest::keyClick(t.post(), Qt::Key_Return);
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("千代田区千代田"));
    QCOMPARE(t.w->registration->cardEdited(), std::int16_t(-1));
    QCOMPARE(textColour(t.field(field::Address1)), QColor(0xFF, 0, 0));
    QCOMPARE(textColour(t.field(field::Prefecture)), QColor(0xFF, 0, 0));
    QCOMPARE(textColour(t.post()), QColor(Qt::black)); // unchanged
    // Registering keeps what the lookup wrote.
    QTest::keyClick(t.field(field::Address1), Qt::Key_F1);
    t.holdRegisteredCard();
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("千代田区千代田"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("東京都"));
    QCOMPARE(t.post()->displayText(), QStringLiteral("100-0001"));
}

void TestEntryLookups::prefectureButton()
{
    Window t;
    // A complete postal code fills only the prefecture.
    t.typePostal(QStringLiteral("0700031"));
    t.field(field::Address1)->setText(QStringLiteral("どこか"));
    t.w->postal->cmdKenmei->click();
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("北海道"));
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("どこか"));
    QVERIFY(t.field(field::Address1)->hasFocus());
    // An empty postal box and an address of one entry fill address, postal code and prefecture.
    t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    t.field(field::Address1)->setText(QStringLiteral("東京都千代田区丸の内1-2-3"));
    t.w->postal->cmdKenmei->click();
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("千代田区丸の内1-2-3"));
    QCOMPARE(t.field(field::Address1)->selectedText(), QStringLiteral("1-2-3"));
    QCOMPARE(t.post()->displayText(), QStringLiteral("100-0005"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("東京都"));
    // No hit: only the lookup's own message.
    t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    t.field(field::Address1)->setText(QStringLiteral("沖縄県那覇市"));
    t.w->postal->cmdKenmei->click();
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QStringLiteral("(沖縄県那覇市) に該当する住所はありません。"));
    QCOMPARE(t.boxes.last().title, QStringLiteral("住所検索"));
    QVERIFY(t.field(field::Prefecture)->text().isEmpty());
}

void TestEntryLookups::addressLineKeys()
{
    Window t;
    QLineEdit *address = t.field(field::Address1);
    // Enter with an empty postal box looks the address up and stays in the line.
    address->setFocus();
    testsupport::typeText(address, QStringLiteral("旭川市一条通"));
    QTest::keyClick(address, Qt::Key_Return);
    QCOMPARE(t.post()->displayText(), QStringLiteral("070-0031"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("北海道"));
    QVERIFY(address->hasFocus());
    // With a postal code Enter moves on; End runs the prefecture button.
    QTest::keyClick(address, Qt::Key_Return);
    QVERIFY(t.field(field::Address2)->hasFocus());
    t.field(field::Prefecture)->clear();
    QTest::keyClick(t.field(field::Address2), Qt::Key_End);
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("北海道"));
    QVERIFY(address->hasFocus());
    // Down with an empty postal box only moves on.
    t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
    address->setFocus();
    address->setText(QStringLiteral("旭川市一条通"));
    QTest::keyClick(address, Qt::Key_Down);
    QVERIFY(t.field(field::Address2)->hasFocus());
    QCOMPARE(t.post()->displayText(), QStringLiteral("   -    "));
    QCOMPARE(t.boxes.count(), 0);
}

void TestEntryLookups::sampleDictionaryServesTheCard()
{
    // The dictionary shipped in samples/, in the program folder as the sample copy has it.
    const QString shipped =
        qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples/PostZip1.Dic");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    Window t(shipped);
    // A postal code: the address and the prefecture.
    t.typePostal(QStringLiteral("3213597"));
    QTest::keyClick(t.post(), Qt::Key_Return);
    QCOMPARE(t.field(field::Address1)->text(), QStringLiteral("芳賀郡茂木町桧山"));
    QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("栃木県"));
    // Addresses typed in other numerals than the dictionary holds them (kanji or half-width
    // digits for its full-width digits), a district alone, and a block number the dictionary
    // does not hold, which stays at the end of the line.
    struct Case
    {
        const char *typed, *postal, *address;
    };
    const Case cases[] = {
        {"帯広市西二条南", "080-0012", "帯広市西２条南"},
        {"帯広市西2条南", "080-0012", "帯広市西２条南"},
        {"西三条十二丁目", "070-0812", "旭川市西三条十二丁目"},
        {"旭川市西四条二十三丁目8", "070-0823", "旭川市西四条二十三丁目8"},
    };
    for (const Case &c : cases) {
        t.w->toolbar->button(entry::CardButton::Cancel)->trigger();
        QLineEdit *address = t.field(field::Address1);
        address->setFocus();
        testsupport::typeText(address, QString::fromUtf8(c.typed));
        QTest::keyClick(address, Qt::Key_Return);
        QCOMPARE(t.post()->displayText(), QString::fromUtf8(c.postal));
        QCOMPARE(address->text(), QString::fromUtf8(c.address));
        QCOMPARE(t.field(field::Prefecture)->text(), QStringLiteral("北海道"));
    }
    QCOMPARE(t.boxes.count(), 0);
}

void TestEntryLookups::pictures()
{
    Window t;
    t.w->resize(1100, 700);
    t.field(field::Club)->setFocus();
    t.field(field::Club)->setText(QStringLiteral("トライアル倶楽部"));
    t.w->clubs->cmdclab[2]->click();
    testsupport::saveGrab(t.w.get(), QStringLiteral("entry-lookups-card"));
    // The lookups' own controls fit and overlap nothing on the card.
    const QStringList failures = testsupport::fitFailures(t.w->card->Frame1);
    const QStringList mine{"cmdclab", "DBsList", "lblClabMsg", "cmdYbin", "cmdKenmei"};
    for (const QString &f : failures)
        for (const QString &name : mine)
            QVERIFY2(!f.contains(name), qPrintable(f));
    t.w->clubs->cmdclab[0]->click();
    testsupport::saveGrab(t.w.get(), QStringLiteral("entry-lookups-card-clubs"));
}

QTEST_MAIN(TestEntryLookups)
#include "tst_entry_lookups.moc"
