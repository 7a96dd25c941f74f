// The parts of the entry window on their own, without the main window: the card with its class
// list and keyboard on a bare host, the registration of a card into a working copy with only the
// list pane beside it, and the file commands' exit question driven through their hooks.
#include "EntryFixture.h"
#include "TestSupport.h"
#include "common/EventFile.h"
#include "entry/card/CardKeyboard.h"
#include "entry/card/CardRegister.h"
#include "entry/card/ClassEntries.h"
#include "entry/card/EntryCard.h"
#include "entry/files/FileCommands.h"
#include "entry/panes/ListPane.h"
#include "entry/shared/MainMenus.h"
#include "entry/shared/VekManRules.h"
#include "entry/store/RecordList.h"
#include "entry/store/WorkStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

namespace {

// The card, its class list and its keyboard on a plain window, on the masters of the fixture.
struct CardHost
{
    testsupport::TestEnv env;
    entry::VekState st;
    QMainWindow host;
    QLabel *typing = nullptr;
    entry::EntryCard *card = nullptr;
    entry::ClassEntries *classes = nullptr;
    entry::CardKeyboard *keyboard = nullptr;

    CardHost()
    {
        entryfixture::writeMasters(env);
        st.ProgramFolder = env.home() + QLatin1Char('/');
        auto *central = new QWidget(&host);
        host.setCentralWidget(central);
        card = new entry::EntryCard(central, st);
        typing = new QLabel;
        host.statusBar()->addPermanentWidget(typing);
        classes = new entry::ClassEntries(*card, st, &host);
        keyboard = new entry::CardKeyboard(*card, *classes, st, typing);
        classes->LoadEventCombo(2);
        classes->LoadClassList();
        card->loadLicenceClasses(
            entry::rules::readLicenseClassFile(env.file(QStringLiteral("LicenseClass.txt"))));
        classes->ClearCard();
        host.resize(900, 560);
    }
    QLineEdit *field(int f) const { return card->field(f); }
};

} // namespace

class TestEntryParts : public QObject
{
    Q_OBJECT
private slots:
    void cardKeysOnTheirOwn();
    void classCommittedIntoEntryLine();
    void registrationWithoutWindow();
    void fileCommandsAskThroughTheirHooks();
    void keyboardLetsGoWhenTheCardGoes();
};

void TestEntryParts::cardKeysOnTheirOwn()
{
    testsupport::MsgBoxRecorder rec;
    CardHost h;
    h.host.show();
    QVERIFY(QTest::qWaitForWindowActive(&h.host, testsupport::kWaitMs));
    QCOMPARE(h.typing->text(), QStringLiteral("上書き"));

    // Digits only in the licence: a letter beeps and is dropped; a digit edits the card.
    QLineEdit *licence = h.field(entry::field::Licence);
    licence->setFocus();
    QTest::keyClicks(licence, QStringLiteral("x"));
    QCOMPARE(rec.beeps(), 1);
    QVERIFY(licence->text().isEmpty());
    QTest::keyClicks(licence, QStringLiteral("12"));
    QCOMPARE(licence->text(), QStringLiteral("12"));
    QCOMPARE(h.st.CardEdited, std::int16_t(-1));

    // Enter leaves the licence padded to six digits and goes on to the class field.
    QTest::keyClick(licence, Qt::Key_Return);
    QCOMPARE(licence->text(), QStringLiteral("000012"));
    QVERIFY(h.field(entry::field::ClassName)->hasFocus());

    // Up goes back; Insert switches the typing mode shown in the panel.
    QTest::keyClick(h.field(entry::field::ClassName), Qt::Key_Up);
    QVERIFY(licence->hasFocus());
    QTest::keyClick(licence, Qt::Key_Insert);
    QCOMPARE(h.keyboard->InsertMode, std::uint8_t(1));
    QCOMPARE(h.typing->text(), QStringLiteral("割込み"));
    QTest::mouseClick(h.typing, Qt::LeftButton);
    QCOMPARE(h.typing->text(), QStringLiteral("上書き"));

    // The name's field takes the focus colour and loses it again.
    QLineEdit *name = h.field(entry::field::RiderName);
    name->setFocus();
    QCOMPARE(name->palette().color(QPalette::Base), QColor(0xFF, 0xC0, 0x80));
    licence->setFocus();
    QCOMPARE(name->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestEntryParts::classCommittedIntoEntryLine()
{
    CardHost h;
    h.host.show();
    QVERIFY(QTest::qWaitForWindowActive(&h.host, testsupport::kWaitMs));
    // Event 2 offers "(なし)", "国内Ａ級", "国内Ｂ級", "国際Ａ級（ＩＡ）": digit 3 picks the last.
    QCOMPARE(h.card->cmbSyumoku->currentText(), QStringLiteral("モトクロス"));
    QLineEdit *cls = h.field(entry::field::ClassName);
    cls->setFocus();
    QTest::keyClicks(cls, QStringLiteral("3"));
    QVERIFY(h.card->List1->isVisible());
    QTest::keyClick(h.card->List1, Qt::Key_Return);
    QVERIFY(!h.card->List1->isVisible());
    QCOMPARE(cls->text(), QStringLiteral("国際Ａ級（ＩＡ）"));
    QCOMPARE(h.card->List2->count(), 1);
    QCOMPARE(entry::ClassEntries::itemData(h.card->List2, 0), std::int16_t(203));
    QVERIFY(h.field(entry::field::Bib)->hasFocus());
    // The licence class follows the class.
    QCOMPARE(h.card->cmbLicenseClass->currentText(), QStringLiteral("IA:IA"));

    // A cleared card goes back to "(なし)" without entry lines.
    h.classes->ClearCard();
    QCOMPARE(cls->text(), QStringLiteral("(なし)"));
    QCOMPARE(h.card->List2->count(), 0);
    QCOMPARE(h.st.CardEdited, std::int16_t(0));
}

void TestEntryParts::registrationWithoutWindow()
{
    testsupport::MsgBoxRecorder rec;
    CardHost h;
    entry::ListPane lists(h.host.centralWidget());
    entry::CardRegister reg(*h.card, *h.classes, lists, h.st, &h.host);
    entry::WorkStore store(h.env.home());
    QVERIFY(store.ensureWorkFolder());
    QVERIFY(store.emptyIndexes());
    QVERIFY(store.createNewWorkCopy(h.env.file(QStringLiteral("VEKDATA/Users1.vek"))));

    // A typed card becomes record 2, is listed and clears the card.
    h.field(entry::field::Licence)->setText(QStringLiteral("000123"));
    h.field(entry::field::RiderName)->setText(QStringLiteral("山田"));
    h.st.CardEdited = -1;
    QVERIFY(reg.RegisterCard());
    QCOMPARE(reg.registerOutcome(), std::uint8_t(0));
    QCOMPARE(reg.lastRecord(), std::int16_t(2));
    QCOMPARE(lists.dataListModel->count(), 1);
    QCOMPARE(lists.dataListModel->text(0), QStringLiteral("山田"));
    QCOMPARE(lists.lblDSLmsg[0]->text(), QStringLiteral(" 0/ 1"));
    QVERIFY(h.field(entry::field::RiderName)->text().isEmpty());
    common::RiderRecord r;
    QVERIFY(common::readRider(store.riderFile(), 2, r));
    QCOMPARE(r.RiderName, QStringLiteral("山田"));
    QCOMPARE(r.LicenceNo, QStringLiteral("000123"));
    QCOMPARE(store.licenceIndex().get(123), std::int16_t(2));

    // The same licence on a second card is refused with the first rider's name; nothing is
    // written and the card keeps its edits.
    h.field(entry::field::Licence)->setText(QStringLiteral("000123"));
    h.field(entry::field::RiderName)->setText(QStringLiteral("田中"));
    h.st.CardEdited = -1;
    QVERIFY(!reg.RegisterCard());
    QCOMPARE(reg.registerOutcome(), std::uint8_t(1));
    QCOMPARE(reg.lastRecord(), std::int16_t(2));
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, QStringLiteral("次の選手とﾗｲｾﾝｽNoが重複します。\r\r<ｶｰﾄﾞNo> 1"
                                             "    <氏名> 山田　　<所属> "));
    QCOMPARE(h.field(entry::field::RiderName)->text(), QStringLiteral("田中"));
    QCOMPARE(lists.dataListModel->count(), 1);

    // Loading record 2 shows the rider and holds it.
    reg.RiderGet(2);
    QCOMPARE(reg.heldRecord(), std::int16_t(2));
    QCOMPARE(h.field(entry::field::RiderName)->text(), QStringLiteral("山田"));
}

void TestEntryParts::fileCommandsAskThroughTheirHooks()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entry::VekState st;
    st.ProgramFolder = env.home() + QLatin1Char('/');
    QMainWindow window;
    entry::MainMenus menus(&window);
    entry::ListPane lists(&window);
    entry::FileCommands files({&window, &menus, &lists, nullptr}, st);
    int registered = 0;
    bool hasName = true;
    files.hooks.cardHasName = [&] { return hasName; };
    files.RegisterCard = [&] {
        ++registered;
        return std::uint8_t(1); // refused: the card keeps its edits
    };
    QVERIFY(menus.newFile->isEnabled());
    QVERIFY(menus.saveAs->isEnabled());

    // An edited card with a name is offered for registration; a refusal keeps the window open.
    st.CardEdited = -1;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::kWaitMs));
    rec.answer(platform::MsgResult::Yes);
    QVERIFY(!window.close());
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.last().text, QStringLiteral("表示のｶｰﾄﾞは編集が行われています。\r"
                                             "この内容を有効にしますか？"));
    QCOMPARE(registered, 1);
    QVERIFY(window.isVisible());

    // Without a name nothing is asked and the window closes.
    hasName = false;
    QVERIFY(window.close());
    QCOMPARE(rec.count(), 1);
    QCOMPARE(registered, 1);
}

// The keyboard stops watching as soon as one of its controls is destroyed: the card is being torn
// down, and its other controls may already be half destroyed. Destroying the card host with the
// focus in a machine box's line edit reaches no machine box that is going.
void TestEntryParts::keyboardLetsGoWhenTheCardGoes()
{
    testsupport::MsgBoxRecorder rec;
    {
        CardHost h;
        h.host.show();
        QVERIFY(QTest::qWaitForWindowActive(&h.host, testsupport::kWaitMs));
        QLineEdit *licence = h.field(entry::field::Licence);
        licence->setFocus();
        delete h.typing;
        h.typing = nullptr;
        // No longer filtered: Up stays in the licence instead of moving back through the card.
        // A letter is still refused, by the field's own rule, which needs no keyboard.
        QTest::keyClick(licence, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(licence));
        QTest::keyClicks(licence, QStringLiteral("x"));
        QCOMPARE(rec.beeps(), 1);
        QCOMPARE(licence->text(), QString());
        QVERIFY(!h.keyboard->isWatching());
    }

    auto h = std::make_unique<CardHost>();
    h->host.show();
    QVERIFY(QTest::qWaitForWindowActive(&h->host, testsupport::kWaitMs));
    QLineEdit *machine = h->card->cmbRiderDt[0]->lineEdit();
    machine->setFocus();
    QVERIFY(machine->hasFocus());
    const QPointer<entry::CardKeyboard> keyboard = h->keyboard;
    int watchingWhenMachineWent = -1;
    QObject::connect(machine, &QObject::destroyed,
                     [&] { watchingWhenMachineWent = keyboard && keyboard->isWatching(); });
    h.reset();
    QCOMPARE(watchingWhenMachineWent, 0);
    QVERIFY(keyboard.isNull());
}

QTEST_MAIN(TestEntryParts)
#include "tst_entry_parts.moc"
